// Toolbars: collecting items of every kind, the upper and lower parts, one toolbar per page, and the
// print, cancel, delete and paging controls.

#include "test_app.h"
#include "basicapp.h"
#include "control_fixture.h"
#include "toolbar.h"

#include "cgi_input.h"
#include "options.h"

#include <cstdlib>

namespace {

// One application object serves the whole test process. Being a function-local static, it is built
// at the first call and outlives every test, so the pointer handed to SetApp stays valid; the flag
// keeps the registration to one time.
CTestApp& App()
{
    static CTestApp app("toolbar-test");
    static bool registered = false;
    if (!registered) {
        SetApp(&app);
        registered = true;
    }
    return app;
}

class CustomToolbar : public CProtoToolbar {
public:
    // The bracketed marker lets ItemKinds tell this hook's output from the toolbar's own markup.
    void OnDrawCustomItem(const char* text) override { cgiout("[custom %s]", text); }
};

class ToolbarTest : public ControlTest {
protected:
    // The application object is shared by all tests, so its toolbar flag is cleared each time.
    // Left set by an earlier test, it would keep this test's toolbar from being drawn.
    void SetUp() override
    {
        ControlTest::SetUp();
        App().SetToolbar(false);
    }

    // The text between the opening of the element with the id and the next part.
    static std::string Part(const std::string& page, const char* id, const char* next = nullptr)
    {
        // The returned text starts at the id attribute, not at the element's opening bracket,
        // which is why expected texts begin with id= and no tag name.
        size_t from = page.find(std::string("id=\"") + id + "\"");
        if (from == std::string::npos)
            return "";
        // The search for the end starts at the first match, so an earlier occurrence is ignored.
        // Without a next id, or when it is not found, the part runs to the end of the page.
        size_t to = next ? page.find(std::string("id=\"") + next + "\"", from) : std::string::npos;
        return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
};

TEST_F(ToolbarTest, ItemKinds)
{
    COptions list;
    list.Add("a", "Alpha");
    CustomToolbar toolbar;
    toolbar.AddMenuItem("_aHome", "home.cgi", "home.png");
    toolbar.AddControl("_aSave", "save.png", "_sTip");
    toolbar.AddControl("_aGo", "go.png", nullptr, "data-go=\"1\"");
    toolbar.AddControlHandled("_aPrint", "print.png", "onclick", "qvPrint", "p.cgi");
    toolbar.AddInput("_sFind", "x", "_sFind_text", "data-in=\"1\"");
    toolbar.AddDropList("lst", &list, "_sList");
    toolbar.AddCheckbox("_chk", true, "_sAll");
    toolbar.AddText("<b>3</b>", "_sCount");
    toolbar.AddText("raw");
    toolbar.AddSpacer();
    // Ten calls were made but nine items count: the spacer only changes the gap after the item
    // before it.
    ASSERT_EQ(toolbar.Count(), 9u);
    toolbar.RenderToolbar();
    std::string page = Out();
    std::string upper = Part(page, "tb1data", "tb_down");
    std::string lower = Part(page, "tb_down");

    // Keys become ids and titles: "_sFind_text" shows as "Find text", and "_chk" gives the id
    // "chk" plus the hidden marker "chk_m". Text with a title is written as raw markup in a titled
    // box, while text without one goes to OnDrawCustomItem.
    EXPECT_TRUE(ContainsInOrder(upper, {
        "id=\"tb1data\"><div id=\"tb_up\">",
        "<div class=\"tb2it\"><a id=\"aHome\" href=\"home.cgi\"><img class=\"tb-ctrl\" alt=\"Home\"",
        "<div class=\"tbtip1\">Home</div></a></div><div class=\"tb2sp\">&nbsp;</div>",
        "type=\"image\"", "id=\"aSave\"", "<div class=\"tbtip1\">Save</div>",
        "data-go=\"1\" class='tb-ctrl'", "<div class=\"tbtip1\">Go</div>",
        "onclick=\"javascript: return qvPrint('p.cgi',this)\"", "<div class=\"tbtip1\">Print</div>",
        "<div class=\"tbopt1\"><div>Find text</div><input type=\"text\"class=\"InpEd\"id=\"sFind\"name=\"sFind\""
        "title=\"Find text\" size=\"8\" maxlength=\"20\" value=\"\"data-in=\"1\" /></div>",
        "<div class=\"tbopt1\"><div>List</div><select class=\"InpEdCb\" id=\"lst\"",
        "onchange=\"submit_form(this,event)\"", "</select></div>",
        "<div class=\"tbopt2\"><div>All</div><input type=\"checkbox\"class=\"InpEd\"id=\"chk\"name=\"chk\"title=\"All\""
        " checked value=\"1\"onclick=\"submit_form(this,event)\" /><input type=\"hidden\" id=\"chk_m\" "
        "name=\"chk_m\" value=\"1\" /></div>",
        "<div class=\"tbopt1\"><div>Count</div><div class=\"tbopt11\"><b>3</b></div></div>",
        "<div class=\"tb2it\">[custom raw]</div><div class=\"tb2sp\">&nbsp;</div><div class=\"tb2sp2\">&nbsp;</div>",
        "</div></div>"}));

    // The lower part repeats links and controls without tips. The input, the list and the checkbox
    // each leave an empty box, titled text keeps its value but loses its title, and the custom
    // text is an empty box too.
    EXPECT_TRUE(ContainsInOrder(lower, {
        "id=\"tb_down\">", "<div class=\"tb2it\"><a id=\"aHome\"", "</a></div>", "id=\"aSave\"", "data-go",
        "qvPrint", "<div class=\"tb2it\"></div>", "<div class=\"tb2it\"></div>", "<div class=\"tb2it\"></div>",
        "<div class=\"tbopt1\"><div class=\"tbopt11\"><b>3</b></div></div>",
        "<div class=\"tb2it\"></div><div class=\"tb2sp\">&nbsp;</div><div class=\"tb2sp2\">&nbsp;</div>"}));
    for (const char* tip : {"tbtip1", "Find text", "custom"})
        EXPECT_EQ(lower.find(tip), std::string::npos) << tip;

    // Rendering empties the toolbar, marks the page as having one and queues the on-load script
    // that copies both parts into their places.
    EXPECT_EQ(toolbar.Count(), 0u);
    EXPECT_TRUE(App().HasToolbar());
    EXPECT_NE(CAppStatus::m_sOnLoadAddIns.find("$('tbc1').innerHTML= $('tb1data').innerHTML"), std::string::npos);
    EXPECT_NE(CAppStatus::m_sOnLoadAddIns.find("$('tbc2').innerHTML= $('tb_down').innerHTML"), std::string::npos);
}

TEST_F(ToolbarTest, OneToolbarPerPage)
{
    CToolbar first;
    first.DrawBack();
    first.Draw();
    // Out() hands over the text and clears it, so the check after the second Draw sees that
    // toolbar's output alone.
    EXPECT_NE(Out().find("back.png"), std::string::npos);
    CToolbar second;
    second.DrawBack();
    second.Draw();
    EXPECT_EQ(Out(), "");
    // The refused toolbar keeps its item, whereas a rendered one ends with a count of 0.
    EXPECT_EQ(second.Count(), 1u);
}

TEST_F(ToolbarTest, InputsOnlyHaveNoLowerPart)
{
    CProtoToolbar toolbar("tbc");
    toolbar.AddInput("q", nullptr, "_sQuery");
    toolbar.AddCheckbox("c", false, "_sC");
    toolbar.RenderToolbar();
    std::string page = Out();
    EXPECT_NE(page.find("<div id=\"tb_up\" class=\"tbc\">"), std::string::npos);
    EXPECT_NE(page.find(" unchecked value=\"0\""), std::string::npos);
    // Neither item kind has anything to show in the lower part, so it is left out entirely.
    EXPECT_EQ(page.find("tb_down"), std::string::npos);
}

TEST_F(ToolbarTest, EmptyToolbarsAndItemsWithoutImage)
{
    CProtoToolbar empty;
    empty.AddSpacer();
    EXPECT_EQ(empty.Count(), 0u);
    empty.RenderToolbar();
    // An empty rendering leaves the flag unset, which is what allows the second toolbar below to
    // draw.
    EXPECT_FALSE(App().HasToolbar());
    EXPECT_TRUE(CAppStatus::m_sOnLoadAddIns.empty());
    // Discards the output so far, so that the next check reads the second toolbar only.
    Out();

    CProtoToolbar toolbar;
    toolbar.AddMenuItem("_aHome", "home.cgi", nullptr);
    toolbar.RenderToolbar();
    EXPECT_TRUE(ContainsInOrder(Out(), {"<div id=\"tb_up\"><div class=\"tb2it\"></div><div class=\"tb2sp\">",
                                        "<div id=\"tb_down\"><div class=\"tb2it\"></div>"}));
}

TEST_F(ToolbarTest, FixedLowerPart)
{
    VarSet("tbFixed", "1");
    CProtoToolbar toolbar;
    toolbar.AddControl("_aSave", "save.png");
    toolbar.RenderToolbar();
    // Reset before the check, so the setting does not reach beyond this one rendering.
    VarSet("tbFixed", "");
    EXPECT_NE(Out().find("<div id=\"tb_fix\">"), std::string::npos);
}

TEST_F(ToolbarTest, StandardControls)
{
    CProtoToolbar toolbar;
    toolbar.AddDelete("_sVoid", "_sInvoice");
    // Only the key "_sVoid" gets its own id and picture; this one falls back to aDelete and
    // delete.png.
    toolbar.AddDelete("_sVoid_it", "_sDon't_keep");
    toolbar.AddCancel();
    // The text sits in a single-quoted script string inside a double-quoted attribute, so the
    // apostrophe becomes \' and the quotes become \x22.
    toolbar.AddCancel("It's \"over\"");
    toolbar.AddNext(true);
    toolbar.AddPrev(false);
    toolbar.AddPrintControl("doc=5", true);
    toolbar.RenderToolbar();
    std::string upper = Part(Out(), "tb1data", "tb_down");
    EXPECT_TRUE(ContainsInOrder(upper, {
        "id=\"aVoid\"", "onclick=\"javascript: return window.confirm('Void Invoice. You will loose data')\"",
        "void.png",
        "id=\"aDelete\"", "return window.confirm('Void it Don\\'t keep. You will loose data')", "delete.png",
        "id=\"aCancel\"", "return OnCancel('Any changes will be ignored',this)", "cancel.png",
        "return OnCancel('It\\'s \\x22over\\x22',this)",
        "<a id=\"aNext\" href=\"", "page=pnext\">", "next.png",
        "<a id=\"aPrevious\" href=\"#\">", "prev_off.png",
        "id=\"aPrint\"", "return qvPrint('", "&amp;print=0&doc=5',this)", "print.png",
        "id=\"aPDF\"", "return qvPDF('", "&amp;print=0&pdf=1&doc=5',this)", "pdf.png"}));
}

TEST_F(ToolbarTest, ImmediateControls)
{
    // These functions write straight to the output without a toolbar object, so no tb1data
    // appears.
    DrawPrintControl5(nullptr, false);
    DrawCancelControl5("Sure?");
    std::string page = Out();
    EXPECT_TRUE(ContainsInOrder(page, {"id=\"aPrint\"", "qvPrint('", "print=0',this)", "id=\"aCancel\"",
                                       "OnCancel('Sure?',this)"}));
    EXPECT_EQ(page.find("aPDF"), std::string::npos);
    EXPECT_EQ(page.find("tb1data"), std::string::npos);
}

// The posted marker decides once the form was sent; without it the item's own state does.
TEST_F(ToolbarTest, CheckboxFollowsItsMarker)
{
    // Browsers send nothing for an unticked box, so "c_m=1" without c means unticked, even for a
    // checked item. With "x=1" there is no marker and the item's state counts; with "c_m=0" the
    // box is unticked although c=1 was sent.
    struct Case {
        const char* query;
        bool itemChecked;
        const char* expected;
    } cases[] = {
        {"x=1", true, " checked value=\"1\""},
        {"x=1", false, " unchecked value=\"0\""},
        {"c_m=1", true, " unchecked value=\"0\""},
        {"c_m=1&c=1", false, " checked value=\"1\""},
        {"c_m=0&c=1", true, " unchecked value=\"0\""},
    };
    setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
    setenv("REQUEST_METHOD", "GET", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        setenv("QUERY_STRING", c.query, 1);
        ASSERT_TRUE(init_cgi("quorin", 0, nullptr));
        cgiOutputToString(&m_sOut);
        // SetUp runs once for the whole loop, so without this the second case would draw nothing.
        App().SetToolbar(false);
        CProtoToolbar toolbar;
        toolbar.AddCheckbox("c", c.itemChecked, "_sC");
        toolbar.RenderToolbar();
        EXPECT_NE(Out().find(c.expected), std::string::npos);
        finish_cgi();
    }
}

}  // namespace
