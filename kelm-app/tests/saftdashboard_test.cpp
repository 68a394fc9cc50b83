// The audit-file page through the real kelm-app.cgi: the warning of an old format for a recent
// period, the download (its name, the XML alone, valid against the official schema), the series
// rows and the note on a report cut at its limit; the cells of the problems table.

#include "app_fixture.h"

#include "test_cgi.h"

#include "saftdashboard.h"

#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Posts the audit-file form as a signed-in user and reads the answer as a page or as a download,
// depending on the button sent. SetUp must finish first: it gives the company, the producer
// settings, the tax code and the customer's address that the file is built from, and leaves the
// session on the audit page, which the later posts rely on. The tests then add documents of 2014
// by SQL and compare counts, headers and markup. The AuditFrame tests at the end need no request;
// they call SaftProblemRow directly.
class SaftPage : public MainAppTest {
protected:
    void SetUp() override
    {
        MainAppTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The product name comes back in the download's file name, stripped of its spaces and dot:
        // "Kelm Gestao 5.1" becomes "KelmGestao51".
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"KELM_SAFT_PRODUCT", "Kelm Gestao 5.1"},
                                          {"KELM_SAFT_PRODUCER", "Kelm Software, Lda"},
                                          {"KELM_SAFT_PRODUCER_TAXID", "PT500000001"},
                                          {"KELM_SAFT_CERTIFICATE", "1234"}})
            m_user.SetEnvironment(name, value);
        Sql("UPDATE sys_company SET cmp_adr_1='Rua da Empresa 1', cmp_adr_2='', cmp_adr_3='1000-001 Lisboa', "
            "cmp_phone='213000000', cmp_taxid='500100200', cmp_country='PT'");
        // Deleted before it is inserted, so that one row holds the parameter whatever the base
        // fixture laid out.
        Sql("DELETE FROM sys_params WHERE par_name='VATNameText'");
        Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('VATNameText', 'IVA')");
        Sql("UPDATE doc_taxes SET tax_code='NORM' WHERE tax_id='23'");
        // The address belongs to entity 1, the customer Invoice2014 writes its documents for.
        Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES (1, 'B1', 'Rua 1', '', "
            "'1000-001 Lisboa', 'PT')");
        // Post sends no app field, so this request is what puts the session on the page that
        // receives the form.
        m_user.Get("app=/15");
    }
    BrowserAnswer Post(const std::string& version, const std::string& from, const std::string& to,
                       const char* button = nullptr)
    {
        FormFields fields = {{"xmlv_saft", version}, {"saft_dt1", from}, {"saft_dt2", to}};
        // The button's name selects the action, its value is a filler; with a null button the form
        // is posted without an action.
        if (button)
            fields.push_back({button, "x"});
        return m_user.Post(fields);
    }
    // The files of the installation's temporary folder that a run could have left.
    int TemporaryFiles()
    {
        int files = 0;
        const std::filesystem::path folder = m_tree.Root() + "/temp";
        // Iterating a folder that does not exist would throw, so a missing folder counts as no
        // files.
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                files += entry.path().filename().string().find("tmp") != std::string::npos ? 1 : 0;
        return files;
    }
    // The rows of the problems table.
    static size_t ReportRows(const BrowserAnswer& page)
    {
        const size_t table = page.body.find("<table class=\"SAFTReport\">");
        if (table == std::string::npos)
            return 0;
        // If the closing tag is missing, the length runs past the end and substr stops at the end
        // of the page, so the rows are still counted.
        return Count(page.body.substr(table, page.body.find("</table>", table) - table), "<tr");
    }
    // An invoice of C1 in 2014 with one line of A1 (1 at 10, tax 23%).
    void Invoice2014(const std::string& series, int number, const std::string& status)
    {
        // The amounts agree with the single line below: 1 at 10 is 10 net, 23% of it is 2.3, and
        // the total is 12.3. A changed line needs changed totals here.
        Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_ety, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_ent_id, "
            "dhd_s_tmp, dhd_dt, dhd_tot, dhd_liq, dhd_tax, dhd_cur) VALUES ('I', 'c', 'Ic', '" + status + "', '" +
            series + "', '" + std::to_string(number) + "', 1, 'C1', '0', '2014-03-10', 12.3, 10, 2.3, 'EUR')");
        // MAX(rfi) ties the line to the header inserted just before, so no other document may be
        // inserted between the two statements.
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_dt, dit_type, dit_itm, dit_kit_id, dit_descr, dit_unit, dit_qty, "
            "dit_up, dit_tax) SELECT MAX(rfi), '2014-03-10', 'P', 1, 'A1', 'Parafuso', 'UN', 1, 10, 23 FROM doc_c_dhd");
    }
};

