// What users typed reaches the printed page and the status block as text; the logo by option and
// modifier; the tax summary's forms.
#include "print_world.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"

#include <string>
#include <vector>

namespace {

using print_test::PrintTest;

// Holds a tag and a bare ampersand, so a text written raw at any place is caught by either one.
const char* const kTyped = "Nota <script>alert(1)</script> & co";
// Must stay the exact escape of kTyped: the expectations below are built from it, so the two
// change together.
const char* const kTypedEscaped = "Nota &lt;script&gt;alert(1)&lt;/script&gt; &amp; co";

// What a call writes.
template <typename Call>
std::string Written(Call&& call)
{
    // The diversion ends before the string is returned, because it writes into this local. The
    // result of the call is dropped, so callers check it inside the lambda or carry it out in a
    // captured variable.
    std::string out;
    cgiOutputToString(&out);
    call();
    cgiOutputToString(nullptr);
    return out;
}

TEST_F(PrintTest, TypedTextsAreWrittenAsText)
{
    const unsigned long id = Invoice({"1"});
    // The line break before "segunda" is part of the test: the three template variables below each
    // treat it differently.
    Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_text) VALUES (" + Id(id) + ", '" + std::string(kTyped) + "\nsegunda')");
    Sql("INSERT INTO sys_users (usr_name) VALUES ('<b>Operador</b> & filhos')");
    // The operator added just above is taken as the row with the highest rfi, so no other user may
    // be inserted in between.
    Sql("UPDATE doc_c_dhd SET dhd_pos=(SELECT MAX(rfi) FROM sys_users) WHERE rfi=" + Id(id));
    {
        CKelmDoc reasons(etCustomer);
        ASSERT_TRUE(reasons.SaveDocLineReason(id, 0, 'A', kTyped)) << ErrorText("|");
    }
    Template("doc_template_inv.html", "<pre>$dhd_notes</pre>\n<p>$dhd_obs</p>\n<p>$dhd_obs1</p>\n");
    // The print count of 1 expected in the status block rests on this being the test's single
    // print.
    const std::string page = Print(id);
    // $dhd_notes keeps the line break and ends with one more, $dhd_obs turns it into a br tag, and
    // $dhd_obs1 keeps it with nothing after it.
    EXPECT_NE(page.find(std::string("<pre>") + kTypedEscaped + "\nsegunda\n</pre>"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("<p>") + kTypedEscaped + "<br />segunda</p>"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("<p>") + kTypedEscaped + "\nsegunda</p>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);

    // Voided: the void reason joins the block.
    Sql("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('n', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" + Id(id));
    // Loaded only after the update, so that it reads the new status: the first character is
    // replaced and the rest kept, as "000000" would become "n00000".
    CPrintableDocument doc(etCustomer, nullptr);
    ASSERT_TRUE(doc.LoadObject(id));
    bool ok = false;
    const std::string block = Written([&] { ok = doc.printStatusInfo(); });
    EXPECT_TRUE(ok);
    EXPECT_NE(block.find(std::string("<p class=\"reason\">") + qvString2(nullptr, "_sReason_for_Voiding") + ": " +
                         kTypedEscaped + "</p>"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("&lt;b&gt;Operador&lt;/b&gt; &amp; filhos"), std::string::npos) << block;
    EXPECT_EQ(block.find("<script>"), std::string::npos) << block;
    // Finding the escaped name does not rule out a second, raw copy elsewhere in the block, hence
    // this separate check.
    EXPECT_EQ(block.find("<b>Operador"), std::string::npos) << block;
    EXPECT_NE(block.find(std::string(qvString2(nullptr, "_sPrint_Count")) + ": 1"), std::string::npos) << block;
    EXPECT_NE(block.find(qvString2(nullptr, "_sVoided")), std::string::npos) << block;
}

TEST_F(PrintTest, StatusBlockLinksTheDocumentsMadeFromThisOne)
{
    const unsigned long first = Invoice({"1"});
    const unsigned long second = Invoice({"2"});
    // dhd_org makes the first invoice the origin of the second. The "<" in the series shows that
    // the text of the link is escaped too.
    Sql("UPDATE doc_c_dhd SET dhd_org=" + Id(first) + ", dhd_ser='F<T' WHERE rfi=" + Id(second));
    CPrintableDocument doc(etCustomer, nullptr);
    ASSERT_TRUE(doc.LoadObject(first));
    const std::string block = Written([&] { EXPECT_TRUE(doc.printStatusInfo()); });
    EXPECT_NE(block.find("view_rfi=" + Id(second)), std::string::npos) << block;
    EXPECT_NE(block.find(">F&lt;T 2 "), std::string::npos) << block;
    EXPECT_NE(block.find("<div class=\"DocInfo\">"), std::string::npos);
}

// One row sets the files, the option and the company text, then compares everything the variable
// writes with the expected text.
struct LogoCase {
    const char* what;
    unsigned option;
    std::vector<const char*> files;   // under images
    const char* logoText;             // cmp_legal
    const char* variable;
    std::string written;              // "{root}" stands for the site's address
};

TEST_F(PrintTest, LogoByOptionAndModifier)
{
    const std::string db = GetDBID();
    // The table below keeps bare pointers into these strings, so they must outlive it.
    const std::string png = "doclogo_" + db + ".png", jpg = "doclogo_" + db + ".jpg";
    // With both files present option 3 takes the jpg. Without a file the sample picture stands in,
    // and at height 100 it alone carries an empty title; the suffixes 4 and 100h both give that
    // height.
    const LogoCase cases[] = {
        {"option 3: the earlier extension", 3, {png.c_str(), jpg.c_str()}, "", "doclogo",
         "<img src=\"{root}/images/" + jpg + "\" width=\"300\" height=\"160\">"},
        {"no file: the sample picture", 1, {}, "", "doclogo",
         "<img src=\"{root}/images/doclogo_sample.gif\" width=\"300\" height=\"160\">"},
        {"no size", 1, {png.c_str()}, "", "doclogo_nowidth", "<img src=\"{root}/images/" + png + "\" >"},
        {"height 100 of the sample keeps an empty title", 1, {}, "", "doclogo4",
         "<img src=\"{root}/images/doclogo_sample.gif\" height=\"100\" title=\"\">"},
        {"height 100", 1, {png.c_str()}, "", "doclogo100h", "<img src=\"{root}/images/" + png + "\" height=\"100\">"},
        {"doclogo2 with option 1: only the address", 1, {png.c_str()}, "", "doclogo2", "{root}/images/" + png},
        {"doclogo2 with option 2: nothing", 2, {}, "Empresa", "doclogo2", ""},
        {"option 2: a plain text escaped in a pre block", 2, {}, "Silva & Filhos", "doclogo",
         "<pre>\nSilva &amp; Filhos</pre>\n"},
        {"option 2: markup of the company written as configured", 2, {}, "<table><tr><td>S</td></tr></table>",
         "doclogo", "<table><tr><td>S</td></tr></table>"},
        {"option 2 without a text", 2, {}, "", "doclogo", ""},
        {"option 4: pre-printed paper", 4, {}, "", "doclogo", "<br /><br /><br />"},
        {"another option", 7, {}, "", "doclogo", "&nbsp;"},
    };
    const unsigned long id = Invoice({"1"});
    for (const LogoCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Pictures of the row before would otherwise remain: the second row expects the sample and
        // would still find the files of the first.
        std::filesystem::remove_all(m_root / "images");
        for (const char* file : c.files)
            Write(std::string("images/") + file, "x");
        // The text goes into the statement unescaped, so a row's logoText may hold no apostrophe.
        Sql(std::string("UPDATE sys_company SET cmp_legal='") + c.logoText + "'");
        ReloadCompany();
        CPrintableDocument doc(etCustomer, nullptr);
        ASSERT_TRUE(doc.LoadObject(id));
        doc.SetDocPrintLogoOption(c.option);
        std::string expected = c.written;
        // Replaces one marker of six characters, so a row may name the root once; rows without it
        // are compared as they stand.
        if (const size_t at = expected.find("{root}"); at != std::string::npos)
            expected.replace(at, 6, GetRootPath());
        EXPECT_EQ(Written([&] { EXPECT_TRUE(doc.RenderVar(c.variable, false, false)); }), expected);
    }
}

TEST_F(PrintTest, TaxSummaryForms)
{
    // The figures agree with each other: 23% of 100 is 23.
    dvl_stru tax{};
    tax.dvl_amt = CDecimal(100);
    tax.dvl_pct = CDecimal(23);
    tax.dvl_val = CDecimal(23);
    const std::vector<dvl_stru> one{tax}, none;
    // A static setting that outlives the test, so it is put back at the end; the checks between
    // are all EXPECT, which do not leave the test early.
    CAppStatus::SetPrinting(true);
    EXPECT_EQ(Written([&] { DrawTaxResume(none, true, "doc_taxes"); }), "");
    // Even with no taxes this form writes a line break, unlike doc_taxes, which writes nothing.
    EXPECT_EQ(Written([&] { DrawTaxResume(none, true, "tax_info3"); }), "\n");
    const std::string rows = Written([&] { DrawTaxResume(one, true, "tax_info3"); });
    // Position 0 means the output starts with the row itself, with no table opened around it; the
    // row ids count from 1.
    EXPECT_EQ(rows.find("<tr class=\"tax_info3\" id=\"tax_info3-1\"><td><font size=0>23%</font></td>"), 0u) << rows;
    // One more "0" after tax_info3 drops the font tags that the plain name writes with size 0.
    const std::string plain = Written([&] { DrawTaxResume(one, true, "tax_info30"); });
    EXPECT_EQ(plain.find("<font"), std::string::npos) << plain;
    const std::string table = Written([&] { DrawTaxResume(one, true, "doc_taxinfo"); });
    EXPECT_NE(table.find("<table width=\"100%\" class=\"tax_info\""), std::string::npos);
    EXPECT_NE(table.find("<hr size=\"1\">"), std::string::npos);
    EXPECT_NE(table.find("<font size=\"1\">"), std::string::npos) << "fonts while printing";
    const std::string larger = Written([&] { DrawTaxResume(one, true, "doc_taxes2"); });
    EXPECT_NE(larger.find("<font size=\"2\">"), std::string::npos);
    // With false as the second argument the summary comes as spans, with no table at all.
    const std::string inline2 = Written([&] { DrawTaxResume(one, false, "tax_info2"); });
    EXPECT_NE(inline2.find("<span class=\"SubTot\">"), std::string::npos) << inline2;
    EXPECT_EQ(inline2.find("<table"), std::string::npos);
    CAppStatus::SetPrinting(false);
}

}  // namespace
