// The projects module as a signed-in user reaches it through the host program (area "W"): the home
// page, the search and the pop-up, the record screen with its rights, pages and hosted document, and
// the project reports (income 234, listings 33 / 53, series 321 / 51, pending 233 / 236).
#include "parties_host_fixture.h"
#include "report_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared set-up and helpers of these tests. Rows are put in the database by SQL, pages are fetched
// or posted through the one signed-in user m_user, and then the page text or the database is
// compared. That user's session carries state between requests: many of them name no area or
// record and rely on the Home() or View() before them.
class ProjectsRoad : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here; otherwise the statements below would run against a host that did not start
        // properly.
        ASSERT_FALSE(HasFatalFailure());
        // The two project templates are copied from the source tree into the test's own tree, so
        // the tests draw the pages with the real files.
        for (const char* name : {"prj_record.html", "prj_id.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        // Grants the four rights on the rights row that Revoke later changes, so a test starts
        // with everything allowed and takes away what it needs to.
        Sql("UPDATE sys_priv SET p_w_v='1', p_w_a='1', p_w_e='1', p_w_d='1' WHERE rfi=1");
        // The markup in the customer's name is deliberate: the income test expects it as "Alpha
        // &lt;b&gt;", which shows that the report escapes party names.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha <b>')");
        Sql("INSERT INTO ent_s_ent (rfi, ent_id, ent_name) VALUES (1, 'F1', 'Vendor')");
    }
    // The rows are pasted into the statement as they stand, so the caller writes them as SQL with
    // the values in the column order below and doubles a quote inside a text, as in 'O''Neil'.
    void Projects(const std::string& rows)
    {
        Sql("INSERT INTO project_file (rfi, prj_id, prj_title, prj_obs, prj_rev_bud, prj_exp_bud, prj_ent) VALUES " +
            rows);
    }
    BrowserAnswer Home() { return m_user.Get("home=1&area=W"); }
    BrowserAnswer Search(const std::string& text)
    {
        // The post below names no area, so the home page of area "W" is asked for first to make
        // the search one of projects.
        Home();
        return m_user.Post({{"aSearch", "1"}, {"lSearch_for", text}});
    }
    BrowserAnswer View(const std::string& id, const std::string& extra = "")
    {
        return m_user.Get("WDet:stt=110&WDet:step=1&WDet:rfi=" + id + extra);
    }
    // The record numbers the page's rows link to, in order, joined by ",".
    static std::string RowLinks(const std::string& body)
    {
        std::string links;
        const std::string mark = "WDet:rfi=";
        for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
            // Takes the run of digits after the mark. When the body ends in digits the search
            // gives npos and the length becomes huge, which substr cuts to what is left.
            const std::string id = body.substr(at + mark.size(), body.find_first_not_of("0123456789", at + mark.size()) -
                                                                     at - mark.size());
            // A row may link to its record more than once, so a number that already ends the list
            // is not added again: links to 1, 1 and 2 give "1,2". A mark with no digits after it
            // gives an empty id, which matches here and adds nothing.
            if (links.size() < id.size() || links.compare(links.size() - id.size(), id.size(), id) != 0)
                links += (links.empty() ? "" : ",") + id;
        }
        return links;
    }
    std::string Title(const std::string& id) { return Rows("SELECT prj_title FROM project_file WHERE rfi=" + id); }
    // Takes the last letter of a p_w_ column, such as "a" for p_w_a. The change stays until the
    // column is set again, so a loop over several rights has to restore them itself.
    void Revoke(const char* right) { Sql(std::string("UPDATE sys_priv SET p_w_") + right + "='0' WHERE rfi=1"); }
    // Document heads of a side: (rfi, type code, status, date, net, total, settled, series, number,
    // temporary flag, project, reference); all of party 1 in euros.
    void Heads(char side, const std::string& rows)
    {
        std::string values;
        // Each closing bracket is replaced by the party and currency that the rows leave out: "(…,
        // 'R1')" becomes "(…, 'R1', 1, 'EUR')". No value may therefore contain a ")" of its own.
        for (size_t at = 0; at < rows.size(); ++at)
            values += rows[at] == ')' ? std::string(", 1, 'EUR')") : std::string(1, rows[at]);
        // The side is 'c' or 's' and picks the table, doc_c_dhd or doc_s_dhd, so both sides can
        // use the same document numbers without a clash.
        Sql(std::string("INSERT INTO doc_") + side + "_dhd (rfi, dhd_typcod, dhd_s_stt, dhd_dt, dhd_liq, dhd_tot, "
            "dhd_ok, dhd_ser, dhd_sqno, dhd_s_tmp, dhd_prj, dhd_ref, dhd_ent, dhd_cur) VALUES " + values);
    }
    // A customer move of article A1 of a project as a document line leaves it, on `date`: `values`
    // are type, document kind, quantity, price, discount, cost, invoiced flag and number.
    void Move(int project, const std::string& date, const std::string& values)
    {
        // The one date fills both kmv_dt and kmv_dt_inv, so a move falls in or out of a period
        // whichever of the two a report goes by. The document line and head are not set, which is
        // why the pending tests insert their moves themselves.
        Sql("INSERT INTO stk_mov (kmv_ety, kmv_ent, kmv_ser, kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, "
            "kmv_prj, kmv_dt, kmv_dt_inv, kmv_type, kmv_doctype, kmv_qty, kmv_up, kmv_dsc, kmv_uc, kmv_chk, kmv_sqno) "
            "VALUES ('c', 1, 'FT', 'P', 1, 'A1', 'Bolt <b>', " + std::to_string(project) + ", '" + date + "', '" + date +
            "', " + values + ")");
    }
    BrowserAnswer RunReport(const std::string& code, const Fields& criteria = {})
    {
        Home();
        // The period defaults to the year 2025; the tests place rows in 2024 to check that they
        // are left out.
        return Report(m_user, code, Merged({{"dt1", "2025-01-01"}, {"dt2", "2025-12-31"}}, criteria));
    }
};

