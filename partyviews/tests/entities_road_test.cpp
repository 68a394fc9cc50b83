// The entity modules as a signed-in user reaches them through the host program: the home page of
// each kind, the search, the report listing and its outputs, the mailing list, the chooser and the
// stored criteria.
#include "parties_host_fixture.h"

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Seeds the tables with SQL, sends requests as a signed-in browser would and compares the returned
// HTML or CSV with what the seeded rows must give. Most tests reduce a page to the record numbers
// its rows link to, so that one short string checks filter, order and repeats together. The
// session carries state between requests: the module opened last serves the requests that name no
// area, and a download draws the report posted before it, so the order of calls within a test
// matters. Restricted users get a browser of their own beside the fixture's m_user.
class EntitiesRoad : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the insert below would still run on a fixture that was not fully set up.
        ASSERT_FALSE(HasFatalFailure());
        // Representatives 7 and 8 are there for each test: customers refer to them in ent_rep, the
        // criteria in srep_sel. They also mean that the representatives' own module does not start
        // empty.
        Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name) VALUES (7, 'R7', 'Rita Rep'), (8, 'R8', 'Other Rep')");
    }
    // The record numbers the rows of the result list (the recent list with `recent`) link to, in
    // order, each once, joined by " "; "" when the page shows no such list.
    static std::string RowLinks(const std::string& body, bool recent = false)
    {
        std::string links;
        std::string last;
        const std::string mark = "EDet:rfi=";
        // Searching starts at the title of the wanted list, so links placed before it, in a menu
        // for instance, are not counted. With no such title the answer is "", which callers
        // compare with as "no list shown".
        const size_t start = body.find(recent ? "class=\"FmTtl\"" : "class=\"LstTtl\"");
        if (start == std::string::npos)
            return "";
        for (size_t at = body.find(mark, start); at != std::string::npos; at = body.find(mark, at + 1)) {
            size_t end = at + mark.size();
            // The number ends at the first character that is not a digit. The cast is needed
            // because isdigit is undefined for negative values, which a plain char can give for
            // bytes outside ASCII.
            while (end < body.size() && std::isdigit(static_cast<unsigned char>(body[end])))
                ++end;
            const std::string id = body.substr(at + mark.size(), end - at - mark.size());
            // A row may link to its record more than once, so a number equal to the one just
            // before it is dropped. Only neighbours are compared: 3, 3, 4 gives "3 4", but 3, 4, 3
            // gives "3 4 3".
            if (id != last)
                links += (links.empty() ? "" : " ") + id;
            last = id;
        }
        return links;
    }
    using PartiesHostTest::Report;
    // The shorter form for the fixture's own user. Declaring a Report here hides the base class's
    // overloads, so the using line above is needed for the call with an explicit browser to
    // resolve.
    BrowserAnswer Report(const std::string& code, const Fields& criteria = {}) { return Report(m_user, code, criteria); }
    BrowserAnswer Search(const std::string& text) { return m_user.Post({{"aSearch", "Search"}, {"lSearch_for", text}}); }
    // A user "rita" of privilege profile 2 with the customers' view right, signed in on `browser`;
    // `rep` her sales-representative record, `own` whether she sees only her own customers.
    void SignInRep(CgiBrowser& browser, const char* scope, int rep, bool own)
    {
        // The scope goes into p_gscope and decides about the reports: with "N" a posted report is
        // answered by "Access Denied", with "1" the listing is drawn. The profile's number 2 must
        // match usr_priv of the user stored next.
        Sql(std::string("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Rep', '0', '") + scope +
            "', '1')");
        // The password is stored encrypted, while the sign-in below sends the plain text, as a
        // person would type it.
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_srep, usr_s_cac, usr_pw) VALUES "
            "('rita', 'Rita', 2, '0', " + std::to_string(rep) + ", '" + (own ? "1" : "0") + "', '" +
            FWEncrypt("rita-Pw-1") + "')");
        SignIn(browser, "rita", "rita-Pw-1");
    }
};

