// The wizard of three pages (10, 20, 30) through the road of a signed-in program: its moves, the
// buttons and the spacer of the first page, refusals, skip-to pages both ways, posted indexes out
// of range and a finish that answers true once.

#include "screenkit_fixture.h"

#include <string>

namespace {

// The tests post a page index and a button and read two paragraphs of the answer: "wizard" with
// the finished flag and the index, and "wizpage" with the page drawn. Indexes count from 0 while
// the pages are numbered 10, 20 and 30, so index 1 goes with "Second 20". Each test signs in its
// own browser, because the wizard remembers its page between requests.
class Wizard : public ScreenKitTest {
protected:
    static std::string State(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"wizard\">", "</p>"); }
    static std::string Page(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"wizpage\">", "</p>"); }
    static bool Has(const BrowserAnswer& answer, const char* text) { return answer.body.find(text) != std::string::npos; }
};

TEST_F(Wizard, MovesBetweenItsPages)
{
    CgiBrowser kit = Kit();
    // Every case posts its own cpage_kit, so none depends on where the one before ended. Moves
    // past either end stay put, and posted indexes are brought into range: 99 becomes 2 and -5
    // becomes 0. A refusing page keeps the user on it, even for a finish. A page that will not
    // show passes on to its skip-to page; without one the index stays at 1 and nothing is drawn.
    struct {
        const char* what;
        FormFields fields;
        const char* state;
        const char* page;   // "" when none is drawn
    } cases[] = {
        {"next", {{"cpage_kit", "0"}, {"aNext", "1"}}, "finished=0 index=1", "Second 20"},
        {"previous", {{"cpage_kit", "1"}, {"aPrevious", "1"}}, "finished=0 index=0", "First 10"},
        {"next on the last page", {{"cpage_kit", "2"}, {"aNext", "1"}}, "finished=0 index=2", "Third 30"},
        {"previous on the first page", {{"cpage_kit", "0"}, {"aPrevious", "1"}}, "finished=0 index=0", "First 10"},
        {"a refused next", {{"cpage_kit", "0"}, {"aNext", "1"}, {"refuse", "10"}}, "finished=0 index=0", "First 10"},
        {"next to a skip-to page", {{"cpage_kit", "0"}, {"aNext", "1"}, {"skipfrom", "10"}, {"skipto", "30"}},
         "finished=0 index=2", "Third 30"},
        {"previous to a skip-to page", {{"cpage_kit", "2"}, {"aPrevious", "1"}, {"skipfrom", "30"}, {"skipto", "10"}},
         "finished=0 index=0", "First 10"},
        {"a jump", {{"cpage_kit", "0"}, {"jump", "30"}}, "finished=0 index=2", "Third 30"},
        {"an index beyond the pages", {{"cpage_kit", "99"}}, "finished=0 index=2", "Third 30"},
        {"an index below the pages", {{"cpage_kit", "-5"}}, "finished=0 index=0", "First 10"},
        {"a page refusing to show skips once", {{"cpage_kit", "1"}, {"hide", "20"}, {"skipfrom", "20"}, {"skipto", "30"}},
         "finished=0 index=2", "Third 30"},
        {"a page refusing to show without a skip-to page", {{"cpage_kit", "1"}, {"hide", "20"}}, "finished=0 index=1", ""},
        {"a refused finish", {{"cpage_kit", "2"}, {"aFinish", "1"}, {"refuse", "30"}}, "finished=0 index=2", "Third 30"},
        {"a finish", {{"cpage_kit", "2"}, {"aFinish", "1"}}, "finished=1 index=2", ""},
    };
    // The loop variable is not const because the screen field is added to the case's own list.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fields.insert(c.fields.begin(), {"screen", "wizard"});
        BrowserAnswer answer = kit.Post(c.fields);
        EXPECT_EQ(State(answer), c.state);
        EXPECT_EQ(Page(answer), c.page);
    }
    EXPECT_EQ(kit.Faults(), "");
}

TEST_F(Wizard, DrawsTheButtonsOfEachPageAndKeepsItsIndex)
{
    CgiBrowser kit = Kit();
    BrowserAnswer first = kit.Get("screen=wizard");
    // Two searches, as the path between the image's src and its file name is left open.
    EXPECT_TRUE(Has(first, "<img class=\"spcr\" src=") && Has(first, "transp.gif")) << first.body;
    EXPECT_FALSE(Has(first, "id=\"aPrevious\""));
    EXPECT_TRUE(Has(first, "id=\"aNext\""));
    EXPECT_EQ(first.Hidden("cpage_kit"), "0");

    // The middle page has a Previous button, so the spacer that takes its place on the first page
    // must be gone.
    BrowserAnswer second = kit.Post({{"screen", "wizard"}, {"cpage_kit", "0"}, {"aNext", "1"}});
    EXPECT_TRUE(Has(second, "id=\"aPrevious\""));
    EXPECT_TRUE(Has(second, "onclick=\"{bCancelPressed=1;return 1;}\""));
    EXPECT_FALSE(Has(second, "class=\"spcr\""));
    EXPECT_EQ(second.Hidden("cpage_kit"), "1");
    EXPECT_EQ(Page(kit.Get("screen=wizard")), "Second 20") << "the user profile keeps the page";

    // Without a button the posted index alone selects the page. On the last one Finish replaces
    // Next.
    BrowserAnswer last = kit.Post({{"screen", "wizard"}, {"cpage_kit", "2"}});
    EXPECT_TRUE(Has(last, "id=\"aFinish\""));
    EXPECT_FALSE(Has(last, "id=\"aNext\""));

    // No index is posted here: the finish applies to page index 2, kept from the request before.
    EXPECT_EQ(State(kit.Post({{"screen", "wizard"}, {"aFinish", "1"}})), "finished=1 index=2");
    BrowserAnswer after = kit.Get("screen=wizard");
    EXPECT_EQ(State(after), "finished=0 index=2") << "finished once: the next request draws the page";
    EXPECT_EQ(Page(after), "Third 30");
    // The kept index is still 2 at this point, so only home=1 can bring back the first page.
    EXPECT_EQ(Page(kit.Get("screen=wizard&home=1")), "First 10") << "opened from the home page it starts over";
}

}  // namespace
