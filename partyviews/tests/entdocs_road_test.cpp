// The entity document reports as a signed-in user reaches them through the host program: each code's
// page, summary and CSV, the balances the receivable report stores, the opening balance of the account
// statement, the age columns, the documents a receipt settled and the amounts in thousands.
#include "parties_host_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class EntDocsRoad : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name) VALUES (7, 'R7', 'Rita Rep')");
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_phone, ent_cur, ent_bal, ent_s_nrpt) VALUES "
            "(1, 'C1', 'Alpha', '555 111', 'EUR', 99, '1'), (2, 'C2', '<b>x</b>', '', 'EUR', 99, '1'), "
            "(3, 'C3', 'Gamma', '', 'EUR', 99, '1')");
    }
    // A final document head of customer `entity`: kind letter, number, date (days before today or an
    // SQL date), status and total (net = total / 1.23 rounded, taxes the rest); `more` other columns.
    void Doc(int rfi, int entity, char kind, const std::string& number, const std::string& date, const char* status,
             const char* total, const std::string& more = "")
    {
        const std::string day = date[0] == '2' ? "'" + date + "'" : "CURDATE() - INTERVAL " + date + " DAY";
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ent, dhd_typcod, dhd_dty, dhd_ser, dhd_sqno, dhd_dt, dhd_dt_ef, dhd_ref, "
            "dhd_s_tmp, dhd_s_stt, dhd_tot, dhd_liq, dhd_taxes, dhd_ok, dhd_cur) VALUES (" + std::to_string(rfi) + ", " +
            std::to_string(entity) + ", '" + kind + "c', '" + kind + "', '" + number.substr(0, number.find(' ')) +
            "', '" + number.substr(number.find(' ') + 1) + "', " + day + ", " + day + ", 'ref" + std::to_string(rfi) +
            "', '0', '" + status + "', " + total + ", ROUND(" + total + " / 1.23, 2), " + total + " - ROUND(" + total +
            " / 1.23, 2), 0, 'EUR')");
        if (!more.empty())
            Sql("UPDATE doc_c_dhd SET " + more + " WHERE rfi=" + std::to_string(rfi));
    }
    // A report with an open period in the report's own currency unless the criteria say otherwise.
    BrowserAnswer Report(const std::string& code, const Fields& criteria = {})
    {
        return PartiesHostTest::Report(m_user, code, Merged({{"dt1", ""}, {"dt2", ""}, {"curr", ""}}, criteria));
    }
    BrowserAnswer Csv() { return m_user.Get("print=1&download=1"); }
    // The CSV line that begins with `start`, without its line end; "" when there is none.
    static std::string Line(const std::string& csv, const std::string& start)
    {
        for (size_t at = 0; at < csv.size();) {
            const size_t end = csv.find("\r\n", at);
            const std::string line = csv.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.rfind(start, 0) == 0)
                return line;
            if (end == std::string::npos)
                break;
            at = end + 2;
        }
        return "";
    }
};

