// A CGI program that hosts the document list behind the road of a main program (sign-in through
// CLogin::LoginDefaults) in the sales module (60, area "B", customers): each request constructs a
// CDocBrowser, sets the invoicing menu and calls Manager, as the main program's handler does. The
// company database is one laid out by kelm-seed; the request "setup=1" also lays out the tables the
// list reads (the test then writes its documents into them); "setup=1&demo=1" adds the invoice series
// FT (row 7), the customer C1 and three invoices of this year, FT 1 to FT 3, for the browser test
// and for scripts/bench, which adds its 100,000 documents after them; "setup=1&road=1" adds instead
// the world of the main road: the signed invoice series FT (row 7), the payment series RC (row 8)
// and the invoice-receipt series FR (row 9) in the company's language, the payment types 1 and 2, the customer C1 with its tax id, the article A1 with 10 in stock in the
// warehouse W1, a task type (the edit page's new task asks for one), and a company that asks for the
// user's password to confirm a final save.
// After the list the page carries <p id="record">ser=<DDet:ser_rfi></p>: the series the record
// screen was last given.
// "hostarea=4" or "hostarea=R" (kept in the session) hands the requests to the area's screen as the
// main program's handler does: the shipping manager, or the returns list; "hostarea=B" the list again.
// The setup also lays out the couriers' configuration and shipment tables and the age periods of
// the home page's figures; "setup=1&shipping=1" adds the CTT account CTT1 (row 1), the customer C1
// with an address and a contact, and two delivery memos GT 1 and GT 2 waiting for that account, for
// the browser test of the shipping manager.

#include "appshell.h"
#include "docbrowser.h"
#include "document_host.h"
#include "rmabrowser.h"
#include "shipping.h"

#include "basicapp.h"

#include "paytypes.h"
#include "systables2.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <utility>

namespace {

// The payment types "1" Cash and "2" Card, written through their table as the company's creation
// does: all-digit codes, stored right-aligned.
bool AddPaymentTypes()
{
    CPaymentTypes types;
    for (const auto& [id, title] : {std::pair{"1", "Numerario"}, std::pair{"2", "Cartao"}}) {
        types.RowReset();
        if (!types.RowAdd() || !types.Set("pay_id", id) || !types.Set("pay_type", "M") ||
            !types.Set("pay_title", title) || !types.RowSave())
            return false;
    }
    return true;
}

void LayOutTables()
{
    // The list's own tables and those of the record screen it hands rows and new documents to.
    CSysMenu menu;
    bool ok = menu.CheckSQLTable() && LayOutDocumentTables();
    CShippingConfigCHRONO chronoConfig;
    CShippingConfigCTT cttConfig;
    CShippingConfigDHL dhlConfig;
    CShippingCHRONO chrono;
    CShippingCTT ctt;
    CShippingDHL dhl;
    CDebtAges ages;   // the age periods of the home page's receivable figures
    for (CKelmTable* table :
         std::initializer_list<CKelmTable*>{&chronoConfig, &cttConfig, &dhlConfig, &chrono, &ctt, &dhl, &ages})
        ok = ok && table->CheckSQLTable();
    if (ok && GetCGILong("demo") != 0) {
        CMyDB* db = GetDatabase();
        ok = db && db->Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                               "ser_typcod, ser_title, ser_c_mnu_u) VALUES (7, 'EN.US', 'i', 'v', 'I', 'c', 'FT', 'Ic', "
                               "'Fatura', '1')") &&
             db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente Um')");
        for (int n = 1; ok && n <= 3; ++n)
            ok = db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, "
                             "dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ref) VALUES (%d, 'FT', '%d', 'Ic', 'I', "
                             "MAKEDATE(YEAR(CURDATE()), %d), '000000', '0', 10, 8, 'EUR', 1, 'R%d')",
                             n, n, 31 + n, n);
    }
    if (ok && GetCGILong("road") != 0) {
        CMyDB* db = GetDatabase();
        ok = db &&
             db->Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                         "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES (7, 'EN.US', 'i', 'v', "
                         "'I', 'c', 'FT', 'Ic', 'Fatura', '1', '1', '1'), (8, 'EN.US', 'f', 'v', 'P', 'c', 'RC', 'Pc', "
                         "'Recibo', '1', '1', '1'), (9, 'EN.US', 'i', 'v', 'M', 'c', 'FR', 'Mc', 'Fatura-Recibo', "
                         "'1', '1', '1')") &&
             db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid, ent_cur) VALUES (1, 'C1', "
                         "'Cliente Um', '123456789', 'EUR')") &&
             db->Execute("INSERT INTO stk_warehouse (rfi, kwh_id, kwh_descr) VALUES (1, 'W1', 'Armazem 1')") &&
             db->Execute("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax, "
                         "kit_stock) VALUES (1, 'R', 'A1', 'Parafuso', 'UN', 10, 23, 10)") &&
             db->Execute("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (1, 1, 10)") &&
             db->Execute("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Telefonema')") &&
             db->Execute("UPDATE sys_company SET cmp_s_docpw='1'") && AddPaymentTypes();
    }
    if (ok && GetCGILong("shipping") != 0) {
        CMyDB* db = GetDatabase();
        ok = db &&
             db->Execute("INSERT INTO shipping_ctt_cfg (rfi, cfg1_acc, cfg1_srv) VALUES (1, 'CTT1', '1')") &&
             db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente Um')") &&
             db->Execute("INSERT INTO ent_c_adr (rfi, adr_ent, adr_type, adr_1, adr_3) VALUES (1, 1, 'B1', 'Rua A 1', "
                         "'1234-567 Lisboa')") &&
             db->Execute("INSERT INTO ent_c_cnt (rfi, cnt_ent, cnt_name, cnt_phone) VALUES (1, 1, 'Ana', '910000000')");
        for (int n = 1; ok && n <= 2; ++n)
            ok = db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, "
                             "dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_bil_a, dhd_courier) VALUES "
                             "(%d, 'GT', '%d', 'Tc', 'T', CURDATE(), '000000', '0', 10, 8, 'EUR', 1, 'C1', 1, 2000001)",
                             n, n);
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CDocListHost : public CBasicApp {
public:
    CDocListHost() : CBasicApp("doclist", "Document list") {}

    bool Run() override
    {
        Frame.SetAppID(60);
        Frame.SetAreaCode("B");
        Frame.SetEntType(etCustomer);
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        ExportIfSet(Session, "hostarea");
        const std::string area = Session.Get("hostarea");
        if (area == "4") {
            Frame.SetAreaCode("4");
            return HandleShippingManager();
        }
        if (area == "R") {
            Frame.SetAreaCode("R");
            CRMABrowser returns;
            return returns.Manager();
        }
        bool answered = false;
        {
            CDocBrowser list;
            list.SetDocMenu(dmInvoicing);
            answered = list.Manager();
        }
        cgiout("<p id=\"record\">ser=%lu</p>", Session.GetN("DDet:ser_rfi"));
        return answered;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "doc_list.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CDocListHost>("doclist", argc, argv);
}
