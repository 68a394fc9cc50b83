// Automatic billing, batch printing and transport-document validation as answers of the real CGI
// program programs/autobilling_host.cpp over the engine's audit world (company, C1, F1, signed
// series FT "Ic", the article A1): delivery memos of two customers billed into invoices, stored
// documents printed in one answer, and transport documents listed, downloaded as a file that
// validates and coded from a response file.
#include "../../auditfile/tests/audit_sections.h"

#include "cgi_browser.h"
#include "pdf_pages.h"
#include "test_cgi.h"

#include "systables.h"

#include "resources.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine_test::AuditSectionsTest;
using engine_test::Texts;

class ScreensTest : public AuditSectionsTest {
protected:
    void SetUp() override
    {
        AuditSectionsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Create(CSysKeys());
        Create(CSysRelations());
        Create(CSysUserProfile());
        Create(CSysCompProfile());
        for (const char* name : {"form_auto.html", "form_account.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        for (const auto& setting : kSettings)
            m_browser.SetEnvironment(setting[0], setting[1]);
        m_browser.SetEnvironment(kSignKeyFileSetting, m_world.signingKey);
        m_c2 = Party('c', "C2", "Cliente Dois", "222222222");
        Sql("UPDATE ent_c_ent SET ent_cur='EUR'");
        // The privilege profiles the series choice asks.
        Sql("CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
            "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))");
        ClearErrors();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_browser.Faults(), "");
        AuditSectionsTest::TearDown();
    }

    // A final delivery memo of one A1 at 10 (taxed at `tax` percent) for `party` on that day of March
    // 2026.
    unsigned long Memo(unsigned long party, int day, const std::function<void(dhd_stru&)>& more = nullptr,
                       const char* tax = "0")
    {
        const std::string code = One("SELECT ent_id FROM ent_c_ent WHERE rfi=" + Id(party));
        dit_stru line = Article("1", "10");
        line.dit_tax = CDecimal(tax);
        return Make("Tc", "GT", {line}, [&](dhd_stru& header) {
            header.dhd_dt = CMyDateTime(strfmt("2026-03-%02d", day));
            header.dhd_dt_ef = header.dhd_dt;
            header.dhd_ent = static_cast<long>(party);
            Put(header.dhd_ent_id, code.c_str());
            header.dhd_bil_a = 0;
            if (more)
                more(header);
        });
    }
    std::vector<std::string> TempFiles() { return NamesIn(m_tree.Root() + "/temp"); }

    InstallTree m_tree;
    CgiBrowser m_browser{m_tree, m_testDb.Name(), std::string(KELM_TEST_PROGRAMS) + "/autobilling_host"};
    unsigned long m_c2 = 0;
};

// ---- Automatic billing -----------------------------------------------------------------------------------------

class AutoBilling : public ScreensTest {
protected:
    // The list of the pending-invoice figure of March 2026 in the variant `billing` (1 or 10).
    BrowserAnswer List(int billing)
    {
        return m_browser.Get("billing=" + std::to_string(billing) +
                             "&entry=_lPending_Invoice&dt1=01-03-2026&dt2=31-03-2026");
    }
    // Save with the boxes of those positions ticked, each with the record number its page gave it
    // (or the one given), in the target series.
    BrowserAnswer Save(const BrowserAnswer& page, const std::vector<int>& ticked, unsigned long series,
                       const std::vector<std::pair<int, std::string>>& forged = {}, const FormFields& more = {})
    {
        FormFields fields = {{"aSave", "Save"}, {"auto_serrfi", Id(series)}, {"dt1", page.Hidden("dt1")},
                             {"dt2", page.Hidden("dt2")}, {"max_auto", page.Hidden("max_auto")}};
        fields.insert(fields.end(), more.begin(), more.end());
        for (int n : ticked) {
            std::string record = page.Hidden("doc_" + std::to_string(n));
            for (const auto& [position, other] : forged)
                if (position == n)
                    record = other;
            fields.push_back({"docauto_" + std::to_string(n), "1"});
            fields.push_back({"doc_" + std::to_string(n), record});
        }
        return m_browser.Post(fields);
    }
    // The stored invoices: party, shipping date, 6th status character and their 'D' lines' sources.
    std::string Invoices()
    {
        return Rows("SELECT h.dhd_ent, IFNULL(DATE(h.dhd_shp_dt), '-'), SUBSTRING(h.dhd_s_stt, 6, 1), "
                    "IFNULL(GROUP_CONCAT(l.dit_itm ORDER BY l.dit_itm), '') FROM doc_c_dhd h LEFT JOIN doc_c_dit l ON "
                    "l.dit_dhd=h.rfi AND l.dit_type='D' WHERE h.dhd_typcod='Ic' AND h.dhd_s_tmp='0' GROUP BY h.rfi "
                    "ORDER BY h.rfi");
    }
};

// Two customers' memos (C1's interleaved by date with C2's) give one invoice each with a 'D' line per
// memo and the latest memo date as shipping date; a memo added after the list was drawn, a quote and
// a memo whose position names another document are not billed; posting again bills nothing.
TEST_F(AutoBilling, TheTickedMemosOfEachCustomerBecomeOneInvoice)
{
    const unsigned long c1late = Memo(m_world.customer, 5);
    const unsigned long c2 = Memo(m_c2, 4);
    const unsigned long c1early = Memo(m_world.customer, 3);
    const unsigned long c2other = Memo(m_c2, 6);
    Make("Qc", "OR", {Article("1", "10")}, [](dhd_stru& header) { header.dhd_dt = CMyDateTime("2026-03-04"); });
    const BrowserAnswer page = List(1);
    ASSERT_NE(page.body.find("id=\"docauto\""), std::string::npos) << page.all;
    // The customers' documents follow each other, every box preset on a first display.
    EXPECT_EQ(page.Hidden("doc_0") + " " + page.Hidden("doc_1") + " " + page.Hidden("doc_2") + " " +
                  page.Hidden("doc_3"),
              Id(c1early) + " " + Id(c1late) + " " + Id(c2) + " " + Id(c2other));
    EXPECT_EQ(page.Hidden("doc_4"), "");
    EXPECT_EQ(page.Hidden("max_auto"), "4");
    EXPECT_NE(page.body.find("id=\"docauto_3\"name=\"docauto_3\" checked"), std::string::npos);
    EXPECT_NE(page.body.find("function SelectAll()"), std::string::npos);

    Memo(m_c2, 20);   // added after the page was drawn: it lands after the four, unticked
    const BrowserAnswer done = Save(page, {0, 1, 2, 3}, m_world.invoiceSeries, {{3, Id(c1early)}});
    EXPECT_EQ(Invoices(), Id(m_world.customer) + "|2026-03-05|4|" + Id(std::min(c1early, c1late)) + "," +
                              Id(std::max(c1early, c1late)) + ";" + Id(m_c2) + "|2026-03-04|4|" + Id(c2))
        << done.body;
    EXPECT_NE(done.body.find("FT "), std::string::npos);
    EXPECT_NE(done.body.find("home=1&billing=0\"><img class=\"tb-ctrl\" alt=\"Back\""), std::string::npos);   // Back, now that it is done
    EXPECT_EQ(done.body.find("id=\"docauto_0\""), std::string::npos);

    const std::string before = Invoices();
    m_browser.Repost();
    EXPECT_EQ(Invoices(), before);
}

// One invoice per memo, in date order, each from its memo and due today at the earliest; a customer
// whose invoice cannot be made keeps its memo unbilled, the others are stored.
TEST_F(AutoBilling, OneInvoicePerMemoAndAFailureStoresNothingOfItsOwn)
{
    const unsigned long nameless = Party('c', "", "Sem Codigo", "");
    // Copies charge their own taxes: the memos are taxed.
    const unsigned long first = Memo(m_world.customer, 2, nullptr, "23");
    const unsigned long failing = Memo(nameless, 3, nullptr, "23");
    const unsigned long second = Memo(m_c2, 4, nullptr, "23");
    const BrowserAnswer page = List(10);
    EXPECT_EQ(page.Hidden("doc_0") + " " + page.Hidden("doc_1") + " " + page.Hidden("doc_2"),
              Id(first) + " " + Id(failing) + " " + Id(second));
    const BrowserAnswer done = Save(page, {0, 1, 2}, m_world.invoiceSeries);
    EXPECT_EQ(Rows("SELECT dhd_ent, dhd_org, dhd_dt_ef>=CURDATE() FROM doc_c_dhd WHERE dhd_typcod='Ic' AND "
                   "dhd_s_tmp='0' ORDER BY rfi"),
              Id(m_world.customer) + "|" + Id(first) + "|1;" + Id(m_c2) + "|" + Id(second) + "|1")
        << done.body;
    EXPECT_NE(done.body.find(Text("_eFailed_processing_entity")), std::string::npos) << done.body;
}

// Nothing ticked makes nothing; a target series that is not an invoice series, or that the user's
// privilege profile is denied, is refused and nothing is billed.
TEST_F(AutoBilling, NothingTickedOrAForeignSeriesBillsNothing)
{
    Memo(m_world.customer, 2);
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (5, 'D', " +
        Id(m_world.invoiceSeries) + ", '1')");
    struct Case {
        const char* name;
        std::vector<int> ticked;
        unsigned long series;
        const char* profile;
    };
    const Case cases[] = {{"nothing ticked", {}, m_world.invoiceSeries, "0"},
                          {"a receipt series", {0}, m_world.receiptSeries, "0"},
                          {"a return series", {0}, m_world.returnSeries, "0"},
                          {"a denied series", {0}, m_world.invoiceSeries, "5"}};
    for (const Case& c : cases) {
        const BrowserAnswer page = List(1);
        const BrowserAnswer done = Save(page, c.ticked, c.series, {}, {{"priv", c.profile}});
        EXPECT_EQ(Invoices(), "") << c.name << "\n" << done.body;
        if (!c.ticked.empty()) {
            EXPECT_NE(done.body.find(Text("_sInvalid_Document_Series")), std::string::npos) << c.name;
        }
    }
}

// ---- Batch printing -----------------------------------------------------------------------------------------------

class BatchPrinting : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::filesystem::create_directories(m_tree.Root() + "/www/html/0");
        m_tree.WriteFile("www/html/0/doc_template_inv.html",
                         "<html><body><h1>Printed $dhd_ser $dhd_sqno</h1></body></html>\n");
    }
    // The list of a series, then Print (or PDF) with the boxes of those documents ticked.
    BrowserAnswer PrintPost(unsigned long series, const std::vector<unsigned long>& documents, bool pdf)
    {
        const BrowserAnswer list = m_browser.Get("bprinting=1&lDocument=" + Id(series));
        EXPECT_NE(list.body.find("id=\"docprint\""), std::string::npos) << list.all;
        FormFields fields = {{"bprinting", "2"}, {pdf ? "aPDF" : "aPrint", "1"}};
        for (unsigned long id : documents)
            fields.push_back({"docprt_" + Id(id), "1"});
        return m_browser.Post(fields);
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

// Three ticked invoices print in one answer, with a page break between two of them, and as one PDF;
// a transport document without the authority's code is not printed; the list file is gone after.
TEST_F(BatchPrinting, TheTickedDocumentsPrintInOneAnswer)
{
    Sql("UPDATE sys_company SET cmp_ta_autprint=0");
    std::vector<unsigned long> invoices;
    for (int n = 0; n < 3; ++n)
        invoices.push_back(Make("Ic", "FT", {Article("1", "10")}));
    const unsigned long unprinted = Make("Ic", "FT", {Article("1", "10")});

    const BrowserAnswer posted = PrintPost(m_world.invoiceSeries, invoices, false);
    EXPECT_NE(posted.body.find("qvPrint('"), std::string::npos) << posted.body;
    EXPECT_NE(posted.body.find("bprinting=3&print=1&pdf=0"), std::string::npos) << posted.body;
    EXPECT_NE(posted.body.find("id=\"ordinary\""), std::string::npos);
    EXPECT_EQ(TempFiles().size(), 1u);

    const BrowserAnswer printed = m_browser.Get("bprinting=3&print=1&pdf=0");
    EXPECT_EQ(Count(printed.body, "<h1>Printed FT"), 3u) << printed.body;
    EXPECT_EQ(Count(printed.body, "class=\"PageBreak\""), 2u);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    // Printing again prints nothing: the file went with the first print.
    EXPECT_EQ(Count(m_browser.Get("bprinting=3&print=1&pdf=0").body, "<h1>Printed"), 0u);

    // The printed ones are listed unticked now, the others ticked.
    const BrowserAnswer list = m_browser.Get("bprinting=1&lDocument=" + Id(m_world.invoiceSeries));
    EXPECT_NE(list.body.find("id=\"docprt_" + Id(invoices[0]) + "\"name=\"docprt_" + Id(invoices[0]) + "\" unchecked"),
              std::string::npos)
        << list.body;
    EXPECT_NE(list.body.find("id=\"docprt_" + Id(unprinted) + "\"name=\"docprt_" + Id(unprinted) + "\" checked"),
              std::string::npos);

    PrintPost(m_world.invoiceSeries, invoices, true);
    const BrowserAnswer pdf = m_browser.Get("bprinting=3&print=1&pdf=1");
    ASSERT_EQ(pdf.Header("Content-Type"), "application/pdf") << pdf.all;
    const std::string text = PdfText(pdf.body);
    EXPECT_EQ(Count(text, "Printed FT"), 3u) << text;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});

    // A controlled transport document is printed only once the authority gave it its code.
    const unsigned long memo = Memo(m_world.customer, 3);
    const unsigned long transport = std::stoul(One("SELECT rfi FROM doc_series WHERE ser_id='GT' AND ser_ent='c'"));
    PrintPost(transport, {memo}, false);
    EXPECT_EQ(Count(m_browser.Get("bprinting=3&print=1&pdf=0").body, "<h1>Printed"), 0u);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    Sql("UPDATE doc_c_dsg SET dsg_idcode='AT1' WHERE dsg_dhd=" + Id(memo));
    PrintPost(transport, {memo}, false);
    EXPECT_EQ(Count(m_browser.Get("bprinting=3&print=1&pdf=0").body, "<h1>Printed GT"), 1u);
}

