// The system log pages through the real kelm-admin.cgi over rows the action log wrote: what each
// search lists, what "_aAny_Record" keeps, text of the rows written as text, and the record page of
// a row with the way back. The check-in report's lists take only years they can show.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "systables.h"

#include "cgi_output.h"
#include "users.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The rows are written by LogAction in the test process and read through the pages of the real
// program, so writer and reader are tested against each other. Typed turns a day into the
// company's date format for the criteria, and Listed reduces a result page to a short string that
// a test can compare.
class SystemLogPages : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        LayOut(CSysLog());
        // LogAction runs here outside any request, so the connection, the available flag and the
        // user number have to be set by hand first.
        SetDatabaseName(m_db.Name().c_str());
        CMyDB db;
        SetDatabase(&db);
        CQuorinDB::m_bDatabaseAvailable = true;
        CQuorinUser::m_nUserRFI = 1;
        for (const Row& row : kRows) {
            // EXPECT rather than ASSERT, so a failed write does not leave SetUp before the globals
            // are put back.
            EXPECT_TRUE(LogAction(0, row.descr, "stk_item", 1, row.info, ""));
            // The row just written is the one with the highest rfi; it is moved to its planned
            // time at once, before the next is added.
            Sql(std::string("UPDATE sys_log SET log_dt='") + row.when + "', dt_created='" + row.when +
                "' ORDER BY rfi DESC LIMIT 1");
        }
        // The globals must be reset before db goes out of scope, or the shared pointer would refer
        // to a destroyed object.
        CQuorinUser::m_nUserRFI = 0;
        CQuorinDB::m_bDatabaseAvailable = false;
        SetDatabase(nullptr);
    }

    // The mark differs from info where the page escapes the text. For O'Brien it is only "Brien",
    // so the test does not depend on how the apostrophe is written.
    struct Row {
        const char* descr;
        const char* info;
        const char* when;
        const char* mark;     // what the list shows of it
    };
    // The first two rows sit on the first and last second of 5 January 2013, and two others lie
    // one second outside that day. The row "other" is written last but dated earliest, which
    // separates date order from record order.
    static constexpr Row kRows[] = {
        {"_sNew_Item", "stock A", "2013-01-05 00:00:00", "stock A"},
        {"_sStock_Move", "B-1", "2013-01-05 23:59:59", "B-1"},
        {"_sModify", "O'Brien", "2013-01-06 00:00:00", "Brien"},
        {"_sModify", "C:\\dir", "2013-02-01 10:00:00", "C:\\dir"},
        {"_sModify", "<img src=x onerror=1>", "2013-02-02 10:00:00", "&lt;img src=x onerror=1&gt;"},
        {"_sNew_Item", "other", "2013-01-04 23:59:59", "other"},
    };

    // A day as the company writes dates, learnt from the date the empty criteria show (today).
    static std::string Typed(const BrowserAnswer& page, int year, int month, int day)
    {
        // Goes back from the name to the start of the tag and on to its end, so the value is found
        // whether it stands before or after the name.
        const size_t name = page.body.find("name=\"dt1\"");
        const size_t begin = page.body.rfind("<input", name);
        const std::string input = page.body.substr(begin, page.body.find('>', name) - begin);
        const std::string value = Between(input, "value=\"", "\"");
        char text[16];
        if (value.size() > 4 && value[4] == '-')
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        else if (value.size() > 2 && value[2] == '/')
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
        else {
            // With hyphens and the year last, day and month could come in either order. The first
            // number is compared with the current month: 03-15-2026 read in March gives 3, which
            // equals tm_mon 2 + 1, so the month comes first.
            std::time_t now = std::time(nullptr);
            std::tm local = *std::localtime(&now);
            const bool monthFirst = std::atoi(value.c_str()) == local.tm_mon + 1;
            std::snprintf(text, sizeof text, "%02d-%02d-%04d", monthFirst ? month : day, monthFirst ? day : month, year);
        }
        return text;
    }

    // The marks of the rows a page lists, in list order, joined by "|".
    static std::string Listed(const BrowserAnswer& page)
    {
        // Only the list is searched, since the page also repeats the search text in its input
        // field.
        const std::string list = Between(page.body, "<div class=\"trnslt\">", "</div>");
        std::vector<std::pair<size_t, std::string>> found;
        for (const Row& row : kRows)
            if (size_t at = list.find(row.mark); at != std::string::npos)
                found.push_back({at, row.mark});
        // Pairs sort by position first, so the result follows the page's order and not that of
        // kRows.
        std::sort(found.begin(), found.end());
        std::string text;
        for (const auto& [at, mark] : found)
            text += (text.empty() ? "" : "|") + mark;
        return text;
    }
};