TEST_F(EntitiesRoad, EachKindsHomeShowsItsSearchRecentListReportsAndSideTables)
{
    struct Case {
        const char* area;
        const char* groups;  // the discount groups' table in the top menu, "" for none
        bool positions;      // the contact positions in the top menu
        bool import;
        bool empty;          // no entity of the kind: the hint instead of the recent list
        const char* listing; // the title of report 11, checked
    };
    // Customers and suppliers have no rows yet, so their pages show the hint. The representatives'
    // table already holds the two rows of SetUp, hence false for "F".
    const Case cases[] = {
        {"C", "dsc_c_dgr", true, true, true, "Customers Listing"},
        {"V", "dsc_s_dgr", false, true, true, "Suppliers Listing"},
        {"F", "", false, false, false, "Sales Reps Listing"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer home = m_user.Get(std::string("home=1&area=") + c.area);
        EXPECT_TRUE(Has(home, "name=\"lSearch_for\"")) << c.area << home.body;
        EXPECT_EQ(Has(home, "id=\"NoRecs\""), c.empty) << c.area;
        EXPECT_TRUE(Has(home, "id=\"lReport11\"")) << c.area;
        EXPECT_TRUE(Has(home, "CheckSelection('11',0,0,0)")) << c.area;
        EXPECT_TRUE(Has(home, "title=\"" + std::string(c.listing) + "\" checked")) << c.area;
        EXPECT_TRUE(Has(home, "{SetFocus('match_id');")) << c.area;
        // The prefix "dsc_" matches the group table of either side, so a kind with an empty name
        // must show no discount link at all. The exact table is then checked only for the kinds
        // that have one.
        EXPECT_EQ(Has(home, "sapp=dsc_"), *c.groups != '\0') << c.area;
        if (*c.groups) {
            EXPECT_TRUE(Has(home, std::string("sapp=") + c.groups)) << c.area;
        }
        EXPECT_EQ(Has(home, "sapp=ent_cnt_pos"), c.positions) << c.area;
        EXPECT_EQ(Has(home, "aImport_File"), c.import) << c.area;
    }
    // The recently used customer is listed instead of the hint.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha'), (2, 'C2', 'Beta')");
    // Recent use is a row of sys_rels for the user, the table and the record. Customer 2 gets one
    // and customer 1 does not, so a list that merely showed the existing customers would give both
    // numbers and fail.
    Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES (1, 'ent_c_ent', 2, NOW())");
    const BrowserAnswer home = m_user.Get("home=1&area=C");
    EXPECT_EQ(RowLinks(home.body, true), "2") << home.body;
    EXPECT_FALSE(Has(home, "id=\"NoRecs\""));
    // In a pop-up the search box heads the list of the module.
    const BrowserAnswer popup = m_user.Get("pop_up=ent_view&home=1");
    EXPECT_TRUE(Has(popup, "class=\"BrwHmL\"")) << popup.body;
    EXPECT_TRUE(Has(popup, "name=\"lSearch_for\""));
}

TEST_F(EntitiesRoad, WithoutReportAccessOnlyTheSearchAndTheRecentListAreShown)
{
    CgiBrowser rep = Host();
    // No representative record and no limit to her own customers: what is missing from the page is
    // then due to the profile's scope and not to a filter on the rows.
    SignInRep(rep, "N", 0, false);
    const BrowserAnswer home = rep.Get("home=1&area=C");
    EXPECT_TRUE(Has(home, "name=\"lSearch_for\"")) << home.body;
    EXPECT_TRUE(Has(home, "id=\"NoRecs\""));
    EXPECT_FALSE(Has(home, "lReport11"));
    EXPECT_FALSE(Has(home, "CheckSelection"));
    EXPECT_FALSE(Has(home, "SetFocus('match_id')"));
    // Leaving the reports off the page is not enough, since a browser can post any code. The same
    // request must be refused by the server and must draw no list.
    const BrowserAnswer posted = Report(rep, "11");
    EXPECT_TRUE(Has(posted, "Access Denied")) << posted.body;
    EXPECT_EQ(RowLinks(posted.body), "");
    // Nor may she add a customer.
    const BrowserAnswer added = rep.Post({{"aNew", "New"}});
    EXPECT_TRUE(Has(added, "Access Denied")) << added.body;
    EXPECT_FALSE(Has(added, "name=\"aNew\""));
    EXPECT_EQ(rep.Faults(), "");
}

TEST_F(EntitiesRoad, SearchListsAnEntityOnceAndTakesTypedTextAsText)
{
    // Backslashes are halved twice on the way in: four in the C++ source are two in the SQL text
    // and one in the stored name, Back\slash 100%. The search text below has two in the source and
    // so sends that same single backslash.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_phone) VALUES (1, 'C1', 'Alpha', '555'), "
        "(2, 'C2', 'O''Brien <b>x</b>', ''), (3, 'C3', 'Back\\\\slash 100%', '')");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (1, 'Zed One'), (1, 'Zed Two')");
    struct Case {
        std::string text;
        const char* links;
    };
    // The injected condition would list all three customers if its quotes ended the SQL string;
    // taken as text it matches no name. "A*a" needs an a, any text and another a, without regard
    // to case: Alpha and Back\slash have them, O'Brien does not.
    const Case cases[] = {
        {"Zed", "1"},                       // two contacts of one customer: listed once
        {"O'Brien", "2"},
        {"' OR '1'='1", ""},
        {"Back\\slash", "3"},
        {"100%", "3"},
        {"A*a", "1 3"},
        {std::string(200, 'x'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowLinks(Search(c.text).body), c.links) << c.text;
    // The same customer is shown with his markup escaped: the quote becomes &#39; and the angle
    // brackets entities, so the name cannot act as HTML.
    const BrowserAnswer shown = Search("Brien");
    EXPECT_TRUE(Has(shown, "O&#39;Brien &lt;b&gt;x&lt;/b&gt;")) << shown.body;
    EXPECT_FALSE(Has(shown, "<b>x</b>"));
}

// Over customers the record screen stored (a code of digits kept right-aligned): "=" and a code or tax
// number find that customer alone; a text the indexes find (the start of a name, a code, a tax number)
// lists what they find; any other text, or one with "*" (standing for any text), is looked for
// everywhere; and the form says which is which.
TEST_F(EntitiesRoad, ACodeOrATaxNumberAfterAnEqualsSignFindsThatCustomerAlone)
{
    // The two customers overlap on purpose. Code 42 is the end of code 142, and Alfa starts one
    // name but stands inside the other, so an exact search, a search by start and a search
    // anywhere give different results.
    const std::pair<const char*, const char*> made[][3] = {
        {{"ent_id", "42"}, {"ent_name", "Alfa Lda"}, {"ent_taxid", "500100209"}},
        {{"ent_id", "142"}, {"ent_name", "Beta Alfa"}, {"ent_taxid", "500200106"}},
    };
    // The customers are made through the form and not by SQL, so that the codes are stored the way
    // the record screen stores them. The home page chooses the module, aNew opens the form, and
    // Submit sends that form with these fields and the save button.
    for (const auto& fields : made) {
        m_user.Get("home=1&area=C");
        const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
        m_user.Submit(form, {fields[0], fields[1], fields[2], {"aSave", "1"}});
    }
    // Thirteen blanks and the two digits make the 15 characters of a right-aligned code. A
    // comparison with plain '42' would not find the row.
    const std::string alfa = Rows("SELECT rfi FROM ent_c_ent WHERE ent_id='" + std::string(13, ' ') + "42'");
    const std::string beta = Rows("SELECT rfi FROM ent_c_ent WHERE ent_name='Beta Alfa'");
    // The expected links below are built from both numbers. An empty one would turn a case into
    // "finds nothing", so the test stops here instead.
    ASSERT_NE(alfa, "");
    ASSERT_NE(beta, "");
    // "=4" finds nobody because the code must match whole, while "14" finds 142 by its start. "42"
    // and "Alfa" stop at what the indexes find, one customer each; with the star in "*42" or
    // "Alfa*" the search looks everywhere and finds both. "lfa" starts no name or code, so it
    // falls back to the search everywhere.
    const std::pair<const char*, std::string> cases[] = {
        {"=42", alfa},     {"=500200106", beta},        {"=4", ""},           {"Alfa*", alfa + " " + beta},
        {"Beta A*", beta}, {"lfa*", alfa + " " + beta}, {"*42", alfa + " " + beta}, {"*Alfa", alfa + " " + beta},
        {"42", alfa},      {"Alfa", alfa},              {"alfa l", alfa},     {"500200106", beta},
        {"lfa", alfa + " " + beta},                     {"14", beta},
    };
    for (const auto& [text, links] : cases)
        EXPECT_EQ(RowLinks(Search(text).body), links) << text;
    const BrowserAnswer home = m_user.Get("home=1&area=C");
    EXPECT_TRUE(Has(home, "=code or =tax number")) << "the hint beside the field\n" << home.body;
    EXPECT_TRUE(Has(home, "the start of a name, a code or a tax number is found at once")) << home.body;
}

TEST_F(EntitiesRoad, TheListingFiltersByItsCriteriaAndOrders)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep, ent_clss) VALUES (1, 'B2', 'xabc', 7, 'K1'), "
        "(2, 'A9', 'abcy', 8, ''), (3, 'C1', 'zzz', 7, 'K1')");
    struct Case {
        Fields criteria;
        const char* links;
    };
    // "*abc" also finds abcy, so the text may go on after the typed part. A representative that is
    // not a number, "x", sets no filter and leaves all three rows. A match_id of "1" finds C1
    // alone, the one code containing that digit.
    const Case cases[] = {
        {{{"match_name", "*abc"}}, "2 1"},
        {{{"match_name", "*"}}, "2 1 3"},
        {{{"match_name", "%"}}, "2 1 3"},
        {{{"match_name", "'\\%"}}, ""},
        {{{"ent_byid", "1"}}, "2 1 3"},
        {{{"srep_sel", "7"}}, "1 3"},
        {{{"srep_sel", "x"}}, "2 1 3"},
        {{{"class_sel", "K1"}}, "1 3"},
        {{{"match_id", "1"}}, "3"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer listing = Report("11", c.criteria);
        EXPECT_EQ(RowLinks(listing.body), c.links) << c.criteria.front().first << "=" << c.criteria.front().second;
    }
    // By name unless asked for the code.
    EXPECT_EQ(RowLinks(Report("11", {{"ent_byid", "1"}}).body), "2 1 3");
    // Here the names abcy, xabc, zzz and the codes A9, B2, C1 happen to give the same order, so
    // these two calls cannot tell the orders apart.
    EXPECT_EQ(RowLinks(Report("11", {}).body), "2 1 3");
    // Renaming customer 3 separates the two orders: by name aaa, abcy, xabc gives 3 2 1, while by
    // code the result stays 2 1 3.
    Sql("UPDATE ent_c_ent SET ent_name='aaa' WHERE rfi=3");
    EXPECT_EQ(RowLinks(Report("11", {}).body), "3 2 1");
    EXPECT_EQ(RowLinks(Report("11", {{"ent_byid", "1"}}).body), "2 1 3");
}

