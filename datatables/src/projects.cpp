// project_file, resource_file and res_booking: customer projects, bookable resources and their
// bookings.

#include "projects.h"

#include "addresses.h"
#include "column_name.h"
#include "doc_fields.h"
#include "record_binding.h"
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
    // The table and column names go into the SQL text as they stand, so callers must pass fixed
    // names, as the two RowCanDelete methods do. The first hit ends the search.
    for (const char* heads : {"doc_c_dhd", "doc_s_dhd", "doc_a_dhd"}) {
        // The table is probed first, so a database without one of these document tables skips it
        // instead of running a query that would fail.
        if (probe::TableThere(&own, heads) && own.ExistAny("%s WHERE %s=%ld", heads, column, id))
            return true;
    }
    return false;
}

// The columns of project_file and the members of prj_stru that carry them.
constexpr recbind::Column<prj_stru> kProjectColumns[] = {
    recbind::Col<&prj_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&prj_stru::prj_id>("prj_id", ftText, fdtChar, 15, "_sID", kDispFlagsDefaultList)
        .Required()
        .Index(ixUnique | 2),
    // Choosing another customer sends the form again, so that the contact list follows.
    recbind::Col<&prj_stru::prj_ent>("prj_ent", ftDropDown, fdtLong, 0, "_sCustomer",
                                     kDispFlagsDefaultList | dfSubmitOnChange)
        .Index(3),
    recbind::Col<&prj_stru::prj_cnt>("prj_cnt", ftDropDown, fdtLong, 0, "_sContact_Person", kDispFlagsDefaultList),
    // The record keeps 40 of the column's characters.
    recbind::Col<&prj_stru::prj_title>("prj_title", ftText, fdtChar, 80, "_sDescription", kDispFlagsDefaultList)
        .Required()
        .Keeps(40),
    recbind::Col<&prj_stru::prj_obs>("prj_obs", ftTextArea, fdtText, 32768, "_sComments", kDispFlagsDefault),
    recbind::Col<&prj_stru::prj_user>("prj_user", ftDropDown, fdtLong, 0, "_sProject_Manager", kDispFlagsDefaultList),
    recbind::Col<&prj_stru::prj_fm>("prj_fm", ftDate, fdtDate, 0, "_sStart", kDispFlagsDefaultList).Index(4),
    recbind::Col<&prj_stru::prj_to>("prj_to", ftDate, fdtDate, 0, "_sEnd", kDispFlagsDefaultList).Index(4),
    recbind::Col<&prj_stru::prj_rev_bud>("prj_rev_bud", ftAmount, fdtMoney, 0, "_sRevenue_Budget", kDispFlagsDefaultList),
    recbind::Col<&prj_stru::prj_exp_bud>("prj_exp_bud", ftAmount, fdtMoney, 0, "_sExpense_Budget", kDispFlagsDefaultList),
    recbind::Col<&prj_stru::prj_s_stt>("prj_s_stt", ftDropDown, fdtChar, 1, "_sStatus", kDispFlagsDefaultList),
    recbind::Col<&prj_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, "_sCreated", dfExplicit),
    recbind::Col<&prj_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, "_sModified", dfExplicit),
};

}  // namespace

// ---- project_file ------------------------------------------------------------------------------------------

CProjectFile::CProjectFile(CKelmModule* module) : CKelmForm(module)
{
    // Declare, GetData and SetData share kProjectColumns, so a column added there is declared,
    // read and written without further changes here.
    recbind::Declare<prj_stru>(*this, kProjectColumns);
}

CProjectFile::CProjectFile(const CProjectFile& other) = default;

bool CProjectFile::OnAddOptions(const char* name, COptions& options)
{
    // Each branch fills the list of one drop-down of kProjectColumns. A new drop-down needs a
    // branch of its own, since other names return false.
    if (Is(name, "prj_ent")) {
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("prj_ent")),
                            IsEditable(name), false);
    } else if (Is(name, "prj_s_stt")) {
        // These letters are the values stored in prj_s_stt, a column one character wide. Existing
        // rows hold them, so change the texts freely but not the values.
        options.Add("0", "_sPending");
        options.Add("1", "_sIn_progress");
        options.Add("2", "_sClosed");
        options.Add("n", "_sCancelled");
    } else if (Is(name, "prj_user")) {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt("prj_user")), IsEditable(), false);
    } else if (Is(name, "prj_cnt")) {
        // The value 0 with an empty text comes first, which lets a project be kept without a
        // contact person.
        options.Add(std::string("0"), std::string());
        // The object is not used again: the work on the options is done by its constructor. The
        // contacts depend on prj_ent, which is why that column sends the form again when it
        // changes.
        CContactHelper contacts(options, etCustomer, static_cast<unsigned long>(GetInt("prj_ent")));
    } else {
        return false;
    }
    return true;
}

bool CProjectFile::OnRowAdd()
{
    // Proposes the next project code; the 15 passed here is the declared width of prj_id, and the
    // two must stay equal.
    Set("prj_id", GetNextRecordID(etProject, TableName(), "prj_id", 15, nullptr));
    // A new project starts without an end date, which OnRowSave accepts as an open period.
    Set("prj_to", "");
    return true;
}

