// The document list as a signed-in user reaches it: a posted search lists the documents with links
// to their record screen (state 110) in their series, a row's link shows its document and Back from
// there lists the search again, pages move by "pnext" and "pprev", New hands the request to the
// record screen (state 201) in the chosen series, the worksheet link answers a download, and the
// home link returns to the list's home; Continue runs the listing report chosen on the home page, on
// the page and as a landscape PDF.
#include "doc_list_road.h"

#include "datetime.h"
#include "pdf_pages.h"
#include "test_directory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <regex>
#include <functional>
#include <tuple>
#include <vector>


namespace {

class DocListRoad : public DocListRoadTest {
protected:
    void SetUp() override
    {
        DocListRoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
            "ser_title, ser_c_mnu_u) VALUES (7, 'PT', 'i', 'v', 'I', 'c', 'FT', 'Ic', 'Fatura', '1')");
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente Um')");
        const std::string year = Rows("SELECT YEAR(CURDATE())");
        for (int n = 1; n <= 3; ++n)
            Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, "
                "dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ref) VALUES (" + std::to_string(n) + ", 'FT', '" +
                std::to_string(n) + "', 'Ic', 'I', '" + year + "-02-0" + std::to_string(n) +
                "', '000000', '0', 10, 8, 'EUR', 1, 'R" + std::to_string(n) + "')");
    }
    // The statements the list's download of lines sent, its body into `body`.
    int DownloadOfLines(std::string& body)
    {
        return TracedStatements(m_tree, [&] { body = m_user.Get("print=1&download=1&expcsv=1&diag=1").body; });
    }
    // Invoice FT n of customer 100+n for n from `from` to `to`, as their creation stores them (all-digit
    // codes right-aligned), each customer with a billing address but customer 102; no lines. Answers
    // the FROM clause of the numbers, for the lines the caller adds.
    std::string InvoicesOfTheirOwnCustomers(int from, int to, const std::string& year)
    {
        const std::string range = Numbers(from, to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq), CONCAT('5000001', 10 + seq)" + range);
        Sql("INSERT INTO ent_c_adr (rfi, adr_ent, adr_type, adr_1) SELECT 500 + seq, 100 + seq, 'B1', "
            "CONCAT('Rua ', 100 + seq)" + range + " WHERE seq <> 2");
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_bil_a, dhd_ref) SELECT seq, 'FT', LPAD(seq, 15, ' '), 'Ic', 'I', '" +
            year + "-04-01', '000000', '0', 10, 8, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' '), IF(seq = 2, 0, 500 + seq), "
            "CONCAT('R', seq)" + range);
        return range;
    }
    // The record links of the page's rows (every cell of a row carries its row's), "<document>@<series>"
    // joined by " ".
    static std::string RowLinks(const std::string& body)
    {
        std::string links;
        const std::string mark = "DDet:stt=110&amp;DDet:rfi=";
        for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
            const std::string rest = body.substr(at + mark.size());
            const std::string document = rest.substr(0, rest.find('&'));
            const std::string series = Between(rest, "lDocument=", "\"");
            const std::string link = document + "@" + series;
            if (links.size() < link.size() || links.compare(links.size() - link.size(), link.size(), link) != 0)
                links += (links.empty() ? "" : " ") + link;
        }
        return links;
    }
    // The statements the programs sent while `requests` ran, one a line, from the traces that an
    // administrator's requests with "diag=1" write (see TracedStatements). A session row not saved
    // within the last minute is written again by its next request to keep it from going idle: the
    // rows are stamped now first, so that a count never holds that write, however long the steps
    // before took.
    std::string Traced(const std::function<void()>& requests)
    {
        Sql(std::string("UPDATE sys_sid SET dt_modified='") + strtimestamp(0) + "'");
        std::string trace;
        for (const std::string& line : TracedStatementLines(m_tree, requests))
            trace += line + "\n";
        return trace;
    }
    // Invoice 3's `lines` lines of article 1 (its code right-aligned, as its creation stores it), copied
    // by the New link into a working copy that is redrawn twice: the first redraw keeps the session's
    // changes, the second is the page's own cost, whose trace (Traced) is the answer and whose page
    // goes to `body`. The invoice's customer is the caller's.
    // With `serialLine`, the line at that place (from 1) carries serial numbers.
    std::string WorkingCopyRedrawn(int lines, std::string& body, int serialLine = 0)
    {
        Sql("INSERT INTO stk_item (rfi, kit_id, kit_descr, kit_unit, kit_tax) VALUES (1, LPAD('1', 15, ' '), "
            "'Parafuso', 'UN', 23)");
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, "
            "dit_descr, dit_qty, dit_up, dit_tax, dit_tliq, dit_cur, dit_dt, dit_unit) SELECT 3, seq, 'Ic', 'P', "
            "IF(seq = " + std::to_string(serialLine) + ", 'P00010', 'P00000'), 1, LPAD('1', 15, ' '), "
            "CONCAT('Parafuso ', seq), 1, 10, 23, 10, 'EUR', CURDATE(), 'UN'" + Numbers(1, lines));
        CgiBrowser user = List();
        SignIn(user);
        user.Get("DDet:stt=110&DDet:rfi=3&lDocument=7");
        const std::string count = "name=\"NumDocLines\" value=\"" + std::to_string(lines) + "\"";
        const BrowserAnswer made = user.Get("lDocument=7&DDet:stt=201&DDet:step=1&aNew=1&nOrgRFI=3&org_sel=COPY");
        EXPECT_NE(made.body.find(count), std::string::npos) << made.body;
        user.Get("diag=1");
        const std::string trace = Traced([&] { body = user.Get("diag=1").body; });
        EXPECT_EQ(user.Faults(), "");
        EXPECT_NE(body.find(count), std::string::npos) << body;
        return trace;
    }
    // The rows of a working copy's three lines, whole: each line's number, its buttons linked to its
    // row, its article's link and its cells; the last line is the current one. With `serialLine`
    // (WorkingCopyRedrawn) that line carries serial numbers, which takes the insert button from every
    // line. The article's code is all digits, right-aligned as its creation stores it, and shown so.
    void ExpectLineRows(int serialLine)
    {
        std::string body;
        WorkingCopyRedrawn(3, body, serialLine);
        std::istringstream rfis(Rows("SELECT d.rfi FROM doc_c_dit d JOIN doc_c_dhd h ON h.rfi = d.dit_dhd WHERE "
                                     "h.dhd_s_tmp='1' ORDER BY d.dit_pos"));
        int number = 0;
        for (std::string rfi; std::getline(rfis, rfi, ';');) {
            const std::string n = std::to_string(++number);
            const std::string opening = "\" id=\"row-" + rfi + "\" ditRFI=\"" + rfi + "\">";
            const size_t at = body.find(opening);
            ASSERT_NE(at, std::string::npos) << rfi << "\n" << body;
            const size_t start = body.rfind("<tr ", at);
            const std::string row = body.substr(start, body.find("</tr>\n", at) + 6 - start);
            // The links' own addresses (session, action, cache breaker) and the images' folder aside.
            std::string drawn = std::regex_replace(row, std::regex("href=\"[^\"]*(itmstt=[0-9]+&amp;ditrfi=[0-9]+)\""),
                                                   "href=\"~$1\"");
            drawn = std::regex_replace(drawn, std::regex("src=\"[^\"]*/([a-z_]+\\.png)\""), "src=\"~$1\"");
            drawn = std::regex_replace(drawn, std::regex("qvWindow\\('[^']*(kitrfi=)"), "qvWindow('~$1");
            auto button = [&](const char* kind, const char* state, const char* image, const char* text) {
                return std::string("<a class=\"btn_sm row-") + kind + "\" href=\"~itmstt=" + state + "&amp;ditrfi=" +
                       rfi + "\"><img src=\"~" + image + "\" alt=\"" + text + "\" title=\"" + text + "\" class='row-" +
                       kind + "' /></a>";
            };
            const std::string expected =
                std::string("<tr class=\"drowsel-") + (number == 3 ? "1" : "0") + opening + "\n" +
                "<td class=\"rowno\" id=\"ditctl-" + rfi + "\" col_snum=\"col-1\" align=\"left\"><span class=\"rowno\">" +
                n + " </span>" + button("edit", "202", "edit_s.png", "Edit") +
                button("del", "302", "delete_s.png", "Delete") +
                (serialLine ? std::string() : button("ins", "201", "add_s.png", "Add")) + "</td>\n" +
                "<td class=\"ItDat\" col_snum=\"col-2\" align=\"left\"><a href=\"#rfi1\" onclick=\"qvWindow('~kitrfi=1"
                "&amp;app=A&amp;PBrw:stt=101&amp;PDet:stt=110&amp;PDet:step=1&amp;pop_up=art_view')\">" +
                std::string(14, ' ') + "1</a></td>\n"
                "<td class=\"ItDat\" id=\"dittxt-" + rfi + "\" col_snum=\"col-3\" align=\"left\" colspan=\"2\">Parafuso " +
                n + "</td>\n"
                "<td class=\"ItDat\" col_snum=\"col-4\" align=\"right\">1</td>\n"
                "<td class=\"ItDat\" col_snum=\"col-5\" align=\"left\">UN</td>\n"
                "<td class=\"ItDat\" col_snum=\"col-6\" align=\"right\">10.00</td>\n"
                "<td class=\"ItDat\" col_snum=\"col-7\" align=\"right\">23</td>\n"
                "<td class=\"ItDat\" col_snum=\"col-8\" align=\"right\">10.00</td>\n"
                "</tr>\n";
            EXPECT_EQ(drawn, expected) << row;
        }
        EXPECT_EQ(number, 3);
    }
    static int Lines(const std::string& trace) { return static_cast<int>(std::count(trace.begin(), trace.end(), '\n')); }
    // The listing report `report` from `from` to `to` (empty: unbounded), in summary with `summary`,
    // as Continue on the home page runs it, drawn twice: the first keeps what a session keeps, the
    // second is the page's own cost. Its statements go to `trace`, their number is the answer.
    int Listing(const std::string& report, const std::string& from, const std::string& to, bool summary,
                std::string& body, std::string& trace)
    {
        FormFields fields{{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", report},
                          {"lFrom", from},   {"lTo", to},               {"lSeries", ""},  {"lSales_Rep", "0"},
                          {"lOperator", "0"}, {"diag", "1"}};
        if (summary)
            fields.emplace_back("lSummary", "1");
        for (int pass = 0; pass < 2; ++pass)
            trace = Traced([&] { body = m_user.Post(fields).body; });
        return Lines(trace);
    }
    // The listing report `report` of the whole `year` (see Listing).
    int ListingOfTheYear(const std::string& report, const std::string& year, std::string& body, std::string& trace)
    {
        return Listing(report, year + "-01-01", year + "-12-31", false, body, trace);
    }
    // The FROM clause of the numbers `from` to `to`.
    static std::string Numbers(int from, int to)
    {
        return " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
    }
    // Customer 100+n for the numbers of `range` (Numbers), as their creation stores them: all-digit
    // codes, right-aligned.
    void Customers(const std::string& range)
    {
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq)" + range);
    }
    // For n from `from` to `to`: invoice FT 100+n of customer 100+n whose one reference line names
    // delivery memo GT 300+n, whose article line "Artigo 300+n" nets 1000+n, as their creation numbers
    // them (right-aligned), all of April of `year`.
    void InvoicesNamingMemos(int from, int to, const std::string& year)
    {
        const std::string range = Numbers(from, to);
        Customers(range);
        for (const auto& [base, series, typcod] : {std::tuple{100, "FT", "Ic"}, std::tuple{300, "GT", "Tc"}})
            Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, "
                "dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ent_id) SELECT " + std::to_string(base) + " + seq, '" + series +
                "', LPAD(" + std::to_string(base) + " + seq, 15, ' '), '" + typcod + "', '" + typcod[0] + "', '" + year +
                "-04-01', '000000', '0', 1000 + seq, 1000 + seq, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' ')" + range);
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_tliq, dit_pos) SELECT 100 + seq, "
            "'Ic', 'D', 'D00000', 300 + seq, 0, 1" + range);
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, dit_up, "
            "dit_tliq, dit_pos) SELECT 300 + seq, 'Tc', 'P', 'P00000', LPAD(seq, 15, ' '), CONCAT('Artigo ', 300 + seq), 1, "
            "1000 + seq, 1000 + seq, 1" + range);
    }
    // The row of the page `body` that lists FT 100+n (empty when there is none).
    static std::string InvoiceRow(const std::string& body, int n)
    {
        const size_t at = body.find("FT " + std::string(12, ' ') + std::to_string(100 + n));
        return at == std::string::npos ? "" : body.substr(at, body.find("</tr>", at) - at);
    }
    // "1,0nn.00": the amount of memo GT 300+n.
    static std::string MemoAmount(int n)
    {
        return "1," + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".00";
    }
    BrowserAnswer Search(const std::string& perPage)
    {
        return m_user.Post({{"bDocSrch", "1"}, {"aSearch", "Search"}, {"lDocument", "7"}, {"lBetween", ""},
                            {"lAnd", ""}, {"lStatus", "*"}, {"lLines_per_page", perPage}});
    }
};

