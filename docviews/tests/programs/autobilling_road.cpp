// A CGI program that hosts automatic billing behind the road of a main program (sign-in through
// CLogin::LoginDefaults) in the sales module (60, area "B", customers), as the main program's handler
// does: with the session number `billing` 1 or 2 the grouped list, 10 or 20 the one-per-document
// list; when the list declines, <p id="ordinary">ordinary list</p>. The company is one laid out by
// kelm-seed; "setup=1" lays out the document tables (document_host.h) and "setup=1&demo=1" adds the
// invoice series FT (row 7), the customers C1 and C2 and three delivery memos GT 1 to 3 of this
// month (rows 1 to 3, one text line each) for the browser test. scripts/bench lays out the tables
// with the document list's program and adds its own memos.

#include "appshell.h"
#include "billing_handler.h"
#include "document_host.h"

#include "basicapp.h"

#include "systables2.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "sysconfig.h"
#include "session.h"

namespace {

void LayOutTables()
{
    CSysMenu menu;
    bool ok = menu.CheckSQLTable() && LayOutDocumentTables();
    CMyDB* db = GetDatabase();
    if (ok && GetCGILong("demo") != 0) {
        // The series in the company's document language, which the target series list reads.
        const std::string language = db ? db->EscapeSQLString(GetDocLangID()) : "";
        ok = db && db->Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                               "ser_typcod, ser_title, ser_c_mnu_u) VALUES (7, '%s', 'i', 'v', 'I', 'c', 'FT', 'Ic', "
                               "'Fatura', '1')",
                               language.c_str()) &&
             db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid, ent_cur) VALUES "
                         "(1, 'C1', 'Cliente Um', '999999990', 'EUR'), (2, 'C2', 'Cliente Dois', '999999990', 'EUR')");
        for (int n = 1; ok && n <= 3; ++n)
            ok = db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_ety, dhd_dt, "
                             "dhd_dt_ef, dhd_s_stt, dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_ref) "
                             "VALUES (%d, 'GT', '%14d', 'Tc', 'T', 'c', CURDATE(), CURDATE(), '000002', '0', 10, 10, "
                             "'EUR', %d, 'C%d', 'R%d')",
                             n, n, n % 2 + 1, n % 2 + 1, n) &&
                 db->Execute("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_descr, dit_qty, dit_up, "
                             "dit_tliq, dit_tax, dit_dt) VALUES (%d, 1, 'Tc', 'T', 'Montagem', 1, 10, 10, 0, CURDATE())",
                             n);
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CAutoBillingRoad : public CBasicApp {
public:
    CAutoBillingRoad() : CBasicApp("docbilling", "Automatic billing") {}

    bool Run() override
    {
        Frame.SetAppID(60);
        Frame.SetAreaCode("B");
        Frame.SetEntType(etCustomer);
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        ExportIfSet(Session, "billing");
        const bool listed = RunBillingList();
        if (!listed) {
            Session.SetN("billing", 0);
            cgiouts("<p id=\"ordinary\">ordinary list</p>");
        }
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "autobilling_road.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CAutoBillingRoad>("docbilling", argc, argv);
}
