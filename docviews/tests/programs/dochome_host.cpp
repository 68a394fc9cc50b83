// A CGI program that hosts the documents home page behind the road of a main program (sign-in
// through CLogin::LoginDefaults): each request constructs a CDocBrowser with the module's document
// menu and calls Manager, as the main program's handler does. The module is chosen by the
// environment value KELM_HOME_MODULE "<application id>:<area>:<entity letter>" (default "60:B:c",
// the sales module); documents are in Portuguese. The request "setup=1" lays out the tables the
// page reads on both sides (the test then writes its series, documents and menu rows into them);
// "setup=1&demo=1" adds the invoice series FT (row 7), the credit-note series NC (row 8) and the
// user report "Vendas" (its parameter "regiao") for the browser test. After the page comes
// <p id="record">ser=<DDet:ser_rfi></p>: the series the record screen was last given.

#include "appshell.h"
#include "docbrowser.h"
#include "document_host.h"
#include "quorindoc.h"

#include "basicapp.h"

#include "paytypes.h"
#include "stockmoves.h"
#include "systables2.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

void LayOutTables()
{
    CSysMenu menu;
    CDocHead purchases(nullptr, etSupplier);
    CEntityFile suppliers(nullptr, etSupplier);
    CWarehouseFile warehouses;
    CDebtAges ages;   // the periods of the statistics
    CMyDB* db = GetDatabase();
    bool ok = db && menu.CheckSQLTable() && purchases.CheckSQLTable() && suppliers.CheckSQLTable() &&
              warehouses.CheckSQLTable() && ages.CheckSQLTable() && LayOutDocumentTables();
    if (ok && GetCGILong("demo") != 0) {
        ok = db->Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                               "ser_typcod, ser_title, ser_c_mnu_u) VALUES (7, 'PT', 'i', 'v', 'I', 'c', 'FT', 'Ic', "
                               "'Fatura', '1'), (8, 'PT', 'i', 'v', 'C', 'c', 'NC', 'Cc', 'Nota de Crédito', '1')") &&
             db->Execute("INSERT INTO sys_menu (mnu_title, mnu_descr, mnu_link, mnu_params, mnu_admin, mnu_disabled) "
                         "VALUES ('Vendas', 'Vendas por região', 'report: vendas.php', 'regiao text Região\\nmodule "
                         "invoicing', '0', '0')");
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CDocHomeHost : public CBasicApp {
public:
    CDocHomeHost() : CBasicApp("dochome", "Documents home") {}

    bool Run() override
    {
        const char* chosen = std::getenv("KELM_HOME_MODULE");
        const std::string module = chosen && *chosen ? chosen : "60:B:c";
        const size_t first = module.find(':');
        const size_t second = module.find(':', first + 1);
        Frame.SetAppID(static_cast<unsigned>(std::atoi(module.c_str())));
        Frame.SetAreaCode(module.substr(first + 1, second - first - 1).c_str());
        Frame.SetEntType(static_cast<EntTypeEnum>(module[second + 1]));
        SetDocLangID("PT");
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        bool answered = false;
        {
            CDocBrowser list;
            list.SetDocMenu(DetermineDocMenuFromModule());
            answered = list.Manager();
        }
        cgiout("<p id=\"record\">ser=%lu</p>", Session.GetN("DDet:ser_rfi"));
        return answered;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "dochome_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CDocHomeHost>("dochome", argc, argv);
}
