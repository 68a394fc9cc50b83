// srv_item: the services, with their co-payment parties; the service and series option lists.

#include "services.h"

#include "doc_fields.h"
#include "doctypes.h"
#include "entactions.h"
#include "table_probe.h"
#include "taxes.h"

#include "company.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

bool StartsWith(const char* name, const char* prefix)
{
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// A description column: 80 characters stored, shown as wide as the company's description length.
unsigned DescriptionSize()
{
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    return (shown << 16) | 80u;
}

}  // namespace

// ---- srv_item ---------------------------------------------------------------------------------------------

CServiceFile::CServiceFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x71000, "srv_id", ftText, fdtChar, 15, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0x71000, "srv_descr", ftText, fdtChar, DescriptionSize(), "_sDescription");
    AddCol(0, 0x31000, "srv_obs", ftTextArea, fdtText, 32768, "_sLong_Description");
    AddCol(0, 0x1000, "srv_s_extdesc", ftCheckBox, fdtChar, 1, "_sInclude_Long_Description_in_invoice");
    AddCol(0, 0x71000, "srv_s_pos", ftCheckBox, fdtChar, 1, "_sListed_on_the_Point_of_Sale", "_sPOS");
    AddCol(0, 0x71000, "srv_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price");
    AddCol(0, 0x31000, "srv_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost");
    AddCol(0, 0x71000, "srv_unit", ftText, fdtChar, 15, "_sUnit");
    AddCol(0, 0x71000, "srv_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax");
    AddCol(0, 0x71000, "srv_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included");
    AddCol(0, 0x31000, "srv_bdg_r", ftHidden, fdtChar, 15, "_sSales_Budget");
    AddCol(0, 0x31000, "srv_bdg_e", ftHidden, fdtChar, 15, "_sSupplies_Budget");
    AddCol(0, 0x21000, "srv_fin_r", ftHidden, fdtLong, 0, "_sSales_Budget");
    AddCol(0, 0x21000, "srv_fin_e", ftHidden, fdtLong, 0, "_sSupplies_Budget");
    AddCol(0, 0x1000, "srv_s_ood", ftHidden, fdtChar, 1);
    // "ISS" and "ARS" are the parties' own names, shown as they stand.
    AddCol(0, 0x71000, "srv_co_ent1", ftDropDown, fdtLong, 0, "ISS");
    AddCol(0, 0x31000, "srv_co_ent2", ftDropDown, fdtLong, 0, "ARS");
    AddCol(0, 0x31000, "srv_co_srv11", ftDropDown, fdtLong, 0, "_sCo-Payment");
    AddCol(0, 0x31000, "srv_co_srv21", ftDropDown, fdtLong, 0, "_sMaintenance");
    AddCol(0, 0x31000, "srv_co_srv22", ftDropDown, fdtLong, 0, "_sMeds");
    AddCol(0, 0x31000, "srv_co_srv12", ftHidden, fdtLong, 0, "_sInvoice");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CServiceFile::CServiceFile(const CServiceFile& other) : CKelmForm(other), m_db(other.m_db) {}

bool CServiceFile::OnRowAdd()
{
    PrepareDefaultTax();
    Set("srv_tax", GetDefaultTax());
    Set("srv_id", GetNextRecordID(static_cast<EntTypeEnum>('v'), TableName(), "srv_id", 15, nullptr));
    return true;
}

bool CServiceFile::OnAddOptions(const char* name, COptions& options)
{
    if (StartsWith(name, "srv_co_ent"))
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt(name)), IsEditable(), false);
    else if (StartsWith(name, "srv_co_srv"))
        HandleServiceOptions(options, "rfi", static_cast<unsigned long>(GetInt(name)), IsEditable(), false);
    return true;
}

bool CServiceFile::RowCanDelete()
{
    const long id = GetInt("rfi");
    for (const char* lines : {"doc_c_dit", "doc_s_dit", "doc_a_dit"}) {
        if (probe::TableThere(&m_db, lines) && m_db.ExistAny("%s WHERE dit_type='S' AND dit_itm=%ld", lines, id))
            return false;
    }
    return true;
}

bool CServiceFile::OnRSOpen()
{
    SetOrderBy("srv_id");
    return true;
}