TEST_F(ProjectsRoad, TheHomePageSearchesAndListsProjects)
{
    // Asked for before any project exists, so the page must show its "no records" mark along with
    // the search box, the report link and "New".
    const BrowserAnswer empty = Home();
    EXPECT_TRUE(Has(empty, "name=\"lSearch_for\"")) << empty.body;
    EXPECT_TRUE(Has(empty, "id=\"NoRecs\""));
    EXPECT_TRUE(Has(empty, "id=\"lReport234\""));
    EXPECT_TRUE(Has(empty, "{SetFocus('match_id');"));
    EXPECT_TRUE(Has(empty, "name=\"aNew\""));

    // Each project has something to trip over: a word found only in prj_obs, a quote and markup in
    // a title, and a percent sign in prj_obs.
    Projects("(1, 'P1', 'Bridge', 'steel', 0, 0, 1), (2, 'P2', 'O''Neil <i>', '', 0, 0, 0), "
             "(3, 'P3', 'Tunnel', 'about 100%', 0, 0, 0)");
    struct Case {
        const char* text;
        const char* links;
    };
    // "*" lists everything. A lone quote must be searched for as text and finds only O'Neil, and
    // "steel" is found through prj_obs. "%" gives all three projects although only the third
    // contains one, so it acts as a wildcard.
    for (const Case& c : std::vector<Case>{{"*", "1,2,3"}, {"'", "2"}, {"steel", "1"}, {"%", "1,2,3"}, {"zz", ""}}) {
        const BrowserAnswer found = Search(c.text);
        if (*c.links)
            EXPECT_EQ(RowLinks(found.body), c.links) << c.text << found.body;
        else
            EXPECT_TRUE(Has(found, "There are no matching records")) << c.text << found.body;
        // Checked for each search, but it bites where the second project is listed: its title must
        // come out escaped.
        EXPECT_FALSE(Has(found, "<i>")) << c.text;
    }
    // The projects seen are the recent list of the home page.
    View("3");
    // The searches above listed all three projects, yet only the one opened by View counts as
    // seen, so the list holds 3 alone.
    const BrowserAnswer recent = Home();
    EXPECT_FALSE(Has(recent, "id=\"NoRecs\""));
    EXPECT_EQ(RowLinks(recent.body), "3") << recent.body;
    // A pop-up offers the search box without "New".
    const BrowserAnswer popup = m_user.Get("pop_up=ent_view&home=1");
    EXPECT_TRUE(Has(popup, "name=\"lSearch_for\"")) << popup.body;
    EXPECT_FALSE(Has(popup, "name=\"aNew\""));
    // Without the add right "New" is neither offered nor served.
    Revoke("a");
    // The same session is used after the right is taken away, so the change must take effect
    // without signing in again.
    EXPECT_FALSE(Has(Home(), "name=\"aNew\""));
    const BrowserAnswer denied = m_user.Post({{"aNew", "1"}});
    EXPECT_TRUE(Has(denied, "Access Denied")) << denied.body;
    EXPECT_FALSE(Has(denied, "name=\"prj_title\""));
}

