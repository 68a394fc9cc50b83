// The articles module as a signed-in user reaches it through the host program: the home page with
// its search box, recent list and report chooser (families kept apart), the search result, the
// reports the dispatcher runs or refuses, the worksheet download and the deletion of free items.
#include "articles_host_fixture.h"

#include "datetime.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

class ArticlesRoad : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit) VALUES "
            "(1, 'R', '            123', 'Plain', 'UN'), (2, 'R', '           1123', 'Other', 'UN'), "
            "(3, 'R', 'X 123', 'Can''t <b>stop</b>', 'UN'), (4, 'R', 'FREE', 'Unused', 'UN'), "
            "(5, 'F', 'FAM1', 'Family one', '')");
        Sql("INSERT INTO stk_pricelist (rfi, kpl_id, kpl_cur, kpl_s_dft) VALUES (1, 'Z1', 'EUR', '1'), "
            "(2, 'A2', 'USD', '0')");
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (1, 'Z1', 'EUR', 10), "
            "(1, 'A2', 'USD', 12), (4, 'Z1', 'EUR', 3)");
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (4, 1, 5), (1, 1, 2)");
        Sql("INSERT INTO stk_mov (kmv_kit, kmv_dit_type, kmv_type) VALUES (1, 'P', 'A')");
    }
    BrowserAnswer Search(const std::string& text, const std::string& in)
    {
        return m_active->Post({{"aSearch", "Search"}, {"lSearch_for", text}, {"lSearch_in", in}});
    }
    BrowserAnswer Report(const std::string& code, const std::string& priceList = "")
    {
        return m_active->Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", code}, {"price_list", priceList}});
    }
    // The prices of list Z1 by article, "<article>=<price>" joined by " ".
    std::string ListPrices()
    {
        return Rows("SELECT GROUP_CONCAT(CONCAT(kup_kit, '=', CAST(kup_up AS DECIMAL(12,2))) ORDER BY kup_kit SEPARATOR ' ') "
                    "FROM stk_prices WHERE kup_id='Z1'");
    }
    // The clerk (ArticlesHostTest::SignInClerk) signed in; the helpers then use that user.
    void SignInClerk(const std::string& rights, int priceList = 0)
    {
        ArticlesHostTest::SignInClerk(rights, priceList);
        m_active = &m_clerk;
    }

    CgiBrowser* m_active = &m_user;
};