TEST_F(DocListRoad, SearchListsRowsThatOpenTheirRecordAndPagesMove)
{
    const BrowserAnswer all = Search("100");
    EXPECT_NE(all.body.find("id=\"LR_DocBrowser\""), std::string::npos) << all.body;
    EXPECT_EQ(RowLinks(all.body), "1@7 2@7 3@7");

    EXPECT_EQ(RowLinks(Search("2").body), "1@7 2@7");
    EXPECT_EQ(RowLinks(m_user.Get("page=pnext").body), "3@7");
    EXPECT_EQ(RowLinks(m_user.Get("page=pprev").body), "1@7 2@7");
}

// A receipt's row names the documents it settles with their amounts, its origin when it has one, or
// its origin reference cell when it settles none; on every page and page size, each row its own.
TEST_F(DocListRoad, ReceiptRowsNameTheDocumentsTheySettle)
{
    Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
        "ser_title, ser_c_mnu_u) VALUES (8, 'PT', 'p', 'v', 'P', 'c', 'RC', 'Pc', 'Recibo', '1')");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // Receipts 11 to 15, one a day: 11 settles FT 1 and FT 2 (a text line between them), 12 was made
    // from FT 3, 13 settles nothing, 14 settles FT 3 and 15 a document no longer stored.
    for (int n = 1; n <= 5; ++n)
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, "
            "dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_org, dhd_orgref) VALUES (1" + std::to_string(n) + ", 'RC', '" +
            std::to_string(n) + "', 'Pc', 'P', '" + year + "-03-0" + std::to_string(n) + "', '000000', '0', 30, 30, "
            "'EUR', 1, " + (n == 2 ? "3" : "0") + ", 'X" + std::to_string(n) + "')");
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_s_stt, dit_itm, dit_up, dit_pos) VALUES (11, 'D00000', 1, 10, 1), "
        "(11, 'T00000', 1, 0, 2), (11, 'd00010', 2, 20, 3), (14, 'D00000', 3, 5, 1), (15, 'D00000', 999, 7, 1)");
    // The settled documents of each row, as the row shows them ("-" and the origin reference cell
    // when it has no such list), in the list's order.
    const auto Settled = [](const std::string& body) {
        std::vector<std::string> rows;
        const std::string mark = "<tr bgcolor=";
        for (size_t at = body.find(mark); at != std::string::npos;) {
            const size_t next = body.find(mark, at + 1);
            const std::string row = body.substr(at, next == std::string::npos ? std::string::npos : next - at);
            const std::string list = Between(row, "<table class=\"gen-table\" width=\"100%\">", "</table>");
            if (list.empty())
                rows.push_back("- " + Between(row, "DDet:rfi=", "&"));
            else
                rows.push_back(std::regex_replace(list, std::regex("<[^>]*>"), ""));
            at = next;
        }
        return rows;
    };
    const auto Search = [&](const char* perPage) {
        return m_user.Post({{"bDocSrch", "1"}, {"aSearch", "Search"}, {"lDocument", "8"}, {"lBetween", ""},
                            {"lAnd", ""}, {"lStatus", "*"}, {"lLines_per_page", perPage}});
    };
    const std::vector<std::string> all{"FT 1&nbsp;10.00FT 2&nbsp;20.00", "X2&nbsp;30.00", "- 13", "FT 3&nbsp;5.00",
                                       "- 15"};
    EXPECT_EQ(Settled(Search("100").body), all);
    EXPECT_EQ(Settled(Search("2").body), std::vector<std::string>(all.begin(), all.begin() + 2));
    EXPECT_EQ(Settled(m_user.Get("page=pnext").body), std::vector<std::string>(all.begin() + 2, all.begin() + 4));
    EXPECT_EQ(Settled(m_user.Get("page=pnext").body), std::vector<std::string>(all.begin() + 4, all.end()));
    // The cells beside the list are the row's own: each row links to its own record.
    const std::string page = Search("100").body;
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(page.find("RC " + std::to_string(n) + "</a>"), std::string::npos) << n << page;
}