TEST_F(EntitiesRoad, SearchOrdersEqualNamesByRecordNumber)
{
    // The twins are inserted as 5, 3, 4, so neither the order of insertion nor its reverse gives
    // the expected 3 4 5. Atwin is found only by the search that may match inside a name, and
    // sorts before them.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (5, 'T5', 'Twin'), (3, 'T3', 'Twin'), (4, 'T4', 'Twin'), "
        "(6, 'A6', 'Atwin')");
    EXPECT_EQ(RowLinks(Search("*twin").body), "6 3 4 5");
    // By the name index, equal names in the same order.
    EXPECT_EQ(RowLinks(Search("twin").body), "3 4 5");
}

// The label of the drop-down cuts a long name at a blank within 16 characters.
TEST_F(EntitiesRoad, EveryRowOfTheListingNamesItsRepresentativeAlike)
{
    // "Maria Rodrigues" has 15 characters and the whole name 22, so the cut falls at the second
    // blank and Santos is lost. Two customers share this representative, which shows whether a
    // later row gets the same short label as the first.
    Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name) VALUES (9, 'R9', 'Maria Rodrigues Santos')");
    Sql("UPDATE ent_r_ent SET ent_s_blk='0', ent_s_lck='0'");   // active: the drop-down lists them
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) VALUES (1, 'C1', 'First', 9), (2, 'C2', 'Second', 9), "
        "(3, 'C3', 'Third', 7)");
    const BrowserAnswer listing = Report("11");
    EXPECT_EQ(RowLinks(listing.body), "1 2 3");
    EXPECT_EQ(Count(listing.body, "<td>Maria Rodrigues</td>"), 2u) << listing.body;
    EXPECT_EQ(Count(listing.body, "<td>Rita Rep</td>"), 1u);
    EXPECT_FALSE(Has(listing, "Santos"));
}