// Two checks come before the save, the period and then a pending new code. Each failure is put in
// the error list and stops the save by returning false.
bool CProjectFile::OnRowSave()
{
    const CMyDateTime from = docfields::GetDate(*this, "prj_fm");
    const CMyDateTime to = docfields::GetDate(*this, "prj_to");
    // The dates are compared as numbers and only a later start is refused. From 10 May to 9 May
    // fails, from 10 May to 10 May passes as a one-day project, and an empty end date skips the
    // comparison.
    if (!to.IsEmpty() && static_cast<uint32_t>(from) > static_cast<uint32_t>(to)) {
        TrackError(errInvalidInput, "_sPeriod");
        return false;
    }
    // CheckUpdateNewID is called only when a new code is pending, so an ordinary save does not go
    // through it.
    if (NewIDPending() && !CheckUpdateNewID()) {
        TrackError(errInvalidInput, "CheckUpdateNewID");
        return false;
    }
    return true;
}

bool CProjectFile::RowCanDelete()
{
    CMyDB own;
    // Document headers refer to the project by rfi in dhd_prj, not by its readable code, so the
    // numeric key is what is searched for.
    return !UsedByDocuments(own, "dhd_prj", GetInt("rfi"));
}

void CProjectFile::GetData(prj_stru& record) { recbind::Read<prj_stru>(*this, kProjectColumns, record); }

// Hands back the result of the binding's write, so a caller can tell when the record was not taken
// over.
bool CProjectFile::SetData(const prj_stru& record) { return recbind::Write<prj_stru>(*this, kProjectColumns, record); }

// ---- resource_file -----------------------------------------------------------------------------------------

CResourceFile::CResourceFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // The readable code has a unique index, while bookings and documents point to the resource by
    // rfi. FillOptions for rbk_res shows this code and stores the rfi.
    AddCol(1, kDispFlagsDefaultList, "res_id", ftText, fdtChar, 15, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfExplicit, "res_kit", ftDropDown, fdtLong, 0, "_sArticle");
    AddCol(1, kDispFlagsDefaultList, "res_title", ftText, fdtChar, 40, "_sDescription");
    AddCol(0, kDispFlagsDefault, "res_obs", ftTextArea, fdtText, 32768, "_sComments");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CResourceFile::CResourceFile(const CResourceFile& other) = default;

bool CResourceFile::OnAddOptions(const char* name, COptions&)
{
    // The article list of res_kit is the caller's: nothing is added to it.
    return Is(name, "res_kit");
}

// A resource stays as long as a document header or a booking holds its rfi. The document tables
// are asked first, and a hit there saves the booking query.
bool CResourceFile::RowCanDelete()
{
    CMyDB own;
    const long id = GetInt("rfi");
    if (UsedByDocuments(own, "dhd_wrk", id))
        return false;
    // A missing res_booking table counts as no bookings, so the probe has to come before the
    // query, and the delete is then allowed.
    return !(probe::TableThere(&own, "res_booking") && own.ExistAny("res_booking WHERE rbk_res=%ld", id));
}

// ---- res_booking --------------------------------------------------------------------------------------------

CResourceBooking::CResourceBooking(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // The indexes on date, resource and customer are not unique, so one resource can have many
    // bookings, even on the same date. Nothing in this class compares bookings for overlap.
    AddCol(0, dfExplicit, "rbk_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 2);
    AddCol(0, dfExplicit, "rbk_res", ftDropDown, fdtLong, 0, "_sResource", nullptr, nullptr, nullptr, 3);
    AddCol(0, dfExplicit, "rbk_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 4);
    AddCol(0, dfExplicit, "rbk_ctf", ftDropDown, fdtLong, 0, "_sContract");
    AddCol(0, dfExplicit, "rbk_kit", ftHidden, fdtLong, 0, "_sProduct");
    AddCol(0, dfExplicit, "rbk_type", ftDropDown, fdtChar, 1, "_sType");
    AddCol(0, dfExplicit, "rbk_from", ftDate, fdtDate, 0, "_sBegin_Date");
    AddCol(0, dfExplicit, "rbk_to", ftDate, fdtDate, 0, "_sEnd_Date");
    AddCol(0, dfExplicit, "rbk_stt", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, dfExplicit, "rbk_close", ftDropDown, fdtLong, 0, "_sCancel_automatically");
    // The comment column keeps the resources' name, not this table's prefix.
    AddCol(0, kDispFlagsDefault, "res_obs", ftTextArea, fdtText, 8192, "_sComments");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CResourceBooking::CResourceBooking(const CResourceBooking& other) = default;

bool CResourceBooking::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "rbk_res")) {
        // The first column selected is the value kept in rbk_res, the second the text shown. The
        // value must remain rfi, because CResourceFile::RowCanDelete looks for bookings by it.
        FillOptions(options, "SELECT rfi, res_id FROM resource_file ORDER BY res_id");
        return true;
    }
    if (Is(name, "rbk_ent")) {
        // Customers come from the same helper as in CProjectFile, with the present customer of the
        // booking passed along.
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("rbk_ent")), IsEditable(),
                            false);
        return true;
    }
    return false;
}
