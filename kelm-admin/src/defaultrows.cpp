#include "defaultrows.h"

#include "params.h"

#include "appstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <string>

namespace {

// A seed text in the document language.
const char* Doc(const char* key)
{
    return qvString2(GetDocLangID(), key);
}

bool Added(const StringArray& columns, const char* name)
{
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

}  // namespace

// ---- Payment types ---------------------------------------------------------------------------------------

bool SeedPaymentTypes(CPaymentTypes& table)
{
    static const struct {
        const char* id;
        const char* type;
        const char* title;
        const char* drawer;
    } kTypes[] = {
        {"1", "M", "_sMoney", "1"},       {"2", "D", "_sDebit_Card", "0"},    {"3", "C", "_sCredit_Card", "0"},
        {"4", "B", "_sCheck", "1"},       {"5", "W", "_sBank_Transfer", "0"}, {"999", "O", "_sOther", "1"},
    };
    for (const auto& row : kTypes) {
        table.RowReset();
        if (!table.RowAdd() || !table.Set("pay_id", row.id) || !table.Set("pay_type", row.type) ||
            !table.Set("pay_title", Doc(row.title)) || !table.Set("pay_s_drawer", row.drawer) ||
            !table.Set("pay_s_dft", "0") || !table.RowSave()) {
            TrackError(errProgram, "%s", table.TableName());
            return false;
        }
    }
    return true;
}

bool CAdminPaymentTypes::OnCreateTable()
{
    return SeedPaymentTypes(*this);
}

bool CAdminPaymentTypes::OnRSOpen()
{
    // A table emptied by hand gets its types back the next time a list opens it; the seeding works
    // through a table object of its own so that this record set stays as the caller declares it.
    CPaymentTypes seed;
    if (CMyDB* db = GetDatabase())
        seed.SetDatabase(*db);
    if (seed.ExecCount("1=1") == 0)
        SeedPaymentTypes(seed);
    return CPaymentTypes::OnRSOpen();
}

// ---- Entity classes --------------------------------------------------------------------------------------

bool CAdminEntityClasses::OnCreateTable()
{
    static const struct {
        const char* id;
        const char* descr;
        const char* dft;
        const char* taxes;
    } kClasses[] = {
        {"NAT", "_sGeneral", "1", "1"},
        {"VOC", "_sVAT_Cash_Accounting", "0", "2"},
        {"INTL", "_sImport/Export", "0", "0"},
    };
    CMyDB* db = GetDatabase();
    for (const auto& row : kClasses) {
        if (RowExists(("cls_id='" + db->EscapeSQLString(row.id) + "'").c_str()))
            continue;
        RowReset();
        if (!RowAdd() || !Set("cls_id", row.id) || !Set("cls_descr", Doc(row.descr)) || !Set("cls_s_dft", row.dft) ||
            !Set("cls_taxes", row.taxes) || !RowSave())
            return false;
    }
    return true;
}

// ---- Currencies ------------------------------------------------------------------------------------------

bool CAdminSysCurrency::OnCreateTable()
{
    const bool utf8 = IsQuorinUTF8();
    // The euro sign outside UTF-8 mode is the byte the server's latin1 (Windows-1252) gives it.
    const char* euro = utf8 ? "\xE2\x82\xAC" : "\x80";
    const char* pound = utf8 ? "\xC2\xA3" : "\xA3";
    const struct {
        const char* id;
        const char* name;
        const char* prefix;
        const char* cents;
        const char* rate;
        bool base;
    } kCurrencies[] = {
        {"EUR", "Euros", euro, "_sCents", "1", true},
        {"CHF", "Francs", "", "_sCents", "1.56298283", false},
        {"GBP", "Pounds", pound, "_sPenny", "0.636", false},
        {"USD", "Dollars", "$", "_sCents", "1.33", false},
        {"AOA", "Kwanzas", "", "_sCents", "0.009414", false},
        {"GTQ", "Quetzales", "Q", "_sCents", "10.32", false},
        {"ESC", "Escudos", "", "_sCent.", "200.482", false},
    };
    CSysExchange rates;
    if (CMyDB* db = GetDatabase())
        rates.SetDatabase(*db);
    for (const auto& row : kCurrencies) {
        RowReset();
        bool ok = RowAdd() && Set("cur_id", row.id) && Set("cur_name", row.name) && Set("ndec_disp", 2L) &&
                  Set("ndec_calc", 2L) && Set("cur_prefix", row.prefix) && Set("cur_suffix", "") &&
                  Set("cur_cents", row.cents) && (!row.base || Set("cur_dft", 1L)) && RowSave();
        rates.RowReset();
        ok = ok && rates.RowAdd() && rates.Set("exg_cur", row.id) && rates.Set("exg_rate", row.rate) && rates.RowSave();
        if (!ok) {
            TrackError(errProgram, "%s: %s", qvString2(nullptr, "_eFailed_to_initialize"), TableName());
            return false;
        }
    }
    return CParams::Save("ndec_max", 5L);
}

// ---- Document headers ------------------------------------------------------------------------------------

void CAdminDocHead::OnModifyTable(StringArray& dropped, StringArray& added)
{
    CDocHead::OnModifyTable(dropped, added);
    if (!Added(added, "dhd_ok"))
        return;
    CMyDB* db = GetDatabase();
    if (!db || !db->Execute("UPDATE %s SET dhd_ok=0", TableName()))
        CAppStatus::SetFatalError(true);
}

// ---- User parameters -------------------------------------------------------------------------------------

bool AddUserParam(const char* name, const char* value, const char* labelKey)
{
    CSysParams parameters;
    CMyDB* db = parameters.GetDatabase();
    if (!db)
        return false;
    if (parameters.RowExists(("par_name='" + db->EscapeSQLString(name) + "'").c_str()))
        return true;
    parameters.RowReset();
    return parameters.RowAdd() && parameters.Set("par_name", name) && parameters.Set("par_value", value) &&
           parameters.Set("par_descr", Doc(labelKey)) && parameters.Set("par_type", "usr") && parameters.RowSave();
}

bool AddDefaultUserParams()
{
    static const char* const kParams[][3] = {
        {"usr_autoid", "", "_sAuto_Id"},
        {"usr_descr_length", "40", "_sItem_Description_Length"},
        {"usr_stock_date", "", "_sInventory_starts_on"},
        {"usr_loading_place", nullptr, "_sLoading_Place"},
        {"usr_DlvyOnSales", "", "_sCount_Delivery_Memos_as_Sales"},
        {"usr_invreceipt", "", "_sReceipt_from_single_Invoice"},
        {"usr_docs_folder", "", "_sEDI_Documents_Folder"},
        {"usr_touchscr", "", "_sTouch-screen_POS"},
        {"usr_netdsc", "0", "_sAlternative_calculation_of_the_final_discount_in_invoices"},
        {"usr_barcodefont", "IDAutomationHC39M", "_sBar_Code_Font"},
        {"usr_downpdf", "0", "_sDownload_PDF_File"},
        {"usr_autokitsearch", "1", "_sAuto_search_item_by_description"},
        {"usr_docnum_mask", "", "_sDocument_Number_Mask"},
        {"usr_reports", "", "_sReports_Path"},
        {"usr_si_vatid", "0", "_sSimplified_Invoice_requires_VAT_ID"},
    };
    bool ok = true;
    for (const auto& row : kParams) {
        const std::string value = row[1] ? row[1] : Doc("_sOur_facilities");
        ok = AddUserParam(row[0], value.c_str(), row[2]) && ok;
    }
    return ok;
}