TEST_F(ProjectsRoad, AProjectIsAddedModifiedAndDeleted)
{
    Home();
    const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
    ASSERT_TRUE(Has(form, "name=\"prj_title\"")) << form.body;
    // Cancel on a new project goes home and stores nothing.
    EXPECT_TRUE(Has(m_user.Submit(form, {{"prj_title", "Dropped"}, {"aCancel", "1"}}), "id=\"modWelcome\""));
    // Counts the whole table, which was empty before, so a project stored under any title would
    // show up here.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM project_file"), "0");

    Home();
    const BrowserAnswer again = m_user.Post({{"aNew", "1"}});
    // The title is sent with blanks on both sides to check that they are trimmed before it is
    // stored.
    const BrowserAnswer added =
        m_user.Submit(again, {{"prj_id", "N1"}, {"prj_title", "  Harbour  "}, {"prj_rev_bud", "1000"}, {"aSave", "1"}});
    EXPECT_TRUE(Has(added, "id=\"modWelcome\"")) << added.body;
    // The number is given when the row is stored, so it is looked up by the code that was typed
    // in.
    const std::string id = Rows("SELECT rfi FROM project_file WHERE prj_id='N1'");
    // The statements below are built by appending this number; an empty one would leave them
    // broken, so the test stops here.
    ASSERT_NE(id, "");
    // The brackets make a blank left at either end visible in the comparison.
    EXPECT_EQ(Rows("SELECT CONCAT('[', prj_title, ']') FROM project_file WHERE rfi=" + id), "[Harbour]");

    // The pages of a project: 2 the sales overview, 3 an empty account page, others the record.
    const BrowserAnswer record = View(id);
    EXPECT_TRUE(Has(record, "Harbour")) << record.body;
    EXPECT_TRUE(Has(record, "WDet:stt=202")) << "Modify offered";
    // This request and the next page requests name only the step: the project is the one that View
    // opened in this session.
    const BrowserAnswer sales = m_user.Get("WDet:step=2");
    EXPECT_TRUE(Has(sales, "Total")) << sales.body;
    EXPECT_FALSE(Has(sales, "name=\"prj_obs\""));
    const BrowserAnswer account = m_user.Get("WDet:step=3");
    EXPECT_TRUE(Has(account, "Harbour")) << account.body;
    EXPECT_FALSE(Has(account, "Total"));
    // A step without a page of its own falls back to the record. The figure looked for is the
    // revenue budget of 1000 typed in when the project was added.
    const BrowserAnswer fallback = m_user.Get("WDet:step=5");
    EXPECT_TRUE(Has(fallback, "1,000.00")) << "the whole record: " << fallback.body;

    // A modification is saved with the project's attributes; one made on a stale form is refused.
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name) VALUES ('P', 'p', 0, 0, 'Vip')");
    // The attribute's number names its form field, "boo" followed by the number. The definition
    // has boo_ent 0; saving the project must add a row that points back to it through boo_rfi and
    // carries the project in boo_ent.
    const std::string vip = Rows("SELECT rfi FROM sys_attrs WHERE boo_name='Vip'");
    View(id);
    const BrowserAnswer modify = m_user.Get("WDet:stt=202&WDet:step=0");
    ASSERT_TRUE(Has(modify, "name=\"prj_title\"")) << modify.body;
    m_user.Submit(modify, {{"prj_title", " Harbour Two"}, {"boo" + vip, "1"}, {"aSave", "1"}});
    EXPECT_EQ(Title(id), "Harbour Two");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_attrs WHERE boo_rfi=" + vip + " AND boo_ent=" + id), "1");
    View(id);
    // The form is fetched before the row changes behind its back, and that order makes it stale.
    // The change is dated an hour ahead so that it counts as later even when both happen within
    // the same second.
    const BrowserAnswer stale = m_user.Get("WDet:stt=202&WDet:step=0");
    Sql("UPDATE project_file SET prj_title='Changed', dt_modified=DATE_ADD(NOW(), INTERVAL 1 HOUR) WHERE rfi=" + id);
    m_user.Submit(stale, {{"prj_title", "Mine"}, {"aSave", "1"}});
    EXPECT_EQ(Title(id), "Changed");

    // The delete post carries no record number, so the project has to be opened first for the
    // session to know which one is meant.
    View(id);
    m_user.Post({{"aDelete", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM project_file WHERE rfi=" + id), "0");
}

TEST_F(ProjectsRoad, WithoutTheRightNothingIsWritten)
{
    Projects("(5, 'R5', 'Kept', '', 0, 0, 0)");
    struct Case {
        const char* right;
        Fields post;   // a post naming the state, as a crafted form would
    };
    // Each right is paired with the state it guards: 201 adds, 202 modifies and 302 deletes. The
    // posts set the state directly instead of going through a form, so hiding a button would not
    // be enough to pass.
    const std::vector<Case> cases = {
        {"a", {{"WDet:stt", "201"}, {"WDet:step", "1"}, {"prj_id", "Z9"}, {"prj_title", "Written"}, {"aSave", "1"}}},
        {"e", {{"WDet:stt", "202"}, {"WDet:step", "1"}, {"WDet:rfi", "5"}, {"prj_title", "Written"}, {"aSave", "1"}}},
        {"d", {{"WDet:stt", "302"}, {"WDet:rfi", "5"}, {"aDelete", "1"}}},
    };
    for (const Case& c : cases) {
        // Gives all three rights back before one is taken, so that a refusal can come only from
        // the right named by the case.
        Sql("UPDATE sys_priv SET p_w_a='1', p_w_e='1', p_w_d='1' WHERE rfi=1");
        Revoke(c.right);
        Home();
        const BrowserAnswer posted = m_user.Post(c.post);
        EXPECT_TRUE(Has(posted, "Access Denied")) << c.right << posted.body;
        // One comparison covers the three ways to fail: an added project would make the list
        // longer, a modified one would read "Written", and a deleted one would leave no title.
        EXPECT_EQ(Rows("SELECT GROUP_CONCAT(prj_title) FROM project_file"), "Kept") << c.right;
    }
}

TEST_F(ProjectsRoad, ADocumentOfTheProjectShowsInsideItsPage)
{
    // Document 21 belongs to project 7 and document 22 to project 8, so the second can serve as a
    // document that project 7 must not show.
    Projects("(7, 'D7', 'Hosting', '', 0, 0, 1), (8, 'D8', 'Other', '', 0, 0, 1)");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_dty, dhd_typcod, dhd_s_stt, dhd_dt, dhd_tot, dhd_liq, dhd_ser, dhd_sqno, "
        "dhd_ent, dhd_cur, dhd_s_tmp, dhd_prj) VALUES (21, 'I', 'Ic', '001000', '2025-02-10', 50, 50, 'FT', '21', 1, "
        "'EUR', '0', 7), (22, 'I', 'Ic', '001000', '2025-02-11', 60, 60, 'FT', '22', 1, 'EUR', '0', 8)");
    Home();
    View("7");
    // "Item Code" is a heading of the document itself, so its presence tells whether the document
    // is drawn inside the project's page.
    const BrowserAnswer own = m_user.Get("WDet:stt=110&docrfi=21&docview=1");
    EXPECT_TRUE(Has(own, "Item Code")) << own.body;
    // Going to a page of the project closes the document; the project itself stays open.
    const BrowserAnswer closed = m_user.Get("WDet:step=1");
    EXPECT_FALSE(Has(closed, "Item Code"));
    EXPECT_TRUE(Has(closed, "Hosting")) << closed.body;
    // Three requests that must leave project 7 without a document: one of another project, a
    // number with a letter after it, and the other project's document named through the DDet
    // fields instead of docrfi.
    for (const char* request : {"WDet:stt=110&docrfi=22&docview=1", "WDet:stt=110&docrfi=2x", "DDet:stt=110&DDet:rfi=22"}) {
        const BrowserAnswer other = m_user.Get(request);
        EXPECT_FALSE(Has(other, "Item Code")) << request << other.body;
        EXPECT_TRUE(Has(other, "Hosting")) << request;
    }
}

TEST_F(ProjectsRoad, IncomeSetsEachProjectsRevenueAgainstItsExpenditure)
{
    // The first project has documents on both sides, the second has none and the third has a
    // customer document only. Only the first has a budget, and only for revenue.
    Projects("(1, 'P1', 'Bridge', '', 1000, 0, 1), (2, 'P2', 'Empty', '', 0, 0, 0), (3, 'P3', 'Other', '', 0, 0, 1)");
    // The first four heads belong in the report. The next ones are each left out for one reason:
    // 35 by its status, 36 by its temporary flag, 37 by its type, 38 by its date, and 39 because
    // it is listed under project 3.
    Heads('c', "(31, 'Ic', '001000', '2025-03-01', 100, 123, 23, 'FT', '1', '0', 1, 'R1'), "
               "(32, 'Cc', '010000', '2025-03-02', 40, 49.2, 0, 'NC', '2', '0', 1, ''), "
               "(33, 'Ic', '001001', '2025-03-03', 200, 246, 0, 'FT', '3', '0', 1, ''), "
               "(34, 'Ic', '301000', '2025-03-04', 30, 36.9, 0, 'FT', '4', '0', 1, ''), "
               "(35, 'Ic', 'n01000', '2025-03-05', 999, 999, 0, 'FT', '5', '0', 1, ''), "
               "(36, 'Ic', '001000', '2025-03-05', 888, 888, 0, 'FT', '6', '1', 1, ''), "
               "(37, 'Oc', '001000', '2025-03-05', 777, 777, 0, 'EC', '7', '0', 1, ''), "
               "(38, 'Ic', '001000', '2024-12-31', 666, 666, 0, 'FT', '8', '0', 1, ''), "
               "(39, 'Ic', '001000', '2025-03-06', 555, 555, 0, 'FT', '9', '0', 3, '')");
    Heads('s', "(41, 'Is', '011000', '2025-03-06', 50, 61.5, 0, 'FF', '1', '0', 1, ''), "
               "(42, 'Cs', '001000', '2025-03-07', 10, 12.3, 0, 'NF', '2', '0', 1, '')");
    const BrowserAnswer page = RunReport("234");
    const std::string& body = page.body;
    const std::string revenue = ReportTable(body, "<table class=\"doclist\"");
    struct Row {
        const char* document;
        const char* figures;   // net | gross | open | budget share
    };
    // FT 1 is open for 123 - 23 = 100 and is 100 / 1000 = 10% of the budget. The credit NC 2
    // counts as negative. With status 001001, FT 3 shows its net 200 as gross too, not 246, and
    // with status 301000, FT 4 has a blank open amount.
    for (const Row& r : std::vector<Row>{{"FT&nbsp;1", "R1 - Alpha &lt;b&gt;|100.00|123.00|100.00|10%"},
                                         {"NC&nbsp;2", "Alpha &lt;b&gt;|-40.00|-49.20|-49.20|-4%"},
                                         {"FT&nbsp;3", "|200.00|200.00|200.00|20%"},
                                         {"FT&nbsp;4", "|30.00|36.90|&nbsp;|3%"}}) {
        const std::string line = TableLine(revenue, r.document);
        // Compares only the end of the line, so the cells between the number and the party do not
        // matter. The min keeps the start within the line when it is shorter than the expected
        // text, as "(absent)" is.
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), std::strlen(r.figures))), r.figures) << revenue;
    }
    for (const char* absent : {"FT&nbsp;5", "FT&nbsp;6", "EC&nbsp;7", "FT&nbsp;8", "FT&nbsp;9"})
        EXPECT_EQ(TableLine(revenue, absent), "(absent)") << absent;
    // The credit is subtracted in each column: net 100 - 40 + 200 + 30 = 290, gross 123 - 49.20 +
    // 200 + 36.90 = 310.70, and open 100 - 49.20 + 200 = 250.80 with nothing from FT 4.
    EXPECT_NE(TableLine(revenue, "&nbsp;|Total Revenue|290.00|310.70|250.80|29%"), "(absent)") << revenue;
    // Starting one character into the first table's class attribute makes the search miss that
    // table and find the next one, the expenditure of the same project.
    const std::string expenditure = ReportTable(body.substr(body.find("class=\"doclist\"") + 1), "<table class=\"doclist\"");
    EXPECT_NE(TableLine(expenditure, "&nbsp;|Total Expenditure|40.00|49.20|49.20|"), "(absent)") << expenditure;
    // The summary of the first project only; the others have a side without documents.
    EXPECT_EQ(Count(body, "class=\"prj_sum\""), 1u);
    // Revenue less expenditure, column by column: 290 - 40 = 250, 310.70 - 49.20 = 261.50 and
    // 250.80 - 49.20 = 201.60.
    EXPECT_EQ(ReportTable(body, "<table class=\"prj_sum\""), "Summary|250.00|261.50|201.60|&nbsp;\n");
    // Each of the three projects has a revenue and an expenditure table, even where a side has no
    // documents.
    EXPECT_EQ(Count(body, "class=\"doclist\""), 6u);
    const std::string empty = body.substr(body.find("Empty"));
    EXPECT_NE(TableLine(ReportTable(empty, "<table class=\"doclist\""), "&nbsp;|Total Revenue|0.00|0.00|0.00"),
              "(absent)") << empty;
}

