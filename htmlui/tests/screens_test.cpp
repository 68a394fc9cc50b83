// The list and record screen skeletons and the small screen helpers (in-process requests, the
// session held in memory).

#include "screens.h"

#include "cgi_input.h"
#include "basicapp.h"
#include "control_fixture.h"
#include "datetime.h"
#include "session.h"
#include "test_app.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets the application's search flag directly, so a test can act as if the search button was
// pressed without posting the button's field.
class ClickingApp : public CTestApp {
public:
    void ClickSearch() { m_bClickedSearch = true; }
};

// A list over `rows` numbered rows that records every ListRow code.
class NumberList : public CBasicBrowser {
public:
    NumberList(const char* prefix, unsigned rows) : CBasicBrowser(prefix), m_nRows(rows) {}
    bool CursorOpen() override
    {
        m_nAt = 0;
        return openAnswer;
    }
    // The position moves before the row is used, so rows are numbered from 1 and a skipped row
    // still counts as passed. At the end it answers false without moving on.
    bool CursorFetch(bool skip) override
    {
        if (m_nAt >= m_nRows)
            return false;
        ++m_nAt;
        if (skip)
            ++skipped;
        return true;
    }
    void CursorClose() override { ++closed; }
    unsigned ListRow(unsigned code) override
    {
        codes.push_back(code);
        // Only data rows note their position: listed tells which rows reached the page, while
        // codes keeps the order of all calls.
        if (code == lrData)
            listed.push_back(m_nAt);
        return code == lrData ? 1 : 0;
    }
    void DrawCommands(modeType mode) override { commands.push_back(mode); }

    std::vector<unsigned> codes, listed;
    std::vector<modeType> commands;
    unsigned skipped = 0;
    int closed = 0;
    bool openAnswer = true;

private:
    unsigned m_nRows;
    unsigned m_nAt = 0;
};

// Runs list screens inside the test process. What a list remembers lives in Session, not in the
// list object, so a test can build a new list for each request and still continue paging.
class ListScreen : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        SetApp(&m_app);
        // Set again for each test, because the test of recent rows changes this shared default.
        CRowsPerPageOptions::SetDefault(10);
    }
    void TearDown() override
    {
        // The request is ended while the application is still set; only then is the application
        // taken away.
        finish_cgi();
        SetApp(nullptr);
        ControlTest::TearDown();
    }
    // A new request of the same process whose fields are the query's.
    void Request(const std::string& query)
    {
        // The previous request has to end before the variables of the next one are set and read by
        // init_cgi. A failed ASSERT in this helper leaves only the helper, so the calling test
        // would go on.
        finish_cgi();
        setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        ASSERT_TRUE(init_cgi("screens", 0, nullptr));
    }
    ClickingApp m_app;
};