// A page's statements do not grow with its rows: the customers of its rows, each a different one,
// are read with the page's rows, and a row reads nothing of its own.
TEST_F(DocListRoad, APageOfManyCustomersCostsTheStatementsOfAPageOfOne)
{
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // Customers as their creation stores them: all-digit codes, right-aligned.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
        "CONCAT('Cliente ', 100 + seq) FROM seq_1_to_40");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
        "dhd_liq, dhd_cur, dhd_ent, dhd_bil_a, dhd_ref) SELECT 100 + seq, 'FT', LPAD(100 + seq, 15, ' '), 'Ic', 'I', '" +
        year + "-04-01', '000000', '0', 10, 8, 'EUR', 100 + seq, seq, CONCAT('R', seq) FROM seq_1_to_40");
    // The statements of one search, from the trace an administrator's request writes.
    const auto statements = [this](const char* perPage, std::string& body) {
        return TracedStatements(m_tree, [&] {
            body = m_user.Post({{"bDocSrch", "1"}, {"aSearch", "Search"}, {"lDocument", "7"}, {"lBetween", ""},
                                {"lAnd", ""}, {"lStatus", "*"}, {"lLines_per_page", perPage}, {"diag", "1"}})
                       .body;
        });
    };
    std::string few, many;
    statements("3", few);   // the session's first search reads what later ones keep
    const int small = statements("3", few);
    const int large = statements("43", many);
    EXPECT_NE(few.find("Cliente Um"), std::string::npos);
    for (int n = 101; n <= 140; ++n)
        EXPECT_NE(many.find("Cliente " + std::to_string(n)), std::string::npos) << n;
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small);
}

// The download of one line a document costs the same statements for the three rows of one customer
// as for forty-three rows of forty-one: the entities of its rows are read with one statement.
TEST_F(DocListRoad, ADownloadOfManyCustomersCostsTheStatementsOfAFewRows)
{
    Search("100");
    const auto statements = [this](std::string& body) {
        return TracedStatements(m_tree, [&] { body = m_user.Get("print=1&download=1&expcsv=0&diag=1").body; });
    };
    std::string few, many;
    statements(few);   // the session's first download reads what later ones keep
    const int small = statements(few);
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // Customers as their creation stores them (all-digit codes, right-aligned), each document made
    // from an order (so that it names its origin rather than reading the documents it settles).
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
        "CONCAT('Cliente ', 100 + seq) FROM seq_1_to_40");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
        "dhd_liq, dhd_cur, dhd_ent, dhd_org, dhd_orgref, dhd_ref) SELECT 100 + seq, 'FT', LPAD(100 + seq, 15, ' '), "
        "'Ic', 'I', '" + year + "-04-01', '000000', '0', 10, 8, 'EUR', 100 + seq, 1, 'EC 1', CONCAT('R', seq) "
        "FROM seq_1_to_40");
    const int large = statements(many);
    EXPECT_NE(few.find("\"C1 - Cliente Um \";"), std::string::npos) << few;
    for (int n = 101; n <= 140; ++n)
        EXPECT_NE(many.find("\"" + std::to_string(n) + " - Cliente " + std::to_string(n) + " \";"), std::string::npos)
            << n << many;
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small);
}

// The download of one line a document line reads the lines of a block of documents together: the
// lines of twenty-three documents cost the statements of three's, each document's in its place in the
// list's order and its own lines in theirs.
TEST_F(DocListRoad, ADownloadOfLinesOfManyDocumentsCostsTheStatementsOfAFew)
{
    // Two lines a document, the second stored first.
    const auto lines = [this](int from, int to) {
        const std::string range = Numbers(from, to);
        struct Line {
            int base;
            const char* text;
            int place;
        } const both[] = {{4000, "Second", 2}, {5000, "First", 1}};
        for (const Line& line : both)
            Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_descr2, "
                "dit_qty, dit_pos) SELECT " + std::to_string(line.base) + " + seq, seq, 'Ic', 'P', 'P00000', LPAD(seq, 15, "
                "' '), '" + line.text + "', CONCAT('of ', seq), 1, " + std::to_string(line.place) + range);
    };
    lines(1, 3);
    Search("100");
    std::string few, many;
    DownloadOfLines(few);   // the session's first download reads what later ones keep
    const int small = DownloadOfLines(few);
    // Twenty more documents of the same customer, numbered as their creation numbers them.
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
        "dhd_liq, dhd_cur, dhd_ent, dhd_ref) SELECT 3 + seq, 'FT', LPAD(3 + seq, 15, ' '), 'Ic', 'I', '" + year +
        "-03-01', '000000', '0', 10, 8, 'EUR', 1, CONCAT('R', 3 + seq) FROM seq_1_to_20");
    lines(4, 23);
    const int large = DownloadOfLines(many);
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small);
    size_t last = 0;
    for (int n = 1; n <= 23; ++n)
        for (const char* line : {"First", "Second"}) {
            const size_t at = many.find("\"" + std::string(line) + "\";\"of " + std::to_string(n) + "\";");
            ASSERT_NE(at, std::string::npos) << line << " of " << n << many;
            EXPECT_GT(at, last) << line << " of " << n;
            last = at;
        }
}

