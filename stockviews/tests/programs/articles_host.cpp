// A CGI program that hosts the articles module behind the road of a main program (sign-in through
// CLogin::LoginDefaults) as application 1010 in area "A": each request constructs a CProdBrowser,
// sets its family flag from the session value "fam" (taken from the request first) and calls
// Manager, as the main program's handler does. The company database is one laid out by kelm-seed;
// the request "setup=1" also lays out the tables the module reads (the tests then write their
// articles, prices and moves into them); "setup=1&demo=1" adds the articles of the browser test: A1,
// Q'1 (a description with quotes and markup) and the blocked B1, and the price list PV1 with A1 at 2.5,
// and two sales of A1 to the customer C1 in 2024 and 2025. The pop-up pickers answer "wArt"
// and "wPrd" as the main program's do, before the module. The record screen's tables (document lines,
// the stock documents' heads, pictures, supplier terms, option rows) are laid out too, and for the
// stock reports the customers' and suppliers' document heads and parties. The environment value
// ARTICLES_APP_NUMBER runs the module as another application (52 hides prices from users without
// the sales rights).

#include "appshell.h"
#include "artpickers.h"
#include "prodbrowser.h"

#include "basicapp.h"

#include "articles.h"
#include "currencies.h"
#include "discounts.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entities.h"
#include "prices.h"
#include "recattributes.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "systables2.h"
#include "taxes.h"

#include "appcontext.h"
#include "appstatus.h"
#include "mydb.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CStockItem>());
    tables.push_back(std::make_unique<CItemPriceList>());
    tables.push_back(std::make_unique<CItemPrice>());
    tables.push_back(std::make_unique<CDscCat>());
    tables.push_back(std::make_unique<CServiceFile>());
    tables.push_back(std::make_unique<CRecordAttributes>(etArticle, 0, 0));
    tables.push_back(std::make_unique<CDocumentSeries>());
    tables.push_back(std::make_unique<CWarehouseItem>());
    tables.push_back(std::make_unique<CWarehouseFile>());
    tables.push_back(std::make_unique<CSysCurrency>());
    tables.push_back(std::make_unique<CStockMove>());
    // The record screen: the rows that copy an article's family, its model document, picture,
    // supplier terms and option rows, and the counters of new codes.
    for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle})
        tables.push_back(std::make_unique<CDocItems>(nullptr, letter));
    tables.push_back(std::make_unique<CDocHead>(nullptr, etArticle));
    tables.push_back(std::make_unique<CSysImageData>());
    tables.push_back(std::make_unique<CArticleDetails>());
    tables.push_back(std::make_unique<CItemOption>());
    tables.push_back(std::make_unique<CEntityTypes>());
    tables.push_back(std::make_unique<CSysLog>());
    // The analytics, traceability and stock-report screens: the parties and documents of the moves,
    // the serial numbers.
    for (EntTypeEnum letter : {etCustomer, etSupplier}) {
        tables.push_back(std::make_unique<CEntityFile>(nullptr, letter));
        tables.push_back(std::make_unique<CDocHead>(nullptr, letter));
    }
    tables.push_back(std::make_unique<CStockSN>());
    tables.push_back(std::make_unique<CStockSNMove>());
    // The stock documents of the article import: their values, comments, numbers, reasons and signatures.
    tables.push_back(std::make_unique<CDocValue>(nullptr, etArticle));
    tables.push_back(std::make_unique<CDocComment>(nullptr, etArticle));
    tables.push_back(std::make_unique<CDocSNBuffer>(nullptr, etArticle));
    tables.push_back(std::make_unique<CDocLineReason>(nullptr, etArticle));
    tables.push_back(std::make_unique<CDocSignature>(nullptr, etArticle));
    tables.push_back(std::make_unique<CTaxes>());
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    CMyDB* db = GetDatabase();
    if (ok && GetCGILong("demo") != 0)
        ok = db && db->Execute("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_tax, kit_tax2) "
                               "VALUES (1, 'R', 'A1', 'Bolt', 'UN', 23, 0), (2, 'R', 'Q\\'1', "
                               "'Nut \\\"6\\\" O''Brien </script><b>x', 'KG', 13, 1.5), "
                               "(3, 'R', 'B1', 'Blocked', 'UN', 23, 0)") &&
             db->Execute("UPDATE stk_item SET kit_s_blk='1' WHERE rfi=3") &&
             db->Execute("INSERT INTO stk_pricelist (rfi, kpl_id, kpl_cur, kpl_s_dft) VALUES (1, 'PV1', 'EUR', '1')") &&
             db->Execute("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (1, 'PV1', 'EUR', 2.5)") &&
             // Two sales of A1 in two years, for its overview.
             db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Customer One')") &&
             db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod) VALUES (10, 'FT', '7', 'Ic'), "
                         "(11, 'FT', '5', 'Ic')") &&
             db->Execute("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_doctype, "
                         "kmv_ety, kmv_ent, kmv_ent_id, kmv_ser, kmv_sqno, kmv_dhd, kmv_dt_inv, kmv_qty, kmv_up) VALUES "
                         "('P', 1, 'A1', 'Bolt', 'S', 'Ic', 'c', 1, 'C1', 'FT', '7', 10, '2025-03-10', 2, 1000), "
                         "('P', 1, 'A1', 'Bolt', 'S', 'Ic', 'c', 1, 'C1', 'FT', '5', 11, '2024-06-01', 1, 3000)");
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CArticlesHost : public CBasicApp {
public:
    CArticlesHost() : CBasicApp("articles", "Articles") {}

    bool Run() override
    {
        // ARTICLES_APP_NUMBER runs the module inside another program (52: prices hidden from users
        // without the sales rights).
        const char* number = std::getenv("ARTICLES_APP_NUMBER");
        Frame.SetAppID(number ? static_cast<unsigned>(std::atoi(number)) : 1010);
        Frame.SetAreaCode("A");
        Frame.SetEntType(etArticle);
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        if (GetCGILong("wArt") != 0) {
            AppSubtitle("_sArticle_Search");
            cgiHiddenInput("wArt", "2");
            CAppStatus::AddClientScript("selectitem.js");
            CArticleSearch picker;
            picker.SelectItem();
            return true;
        }
        if (GetCGILong("wPrd") != 0) {
            AppSubtitle("_sProduct_Search");
            cgiHiddenInput("wPrd", "2");
            CAppStatus::AddClientScript("selectprod.js");
            CProductSearch picker;
            picker.SelectItem();
            return true;
        }
        ExportIfSet(Session, "fam");
        CProdBrowser list;
        list.SetFamily(Session.IsSet("fam"));
        return list.Manager();
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "articles_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CArticlesHost>("articles", argc, argv);
}