// A list file named in the session but lying outside the temporary directory is never read (the
// session's text is changed in place, each path of the same length as the real one).
TEST_F(BatchPrinting, AListOutsideTheTemporaryDirectoryPrintsNothing)
{
    const unsigned long invoice = Make("Ic", "FT", {Article("1", "10")});
    PrintPost(m_world.invoiceSeries, {invoice}, false);
    const std::vector<std::string> files = TempFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files[0];
    const std::string inside = m_tree.Root() + "/temp/" + name;
    const std::string beside = m_tree.Root() + "/tmp_/" + name;
    const std::string climbing = m_tree.Root() + "/temp/../T/" + name.substr(5);
    for (const std::string& path : {beside, climbing}) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(inside, path);
    }
    for (const std::string& path : {beside, climbing}) {
        ASSERT_EQ(path.size(), inside.size());
        Sql("UPDATE sys_sid SET var_data=REPLACE(var_data, '" + Escaped(inside) + "', '" + Escaped(path) + "')");
        const BrowserAnswer printed = m_browser.Get("bprinting=3&print=1&pdf=0");
        EXPECT_EQ(printed.body.find("<h1>Printed"), std::string::npos) << path << "\n" << printed.body;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        Sql("UPDATE sys_sid SET var_data=REPLACE(var_data, '" + Escaped(path) + "', '" + Escaped(inside) + "')");
    }
    // The real one still prints.
    EXPECT_NE(m_browser.Get("bprinting=3&print=1&pdf=0").body.find("<h1>Printed FT"), std::string::npos);
}

