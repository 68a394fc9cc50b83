// The table form and the list screen of a real CGI program (programs/table_screens.cpp) across
// several requests of one session, over MariaDB: forms shown and posted (multipart), rows stored,
// lists paged with the session remembering the page.

#include "screen_requests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a session with its own database and tree, so row ids start at 1 and no filter or
// page is left over from another test.
class ScreensProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_session.Ok()) << m_session.Problem(); }

    // Tests send requests through these wrappers so that a crash or a sanitizer report in the CGI
    // process fails the test even when the page looks right. The failures are EXPECTs, so the
    // answer is still returned and its text can be examined.
    PageAnswer Get(const std::string& query)
    {
        PageAnswer answer = m_session.Get(query);
        EXPECT_EQ(answer.exitStatus, 0) << answer.err;
        EXPECT_EQ(answer.err.find("Sanitizer"), std::string::npos) << answer.err;
        EXPECT_EQ(answer.err.find("runtime error"), std::string::npos) << answer.err;
        return answer;
    }
    PageAnswer Post(const std::string& query, const std::vector<PostPart>& parts)
    {
        PageAnswer answer = m_session.Post(query, parts);
        EXPECT_EQ(answer.exitStatus, 0) << answer.err;
        EXPECT_EQ(answer.err.find("Sanitizer"), std::string::npos) << answer.err;
        EXPECT_EQ(answer.err.find("runtime error"), std::string::npos) << answer.err;
        return answer;
    }
    // Rows with the codes A01 ... and the names "Item 1" ...
    void AddItems(int count)
    {
        Get("screen=list");   // creates the table
        for (int i = 1; i <= count; ++i) {
            char values[96];
            // Gives ('A01', 'Item 1', 'A') for 1 and ('A02', 'Item 2', 'B') for 2. Odd rows are of
            // kind A and even rows of kind B, which the filter test relies on, and the two-digit
            // codes keep text order equal to number order up to 99.
            snprintf(values, sizeof values, "('A%02d', 'Item %d', '%s')", i, i, i % 2 ? "A" : "B");
            ASSERT_TRUE(m_session.Sql(std::string("INSERT INTO tst_items (itm_code, itm_name, itm_kind) VALUES ") +
                                      values))
                << m_session.Problem();
        }
    }

    ScreenSession m_session;
};

TEST_F(ScreensProcess, ANewRecordFormIsPostedAndStored)
{
    // Besides showing the form, this request obtains the session and action numbers that the
    // following post sends back.
    PageAnswer form = Get("screen=form&itm:mode=201");
    const std::string& page = form.body;
    EXPECT_NE(page.find("class=\"FmTab edit\""), std::string::npos) << page;
    EXPECT_NE(page.find("<span class=\"Reqrd\">Code</span>"), std::string::npos) << page;
    EXPECT_NE(page.find("name=\"itm_name\""), std::string::npos) << page;
    EXPECT_NE(page.find("name=\"itm_day\""), std::string::npos) << page;
    EXPECT_NE(page.find("type=\"file\""), std::string::npos) << page;
    EXPECT_EQ(page.find("itm_internal"), std::string::npos) << "kept out of the form: " << page;
    EXPECT_NE(m_session.Sid(), "0");

    // itm_internal is posted although the form does not offer it, and must still be NULL in the
    // row. The date and the price are typed in the display format and stored in the database's
    // own: 31-12-2014 becomes 2014-12-31, and 1.234,50 becomes 1234.50000.
    PageAnswer saved = Post("screen=form", {{"itm_code", "X1"}, {"itm_name", "Pencil"}, {"itm_kind", "A"},
                                            {"itm_day", "31-12-2014"}, {"itm_price", "1.234,50"},
                                            {"itm_pw", "s3cret"}, {"itm_internal", "never"}, {"aSave", "Save"}});
    EXPECT_NE(saved.body.find("<p id=\"result\">saved 1</p>"), std::string::npos) << saved.body;
    EXPECT_EQ(m_session.Row("SELECT itm_code, itm_name, itm_kind, itm_day, itm_price, itm_pw, itm_internal "
                            "FROM tst_items"),
              "X1|Pencil|A|2014-12-31|1234.50000|s3cret|NULL");

    // The stored values come back in the display format. The password is the exception: it was
    // saved above, but must not appear anywhere in the page.
    PageAnswer view = Get("screen=form&itm:mode=110&itm:rfi=1");
    EXPECT_NE(view.body.find("class=\"FmTab view\""), std::string::npos) << view.body;
    EXPECT_NE(view.body.find("Pencil"), std::string::npos) << view.body;
    EXPECT_NE(view.body.find("31-12-2014"), std::string::npos) << view.body;
    EXPECT_NE(view.body.find("1.234,50"), std::string::npos) << view.body;
    EXPECT_EQ(view.body.find("name=\"itm_name\""), std::string::npos) << "no controls in a view: " << view.body;
    EXPECT_EQ(view.body.find("s3cret"), std::string::npos) << view.body;
}