// The income report reads each side's documents and their parties with a block of projects, not a
// statement a project and one a document: twice the projects, each with its own customer and
// supplier, cost the statements of half of them.
TEST_F(ProjectsRoad, IncomeOfManyProjectsCostsTheStatementsOfAFew)
{
    // Projects and parties as their creation stores them (all-digit codes, right-aligned).
    const auto seed = [this](int from, int to) {
        // seq_1_to_3 is a virtual table of MariaDB's sequence engine whose column seq runs from 1
        // to 3, so one INSERT ... SELECT creates a whole range of rows.
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO project_file (rfi, prj_id, prj_title, prj_obs, prj_rev_bud, prj_exp_bud, prj_ent) SELECT "
            "100 + seq, LPAD(100 + seq, 15, ' '), CONCAT('Project ', seq), '', 1000, 500, 100 + seq" + range);
        for (const char side : {'c', 's'}) {
            const std::string letter(1, side);
            Sql("INSERT INTO ent_" + letter + "_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
                "CONCAT('Party " + letter + "', seq)" + range);
            // Two documents a project on each side. Project 3 gets heads 301 and 302, numbered
            // "3.1" and "3.2", and the factor of 100 keeps the numbers of different projects
            // apart.
            Sql("INSERT INTO doc_" + letter + "_dhd (rfi, dhd_typcod, dhd_s_stt, dhd_dt, dhd_liq, dhd_tot, dhd_ok, "
                "dhd_ser, dhd_sqno, dhd_s_tmp, dhd_prj, dhd_ref, dhd_ent, dhd_cur) SELECT 100 * seq + n, 'I" + letter +
                "', '001000', '2025-03-01' + INTERVAL n DAY, 100, 123, 0, 'FT', CONCAT(seq, '.', n), '0', 100 + seq, "
                "'', 100 + seq, 'EUR'" + range + " JOIN (SELECT seq AS n FROM seq_1_to_2) nums");
        }
    };
    m_user.Get("diag=1");
    const auto cost = [&](int projects) {
        // This first run is not counted, so whatever the first drawing alone costs cannot blur the
        // comparison.
        RunReport("234");
        BrowserAnswer body;
        const int count = TracedStatements(m_tree, [&] { body = RunReport("234"); });
        const std::string last = std::to_string(projects);
        // The second document and both parties of the last project must be on the page, so a low
        // count cannot come from rows that were simply left out.
        for (const std::string& shows : {"Project " + last, "FT&nbsp;" + last + ".2", "Party c" + last, "Party s" + last})
            EXPECT_TRUE(Has(body, shows)) << shows << body.body;
        return count;
    };
    seed(1, 3);
    const int few = cost(3);
    // Adds projects 4 to 9 to the first three, so the next count is taken with nine.
    seed(4, 9);
    EXPECT_EQ(cost(9), few);
}

