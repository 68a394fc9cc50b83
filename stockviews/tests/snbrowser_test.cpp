// The serial-number list and picker as answers of the sn_screens program over the document engine's
// company: searches by number, bar code, article code and description, each number with its
// movements; the picker's modes and the values it keeps as numbers and letters.
#include "cgi_browser.h"
#include "engine_fixture.h"
#include "test_cgi.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The text of an answer's fragment without its markup, blanks squeezed.
std::string Plain(const std::string& html)
{
    std::string text = WithoutTags(html);
    std::string squeezed;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 6, "&nbsp;") == 0) {
            text[at + 5] = ' ';
            at += 5;
        }
        const char c = text[at];
        if (c == ' ' || c == '\n') {
            if (!squeezed.empty() && squeezed.back() != ' ')
                squeezed += ' ';
        } else {
            squeezed += c;
        }
    }
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return squeezed;
}

// The rows of class `cls` of the page, each as its cells' texts joined by "|".
std::vector<std::string> TableRows(const std::string& body, const std::string& open)
{
    std::vector<std::string> rows;
    for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const std::string row = body.substr(at, body.find("</tr>", at) - at);
        std::string cells;
        for (size_t cell = row.find("<td"); cell != std::string::npos; cell = row.find("<td", cell + 1)) {
            const size_t start = row.find('>', cell) + 1;
            cells += (cells.empty() ? "" : "|") + Plain(row.substr(start, row.find("</td>", start) - start));
        }
        rows.push_back(cells);
    }
    return rows;
}

class SerialScreens : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        ASSERT_EQ(m_testDb.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
        EngineTest::SetUp();
        Sql("CREATE TABLE sys_usr_profile (rfi INT AUTO_INCREMENT PRIMARY KEY, user_rfi INT, section CHAR(40), "
            "dt_created DATETIME, dt_modified DATETIME, var_data TEXT)");
        // SN1's numbers: SN-0001 came in by a stock entry and was invoiced to C1; SN-0002 has no movement.
        m_entry = InsertId("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp) VALUES "
                           "('1a', 'EN', '              7', '2024-01-10', '0')");
        m_invoice = InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_ent) VALUES "
                             "('Ic', 'FT', '              3', '2024-02-20', '0', " + Id(m_world.customer) + ")");
        Move(m_world.serial1, 'a', m_entry, 0, 0, "0", "2024-01-10", 1);
        Move(m_world.serial1, 'c', m_invoice, 0, m_world.customer, "8", "2024-02-20", 2);
        // A number of digits stored right-aligned, one whose bar code is 12, an article code " ab7".
        m_digits = Serial("                  12", "", m_world.serialArticle, "0");
        Serial("BC-XYZ", "12", m_world.serialArticle, "0");
        m_ab = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_s_sn) VALUES "
                        "('R', ' ab7', 'Martelo', 'UN', '1')");
        Serial("AB-1", "", m_ab, "0");
    }

    void Move(unsigned long serial, char letter, unsigned long document, unsigned long line, unsigned long party,
              const char* status, const char* date, int count)
    {
        Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_kit, ksm_ety, ksm_dhd, ksm_dit, ksm_ent, ksm_s_1, ksm_s_ood, ksm_dt, "
            "ksm_cnt) VALUES (" + Id(serial) + ", " + Id(m_world.serialArticle) + ", '" + letter + "', " +
            Id(document) + ", " + Id(line) + ", " + Id(party) + ", '" + status + "', '0', '" + date + "', " +
            std::to_string(count) + ")");
    }
    unsigned long Serial(const char* id, const char* barCode, unsigned long article, const char* status)
    {
        return InsertId(std::string("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_bc1, ksn_kit, ksn_qty, ksn_stock, "
                                    "ksn_loc1, ksn_s_1) VALUES ('S', '") +
                        id + "', '" + barCode + "', " + Id(article) + ", 1, 1, " + Id(m_world.warehouse1) + ", '" +
                        status + "')");
    }

    CgiBrowser Browser()
    {
        return CgiBrowser(m_tree, m_testDb.Name(), std::string(KELM_TEST_PROGRAMS) + "/sn_screens");
    }
    // The list after a search: the numbers shown, once each, in order.
    std::vector<std::string> Search(const std::string& text, const std::string& target)
    {
        CgiBrowser browser = Browser();
        browser.Get("screen=list&home=1");
        const BrowserAnswer page = browser.Post(
            {{"screen", "list"}, {"lSearch_for", text}, {"lSearch_in", target}, {"aSearch", "x"}});
        EXPECT_EQ(page.exitStatus, 0) << page.err;
        EXPECT_EQ(browser.Faults(), "");
        std::vector<std::string> numbers;
        for (const std::string& row : TableRows(page.body, "<tr class=\"ksn\"")) {
            const std::string number = row.substr(0, row.find('|'));
            if (numbers.empty() || numbers.back() != number)
                numbers.push_back(number);
        }
        return numbers;
    }
    BrowserAnswer Picker(const std::string& query)
    {
        CgiBrowser browser = Browser();
        const BrowserAnswer page = browser.Get("screen=picker&" + query);
        EXPECT_EQ(page.exitStatus, 0) << page.err;
        EXPECT_EQ(browser.Faults(), "");
        return page;
    }

    InstallTree m_tree;
    unsigned long m_entry = 0, m_invoice = 0, m_digits = 0, m_ab = 0;
};

