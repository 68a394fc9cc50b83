// The choice of a document's template: the default name of each kind with its fallback, the series'
// own file, the company's layout choice (99), the search path and its select, the named templates of
// LocateTemplateFile, and the settings a stored document's series hands to printDocument.
#include "print_world.h"

#include "pdfoutput.h"

#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using print_test::PrintTest;

// "{db}" stands for the company's database identifier.
std::string WithDatabase(std::string path)
{
    // Replaces the first marker only, 4 being the length of "{db}"; a path without one comes back
    // unchanged, so the callers can pass every path of a case through here.
    if (const size_t at = path.find("{db}"); at != std::string::npos)
        path.replace(at, 4, GetDBID());
    return path;
}

// One row of the choice table: which files exist, what the series and the company ask for, and
// which file must win. A case that lists two files tests precedence, since both exist and only the
// expected one may be returned. The last field is compared only when a path is expected.
struct ChoiceCase {
    const char* what;
    std::vector<std::string> files;   // relative to the installation root
    const char* seriesFile;           // "" none; "@" + name: an absolute path under the root
    // Passed by reference to GetDocPrintTemplate, which may change it: 5 stays 5 when the file
    // lies in a folder searched for layout 5, and becomes 0 when only www/html/0 has it.
    unsigned select;
    unsigned rawModel;
    const char* typcod;
    unsigned mode;
    char origin;
    // May point into the test's local string inv, which therefore has to be declared before the
    // table and outlive it.
    const char* path;                 // relative to the root; "" not found
    unsigned selectAfter;
};