// The sales listings and the pending reports read the movements of a block of projects (with their
// document lines) in one statement, not one a project: three times the projects, each with a sale,
// an open consignment and an open order, cost the statements of a third of them.
TEST_F(ProjectsRoad, ListingsAndPendingOfManyProjectsCostTheStatementsOfAFew)
{
    // Projects as their creation stores them (all-digit codes, right-aligned); the documents of
    // project n are 100 + n (the consignment) and 200 + n (the order).
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO project_file (rfi, prj_id, prj_title, prj_obs, prj_rev_bud, prj_exp_bud, prj_ent) SELECT "
            "100 + seq, LPAD(100 + seq, 15, ' '), CONCAT('Project ', seq), '', 0, 0, 1" + range);
        // Project 3 gets consignment 103 and order 203; the document lines below reuse the same
        // numbers as their own.
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_s_stt) SELECT 100 + seq, 'Wc', '000000'" + range +
            " UNION ALL SELECT 200 + seq, 'Oc', '000000'" + range);
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) SELECT 100 + seq, 100 + seq, 10, 1" + range +
            " UNION ALL SELECT 200 + seq, 200 + seq, 7, 0" + range);
        // Three moves a project, of 2 pieces at 10 with cost 6. The offset dit ties the
        // consignment and the order to their lines, 103 and 203 for project 3; for the sale it is
        // 0, which gives a number below those of the lines.
        Sql("INSERT INTO stk_mov (kmv_ety, kmv_ent, kmv_ser, kmv_sqno, kmv_dit_type, kmv_kit, kmv_kit_id, "
            "kmv_kit_descr, kmv_prj, kmv_type, kmv_doctype, kmv_dt, kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_uc, "
            "kmv_chk, kmv_dit, kmv_dhd) SELECT 'c', 1, ser, CONCAT(seq, '.', kind), 'P', 1, kit, 'Line', 100 + seq, "
            "kind, doctype, '2025-03-10', '2025-03-10', 2, 10, 0, 6, '1', dit + seq, dit + seq" + range +
            " JOIN (SELECT 'FT' AS ser, 'S' AS kind, 'Ic' AS doctype, 'A1' AS kit, 0 AS dit UNION ALL "
            "SELECT 'GT', 'Q', 'Wc', 'A2', 100 UNION ALL SELECT 'EC', 'P', 'Oc', 'A3', 200) line");
    };
    struct Page {
        const char* name;
        const char* code;
        bool download;
        const char* shows;   // a line of the last project, "#" standing for its number
    };
    // The sale is worth 2 x 10 = 20 and its margin is 2 x (10 - 6) = 8, or 40%. The pending lines
    // show the document line's quantity first, then the move's 2 less the line's dit_s_qty: 2 - 1
    // = 1 consigned and 2 - 0 = 2 ordered.
    const Page pages[] = {
        {"sales", "33", false, "FT&nbsp;#.S|2025-03-10|A1|Line|2|10.00|&nbsp;|20.00"},
        {"margins", "53", false, "FT&nbsp;#.S|2025-03-10|A1|Line|2|10.00|6.00|40.00|8.00"},
        {"sales download", "33", true, "\"Project #\";\"FT\";\"#.S\";\"2025-03-10\";\"A1\";\"Line\";\"2\";"},
        {"pending consignments", "236", false, "GT&nbsp;#.Q|2025-03-10|A2|Line|10|1|10.00|&nbsp;|10.00"},
        {"pending orders", "233", false, "EC&nbsp;#.P|2025-03-10|A3|Line|7|2|10.00|&nbsp;|20.00"},
    };
    m_user.Get("diag=1");
    const auto costs = [&](int projects) {
        std::vector<int> counts;
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            // The download request names no report: it gives the one just run. Both requests
            // therefore belong to one drawing and are counted together.
            const auto draw = [&] {
                const BrowserAnswer report = RunReport(page.code);
                return page.download ? m_user.Get("print=1&download=1").body : ReportTable(report.body);
            };
            draw();
            std::string text;
            counts.push_back(TracedStatements(m_tree, [&] { text = draw(); }));
            std::string shows = page.shows;
            // Replaces each "#" with the last project's number, so "FT&nbsp;#.S" becomes
            // "FT&nbsp;9.S". The loop ends because the digits put in contain no "#".
            for (size_t at = shows.find('#'); at != std::string::npos; at = shows.find('#'))
                shows.replace(at, 1, std::to_string(projects));
            EXPECT_NE(text.find(shows), std::string::npos) << shows << "\n" << text;
            EXPECT_NE(text.find("Project " + std::to_string(projects)), std::string::npos) << text;
        }
        return counts;
    };
    seed(1, 3);
    const std::vector<int> few = costs(3);
    seed(4, 9);
    const std::vector<int> many = costs(9);
    for (size_t n = 0; n < std::size(pages); ++n) {
        // Two counts of zero would also be equal, so this makes sure that statements were traced
        // at all.
        EXPECT_GT(few[n], 0) << pages[n].name;
        EXPECT_EQ(many[n], few[n]) << pages[n].name;
    }
}

