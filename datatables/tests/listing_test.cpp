// Report frames, listing footers, entity-lettered table names and the grid record form, drawn in
// the test process with the output captured.
#include "kelmform.h"
#include "kelmmodule.h"
#include "listing.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include "test_app.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Captures everything written while it lives, in a file as the page body would be (a screen may
// divert its own output into a text meanwhile).
class Capture {
public:
    // Members are initialised in declaration order, so m_previous has saved the current output
    // before the body points fpOut at the temporary file. Captures may nest, because each restores
    // the output it found, but they must then end in reverse order; block scope ensures that in
    // these tests.
    Capture() : m_file(std::tmpfile()), m_previous(fpOut) { fpOut = m_file; }
    // fpOut goes back first, so it is never left pointing at a closed file.
    ~Capture()
    {
        fpOut = m_previous;
        std::fclose(m_file);
    }
    // Reads the whole file again on each call, so a later call also returns what was written in
    // between. The returned reference is to m_text, which the next call clears and refills and
    // which ends with the Capture.
    const std::string& Text()
    {
        // Output still held in the stream buffer has to reach the file before the stream turns to
        // reading.
        std::fflush(m_file);
        std::rewind(m_file);
        m_text.clear();
        char buffer[4096];
        // The loop stops when fread returns 0 at the end of the file. That leaves the position
        // after the last byte, so further output is appended rather than written over the text.
        while (size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            m_text.append(buffer, n);
        return m_text;
    }

private:
    FILE* m_file;
    FILE* m_previous;
    std::string m_text;
};

TEST(QuorinListing, FooterCountsAndTruncation)
{
    struct Case {
        int before;        // SetNumberOfRows before the end, -1 for none
        unsigned count;
        bool truncated;
        const char* expected;
    };
    // With no earlier row count, 0x7FFFFFFF gives no footer at all, while 0 is a real count and is
    // drawn. In the third case the 7 set beforehand is shown although ListingEnd gets 0.
    // Truncation changes both the wording and the paragraph class.
    const Case cases[] = {
        {-1, 0x7FFFFFFF, false, ""},
        {-1, 0, false, "<p class=\"lfoo\">(0 Records)</p>\n"},
        {7, 0, false, "<p class=\"lfoo\">(7 Records)</p>\n"},
        {-1, 12, false, "<p class=\"lfoo\">(12 Records)</p>\n"},
        {-1, 100, true, "<p class=\"lfooW\">(First 100 Records)</p>\n"},
    };
    for (const Case& c : cases) {
        CQuorinListing listing("_sItems");
        listing.ListingBegin();
        if (c.before >= 0)
            listing.SetNumberOfRows(c.before);
        // The capture starts after ListingBegin, so the exact comparison sees the footer alone.
        Capture out;
        listing.ListingEnd(c.count, c.truncated);
        EXPECT_EQ(out.Text(), c.expected) << c.count;
    }
    CQuorinListing listing("_sItems");
    EXPECT_STREQ(listing.GetTitle(), "Items");
}

// Draws fixed words for title and body, so the tests can tell what the base class adds around
// them.
class TestReport : public CPrintOut {
public:
    void DrawTitle() override { cgiouts("TITLE"); }
    void DrawBody(const char*, int) override { cgiouts("BODY"); }
};

TEST(PrintOut, FrameOnScreenInPrintAndRaw)
{
    {
        // On screen the frame is complete: table, title, style block, body and footer.
        TestReport report;
        Capture out;
        report.DrawReport(true);
        const std::string& text = out.Text();
        EXPECT_NE(text.find("<table class=\"gen-table\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\">"),
                  std::string::npos);
        EXPECT_NE(text.find("&nbsp;"), std::string::npos);   // no logo on screen
        EXPECT_NE(text.find("class=\"repttl\""), std::string::npos);
        EXPECT_NE(text.find("TITLE"), std::string::npos);
        EXPECT_NE(text.find("<style type=\"text/css\">\n* {font-size:11px}\n</style>"), std::string::npos);
        EXPECT_NE(text.find("BODY</font></center>"), std::string::npos);
        EXPECT_NE(text.find("class=\"repfoo\""), std::string::npos);
    }
    {
        // The PDF switch outlives the report, so it is turned off again before the checks. This
        // block changes both the switch and the DrawReport argument, so the missing style and
        // footer cannot be put down to one of them alone.
        EnablePDFOutput(true);
        TestReport report;
        Capture out;
        report.DrawReport(false);
        EnablePDFOutput(false);
        EXPECT_EQ(out.Text().find("font-size:11px"), std::string::npos);
        EXPECT_EQ(out.Text().find("repfoo"), std::string::npos);
    }
    {
        TestReport report;
        report.SetRawPrint(true);
        Capture out;
        report.DrawReport(true);
        // Equality, not a search: raw printing leaves out title, style and footer even with the
        // same argument that draws the full frame in the first block.
        EXPECT_EQ(out.Text(), "BODY");
    }
}

// A browser over three fixed rows.
class ThreeRows : public CKELMBrowser {
public:
    ThreeRows() : CKELMBrowser("_sThree") { SetListAll(true); }
    bool CursorOpen() override
    {
        // Opening the cursor starts the count again, so the first fetch always gives row 1.
        m_row = 0;
        return true;
    }
    // The increment comes before the comparison: calls one to three set m_row to 1, 2 and 3 and
    // return true, the fourth sets 4 and ends the listing. ListRow therefore prints the number of
    // the row just fetched.
    bool CursorFetch(bool) override { return ++m_row <= 3; }
    // Only lrData draws anything and counts as one row; other codes return 0, so the raw listing
    // holds nothing but the three rows.
    unsigned ListRow(unsigned code) override
    {
        if (code == lrData)
            cgiout("[row %d]", m_row);
        return code == lrData ? 1 : 0;
    }

private:
    int m_row = 0;
};

TEST(KelmBrowser, PrintedInAFrameOrRaw)
{
    // Printing is an application-wide state that turns ListItems into a framed report; it is
    // switched off at the end so later tests draw for the screen.
    CAppStatus::SetPrinting(true);
    {
        ThreeRows browser;
        browser.SetListTitle("_sThree_Rows");
        Capture out;
        EXPECT_TRUE(browser.ListItems(__FILE__, __LINE__));
        EXPECT_NE(out.Text().find("Three Rows</font>"), std::string::npos) << out.Text();
        // The rows must follow one another directly, in fetch order, with no markup between them.
        EXPECT_NE(out.Text().find("[row 1][row 2][row 3]"), std::string::npos);
        EXPECT_NE(out.Text().find("repfoo"), std::string::npos);
        EXPECT_TRUE(browser.InsidePrint());
    }
    {
        ThreeRows browser;
        browser.SetRawPrint(true);
        Capture out;
        browser.ListItems(__FILE__, __LINE__);
        EXPECT_EQ(out.Text(), "[row 1][row 2][row 3]");
    }
    CAppStatus::SetPrinting(false);
}

TEST(ReportBegin, HeadingOfThePointOfSaleProgram)
{
    // SetApp receives the address of this local object, so it is set back to nullptr before the
    // test returns. The EXPECT checks do not leave the test early, so the resets at the end are
    // reached.
    CTestApp app("pos_test", 1020, "_sPoint_of_Sale", "pos.cgi");
    SetApp(&app);
    CAppStatus::SetPrinting(true);
    {
        Capture out;
        ReportBegin("_sDaily_Sales");
        const std::string& text = out.Text();
        EXPECT_NE(text.find("alt=\"QUORIN\"title=\"QUORIN\"width=\"80px\""), std::string::npos) << text;
        // The title stands in a row of its own, below the logo.
        EXPECT_NE(text.find("</tr>\n<tr"), std::string::npos);
        EXPECT_NE(text.find("<p style=\"font-size:15pt; font-weight:bold;\">Point of Sale - Daily Sales</p>"),
                  std::string::npos);
        EXPECT_NE(text.find("<br />\n<hr size=0>\n<br />"), std::string::npos);
    }
    // For PDF the same heading, program title and report title joined by a dash, comes in a font
    // tag instead of a styled paragraph.
    EnablePDFOutput(true);
    {
        Capture out;
        ReportBegin("_sDaily_Sales");
        EXPECT_NE(out.Text().find("size=\"4\">Point of Sale - Daily Sales</font>"), std::string::npos) << out.Text();
    }
    EnablePDFOutput(false);
    CAppStatus::SetPrinting(false);
    SetApp(nullptr);
}

// A table whose name is built from the family "doc", an entity letter and "dhd", for example
// doc_c_dhd for etCustomer.
class LetteredTable : public CEntForm {
public:
    LetteredTable(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dhd", letter) {}
    const char* ID() override { return "dhd"; }
};

TEST(EntForm, TableNameFromItsOwnOrItsModulesLetter)
{
    EXPECT_STREQ(LetteredTable(nullptr, etCustomer).TableName(), "doc_c_dhd");
    CKelmModule module;
    // Neither the table nor the module has a letter yet, so the name is empty. That empty answer
    // is not kept: once the module gets etSupplier, the same object answers doc_s_dhd.
    LetteredTable unlettered(&module, etNone);
    EXPECT_STREQ(unlettered.TableName(), "");
    module.SetEntType(etSupplier);
    EXPECT_STREQ(unlettered.TableName(), "doc_s_dhd");
    // The letter taken from the module stays with the table.
    module.SetEntType(etCustomer);
    EXPECT_STREQ(unlettered.TableName(), "doc_s_dhd");
}

class Products : public CKelmForm {
public:
    Products() : CKelmForm(nullptr)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0x71000, "prd_code", ftText, fdtChar, 10, "_sCode");
        AddCol(0, 0x71000, "prd_name", ftText, fdtChar, 30, "_sName");
        AddCol(0, 0x71000, "prd_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(0, 0x31000, "prd_price", ftAmount, fdtMoney, 0, "_sPrice");
    }
    const char* ID() override { return "prd"; }
    const char* TableName() override { return "tst_products"; }
    const char* TitleSingular() override { return "_sProduct"; }
    bool OnAddOptions(const char* name, COptions& options) override
    {
        // Only prd_kind has options here, the others go to the base class. The label Kilo for the
        // value K is what the read-only drop-down shows in the layout test.
        if (std::string(name) != "prd_kind")
            return CKelmForm::OnAddOptions(name, options);
        options.Add("K", "Kilo");
        return true;
    }
};

class ProductLayout : public CRecFormDriver {
public:
    explicit ProductLayout(CKelmForm* form) : CRecFormDriver(form, nullptr, 2, 2) {}
    FLD_STRU& FieldData(unsigned row, unsigned col) override
    {
        // The cells are static because FieldData returns a reference that must outlive the call.
        // "nothing" is no column of Products, so the driver also meets a cell without a column.
        static FLD_STRU cells[2][2] = {{{"prd_code", 1, 1}, {"prd_price", 1, 1}}, {{"prd_kind", 1, 1}, {"nothing", 1, 1}}};
        return cells[row][col];
    }
};

TEST(RecFormDriver, LaysOutColumnsAndChecksHiddenNames)
{
    // The error text is shared by the tests, so it is emptied before the run and again after the
    // expected error.
    ClearErrors();
    Products products;
    products.Set("prd_code", "P<1>");
    products.Set("prd_kind", "K");
    products.SetReadonly("prd_kind", true);
    products.SetMode(modeModify);
    ProductLayout layout(&products);
    layout.AddHidden("prd_name");
    // Products has no prd_none; the name is accepted here and the error check below expects it to
    // be reported.
    layout.AddHidden("prd_none");
    Capture out;
    layout.DoForm();
    const std::string& text = out.Text();
    EXPECT_NE(text.find("<input type=\"hidden\" id=\"prd_name\""), std::string::npos) << text;
    EXPECT_NE(ErrorText().find("DrawBefore: prd_none"), std::string::npos);
    // Amounts are right-aligned, title and data.
    EXPECT_NE(text.find("align=\"right\" width=\"49%\">Price"), std::string::npos) << text;
    // A read-only drop-down of an editable table shows its label.
    EXPECT_NE(text.find(">Kilo</td>"), std::string::npos);
    // prd_kind is the only drop-down of the table, so no select element may appear anywhere.
    EXPECT_EQ(text.find("<select"), std::string::npos);
    // The other fields are read with the grid's own.
    EXPECT_EQ(layout.GetOtherFields().size(), 2u);
    ClearErrors();
}

TEST(KelmForm, DrawIDShowsTitleAndFirstTwoListedValues)
{
    Products products;
    products.Set("prd_code", "A&B");
    products.Set("prd_name", "Widget");
    products.Set("prd_kind", "K");
    {
        Capture out;
        products.DrawID();
        // prd_code and prd_name are the first two listed columns; the hidden rfi is passed over
        // and prd_kind, the third, is left out. Values are escaped, so A&B becomes A&amp;B.
        EXPECT_EQ(out.Text(), "<p class=\"RecID\">\nProduct -  A&amp;B &nbsp; Widget &nbsp;</p>\n");
    }
    // In select mode the title and its dash disappear, but the space before the first value
    // remains.
    products.SetMode(modeSelect);
    Capture out;
    products.DrawID();
    EXPECT_EQ(out.Text(), "<p class=\"RecID\">\n A&amp;B &nbsp; Widget &nbsp;</p>\n");
}

TEST(KelmForm, CopiesKeepTheirOwnDynamicColumns)
{
    Products products;
    products.AddDyn("prd_name");
    products.ReducedMenu();
    products.NoCSV();
    Products copy;
    copy = products;
    EXPECT_TRUE(copy.IsReducedMenu());
    EXPECT_FALSE(copy.CSVAllowed());
    copy.Set("prd_name", "copy");
    // The original is changed after the copy. If the two shared the dynamic column, the copy would
    // draw "original" below.
    products.Set("prd_name", "original");
    copy.SetMode(modeDetails);
    Capture out;
    copy.DrawFieldData("prd_name", false, false, nullptr);
    EXPECT_NE(out.Text().find(">copy</span>"), std::string::npos) << "[" << out.Text() << "]" << ErrorText();
}

TEST(BasicForm, HiddenFieldsAndUnknownNames)
{
    class Form : public CBasicForm {
    public:
        explicit Form(Products& table) : m_table(table) {}
        // Columns are looked up in the table held by reference, so the table must outlive the
        // form.
        CCol* GetCol(const char* name) override { return m_table.GetCol(name); }
        Products& m_table;
    };
    ClearErrors();
    Products products;
    products.Set("prd_code", "X1");
    Form form(products);
    form.AddHidden("prd_code");
    form.AddHidden("prd_code");
    form.AddHidden("missing");
    // The repeated prd_code is kept once and the unknown name is kept too, which makes 2. Drawing
    // then gives one input for prd_code and nothing for "missing" but an error.
    EXPECT_EQ(form.GetHidden().size(), 2u);
    Capture out;
    form.DrawBefore();
    EXPECT_EQ(out.Text(), "<input type=\"hidden\" id=\"prd_code\" name=\"prd_code\" value=\"X1\" />");
    EXPECT_NE(ErrorText().find("Col missing not found"), std::string::npos);
    ClearErrors();
}

}  // namespace
