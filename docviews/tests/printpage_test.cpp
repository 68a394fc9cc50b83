// Printing as a real request of the print_host program: the PDF answer under the document's print
// file name, converted by htmldoc and read back with pdftotext; the printed page and its template.
#include "print_world.h"

#include "cgi_browser.h"
#include "pdf_pages.h"
#include "test_cgi.h"

#include "paytypes.h"

#include "kstring.h"

#include <filesystem>
#include <string>

namespace {

using print_test::PrintTest;

// Runs the printing program as a process of its own. It sees the rows a test stores because it is
// given the same database name, but it takes its files from m_tree, so a template for it has to be
// written there and not under m_root.
class PrintPage : public PrintTest {
protected:
    CgiBrowser Browser()
    {
        return CgiBrowser(m_tree, Database().Name(), std::string(KELM_TEST_PROGRAMS) + "/print_host");
    }
    InstallTree m_tree;
};

const char* const kTemplate =
    "<html><body>\n"
    "<h1>$ser_title $dhd_sqno</h1>\n"
    "<table>\n"
    "<!-- ROWDATA_BEGIN -->\n"
    "<tr><td>$dit_kit_id</td><td>$dit_descr</td><td>$dit_tax</td></tr>\n"
    "<!-- ROWDATA_END -->\n"
    "</table>\n"
    "<p>VAT $taxes_tax1 and $taxes_tax2</p>\n"
    "<p>$dhd_notes</p>\n"
    "</body></html>\n";

TEST_F(PrintPage, PdfAndPage)
{
    const unsigned long id = Invoice({"1", "3"});
    // Markup characters are stored raw, so that the checks on $dhd_notes below can tell escaped
    // output from copied output.
    Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_text) VALUES (" + Id(id) + ", 'Obs <script>x</script> & co')");
    std::filesystem::create_directories(m_tree.Root() + "/www/html/0");
    m_tree.WriteFile("www/html/0/doc_template_inv.html", kTemplate);
    CDocHead head(nullptr, etCustomer);
    ASSERT_TRUE(head.RowLoad(id));
    std::string name;
    GetPrintFileName(head, name);
    // HTML closes up runs of blanks, so the PDF text is matched with the trimmed number; the page
    // source keeps any padding and is matched with the raw column.
    const std::string number = TrimLeft(head.GetStr("dhd_sqno"));

    CgiBrowser browser = Browser();
    const BrowserAnswer pdf = browser.Get("doc=" + Id(id) + "&print=1&pdf=1");
    ASSERT_EQ(pdf.Header("Content-Type"), "application/pdf") << pdf.all << pdf.err;
    EXPECT_EQ(pdf.Header("Content-Disposition"), "filename=" + ToUpper(name) + ".pdf");
    const std::string text = PdfText(pdf.body);
    // "Processed by" stands nowhere in kTemplate, so finding it shows text that printing adds
    // itself; the other texts come through the template.
    for (const std::string& expected : {"Fatura " + number, std::string("Parafuso"), std::string("A1"),
                                        std::string("VAT 23 and 13"), std::string("Processed by")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const BrowserAnswer page = browser.Get("doc=" + Id(id) + "&print=1");
    EXPECT_EQ(page.exitStatus, 0) << page.err;
    EXPECT_NE(page.body.find("<h1>Fatura " + std::string(head.GetStr("dhd_sqno"))), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Obs &lt;script&gt;x&lt;/script&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>x"), std::string::npos);
    EXPECT_NE(page.err.find("printFile=" + m_tree.Root() + "/www/html/0/doc_template_inv.html"), std::string::npos)
        << page.err;
    EXPECT_EQ(browser.Faults(), "");
    // Both requests count as prints: the PDF adds 1 and the page adds 1.
    EXPECT_EQ(One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(id)), "2");
}

}  // namespace