// The download of lines writes each document's customer and billing address whole, read for a block
// of documents with its lines: the lines of twelve documents of twelve customers cost the statements
// of three's. A document without a billing address writes none, not the row before's.
TEST_F(DocListRoad, ADownloadOfLinesOfManyCustomersCostsTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // Document n of customer 100+n as their creation stores them (all-digit codes right-aligned),
    // with the customer's billing address, but for customer 102, which has none; a line each.
    const auto documents = [&](int from, int to) {
        const std::string range = InvoicesOfTheirOwnCustomers(from, to, year);
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, dit_pos) "
            "SELECT 4000 + seq, seq, 'Ic', 'P', 'P00000', LPAD(seq, 15, ' '), CONCAT('Linha ', seq), 1, 1" + range);
    };
    documents(1, 3);
    Search("100");
    std::string few, many;
    DownloadOfLines(few);   // the session's first download reads what later ones keep
    const int small = DownloadOfLines(few);
    documents(4, 12);
    const int large = DownloadOfLines(many);
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small);
    for (int n = 1; n <= 12; ++n) {
        const std::string customer = std::to_string(100 + n);
        const std::string address = n == 2 ? "\"\";" : "\"Rua " + customer + "\";";
        const std::string party = "\"5000001" + std::to_string(10 + n) + "\";\"" + customer + "\";\"Cliente " +
                                  customer + "\";\"\";\"\";\"\";" + address;
        const size_t line = many.find("\"Linha " + std::to_string(n) + "\";");
        ASSERT_NE(line, std::string::npos) << n << many;
        const size_t start = many.rfind('\n', line);
        EXPECT_NE(many.substr(start, line - start).find(party), std::string::npos) << n << many;
    }
}

// A page of the sales listing costs the same statements for the rows of one customer as for rows
// of forty-one: the parties of a window of rows are read with the window, and a row reads none.
TEST_F(DocListRoad, AListingPageOfManyCustomersCostsTheStatementsOfAPageOfOne)
{
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    const auto statements = [&](std::string& body, std::string& trace) {
        trace = Traced([&] {
            body = m_user.Post({{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", "11"},
                                {"lFrom", year + "-01-01"}, {"lTo", year + "-12-31"}, {"lSeries", ""},
                                {"lSales_Rep", "0"}, {"lOperator", "0"}, {"diag", "1"}})
                       .body;
        });
        return Lines(trace);
    };
    std::string few, many, fewTrace, manyTrace;
    statements(few, fewTrace);   // the session's first listing reads what later ones keep
    const int small = statements(few, fewTrace);
    // Customers as their creation stores them: all-digit codes, right-aligned; each with a tax number.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
        "CONCAT('Cliente ', 100 + seq), CONCAT('5000000', 10 + seq) FROM seq_1_to_40");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
        "dhd_liq, dhd_cur, dhd_ent, dhd_org, dhd_orgref, dhd_ref) SELECT 100 + seq, 'FT', LPAD(100 + seq, 15, ' '), "
        "'Ic', 'I', '" + year + "-01-01', '000000', '0', 10, 8, 'EUR', 100 + seq, 1, 'EC 1', CONCAT('R', seq) "
        "FROM seq_1_to_40");
    statements(many, manyTrace);   // the first listing of the longer period keeps its row count
    const int large = statements(many, manyTrace);
    EXPECT_NE(few.find("id=\"LR_Sales\""), std::string::npos) << few;
    EXPECT_NE(few.find("C1 - Cliente Um"), std::string::npos) << few;
    size_t named = 0;
    for (int n = 101; n <= 140; ++n)
        named += many.find(std::to_string(n) + " - Cliente " + std::to_string(n) + "  (5000000" +
                           std::to_string(n - 90) + ")") != std::string::npos;
    EXPECT_GT(named, 10u) << many;
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small) << "one customer:\n" << fewTrace << "\nforty-one:\n" << manyTrace;
}

// The taxes listing's download of lines writes each document's customer and billing address whole
// and its lines: those of a block of documents are read together, so twelve documents of twelve
// customers cost the statements of three, each line after its own document's party.
// The representatives a page of the sales listing names are read before its rows stream on the
// request's connection: read while they stream, they would first make it copy every row still to come.
TEST_F(DocListRoad, TheSalesListingReadsItsRepresentativesBeforeItsRowsStream)
{
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // A representative as its creation stores it: an all-digit code, right-aligned.
    Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name, ent_s_blk, ent_s_lck) VALUES (7, LPAD('7', 15, ' '), "
        "'Rep Sete', '0', '0')");
    Sql("UPDATE doc_c_dhd SET dhd_srep=7");
    std::string body;
    const std::string trace = Traced([&] {
        body = m_user.Post({{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", "11"},
                            {"lFrom", year + "-01-01"}, {"lTo", year + "-12-31"}, {"lSeries", ""},
                            {"lSales_Rep", "0"}, {"lOperator", "0"}, {"diag", "1"}})
                   .body;
    });
    EXPECT_NE(body.find(">Rep Sete<"), std::string::npos) << body;
    const size_t representatives = trace.find("SELECT rfi, ent_name FROM ent_r_ent");
    const size_t rows = trace.find("SELECT rfi, dhd_ser, ");
    ASSERT_NE(representatives, std::string::npos) << trace;
    ASSERT_NE(rows, std::string::npos) << trace;
    EXPECT_LT(representatives, rows) << trace;
}

TEST_F(DocListRoad, AListingDownloadOfLinesOfManyCustomersCostsTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // Invoice n of customer 100+n as their creation stores them (all-digit codes right-aligned),
    // with the customer's billing address, but for customer 102, which has none; two lines each.
    const auto documents = [&](int from, int to) {
        const std::string range = InvoicesOfTheirOwnCustomers(from, to, year);
        for (const int place : {2, 1})
            Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, "
                "dit_pos) SELECT " + std::to_string(4000 + 100 * place) + " + seq, seq, 'Ic', 'P', 'P00000', LPAD(seq, 15, "
                "' '), CONCAT('Linha ', seq, '.', " + std::to_string(place) + "), 1, " + std::to_string(place) + range);
    };
    const auto download = [&](std::string& body, std::string& trace) {
        m_user.Post({{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", "21"},
                     {"lFrom", year + "-01-01"}, {"lTo", year + "-12-31"}, {"lSeries", ""}, {"lSales_Rep", "0"},
                     {"lOperator", "0"}});
        trace = Traced([&] { body = m_user.Get("print=1&download=1&expcsv=1&diag=1").body; });
        return Lines(trace);
    };
    documents(1, 3);
    std::string few, many, fewTrace, manyTrace;
    download(few, fewTrace);   // the session's first download reads what later ones keep
    const int small = download(few, fewTrace);
    documents(4, 12);
    download(many, manyTrace);   // the first listing of more rows keeps its row count
    const int large = download(many, manyTrace);
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small) << "three:\n" << fewTrace << "\ntwelve:\n" << manyTrace;
    size_t last = 0;
    for (int n = 1; n <= 12; ++n) {
        const std::string customer = std::to_string(100 + n);
        const std::string address = n == 2 ? "\"\";" : "\"Rua " + customer + "\";";
        const std::string party = "\"5000001" + std::to_string(10 + n) + "\";\"" + customer + "\";\"Cliente " +
                                  customer + "\";\"\";\"\";\"\";" + address;
        for (const int place : {1, 2}) {
            const size_t line = many.find("\"Linha " + std::to_string(n) + "." + std::to_string(place) + "\";");
            ASSERT_NE(line, std::string::npos) << n << many;
            EXPECT_GT(line, last) << n << "." << place;
            last = line;
            const size_t start = many.rfind('\n', line);
            EXPECT_NE(many.substr(start, line - start).find(party), std::string::npos) << n << many;
        }
    }
}

