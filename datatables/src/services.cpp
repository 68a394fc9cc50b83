// srv_item: the services, with their co-payment parties; the service and series option lists.

#include "services.h"

#include "record_binding.h"

#include "doc_fields.h"
#include "doctypes.h"
#include "entactions.h"
#include "table_probe.h"
#include "taxes.h"

#include "numfmt.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

bool StartsWith(const char* name, const char* prefix)
{
    // A null name matches no prefix, so OnAddOptions needs no check of its own.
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

namespace {

// The columns of the table and the members of srv_stru that carry them.
constexpr recbind::Column<srv_stru> kServiceColumns[] = {
    recbind::Col<&srv_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&srv_stru::srv_id>("srv_id", ftText, fdtChar, 15, "_sID", kDispFlagsDefaultList).Required().Index(ixUnique | 2),
    recbind::Col<&srv_stru::srv_descr>("srv_descr", ftText, fdtChar, 0, "_sDescription", kDispFlagsDefaultList)
        .SizedBy(DescriptionSize)
        .Required(),
    recbind::Col<&srv_stru::srv_obs>("srv_obs", ftTextArea, fdtText, 32768, "_sLong_Description", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_s_extdesc>("srv_s_extdesc", ftCheckBox, fdtChar, 1, "_sInclude_Long_Description_in_invoice", dfExplicit),
    recbind::Col<&srv_stru::srv_s_pos>("srv_s_pos", ftCheckBox, fdtChar, 1, "_sListed_on_the_Point_of_Sale", kDispFlagsDefaultList).Titles("_sPOS"),
    recbind::Col<&srv_stru::srv_up>("srv_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price", kDispFlagsDefaultList),
    recbind::Col<&srv_stru::srv_uc>("srv_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_unit>("srv_unit", ftText, fdtChar, 15, "_sUnit", kDispFlagsDefaultList),
    recbind::Col<&srv_stru::srv_tax>("srv_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax", kDispFlagsDefaultList),
    recbind::Col<&srv_stru::srv_s_taxinc>("srv_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included", kDispFlagsDefaultList),
    recbind::Col<&srv_stru::srv_bdg_r>("srv_bdg_r", ftHidden, fdtChar, 15, "_sSales_Budget", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_bdg_e>("srv_bdg_e", ftHidden, fdtChar, 15, "_sSupplies_Budget", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_fin_r>("srv_fin_r", ftHidden, fdtLong, 0, "_sSales_Budget", dfExplicit | dfEdit),
    recbind::Col<&srv_stru::srv_fin_e>("srv_fin_e", ftHidden, fdtLong, 0, "_sSupplies_Budget", dfExplicit | dfEdit),
    recbind::Col<&srv_stru::srv_s_ood>("srv_s_ood", ftHidden, fdtChar, 1, nullptr, dfExplicit),
    // "ISS" and "ARS" are the parties' own names, shown as they stand.
    recbind::Col<&srv_stru::srv_co_ent1>("srv_co_ent1", ftDropDown, fdtLong, 0, "ISS", kDispFlagsDefaultList),
    recbind::Col<&srv_stru::srv_co_ent2>("srv_co_ent2", ftDropDown, fdtLong, 0, "ARS", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_co_srv11>("srv_co_srv11", ftDropDown, fdtLong, 0, "_sCo-Payment", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_co_srv21>("srv_co_srv21", ftDropDown, fdtLong, 0, "_sMaintenance", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_co_srv22>("srv_co_srv22", ftDropDown, fdtLong, 0, "_sMeds", kDispFlagsDefault),
    recbind::Col<&srv_stru::srv_co_srv12>("srv_co_srv12", ftHidden, fdtLong, 0, "_sInvoice", kDispFlagsDefault),
    recbind::Col<&srv_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, "_sCreated", dfExplicit),
    recbind::Col<&srv_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, "_sModified", dfExplicit),
};

}  // namespace

CServiceFile::CServiceFile(CKelmModule* module) : CKelmForm(module)
{
    recbind::Declare<srv_stru>(*this, kServiceColumns);
}

void CServiceFile::GetData(srv_stru& record) { recbind::Read<srv_stru>(*this, kServiceColumns, record); }

bool CServiceFile::SetData(const srv_stru& record) { return recbind::Write<srv_stru>(*this, kServiceColumns, record); }

// m_db is passed on explicitly because RowCanDelete runs its queries through it.
CServiceFile::CServiceFile(const CServiceFile& other) : CKelmForm(other), m_db(other.m_db) {}

bool CServiceFile::OnRowAdd()
{
    // Prepared before it is read on the next line; the order matters.
    PrepareDefaultTax();
    Set("srv_tax", GetDefaultTax());
    // Proposes the next free-standing ID for the table, with 15 as the limit, the size of the
    // srv_id column.
    Set("srv_id", GetNextRecordID(static_cast<EntTypeEnum>('v'), TableName(), "srv_id", 15, nullptr));
    return true;
}

bool CServiceFile::OnAddOptions(const char* name, COptions& options)
{
    // The prefixes cover all numbered columns of a kind, such as srv_co_srv11 to srv_co_srv22. The
    // current value and IsEditable go along, so a form that only shows the row needs just the
    // chosen entry. Other names add nothing and still return true.
    if (StartsWith(name, "srv_co_ent"))
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt(name)), IsEditable(), false);
    else if (StartsWith(name, "srv_co_srv"))
        HandleServiceOptions(options, "rfi", static_cast<unsigned long>(GetInt(name)), IsEditable(), false);
    return true;
}

bool CServiceFile::RowCanDelete()
{
    const long id = GetInt("rfi");
    // A service used in a line of any of these tables must stay. A missing table is skipped, since
    // it can hold no lines. The type 'S' is tested too, because the item number alone does not say
    // that the line refers to a service.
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

// ---- Option lists ------------------------------------------------------------------------------------------

bool HandleServiceOptions(COptions& options, const char* column, unsigned long value, bool choosing, bool byCode)
{
    // Key 0 with an empty label stands for no service. It is added only when nothing is chosen, so
    // a list opened with a service already set does not offer it.
    if (value == 0)
        options.Add(std::string("0"), std::string());
    // A read-only field without a value needs no more than the blank entry, so the table is not
    // queried.
    if (!choosing && value == 0)
        return true;
    // The column name goes into the SQL text as it is, so only a plain name may pass. The test
    // also applies when choosing, where the column is not used.
    if (!IsPlainSQLName(column)) {
        TrackError(errProgram, "HandleServiceOptions: %s", column ? column : "");
        return false;
    }
    // When choosing, all services are read, sorted by the part that leads the label. Otherwise
    // only rows whose column equals the value are read, and one label is enough to show the field.
    std::string query = "SELECT rfi, srv_id, srv_descr, srv_up FROM srv_item";
    if (choosing)
        query += byCode ? " ORDER BY srv_id" : " ORDER BY srv_descr";
    else
        query += std::string(" WHERE ") + column + "=" + std::to_string(static_cast<long>(value));

    CMyDB own;
    // The query text is passed as an argument of "%s", so a percent sign in it would not be taken
    // as a format.
    if (!probe::TableThere(&own, "srv_item") || !own.Open("%s", query.c_str()))
        return false;
    while (own.Fetch()) {
        const std::string key = own.GetColValue(1);
        const std::string code = own.GetColValue(2);
        const std::string descr = own.GetColValue(3);
        const CDecimal price(own.GetColValue(4));
        // Code A1 with description Visit gives "A1 - Visit" by code and "Visit - A1" otherwise,
        // each followed by the price in brackets.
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
    // The connection is declared before the series that uses it, so it is destroyed after it.
    CDocumentSeries series;
    series.SetDatabase(own);
    if (!series.RSDeclare("InvoiceSeriesHelper", __LINE__))
        return false;
    // The filters, the caller's condition and the order must all be set before RSOpen, which runs
    // the query. The list is limited to one letter and to the language of the documents.
    series.SetFilterCh("ser_ent", static_cast<char>(letter));
    series.SetFilter("ser_lang", GetDocLangID());
    series.SetWhereClause(condition);
    series.SetOrderBy("ser_title, ser_id");
    if (!series.RSOpen(false))
        return false;
    while (series.RSFetch()) {
        if (series.GetInt("ser_c_mnu_u") == 0)
            continue;   // not available
        // Copied into a string before the title is read from the same row, so the label does not
        // depend on how long the returned text lasts.
        const std::string code = series.GetStr("ser_id");
        const std::string label = code + "-" + series.GetStr("ser_title");
        // The label is the same either way, such as "A-Retail"; byRowId only decides whether the
        // option's key is the row id or the series code. Callers must store the matching kind of
        // key.
        if (byRowId)
            options.Add(std::string(series.GetStr("rfi")), label);
        else
            options.Add(code, label);
    }
    series.RSClose();
    return true;
}
