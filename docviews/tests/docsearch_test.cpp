// The document search form: a posted search stores its criteria, with empty dates made the whole
// current year and a date that is no date reported without losing the stored one; the status
// choices of the returns application and of the others.
#include "docbrowser_world.h"

#include "docsearch.h"

#include "cgi_output.h"
#include "params.h"

namespace {

using doclist_test::DocListTest;

class DocSearchForm : public DocListTest {
protected:
    // The search form as the current application draws it from the stored criteria.
    static std::string DrawnForm()
    {
        std::string html;
        cgiOutputToString(&html);
        {
            CDocSearchForm form;
            form.FillFromProfile();
            form.Draw();
        }
        cgiOutputToString(nullptr);
        return html;
    }
};

TEST_F(DocSearchForm, APostedSearchStoresItsCriteria)
{
    NewRequest("bFmDat=1618&bDocSrch=1&lNumber=12&lReference=A%27B&lID=C1&lBetween=&lAnd=&lStatus=02&lDocument=7");
    SaveDocSearchCriteria(true);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(std::string(GetProfileDft("_lNumber")), "12");
    EXPECT_EQ(std::string(GetProfileDft("_lReference")), "A'B");
    EXPECT_EQ(std::string(GetProfileDft("_lID")), "C1");
    EXPECT_EQ(std::string(GetProfileDft("_lStatus")), "02");
    EXPECT_EQ(std::string(GetProfileDft("_lDocument")), "7");
    EXPECT_EQ(std::string(GetProfileDft("_lBetween")), Shown(m_year, 1, 1));
    EXPECT_EQ(std::string(GetProfileDft("_lAnd")), Shown(m_year, 12, 31));
}

TEST_F(DocSearchForm, ADateThatIsNoDateIsReportedAndKeepsTheStoredOne)
{
    SetProfileDft("_lBetween", Shown(2024, 3, 1).c_str());
    NewRequest("bFmDat=1618&bDocSrch=1&lBetween=31/02/2024&lAnd=");
    SaveDocSearchCriteria(true);
    EXPECT_NE(Errors(), "");
    EXPECT_EQ(std::string(GetProfileDft("_lBetween")), Shown(2024, 3, 1));
}

TEST_F(DocSearchForm, StatusChoicesByApplication)
{
    struct Case {
        unsigned app;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {{6, "value=\"023\"", "value=\"d\""}, {60, "value=\"d\"", "value=\"023\""}};
    for (const Case& c : cases) {
        Frame.SetAppID(c.app);
        const std::string html = DrawnForm();
        EXPECT_NE(html.find(c.present), std::string::npos) << c.app << "\n" << html;
        EXPECT_EQ(html.find(c.absent), std::string::npos) << c.app;
        EXPECT_NE(html.find("name=\"bDocSrch\""), std::string::npos);
    }
}

// Both references read a typed text alike (exact after "=", a beginning before "*", else anywhere):
// the hint stands beside each field the form shows.
TEST_F(DocSearchForm, EachReferenceFieldSaysHowItsTextIsRead)
{
    const std::string hint = qvString2(nullptr, "_sReference_search_hint");
    for (const auto& [app, hints] : {std::pair<unsigned, size_t>{60, 2}, {78, 1}}) {
        Frame.SetAppID(app);
        const std::string html = DrawnForm();
        size_t count = 0;
        for (size_t at = html.find(hint); at != std::string::npos; at = html.find(hint, at + 1))
            ++count;
        EXPECT_EQ(count, hints) << app << "\n" << html;
    }
}

}  // namespace