void CServiceFile::GetData(srv_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    CopyText(*this, "srv_id", r.srv_id);
    CopyText(*this, "srv_descr", r.srv_descr);
    CopyText(*this, "srv_obs", r.srv_obs);
    CopyText(*this, "srv_s_extdesc", r.srv_s_extdesc);
    CopyText(*this, "srv_s_pos", r.srv_s_pos);
    r.srv_up = GetDecimal(*this, "srv_up");
    r.srv_uc = GetDecimal(*this, "srv_uc");
    CopyText(*this, "srv_unit", r.srv_unit);
    r.srv_tax = GetDecimal(*this, "srv_tax");
    CopyText(*this, "srv_s_taxinc", r.srv_s_taxinc);
    CopyText(*this, "srv_bdg_r", r.srv_bdg_r);
    CopyText(*this, "srv_bdg_e", r.srv_bdg_e);
    CopyText(*this, "srv_s_ood", r.srv_s_ood);
    r.srv_fin_e = GetLong(*this, "srv_fin_e");
    r.srv_fin_r = GetLong(*this, "srv_fin_r");
    r.srv_co_ent1 = GetLong(*this, "srv_co_ent1");
    r.srv_co_srv11 = GetLong(*this, "srv_co_srv11");
    r.srv_co_srv12 = GetLong(*this, "srv_co_srv12");
    r.srv_co_ent2 = GetLong(*this, "srv_co_ent2");
    r.srv_co_srv21 = GetLong(*this, "srv_co_srv21");
    r.srv_co_srv22 = GetLong(*this, "srv_co_srv22");
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CServiceFile::SetData(const srv_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("srv_id", r.srv_id);
    ok &= Set("srv_descr", r.srv_descr);
    ok &= Set("srv_obs", r.srv_obs);
    ok &= Set("srv_s_extdesc", r.srv_s_extdesc);
    ok &= Set("srv_s_pos", r.srv_s_pos);
    ok &= Set("srv_up", r.srv_up);
    ok &= Set("srv_uc", r.srv_uc);
    ok &= Set("srv_unit", r.srv_unit);
    ok &= Set("srv_tax", r.srv_tax);
    ok &= Set("srv_s_taxinc", r.srv_s_taxinc);
    ok &= Set("srv_bdg_r", r.srv_bdg_r);
    ok &= Set("srv_bdg_e", r.srv_bdg_e);
    ok &= Set("srv_s_ood", r.srv_s_ood);
    ok &= Set("srv_fin_e", r.srv_fin_e);
    ok &= Set("srv_fin_r", r.srv_fin_r);
    ok &= Set("srv_co_ent1", r.srv_co_ent1);
    ok &= Set("srv_co_srv11", r.srv_co_srv11);
    ok &= Set("srv_co_srv12", r.srv_co_srv12);
    ok &= Set("srv_co_ent2", r.srv_co_ent2);
    ok &= Set("srv_co_srv21", r.srv_co_srv21);
    ok &= Set("srv_co_srv22", r.srv_co_srv22);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    return ok;
}

// ---- Option lists ------------------------------------------------------------------------------------------

bool HandleServiceOptions(COptions& options, const char* column, unsigned long value, bool choosing, bool byCode)
{
    if (value == 0)
        options.Add(std::string("0"), std::string());
    if (!choosing && value == 0)
        return true;
    if (!IsPlainSQLName(column)) {
        TrackError(errProgram, "HandleServiceOptions: %s", column ? column : "");
        return false;
    }
    std::string query = "SELECT rfi, srv_id, srv_descr, srv_up FROM srv_item";
    if (choosing)
        query += byCode ? " ORDER BY srv_id" : " ORDER BY srv_descr";
    else
        query += std::string(" WHERE ") + column + "=" + std::to_string(static_cast<long>(value));

    CMyDB own;
    if (!probe::TableThere(&own, "srv_item") || !own.Open("%s", query.c_str()))
        return false;
    while (own.Fetch()) {
        const std::string key = own.GetColValue(1);
        const std::string code = own.GetColValue(2);
        const std::string descr = own.GetColValue(3);
        const CDecimal price(own.GetColValue(4));
        std::string label = byCode ? code + " - " + descr : descr + " - " + code;
        label += std::string(" (") + fmtnum(price, 0, 0, fmtMoney | fmtThousands) + ")";
        options.Add(key, label);
    }
    own.Close();
    return true;
}

bool InvoiceSeriesHelper(COptions& options, EntTypeEnum letter, const char* condition, bool byRowId)
{
    CMyDB own;
    if (!probe::TableThere(&own, "doc_series"))
        return false;
    CDocumentSeries series;
    series.SetDatabase(own);
    if (!series.RSDeclare("InvoiceSeriesHelper", __LINE__))
        return false;
    series.SetFilterCh("ser_ent", static_cast<char>(letter));
    series.SetFilter("ser_lang", GetDocLangID());
    series.SetWhereClause(condition);
    series.SetOrderBy("ser_title, ser_id");
    if (!series.RSOpen(false))
        return false;
    while (series.RSFetch()) {
        if (series.GetInt("ser_c_mnu_u") == 0)
            continue;   // not available
        const std::string code = series.GetStr("ser_id");
        const std::string label = code + "-" + series.GetStr("ser_title");
        if (byRowId)
            options.Add(std::string(series.GetStr("rfi")), label);
        else
            options.Add(code, label);
    }
    series.RSClose();
    return true;
}