// Calls GetDocPrintTemplate directly, with no stored document. For layout 5 the pairs of files pin
// this order: documents/5 before documents, documents before www/html/0, and documents/{db} before
// www/html/5. A rawModel of 99 with a select above 0 drops the series' file for the default name;
// with select 0 the series' file is used.
TEST_F(PrintTest, TemplateChoice)
{
    const std::string inv = "www/html/0/doc_template_inv.html";
    const ChoiceCase cases[] = {
        {"mode 1: receipts", {"www/html/0/doc_template_rec.html", inv}, "", 0, 0, "Pc", 1, 0,
         "www/html/0/doc_template_rec.html", 0},
        {"mode 6: production", {"www/html/0/doc_template_man.html"}, "", 0, 0, "4a", 6, 0,
         "www/html/0/doc_template_man.html", 0},
        {"mode 7: transfers", {"www/html/0/doc_template_trx.html"}, "", 0, 0, "Xa", 7, 0,
         "www/html/0/doc_template_trx.html", 0},
        {"mode 8: financial", {"www/html/0/doc_template_fin.html"}, "", 0, 0, "Cc", 8, 0,
         "www/html/0/doc_template_fin.html", 0},
        {"mode 2 falls through to the letter", {"www/html/0/doc_template_est.html"}, "", 0, 0, "Oc", 2, 0,
         "www/html/0/doc_template_est.html", 0},
        {"return with origin R", {"www/html/0/doc_template_rma2.html"}, "", 0, 0, "Ac", 2, 'R',
         "www/html/0/doc_template_rma2.html", 0},
        {"return with origin S", {"www/html/0/doc_template_rma9.html"}, "", 0, 0, "Ac", 2, 'S',
         "www/html/0/doc_template_rma9.html", 0},
        {"return with origin 1", {"www/html/0/doc_template_rma1.html"}, "", 0, 0, "Ac", 2, '1',
         "www/html/0/doc_template_rma1.html", 0},
        {"return with another origin", {"www/html/0/doc_template_rma0.html"}, "", 0, 0, "Ac", 2, 'x',
         "www/html/0/doc_template_rma0.html", 0},
        {"dossier", {"www/html/0/doc_template_dossier.html"}, "", 0, 0, "Fc", 2, 0,
         "www/html/0/doc_template_dossier.html", 0},
        {"packing list", {"www/html/0/doc_template_pl.html"}, "", 0, 0, "Gc", 2, 0,
         "www/html/0/doc_template_pl.html", 0},
        {"stock papers of the stock side", {"www/html/0/doc_template_stock.html"}, "", 0, 0, "1a", 2, 0,
         "www/html/0/doc_template_stock.html", 0},
        {"letter 1 of another side is an invoice", {"www/html/0/doc_template_stock.html", inv}, "", 0, 0, "1c", 2, 0,
         inv.c_str(), 0},
        {"purchase", {"www/html/0/doc_purchase.html", inv}, "", 0, 0, "Is", 2, 0, "www/html/0/doc_purchase.html", 0},
        {"purchase falls back to the invoice", {inv}, "", 0, 0, "Is", 2, 0, inv.c_str(), 0},
        {"the invoice layout of its number first", {"www/html/3/doc_template_inv.html", inv}, "", 3, 0, "Ic", 2, 0,
         "www/html/3/doc_template_inv.html", 3},
        {"found only under 0: select 0", {inv}, "", 5, 5, "Ic", 2, 0, inv.c_str(), 0},
        {"documents before html", {"documents/doc_template_inv.html", inv}, "", 5, 5, "Ic", 2, 0,
         "documents/doc_template_inv.html", 5},
        {"the numbered documents folder first",
         {"documents/5/doc_template_inv.html", "documents/doc_template_inv.html"}, "", 5, 5, "Ic", 2, 0,
         "documents/5/doc_template_inv.html", 5},
        {"the company's folder after the shared one",
         {"documents/{db}/doc_template_inv.html", "www/html/5/doc_template_inv.html"}, "", 5, 5, "Ic", 2, 0,
         "documents/{db}/doc_template_inv.html", 5},
        {"the series' file by name", {"www/html/0/own.html", inv}, "own.html", 0, 0, "Ic", 2, 0,
         "www/html/0/own.html", 0},
        {"the series' file as a path that exists: used unchanged", {"elsewhere/own.html"}, "@elsewhere/own.html", 4,
         4, "Ic", 2, 0, "elsewhere/own.html", 4},
        {"99 with the company's 12: the default name, not the series' file",
         {"www/html/12/doc_template_inv.html", "www/html/0/own.html"}, "own.html", 12, 99, "Ic", 2, 0,
         "www/html/12/doc_template_inv.html", 12},
        {"99 with the company's 0: the series' file", {"www/html/0/own.html", inv}, "own.html", 0, 99, "Ic", 2, 0,
         "www/html/0/own.html", 0},
        {"the series' file has no fallback", {inv}, "own.html", 0, 0, "Ic", 2, 0, "", 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder& root = m_root;
        // Files left by the previous case could win the search or serve as a fallback, so each
        // case starts with these folders gone.
        for (const char* folder : {"documents", "www", "elsewhere"})
            std::filesystem::remove_all(root / folder);
        for (const std::string& file : c.files)
            Write(WithDatabase(file), "x\n");
        // "@elsewhere/own.html" becomes the absolute path of that file under the temporary root,
        // which is known only at run time; an empty name stays empty.
        const std::string seriesFile =
            c.seriesFile[0] == '@' ? root / (c.seriesFile + 1) : std::string(c.seriesFile);
        unsigned select = c.select;
        std::string path;
        // Empties the error list so that the check in the failing branch sees the messages of this
        // call alone.
        ClearErrors();
        const bool found = GetDocPrintTemplate(seriesFile.c_str(), select, c.typcod, c.mode, c.origin, path, c.rawModel);
        if (*c.path) {
            EXPECT_TRUE(found);
            EXPECT_EQ(path, root / WithDatabase(c.path));
            EXPECT_EQ(select, c.selectAfter);
        } else {
            EXPECT_FALSE(found);
            // On failure the path still hands back the series' file name, which gives the caller
            // something to put in its message.
            EXPECT_EQ(path, seriesFile);
            EXPECT_EQ(ErrorText("|"), "") << "a series file that is not found is reported by the caller";
        }
    }
}

TEST_F(PrintTest, NoTemplateAtAll)
{
    unsigned select = 0;
    // Starts with a text so that the empty path after the call is proven to be set by it. With no
    // series file named, the call itself reports the missing template, unlike the last case of
    // TemplateChoice.
    std::string path = "before";
    EXPECT_FALSE(GetDocPrintTemplate("", select, "Ic", 2, 0, path, 0));
    EXPECT_EQ(path, "");
    EXPECT_EQ(ErrorText("|"), std::string(qvString2(nullptr, "_sMissing_template_file")) + "|");
}

// Adds the files from the lowest precedence to the highest without removing any, so each new file
// has to beat all those before it: the company's folder, then www/html, then documents. Here
// www/html comes before the company's folder, whereas GetDocPrintTemplate takes documents/{db}
// before www/html/5.
TEST_F(PrintTest, LocateTemplateFile)
{
    EXPECT_EQ(LocateTemplateFile("letter.html"), "");
    const std::string company = std::string("documents/") + GetDBID() + "/letter.html";
    Write(company, "c\n");
    EXPECT_EQ(LocateTemplateFile("letter.html"), m_root / company);
    Write("www/html/letter.html", "b\n");
    EXPECT_EQ(LocateTemplateFile("letter.html"), m_root / "www/html/letter.html");
    Write("documents/letter.html", "a\n");
    EXPECT_EQ(LocateTemplateFile("letter.html"), m_root / "documents/letter.html");
}

// The series settings of a stored invoice as printDocument resolves them.
TEST_F(PrintTest, SeriesSettings)
{
    const unsigned long id = Invoice({"1"});
    Template("doc_template_inv.html", "<p>$ser_title</p>\n");
    // The three templates carry different tags, so the output tells which one was used: <l> for
    // layout 12, <own> for the series' file and <p> for the default.
    Write("www/html/12/doc_template_inv.html", "<!--item--><l>$dit_kit_id</l>\n");
    Write("www/html/0/own.html", "<own>$dhd_sqno</own>\n");

    // 99 hands the layout to the company: 12 prints labels and ignores the series' file.
    SeriesSet("ser_p_model='99', ser_print='own.html'");
    CompanyProfile.SetN("prtsel", 12);
    std::string out = Print(id);
    EXPECT_NE(out.find("<l>A1</l>"), std::string::npos) << out;
    // With 0 the company makes no choice of its own, and the same series setting of 99 now leads
    // to own.html.
    CompanyProfile.SetN("prtsel", 0);
    out = Print(id);
    EXPECT_NE(out.find("<own>"), std::string::npos) << out;

    // The series' file missing: "(1)" with its name.
    SeriesSet("ser_p_model='0', ser_print='gone.html'");
    // Starts true, so the false below must come from Print.
    bool ok = true;
    ClearErrors();
    out = Print(id, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ErrorText("|"), std::string(qvString2(nullptr, "_eMissing_file")) + ": gone.html (1)|");

    // The toolbar's check follows the same choice.
    CPrintableDocument doc(etCustomer, nullptr);
    // The series has to be initialised after loading, because the check depends on the file named
    // in its settings.
    ASSERT_TRUE(doc.LoadObject(id) && doc.InitSeries(0, m_world.invoiceSeries, nullptr));
    // False although the default invoice template exists: a series' file that is missing is not
    // replaced by it.
    EXPECT_FALSE(doc.CheckPrintFile());
    // The same object must now find the file without being loaded again. The prints below need it
    // too, as the series still names gone.html.
    Write("www/html/0/gone.html", "back\n");
    EXPECT_TRUE(doc.CheckPrintFile());

    // The PDF download name and the language: a profile's "prtlang" that is no print language is
    // not taken.
    SeriesSet("ser_p_lang='.'");
    UserProfile.Set("prtlang", "<script>");
    out = Print(id);
    EXPECT_STREQ(GetLangID(), GetDocLangID());
    UserProfile.Set("prtlang", "EN.UK");
    out = Print(id);
    EXPECT_STREQ(GetLangID(), "EN.UK");
    // The first ".pdf" must be the last four characters, so the extension stands at the end and
    // occurs once.
    EXPECT_EQ(std::string(GetPDFDownloadFileName()).find(".pdf"), std::string(GetPDFDownloadFileName()).size() - 4);
}

}  // namespace