TEST_F(EntitiesRoad, ARepresentativeSeesOnlyHisCustomersAndTheTitleNamesHim)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) VALUES (1, 'C1', 'Mine', 7), (2, 'C2', 'Theirs', 8)");
    CgiBrowser rep = Host();
    SignInRep(rep, "1", 7, true);
    // No choice, another representative and an empty value: whatever the request says, the user's
    // own record 7 must decide which rows are listed.
    for (const char* chosen : {"0", "8", ""}) {
        const BrowserAnswer listing = Report(rep, "11", {{"srep_sel", chosen}});
        EXPECT_EQ(RowLinks(listing.body), "1") << chosen << listing.body;
        EXPECT_TRUE(Has(listing, "Rita Rep")) << chosen;
    }
    // Both codes start with C, so the text alone would find both customers. The limit to his own
    // must hold for the search as it does for the listing.
    EXPECT_EQ(RowLinks(rep.Post({{"aSearch", "Search"}, {"lSearch_for", "C"}}).body), "1");
    EXPECT_EQ(rep.Faults(), "");
}

TEST_F(EntitiesRoad, LabelsFillTheSheetAndEndTheLastRowWithEmptyCells)
{
    // Seven customers are one more than a sheet holds: cells of 50% by 33% make two columns and
    // three rows. Names 1 to 6 fill the first sheet and Name 7 starts the second, after the single
    // page break.
    for (int n = 1; n <= 7; ++n)
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (" + std::to_string(n) + ", 'C" + std::to_string(n) +
            "', 'Name " + std::to_string(n) + "')");
    // The shipping row comes first; the label takes the business address.
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) VALUES (1, 'S1', 'Ship street'), (1, 'B1', 'Bill <street>')");
    const BrowserAnswer sheet = Report("11", {{"ent_label", "770"}});
    EXPECT_EQ(Count(sheet.body, "<td width=\"50%\" height=\"33%\" style=\"height:99mm\">"), 7u) << sheet.body;
    EXPECT_EQ(Count(sheet.body, "<!-- PAGE BREAK -->"), 1u);
    EXPECT_LT(sheet.body.find("Name 6"), sheet.body.find("PAGE BREAK"));
    EXPECT_GT(sheet.body.find("Name 7"), sheet.body.find("PAGE BREAK"));
    EXPECT_TRUE(Has(sheet, "Name 7 <br />")) << sheet.body;
    // Name 7 stands alone in a row of two columns, so an empty cell must close the row to keep the
    // table's shape.
    EXPECT_TRUE(Has(sheet, "</td><td>&nbsp;</td></tr>"));
    EXPECT_TRUE(Has(sheet, "Bill &lt;street&gt;"));
    EXPECT_FALSE(Has(sheet, "Ship street"));
    // A layout without columns draws the plain listing.
    const BrowserAnswer plain = Report("11", {{"ent_label", "768"}});
    EXPECT_FALSE(Has(plain, "PAGE BREAK"));
    EXPECT_EQ(RowLinks(plain.body), "1 2 3 4 5 6 7");
    // A layout that is not a number is treated like one without columns: the plain listing is
    // drawn and no customer is lost.
    EXPECT_EQ(RowLinks(Report("11", {{"ent_label", "abc"}}).body), "1 2 3 4 5 6 7");
}