TEST_F(SerialScreens, TheSearchFindsByNumberBarCodeArticleCodeAndDescription)
{
    typedef std::vector<std::string> Numbers;
    const struct {
        const char* text;
        const char* target;
        Numbers numbers;
    } cases[] = {
        {"12", "_sSerial_Number", {"12", "BC-XYZ"}},
        {"SN-0001", "_sSerial_Number", {"SN-0001"}},
        {"SN*", "_sSerial_Number", {"SN-0001", "SN-0002"}},
        {"ab*", "_sItem_Code", {"AB-1"}},
        {"ab7", "_sItem_Code", {}},
        {"SN1", "_sItem_Code", {"12", "BC-XYZ", "SN-0001", "SN-0002"}},
        {"rtel", "_sDescription", {"AB-1"}},
        {"*", "_sSerial_Number", {"AB-1", "12", "BC-XYZ", "SN-0001", "SN-0002"}},
        {"", "_sSerial_Number", {}},
        {"   ", "_sItem_Code", {}},
        {"x' OR '1'='1", "_sSerial_Number", {}},
        {"\"%", "_sDescription", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.target);
        EXPECT_EQ(Search(c.text, c.target), c.numbers);
    }
}

// Each number with its movements: the stock entry, the invoice to C1 with its number as a link to
// the document, the status after each; a number without movements on one row of its own. Names are
// written as text.
TEST_F(SerialScreens, EachNumberShowsItsMovements)
{
    Sql("UPDATE ent_c_ent SET ent_name='Cliente <b>Um</b> & Co' WHERE rfi=" + Id(m_world.customer));
    CgiBrowser browser = Browser();
    browser.Get("screen=list&home=1");
    const BrowserAnswer page = browser.Post(
        {{"screen", "list"}, {"lSearch_for", "SN-*"}, {"lSearch_in", "_sSerial_Number"}, {"aSearch", "x"}});
    ASSERT_EQ(page.exitStatus, 0) << page.err;
    const std::vector<std::string> rows = TableRows(page.body, "<tr class=\"ksn\"");
    const std::vector<std::string> expected = {
        "SN-0001|SN1|Berbequim|2024-01-10|7|Stock Moved|+||Available",
        "SN-0001|SN1|Berbequim|2024-02-20|3|Customer|C1|Cliente &lt;b&gt;Um&lt;/b&gt; &amp; Co|Sold",
        "SN-0002|SN1|Berbequim||||||",
    };
    EXPECT_EQ(rows, expected) << page.body;
    EXPECT_NE(page.body.find("pop_up=docview&amp;typcod=Ic&amp;view_rfi=" + Id(m_invoice)), std::string::npos);
    EXPECT_EQ(Plain(Between(page.body, "<p id=\"shown\">", "</p>")), "1");

    // A number asked by its record, as other screens link to it.
    const BrowserAnswer one = browser.Get("screen=list&ksnsrch1=1&ksnrfi=" + Id(m_world.serial2));
    EXPECT_EQ(TableRows(one.body, "<tr class=\"ksn\"").size(), 1u);
    EXPECT_EQ(browser.Faults(), "");
}

