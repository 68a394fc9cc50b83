// Pieces of the page frame written in-process: written once, style sheets once, the redirect's
// escaping, the page form and the canvas.

#include "pageframe.h"
#include "test_app.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Page output goes into m_out instead of standard output while a test runs. TearDown detaches the
// string before the fixture and its m_out are destroyed, and clears the asynchronous flag, which
// lives outside the fixture and would carry over into the next test.
class PageFrame : public ::testing::Test {
protected:
    void SetUp() override { cgiOutputToString(&m_out); }
    void TearDown() override {
        cgiOutputToString(nullptr);
        SetAjaxRunning(false);
    }
    // Empties the buffer as well, so each check sees only what was written since the previous
    // Take.
    std::string Take() {
        std::string text = m_out;
        m_out.clear();
        return text;
    }
    std::string m_out;
    CTestApp m_app;
};

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(PageFrame, HeadAndFootAreWrittenOnceAndNotForAnAsynchronousAnswer) {
    SetAjaxRunning(true);
    m_app.Header();
    m_app.Footer();
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(m_app.HeaderDone());
    SetAjaxRunning(false);
    m_app.SetOffline();   // no page form: this test has no session
    m_app.Footer();
    m_app.Footer();
    std::string foot = Take();
    EXPECT_EQ(Count(foot, "<!-- Kelm VersionID"), 1u);
    EXPECT_EQ(Count(foot, "</html>"), 1u);
    EXPECT_NE(foot.find("time -1.000s (+-1.000s) -->"), std::string::npos);
    EXPECT_EQ(foot.find("bFmDat"), std::string::npos);
}

TEST_F(PageFrame, ExtraStyleSheetsAreWrittenOnceNewestFirst) {
    m_app.AddCSS("a.css");
    m_app.AddCSS("b.css");
    // The repeated a.css must keep its first place. Moved to the newest position, it would come
    // before b.css and break the order checked below.
    m_app.AddCSS("a.css");
    m_app.AddCSS("<style>p{}</style>");
    m_app.AddCSSSection();
    std::string first = Take();
    size_t style = first.find("<style>p{}</style>\n"), b = first.find("/includes/b.css"),
           a = first.find("/includes/a.css"), main = first.find("/includes/kelm.css");
    ASSERT_NE(style, std::string::npos);
    EXPECT_LT(main, style);
    EXPECT_LT(style, b);
    EXPECT_LT(b, a);
    EXPECT_EQ(Count(first, "a.css\""), 1u);
    // The first call used up the extra sheets, so a second section holds the standard ones alone.
    m_app.AddCSSSection();
    std::string second = Take();
    EXPECT_EQ(second.find("a.css"), std::string::npos);
    EXPECT_NE(second.find("vex-theme-top.css"), std::string::npos);
}

TEST_F(PageFrame, ARedirectKeepsItsAddressInsideTheScript) {
    // The address holds what could break out of the script: a single quote would end the
    // setTimeout string, a double quote the href string, and "</script>" the element itself. They
    // are expected as %27, %22, %3C and %3E, while "&amp;" turns back into a plain "&".
    m_app.Redirect("http://h/cgi-bin/x.cgi?a=1&amp;b=';alert(1)//\"</script>");
    EXPECT_TRUE(m_app.IsRedirected());
    std::string script = Take();
    EXPECT_NE(script.find("setTimeout('window.location.href=\"http://h/cgi-bin/x.cgi?a=1&b=%27;alert(1)//%22%3C/"
                          "script%3E\"', 22)"),
              std::string::npos)
        << script;
}

TEST_F(PageFrame, FormsAndCanvas) {
    m_app.FormBegin("f2", "FORM", "http://h/cgi-bin/x.cgi");
    m_app.FormEnd();
    EXPECT_EQ(Take(), "<form id=\"f2\" name=\"f2\" class=\"FORM\" action=\"http://h/cgi-bin/x.cgi\" "
                      "onsubmit=\"return ChkForm()\" method=\"POST\" enctype=\"multipart/form-data\">"
                      "<input type=\"hidden\" id=\"srcElementName\" name=\"srcElementName\" value=\"\" />\n</form>\n");
    EXPECT_STREQ(m_app.GetFormID(), "f2");
    CanvasBegin("id=\"MLBorder\"");
    CanvasEnd();
    EXPECT_EQ(Take(), "<table id=\"MLBorder\" cellpadding=\"0\" cellspacing=\"0\"><tr><td valign=\"top\" "
                      "class=\"canvas\" id=\"frame\"><!--CANVAS_BEGIN--><!--CANVAS_END--></td></tr></table>");
}

TEST_F(PageFrame, APrintedPageGetsThePrintSheetsAndAPdfNone) {
    CAppStatus::SetPrinting(true);
    m_app.AddCSSSection();
    std::string printed = Take();
    EXPECT_NE(printed.find("/includes/kelm.css"), std::string::npos);
    EXPECT_NE(printed.find("/includes/kelmprint.css"), std::string::npos);
    EXPECT_EQ(printed.find("vex.css"), std::string::npos);
    // Printing is still on here, so this shows that PDF output takes precedence over the print
    // sheets.
    EnablePDFOutput(true);
    m_app.AddCSSSection();
    EXPECT_EQ(Take(), "");
    // TearDown does not reset these two flags, so the test does it itself to leave later tests in
    // this process unaffected.
    EnablePDFOutput(false);
    CAppStatus::SetPrinting(false);
}

}  // namespace