TEST_F(EntitiesRoad, TheListingDownloadsItsCsvAndTheImportLayout)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_name2, ent_email) VALUES (1, 'C1', 'Alpha', 'Beta', 'a@x.pt')");
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) VALUES (1, 'S1', 'Ship'), (1, 'B1', 'Bill')");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (1, 'First'), (1, 'Second')");
    // The download request names no report, so this call must come first: it leaves in the session
    // the report that both downloads then write out.
    Report("11");
    const BrowserAnswer csv = m_user.Get("print=1&download=1");
    const std::string header = csv.body.substr(0, csv.body.find("\r\n"));
    // A separator follows each quoted field but the last, so 28 occurrences of a quote and a
    // semicolon mean 29 columns.
    EXPECT_EQ(Count(header, "\";") + 1, 29u) << csv.body;
    EXPECT_TRUE(Has(csv, "\"C1\";\"Alpha Beta\";")) << csv.body;
    EXPECT_TRUE(Has(csv, "\"First\";")) << csv.body;
    EXPECT_TRUE(Has(csv, "\"Bill\";"));
    EXPECT_FALSE(Has(csv, "Ship"));

    // The import layout keeps the two parts of the name in separate columns, where the listing's
    // CSV joins them as "Alpha Beta". Its row must have as many fields as its header, or the
    // columns would shift on reading.
    const BrowserAnswer layout = m_user.Get("print=1&download=1&expcsv=1");
    const size_t end = layout.body.find("\r\n");
    EXPECT_EQ(Count(layout.body.substr(0, end), "\";") + 1, 27u) << layout.body;
    // The second line of the file: it starts two characters after the header's end, past the CR
    // and LF, and runs to the next line end.
    const std::string row = layout.body.substr(end + 2, layout.body.find("\r\n", end + 2) - end - 2);
    EXPECT_EQ(Count(row, "\";") + 1, 27u) << row;
    EXPECT_EQ(row.rfind("\"C1\";\"Alpha\";\"Beta\";", 0), 0u) << row;
    EXPECT_TRUE(row.find("\"Bill\";") != std::string::npos) << row;
}

// Each row of both downloads takes its own first contact, its business address (else its first one)
// and the labels of its drop-down columns, whatever the rows before it held.
TEST_F(EntitiesRoad, EachDownloadRowShowsItsOwnContactAddressAndLabels)
{
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr) VALUES ('K1', 'Class one'), ('K2', 'Class two')");
    // Sorted by name the rows come as One, Three, Two. Customer 3 thus follows one with a contact,
    // a class and a phone, has no contact himself and a class K9 that is not in the table, so a
    // value left over from the row before would show in his.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_clss, ent_rep, ent_cond, ent_phone) VALUES "
        "(1, '              1', 'One', 'K2', 8, 'Terms 1', '111'), (2, '              2', 'Two', 'K1', 7, '', ''), "
        "(3, '              3', 'Three', 'K9', 0, 'Terms 3', '333')");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_birth, cnt_phone) VALUES (2, 'Second first', '1980-02-29', "
        "'222'), (2, 'Second later', NULL, ''), (1, 'First only', NULL, '100')");
    // Customer 1 has the shipping address stored first but must show the business one. Customer 3
    // has just a shipping address and falls back to it, and customer 2 has none and gets empty
    // columns.
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_3) VALUES (1, 'S1', 'Ship one', '1000'), "
        "(1, 'B1', 'Bill one', '1001'), (3, 'S1', 'Ship three', '3000')");
    Report("11");
    // Drops the header line, so that the comparison covers the data rows whole, with their order
    // and line ends.
    const auto rows = [](const BrowserAnswer& download) { return download.body.substr(download.body.find("\r\n") + 2); };
    // The codes lose their leading blanks here. The blank after "One" is what joining with an
    // empty second name leaves.
    EXPECT_EQ(rows(m_user.Get("print=1&download=1")),
              "\"1\";\"One \";\"111\";\"\";\"\";\"\";\"\";\"First only\";\"\";\"\";\"100\";\"\";\"Bill one\";\"\";\"1001\";"
              "\"\";\"\";\"Class two\";\"\";\"\";\"\";\"Terms 1\";\"\";\"0\";\"\";\"0\";\"0.00\";\"\";\"\"\r\n"
              "\"3\";\"Three \";\"333\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"Ship three\";\"\";\"3000\";\"\";\"\";"
              "\"\";\"\";\"\";\"\";\"Terms 3\";\"\";\"0\";\"\";\"0\";\"0.00\";\"\";\"\"\r\n"
              "\"2\";\"Two \";\"\";\"\";\"\";\"\";\"\";\"Second first\";\"\";\"1980-02-29\";\"222\";\"\";\"\";\"\";\"\";\"\";"
              "\"\";\"Class one\";\"\";\"\";\"\";\"\";\"\";\"0\";\"\";\"0\";\"0.00\";\"\";\"\"\r\n");
    EXPECT_EQ(rows(m_user.Get("print=1&download=1&expcsv=1")),
              "\"1\";\"One\";\"\";\"111\";\"\";\"\";\"\";\"\";\"\";\"Bill one\";\"\";\"1001\";\"\";\"First only\";\"100\";"
              "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"Terms 1\";\"\";\"0.00\";\"\";\"\"\r\n"
              "\"3\";\"Three\";\"\";\"333\";\"\";\"\";\"\";\"\";\"\";\"Ship three\";\"\";\"3000\";\"\";\"\";\"\";\"\";\"\";"
              "\"\";\"\";\"\";\"\";\"\";\"Terms 3\";\"\";\"0.00\";\"\";\"\"\r\n"
              "\"2\";\"Two\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"Second first\";\"222\";\"\";\"\";\"\";"
              "\"1980-02-29\";\"\";\"\";\"\";\"\";\"\";\"0.00\";\"\";\"\"\r\n");
}