// A search may be a date or a text. The quote and the backslash have a meaning in SQL and must
// still match as plain characters, 31 February lists nothing, and an empty search lists all six
// rows by date.
TEST_F(SystemLogPages, EachSearchListsItsRows)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer empty = admin.Get("sapp=sys_log&home=1");
    // The period spans all of 2013, so only the search text narrows the result.
    const std::string from = Typed(empty, 2013, 1, 1);
    const std::string to = Typed(empty, 2013, 12, 31);
    struct {
        std::string search;
        std::string listed;
    } cases[] = {
        {Typed(empty, 2013, 1, 5), "stock A|B-1"},
        {"stock", "stock A|B-1"},
        {"'", "Brien"},
        {"\\", "C:\\dir"},
        {"onerror", "&lt;img src=x onerror=1&gt;"},
        {Typed(empty, 2013, 2, 31), ""},
        {"", "other|stock A|B-1|Brien|C:\\dir|&lt;img src=x onerror=1&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const BrowserAnswer page =
            admin.Submit(empty, {{"dt1", from}, {"dt2", to}, {"search", c.search}, {"aApply_Filter", "1"}});
        EXPECT_EQ(Listed(page), c.listed) << Canvas(page.body);
        EXPECT_EQ(page.body.find("<img src=x"), std::string::npos);
        // The search text must come back in its field, escaped, so that the user sees exactly what
        // was typed.
        EXPECT_NE(page.body.find("value=\"" + HtmlEscaped(c.search.c_str()) + "\""), std::string::npos) << c.search;
    }
    EXPECT_EQ(admin.Faults(), "");
}

// The day in 2014 lies after every row, so the narrow search finds nothing. With the button, dates
// and type no longer count, but "stock" still limits the list to two of the six rows.
TEST_F(SystemLogPages, AnyRecordDropsTheFiltersButKeepsTheSearch)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer empty = admin.Get("sapp=sys_log&home=1");
    const std::string day = Typed(empty, 2014, 6, 1);
    const FormFields narrow = {{"dt1", day}, {"dt2", day}, {"log_type_sel", "_sModify"}, {"search", "stock"}};
    BrowserAnswer page = admin.Submit(empty, narrow);
    EXPECT_EQ(Listed(page), "");
    // The copy differs from the first request only by the button, so the changed result can come
    // from nothing else.
    FormFields any = narrow;
    any.push_back({"aAny_Record", "1"});
    page = admin.Submit(empty, any);
    EXPECT_EQ(Listed(page), "stock A|B-1") << Canvas(page.body);
    // A user that is no number names nobody.
    page = admin.Submit(empty, {{"dt1", Typed(empty, 2013, 1, 1)}, {"search", ""}, {"user_sel", "x"}});
    EXPECT_EQ(Listed(page), "");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(SystemLogPages, ARowOpensItsRecordPageAndBackReturnsToTheList)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer empty = admin.Get("sapp=sys_log&home=1");
    // The one-day period leaves a single row, which later shows whether the way back kept the
    // criteria.
    const BrowserAnswer list = admin.Submit(empty, {{"dt1", Typed(empty, 2013, 2, 2)}, {"dt2", Typed(empty, 2013, 2, 2)},
                                                    {"search", ""}});
    const std::string row = Rows("SELECT rfi FROM sys_log WHERE log_objinfo LIKE '<img%'");
    // The link is escaped inside the page, while the request below sends the plain ampersand.
    const std::string link = "call_step=1&amp;recorg=" + row;
    ASSERT_NE(list.body.find(link), std::string::npos) << Canvas(list.body);
    // The request names no sapp, so the program has to know the current screen from the session.
    const BrowserAnswer record = admin.Get("call_step=1&recorg=" + row);
    EXPECT_NE(record.body.find("class=\"logrec\""), std::string::npos) << Canvas(record.body);
    EXPECT_NE(record.body.find("onerror=1&gt;"), std::string::npos);
    EXPECT_EQ(record.body.find("<img src=x"), std::string::npos);
    const BrowserAnswer back = admin.Submit(record, {{"aCancel", "Back"}});
    EXPECT_NE(back.body.find("class=\"logpage\""), std::string::npos) << Canvas(back.body);
    // The same single row again: the criteria survived the visit to the record page.
    EXPECT_EQ(Listed(back), "&lt;img src=x onerror=1&gt;");
    EXPECT_EQ(admin.Faults(), "");
}

// Tries a year too small, one too large and one that is no number; the selector must remain usable
// and the rejected text must not appear in the page.
TEST_F(SystemLogPages, TheCheckInReportShowsOnlyItsListsForAYearItCannotShow)
{
    CgiBrowser admin = SignedIn();
    for (const char* year : {"0", "99999", "x'"}) {
        SCOPED_TRACE(year);
        const BrowserAnswer page = admin.Get(std::string("sapp=usrrept&sel_year=") + UrlEncode(year));
        EXPECT_NE(page.body.find("name=\"sel_year\""), std::string::npos);
        EXPECT_EQ(page.body.find("class=\"diagram\""), std::string::npos);
        EXPECT_EQ(page.body.find("x'"), std::string::npos);
    }
    // The counter-check: the current year does draw a diagram, so its absence above is due to the
    // year.
    const BrowserAnswer shown = admin.Get("sapp=usrrept&sel_year=" + Rows("SELECT YEAR(CURDATE())"));
    EXPECT_NE(shown.body.find("class=\"diagram\""), std::string::npos) << Canvas(shown.body);
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