TEST_F(SaftPage, AnOldFormatForARecentPeriodIsOnlyAWarning)
{
    struct Case {
        const char* version;
        const char* from;
        bool warned;
    };
    // The start of the period decides, on the exact day: format 2013 is warned about from
    // 2014-01-01 but not from 2013-12-31, although both periods end in 2014. Format 2009 turns at
    // 2013-01-01 in the same way. An unknown version gives no warning.
    const Case cases[] = {
        {"2013", "2014-01-01", true}, {"2013", "2013-12-31", false}, {"2014", "2014-01-01", false},
        {"2014", "2009-01-01", false}, {"2009", "2013-01-01", true}, {"2009", "2012-12-31", false},
        {"abc", "2014-01-01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.from);
        const BrowserAnswer page = Post(c.version, c.from, "2014-12-31");
        EXPECT_EQ(Has(page, "old format"), c.warned) << page.body;
        // The totals must appear with or without the warning, which shows that it does not stop
        // the page.
        EXPECT_TRUE(Has(page, "id=\"saft_totals\"")) << page.body;
    }
}

TEST_F(SaftPage, TheDownloadIsTheFileAloneNamedForItsPeriodAndValid)
{
    Invoice2014("FT", 1, "000000");
    const BrowserAnswer download = Post("2014", "2014-01-01", "2014-12-31", "aDownload_SAFT");
    // The name is made of the format version, the company's tax id, both dates of the period and
    // the product name.
    EXPECT_NE(download.headers.find("SAF-T-PT-1_03_01-500100200-2014-01-01-2014-12-31-KelmGestao51.xml"),
              std::string::npos)
        << download.headers << download.body.substr(0, 3000);
    // Searching backwards from position 0 matches at the very start or not at all, so even a blank
    // line before the XML declaration fails. It is an assertion because validating anything else
    // would tell nothing.
    ASSERT_EQ(download.body.rfind("<?xml", 0), 0u) << download.body.substr(0, 3000);
    EXPECT_EQ(download.body.find("<html"), std::string::npos);
    m_tree.WriteFile("saft.xml", download.body);
    const std::string file = m_tree.Root() + "/saft.xml";
    const ProcessOutput lint = RunProcess(
        {"/usr/bin/xmllint", {"--noout", "--schema", std::string(KELM_SOURCE_DIR) + "/../shared/saft-xsd/SAFTPT1.03_01.xsd", file}});
    EXPECT_TRUE(lint.Succeeded()) << lint.err;
    // Nothing of the run stays behind in the temporary folder.
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(SaftPage, APeriodEndingBeforeItStartsSendsNoFileButThePageWithItsError)
{
    const BrowserAnswer page = Post("2014", "2014-12-31", "2014-01-01", "aDownload_SAFT");
    // The file name travels in the headers, so its absence there shows that the answer is a page
    // and not a download.
    EXPECT_EQ(page.headers.find("SAF-T-PT-"), std::string::npos) << page.headers;
    EXPECT_TRUE(Has(page, "id=\"saft_totals\"")) << page.body.substr(0, 3000);
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(SaftPage, ASeriesOfVoidedDocumentsOnlyCountsNone)
{
    Invoice2014("FT", 1, "000000");
    Invoice2014("FV", 1, "n00000");
    Invoice2014("FV", 2, "n00000");
    Sql("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title) "
        "VALUES ('EN.US', 'i', 'v', 'I', 'c', 'FV', 'Ic', 'Faturas anuladas')");
    const BrowserAnswer page = Post("2014", "2014-01-01", "2014-12-31", "aTest_SAFT");
    // The first number counts the documents in force and the second the voided ones: both FV
    // invoices have status "n00000" and give 0/2, the one FT invoice gives 1/0.
    EXPECT_TRUE(Has(page, "FV - Faturas anuladas (0/2)")) << page.body;
    EXPECT_TRUE(Has(page, "FT - Fatura (1/0)")) << page.body;
}

TEST_F(SaftPage, AReportOfFiftyProblemsIsNotedAsCutAndOneOfFortyNineIsNot)
{
    // Customers with a Portuguese address and no tax id, each with an order of 2014 (a document of
    // the period outside the file's sections): one problem each when the test checks the master files,
    // beside the problems of the period itself (sections without documents), counted first.
    auto customers = [this](int from, int to) {
        // The seq_1_to_N tables come from MariaDB's sequence engine and include both ends, so the
        // call adds to - from + 1 customers, named T1, T2 and on.
        Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) SELECT CONCAT('T', seq), CONCAT('Cliente ', "
            "seq), '', 'EUR' FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to));
        // NOT IN limits the insert to customers still without an address, so a second call leaves
        // those of the first untouched; the order insert below does the same.
        Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) SELECT rfi, 'B1', 'Rua 2', '', "
            "'1000-001 Lisboa', 'PT' FROM ent_c_ent WHERE ent_id LIKE 'T%' AND rfi NOT IN (SELECT adr_ent FROM ent_c_adr)");
        Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_ety, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_ent_id, "
            "dhd_s_tmp, dhd_dt, dhd_tot, dhd_liq, dhd_tax, dhd_cur) SELECT 'O', 'c', 'Oc', '000000', 'EN', "
            "SUBSTRING(ent_id, 2), rfi, ent_id, '0', '2014-03-10', 12.3, 10, 2.3, 'EUR' FROM ent_c_ent WHERE ent_id "
            "LIKE 'T%' AND rfi NOT IN (SELECT dhd_ent FROM doc_c_dhd)");
    };
    auto test = [this]() {
        return m_user.Post({{"xmlv_saft", "2014"}, {"saft_dt1", "2014-01-01"}, {"saft_dt2", "2014-12-31"},
                            {"chk_addr", "1"}, {"aTest_SAFT", "x"}});
    };
    // The period's own problems are measured, not assumed, and the customers fill the rest: with 4
    // of its own, 45 customers make 49 rows. The bounds on the count keep that difference
    // sensible.
    const size_t own = ReportRows(test());
    ASSERT_GT(own, 0u);
    ASSERT_LT(own, 10u);
    const int first = static_cast<int>(49 - own);
    customers(1, first);
    const BrowserAnswer fortyNine = test();
    EXPECT_EQ(ReportRows(fortyNine), 49u) << fortyNine.body;
    EXPECT_FALSE(Has(fortyNine, "limited to the first lines")) << fortyNine.body;
    // One more customer, numbered after the last, brings the report to exactly 50. Reaching the
    // limit is enough for the note, even with no further problem behind it.
    customers(first + 1, first + 1);
    const BrowserAnswer fifty = test();
    EXPECT_EQ(ReportRows(fifty), 50u) << fifty.body;
    EXPECT_TRUE(Has(fifty, "limited to the first lines")) << fifty.body;
}

