// The template page of tests/programs/template_page.cpp as the answer of a real CGI process: a record
// form drawn through its template and hook, a criteria form, the report chooser whose choice is
// stored and restored, the report radios in two halves, numbered record links, the handled top-menu
// item; and a missing template reported on the page.

#include "cgi_browser.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One browser session against the program in a throw-away installation, every answer checked for
// crashes and sanitizer reports.
class TemplatePageSession {
public:
    TemplatePageSession() : m_browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/template_page")
    {
        m_problem = m_db.Ok() ? m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) +
                                                    "/htmlui/tests/e2e_session_tables.sql")
                              : m_db.Error();
    }
    const std::string& Problem() const { return m_problem; }

    CgiAnswer Get(const std::string& query) { return Checked(m_browser.Get(query)); }
    CgiAnswer Post(const FormFields& fields) { return Checked(m_browser.Post(fields)); }

private:
    CgiAnswer Checked(CgiAnswer answer) const
    {
        EXPECT_EQ(m_browser.Faults(), "");
        return answer;
    }

    InstallTree m_tree;
    TestDatabase m_db;
    CgiBrowser m_browser;
    std::string m_problem;
};

TEST(TemplatePage, TheTemplatesOfThePageDrawTheRecordTheCriteriaAndTheLinks)
{
    TemplatePageSession session;
    ASSERT_EQ(session.Problem(), "");
    const std::string page = session.Get("screen=page").body;

    // The record form through its template: labels, fields as escaped text, the hook's variable.
    const std::string record = Between(page, "<div id=\"record\">", "</div>");
    EXPECT_NE(record.find("<p id=\"name\">Name: Widget &lt;b&gt;</p>"), std::string::npos) << record;
    EXPECT_NE(record.find("<p id=\"code\">Code: W-1</p>"), std::string::npos) << record;
    EXPECT_NE(record.find("<p id=\"hook\">Hello, dear user</p>"), std::string::npos) << record;
    EXPECT_NE(record.find("<p id=\"plain\">nocolumn</p>"), std::string::npos) << record;
    EXPECT_EQ(record.find("skipped"), std::string::npos) << record;
    EXPECT_EQ(record.find("//#"), std::string::npos) << record;
    EXPECT_LT(page.find("<p id=\"ondisplay\">shown</p>"), page.find("<div id=\"record\">"));
    EXPECT_NE(page.find("<!-- ProcessHtmlForm(end): "), std::string::npos);

    // The criteria form: a translation, the field's label and control; nothing for a name without field.
    const std::string criteria = Between(page, "<p id=\"criteria\">", "</p>");
    EXPECT_EQ(criteria.find("From "), 0u) << criteria;
    EXPECT_NE(criteria.find("Customer"), std::string::npos) << criteria;
    EXPECT_NE(criteria.find("id=\"crit_cust\""), std::string::npos) << criteria;
    EXPECT_NE(criteria.find("onkeypress=\"return okp(this,event)\""), std::string::npos) << criteria;
    EXPECT_NE(criteria.find("[]"), std::string::npos) << criteria;

    // Five reports: three in the first half, two in the second; none chosen yet.
    const std::string first = Between(page, "class=\"DocRadioOut1\"", "class=\"DocRadioOut2\"");
    const std::string second = Between(page, "class=\"DocRadioOut2\"", "</table></td>");
    EXPECT_EQ(Count(first, "class=\"DocType1\""), 3u) << first;
    EXPECT_EQ(Count(second, "class=\"DocType1\""), 2u) << second;
    EXPECT_NE(second.find("Report Totals &lt;b&gt;"), std::string::npos) << second;
    EXPECT_EQ(Count(page, " checked "), 0u);
    EXPECT_NE(page.find("<p class=\"LstHd1\">Reports</p>"), std::string::npos);
    EXPECT_NE(page.find("name=\"bReport\" value=\"1\""), std::string::npos);
    EXPECT_NE(page.find("reportchooser.js"), std::string::npos);

    // Three links numbered in page order; record 0 has none.
    for (const char* hidden : {"name=\"gtent_1\" value=\"5\"", "name=\"gtent_2\" value=\"7\"", "name=\"gtent_3\" value=\"9\""})
        EXPECT_NE(page.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(page.find("gtent_4"), std::string::npos);
    EXPECT_NE(page.find("id='lnk_c' onclick=\"return gotoEnt('gtent_1','"), std::string::npos);

    // The handled top-menu item and its hidden field.
    EXPECT_NE(page.find("<input type=\"hidden\" id=\"aSave\" name=\"aSave\" value=\"0\" />"), std::string::npos);
    EXPECT_NE(page.find("<div id=\"TopMnu\"><a name=\"aSave\" class=\"TopMnu menu-item\" href=\"#\" "
                        "onclick=\"return MySubmit('aSave');\">Save</a></div>"),
              std::string::npos);
}

TEST(TemplatePage, TheChosenReportIsStoredAndRestored)
{
    TemplatePageSession session;
    ASSERT_EQ(session.Problem(), "");
    session.Get("screen=page");
    const std::string posted =
        session.Post({{"screen", "page"}, {"bReport", "1"}, {"lReport", "13"}, {"crit_cust", "Ana <i>"}}).body;
    EXPECT_NE(posted.find("<p id=\"posted\">aSave=;lReport=13;crit_cust=Ana &lt;i&gt;</p>"), std::string::npos)
        << posted;

    const std::string again = session.Get("screen=page").body;
    EXPECT_NE(again.find("id=\"lReport13\" value=\"13\" title=\"Stock\" checked "), std::string::npos) << again;
    EXPECT_NE(again.find("<label class=\"DocSel\" rep_rfi=\"13\">Stock</label>"), std::string::npos) << again;
    EXPECT_EQ(Count(again, " checked "), 1u);

    // A radio posted without "bReport" is stored when it is a report number; 0 keeps the choice.
    session.Post({{"screen", "page"}, {"lReport", "0"}});
    EXPECT_NE(session.Get("screen=page").body.find("id=\"lReport13\" value=\"13\" title=\"Stock\" checked "),
              std::string::npos);
    session.Post({{"screen", "page"}, {"lReport", "14"}});
    EXPECT_NE(session.Get("screen=page").body.find("id=\"lReport14\" value=\"14\" title=\"Margins\" checked "),
              std::string::npos);
}

TEST(TemplatePage, AMissingTemplateIsReportedOnThePage)
{
    TemplatePageSession session;
    ASSERT_EQ(session.Problem(), "");
    const std::string page = session.Get("screen=missing").body;
    EXPECT_NE(page.find("Could not open file: "), std::string::npos) << page;
    EXPECT_NE(page.find("no-such-template.html"), std::string::npos) << page;
    EXPECT_EQ(page.find("<!-- ProcessHtmlForm(end)"), std::string::npos) << page;
}

}  // namespace
