// The single-control writers: image and submit buttons, handled controls, inputs, drop lists,
// radio groups and the submit-on-change script.

#include "control_fixture.h"
#include "controls.h"
#include "kelmtable.h"

#include "cgi_input.h"
#include "options.h"

#include <cstdlib>

#include <functional>

namespace {

// Checks the exact HTML and script text written by the control functions, mostly from tables of
// cases. Each WriterCase holds a call, the pieces its output must contain in that order and the
// pieces it must not contain. ControlWriters::Check sets the printing state, runs the call and
// examines what the fixture captured since the last Out(). The tests for posted choices, radio
// tips and object names also look at the options object, the error list and standard error
// directly. Page state is shared by the process, so the fixture resets it around every test.
struct WriterCase {
    const char* what;
    bool printing;
    // Runs after the printing state is set, so the writer sees the state the case asks for.
    std::function<void()> write;
    std::vector<std::string> expected;   // in order
    // Defaults to empty, so a case that forbids nothing can leave it out.
    std::vector<std::string> absent = {};
};

class ControlWriters : public ControlTest {
protected:
    // Uses EXPECT checks, so one failing piece or case does not stop the rest; the trace names the
    // case that failed.
    void Check(const std::vector<WriterCase>& cases)
    {
        for (const WriterCase& c : cases) {
            SCOPED_TRACE(c.what);
            CAppStatus::SetPrinting(c.printing);
            c.write();
            // Out() also empties the capture, so no case sees the text of the one before.
            std::string text = Out();
            size_t at = 0;
            for (const std::string& piece : c.expected) {
                size_t found = text.find(piece, at);
                EXPECT_NE(found, std::string::npos) << "missing «" << piece << "» in «" << text << "»";
                // The search position moves past a piece only when it was found, so after a
                // missing piece the following ones are still looked for from the last match.
                if (found != std::string::npos)
                    at = found + piece.size();
            }
            for (const std::string& piece : c.absent)
                EXPECT_EQ(text.find(piece), std::string::npos) << "unexpected «" << piece << "» in «" << text << "»";
            // Leaves the page non-printing for code that runs after the table, such as the direct
            // calls in RadioGroups.
            CAppStatus::SetPrinting(false);
        }
    }
};

// The leading underscore of a name is dropped for id and name, so "_aPrint" gives aPrint.
// Attributes that bring their own class suppress the default IMAGE class, quotes in the
// alternative text become &#34;, and in print a plain picture replaces the input.
TEST_F(ControlWriters, ImageInputs)
{
    Check({
        {"own class", false, [] { cgiInputImage("_aPrint", "Print", "print.png", "class='tb-ctrl'"); },
         {"<input type=\"image\"  id=\"aPrint\" name=\"aPrint\" alt=\"Print\" title=\"Print\" class='tb-ctrl' "
          "src=\"../images/print.png\">"},
         {"IMAGE"}},
        {"default class", false, [] { cgiInputImage("go", "Go", "next.png", nullptr); },
         {"<input type=\"image\" class=\"IMAGE\" id=\"go\" name=\"go\""}},
        {"quoted alternative text", false, [] { cgiInputImage("go", "say \"hi\"", "next.png", nullptr); },
         {"alt=\"say &#34;hi&#34;\""}},
        {"printing", true, [] { cgiInputImage("_aPrint", "Print", "print.png", nullptr); },
         {"<img class=\"tb-ctrl\" alt=\"Print\""},
         {"<input"}},
    });
}

// The label is the text key without its prefix, "_aContinue" giving Continue, while the id comes
// from the name unless an own id is passed. The last argument turns an image control into a submit
// button inside a ctrlbtn div. In print a non-breaking space stands in for the control.
TEST_F(ControlWriters, SubmitAndImageControls)
{
    Check({
        {"image, not as button", false, [] { DrawControl2("_aSave", "_aSave", "save.png"); },
         {"<input type=\"image\"  id=\"aSave\"", "alt=\"Save\"", "class='tb-ctrl'"},
         {"submit"}},
        {"image as button", false, [] { DrawControl2("_aSave", "_aSave", "save.png", nullptr, nullptr, true); },
         {"<div class=\"ctrlbtn\">", "<input type=\"submit\"", "id=\"aSave\"name=\"aSave\"", "value=\"Save\"",
          "</div>"},
         {"type=\"image\""}},
        {"plain submit", false, [] { DrawControl2("_aSave", "_aContinue", nullptr, "_sTip"); },
         {"<input type=\"submit\"", "id=\"aSave\"name=\"aSave\"title=\"Tip\"", "value=\"Continue\""},
         {"ctrlbtn", "maxlength"}},
        {"own id", false, [] { DrawControl("_aSave", nullptr, "save2"); },
         {"id=\"save2\"name=\"save2\"", "value=\"Save\""}},
        {"printing", true, [] { DrawControl2("_aSave", "_aSave", "save.png"); }, {"&nbsp;"}, {"<input"}},
    });
}

// The handler text depends on the form of the control. An image gets "javascript: return
// f('arg',this)", a submit button "return f('arg')" without the prefix and without this. Inside
// the quoted argument an apostrophe becomes \' and a double quote \x22, since the argument sits in
// a script string within an attribute; a complete script has its double quotes turned into &#34;
// instead.
TEST_F(ControlWriters, HandledControls)
{
    Check({
        {"function and argument", false,
         [] { DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", "x.cgi?a=1&amp;b=2"); },
         {"id=\"aPrint\"", "onclick=\"javascript: return qvPrint('x.cgi?a=1&amp;b=2',this)\" class='tb-ctrl'",
          "src=\"../images/print.png\""}},
        {"argument with an apostrophe", false,
         [] { DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", "It's \"gone\""); },
         {"return OnCancel('It\\'s \\x22gone\\x22',this)\""}},
        {"event and script", false,
         [] { DrawControlHandled("Warning", "info.gif", "onclick", nullptr, nullptr, "return qvAlert(\"x\")"); },
         {"onclick=\"javascript: return qvAlert(&#34;x&#34;)\""}},
        {"bare event", false, [] { DrawControlHandled("_aGo", "go.png", "disabled", nullptr, nullptr); },
         {"disabled class='tb-ctrl'"}},
        {"no event: the argument is the attributes", false,
         [] { DrawControlHandled("_aGo", "go.png", nullptr, nullptr, "data-x=\"1\""); },
         {"data-x=\"1\" class='tb-ctrl'"}},
        {"no image: a submit button with the handler", false,
         [] { DrawControlHandled("_sGo", nullptr, "onclick", nullptr, nullptr, "return submit_req(this,event)"); },
         {"<input type=\"submit\"", "id=\"sGo\"", "value=\"Go\"", "onclick=\"return submit_req(this,event)\""},
         {"ctrlbtn"}},
        {"function on a button", false, [] { DrawControlHandled("_aNext", nullptr, "onclick", "go", "it's"); },
         {"onclick=\"return go('it\\'s')\""}},
        {"as button", false,
         [] { DrawControlHandled("_aSave", "save.png", "onclick", nullptr, nullptr, "x()", "s1", true); },
         {"<div class=\"ctrlbtn\">", "<input type=\"submit\"", "id=\"s1\"", "onclick=\"x()\"", "</div>"},
         {"type=\"image\""}},
        {"printing", true, [] { DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", "u"); },
         {"&nbsp;"}, {"<input"}},
    });
}

// The limit of 12 becomes maxlength while the visible size is 20. Underscores inside a text key
// become spaces, so "_sMore_help" prints as More help. Printed data is escaped, and empty data
// becomes a non-breaking space.
TEST_F(ControlWriters, TextInputsButtonsAndPrintedData)
{
    Check({
        {"input with label", false, [] { inputText("_sName", "_nm", "Ann", 12); },
         {"Name&nbsp;<input type=\"text\"class=\"InpEd\"id=\"nm\"name=\"nm\" size=\"20\" maxlength=\"12\" "
          "value=\"Ann\"onkeypress=\"return okp(this,event)\" />"}},
        {"input without label or value", false, [] { inputText(nullptr, "nm", nullptr, 5); },
         {"<input type=\"text\"", "value=\"\""}, {"&nbsp;"}},
        {"button", false, [] { DrawButton("_aHelp"); },
         {"<input type=\"button\"class=\"button\"id=\"aHelp\"name=\"aHelp\" size=\"1\" maxlength=\"1\" value=\"Help\""}},
        {"button printed", true, [] { DrawButton("_aHelp", "_sMore_help"); },
         {"<span class=\"pdata\">More help</span>"}, {"<input"}},
        {"printed data", false, [] { PrintDataInControl("a<b"); }, {"<span class=\"pdata\">a&lt;b</span>"}},
        {"printed empty data", false, [] { PrintDataInControl(""); }, {"<span class=\"pdata\">&nbsp;</span>"}},
    });
}

// The last argument decides between text, control and flags: 0 writes the selected label as text,
// -1 an editable list whatever the flags, and 1 follows the flags. With mode 1, no flags at all
// still keep the value in the form through a hidden field, and view only gives a disabled list.
TEST_F(ControlWriters, DropLists)
{
    COptions options;
    options.Add("1", "One");
    options.Add("2", "Two <b>");
    // The second option is selected so that the label-only case must print an escaped text, "Two
    // <b>".
    options.m_sSelected = "2";
    Check({
        {"mode 0: the label only", false, [&] { DropList("lst", "_sList", &options, 10, 0, 0); },
         {"Two &lt;b&gt;"}, {"<select"}},
        {"mode -1 is editable without flags", false, [&] { DropList("lst", "_sList", &options, 10, 0, -1); },
         {"<select class=\"InpEdCb\" id=\"lst\" name=\"lst\" title=\"List\"", "size=\"1\"",
          "<option selected value=\"2\">"},
         {"disabled"}},
        {"mode 1 without flags: a hidden field", false, [&] { DropList("lst", "_sList", &options, 10, 0, 1); },
         {"<input type=\"hidden\" id=\"lst\" name=\"lst\" value=\"2\""}, {"<select"}},
        {"mode 1, view only: disabled", false, [&] { DropList("lst", "_sList", &options, 10, 0x11000, 1); },
         {"<select class=\"InpRoCb\"", "disabled"}},
        {"submit on change", false,
         [&] { DropList("lst", "_sList", &options, 10, dfSubmitOnChange, -1); },
         {"onchange=\"submit_form(this,event)\""}},
    });
}

// A list that posts the form on change shows what was posted; other lists keep their selection.
TEST_F(ControlWriters, DropListsTakeThePostedChoice)
{
    // init_cgi takes the request from the environment, so these variables have to be set before it
    // is called.
    setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
    setenv("REQUEST_METHOD", "GET", 1);
    setenv("QUERY_STRING", "bFmDat=1618&lst=1", 1);
    ASSERT_TRUE(init_cgi("quorin", 0, nullptr));
    // The capture is set again after init_cgi, so that the lists below are sure to write into
    // m_sOut.
    cgiOutputToString(&m_sOut);
    COptions options;
    options.Add("1", "One");
    options.Add("2", "Two");
    options.m_sSelected = "2";
    SetFormDataSubmited(true);
    // This list does not submit on change, so the posted lst=1 is ignored and the selection stays
    // "2".
    DropList("lst", "_sList", &options, 10, 0x31000, 1);
    EXPECT_EQ(options.m_sSelected, "2");
    // Same name and same posted value, but now the flag is set: the posted "1" replaces the
    // selection in the caller's options object, not just in the markup.
    DropList("lst", "_sList", &options, 10, dfSubmitOnChange, -1);
    EXPECT_EQ(options.m_sSelected, "1");
    // The capture holds both lists, but the first was drawn with "2" selected, so this match can
    // come only from the second.
    EXPECT_NE(Out().find("<option selected value=\"1\">One</option>"), std::string::npos);
    finish_cgi();
}

TEST_F(ControlWriters, RadioGroups)
{
    COptions options;
    options.Add("a", "Alpha");
    options.Add("b", "Beta");
    options.Add("c", "Gamma");
    options.m_sSelected = "b";
    StringArray tips{"first", "second", "third"};
    // One tip for three options; the number of tips must equal the number of options.
    StringArray shortTips{"only one"};
    // Ids are the group name plus the option's index, grp0 to grp2, and tie each label to its
    // button. The tips appear both as title and as subtitle text; without them the subtitle div
    // stays empty and no title is written.
    Check({
        {"labels first, no tips", false, [&] { DrawRadio("_grp", "_sGroup", &options); },
         {"<label for=\"grp0\">", "Alpha", "<div class=\"subttl\"></div>", "<div class=\"radCtrl\">",
          "<input type=\"radio\" class=\"InpEdCbLst\" name=\"grp\" id=\"grp0\" value=\"a\" "
          "onclick=\"javascript: return SubmitForm(event,'aRefresh')\" />",
          "id=\"grp1\" value=\"b\" checked  onclick", "id=\"grp2\" value=\"c\" onclick"},
         {"title="}},
        {"labels after, with tips", false, [&] { DrawRadio("grp", "_sGroup", &options, true, &tips); },
         {"<div class=\"radCtrl\"><input type=\"radio\"", "value=\"a\" title=\"first\"", "/><label for=\"grp0\">",
          "<div class=\"subttl\">first</div>"}},
    });
    // The full error text goes to standard error, so it is captured around the call to be compared
    // with what the user gets.
    testing::internal::CaptureStderr();
    DrawRadio("grp", "_sGroup", &options, false, &shortTips);
    std::string logged = testing::internal::GetCapturedStderr();
    // The mismatch is detected before any output, so no half-written group reaches the page.
    EXPECT_EQ(Out(), "");
    // The source position is for the log, not for the user.
    EXPECT_NE(Errors().find("Options size (Incident "), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find("controls.cpp"), std::string::npos) << Errors();
    EXPECT_NE(logged.find(": Options size - "), std::string::npos) << logged;
    EXPECT_NE(logged.find("/htmlui/src/controls.cpp:"), std::string::npos) << logged;
}

// Check boxes get the function on click as well as on change, other kinds on change alone. The
// function is submit_form unless a third argument names another. The try block keeps the script
// going when the page has no element with that id.
TEST_F(ControlWriters, SubmitOnChangeScripts)
{
    Check({
        {"check box", false, [] { AutoSubmitOnChange("_box", ftCheckBox); },
         {"try {document.getElementById('box').onclick=submit_form;document.getElementById('box').onchange="
          "submit_form;} catch(e) {};"}},
        {"other kinds", false, [] { AutoSubmitOnChange("lst", ftDropDown, "my_refresh"); },
         {"try {document.getElementById('lst').onchange=my_refresh;} catch(e) {};"}, {"onclick"}},
    });
}

// A table name without an entry comes back unchanged, so callers always have something to show.
TEST_F(ControlWriters, ObjectNames)
{
    EXPECT_STREQ(GetObjName("stk_item"), "Article");
    EXPECT_STREQ(GetObjName("doc_c_dhd"), "Customer Doc");
    EXPECT_STREQ(GetObjName("my_table"), "my_table");
}

}  // namespace