// ---- Transport-document validation ---------------------------------------------------------------------------

class TransportValidation : public ScreensTest {
protected:
    // A memo of C1 loaded on 10 March with one line of A1 (`more` changes it first).
    unsigned long Loaded(const std::function<void(dhd_stru&)>& more = nullptr)
    {
        return Memo(m_world.customer, 10, [&](dhd_stru& header) {
            Put(header.dhd_board, "Armazem");
            Put(header.dhd_board_dt, "2026-03-10 08:00:00");
            if (more)
                more(header);
        }, "23");
    }
    BrowserAnswer Page()
    {
        return m_browser.Get("billing=10&vkr2142=1&trdocs_dt1=01-01-2026&trdocs_dt2=31-12-2026");
    }
    std::string Box(char side, unsigned long id) { return std::string("doc_ta_") + side + Id(id); }
    // The schema's complaints about a file ("" when it validates), by xmllint.
    std::string SchemaCheck(const std::string& xml)
    {
        const std::string file = m_tree.Root() + "/check.xml";
        std::ofstream(file, std::ios::binary) << xml;
        const std::string schema = std::string(KELM_SOURCE_DIR) + "/../shared/saft-xsd/SAFTPT1.02_01.xsd";
        const std::string command = "xmllint --noout --schema '" + schema + "' '" + file + "' 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            if (pclose(pipe) == 0)
                return "";
        }
        return output.empty() ? "xmllint failed" : output;
    }
    BrowserAnswer Upload(const std::string& content)
    {
        return m_browser.PostMultipart({{"saftFile", content, "resposta.xml", "text/xml"}});
    }
};

