// A CGI program hosting the serial-number screens (area "N"), run as a real process by the tests and
// served to the browser tests. It does what the request road does around a screen (session id and
// cookie, action number, submitted-form and home-page marks), with user 1 signed in.
//
//   screen=list    the serial-number module's list (CSNBrowser::Manager)
//   screen=picker  the pop-up picker of a document line (CSNSearch::SelectItem); ety=<letter> the
//                  entity letter of the document screen that opened it ('c' by default)
//   screen=opener  a document screen's part that the picker answers to: the serial-number inputs
//                  dsn_1 .. dsn_4, the inputs ksn_kit and kit_id, and the link "#pick" that opens the
//                  picker with the query of the request's "pick" value
//   screen=printed the script the point of sale writes once a sale is saved: the print of document 7
//                  opened by the client function DocPrint
//   diag=1         the screen's statements are logged in temp/
//   seed=1         before the page, for the browser tests: the tables and a small world, the
//                  warehouse W1 and the article with the code A'1"X traced by serial numbers, whose
//                  numbers SN-1, SN-2 and SN-3 are available in W1
// The tests of the page run it over the document engine's test company instead.

#include "quorindoc.h"
#include "snbrowser.h"

#include "params.h"

#include "basicapp.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include "test_page_host.h"

#include <memory>
#include <string>
#include <vector>

namespace {

bool Seed(CMyDB& db)
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.emplace_back(new CSysParams());
    tables.emplace_back(new CStockItem());
    tables.emplace_back(new CStockSN());
    tables.emplace_back(new CStockSNMove());
    tables.emplace_back(new CWarehouseFile());
    for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) {
        tables.emplace_back(new CDocHead(nullptr, letter));
        tables.emplace_back(new CDocItems(nullptr, letter));
    }
    for (EntTypeEnum letter : {etCustomer, etSupplier})
        tables.emplace_back(new CEntityFile(nullptr, letter));
    for (auto& table : tables)
        if (!table->CheckSQLTable())
            return false;
    return db.Execute("CREATE TABLE IF NOT EXISTS sys_usr_profile (rfi INT AUTO_INCREMENT PRIMARY KEY, user_rfi INT, "
                      "section CHAR(40), dt_created DATETIME, dt_modified DATETIME, var_data TEXT)") &&
           db.Execute("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Armazem 1')") &&
           db.Execute("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_s_sn) VALUES "
                      "('R', 'A''1\"X', 'Berbequim', 'UN', '1')") &&
           db.Execute("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1) "
                      "SELECT 'S', n, (SELECT rfi FROM stk_item), 1, 1, (SELECT rfi FROM stk_warehouse), '0' FROM "
                      "(SELECT 'SN-1' AS n UNION SELECT 'SN-2' UNION SELECT 'SN-3') AS numbers");
}

// The document screen's part the picker answers to.
void Opener()
{
    cgiouts("<table id=\"DSN\"><tr>");
    for (int n = 1; n <= 4; ++n)
        cgiout("<td><input type=\"text\" id=\"dsn_%d\" name=\"dsn_%d\" value=\"\" /></td>", n, n);
    cgiouts("</tr></table>\n<input type=\"text\" id=\"ksn_kit\" value=\"\" /><input type=\"text\" id=\"kit_id\" "
            "value=\"\" />\n");
    cgiout("<a id=\"pick\" href=\"#\" onclick=\"window.open('sn_screens.cgi?%s', 'wSN'); return false;\">pick</a>\n",
           HtmlEscaped(GetCGIValue("pick")).c_str());
}

class CSNScreens : public CBasicApp {
public:
    CSNScreens() : CBasicApp("sn_screens", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sSerial_Numbers"; }
    const char* ScriptName() override { return "sn_screens.cgi"; }
    bool Authenticate() override { return true; }

    // ServeTestPage saves the session only; the screens keep their choices in the user profile too.
    bool Run() override
    {
        const bool done = Screen();
        UserProfile.Save();
        return done;
    }

private:
    bool Screen()
    {
        const std::string screen = GetCGIValue("screen");
        if (screen == "picker") {
            const std::string letter = GetCGIValue("ety");
            Frame.SetEntType(static_cast<EntTypeEnum>(letter.empty() ? 'c' : letter[0]));
            CSNSearch picker;
            const bool listed = picker.SelectItem();
            cgiout("<p id=\"listed\">%d</p>\n", listed ? 1 : 0);
            return true;
        }
        if (screen == "printed") {
            CTempQuorinDoc sale(dmPOS, etCustomer);
            sale.PrintDocumentRender(7);
            return true;
        }
        if (screen == "opener") {
            Opener();
            return true;
        }
        CSNBrowser list;
        const bool shown = list.Manager();
        cgiout("<p id=\"shown\">%d</p>\n", shown ? 1 : 0);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("sn_screens", argc, argv))
        return cgi_exit;
    SetDocLangID("PT");
    Frame.SetAreaCode("N");
    Frame.SetEntType(etCustomer);

    CSNScreens app;
    return ServeTestPage(app, [](CMyDB& db) {
        SetAtHome(GetCGILong("home") != 0);
        // diag=1 logs the screen's statements in temp/, for the tests that count them.
        SetDiagnosticsMode(static_cast<char>(GetCGILong("diag")));
        CQuorinUser::SetUserRFI(1);
        return GetCGILong("seed") == 0 || Seed(db);
    });
}