// The documents the rows of a listing settle are read with the rows' window: the receipts listing's
// download of twelve receipts, and the taxes listing's download of twelve invoices, cost the
// statements of three, each row naming its own settled documents (or origin reference).
TEST_F(DocListRoad, ListingDownloadsOfManySettlingDocumentsCostTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // For n: invoice FT 100+n of customer 100+n with the reference of order EC 300+n, and receipt
    // RC 200+n settling the invoice, numbered as their creation numbers them (right-aligned).
    const auto documents = [&](int from, int to) {
        const std::string range = Numbers(from, to);
        Customers(range);
        for (const auto& [base, series, typcod] : {std::tuple{100, "FT", "Ic"}, std::tuple{200, "RC", "Pc"}})
            Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, "
                "dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_orgref) SELECT " + std::to_string(base) + " + seq, '" +
                series + "', LPAD(" + std::to_string(base) + " + seq, 15, ' '), '" + typcod + "', '" + typcod[0] + "', '" +
                year + "-04-01', '000000', '0', 10 + seq, 8, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' '), "
                "CONCAT('EC ', 300 + seq)" + range);
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_s_stt, dit_itm, dit_up, dit_pos) SELECT 200 + seq, 'Pc', "
            "'D00000', 100 + seq, 10 + seq, 1" + range);
    };
    struct Download {
        const char* report;
        const char* shows;   // around the number of each row's settled document ("#")
        int base;
    } const downloads[] = {{"14", "FT #: ", 100}, {"21", "\"EC #\";", 300}};
    // A download's statements (its second, the first keeping what a session keeps) and its body.
    std::string trace;
    const auto cost = [&](const Download& download, std::string& body) {
        for (int pass = 0; pass < 2; ++pass) {
            m_user.Post({{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", download.report},
                         {"lFrom", year + "-01-01"}, {"lTo", year + "-12-31"}, {"lSeries", ""}, {"lSales_Rep", "0"},
                         {"lOperator", "0"}});
            trace = Traced([&] { body = m_user.Get("print=1&download=1&expcsv=0&diag=1").body; });
        }
        return Lines(trace);
    };
    documents(1, 3);
    std::vector<int> few;
    std::string body;
    for (const Download& download : downloads)
        few.push_back(cost(download, body));
    documents(4, 12);
    for (size_t n = 0; n < std::size(downloads); ++n) {
        const int many = cost(downloads[n], body);
        EXPECT_GT(few[n], 0) << downloads[n].report;
        EXPECT_EQ(many, few[n]) << downloads[n].report << "\n" << trace;
        for (int row = 1; row <= 12; ++row) {
            std::string text = downloads[n].shows;
            text.replace(text.find('#'), 1, std::to_string(downloads[n].base + row));
            EXPECT_NE(body.find(text), std::string::npos) << downloads[n].report << " " << text << body;
        }
    }
}

// The receipts listing's page draws each row's payment type from the types read once: twelve
// receipts cost the statements of three, each row naming its own type.
TEST_F(DocListRoad, AReceiptsPageOfManyPaymentTypesCostsTheStatementsOfAFewRows)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // The payment types 1 and 2 as their creation stores them (right-aligned codes); receipt RC 200+n
    // of customer 100+n paid by type 1 or 2 in turn.
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type) VALUES (LPAD('1', 8, ' '), 'Numerario', 'M'), "
        "(LPAD('2', 8, ' '), 'Cartao', 'M')");
    const auto receipts = [&](int from, int to) {
        const std::string range = Numbers(from, to);
        Customers(range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_pay_type, dhd_pay_ref) SELECT 200 + seq, 'RC', LPAD(200 + seq, 15, "
            "' '), 'Pc', 'P', '" + year + "-04-01', '000000', '0', 10 + seq, 10 + seq, 'EUR', 100 + seq, LPAD(100 + seq, "
            "15, ' '), LPAD(1 + seq % 2, 8, ' '), CONCAT('REF', 200 + seq)" + range);
    };
    std::string trace;
    const auto page = [&](std::string& body) { return ListingOfTheYear("14", year, body, trace); };
    receipts(1, 3);
    std::string body;
    const int few = page(body);
    const std::string fewTrace = trace;
    receipts(4, 12);
    const int many = page(body);
    EXPECT_GT(few, 0);
    EXPECT_EQ(many, few) << "three:\n" << fewTrace << "\ntwelve:\n" << trace;
    for (int n = 1; n <= 12; ++n) {
        const size_t start = body.rfind("<tr", body.find("REF" + std::to_string(200 + n)));
        ASSERT_NE(start, std::string::npos) << n << body;
        const std::string whole = body.substr(start, body.find("</tr>", start) - start);
        EXPECT_NE(whole.find(n % 2 ? "Cartao" : "Numerario"), std::string::npos) << n << whole;
        EXPECT_EQ(whole.find(n % 2 ? "Numerario" : "Cartao"), std::string::npos) << n << whole;
    }
}

// The sales and taxes listings split each document by the nature of its lines, following its
// reference lines into the documents they name: those of a window of rows are read with the
// window, so twelve invoices each naming a delivery memo cost the statements of three, each row
// with its own memo's amount.
TEST_F(DocListRoad, ListingPagesOfManyReferenceLinesCostTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    std::string trace;
    const auto page = [&](const char* report, std::string& body) { return ListingOfTheYear(report, year, body, trace); };
    const char* const reports[] = {"11", "21"};
    InvoicesNamingMemos(1, 3, year);
    std::vector<int> few;
    std::vector<std::string> fewTraces;
    std::string body;
    for (const char* report : reports) {
        few.push_back(page(report, body));
        fewTraces.push_back(trace);
    }
    InvoicesNamingMemos(4, 12, year);
    for (size_t n = 0; n < std::size(reports); ++n) {
        const int many = page(reports[n], body);
        EXPECT_GT(few[n], 0) << reports[n];
        EXPECT_EQ(many, few[n]) << reports[n] << "\nthree:\n" << fewTraces[n] << "\ntwelve:\n" << trace;
        for (int row = 1; row <= 12; ++row) {
            const std::string whole = InvoiceRow(body, row);
            ASSERT_NE(whole, "") << reports[n] << " " << row << body;
            EXPECT_NE(whole.find(">" + MemoAmount(row) + "<"), std::string::npos) << reports[n] << " " << row << whole;
        }
    }
}