// A page of numbers reads their movements, with the movements' documents and parties, in one
// statement: twelve numbers of two movements each cost the statements of three, each still showing
// its own.
TEST_F(SerialScreens, ManyNumbersCostTheStatementsOfThree)
{
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_s_sn) VALUES (900, 'R', LPAD(900, 15, ' '), "
        "'Contado', 'UN', '1')");
    // For number 900+n (codes all digits, right-aligned as their creation stores them) a stock entry
    // and a sale to customer 900+n.
    const auto numbers = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 900 + seq, LPAD(900 + seq, 15, ' '), "
            "CONCAT('Cliente ', 900 + seq)" + range);
        Sql("INSERT INTO doc_a_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp) SELECT 900 + seq, '1a', 'EN', "
            "LPAD(900 + seq, 15, ' '), '2024-01-10', '0'" + range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_ent) SELECT 900 + seq, "
            "'Ic', 'FT', LPAD(900 + seq, 15, ' '), '2024-02-20', '0', 900 + seq" + range);
        Sql("INSERT INTO stk_sn (rfi, ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1) SELECT 900 + seq, "
            "'S', LPAD(900 + seq, 20, ' '), 900, 1, 0, " + Id(m_world.warehouse1) + ", '8'" + range);
        Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_kit, ksm_ety, ksm_dhd, ksm_dit, ksm_ent, ksm_s_1, ksm_s_ood, ksm_dt, "
            "ksm_cnt) SELECT 900 + seq, 900, 'a', 900 + seq, 0, 0, '0', '0', '2024-01-10', 1" + range);
        Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_kit, ksm_ety, ksm_dhd, ksm_dit, ksm_ent, ksm_s_1, ksm_s_ood, ksm_dt, "
            "ksm_cnt) SELECT 900 + seq, 900, 'c', 900 + seq, 0, 900 + seq, '8', '0', '2024-02-20', 2" + range);
    };
    const auto cost = [&](int last) {
        CgiBrowser browser = Browser();
        browser.Get("screen=list&home=1");
        const FormFields search = {{"screen", "list"}, {"lSearch_for", "900"}, {"lSearch_in", "_sItem_Code"},
                                   {"aSearch", "x"},   {"diag", "1"}};
        browser.Post(search);
        BrowserAnswer page;
        const int count = TracedStatements(m_tree, [&] { page = browser.Post(search); });
        const std::string number = std::to_string(900 + last);
        const std::vector<std::string> rows = TableRows(page.body, "<tr class=\"ksn\"");
        EXPECT_EQ(rows.size(), 2u * last) << page.body;
        for (const std::string& row : {number + "|900|Contado|2024-01-10|" + number + "|Stock Moved|+||Available",
                                       number + "|900|Contado|2024-02-20|" + number + "|Customer|" + number +
                                           "|Cliente " + number + "|Sold"})
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << page.body;
        EXPECT_EQ(browser.Faults(), "");
        return count;
    };
    numbers(1, 3);
    const int few = cost(3);
    numbers(4, 12);
    EXPECT_GT(few, 0);
    EXPECT_EQ(cost(12), few);
}