// The monthly series read the movements of a block of projects in one statement, not an existence
// check and a series run a project: three times the projects, each with its own sales, cost the
// statements of a third of them, and the last project's rows show its own figures.
TEST_F(ProjectsRoad, SeriesOfManyProjectsCostTheStatementsOfAFew)
{
    // Projects as their creation stores them (all-digit codes, right-aligned), project n selling n of
    // A1 at 10 (cost 6) in March and 2 of A2 at 5 (cost 1) in May.
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO project_file (rfi, prj_id, prj_title, prj_obs, prj_rev_bud, prj_exp_bud, prj_ent) SELECT "
            "100 + seq, LPAD(100 + seq, 15, ' '), CONCAT('Project ', seq), '', 0, 0, 1" + range);
        // The quantity of A1 is the project's own number, so projects differ in their figures and
        // a row filled with another project's moves would be noticed.
        Sql("INSERT INTO stk_mov (kmv_ety, kmv_ent, kmv_ser, kmv_sqno, kmv_dit_type, kmv_kit, kmv_kit_id, "
            "kmv_kit_descr, kmv_prj, kmv_type, kmv_doctype, kmv_dt, kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_uc, "
            "kmv_chk) SELECT 'c', 1, 'FT', CONCAT(seq, '.', kit), 'P', kit, CONCAT('A', kit), 'Line', 100 + seq, 'S', "
            "'Ic', day, day, IF(kit = 1, seq, 2), IF(kit = 1, 10, 5), 0, IF(kit = 1, 6, 1), '1'" + range +
            " JOIN (SELECT 1 AS kit, '2025-03-10' AS day UNION ALL SELECT 2, '2025-05-10') line");
    };
    const auto money = [](int amount) { return std::to_string(amount) + ".00"; };
    struct Page {
        const char* name;
        const char* code;
        bool download;
        bool summary;
    };
    const Page pages[] = {
        {"sales", "321", false, false},
        {"margins", "51", false, false},
        {"sales by year", "321", false, true},
        {"sales download", "321", true, false},
    };
    m_user.Get("diag=1");
    const auto costs = [&](int projects) {
        // The code is stored padded with blanks on the left but is expected without them, as in
        // "109 - Project 9".
        const std::string id = std::to_string(100 + projects), title = "Project " + std::to_string(projects);
        std::vector<int> counts;
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            const bool margins = std::strcmp(page.code, "51") == 0;
            // For project 9, March gives 9 x 10 = 90 in sales or 9 x (10 - 6) = 36 in margin. May
            // is the same for each project: 2 x 5 = 10 or 2 x (5 - 1) = 8.
            const int march = (margins ? 4 : 10) * projects, may = margins ? 8 : 10;
            const auto draw = [&] {
                Home();
                Fields criteria = {{"dt1", "2025-01-01"}, {"dt2", "2025-12-31"}};
                if (page.summary)
                    criteria.push_back({"bysummary", "1"});
                const BrowserAnswer report = Report(m_user, page.code, criteria);
                return page.download ? m_user.Get("print=1&download=1").body : ReportTable(report.body);
            };
            draw();
            std::string text;
            counts.push_back(TracedStatements(m_tree, [&] { text = draw(); }));
            if (page.download) {
                // The last project's A1 row: its code, title, article, description, then the months.
                std::vector<std::string> fields;
                // The row is recognised by its first three fields, because the A2 row of the same
                // project begins with the same code and title.
                for (const std::string& line : DownloadLines(text))
                    if (line.rfind("\"" + id + "\";\"" + title + "\";\"A1\"", 0) == 0)
                        fields = DownloadFields(line);
                // Four leading fields, twelve months and a total make 17, so March is field 6 and
                // the total field 16. When the row was not found, the empty fields added here let
                // the comparison fail instead of reading past the end.
                fields.resize(17);
                // A1 is sold in March alone, so its total equals that month.
                EXPECT_EQ(fields[6] + "|" + fields[16], money(march) + "|" + money(march)) << text;
                continue;
            }
            EXPECT_EQ(TableLine(text, id + " - " + title),
                      id + " - " + title + MonthCells({{3, money(march)}, {5, money(may)}}, money(march + may)))
                << text;
            // The summary keeps the project rows and drops those of the articles; otherwise there
            // is one A1 row for each project.
            EXPECT_EQ(Count(text, "|A1|Line|"), page.summary ? 0u : static_cast<size_t>(projects)) << "a row an article";
        }
        return counts;
    };
    seed(1, 3);
    const std::vector<int> few = costs(3);
    seed(4, 9);
    const std::vector<int> many = costs(9);
    for (size_t n = 0; n < std::size(pages); ++n) {
        EXPECT_GT(few[n], 0) << pages[n].name;
        EXPECT_EQ(many[n], few[n]) << pages[n].name;
    }
}