// Listings without dates, and summaries, read their documents a window at a time as the dated
// detail listings do: the record numbers of the whole listing first, then a window's headers,
// lines, the documents their reference lines name and its parties together. Twelve invoices each
// naming a delivery memo cost the statements of three, each row with its own memo's amount, and
// each summary totals every invoice.
TEST_F(DocListRoad, ListingsWithoutDatesAndSummariesOfManyDocumentsCostTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    const struct Case {
        const char* report;
        bool dated;
        bool summary;
    } cases[] = {
        {"11", false, false}, {"21", false, false}, {"11", true, true},  {"21", true, true},
        {"25", true, true},   {"27", false, true},  {"14", true, true},
    };
    // A listing without dates is one whose criteria the profile keeps without them (the form fills
    // in the whole year when they are left empty): the list in its listing state draws it again.
    const auto draw = [&](const Case& c, std::string& body, std::string& trace) {
        const int dated = Listing(c.report, year + "-01-01", year + "-12-31", c.summary, body, trace);
        if (c.dated)
            return dated;
        for (const char* table : {"sys_sid", "sys_usr_profile"})
            for (const char* name : {"_lFrom", "_lTo"})
                Sql(std::string("UPDATE ") + table + " SET var_data=REGEXP_REPLACE(var_data, '" + name + "&[^&]*&', '" +
                    name + "&&')");
        for (int pass = 0; pass < 2; ++pass)
            trace = Traced([&] { body = m_user.Get("diag=1").body; });
        EXPECT_EQ(trace.find("dhd_dt BETWEEN"), std::string::npos) << trace;
        return Lines(trace);
    };
    // Receipt RC 200+n settling invoice FT 100+n (its 'D' line names it).
    const auto receipts = [&](int from, int to) {
        const std::string range = Numbers(from, to);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ent_id) SELECT 200 + seq, 'RC', LPAD(200 + seq, 15, ' '), 'Pc', 'P', '" + year +
            "-04-02', '000000', '0', 1000 + seq, 1000 + seq, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' ')" + range);
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_up, dit_tliq, dit_pos) SELECT "
            "200 + seq, 'Pc', 'D', 'D00000', 100 + seq, 1000 + seq, 1000 + seq, 1" + range);
    };
    InvoicesNamingMemos(1, 3, year);
    receipts(1, 3);
    std::vector<int> few;
    std::vector<std::string> fewTraces;
    std::string body, trace;
    for (const Case& c : cases) {
        few.push_back(draw(c, body, trace));
        fewTraces.push_back(trace);
    }
    InvoicesNamingMemos(4, 12, year);
    receipts(4, 12);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const std::string label = std::string(c.report) + (c.dated ? " dated" : " undated") +
                                  (c.summary ? " summary" : " detail");
        const int many = draw(c, body, trace);
        EXPECT_GT(few[n], 0) << label;
        EXPECT_EQ(many, few[n]) << label << "\nthree:\n" << fewTraces[n] << "\ntwelve:\n" << trace;
        if (c.summary) {
            // The total of the twelve: 12,000 and 1 to 12.
            EXPECT_NE(body.find("12,078.00"), std::string::npos) << label << body;
            continue;
        }
        for (int row = 1; row <= 12; ++row) {
            const std::string whole = InvoiceRow(body, row);
            ASSERT_NE(whole, "") << label << " " << row << body;
            EXPECT_NE(whole.find(">" + MemoAmount(row) + "<"), std::string::npos) << label << " " << row << whole;
            EXPECT_NE(whole.find(std::to_string(100 + row) + " - Cliente " + std::to_string(100 + row)),
                      std::string::npos) << label << " " << row << whole;
        }
    }
}

// The taxes listing's download of one line a document line writes, for a reference line, the lines
// of the document it names: those of a block of documents are read together, so twelve invoices
// each naming a delivery memo cost the statements of three, each memo's line after its own
// invoice's party and before the reference line.
TEST_F(DocListRoad, AListingDownloadOfManyReferenceLinesCostsTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    const auto download = [&](std::string& body, std::string& trace) {
        for (int pass = 0; pass < 2; ++pass) {
            m_user.Post({{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", "21"},
                         {"lFrom", year + "-01-01"}, {"lTo", year + "-12-31"}, {"lSeries", ""}, {"lSales_Rep", "0"},
                         {"lOperator", "0"}});
            trace = Traced([&] { body = m_user.Get("print=1&download=1&expcsv=1&diag=1").body; });
        }
        return Lines(trace);
    };
    InvoicesNamingMemos(1, 3, year);
    std::string few, many, fewTrace, manyTrace;
    const int small = download(few, fewTrace);
    InvoicesNamingMemos(4, 12, year);
    const int large = download(many, manyTrace);
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small) << "three:\n" << fewTrace << "\ntwelve:\n" << manyTrace;
    size_t last = 0;
    for (int n = 1; n <= 12; ++n) {
        const size_t memo = many.find("\"Artigo " + std::to_string(300 + n) + "\";");
        ASSERT_NE(memo, std::string::npos) << n << many;
        EXPECT_GT(memo, last) << n;
        last = memo;
        const size_t start = many.rfind('\n', memo);
        const std::string line = many.substr(start, many.find('\n', memo) - start);
        EXPECT_NE(line.find("\"Cliente " + std::to_string(100 + n) + "\";"), std::string::npos) << n << line;
        // The reference line itself follows, on the next line, in the same invoice.
        const size_t next = many.find('\n', memo) + 1;
        const std::string reference = many.substr(next, many.find('\n', next) - next);
        EXPECT_NE(reference.find("\"" + std::to_string(100 + n) + "\";"), std::string::npos) << n << reference;
    }
}

// The co-payment listing recomputes each invoice from its service lines and their services: those
// of a window of rows are read with the window in one statement, so twelve invoices cost the
// statements of three, each row with its own parts.
TEST_F(DocListRoad, ACopaymentPageOfManyInvoicesCostsTheStatementsOfAFew)
{
    Sql("DELETE FROM doc_c_dhd");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    // The co-paying entity 1 and the co-payment service 2 (its part), which service 1 names; their
    // codes as their creation stores them (right-aligned).
    Sql("INSERT INTO srv_item (rfi, srv_id, srv_descr, srv_co_ent1, srv_co_srv11) VALUES (1, LPAD('1', 15, ' '), "
        "'Consulta', 1, 2), (2, LPAD('2', 15, ' '), 'Comparticipacao', 0, 0)");
    // For n: invoice FT 100+n of customer 100+n with a line of service 1 netting 10+n and a line of
    // service 2 netting 100+n.
    const auto invoices = [&](int from, int to) {
        const std::string range = Numbers(from, to);
        Customers(range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ent_id) SELECT 100 + seq, 'FT', LPAD(100 + seq, 15, ' '), 'Ic', 'I', '" + year +
            "-04-01', '000000', '0', 110 + 2 * seq, 110 + 2 * seq, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' ')" + range);
        for (const auto& [service, net, place] : {std::tuple{1, 10, 1}, std::tuple{2, 100, 2}})
            Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_qty, dit_tliq, "
                "dit_pos) SELECT 100 + seq, 'Ic', 'S', 'S00000', " + std::to_string(service) + ", LPAD('" +
                std::to_string(service) + "', 15, ' '), 1, " + std::to_string(net) + " + seq, " + std::to_string(place) +
                range);
    };
    std::string trace;
    const auto page = [&](std::string& body) { return ListingOfTheYear("29", year, body, trace); };
    invoices(1, 3);
    std::string body;
    const int few = page(body);
    const std::string fewTrace = trace;
    invoices(4, 12);
    const int many = page(body);
    EXPECT_GT(few, 0);
    EXPECT_EQ(many, few) << "three:\n" << fewTrace << "\ntwelve:\n" << trace;
    for (int n = 1; n <= 12; ++n) {
        const size_t at = body.find("FT " + std::string(12, ' ') + std::to_string(100 + n));
        ASSERT_NE(at, std::string::npos) << n << body;
        const std::string whole = body.substr(at, body.find("</tr>", at) - at);
        // The co-payer's part, the customer's and their sum.
        for (const int amount : {100 + n, 10 + n, 110 + 2 * n})
            EXPECT_NE(whole.find(">" + std::to_string(amount) + ".00<"), std::string::npos) << n << " " << amount << whole;
    }
}