// The problems table's cells: titles and messages escaped, a link keeps its markup and its query, a
// long message is cut and never the markup.
TEST(AuditFrame, ReportEntriesAreSafeHtml)
{
    VarSet("menuMain", "kelm-app.cgi");
    std::string longMessage;
    // Escaping turns each "x<" into the five characters "x&lt;", so 600 of them make 3000, far
    // beyond the 1024 a cell may hold.
    for (int i = 0; i < 600; ++i)
        longMessage += "x<";
    // The table name, row number and type code of a problem decide its link. The first entry has
    // no table and the stk_item one is expected as plain text too; the other three become links.
    const AuditProblem problems[] = {{"Customers [<C1> - A&B]", "Name <script>'x'</script>", "", 0, ""},
                                     {"Customers", "Invalid VAT ID", "ent_c_ent", 5, ""},
                                     {"Invoice", "<b>", "doc_c_dhd", 7, "Ic"},
                                     {"Article [A1]", "a<b", "stk_item", 9, ""},
                                     {"Suppliers", longMessage, "ent_s_ent", 3, ""}};
    std::vector<SaftProblemCells> cells;
    for (size_t i = 0; i < std::size(problems); ++i)
        cells.push_back(SaftProblemRow(i + 1, problems[i]));

    EXPECT_EQ(cells[0].key, "1 Customers [&lt;C1&gt; - A&amp;B]");
    EXPECT_EQ(cells[0].value, "Name &lt;script&gt;&#39;x&#39;&lt;/script&gt;");
    EXPECT_EQ(cells[3].key + "=" + cells[3].value, "4 Article [A1]=a&lt;b");
    const std::string& customer = cells[1].value;
    EXPECT_EQ(customer.rfind("<a href=\"#\" onclick=\"javascript: return qvWindow('", 0), 0u) << customer;
    EXPECT_NE(customer.find("EDet:rfi=5&app=C&EBrw:stt=101&EDet:stt=110&EDet:step=1&pop_up=ent_view')\">Invalid VAT ID</a>"),
              std::string::npos)
        << customer;
    // The ampersands of the link's query stay as they are; escaping applies to the message shown,
    // not to the address.
    EXPECT_EQ(customer.find("&amp;"), std::string::npos) << customer;
    EXPECT_NE(cells[2].value.find("kelm-app.cgi?pop_up=docview&typcod=Ic&view_rfi=7"), std::string::npos) << cells[2].value;
    EXPECT_NE(cells[2].value.find("\">&lt;b&gt;</a>"), std::string::npos) << cells[2].value;

    const std::string& link = cells[4].value;
    EXPECT_LE(link.size(), 1024u);
    // The lower bound shows that the message is cut close to the limit and not dropped altogether.
    EXPECT_GT(link.size(), 1000u);
    EXPECT_NE(link.find("app=V"), std::string::npos);
    ASSERT_GE(link.size(), 9u);
    // Nine characters are the closing tag's four and the last five of the message. Text cut at a
    // whole reference can end in just two ways, after "&lt;" or after the following "x"; an ending
    // such as "&l" matches neither.
    const std::string end = link.substr(link.size() - 9);   // whole references only
    EXPECT_TRUE(end == "x&lt;</a>" || end == "&lt;x</a>") << link;
}

// In a UTF-8 installation a long linked message is cut between characters, never inside one.
TEST(AuditFrame, ALongLinkIsCutBetweenCharacters)
{
    // Set before the first question about the character set, because the answer holds for the rest
    // of the process; if an earlier test has already settled it otherwise, this one is skipped.
    setenv("KELM_UTF8", "1", 1);
    if (!IsQuorinUTF8())
        GTEST_SKIP() << "the character set was decided earlier in this process";
    std::string message;
    // Each character takes two bytes, so the message is 1800 bytes long and has to be cut.
    for (int i = 0; i < 900; ++i)
        message += "\xC3\xA9";
    const std::string link = SaftProblemRow(1, {"Customers", message, "ent_c_ent", 1, ""}).value;
    unsetenv("KELM_UTF8");
    ASSERT_GT(link.size(), 4u);
    EXPECT_LE(link.size(), 1024u);
    EXPECT_EQ(link.substr(link.size() - 4), "</a>");
    // The two bytes before the closing tag must be one whole character. A cut after its first byte
    // would leave "\xA9\xC3" there instead.
    EXPECT_EQ(link.substr(link.size() - 6, 2), "\xC3\xA9") << "a character was cut in two";
}

}  // namespace
