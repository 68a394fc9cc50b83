// project_file, resource_file and res_booking: customer projects, bookable resources and their
// bookings.

#include "projects.h"

#include "addresses.h"
#include "column_name.h"
#include "doc_fields.h"
#include "entactions.h"
#include "systables.h"
#include "table_probe.h"

#include "errors.h"
#include "mydb.h"

#include <cstring>
#include <string>

namespace {

using columnname::Is;

// Whether a document header of customers, suppliers or stock (in this order) has `column` = `id`.
// Asked on a connection of its own.
bool UsedByDocuments(CMyDB& own, const char* column, long id)
{
    for (const char* heads : {"doc_c_dhd", "doc_s_dhd", "doc_a_dhd"}) {
        if (probe::TableThere(&own, heads) && own.ExistAny("%s WHERE %s=%ld", heads, column, id))
            return true;
    }
    return false;
}

}  // namespace

// ---- project_file ------------------------------------------------------------------------------------------

CProjectFile::CProjectFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x71000, "prj_id", ftText, fdtChar, 15, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    // Choosing another customer sends the form again, so that the contact list follows.
    AddCol(0, 0x2071000, "prj_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x71000, "prj_cnt", ftDropDown, fdtLong, 0, "_sContact_Person");
    AddCol(1, 0x71000, "prj_title", ftText, fdtChar, 80, "_sDescription");
    AddCol(0, 0x31000, "prj_obs", ftTextArea, fdtText, 32768, "_sComments");
    AddCol(0, 0x71000, "prj_user", ftDropDown, fdtLong, 0, "_sProject_Manager");
    AddCol(0, 0x71000, "prj_fm", ftDate, fdtDate, 0, "_sStart", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "prj_to", ftDate, fdtDate, 0, "_sEnd", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "prj_rev_bud", ftAmount, fdtMoney, 0, "_sRevenue_Budget");
    AddCol(0, 0x71000, "prj_exp_bud", ftAmount, fdtMoney, 0, "_sExpense_Budget");
    AddCol(0, 0x71000, "prj_s_stt", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CProjectFile::CProjectFile(const CProjectFile& other) = default;

bool CProjectFile::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "prj_ent")) {
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("prj_ent")),
                            IsEditable(name), false);
    } else if (Is(name, "prj_s_stt")) {
        options.Add("0", "_sPending");
        options.Add("1", "_sIn_progress");
        options.Add("2", "_sClosed");
        options.Add("n", "_sCancelled");
    } else if (Is(name, "prj_user")) {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt("prj_user")), IsEditable(), false);
    } else if (Is(name, "prj_cnt")) {
        options.Add(std::string("0"), std::string());
        CContactHelper contacts(options, etCustomer, static_cast<unsigned long>(GetInt("prj_ent")));
    } else {
        return false;
    }
    return true;
}

bool CProjectFile::OnRowAdd()
{
    Set("prj_id", GetNextRecordID(etProject, TableName(), "prj_id", 15, nullptr));
    Set("prj_to", "");
    return true;
}

bool CProjectFile::OnRowSave()
{
    const CMyDateTime from = docfields::GetDate(*this, "prj_fm");
    const CMyDateTime to = docfields::GetDate(*this, "prj_to");
    if (!to.IsEmpty() && static_cast<uint32_t>(from) > static_cast<uint32_t>(to)) {
        TrackError(errInvalidInput, "_sPeriod");
        return false;
    }
    if (NewIDPending() && !CheckUpdateNewID()) {
        TrackError(errInvalidInput, "CheckUpdateNewID");
        return false;
    }
    return true;
}

bool CProjectFile::RowCanDelete()
{
    CMyDB own;
    return !UsedByDocuments(own, "dhd_prj", GetInt("rfi"));
}