TEST_F(EntDocsRoad, EachCodeGivesItsPageItsSummaryAndItsCsv)
{
    Doc(11, 1, 'I', "FT 1", "10", "201000", "123", "dhd_ok=23");
    Doc(12, 1, 'T', "GT 1", "9", "000000", "61.50");
    Doc(13, 2, 'I', "FT 2", "8", "001000", "246", "dhd_f_2='1'");
    Doc(14, 1, 'C', "NC 1", "7", "011000", "12.30");
    struct Case {
        const char* code;
        const char* numbers;   // the documents listed, in order
        bool csv;              // the toolbar offers the download
    };
    const Case cases[] = {
        {"21", "FT 1,NC 1,FT 2", true}, {"211", "FT 1,NC 1,FT 2", true}, {"23", "FT 1,NC 1,FT 2", true},
        {"231", "GT 1", true},          {"232", "NC 1", true},           {"234", "FT 1,NC 1,FT 2", false},
        {"235", "FT 2", true},
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = Report(c.code);
        std::string listed;
        for (const char* number : {"FT 1", "GT 1", "NC 1", "FT 2"})
            if (Has(page, std::string(number) + "</a>"))
                listed += std::string(listed.empty() ? "" : ",") + number;
        // The page order follows the entities (by name: "<b>x</b>" after "Alpha"), then the documents.
        EXPECT_EQ(listed.size(), std::string(c.numbers).size()) << c.code << page.body;
        for (const char* number : {"FT 1", "GT 1", "NC 1", "FT 2"})
            EXPECT_EQ(Has(page, std::string(number) + "</a>"), std::string(c.numbers).find(number) != std::string::npos)
                << c.code << " " << number;
        EXPECT_TRUE(Has(page, "class=\"iLst\"")) << c.code;
        EXPECT_FALSE(Has(page, "Unexpected database response")) << c.code << page.body;
        EXPECT_EQ(Count(page.body, "class=\"FmTot\"") > 0, true) << c.code;
        EXPECT_FALSE(Has(page, "<b>x</b>")) << c.code;
        EXPECT_EQ(Has(page, "&lt;b&gt;x&lt;/b&gt;"), std::string(c.numbers).find("FT 2") != std::string::npos) << c.code;
        EXPECT_EQ(Has(page, "print=1&amp;download=1") || Has(page, "print=1&download=1"), c.csv) << c.code;

        const BrowserAnswer summary = Report(c.code, {{"bysummary", "1"}});
        for (const char* number : {"FT 1", "GT 1", "NC 1", "FT 2"})
            EXPECT_FALSE(Has(summary, std::string(number) + "</a>")) << c.code << summary.body;
        EXPECT_TRUE(Has(summary, "class=\"FmTot\"")) << c.code;
        EXPECT_FALSE(Has(summary, "<b>x</b>")) << c.code;

        Report(c.code);
        const BrowserAnswer csv = Csv();
        EXPECT_EQ(Count(csv.body, "\n"), Count(csv.body, "\r\n")) << c.code;
        for (const char* number : {"FT 1", "GT 1", "NC 1", "FT 2"})
            EXPECT_EQ(Has(csv, std::string(";\"") + number + "\";"),
                      std::string(c.numbers).find(number) != std::string::npos)
                << c.code << " " << number << csv.body;
        // A total line per entity and the grand total.
        const size_t entities = std::string(c.numbers).find("FT 2") != std::string::npos &&
                                        std::string(c.numbers) != "FT 2" ? 2 : 1;
        EXPECT_EQ(Count(csv.body, ";\"Total\";\"\";"), entities + 1) << c.code << csv.body;
        EXPECT_TRUE(Has(csv, "\"<b>x</b>\"") || std::string(c.numbers).find("FT 2") == std::string::npos) << c.code;
    }
}

TEST_F(EntDocsRoad, TheReceivableWithoutPeriodStoresEachCustomersOpenTotal)
{
    Doc(11, 1, 'I', "FT 1", "10", "201000", "123", "dhd_ok=23, dhd_srep=7");
    Doc(14, 1, 'C', "NC 1", "7", "011000", "12.30");
    Doc(15, 1, 'I', "FT 3", "6", "101000", "500");
    const std::string balances = "SELECT CONCAT(ent_id, '=', ent_bal, '/', ent_s_nrpt) FROM ent_c_ent ORDER BY rfi";
    // A filter on the representative, another currency or a period store nothing; a period also
    // passes over the customers without documents.
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc) VALUES ('USD', 'Dollar', 2, 2)");
    Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1), "
        "('USD', '2000-01-01', 0.5)");
    for (const Fields& criteria : {Fields{{"srep_sel", "7"}}, Fields{{"curr", "USD"}}, Fields{{"dt1", "2000-01-01"}}}) {
        const BrowserAnswer page = Report("21", criteria);
        EXPECT_EQ(Rows(balances), "C1=99.00000/1;C2=99.00000/1;C3=99.00000/1") << criteria.front().first;
        if (criteria.front().first == "dt1") {
            EXPECT_FALSE(Has(page, "Gamma")) << page.body;
        }
    }
    const BrowserAnswer page = Report("21");
    EXPECT_EQ(Rows(balances), "C1=110.70000/0;C2=0.00000/0;C3=0.00000/0") << page.body;
}