TEST_F(ScreensProcess, BadPostsLeaveTheStoredRowAlone)
{
    AddItems(1);
    // Written by SQL so that the values are known exactly and later comparisons can tell a kept
    // value from a rewritten one.
    ASSERT_TRUE(m_session.Sql("UPDATE tst_items SET itm_pw='kept-hash', itm_day='2020-05-06', "
                              "itm_pic='data:image/png;base64,AAAA' WHERE rfi=1"));
    // The posts below do not name a row. Which row they change follows from this request, so
    // without it they would not be an edit of row 1.
    Get("screen=form&itm:mode=202&itm:rfi=1");

    // An invalid date: nothing is written.
    PageAnswer refused = Post("screen=form", {{"itm_code", "A01"}, {"itm_name", "Renamed"}, {"itm_day", "45-99-2020"},
                                              {"aSave", "Save"}});
    EXPECT_NE(refused.body.find("<p id=\"result\">refused"), std::string::npos) << refused.body;
    // The new name was valid, yet it is not stored either: one bad field holds back the whole row.
    EXPECT_EQ(m_session.Row("SELECT itm_name, itm_day FROM tst_items WHERE rfi=1"), "Item 1|2020-05-06");

    // An empty password and a refused picture keep what is stored; the other values are saved.
    PageAnswer saved = Post("screen=form", {{"itm_code", "A01"}, {"itm_name", "Renamed"}, {"itm_day", "01-02-2021"},
                                            {"itm_pw", ""},
                                            {"itm_pic", "not a picture", "notes.txt", "text/plain"},
                                            {"aSave", "Save"}});
    // Unlike the bad date, a refused picture does not stop the save, so the answer reports both
    // the saved row and the refusal.
    EXPECT_NE(saved.body.find("<p id=\"result\">saved 1</p>"), std::string::npos) << saved.body;
    EXPECT_EQ(m_session.Row("SELECT itm_name, itm_day, itm_pw, itm_pic FROM tst_items WHERE rfi=1"),
              "Renamed|2021-02-01|kept-hash|data:image/png;base64,AAAA");
    EXPECT_NE(saved.body.find("text/plain"), std::string::npos) << "the refusal is reported: " << saved.body;

    // The declared type is an accepted one and the next test stores three bytes under it, so what
    // differs here is the 50,000 byte length.
    std::string big(50000, 'x');
    saved = Post("screen=form", {{"itm_code", "A01"}, {"itm_name", "Renamed"},
                                 {"itm_pic", big, "big.png", "image/png"}, {"aSave", "Save"}});
    EXPECT_EQ(m_session.Row("SELECT itm_pic FROM tst_items WHERE rfi=1"), "data:image/png;base64,AAAA");
}

TEST_F(ScreensProcess, AnAcceptedPictureIsStoredAsADataUrl)
{
    AddItems(1);
    Get("screen=form&itm:mode=202&itm:rfi=1");
    Post("screen=form", {{"itm_code", "A01"}, {"itm_name", "Item 1"}, {"itm_pic", "PNG", "p.png", "image/png"},
                         {"aSave", "Save"}});
    std::string stored = m_session.Row("SELECT itm_pic FROM tst_items WHERE rfi=1");
    // UE5H is the base64 form of the three bytes "PNG"; three bytes make exactly four characters,
    // so there is no padding.
    EXPECT_EQ(stored, "data:image/png;base64,UE5H");
}

TEST_F(ScreensProcess, AListPagesAcrossRequests)
{
    AddItems(25);
    // The search finds 25 rows and shows 10. The end has not been reached yet, so the count reads
    // "1 to 10" without a total.
    PageAnswer first = Post("screen=list&lst:stt=102", {{"q", "Item"}, {"aSearch", "Search"}});
    EXPECT_EQ(Count(first.body, "<tr class=\"item\">"), 10u) << first.body;
    EXPECT_NE(first.body.find("x.innerHTML='Records 1 to 10';"), std::string::npos) << first.body;
    EXPECT_NE(first.body.find("id=\"RecCnt\""), std::string::npos) << first.body;

    // This request and the next two are identical. They show different pages only because the
    // session remembers where the previous one stopped: A11 first, then A21.
    PageAnswer second = Get("screen=list&q=Item&page=pnext");
    EXPECT_NE(second.body.find("<td>A11</td>"), std::string::npos) << second.body;
    PageAnswer third = Get("screen=list&q=Item&page=pnext");
    // After two full pages 25 - 20 = 5 rows are left. Reaching the end makes the total known, and
    // from here on the count carries "of 25".
    EXPECT_EQ(Count(third.body, "<tr class=\"item\">"), 5u) << third.body;
    EXPECT_NE(third.body.find("'Records 21 to 25 of 25'"), std::string::npos) << third.body;
    // With the total known, going forward from the last page stays on it instead of showing an
    // empty one.
    PageAnswer stays = Get("screen=list&q=Item&page=pnext");
    EXPECT_NE(stays.body.find("<td>A21</td>"), std::string::npos) << stays.body;
    PageAnswer back = Get("screen=list&q=Item&page=pprev");
    EXPECT_NE(back.body.find("'Records 11 to 20 of 25'"), std::string::npos) << back.body;

    // A new search starts again at the first row.
    PageAnswer search = Post("screen=list", {{"q", "Item 2"}, {"aSearch", "Search"}});
    EXPECT_NE(search.body.find("<td>A02</td>"), std::string::npos) << search.body;
    // "Item 2" matches Item 2 itself and Item 20 to Item 25, which makes 1 + 6 = 7 rows. Had the
    // old position been kept, A02 would have been skipped.
    EXPECT_NE(search.body.find("'Records 1 to 7 of 7'"), std::string::npos) << search.body;

    PageAnswer none = Post("screen=list", {{"q", "nothing like this"}, {"aSearch", "Search"}});
    EXPECT_NE(none.body.find("There are no matching records"), std::string::npos) << none.body;
    EXPECT_NE(none.body.find("<p id=\"shown\">0</p>"), std::string::npos) << none.body;
}