// The display page of a stored document costs the same statements for fifty lines as for one: its
// lines come in one read, and a line reads nothing of its own.
TEST_F(DocListRoad, ADocumentOfFiftyLinesShowsWithTheStatementsOfOneOfOneLine)
{
    Sql("INSERT INTO stk_item (rfi, kit_id, kit_descr, kit_unit) VALUES (1, 'A1', 'Parafuso', 'UN')");
    for (const auto& [document, lines] : {std::pair{2, 1}, std::pair{3, 50}})
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_descr, "
            "dit_qty, dit_up, dit_tax, dit_tliq, dit_cur, dit_dt, dit_unit) SELECT " + std::to_string(document) +
            ", seq, 'Ic', 'P', 'P00000', 1, 'A1', CONCAT('Parafuso ', seq), 1, 10, 23, 10, 'EUR', CURDATE(), 'UN' "
            "FROM seq_1_to_" + std::to_string(lines));
    const auto shown = [&](int document, std::string& body, std::string& trace) {
        trace = Traced([&] {
            body = m_user.Get("DDet:stt=110&DDet:rfi=" + std::to_string(document) + "&lDocument=7&diag=1").body;
        });
        return Lines(trace);
    };
    // Each document is shown twice: the first display of a session, and of another document, keeps
    // the session's changes; the second is the page's own cost.
    std::string one, fifty, oneTrace, fiftyTrace;
    shown(2, one, oneTrace);
    const int small = shown(2, one, oneTrace);
    shown(3, fifty, fiftyTrace);
    const int large = shown(3, fifty, fiftyTrace);
    EXPECT_NE(one.find("Parafuso 1"), std::string::npos) << one;
    EXPECT_NE(fifty.find("Parafuso 50"), std::string::npos) << fifty;
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small) << "one line:\n" << oneTrace << "\nfifty lines:\n" << fiftyTrace;
}

// The edit page of a working copy costs the same statements for fifty lines as for five: the copy's
// lines come in one read, and a line reads nothing of its own. Each copy is made as the user makes
// it, by the New link of its stored invoice ("org_sel" COPY), in a session of its own.
TEST_F(DocListRoad, AWorkingCopyOfFiftyLinesEditsWithTheStatementsOfOneOfFive)
{
    Sql("INSERT INTO stk_item (rfi, kit_id, kit_descr, kit_unit) VALUES (1, 'A1', 'Parafuso', 'UN')");
    for (const auto& [document, lines] : {std::pair{2, 5}, std::pair{3, 50}})
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_descr, "
            "dit_qty, dit_up, dit_tax, dit_tliq, dit_cur, dit_dt, dit_unit) SELECT " + std::to_string(document) +
            ", seq, 'Ic', 'P', 'P00000', 1, 'A1', CONCAT('Parafuso ', seq), 1, 10, 23, 10, 'EUR', CURDATE(), 'UN' "
            "FROM seq_1_to_" + std::to_string(lines));
    const auto edited = [&](int document, std::string& body, std::string& trace) {
        CgiBrowser user = List();
        SignIn(user);
        const std::string origin = std::to_string(document);
        user.Get("DDet:stt=110&DDet:rfi=" + origin + "&lDocument=7");
        const BrowserAnswer made =
            user.Get("lDocument=7&DDet:stt=201&DDet:step=1&aNew=1&nOrgRFI=" + origin + "&org_sel=COPY");
        EXPECT_NE(made.body.find("name=\"bFmDoc\""), std::string::npos) << made.body;
        // The first redraw keeps the session's changes; the second is the page's own cost. The
        // session's row is left out of it: the new task's form keeps today's date there, so a redraw
        // after midnight writes it again, whatever the lines.
        user.Get("diag=1");
        trace = Traced([&] { body = user.Get("diag=1").body; });
        EXPECT_EQ(user.Faults(), "");
        std::istringstream lines(trace);
        int page = 0;
        for (std::string line; std::getline(lines, line);)
            page += line.find("sys_sid") == std::string::npos ? 1 : 0;
        return page;
    };
    std::string five, fifty, fiveTrace, fiftyTrace;
    const int small = edited(2, five, fiveTrace);
    const int large = edited(3, fifty, fiftyTrace);
    EXPECT_NE(five.find("name=\"NumDocLines\" value=\"5\""), std::string::npos) << five;
    EXPECT_NE(fifty.find("name=\"NumDocLines\" value=\"50\""), std::string::npos) << fifty;
    EXPECT_NE(fifty.find("Parafuso 50"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='1'"), "2") << "one working copy each";
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small) << "five lines:\n" << fiveTrace << "\nfifty lines:\n" << fiftyTrace;
    // The edit page shows no print choice, so it reads none of the print languages' names.
    EXPECT_EQ(fiftyTrace.find("_sSpanish"), std::string::npos) << fiftyTrace;
}

// The edit page of a working copy of fifty lines reads each row it shows once: the customer and its
// address, the tax row of the lines' rate, the task types, the copy itself. The origin's customer and
// article carry all-digit codes, right-aligned as their creation stores them; the copy is made by
// the New link of the stored invoice, as the user makes it.
TEST_F(DocListRoad, AWorkingCopyOfFiftyLinesReadsEachRowOnce)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) VALUES (2, LPAD('2', 15, ' '), 'Cliente Dois', "
        "'123456789')");
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES (2, 'B1', 'Rua 2', 'Lisboa', "
        "'1000-001', 'PT')");
    Sql("UPDATE doc_c_dhd SET dhd_ent=2 WHERE rfi=3");
    std::string body;
    const std::string trace = WorkingCopyRedrawn(50, body);
    EXPECT_NE(body.find("Parafuso 50"), std::string::npos);
    EXPECT_NE(body.find("Cliente Dois"), std::string::npos);
    // Each row the page shows, read once: (what the statement reads, the statements that read it).
    const struct {
        const char* read;
        int statements;
    } reads[] = {
        {"FROM ent_c_ent ", 1},                    // the customer, for the head and the entity box
        {"FROM ent_c_adr  WHERE ent_c_adr.rfi=", 1},   // its billing address
        {"FROM doc_taxes  WHERE tax=", 1},         // the lines' rate: the exemption check and the toolbar's
        {"FROM ent_act_types ORDER BY", 1},        // the new task's types: its default and its list
        {"FROM doc_c_dit ", 1},                    // the copy's lines
    };
    for (const auto& [read, statements] : reads) {
        int found = 0;
        for (size_t at = trace.find(read); at != std::string::npos; at = trace.find(read, at + 1))
            ++found;
        EXPECT_EQ(found, statements) << read << "\n" << trace;
    }
}