TEST_F(ProjectsRoad, AUserWithoutReportScopeRunsNoReport)
{
    Projects("(1, 'P1', 'Bridge', '', 1000, 0, 1)");
    // A document that the report would list, so the missing table below is due to the refusal and
    // not to a lack of data.
    Heads('c', "(31, 'Ic', '001000', '2025-03-01', 100, 123, 23, 'FT', '1', '0', 1, 'R1')");
    Sql("UPDATE sys_priv SET p_gscope='N' WHERE rfi=1");
    const BrowserAnswer denied = RunReport("234");
    EXPECT_TRUE(Has(denied, "Access Denied")) << denied.body;
    EXPECT_EQ(ReportTable(denied.body, "<table class=\"doclist\""), "(no table)");
}

TEST_F(ProjectsRoad, TheListingsCountTheProjectsSales)
{
    Projects("(1, 'P1', 'Bridge <i>', '', 0, 0, 1), (2, 'P2', 'Late', '', 0, 0, 0)");
    // Sales come to 2 x 10 - 1 x 10 + 3 x 0 = 10, as the return is subtracted. Margins come to 2 x
    // 4 - 1 x 4 + 3 x (0 - 6) = 8 - 4 - 18 = -14.
    Move(1, "2025-03-10", "'S', 'Ic', 2, 10, 0, 6, '1', '1'");
    Move(1, "2025-03-11", "'D', 'Cc', 1, 10, 0, 6, '1', '2'");
    Move(1, "2025-03-12", "'S', 'Ic', 3, 0, 0, 6, '1', '3'");
    Move(1, "2025-03-13", "'S', 'Tc', 5, 10, 0, 6, '0', '4'");   // a delivery not invoiced
    Move(2, "2024-03-10", "'S', 'Ic', 2, 10, 0, 6, '1', '5'");   // only outside the period
    struct Case {
        const char* code;
        const char* price;      // the line of the zero price, from its price cells on
        const char* subtotal;
    };
    // With a price of zero there is nothing to take a percentage of, so the margin listing shows
    // "~" there and still counts the loss of 18.
    for (const Case& c : std::vector<Case>{{"33", "0.00|&nbsp;|0.00", "10.00"}, {"53", "0.00|6.00|~|-18.00", "-14.00"}}) {
        const std::string table = ReportTable(RunReport(c.code).body);
        const std::string zero = TableLine(table, "FT&nbsp;3");
        EXPECT_NE(zero.find(c.price), std::string::npos) << c.code << "\n" << table;
        EXPECT_EQ(TableLine(table, "FT&nbsp;4"), "(absent)") << c.code;
        // A project whose moves all lie outside the period is left out altogether, its heading
        // included.
        EXPECT_EQ(table.find("Late"), std::string::npos) << c.code;
        EXPECT_NE(table.find("Bridge &lt;i&gt;"), std::string::npos) << c.code;
        // Only one project is listed, so its subtotal and the grand total below are the same
        // figure.
        EXPECT_NE(TableLine(table, "&nbsp;|" + std::string(c.subtotal)), "(absent)") << c.code << table;
        EXPECT_NE(TableLine(table, "Total|" + std::string(c.subtotal)), "(absent)") << c.code << table;

        // The download's lines end with their last field: head, three moves, the subtotal and an empty
        // line, the total.
        const std::vector<std::string> lines = DownloadLines(m_user.Get("print=1&download=1").body);
        // The checks below read lines up to index 6, so a different number of lines has to stop
        // the test here.
        ASSERT_EQ(lines.size(), 7u) << c.code;
        // As many separators as the head means as many fields, which keeps the columns aligned.
        // The subtotal line and the empty line are shorter and are checked on their own.
        for (size_t line : {1u, 2u, 3u, 6u})
            EXPECT_EQ(Count(lines[line], "\";\""), Count(lines[0], "\";\"")) << lines[line];
        // The title stands unescaped here, unlike in the page: the download is plain text, not
        // HTML.
        EXPECT_EQ(lines[4], "\"P1\";\"Bridge <i>\";\"" + std::string(c.subtotal) + "\"");
        EXPECT_EQ(lines[5], "");
        // Joins the first eight characters, "Total" with its quotes and semicolon, to the text
        // from the last semicolon on. The doubled semicolon comes from that join, and the fields
        // in between are not compared.
        EXPECT_EQ(lines[6].substr(0, 8) + lines[6].substr(lines[6].rfind(';')), "\"Total\";;\"" + std::string(c.subtotal) + "\"");
    }
}

