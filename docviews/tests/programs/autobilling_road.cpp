// A CGI program that hosts automatic billing behind the road of a main program (sign-in through
// CLogin::LoginDefaults) in the sales module (60, area "B", customers), as the main program's handler
// does: with the session number `billing` 1 or 2 the grouped list, 10 or 20 the one-per-document
// list; when the list declines, <p id="ordinary">ordinary list</p>. The company is one laid out by
// kelm-seed; "setup=1" lays out the document tables (document_host.h) and "setup=1&demo=1" adds, for
// the browser test, the signed invoice series FT (row 7) and the delivery memo series GT (row 8), the
// customers C1 and C2, the article A1 in the warehouse W1, and three final delivery memos of today
// saved as the record screen saves them: GT 1 of C2, GT 2 of C1 and GT 3 of C2, one A1 at 10 each.
// "invoices=1" answers the final invoices, one <li> each: "FT 1 C1: GT 2" (the memos its 'D' lines
// name, in line order). scripts/bench lays out the tables with the document list's program and adds
// its own memos.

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

// The series, parties and article of the browser test's memos, and the memos themselves.
bool LayOutDemo(CMyDB& db)
{
    // The series in the company's document language, which the target series list reads.
    const std::string language = db.EscapeSQLString(GetDocLangID());
    bool ok = db.Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                         "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES (7, '%s', 'i', 'v', 'I', "
                         "'c', 'FT', 'Ic', 'Fatura', '1', '1', '1'), (8, '%s', 'd', 'v', 'T', 'c', 'GT', 'Tc', "
                         "'Guia de Remessa', '0', '1', '1')",
                         language.c_str(), language.c_str()) &&
              db.Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid, ent_cur) VALUES "
                         "(1, 'C1', 'Cliente Um', '123456789', 'EUR'), (2, 'C2', 'Cliente Dois', '222222220', 'EUR')") &&
              db.Execute("INSERT INTO stk_warehouse (rfi, kwh_id, kwh_descr) VALUES (1, 'W1', 'Armazem 1')") &&
              db.Execute("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax, "
                         "kit_stock) VALUES (1, 'R', 'A1', 'Parafuso', 'UN', 10, 23, 10)") &&
              db.Execute("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (1, 1, 10)");
    for (unsigned long party : {2UL, 1UL, 2UL})
        ok = ok && SaveFinalDocument(etCustomer, 8, party, [](CKelmDoc& memo) {
                 return memo.AddLine('P', 1, nullptr, "", CDecimal(1), CDecimal(10), CDecimal(), CDecimal(), false);
             }) != 0;
    return ok;
}

void LayOutTables()
{
    CSysMenu menu;
    bool ok = menu.CheckSQLTable() && LayOutDocumentTables();
    CMyDB* db = GetDatabase();
    if (ok && GetCGILong("demo") != 0)
        ok = db && LayOutDemo(*db);
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

// The final invoices with the memos their 'D' lines name.
void ListInvoices()
{
    CMyDB* db = GetDatabase();
    cgiouts("<ul id=\"invoices\">");
    if (db && db->Open("SELECT CONCAT(h.dhd_ser, ' ', TRIM(h.dhd_sqno), ' ', h.dhd_ent_id, ': ', "
                       "IFNULL(GROUP_CONCAT(CONCAT(s.dhd_ser, ' ', TRIM(s.dhd_sqno)) ORDER BY l.dit_pos "
                       "SEPARATOR ', '), '')) FROM doc_c_dhd h LEFT JOIN doc_c_dit l ON l.dit_dhd=h.rfi AND "
                       "l.dit_type='D' LEFT JOIN doc_c_dhd s ON s.rfi=l.dit_itm WHERE h.dhd_typcod='Ic' AND "
                       "h.dhd_s_tmp='0' GROUP BY h.rfi ORDER BY h.rfi")) {
        while (db->Fetch()) {
            cgiouts("<li>");
            cgiData(db->GetColValue(1));
            cgiouts("</li>");
        }
        db->Close();
    }
    cgiouts("</ul>");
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
        if (GetCGILong("invoices") != 0) {
            ListInvoices();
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