// A customer without a business address: the edit page of a working copy looks for it once, and
// draws the copy without one. The customer's code is all digits, right-aligned as its creation
// stores it; the copy is made by the New link of the stored invoice.
TEST_F(DocListRoad, AWorkingCopyLooksForAMissingBusinessAddressOnce)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) VALUES (2, LPAD('2', 15, ' '), 'Cliente Dois', "
        "'123456789')");
    Sql("UPDATE doc_c_dhd SET dhd_ent=2, dhd_bil_a=0, dhd_shp_a=0 WHERE rfi=3");
    std::string body;
    const std::string trace = WorkingCopyRedrawn(5, body);
    EXPECT_NE(body.find("Cliente Dois"), std::string::npos) << body;
    EXPECT_EQ(Rows("SELECT dhd_bil_a FROM doc_c_dhd WHERE dhd_s_tmp='1'"), "0");
    int lookups = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        lookups += line.find("FROM ent_c_adr ") != std::string::npos && line.find("adr_type='B1'") != std::string::npos &&
                   line.find("adr_ent=2") != std::string::npos;
    EXPECT_EQ(lookups, 1) << trace;
    // Each line's buttons (edit, delete, insert) link to its row.
    const std::string line = Rows("SELECT MAX(d.rfi) FROM doc_c_dit d JOIN doc_c_dhd h ON h.rfi = d.dit_dhd WHERE "
                                  "h.dhd_s_tmp='1'");
    for (const char* state : {"202", "302", "201"})
        EXPECT_NE(body.find(std::string("itmstt=") + state + "&amp;ditrfi=" + line + "\""), std::string::npos)
            << state << " " << line;
}

TEST_F(DocListRoad, EachLineOfAWorkingCopyIsDrawnWhole) { ExpectLineRows(0); }

TEST_F(DocListRoad, ALineWithSerialNumbersTakesTheInsertButtonFromEveryLine) { ExpectLineRows(2); }

TEST_F(DocListRoad, TheSeriesTitleInTheListTitleStaysText)
{
    Sql("UPDATE doc_series SET ser_title='<i>Fatura</i> & Co' WHERE rfi=7");
    const BrowserAnswer all = Search("100");
    EXPECT_NE(all.body.find("FT - &lt;i&gt;Fatura&lt;/i&gt; &amp; Co"), std::string::npos) << all.body;
    EXPECT_EQ(all.body.find("<i>Fatura</i>"), std::string::npos);
}

TEST_F(DocListRoad, ARowOpensItsDocumentAndBackListsTheSearchAgain)
{
    Search("100");
    const BrowserAnswer shown = m_user.Get("DDet:stt=110&DDet:rfi=2&lDocument=7");
    EXPECT_EQ(shown.body.find("id=\"LR_DocBrowser\""), std::string::npos) << shown.body;
    EXPECT_NE(shown.body.find("name=\"NumDocLines\""), std::string::npos) << shown.body;
    // Its reference, R2, and no other row's.
    EXPECT_NE(shown.body.find("R2"), std::string::npos) << shown.body;
    EXPECT_EQ(shown.body.find("R1"), std::string::npos);
    EXPECT_EQ(shown.body.find("R3"), std::string::npos);

    const BrowserAnswer back = m_user.Post({{"aBack", "Back"}});
    EXPECT_EQ(RowLinks(back.body), "1@7 2@7 3@7") << back.body;
    EXPECT_EQ(back.body.find("name=\"NumDocLines\""), std::string::npos);
}

TEST_F(DocListRoad, NewHandsTheRequestToTheRecordScreenInTheChosenSeries)
{
    Search("100");
    const BrowserAnswer created = m_user.Post({{"bDocSrch", "1"}, {"aNew", "New"}, {"lDocument", "7"}});
    // The record screen took the request in its add state for series 7 and drew its edit page.
    EXPECT_EQ(Between(created.body, "<p id=\"record\">", "</p>"), "ser=7");
    EXPECT_NE(created.body.find("name=\"bFmDoc\""), std::string::npos) << created.body;
    EXPECT_EQ(created.body.find("id=\"LR_DocBrowser\""), std::string::npos);
    const BrowserAnswer home = m_user.Get("home=1&billing=0");
    EXPECT_NE(home.body.find("name=\"bDocSrch\""), std::string::npos) << home.body;
}

TEST_F(DocListRoad, TheWorksheetLinkAnswersADownload)
{
    Search("100");
    const BrowserAnswer csv = m_user.Get("print=1&download=1&expcsv=0");
    EXPECT_NE(csv.body.find("\"FT\";\"3\";"), std::string::npos) << csv.headers << csv.body;
}

TEST_F(DocListRoad, ContinueRunsTheChosenListingReportOnThePageAndAsALandscapePdf)
{
    Sql("UPDATE doc_c_dhd SET dhd_tot=1234.5 WHERE rfi=3");
    // A check box is posted only when ticked.
    const auto Continue = [&](const char* report, bool summary) {
        FormFields fields{{"bDocSrch", "1"}, {"aContinue", "Continue"}, {"bReport", "1"}, {"lReport", report},
                          {"lFrom", ""},     {"lTo", ""},               {"lSeries", ""},  {"lSales_Rep", "0"},
                          {"lOperator", "0"}};
        if (summary)
            fields.emplace_back("lSummary", "1");
        return m_user.Post(fields);
    };
    for (const auto& [report, table] : std::vector<std::pair<const char*, const char*>>{
             {"11", "LR_Sales"}, {"14", "LR_Receipts"}, {"21", "LR_Taxes"}, {"23", "LR_IRS"}, {"25", "LR_EcoTax"},
             {"27", "LR_StampDuty"}, {"29", "LR_ARSService"}}) {
        const BrowserAnswer page = Continue(report, false);
        // Receipts, withholding and co-payment find nothing among plain invoices: the home page says so.
        const bool some = std::string("14 23 29").find(report) == std::string::npos;
        EXPECT_EQ(page.body.find(std::string("id=\"") + table + "\"") != std::string::npos, some) << report << page.body;
    }
    EXPECT_NE(Continue("11", true).body.find("id=\"LR_Sales_Summary\""), std::string::npos);

    const BrowserAnswer taxes = Continue("21", false);
    for (const char* link : {"DDet:stt=110&amp;DDet:rfi=1\"", "DDet:stt=110&amp;DDet:rfi=2\"", "DDet:stt=110&amp;DDet:rfi=3\""})
        EXPECT_NE(taxes.body.find(link), std::string::npos) << link << taxes.body;
    // The converter reads the page's images from the installation folder rather than from a server.
    m_user.SetEnvironment("KELM_BASE_URL", m_tree.Root() + "/www");
    const BrowserAnswer pdf = m_user.Get("print=1&pdf=1");
    ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << pdf.headers << pdf.body.substr(0, 3000);
    const std::string text = PdfText(pdf.body);
    EXPECT_NE(text.find("1,254.50"), std::string::npos) << "the total of the three: " << text;
    const size_t box = pdf.body.find("/MediaBox");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(pdf.body.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &width, &height), 4);
    EXPECT_GT(width, height) << "landscape";

    // An unknown report number is refused on the home page.
    const BrowserAnswer unknown = Continue("12", false);
    EXPECT_EQ(unknown.body.find("id=\"LR_"), std::string::npos);
    EXPECT_NE(unknown.body.find("name=\"bDocSrch\""), std::string::npos) << unknown.body;
}

}  // namespace