TEST_F(ArticlesRoad, HomeShowsTheSearchBoxAndTheChooserWithTheListingChecked)
{
    // More articles than the recent list shows.
    for (int n = 10; n < 40; ++n)
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr) VALUES (" + std::to_string(n) + ", 'R', 'N" +
            std::to_string(n) + "', 'More')");
    const BrowserAnswer home = m_user.Get("home=1");
    EXPECT_NE(home.body.find("name=\"lSearch_for\""), std::string::npos) << home.body;
    EXPECT_EQ(Count(RowLinks(home.body), " ") + 1, 21u) << RowLinks(home.body);
    EXPECT_NE(home.body.find("CheckSelection('11',0,0,0)"), std::string::npos);
    EXPECT_NE(home.body.find("id=\"lReport11\""), std::string::npos);
    EXPECT_NE(home.body.find("id=\"lReport113\""), std::string::npos);
    EXPECT_NE(home.body.find("id=\"lReport112\""), std::string::npos);

    // Families: their own section and reports, and no side-table entries in the top menu.
    const BrowserAnswer families = m_user.Get("home=1&fam=1");
    EXPECT_NE(families.body.find("id=\"lReport11\""), std::string::npos) << families.body;
    EXPECT_EQ(families.body.find("id=\"lReport113\""), std::string::npos);
    EXPECT_EQ(families.body.find("stk_pricelist"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid"), "1");
}

TEST_F(ArticlesRoad, SearchFindsCodesAndQuotesAsText)
{
    struct Case {
        const char* text;
        const char* in;
        const char* links;
    };
    const Case cases[] = {
        {"=123", "_sID", "1"},
        {"123", "_sID", "3 1"},   // in description order
        {"Can't", "_sAll", "3"},
        {"*o", "_sAll", "3 2"},   // inside the columns, by description, without the family "Family one"
    };
    for (const Case& c : cases) {
        const BrowserAnswer answer = Search(c.text, c.in);
        EXPECT_EQ(RowLinks(answer.body), c.links) << c.text;
    }
    // Nothing matches: the home page follows with the message.
    const BrowserAnswer none = Search("' OR '1'='1", "_sAll");
    EXPECT_NE(none.body.find("There are no matching records"), std::string::npos) << none.body;
    EXPECT_NE(none.body.find("name=\"lSearch_for\""), std::string::npos);
    // A description holding markup shows as text.
    const BrowserAnswer shown = Search("Can't", "_sAll");
    EXPECT_NE(shown.body.find("Can't &lt;b&gt;stop&lt;/b&gt;"), std::string::npos) << shown.body;
    EXPECT_EQ(shown.body.find("<b>stop</b>"), std::string::npos);
}

// Over articles the new-article form stored (codes proposed by it: digits, kept right-aligned), a
// plain text lists what the indexes find (the code, the start of a description, a bar code), else
// what holds the text anywhere; "*" before it asks for the second at once; the form says so.
TEST_F(ArticlesRoad, APlainTextListsWhatTheIndexesFindElseWhatHoldsIt)
{
    const char* const made[][2] = {{"Porca M8", "5601111"}, {"Porca M10", "5602222"}, {"Anilha porca", "7700560"}};
    std::string links[3];   // their record numbers
    std::string code;       // the first one's code as a user types it
    for (int n = 0; n < 3; ++n) {
        m_user.Get("home=1");
        const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
        const BrowserAnswer saved =
            m_user.Submit(form, {{"kit_descr", made[n][0]}, {"kit_bc1", made[n][1]}, {"aSave", "1"}});
        links[n] = Rows(std::string("SELECT rfi FROM stk_item WHERE kit_descr='") + made[n][0] + "'");
        ASSERT_NE(links[n], "") << saved.body;
    }
    code = Rows("SELECT TRIM(kit_id) FROM stk_item WHERE rfi=" + links[0]);
    ASSERT_EQ(Rows("SELECT kit_id REGEXP '^ +[0-9]+$' FROM stk_item WHERE rfi=" + links[0]), "1") << code;
    const std::string m8 = links[0], m10 = links[1], anilha = links[2];
    const struct {
        std::string text;
        const char* in;
        std::string links;
    } cases[] = {
        {"Porca", "_sAll", m10 + " " + m8},                        // the start of a description, not "Anilha porca"
        {"*Porca", "_sAll", anilha + " " + m10 + " " + m8},        // inside every column
        {"porca m", "_sAll", m10 + " " + m8},
        {code, "_sAll", m8},                                       // the code as typed, stored right-aligned
        {"5601111", "_sAll", m8},                                  // a bar code
        {"560", "_sAll", anilha + " " + m10 + " " + m8},           // nothing begins so: inside, by description
        {"stop", "_sAll", "3"},
        {"Porca", "_sDescription", m10 + " " + m8},
        {"*porca", "_sDescription", anilha + " " + m10 + " " + m8},
        {"7700560", "_sBar_Codes", anilha},
        {"560", "_sBar_Codes", anilha + " " + m10 + " " + m8},
        {"*2222", "_sBar_Codes", m10},
        {"Porca", "_sBar_Codes", ""},                              // a text no bar code holds
        {"Porca", "_sUnit", ""},                                   // the other column sets as before
    };
    for (const auto& c : cases) {
        const BrowserAnswer answer = Search(c.text, c.in);
        // (Nothing found: the home page follows, its recent list below the message.)
        if (c.links.empty())
            EXPECT_NE(answer.body.find("There are no matching records"), std::string::npos) << c.text << " in " << c.in;
        else
            EXPECT_EQ(RowLinks(answer.body), c.links) << c.text << " in " << c.in;
    }
    const BrowserAnswer home = m_user.Get("home=1");
    EXPECT_NE(home.body.find("a code, the start of a description or a bar code is found at once"), std::string::npos)
        << home.body;
}

// Articles of one description that the description index finds are listed a page at a time in record
// order, each once over the pages.
TEST_F(ArticlesRoad, PagesOfArticlesTheIndexFindsNeitherRepeatNorSkip)
{
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit) SELECT 100 + seq, 'R', LPAD(100 + seq, 15, "
        "' '), 'Twin', 'UN' FROM seq_1_to_45");
    BrowserAnswer page = Search("Twin", "_sAll");
    std::string all = RowLinks(page.body);
    for (int n = 0; n < 5 && page.body.find("page=pnext") != std::string::npos; ++n) {
        page = m_user.Get("page=pnext");
        all += " " + RowLinks(page.body);
    }
    std::string expected;
    for (int n = 101; n <= 145; ++n)
        expected += (expected.empty() ? "" : " ") + std::to_string(n);
    EXPECT_EQ(all, expected);
}