TEST_F(EntitiesRoad, TheMailingListOffersEveryAddressAndPastesTheTickedOnes)
{
    // The customers differ in where their addresses are: 1 has them on two contacts, 2 on himself
    // and two contacts, 3 has none, and 4 has two addresses in one field, for which no box is
    // expected.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_email) VALUES (1, 'C1', 'No \"Own\"', ''), "
        "(2, 'C2', 'Both; Sides', 'own@x.pt'), (3, 'C3', 'Nobody', ''), (4, 'C4', 'Two', 'a@x.pt, b@x.pt')");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_email) VALUES (1, 'one@x.pt'), (1, 'mailto:two@x.pt'), (2, 'c1@x.pt'), "
        "(2, 'c2@x.pt')");
    const BrowserAnswer first = Report("112");
    for (const char* box : {"mail_1_0", "mail_1_1", "mail_2_0", "mail_2_1", "mail_2_2", "mail_3_0"})
        EXPECT_TRUE(Has(first, std::string("name=\"") + box + "\"")) << box << first.body;
    EXPECT_FALSE(Has(first, "name=\"mail_1_2\""));
    EXPECT_FALSE(Has(first, "mail_4_"));
    // Five boxes are ticked from the start: two of customer 1 and three of customer 2. Customer 3
    // keeps a box, but an unticked one, as he has no address.
    EXPECT_EQ(Count(first.body, "\" checked value"), 5u);
    EXPECT_TRUE(Has(first, "name=\"mail_3_0\" unchecked")) << first.body;

    const BrowserAnswer second = m_user.Post({{"aMailing", "1"}, {"mail_step", "2"}, {"mail_1_1", "1"}, {"mail_2_2", "1"}});
    EXPECT_TRUE(Has(second, "\"No Own \" &lt;two@x.pt&gt; <br />")) << second.body;
    EXPECT_TRUE(Has(second, "\"Both; Sides \" &lt;own@x.pt&gt; <br />"));
    EXPECT_FALSE(Has(second, "one@x.pt"));
    EXPECT_FALSE(Has(second, "c1@x.pt"));

    const BrowserAnswer phplist = m_user.Get("print=1&download=1&expcsv=0&phplist=1");
    EXPECT_TRUE(Has(phplist, "CustomerID;Name;Email\n")) << phplist.body;
    EXPECT_TRUE(Has(phplist, "C2;Both  Sides ;c1@x.pt\nC2;Both  Sides ;c2@x.pt\nC2;Both  Sides ;own@x.pt\n"))
        << phplist.body;
    EXPECT_TRUE(Has(phplist, "C1;No \"Own\" ;two@x.pt\n"));
}