// The picker reads what its rows show (the warehouse or the document that holds each number, and
// whether a number left on consignment moved elsewhere) with its list, not a few statements a row:
// four times the numbers cost the statements of a fourth, each row still showing its own. A number
// the consignment's line moved that an invoice moved after is no longer the line's to sell.
TEST_F(SerialScreens, ManyPickedNumbersCostTheStatementsOfAFew)
{
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_s_sn) VALUES (900, 'R', LPAD(900, 15, ' '), "
        "'Contado', 'UN', '1')");
    const unsigned long consignment = InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_s_tmp) VALUES "
                                               "('Nc', 'GC', '              1', '0')");
    // For n: number 900+n in W1 and number 1900+n (codes all digits, right-aligned as their creation
    // stores them) sold by invoice 900+n, which holds it, after the consignment's line 55 moved it.
    const auto numbers = [&](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp) SELECT 900 + seq, 'Ic', 'FT', "
            "LPAD(900 + seq, 15, ' '), '2024-02-20', '0'" + range);
        Sql("INSERT INTO stk_sn (rfi, ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1, ksn_ety, ksn_dhd) "
            "SELECT 900 + seq, 'S', LPAD(900 + seq, 20, ' '), 900, 1, 1, " + Id(m_world.warehouse1) + ", '0', '', 0" +
            range + " UNION ALL SELECT 1900 + seq, 'S', LPAD(1900 + seq, 20, ' '), 900, 1, 0, 0, '8', 'c', 900 + seq" +
            range);
        Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_kit, ksm_ety, ksm_dhd, ksm_dit, ksm_ent, ksm_s_1, ksm_s_ood, ksm_dt, "
            "ksm_cnt) SELECT 1900 + seq, 900, 'c', " + Id(consignment) + ", 55, 0, '8', '0', '2024-02-01', 1" + range);
    };
    const struct {
        const char* name;
        std::string query;
        const char* late;   // the texts of the last row, "#" standing for its number
        bool invoiced;      // number 2900, sold by invoice 901, is listed
    } cases[] = {
        {"a sale from W1", "nSNMovFlag=S&nSNLocation=" + Id(m_world.warehouse1), "9#|Available|W1", false},
        {"a delivery", "nSNMovFlag=D", "19#|Sold|FT 9#", true},
        {"a sale from the consignment line", "nSNMovFlag=S&nOrgDty=N&nOrgDHD=" + Id(consignment) + "&nOrgDIT=55",
         "19#|Sold|FT 9#", false},
    };
    const auto costs = [&](int last) {
        std::vector<int> counts;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CgiBrowser browser = Browser();
            const std::string query = "screen=picker&diag=1&ksn_kit=900&snrmin=1&snrmax=2&" + c.query;
            browser.Get(query);
            BrowserAnswer page;
            counts.push_back(TracedStatements(m_tree, [&] { page = browser.Get(query); }));
            std::string late = c.late;
            for (size_t at = late.find('#'); at != std::string::npos; at = late.find('#'))
                late.replace(at, 1, last < 10 ? "0" + std::to_string(last) : std::to_string(last));
            const std::vector<std::string> rows = TableRows(page.body, "<tr");
            EXPECT_NE(std::find(rows.begin(), rows.end(), late), rows.end()) << late << page.body;
            EXPECT_EQ(std::count(rows.begin(), rows.end(), "2900|Sold|FT 901"), c.invoiced ? 1 : 0) << page.body;
            EXPECT_EQ(page.Hidden("sn_rowmax"), std::to_string(last - (c.invoiced ? 0 : 1)));
            EXPECT_EQ(browser.Faults(), "");
        }
        return counts;
    };
    numbers(1, 3);
    Sql("INSERT INTO stk_sn (rfi, ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1, ksn_ety, ksn_dhd) "
        "VALUES (2900, 'S', LPAD(2900, 20, ' '), 900, 1, 0, 0, '8', 'c', 901)");
    Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_kit, ksm_ety, ksm_dhd, ksm_dit, ksm_ent, ksm_s_1, ksm_s_ood, ksm_dt, "
        "ksm_cnt) VALUES (2900, 900, 'c', " + Id(consignment) + ", 55, 0, '8', '0', '2024-02-01', 1), "
        "(2900, 900, 'c', 901, 0, 0, '8', '0', '2024-02-20', 2)");
    const std::vector<int> few = costs(3);
    numbers(4, 12);
    const std::vector<int> many = costs(12);
    for (size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_GT(few[n], 0) << cases[n].name;
        EXPECT_EQ(many[n], few[n]) << cases[n].name;
    }
}