TEST_F(ArticlesRoad, TheListingShowsEveryPriceListDefaultFirstAndDownloadsItsWorksheet)
{
    const BrowserAnswer listing = Report("11");
    const size_t first = listing.body.find("Z1 (EUR)");
    const size_t second = listing.body.find("A2 (USD)");
    ASSERT_NE(first, std::string::npos) << listing.body;
    EXPECT_LT(first, second);
    EXPECT_EQ(RowLinks(listing.body), "3 2 1 4");   // in description order

    const BrowserAnswer sheet = m_user.Get("print=1&download=1&expcsv=0");
    EXPECT_NE(sheet.headers.find("quorin-pricelist-011"), std::string::npos) << sheet.headers;
    EXPECT_NE(sheet.body.find("(Z1)\";\"Price (A2)\";"), std::string::npos) << sheet.body;
    EXPECT_NE(sheet.body.find("\"123\";"), std::string::npos);
    EXPECT_NE(sheet.body.find("\"10.00\";\"12.00\";"), std::string::npos);
}

// The attribute criteria of the reports pass or skip articles in the list's own query, alone or
// together, any or all of them.
TEST_F(ArticlesRoad, TheAttributeCriteriaChooseTheListedArticles)
{
    // Criteria 1 "Fragile" and 2 "Heavy": article 1 is fragile, 2 both, 3 heavy, 4 neither.
    Sql("INSERT INTO sys_attrs (rfi, boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val, boo_s_crit) "
        "VALUES (1, 'P', 'a', 0, 0, 'Fragile', 0, '0', '1'), (2, 'P', 'a', 0, 0, 'Heavy', 0, '0', '1')");
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val) VALUES "
        "('P', 'a', 1, 0, 'Fragile', 1, '1'), ('P', 'a', 2, 0, 'Fragile', 1, '1'), ('P', 'a', 2, 0, 'Heavy', 2, '1'), "
        "('P', 'a', 3, 0, 'Heavy', 2, '1')");
    struct Case {
        const char* fragile;   // 1 has it, 0 has it not, 2 ignored
        const char* heavy;
        bool all;
        const char* rows;      // in description order
    } const cases[] = {
        {"2", "2", false, "3 2 1 4"}, {"1", "2", false, "2 1"}, {"0", "2", false, "3 4"},
        {"1", "1", false, "3 2 1"},   {"1", "1", true, "2"},    {"0", "0", true, "4"},
        {"1", "0", true, "1"},        {"1", "0", false, "2 1 4"},
    };
    for (const Case& c : cases) {
        FormFields post = {
            {"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "11"}, {"attrs_1", c.fragile}, {"attrs_2", c.heavy}};
        if (c.all)
            post.push_back({"sel_boo_and", "1"});
        EXPECT_EQ(RowLinks(m_user.Post(post).body), c.rows) << c.fragile << c.heavy << c.all;
    }
}

TEST_F(ArticlesRoad, AUserBoundToOnePriceListSeesAndDownloadsThatListAlone)
{
    SignInClerk("p_a_v, p_a_e", 2);
    const BrowserAnswer listing = Report("11");
    EXPECT_NE(listing.body.find("A2 (USD)"), std::string::npos) << listing.body;
    EXPECT_EQ(listing.body.find("Z1 (EUR)"), std::string::npos);
    const BrowserAnswer sheet = m_clerk.Get("print=1&download=1&expcsv=0");
    EXPECT_NE(sheet.body.find("\"Price (A2)\";\"Discount"), std::string::npos) << sheet.body;
    EXPECT_EQ(sheet.body.find("(Z1)"), std::string::npos);
    EXPECT_NE(sheet.body.find("\"12.00\";"), std::string::npos);
    EXPECT_EQ(sheet.body.find("\"10.00\";"), std::string::npos);
}

TEST_F(ArticlesRoad, TheLongPriceListShowsTheNotesAsText)
{
    Sql("UPDATE stk_item SET kit_obs='Keep <dry>' WHERE rfi=1");
    const BrowserAnswer list = Report("235", "Z1");
    EXPECT_EQ(RowLinks(list.body), "1 4") << list.body;   // the articles with a Z1 price
    EXPECT_NE(list.body.find("<p class=\"obs\">Keep &lt;dry&gt;</p>"), std::string::npos) << list.body;
    EXPECT_EQ(RowLinks(Report("232", "A2").body), "1");
}

TEST_F(ArticlesRoad, EachRowOfABlockShowsItsOwnNotesWhateverTheirLengths)
{
    // Rows in description order ("Other", "Plain", "Unused"), drawn from one block: notes filling the
    // record's whole room, then shorter ones, then none. A row shows its own notes alone, never a
    // longer row's before it.
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (2, 'Z1', 'EUR', 4)");
    const struct {
        int article;
        std::string notes;
    } rows[] = {{2, std::string(32767, 'x') + "E"}, {1, "Keep dry"}, {4, ""}};
    for (const auto& row : rows)
        Sql("UPDATE stk_item SET kit_obs='" + row.notes + "' WHERE rfi=" + std::to_string(row.article));
    const BrowserAnswer list = Report("235", "Z1");
    EXPECT_EQ(RowLinks(list.body), "2 1 4") << list.body.substr(0, 2000);
    size_t shown = 0;
    for (size_t at = list.body.find("<p class=\"obs\">"); at != std::string::npos;
         at = list.body.find("<p class=\"obs\">", at + 1))
        ++shown;
    EXPECT_EQ(shown, 2u);
    for (const auto& row : rows) {
        if (!row.notes.empty()) {
            EXPECT_NE(list.body.find("<p class=\"obs\">" + row.notes + "</p>"), std::string::npos) << row.article;
        }
    }
}

// The price lists a page of the search shows as columns are read before its rows stream on the
// request's connection: read while they stream, they would first make it copy every row still to come.
TEST_F(ArticlesRoad, TheSearchReadsItsPriceListsBeforeItsRowsStream)
{
    m_user.Get("diag=1");
    Sql(std::string("UPDATE sys_sid SET dt_modified='") + strtimestamp(0) + "'");
    BrowserAnswer found;
    std::string trace;   // the request's statements, in their order
    for (const std::string& line : TracedStatementLines(m_tree, [&] { found = Search("123", "_sID"); }))
        trace += line + "\n";
    EXPECT_EQ(RowLinks(found.body), "3 1") << found.body;
    const size_t lists = trace.find("SELECT kpl_id, rfi, kpl_cur FROM stk_pricelist");
    const size_t rows = trace.find("SELECT rfi, kit_");
    ASSERT_NE(lists, std::string::npos) << trace;
    ASSERT_NE(rows, std::string::npos) << trace;
    EXPECT_LT(lists, rows) << trace;
}

TEST_F(ArticlesRoad, TheDispatcherRunsOnlyOfferedCodes)
{
    const BrowserAnswer denied = Report("999");
    EXPECT_NE(denied.body.find("Access Denied"), std::string::npos) << denied.body;
    // The home page follows.
    EXPECT_NE(denied.body.find("name=\"lSearch_for\""), std::string::npos);
    // Every offered code has its report.
    for (const char* code : {"51", "421", "3221"})
        EXPECT_EQ(Report(code).body.find("Feature under development"), std::string::npos) << code;
    // Families are offered the listing and sales reports only.
    m_user.Get("home=1&fam=1");
    EXPECT_NE(Report("112").body.find("Access Denied"), std::string::npos);
}

TEST_F(ArticlesRoad, FreeItemsListsOnlyUnusedArticlesAndDeletesTheTickedOnesWholly)
{
    const BrowserAnswer listing = Report("112");
    EXPECT_EQ(RowLinks(listing.body), "3 2 4") << listing.body;   // article 1 has a stock move
    EXPECT_NE(listing.body.find("name=\"kit_4\""), std::string::npos);

    // A forged tick of the moved article deletes nothing of it.
    const BrowserAnswer deleted = m_user.Post({{"aDelete", "1"}, {"kit_4", "1"}, {"kit_1", "1"}});
    EXPECT_EQ(Rows("SELECT rfi FROM stk_item WHERE kit_type='R' ORDER BY rfi"), "1;2;3") << deleted.body;
    EXPECT_EQ(Rows("SELECT kup_kit FROM stk_prices ORDER BY kup_kit"), "1;1");
    EXPECT_EQ(Rows("SELECT kwi_kit FROM stk_wh_stt"), "1");
    // A post that carries no pending action number deletes nothing.
    Report("112");
    m_user.UseActionNumber("0");
    m_user.Post({{"aDelete", "1"}, {"kit_2", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE rfi=2"), "1");
}

TEST_F(ArticlesRoad, WithoutTheDeleteRightNothingIsDeleted)
{
    SignInClerk("p_a_v, p_a_e");
    Report("112");
    const BrowserAnswer refused = m_clerk.Post({{"aDelete", "1"}, {"kit_4", "1"}});
    EXPECT_NE(refused.body.find("Access Denied"), std::string::npos) << refused.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE rfi=4"), "1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_prices WHERE kup_kit=4"), "1");
}

TEST_F(ArticlesRoad, PriceEditingAppliesThePercentageOnceAndOnlyWithTheEditRight)
{
    struct Case {
        const char* factor;
        const char* prices;   // of list Z1 afterwards (it starts at 1=10 4=3)
    };
    const Case cases[] = {
        {"-10", "1=9.00 4=2.70"},   // lowered by 10 percent
        {"20", "1=12.50 4=3.75"},   // 20 percent of the new price is margin: divided by 0.8
        {"100", "1=10.00 4=3.00"},  // unchanged
        {"abc", "1=10.00 4=3.00"},  // no number: refused
        {"1e9", "1=10.00 4=3.00"},  // would make the prices negative: refused
    };
    for (const Case& c : cases) {
        Sql("UPDATE stk_prices SET kup_up=IF(kup_kit=1, 10, 3) WHERE kup_id='Z1'");
        Report("113", "Z1");
        m_user.Post({{"Update 1", "Update 1"}, {"up_0", ""}, {"up_0_val", c.factor}});
        EXPECT_EQ(ListPrices(), c.prices) << c.factor;
    }
    // The same post again changes nothing more.
    Sql("UPDATE stk_prices SET kup_up=IF(kup_kit=1, 10, 3) WHERE kup_id='Z1'");
    Report("113", "Z1");
    m_user.Post({{"Update 1", "Update 1"}, {"up_0", ""}, {"up_0_val", "-10"}});
    m_user.Repost();
    EXPECT_EQ(ListPrices(), "1=9.00 4=2.70");
}

TEST_F(ArticlesRoad, PriceEditingWithoutTheEditRightChangesNothing)
{
    SignInClerk("p_a_v, p_a_d");
    Report("113", "Z1");
    const BrowserAnswer refused = m_clerk.Post({{"Update 1", "Update 1"}, {"up_0", ""}, {"up_0_val", "-10"}});
    EXPECT_NE(refused.body.find("Access Denied"), std::string::npos) << refused.body;
    EXPECT_EQ(ListPrices(), "1=10.00 4=3.00");
}

TEST_F(ArticlesRoad, TheArticlePickerHandsTheRowToTheOpenerAndLeavesBlockedArticlesOut)
{
    Sql("UPDATE stk_item SET kit_s_blk='1' WHERE rfi=2");
    Sql("UPDATE stk_item SET kit_tax=23, kit_tax2=1.5 WHERE rfi=3");
    Sql("INSERT INTO stk_warehouse (rfi, kwh_id) VALUES (1, 'W<1>')");
    const BrowserAnswer picker = m_user.Get("wArt=1&item_search=123&doc_loc1=1&doc_kpl=A2&doc_cur=USD");
    // All three codes hold 123; article 2 is blocked. The description's quote and markup stay inside
    // the script string (the browser test checks what arrives).
    EXPECT_NE(picker.body.find("return sel_itm(\"P\",3,\"X 123\",\"Can"), std::string::npos) << picker.body;
    EXPECT_NE(picker.body.find("\"UN\",23.00000,1.50000)"), std::string::npos);
    EXPECT_EQ(picker.body.find("<b>stop"), std::string::npos);
    EXPECT_EQ(picker.body.find("sel_itm(\"P\",2,"), std::string::npos);
    EXPECT_NE(picker.body.find("Warehouse: W&lt;1&gt;"), std::string::npos);
    EXPECT_NE(picker.body.find("12.00 USD"), std::string::npos);   // the document's list, another currency

    Sql("UPDATE stk_item SET kit_s_hdn='1' WHERE rfi=3");
    const BrowserAnswer products = m_user.Get("wPrd=1&bKit=1&item_search=x");
    EXPECT_EQ(products.body.find("sel_prod(1)"), std::string::npos);
    const BrowserAnswer found = m_user.Post({{"aSearch", "Search"}, {"lSearch_for", "123"}, {"wPrd", "1"}});
    EXPECT_NE(found.body.find("sel_prod(3)"), std::string::npos) << found.body;
    EXPECT_EQ(found.body.find("sel_prod(1)"), std::string::npos);
}

TEST_F(ArticlesRoad, TheCriteriaAreStoredAndTheLabelSheetKeepsItsCode)
{
    const BrowserAnswer listing = m_user.Post(
        {{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "11"}, {"bc_label", "2051"}, {"match_id", "X*"}});
    // The code criterion selects the listing's rows.
    EXPECT_EQ(RowLinks(listing.body), "3") << listing.body;
    const BrowserAnswer home = m_user.Get("home=1");
    EXPECT_NE(home.body.find("<option selected value=\"2051\">8 x 3</option>"), std::string::npos) << home.body;
}

TEST_F(ArticlesRoad, LabelsKeepTheirCountsWriteTheControlFileAndDrawTheSheet)
{
    Sql("UPDATE stk_item SET kit_bc1='5601', kit_obs='two\nlines' WHERE rfi=1");
    // 2 rows of 2 labels a page.
    const BrowserAnswer listing = m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "111"},
                                               {"price_list2", "Z1"}, {"bc_label", "514"}});
    EXPECT_EQ(RowLinks(listing.body), "1 4") << listing.body;   // the articles with a Z1 price
    EXPECT_NE(listing.body.find("name=\"bc_num1\""), std::string::npos);
    EXPECT_NE(listing.body.find("(2 x 2)"), std::string::npos);

    const BrowserAnswer printed = m_user.Post({{"aPrint_Labels", "1"}, {"bc_num1", "3"}, {"bc_num4", "0"}});
    EXPECT_EQ(Rows("SELECT id, intval FROM sys_batch ORDER BY id"), "1|3;4|0");
    const std::string file = printed.Hidden("barcodeprint1");
    const std::string record = "kit_id\t123\nkit_fam\t\nkit_subfam\t\nkit_descr\tPlain\nkit_descr2\t\nkit_nomen\t\n"
                               "kup_cur\tEUR\nkup_up\t10.00\nkit_tax\t0.00\nkit_unit\tUN\nkit_bc1\t5601\nkit_bc2\t\n"
                               "kit_obs\ttwo lines\nkit_i_days\t0\nkit_o_days\t0\nkit_i_qtmin\t0.00000\n\n";
    EXPECT_EQ(file, record + record + record);
    // Three labels in rows of two: the last row gets one empty cell.
    EXPECT_EQ(Count(printed.body, "class=\"label\""), 3u);
    EXPECT_EQ(Count(printed.body, "<td>&nbsp;</td>"), 1u);
    EXPECT_NE(printed.body.find("WriteControlFile('barcodeprint.txt'"), std::string::npos);

    // The print request draws the same sheet from the kept counts.
    const BrowserAnswer sheet = m_user.Get("print=1&aPrint_Labels=1");
    EXPECT_EQ(Count(sheet.body, "class=\"label\""), 3u) << sheet.body;
}

TEST_F(ArticlesRoad, LabelInputsOutOfRangeAreRefusedAndTheSheetHasAtMost33Rows)
{
    for (const char* count : {"-5", "99999", "x"}) {
        m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "111"}, {"price_list2", "Z1"},
                     {"bc_label", "8705"}});
        const BrowserAnswer refused = m_user.Post({{"aPrint_Labels", "1"}, {"bc_num1", count}});
        EXPECT_NE(refused.body.find("Number of labels"), std::string::npos) << count;
        EXPECT_EQ(Count(refused.body, "class=\"label\""), 0u) << count;
        EXPECT_EQ(refused.Hidden("barcodeprint1"), "") << count;
    }
    // 8705 is 34 rows of one label: 33 rows.
    const BrowserAnswer listing = m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "111"},
                                               {"price_list2", "Z1"}, {"bc_label", "8705"}});
    EXPECT_NE(listing.body.find("(33 x 1)"), std::string::npos) << listing.body;
    // A layout of no labels a row draws no sheet, and divides by nothing.
    m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "111"}, {"price_list2", "Z1"}, {"bc_label", "8448"}});
    const BrowserAnswer none = m_user.Post({{"aPrint_Labels", "1"}, {"bc_num1", "2"}});
    EXPECT_EQ(Count(none.body, "class=\"label\""), 0u);
    EXPECT_NE(none.Hidden("barcodeprint1").find("kit_id\t123\n"), std::string::npos);
}

}  // namespace
