// A CGI program hosting the document import screens (CLoadDocs) of the customer invoices series FT
// in the customers area ("C", entity letter "c"), run as a real process by the tests and served to
// the browser tests. Every request continues the session named by "sid"; the screen's mode and
// layout are its session values "imp:mode" and "imp:rfi" (or the posted fields of that name).
//
// Every request makes the tables that are missing. The request field "seed=1" first stores a small
// company: base currency EUR, the tax 23, warehouse W1, article A1 (100 in stock), customer C1 with
// its business address, the series FT ("Ic") and the layout 1 "DOCS" of a ";"-separated file with
// a header line and dates as "yyyy-mm-dd":
//   Doc (a change starts a new document), Item (a change starts a new item), Date (dhd_dt),
//   Customer (ent_id), Article (dit_kit_id), Description (dit_descr), Qty (dit_qty), Price (dit_up)

#include "../import_tables.h"

#include "articles.h"
#include "currencies.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "params.h"
#include "prices.h"
#include "projects.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "taxes.h"

#include "basicapp.h"
#include "company.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include "test_page_host.h"

#include <string>

namespace {

bool CreateTables()
{
    bool ok = CreateImportTables() && CSysParams().CheckSQLTable() && CSysLog().CheckSQLTable() &&
              CSysCompany().CheckSQLTable() && CSysCurrency().CheckSQLTable() && CSysExchange().CheckSQLTable() &&
              CEntityTypes().CheckSQLTable() && CStockItem().CheckSQLTable() && CArticleDetails().CheckSQLTable() &&
              CDocumentSeries().CheckSQLTable() && CDocumentTypes().CheckSQLTable() && CTaxes().CheckSQLTable() &&
              CWarehouseFile().CheckSQLTable() && CWarehouseItem().CheckSQLTable() && CStockSN().CheckSQLTable() &&
              CStockSNMove().CheckSQLTable() && CStockMove().CheckSQLTable() && CServiceFile().CheckSQLTable() &&
              CSysUserFile().CheckSQLTable() && CProjectFile().CheckSQLTable() && CItemPriceList().CheckSQLTable() &&
              CItemPrice().CheckSQLTable() && CSysRelations().CheckSQLTable() &&
              CDscItem(nullptr, etCustomer).CheckSQLTable();
    for (EntTypeEnum letter : {etCustomer, etArticle})
        ok = ok && CDocHead(nullptr, letter).CheckSQLTable() && CDocItems(nullptr, letter).CheckSQLTable() &&
             CDocValue(nullptr, letter).CheckSQLTable() && CDocComment(nullptr, letter).CheckSQLTable() &&
             CDocSNBuffer(nullptr, letter).CheckSQLTable() && CDocLineReason(nullptr, letter).CheckSQLTable() &&
             CDocSignature(nullptr, letter).CheckSQLTable();
    return ok;
}

// False when a row of the seed could not be stored.
bool Seed(CMyDB& db)
{
    const char* const rows[] = {
        "INSERT INTO sys_company (cmp_name, cmp_country, cmp_cur, cmp_taxid) VALUES ('Empresa', 'PT', 'EUR', "
        "'500000000')",
        "INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc, cur_dft) VALUES ('EUR', 'Euro', 2, 2, 1)",
        "INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1)",
        "INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code) VALUES ('23', 23, '1', 'NOR')",
        "INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Armazem 1')",
        "INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_uc, kit_tax, kit_stock, kit_s_sn, "
        "kit_s_lot, kit_s_hdn, kit_s_comp) VALUES ('R', 'A1', 'Parafuso', 'UN', 10, 6, 23, 100, '0', '0', '0', '0')",
        "INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (1, 1, 100)",
        "INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) VALUES ('C1', 'Cliente Um', '123456789', 'EUR')",
        "INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES (1, 'B1', 'Rua 1', 'Lisboa', "
        "'1000-001', 'PT')",
        "INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title, "
        "ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'i', 'v', 'I', 'c', 'FT', 'Ic', 'Fatura', '1', '1', '1')",
        "INSERT INTO sys_imp (imp_id, imp_ety, imp_mod, imp_descr, imp_sepchar, imp_nign, imp_ncols, imp_fmt_dt, "
        "imp_fmt_dec) VALUES ('DOCS', 'c', 'C', 'Faturas', ';', 1, 8, 'yyyy-mm-dd', ',')",
    };
    for (const char* row : rows)
        if (!db.Execute("%s", row))
            return false;
    const char* const mappings[][5] = {
        {"Doc", "", "", "1", "1"},         {"Item", "", "", "1", "2"},
        {"Date", "doc_c_dhd", "dhd_dt", "0", "0"},     {"Customer", "ent_c_ent", "ent_id", "0", "0"},
        {"Article", "doc_c_dit", "dit_kit_id", "0", "0"}, {"Description", "doc_c_dit", "dit_descr", "0", "0"},
        {"Qty", "doc_c_dit", "dit_qty", "0", "0"},     {"Price", "doc_c_dit", "dit_up", "0", "0"},
    };
    long column = 0;
    for (const auto& m : mappings)
        if (!db.Execute("INSERT INTO sys_iit (iit_imp, iit_ncol, iit_name, iit_tab, iit_col, iit_s_ign, iit_s_boo, "
                        "iit_s_cat, iit_s_ttl, iit_s_newent) VALUES (1, %ld, '%s', '%s', '%s', '%s', '0', '0', '0', '%s')",
                        ++column, m[0], m[1], m[2], m[3], m[4]))
            return false;
    return true;
}

class CDocImportScreens : public CBasicApp {
public:
    CDocImportScreens() : CBasicApp("doc_import", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sData_Import"; }
    const char* ScriptName() override { return "doc_import.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CMyDB* db = GetDatabase();
        if (!db || !CreateTables())
            return false;
        if (GetCGILong("seed") != 0 && !Seed(*db))
            return false;
        // What the request road does: the company record and the module of the screen.
        CSysCompany* company = GetCompany();
        if (!company || !company->RowLoad(1UL))
            return false;
        company->Initialize();
        Frame.SetAreaCode("C");
        Frame.SetEntType(etCustomer);
        CDocumentSeries series;
        if (!series.RowLoad("ser_id='FT' AND ser_ent='c'"))
            return false;
        Session.SetN("_lDocument", static_cast<long>(series.GetCurrentRFI()));
        ser_stru record;
        series.GetData(record);
        CLoadDocs importer(etCustomer, record, "EUR");
        return importer.Home();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("doc_import", argc, argv))
        return cgi_exit;
    UseDayFirstCompany();
    SetDocLangID("PT");
    CDocImportScreens app;
    return ServeTestPage(app);
}