// The statements of a page do not grow with its rows: a page of twice the customers, each with its own
// contact, address, e-mail and drop-down values, costs what the page of half of them does, in every
// face of the list, the downloads included.
TEST_F(EntitiesRoad, APageOfTwiceTheCustomersCostsTheSameStatements)
{
    // Customers as their creation stores them (all-digit codes, right-aligned), every second one with
    // no e-mail of its own but its contact's; each used recently and named by the search.
    const auto seed = [this](int from, int to) {
        // A sequence table of MariaDB, such as seq_1_to_4, yields the numbers from 1 to 4 as rows,
        // so one statement stores the whole range.
        const std::string range = "seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        // Odd and even customers differ in e-mail, class and representative (8 for odd, 7 for
        // even), so neighbouring rows need different lookups. A page that asked the database again
        // whenever a value changed would cost more with more rows.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_email, ent_clss, ent_rep, ent_cur, ent_cond) SELECT seq, "
            "LPAD(seq, 15, ' '), CONCAT('Cliente ', seq), IF(seq % 2, CONCAT('c', seq, '@x.pt'), ''), "
            "IF(seq % 2, 'K1', 'K2'), 7 + seq % 2, 'EUR', CONCAT('Terms ', seq) FROM " + range);
        Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email, cnt_birth) SELECT seq, CONCAT('Contact ', seq), "
            "CONCAT('k', seq, '@x.pt'), '1990-05-17' + INTERVAL seq DAY FROM " + range);
        Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) SELECT seq, 'B1', CONCAT('Rua ', seq) FROM " + range);
        Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) SELECT 1, 'ent_c_ent', seq, NOW() FROM " + range);
    };
    struct Page {
        const char* name;
        std::function<void()> before;   // what puts the list in the page's state
        std::function<BrowserAnswer()> draw;
    };
    // The returned function runs long after this call has ended, so code and criteria are captured
    // by value; a reference to the criteria would be left dangling.
    const auto report = [this](const char* code, const Fields& criteria) {
        return [this, code, criteria] { return Report(code, criteria); };
    };
    const auto get = [this](const char* query) { return [this, query] { return m_user.Get(query); }; };
    const auto none = [] {};
    // The three downloads have a report in their first step, because a download writes out the
    // report the session holds. The other pages need no preparation.
    const std::vector<Page> pages{
        {"home page's recent list", none, get("home=1&area=C")},
        {"picker's recent list", none, get("wEnt=1")},
        {"search", none, [this] { return Search("Cliente"); }},
        {"listing", none, report("11", {})},
        {"labels", none, report("11", {{"ent_label", "770"}})},
        {"mailing list", none, report("112", {})},
        {"mailing list's download", [&] { Report("112"); }, get("print=1&download=1&expcsv=0&phplist=1")},
        {"listing's download", [&] { Report("11"); }, get("print=1&download=1")},
        {"import layout's download", [&] { Report("11"); }, get("print=1&download=1&expcsv=1")},
    };
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr) VALUES ('K1', 'Class one'), ('K2', 'Class two')");
    m_user.Get("diag=1");
    // Each page's statements when drawn the second time (the first reads what the session keeps).
    const auto costs = [&](int customers) {
        std::vector<int> counts;
        for (const Page& page : pages) {
            page.before();
            // This first drawing is not counted; the state set by the page's first step must
            // already be in place for it.
            page.draw();
            std::string body;
            counts.push_back(TracedStatements(m_tree, [&] { body = page.draw().body; }));
            // The highest customer must appear on the page, "Cliente 8" in the second round.
            // Without this check a page that left out the added rows would pass with an unchanged
            // count.
            EXPECT_NE(body.find("Cliente " + std::to_string(customers)), std::string::npos) << page.name << body;
        }
        return counts;
    };
    // The second call adds customers 5 to 8 to the first four, so the same pages are measured with
    // 4 rows and then with 8.
    seed(1, 4);
    const std::vector<int> few = costs(4);
    seed(5, 8);
    const std::vector<int> many = costs(8);
    for (size_t n = 0; n < pages.size(); ++n) {
        // If nothing had been traced, both counts would be 0 and equal; this check keeps such a
        // run from passing.
        EXPECT_GT(few[n], 0) << pages[n].name;
        EXPECT_EQ(many[n], few[n]) << pages[n].name;
    }
}