TEST_F(ScreensProcess, ShowRecentListsTwentyOneRows)
{
    AddItems(30);
    // The page size of 50 is larger than the 30 rows present, so only the limit for recent rows
    // can end the list at 21.
    PageAnswer recent = Get("screen=list&lst:stt=101&lst:row1=0&lst:rowN=2147483647&rpp=50&recent=1");
    EXPECT_EQ(Count(recent.body, "<tr class=\"item\">"), 21u) << recent.body;
    EXPECT_NE(recent.body.find("'Records 1 to 21 of 21'"), std::string::npos) << recent.body;
}

TEST_F(ScreensProcess, TheChooseFilterTakesThePostThenTheSessionThenTheDefault)
{
    AddItems(4);
    // bFmDat is the field that Post adds to its bodies. Sent along here, it makes itm_kind count
    // as posted although the request is a GET.
    PageAnswer posted = Get("screen=choose&bFmDat=1618&itm_kind=A");
    EXPECT_NE(posted.body.find("<p id=\"codes\">A01 A03 </p>"), std::string::npos) << posted.body;
    // Names no filter, so the A shown can only come from what the session kept of the request
    // before.
    PageAnswer remembered = Get("screen=choose");
    EXPECT_NE(remembered.body.find("<p id=\"filter\">A</p>"), std::string::npos) << remembered.body;
    EXPECT_NE(remembered.body.find("<p id=\"codes\">A01 A03 </p>"), std::string::npos) << remembered.body;

    // A second session has no remembered filter, and its database is separate, so the rows added
    // above are not in it. Only Y, of kind B, is listed, which shows that the default is B and not
    // "no filter".
    ScreenSession fresh;
    ASSERT_TRUE(fresh.Ok());
    // Makes the program create the table; the INSERT below would fail without it.
    fresh.Get("screen=list");
    fresh.Sql("INSERT INTO tst_items (itm_code, itm_kind) VALUES ('X', 'A'), ('Y', 'B')");
    PageAnswer byDefault = fresh.Get("screen=choose");
    EXPECT_NE(byDefault.body.find("<p id=\"codes\">Y </p>"), std::string::npos) << byDefault.body;
}

TEST_F(ScreensProcess, ACsvDownloadWritesTitlesAndFormattedCells)
{
    AddItems(1);
    ASSERT_TRUE(m_session.Sql("UPDATE tst_items SET itm_price=1234.5, itm_day='2014-12-31'"));
    PageAnswer csv = Get("screen=export");
    EXPECT_NE(csv.Header("Content-Disposition").find("items"), std::string::npos) << csv.headers;
    // The cells follow the display format and not the stored one, are quoted and separated by
    // semicolons, and each line, the last included, ends in "\r\n".
    EXPECT_EQ(csv.body, "\"Code\";\"Name\";\"Date\";\"Price\"\r\n\"A01\";\"Item 1\";\"31-12-2014\";\"1.234,50\"\r\n");
}

// A crafted link may name a mode that does not exist: the list and the form answer their plain
// pages (the view mode) instead of working with a mode no screen knows.
TEST_F(ScreensProcess, NumbersThatAreNoModesGivePlainPages)
{
    AddItems(1);
    PageAnswer list = Get("screen=list&lst:stt=-1");
    // A row exists, so the 0 is due to the mode and not to an empty table.
    EXPECT_NE(list.body.find("<p id=\"shown\">0</p>"), std::string::npos) << list.body;
    EXPECT_NE(list.body.find("</html>"), std::string::npos);
    PageAnswer form = Get("screen=form&itm:mode=-1&itm:rfi=1");
    EXPECT_NE(form.body.find("class=\"FmTab view\""), std::string::npos) << form.body;
    EXPECT_NE(form.body.find("Item 1"), std::string::npos);
}

}  // namespace