TEST_F(EntDocsRoad, TheStatementOpensWithTheBalanceBeforeItsPeriod)
{
    Doc(11, 1, 'I', "FT 1", "2025-01-05", "001000", "100");
    Doc(12, 1, 'I', "FT 2", "2025-02-10", "001000", "50");
    Doc(13, 1, 'S', "FS 1", "2025-02-12", "100000", "30");
    Doc(14, 1, 'P', "RC 1", "2025-02-14", "111001", "20", "dhd_liq=20");
    Doc(15, 2, 'I', "FT 3", "2025-01-07", "001000", "40");
    Report("23", {{"dt1", "2025-02-01"}, {"dt2", "2025-02-28"}});
    const std::string csv = Csv().body;
    const std::string opening = Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"Total\";\"\";\"Previous Balance\"");
    EXPECT_NE(opening, "") << csv;
    EXPECT_LT(csv.find(opening), csv.find("\"FT 2\"")) << csv;
    EXPECT_NE(opening.find(";\"100.00\";"), std::string::npos) << opening;
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"FT 2\"").find(";\"50.00\";\"\";\"150.00\";"), std::string::npos)
        << csv;
    // A cash sale is paid as it is made: debit and credit alike, the balance unchanged.
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"FS 1\"").find(";\"30.00\";\"30.00\";\"150.00\";"),
              std::string::npos)
        << csv;
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"RC 1\"").find(";\"\";\"20.00\";\"130.00\";"), std::string::npos)
        << csv;
    // A customer with only earlier documents: the opening balance and the total.
    EXPECT_NE(Line(csv, "\"C2\";").find("Previous Balance"), std::string::npos) << csv;
    EXPECT_EQ(Count(csv, "\"C2\";"), 2u) << csv;
    EXPECT_NE(csv.find("\"C2\";\"<b>x</b>\";\"\";\"Total\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"40.00\";"),
              std::string::npos)
        << csv;
    // Without a start nothing lies before the period.
    Report("23", {{"dt1", ""}, {"dt2", "2025-02-28"}});
    EXPECT_FALSE(Has(Csv(), "Previous Balance"));
}

TEST_F(EntDocsRoad, AgesFillTheColumnsOfTheirLimits)
{
    Doc(11, 1, 'I', "FT 1", "0", "001000", "10");
    Doc(12, 1, 'I', "FT 2", "95", "001000", "20");
    Doc(13, 1, 'I', "FT 3", "4000", "001000", "40");
    const BrowserAnswer none = Report("211");
    EXPECT_FALSE(Has(none, "&gt;= ")) << none.body;
    Sql("INSERT INTO ent_debt_ages (age_days) VALUES (60), (30), (90)");
    const BrowserAnswer page = Report("211");
    for (const char* label : {"&lt; 30", "&lt; 60", "&lt; 90", "&gt;= 90"})
        EXPECT_TRUE(Has(page, label)) << label << page.body;
    Report("211");
    const std::string csv = Csv().body;
    // Days, total, settled, pending, then the four age columns.
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"FT 1\"").find(";\"1\";\"10.00\";\"0.00\";\"10.00\";\"10.00\";\"\";\"\";\"\";"),
              std::string::npos)
        << csv;
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"FT 2\"").find(";\"20.00\";\"\";\"\";\"\";\"20.00\";"),
              std::string::npos)
        << csv;
    EXPECT_NE(Line(csv, "\"C1\";\"Alpha\";\"555 111\";\"FT 3\"").find(";\"40.00\";\"\";\"\";\"\";\"\";"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(";\"10.00\";\"0.00\";\"0.00\";\"20.00\";"), std::string::npos) << "the grand total's ages" << csv;
}

TEST_F(EntDocsRoad, AReceiptListsTheDocumentsItSettledAndThousandsStayInTheCsv)
{
    Doc(11, 1, 'I', "FT 1", "10", "101000", "1234567.89");
    Doc(12, 1, 'I', "FT 2", "9", "101000", "50");
    Doc(13, 1, 'I', "FT 3", "9", "101000", "70");
    Doc(21, 1, 'P', "RC 1", "5", "011001", "1234567.89", "dhd_liq=1234567.89, dhd_org=11, dhd_orgref='FT 1'");
    Doc(22, 1, 'P', "RC 2", "4", "011001", "120", "dhd_liq=120");
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_up) VALUES "
        "(22, 'Pc', 'D', 'D00000', 12, 50), (22, 'Pc', 'D', 'D00000', 13, 70)");
    const BrowserAnswer page = Report("23", {{"thousd", "1"}});
    // The receipt's own (signed) total stands beside the invoice it was made from.
    EXPECT_TRUE(Has(page, "ref21<br />FT 1: -1235<br />")) << page.body;
    EXPECT_TRUE(Has(page, "ref22<br />FT 2: 50")) << page.body;
    EXPECT_TRUE(Has(page, "FT 3: 70")) << page.body;
    EXPECT_TRUE(Has(page, "Balance (k)")) << page.body;
    EXPECT_TRUE(Has(page, ">1235</td>")) << page.body;
    Report("23", {{"thousd", "1"}});
    const BrowserAnswer csv = Csv();
    EXPECT_TRUE(Has(csv, "1.234.567,89") || Has(csv, "1,234,567.89")) << csv.body;
}

}  // namespace