void CProjectFile::GetData(prj_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetLong(*this, "rfi"));
    CopyText(*this, "prj_id", r.prj_id);
    r.prj_ent = static_cast<int32_t>(GetLong(*this, "prj_ent"));
    r.prj_cnt = static_cast<int32_t>(GetLong(*this, "prj_cnt"));
    CopyText(r.prj_title, GetStr("prj_title"), 40);   // the record keeps 40 of the column's characters
    CopyText(*this, "prj_obs", r.prj_obs);
    r.prj_user = static_cast<int32_t>(GetLong(*this, "prj_user"));
    r.prj_fm = GetDate(*this, "prj_fm");
    r.prj_to = GetDate(*this, "prj_to");
    r.prj_rev_bud = GetDecimal(*this, "prj_rev_bud");
    r.prj_exp_bud = GetDecimal(*this, "prj_exp_bud");
    CopyText(*this, "prj_s_stt", r.prj_s_stt);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CProjectFile::SetData(const prj_stru& r)
{
    bool ok = Set("rfi", static_cast<unsigned long>(r.rfi));
    ok &= Set("prj_id", r.prj_id);
    ok &= Set("prj_ent", static_cast<long>(r.prj_ent));
    ok &= Set("prj_cnt", static_cast<long>(r.prj_cnt));
    ok &= Set("prj_title", r.prj_title);
    ok &= Set("prj_obs", r.prj_obs);
    ok &= Set("prj_user", static_cast<long>(r.prj_user));
    ok &= Set("prj_fm", r.prj_fm.GetY4MD());
    ok &= Set("prj_to", r.prj_to.GetY4MD());
    ok &= Set("prj_rev_bud", r.prj_rev_bud);
    ok &= Set("prj_exp_bud", r.prj_exp_bud);
    ok &= Set("prj_s_stt", r.prj_s_stt);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    return ok;
}

// ---- resource_file -----------------------------------------------------------------------------------------

CResourceFile::CResourceFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x71000, "res_id", ftText, fdtChar, 15, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x1000, "res_kit", ftDropDown, fdtLong, 0, "_sArticle");
    AddCol(1, 0x71000, "res_title", ftText, fdtChar, 40, "_sDescription");
    AddCol(0, 0x31000, "res_obs", ftTextArea, fdtText, 32768, "_sComments");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CResourceFile::CResourceFile(const CResourceFile& other) = default;

bool CResourceFile::OnAddOptions(const char* name, COptions&)
{
    // The article list of res_kit is the caller's: nothing is added to it.
    return Is(name, "res_kit");
}

bool CResourceFile::RowCanDelete()
{
    CMyDB own;
    const long id = GetInt("rfi");
    if (UsedByDocuments(own, "dhd_wrk", id))
        return false;
    return !(probe::TableThere(&own, "res_booking") && own.ExistAny("res_booking WHERE rbk_res=%ld", id));
}

// ---- res_booking --------------------------------------------------------------------------------------------

CResourceBooking::CResourceBooking(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x1000, "rbk_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0x1000, "rbk_res", ftDropDown, fdtLong, 0, "_sResource", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x1000, "rbk_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x1000, "rbk_ctf", ftDropDown, fdtLong, 0, "_sContract");
    AddCol(0, 0x1000, "rbk_kit", ftHidden, fdtLong, 0, "_sProduct");
    AddCol(0, 0x1000, "rbk_type", ftDropDown, fdtChar, 1, "_sType");
    AddCol(0, 0x1000, "rbk_from", ftDate, fdtDate, 0, "_sBegin_Date");
    AddCol(0, 0x1000, "rbk_to", ftDate, fdtDate, 0, "_sEnd_Date");
    AddCol(0, 0x1000, "rbk_stt", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, 0x1000, "rbk_close", ftDropDown, fdtLong, 0, "_sCancel_automatically");
    // The comment column keeps the resources' name, not this table's prefix.
    AddCol(0, 0x31000, "res_obs", ftTextArea, fdtText, 8192, "_sComments");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CResourceBooking::CResourceBooking(const CResourceBooking& other) = default;

bool CResourceBooking::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "rbk_res")) {
        FillOptions(options, "SELECT rfi, res_id FROM resource_file ORDER BY res_id");
        return true;
    }
    if (Is(name, "rbk_ent")) {
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("rbk_ent")), IsEditable(),
                            false);
        return true;
    }
    return false;
}