// The picker lists the numbers a line may take: by the move kind, the warehouse and the origin line.
TEST_F(SerialScreens, ThePickerListsTheNumbersALineMayTake)
{
    // An order line moved SN-0002 (now sold); SN-0001 was sold by the invoice.
    const unsigned long order = InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_s_tmp) VALUES "
                                         "('Oc', 'EC', '              1', '0')");
    Sql("UPDATE stk_sn SET ksn_s_1='8' WHERE rfi IN (" + Id(m_world.serial1) + ", " + Id(m_world.serial2) + ")");
    Move(m_world.serial2, 'c', order, 55, m_world.customer, "8", "2024-03-01", 3);
    const std::string article = "ksn_kit=" + Id(m_world.serialArticle);
    const struct {
        const char* name;
        std::string query;
        std::vector<std::string> numbers;
        std::string range = "snrmin=2&snrmax=4";
    } cases[] = {
        {"a sale from W1", article + "&nSNMovFlag=S&nSNLocation=" + Id(m_world.warehouse1), {"12", "BC-XYZ"}},
        {"a sale from W2", article + "&nSNMovFlag=S&nSNLocation=" + Id(m_world.warehouse2), {}},
        {"a delivery, no origin", article + "&nSNMovFlag=D", {"SN-0001", "SN-0002"}},
        {"a delivery from the order line",
         article + "&nSNMovFlag=D&nOrgDty=O&nOrgDHD=" + Id(order) + "&nOrgDIT=55", {"SN-0002"}},
        {"a sale from the consignment line",
         article + "&nSNMovFlag=S&nOrgDty=N&nOrgDHD=" + Id(order) + "&nOrgDIT=55", {"SN-0002"}},
        {"a delivery from another line", article + "&nSNMovFlag=D&nOrgDty=O&nOrgDHD=" + Id(order) + "&nOrgDIT=56",
         {}},
        {"letters and numbers that are none",
         article + "&nSNMovFlag=D%27x&nSNLocation=" + Id(m_world.warehouse1) + "%29%3Balert(1)&nOrgDHD=" + Id(order) +
             "x&nOrgDIT=55",
         {"12", "BC-XYZ"},
         "snrmin=2%27)%3Balert(1)%2F%2F&snrmax=4x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowserAnswer page = Picker(c.query + "&" + c.range);
        std::vector<std::string> shown;
        for (size_t at = page.body.find("oc_selsn('sn_"); at != std::string::npos;
             at = page.body.find("oc_selsn('sn_", at + 1))
            shown.push_back(Plain(Between(page.body.substr(at), "\">", "</a>")));
        EXPECT_EQ(shown, c.numbers) << page.body;
        EXPECT_EQ(Plain(Between(page.body, "<p id=\"listed\">", "</p>")), c.numbers.empty() ? "0" : "1");
        if (c.numbers.empty()) {
            EXPECT_NE(page.body.find("setTimeout('window.close()')"), std::string::npos);
            continue;
        }
        EXPECT_EQ(page.Hidden("sn_rowmax"), std::to_string(c.numbers.size() - 1));
        EXPECT_NE(page.body.find("return sel_sn('0',2,4,'')"), std::string::npos);
        EXPECT_NE(page.body.find("return sel_sn('1',2,4,'')"), std::string::npos);
        EXPECT_EQ(page.body.find("alert(1)"), std::string::npos);
    }
}

}  // namespace