// Only final, signed, uncoded, loaded documents with a moved quantity are listed, customers' then
// suppliers'; Confirm keeps the ticked one; the download is a 1.02_01 file of exactly that one;
// Confirm with none ticked says so.
TEST_F(TransportValidation, TheTickedDocumentsAreTheFileThatValidates)
{
    const unsigned long listed = Loaded();
    const unsigned long other = Loaded();
    const unsigned long unloaded = Memo(m_world.customer, 10);
    const unsigned long coded = Loaded();
    Sql("UPDATE doc_c_dsg SET dsg_idcode='AT1' WHERE dsg_dhd=" + Id(coded));
    const unsigned long nothing = Make("Tc", "GT", {Article("0", "10")}, [](dhd_stru& header) {
        Put(header.dhd_board_dt, "2026-03-10 08:00:00");
    });
    const unsigned long unsigned_ = Loaded();
    Sql("DELETE FROM doc_c_dsg WHERE dsg_dhd=" + Id(unsigned_));
    const unsigned long supplier = Make("Rs", "DV", {Article("1", "6")}, [](dhd_stru& header) {
        Put(header.dhd_board_dt, "2026-03-11 08:00:00");
    });

    const BrowserAnswer page = Page();
    ASSERT_NE(page.body.find("id=\"trdocs\""), std::string::npos) << page.all;
    for (unsigned long id : {unloaded, coded, nothing, unsigned_})
        EXPECT_EQ(page.body.find("\"" + Box('c', id) + "\""), std::string::npos) << id;
    const size_t first = page.body.find("\"" + Box('c', listed) + "\"");
    const size_t second = page.body.find("\"" + Box('c', other) + "\"");
    const size_t third = page.body.find("\"" + Box('s', supplier) + "\"");
    EXPECT_TRUE(first != std::string::npos && first < second && second < third && third != std::string::npos)
        << page.body;

    const BrowserAnswer none = m_browser.Post({{"aConfirm", "1"}});
    EXPECT_NE(none.body.find(Text("_sNo_documents_selected")), std::string::npos) << none.body;

    const BrowserAnswer confirmed = m_browser.Post({{"aConfirm", "1"}, {Box('c', listed), "1"}});
    EXPECT_NE(confirmed.body.find("name=\"" + Box('c', listed) + "\" value=\"1\""), std::string::npos)
        << confirmed.body;
    EXPECT_EQ(confirmed.body.find(Box('c', other)), std::string::npos);
    EXPECT_NE(confirmed.body.find("SubmitForm(event,'aSAFT')"), std::string::npos);

    const BrowserAnswer download = m_browser.Post({{"aSAFT", "1"}, {Box('c', listed), "1"}});
    ASSERT_NE(download.Header("Content-Disposition").find("SAF-T-PT-TRDOCS-"), std::string::npos) << download.all;
    EXPECT_EQ(SchemaCheck(download.body), "") << download.body;
    EXPECT_EQ(Texts(download.body, "DocumentNumber"), std::vector<std::string>{"Tc GT/1"});
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// The response file: each code stored on the document of that kind, series and number with a 201
// log entry; bad numbers, kinds and entities only warned about; "A" + "B/C" is series A, number BC;
// an earlier different code is kept; every text of the file is written escaped; the errors listed.
TEST_F(TransportValidation, TheResponseFileCodesTheDocuments)
{
    const unsigned long first = Loaded();   // GT 1
    // A lettered number no series may give any longer, as a document signed before that rule holds it.
    const unsigned long lettered = Loaded();
    Sql("UPDATE doc_c_dhd SET dhd_ser='A', dhd_sqno='BC' WHERE rfi=" + Id(lettered));
    Sql("UPDATE doc_c_dsg SET dsg_ser='A', dsg_sqno='BC' WHERE dsg_dhd=" + Id(lettered));
    const unsigned long coded = Loaded();   // GT 3
    Sql("UPDATE doc_c_dsg SET dsg_idcode='OLD' WHERE dsg_dhd=" + Id(coded));
    const unsigned long invoice = Make("Ic", "GT", {Article("1", "10")});   // GT 4, an invoice of that series id
    Page();
    const std::string response =
        "<?xml version=\"1.0\"?><FileProcResult>"
        "<DocumentInfo><DocumentNumber>Tc GT/1</DocumentNumber><ATDocCodeID>C&amp;1</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc A/B/C</DocumentNumber><ATDocCodeID>CODE2</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc GT/3</DocumentNumber><ATDocCodeID>NEW</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc GT/4</DocumentNumber><ATDocCodeID>BAD1</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc G/1</DocumentNumber><ATDocCodeID>SHORT</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc GT/" + std::string(34, '9') +
        "</DocumentNumber><ATDocCodeID>LONG</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Xc GT/1</DocumentNumber><ATDocCodeID>X</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tz GT/1</DocumentNumber><ATDocCodeID>Z</ATDocCodeID></DocumentInfo>"
        "<DocumentInfo><DocumentNumber>Tc /1234</DocumentNumber><ATDocCodeID>E</ATDocCodeID></DocumentInfo>"
        "<Error><ErrorMessage>Linha &lt;b&gt;errada&lt;/b&gt;</ErrorMessage><LineNumber>12</LineNumber></Error>"
        "</FileProcResult>";
    const BrowserAnswer report = Upload(response);
    EXPECT_EQ(Rows("SELECT dsg_dhd, dsg_idcode FROM doc_c_dsg WHERE dsg_idcode<>'' ORDER BY dsg_dhd"),
              Id(first) + "|C&1;" + Id(lettered) + "|CODE2;" + Id(coded) + "|OLD")
        << report.body;
    EXPECT_EQ(Rows("SELECT log_objrfi, log_objtab FROM sys_log WHERE log_mode=201 AND log_descr='" +
                   Escaped(Text("_sValidate_Transport_Documents")) + "' ORDER BY rfi"),
              Id(first) + "|doc_c_dhd;" + Id(lettered) + "|doc_c_dhd");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg WHERE dsg_dhd=" + Id(invoice) + " AND dsg_idcode<>''"), "0");
    const std::string& body = report.body;
    EXPECT_NE(body.find("C&amp;1"), std::string::npos);
    EXPECT_NE(body.find(Text("_sAlready_processed")), std::string::npos);
    EXPECT_NE(body.find(Text("_sInvalid_Document_Type") + std::string(": 'X'")), std::string::npos) << body;
    EXPECT_NE(body.find("Invalid Entity Type: 'z'"), std::string::npos);
    EXPECT_NE(body.find(Text("_sInvalid_Document_Series")), std::string::npos);
    EXPECT_NE(body.find(Text("_sItem_not_found")), std::string::npos);   // the invoice's number
    EXPECT_NE(body.find("Linha &lt;b&gt;errada&lt;/b&gt;"), std::string::npos) << body;
    EXPECT_EQ(body.find("<b>errada"), std::string::npos);
    EXPECT_EQ(body.find("id=\"trdocs\""), std::string::npos);   // Back instead of the list
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// Files that are not a response: the input errors, nothing stored.
TEST_F(TransportValidation, AFileThatIsNoResponseStoresNothing)
{
    Loaded();
    Page();
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"not XML", "this is no XML at all", "_sOpen_FileProcResult_Failed"},
        {"no FileProcResult", "<?xml version=\"1.0\"?><Other><DocumentInfo/></Other>", "_sFetch_FileProcResult_Failed"},
        {"an entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                      "<FileProcResult><DocumentInfo><DocumentNumber>Tc GT/1</DocumentNumber><ATDocCodeID>&e;"
                      "</ATDocCodeID></DocumentInfo></FileProcResult>", nullptr},
    };
    for (const Case& c : cases) {
        const BrowserAnswer report = Upload(c.content);
        if (c.message) {
            const bool either = report.body.find(Text("_sOpen_FileProcResult_Failed")) != std::string::npos ||
                                report.body.find(Text("_sFetch_FileProcResult_Failed")) != std::string::npos;
            EXPECT_TRUE(either) << c.name << "\n" << report.body;
        }
        EXPECT_EQ(report.body.find("root:"), std::string::npos) << c.name;
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg WHERE dsg_idcode LIKE '%root%'"), "0") << c.name;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.name;
    }
}

}  // namespace