TEST_F(EntitiesRoad, TheChooserSplitsItsReportsAndTheCriteriaAreKept)
{
    const BrowserAnswer customers = m_user.Get("home=1&area=C");
    // Counts the report buttons on either side of the second group's mark. The right part ends at
    // the second closing table tag after the mark, so whatever follows the chooser on the page is
    // left out.
    const auto halves = [](const std::string& body) {
        const size_t split = body.find("DocRadioOut2");
        const size_t end = body.find("</table>", body.find("</table>", split) + 1);
        return std::make_pair(Count(body.substr(0, split), "name=\"lReport\""),
                              Count(body.substr(split, end - split), "name=\"lReport\""));
    };
    EXPECT_EQ(halves(customers.body), std::make_pair(size_t{8}, size_t{8})) << customers.body;
    const BrowserAnswer reps = m_user.Get("home=1&area=F");
    EXPECT_EQ(halves(reps.body), std::make_pair(size_t{4}, size_t{3}));
    // The closing quote belongs to the text looked for: without it lReport21 would also match
    // lReport211.
    EXPECT_FALSE(Has(reps, "lReport21\""));
    EXPECT_FALSE(Has(reps, "lReport23\""));
    const BrowserAnswer suppliers = m_user.Get("home=1&area=V");
    for (const char* code : {"lReport51\"", "lReport53\"", "lReport22\"", "lReport112\""})
        EXPECT_FALSE(Has(suppliers, code)) << code;
    EXPECT_TRUE(Has(suppliers, "lReport21\""));
    // Customers and projects choose a sales representative, projects among the customers' lists.
    EXPECT_TRUE(Has(customers, "name=\"srep_sel\""));
    EXPECT_FALSE(Has(suppliers, "name=\"srep_sel\""));
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr) VALUES ('K1', 'Class of customers')");
    const BrowserAnswer projects = m_user.Get("home=1&area=W");
    EXPECT_EQ(halves(projects.body), std::make_pair(size_t{3}, size_t{3})) << projects.body;
    EXPECT_TRUE(Has(projects, "name=\"srep_sel\""));
    EXPECT_TRUE(Has(projects, "Class of customers"));
    EXPECT_TRUE(Has(projects, "Rita Rep"));

    // The projects' page was opened last, and the requests below name no area. Going back to the
    // customers first makes the report and its stored criteria theirs, which is the section ENT_c
    // checked below.
    m_user.Get("home=1&area=C");
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha')");
    Report("11", {{"ent_label", "1538"}, {"bDueDt", "1"}});
    EXPECT_NE(Rows("SELECT COUNT(*) FROM sys_usr_profile WHERE section='ENT_c' AND var_data LIKE '%ent_label%1538%'"),
              "0");
    const BrowserAnswer kept = m_user.Get("home=1");
    EXPECT_TRUE(Has(kept, "<option selected value=\"1538\">6 x 2</option>")) << kept.body;
    EXPECT_TRUE(Has(kept, "name=\"bDueDt\" checked"));
    // The due-date box unticked: stored as 0.
    Report("11");
    // The second report was posted without the layout and the box. A browser sends nothing for an
    // unticked box, so a missing field must replace the stored value and not leave the earlier
    // tick in place.
    const BrowserAnswer unticked = m_user.Get("home=1");
    EXPECT_FALSE(Has(unticked, "<option selected value=\"1538\">"));
    EXPECT_TRUE(Has(unticked, "name=\"bDueDt\" unchecked"));
}

TEST_F(EntitiesRoad, ThePickersHandOverRecordNumbersAndTakeTheirSearchFromTheRequest)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha'), (2, 'C2', 'Beta')");
    Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES (1, 'ent_c_ent', 2, NOW())");
    // Parties known just from a document are told apart by their text: documents 4 and 6 share
    // "Short" and give one row, handed over as -6, while the empty text of document 5 gives none.
    // The minus sign keeps a document's number from being taken for a customer's.
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ent_data) VALUES (4, 'Short'), (6, 'Short'), (5, ''), (8, 'O''Hara')");
    struct Case {
        const char* query;
        const char* numbers;   // the numbers the rows hand to sel_ent, joined by " "
    };
    // The %25 is the percent sign encoded for the address, so the text searched for is a quote
    // followed by a percent sign. It finds O'Hara, the one text with a quote; "x'" matches nothing
    // and must not break the statement either.
    const Case cases[] = {
        {"wEnt=1", "2"},                                         // the recently used
        {"wEnt=1&ent_search=Alp", "1"},
        {"wEnt=1&select_item=1", "2"},                           // no names: the recent list
        {"wEnt=1&select_item=1&ent_name=Beta&ent_id=C1", "2"},   // the text is kept, not searched
        {"wEnt=1&ent_new2=1", "-8 -6"},
        {"wEnt=1&ent_new2=1&select_item=1&ent_name=hara", "-8"},
        {"wEnt=1&ent_new2=1&select_item=1&ent_name='%25", "-8"},   // the quote is text
        {"wEnt=1&ent_new2=1&select_item=1&ent_name=x'", ""},
    };
    for (const Case& c : cases) {
        const BrowserAnswer answer = m_user.Get(c.query);
        std::string numbers;
        std::string last;
        const std::string mark = "return sel_ent(";
        for (size_t at = answer.body.find(mark); at != std::string::npos; at = answer.body.find(mark, at + 1)) {
            const std::string number = answer.body.substr(at + mark.size(), answer.body.find(')', at) - at - mark.size());
            // As in RowLinks, a row may hand over its number from more than one link, so a repeat
            // of the number just before is skipped.
            if (number != last)
                numbers += (numbers.empty() ? "" : " ") + number;
            last = number;
        }
        EXPECT_EQ(numbers, c.numbers) << c.query << answer.body;
    }
}

TEST_F(EntitiesRoad, AnUnknownOrForeignCodeGivesTheHomePage)
{
    // Neither code is a report of the customers' module. The answer is a message together with the
    // usual home page, so the user can go on from there.
    for (const char* code : {"999", "111"}) {
        const BrowserAnswer answer = Report(code);
        EXPECT_TRUE(Has(answer, "Feature under development")) << code << answer.body;
        EXPECT_TRUE(Has(answer, "name=\"lSearch_for\"")) << code;
    }
}

}  // namespace