TEST_F(ListScreen, PagesMoveWithinTheKnownRowsAndShowTheCount)
{
    // The part before the colon is the prefix given to the list's constructor, which keeps the
    // state of several lists apart in one session.
    Request("lst:stt=102");
    {
        NumberList list("lst", 25);
        m_app.ClickSearch();
        ASSERT_TRUE(list.Run());
        EXPECT_EQ(list.listed, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        std::string page = Out();
        EXPECT_NE(page.find("x.innerHTML='Records 1 to 10';"), std::string::npos) << page;
        // Ten of the 25 rows were listed and the end was not met, so the last row stays unknown.
        EXPECT_EQ(Session.GetN("lst:rowN"), kRowUnknown);
        EXPECT_EQ(list.commands, std::vector<modeType>{modeSearch});
    }
    // m_app had its search click set by hand. A new application without it lets the next requests
    // count as paging instead of as a new search.
    ClickingApp plain;
    SetApp(&plain);
    for (int i = 0; i < 2; ++i) {
        Request("page=pnext");
        NumberList list("lst", 25);
        ASSERT_TRUE(list.Run());
    }
    std::string page = Out();
    EXPECT_NE(page.find("'Records 21 to 25 of 25'"), std::string::npos) << page;
    // The stored first row counts from 0 while the page counts from 1: two steps of 10 give 20,
    // shown as "Records 21".
    EXPECT_EQ(Session.GetN("lst:row1"), 20u);
    EXPECT_EQ(Session.GetN("lst:rowN"), 25u);

    Request("page=pnext");   // the last known page: stays
    {
        NumberList list("lst", 25);
        ASSERT_TRUE(list.Run());
        EXPECT_EQ(list.listed.front(), 21u);
        // Earlier rows are not jumped over but fetched with skip set, here 20 of them before row
        // 21.
        EXPECT_EQ(list.skipped, 20u);
    }
    Request("page=pprev");
    {
        NumberList list("lst", 25);
        ASSERT_TRUE(list.Run());
        EXPECT_EQ(list.listed.front(), 11u);
        page = Out();
        EXPECT_NE(page.find("'Records 11 to 20 of 25'"), std::string::npos) << page;
    }
    // The first step goes from row 11 to row 1, and the second shows that the position does not
    // fall below the first row.
    for (int i = 0; i < 2; ++i) {
        Request("page=pprev");
        NumberList list("lst", 25);
        ASSERT_TRUE(list.Run());
        EXPECT_EQ(list.listed.front(), 1u);
    }
}

TEST_F(ListScreen, AnUnsetLastRowShowsNoCountAndDoesNotPage)
{
    // There is neither a search click nor a posted last row, so "pnext" has nothing to page
    // within: the list begins at row 1 and leaves out the count cell.
    Request("st:stt=101&page=pnext");
    NumberList list("st", 25);
    ASSERT_TRUE(list.Run());
    EXPECT_EQ(list.listed.front(), 1u);
    EXPECT_EQ(Out().find("RecCnt"), std::string::npos);
    // The header comes before the title here; with SetHeaderAlways the two change places, as the
    // test of the other modes shows.
    EXPECT_EQ(list.codes.front(), lrHeader);
    EXPECT_EQ(list.codes[1], lrTitle);
    EXPECT_EQ(list.codes.back(), lrEnd);
    EXPECT_EQ(list.closed, 1);
}

TEST_F(ListScreen, ShowRecentStopsAtTwentyOneRows)
{
    struct Case {
        unsigned perPage, listed;
        // With 50 rows per page the limit of 21 ends the list, so the total is known and shown.
        // With 10 per page the page fills up first, and the count has no total.
        const char* count;
    } cases[] = {{50, 21, "'Records 1 to 21 of 21'"}, {10, 10, "'Records 1 to 10'"}};
    for (const Case& c : cases) {
        Request("rec:stt=101&rec:rowN=2147483647&rec:row1=0");
        CRowsPerPageOptions::SetDefault(c.perPage);
        NumberList list("rec", 100);
        list.SetShowRecent(true);
        ASSERT_TRUE(list.Run());
        EXPECT_EQ(list.listed.size(), c.listed) << c.perPage;
        std::string page = Out();
        EXPECT_NE(page.find(c.count), std::string::npos) << page;
    }
}

TEST_F(ListScreen, EmptyListsAndOtherModes)
{
    Request("srch:stt=102");
    NumberList empty("srch", 0);
    ClearErrors();
    // An empty search is a failure: a message is given and no commands are drawn. The empty choose
    // list below succeeds and does draw its commands.
    EXPECT_FALSE(empty.Run());
    EXPECT_NE(Errors().find("There are no matching records"), std::string::npos) << Errors();
    EXPECT_TRUE(empty.commands.empty());

    Request("ch:stt=101");
    NumberList choose("ch", 0);
    EXPECT_TRUE(choose.Run());
    EXPECT_EQ(choose.commands, std::vector<modeType>{modeChoose});

    Request("ed:stt=202");
    NumberList editing("ed", 5);
    // Mode 202 is not a list mode, so Run refuses before a single ListRow call.
    EXPECT_FALSE(editing.Run());
    EXPECT_TRUE(editing.codes.empty());

    Request("cl:stt=101");
    NumberList closed("cl", 5);
    closed.openAnswer = false;
    closed.SetHeaderAlways(true);
    EXPECT_TRUE(closed.Run());               // a choose list without a cursor still shows its commands
    EXPECT_TRUE(closed.codes.empty());
    // A cursor that did not open is not closed either, and no header is printed although one was
    // asked for.
    EXPECT_EQ(closed.closed, 0);

    Request("ha:stt=101");
    NumberList always("ha", 2);
    always.SetHeaderAlways(true);
    always.SetListAll(true);
    ASSERT_TRUE(always.Run());
    // The title and header appear once, then both rows, and listing all rows leaves out the count
    // cell.
    EXPECT_EQ(always.codes, (std::vector<unsigned>{lrTitle, lrHeader, lrData, lrData, lrEnd}));
    EXPECT_EQ(Out().find("RecCnt"), std::string::npos);
}

TEST_F(ListScreen, TheListHeaderHasTheTitleAndTheCountCell)
{
    NumberList list("hd", 0);
    list.SetListTitle("My <b>list</b>");
    list.PrintListTitleAndControls(__FILE__, __LINE__);
    // The title is printed as markup, not escaped, so its <b> tags survive.
    EXPECT_TRUE(ContainsInOrder(Out(), {"class=\"gen-table\"", "class=\"LstHd1\"", "My <b>list</b>",
                                        "class=\"LstHd2\" id=\"RecCnt\""}));
    CAppStatus::SetPrinting(true);
    list.PrintListTitleAndControls(__FILE__, __LINE__);
    // Out gives only what was written since its last call; the empty text therefore shows that
    // printing mode suppresses this second header.
    EXPECT_EQ(Out(), "");
}

// ---- record screens and helpers ----------------------------------------------------------------------------

TEST_F(ListScreen, TheRecordIdIsTakenFromThePostOnceAndResetClearsTheState)
{
    Request("det:rfi=17");
    CBasicDetails details("det");
    EXPECT_EQ(details.GetRFI(), 17u);
    // The request still says rfi=17, but it was already taken by the first GetRFI. From then on
    // the session's value counts, otherwise 17 would come back and undo the change.
    Session.SetN("det:rfi", 18);
    EXPECT_EQ(details.GetRFI(), 18u);
    details.SetRFI(5);
    EXPECT_EQ(Session.GetN("det:rfi"), 5u);
    details.Reset();
    EXPECT_EQ(details.GetRFI(), 0u);
    EXPECT_EQ(Session.GetN("det:rowN"), kRowUnknown);
    EXPECT_FALSE(details.CanEdit());
    details.SetEdit(true);
    EXPECT_TRUE(details.CanEdit());
}

TEST_F(ListScreen, HtmlElementsAndMonthYearLists)
{
    // The text goes out unescaped, so "&" stays as it is, and a null class leaves the attribute
    // out.
    html("h2", "Title & more", nullptr);
    html("p", "x", "note");
    EXPECT_EQ(Out(), "<h2 >Title & more</h2><p  class=\"note\">x</p>");

    C5MonthYearPlugin plugin;
    int year = CMyDateTime(CMyDateTime::Today()).GetYear();
    COptions* years = plugin.Years(-1);
    // With -1 the current year is selected; the list has three years, and next year is one of
    // them.
    EXPECT_EQ(years->size(), 3u);
    EXPECT_EQ(years->m_sSelected, std::to_string(year));
    EXPECT_STREQ(years->LookupKey(std::to_string(year + 1).c_str()), std::to_string(year + 1).c_str());
    EXPECT_EQ(plugin.Years(2001)->m_sSelected, "2001");
    // Still three after two earlier calls, so the list is filled anew each time and does not grow.
    EXPECT_EQ(plugin.Years(-1)->size(), 3u);
    COptions* months = plugin.Months(3);
    EXPECT_EQ(months->size(), 12u);
    EXPECT_EQ(months->m_sSelected, "3");

    CRenderVar hook;
    // The base class answers false for a variable.
    EXPECT_FALSE(hook.RenderVar("x", true, false));
}

TEST_F(ListScreen, TheTimeFrameTakesPostedDatesOrGoesBackAYear)
{
    // Has to precede the request, since 31-12-2020 can only be read correctly with the day first.
    CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
    CParameters::SetLoaded();
    Request("bFmDat=1618&tf_to=31-12-2020");
    CMyDateTime from(0u), to(0u);
    from.SetDate(2021, 12, 26);
    // The form works on the caller's two dates and changes them while rendering, so both must
    // outlive it.
    CTimeFrameForm frame("tf_from", from, "tf_to", to);
    frame.SetButtonTitle("_aGo");
    frame.RenderForm();
    std::string page = Out();
    // tf_from was not posted, so the start moves back from its own value: 26 December 2021 less
    // 360 days is 31 December 2020. The end was posted and is taken as it is, which makes both
    // dates equal here.
    EXPECT_STREQ(from.GetY4MD(), "2020-12-31");   // 360 days back
    EXPECT_STREQ(to.GetY4MD(), "2020-12-31");
    EXPECT_STREQ(UserProfile.Get("tf_to"), "31-12-2020");
    EXPECT_TRUE(ContainsInOrder(page, {"From", "id=\"tf_from\"", "To", "id=\"tf_to\"", "name=\"aGo\""})) << page;

    // The dates taken before are kept and now appear as plain text without input fields.
    frame.SetReadonly(true);
    frame.RenderForm();
    page = Out();
    EXPECT_EQ(page.find("<input"), std::string::npos) << page;
    EXPECT_NE(page.find("31-12-2020"), std::string::npos) << page;
}

}  // namespace