TEST_F(ProjectsRoad, TheSummariesGiveATotalRowAndARowPerArticle)
{
    Projects("(1, 'P1', 'Bridge', '', 0, 0, 1), (2, 'P2', 'Road', '', 0, 0, 1)");
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit) VALUES (1, 'R', 'A1', 'Bolt', 'UN'), "
        "(2, 'R', 'A2', 'Nut', 'UN')");
    Move(1, "2025-03-10", "'S', 'Ic', 2, 10, 0, 6, '1', '1'");
    // Written out because Move knows only article A1, and these sales are of A2: one of 5 for the
    // first project and one of 7 for the second, both in April.
    Sql("INSERT INTO stk_mov (kmv_ety, kmv_ent, kmv_ser, kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_prj, "
        "kmv_type, kmv_doctype, kmv_dt, kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_uc, kmv_chk, kmv_sqno) VALUES "
        "('c', 1, 'FT', 'P', 2, 'A2', 'Nut', 1, 'S', 'Ic', '2025-04-10', '2025-04-10', 1, 5, 0, 1, '1', '2'), "
        "('c', 1, 'FT', 'P', 2, 'A2', 'Nut', 2, 'S', 'Ic', '2025-04-11', '2025-04-11', 1, 7, 0, 1, '1', '3')");
    const std::string table = ReportTable(RunReport("321").body);
    EXPECT_EQ(TableLine(table, "P1 - Bridge"), "P1 - Bridge" + MonthCells({{3, "20.00"}, {4, "5.00"}}, "25.00")) << table;
    // Article rows begin with two hard blanks, which sets them apart from the project's total row
    // above them.
    EXPECT_NE(TableLine(table, "&nbsp;&nbsp;|A1|"), "(absent)") << table;
    EXPECT_EQ(TableLine(table, "P2 - Road"), "P2 - Road" + MonthCells({{4, "7.00"}}, "7.00"));
    // April adds up both projects, 5 + 7 = 12, and the year comes to 20 + 12 = 32.
    EXPECT_EQ(TableLine(table, "Totals"), "Totals" + MonthCells({{3, "20.00"}, {4, "12.00"}}, "32.00"));
    // The download leaves each project's total row out.
    const std::vector<std::string> lines = DownloadLines(m_user.Get("print=1&download=1").body);
    ASSERT_EQ(lines.size(), 5u);   // head, A1 and A2 of P1, A2 of P2, totals
    // Field 0 is the project's code and field 2 the article, so the joined text checks the order
    // of the three article rows at once.
    EXPECT_EQ(DownloadFields(lines[1])[0] + DownloadFields(lines[2])[2] + DownloadFields(lines[3])[0], "P1A2P2");
    EXPECT_EQ(DownloadFields(lines[4])[0] + "|" + DownloadFields(lines[4])[16], "Totals|32.00");
}

TEST_F(ProjectsRoad, PendingOrdersAndConsignmentsAreListedPerProject)
{
    Projects("(1, 'P1', 'Bridge', '', 0, 0, 1), (2, 'P2', 'Road', '', 0, 0, 1)");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_s_stt) VALUES (1, 'Wc', '000000'), (3, 'Oc', '000000')");
    Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) VALUES (11, 1, 10, 4), (13, 3, 7, 0)");
    // One consignment for the first project, one order for the second, and a third move that
    // belongs to no project although it points to a valid document line.
    Sql("INSERT INTO stk_mov (kmv_ety, kmv_ent, kmv_ser, kmv_sqno, kmv_dit_type, kmv_kit_id, kmv_kit_descr, kmv_prj, "
        "kmv_type, kmv_doctype, kmv_dt, kmv_dt_inv, kmv_qty, kmv_up, kmv_dit, kmv_dhd) VALUES "
        "('c', 1, 'GT', '11', 'P', 'A1', 'Bolt', 1, 'Q', 'Wc', '2025-03-10', '2025-03-10', 10, 10, 11, 1), "
        "('c', 1, 'EC', '13', 'P', 'A1', 'Bolt', 2, 'P', 'Oc', '2025-03-10', '2025-03-10', 7, 10, 13, 3), "
        "('c', 1, 'GT', '14', 'P', 'A1', 'Bolt', 0, 'Q', 'Wc', '2025-03-10', '2025-03-10', 5, 10, 11, 1)");
    const std::string consignments = ReportTable(RunReport("236").body);
    EXPECT_NE(consignments.find("P1|Bridge"), std::string::npos) << consignments;
    EXPECT_EQ(consignments.find("Road"), std::string::npos);
    EXPECT_EQ(TableLine(consignments, "GT&nbsp;14"), "(absent)") << "a move of no project";
    const std::string consigned = TableLine(consignments, "GT&nbsp;11");
    // "|10|" matches the quantity cell alone, not the day or the price. Of the 10 consigned 4 are
    // taken off, so 6 are open at 10 each, which gives 60. For a missing line rfind gives npos,
    // the sum wraps to 0 and "(absent)" is compared whole.
    EXPECT_EQ(consigned.substr(consigned.rfind("|10|") + 1), "10|6|10.00|&nbsp;|60.00") << consignments;
    const std::string orders = ReportTable(RunReport("233").body);
    EXPECT_NE(orders.find("P2|Road"), std::string::npos) << orders;
    // Each report shows only the project with a move of its kind, so the consignment of the first
    // project must not bring it in here.
    EXPECT_EQ(orders.find("Bridge"), std::string::npos);
    // Nothing is taken off the order line, so all 7 are open: 7 x 10 = 70.
    EXPECT_EQ(TableLine(orders, "Total"), "Total|70.00") << orders;
}

}  // namespace
