// The template forms: a record form's variables (fields, labels, spans, line ends, escaped unknown
// names, the focus field, the drawn columns, the print frame), the generic form's hook, buttons and
// paths, the criteria form, the report lists, the report chooser and the record links.

#include "templates.h"

#include "template_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "controls.h"
#include "doctypes.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using template_test::TemplateTest;

// Draws record, generic and criteria templates, report lists and record links, and compares the
// captured output with exact text or fragments. The template tests write a small file through
// Template(), hand its path to a form and run DoForm or ProcessHtmlForm under Captured(); Page()
// then cuts the closing comment so that whole outputs can be compared. CItemForm supplies the
// columns and CRecordPage joins them to a template file. Expected field and label markup is often
// drawn by the form itself, so those tests pin placement and escaping, not the look of a control.
// Focus field, printing flag, entity type and script list are shared state, which the tests
// relying on them set or clear first.
class CItemForm : public CKelmForm {
public:
    CItemForm() : CKelmForm(nullptr)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(0, 0x31000, "itm_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(1, 0x31000, "itm_name", ftText, fdtChar, 40, "_sName");
        // Unlike the two columns above, this one does not carry 0x31000. The focus test names it
        // first in a template and expects the focus to go to itm_kind after it.
        AddCol(0, dfChooseFilter | dfView, "itm_note", ftText, fdtChar, 20, "_sNote");
        // The value holds markup so that a drawn field shows whether it was escaped: "Widget <b>"
        // must come out as "Widget &lt;b&gt;".
        Set("itm_name", "Widget <b>");
        Set("itm_kind", "A");
    }
    const char* ID() override { return "itm"; }
    const char* TableName() override { return "tpl_items"; }
    // Leaves a trace of the call, by which the generic form's test tells whether the record's
    // OnDisplay ran or the hook's OnDisplayForm took its place.
    bool OnDisplay() override
    {
        displayed = true;
        return true;
    }
    // True for just one combination, a fetching call with a lookup column and no key, so a page
    // that swapped or dropped an argument on the way here would give another answer.
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override { return fetching && lookup && !key; }
    bool displayed = false;
};

// Joins a record form to one template file. The form is held by reference and must outlive the
// page; the path is a member because GetFileName returns a pointer into it.
class CRecordPage : public CHtmlForm {
public:
    CRecordPage(CKelmForm& form, std::string path) : m_form(form), m_path(std::move(path)) {}
    const char* GetFileName() override { return m_path.c_str(); }
    CKelmForm* GetForm() override { return &m_form; }

private:
    CKelmForm& m_form;
    std::string m_path;
};

// What a drawing writes, without the closing comment of the template.
std::string Page(const std::function<void()>& draw)
{
    // The search runs from the end, so text before the last closing comment is kept even if it
    // holds the same words. A drawing without the comment comes back whole.
    std::string page = Captured(draw);
    size_t end = page.rfind("<!-- ProcessHtmlForm(end): ");
    return end == std::string::npos ? page : page.substr(0, end);
}

// Field() and Label() draw a column of m_items directly, outside any template. Tests build their
// expected text from them, and so they hold whatever markup the controls use.
class RecordTemplate : public TemplateTest {
protected:
    std::string Field(const char* name) { return Captured([&] { m_items.DrawFieldData(name, false, false, nullptr); }); }
    std::string Label(const char* name) { return Captured([&] { m_items.DrawFieldLabel(name); }); }

    CItemForm m_items;
};

TEST_F(RecordTemplate, ColumnsAreDrawnAsFieldsAndLabelsOtherNamesAsEscapedText)
{
    // The lines cover a field inside markup, a field alone on its line, a label beside a resource
    // key, an unknown name with script text in braces, and two names answered with database
    // values.
    CRecordPage page(m_items, Template("record.html", "<td>$itm_name</td>\n"
                                                      "$itm_name\n"
                                                      "<th>$$itm_name</th> $$_sTotal\n"
                                                      "<p>$other{<script>alert(1)</script>}</p>\n"
                                                      "$db $dbl\n"));
    // Checked with ASSERT because the field is part of the expected page below: if escaping were
    // lost in both, the comparison alone would still pass.
    const std::string field = Field("itm_name");
    ASSERT_NE(field.find("Widget &lt;b&gt;"), std::string::npos) << field;
    // The second template line holds only a variable, so its line end is not written and the
    // heading cell follows the span directly. The last line keeps its line end because a blank
    // stands between its two variables.
    EXPECT_EQ(Page([&] { page.DoForm(); }),
              "<td><span class=\"d\">" + field + "</span></td>\n"
              "<span class=\"d\">" + field + "</span>"
              "<th>" + Label("itm_name") + "</th> Total\n"
              "<p>other &lt;script&gt;alert(1)&lt;/script&gt;</p>\n" +
              GetDBID() + " " + m_testDb.Name() + "\n");
    // The template names itm_name twice as a field and once as a label. Two entries show that
    // repeated fields are kept and that the label is not counted.
    EXPECT_EQ(page.GetFormCols(), (std::vector<CCol*>{m_items.GetCol("itm_name"), m_items.GetCol("itm_name")}));

    page.SetNoSpan(true);
    // Compares the first line only: 4 characters for the opening cell tag, the field, then 6 for
    // the closing tag and its line end. Without the span the field stands directly in the cell.
    EXPECT_EQ(Page([&] { page.DoForm(); }).substr(0, 4 + field.size() + 6), "<td>" + field + "</td>\n");
}

TEST_F(RecordTemplate, ScanningOnlyCollectsTheColumns)
{
    CRecordPage page(m_items, Template("scan.html", "$$itm_kind $itm_kind $itm_name $nothing $$_sTotal\n"));
    EXPECT_EQ(Captured([&] { EXPECT_TRUE(page.ProcessHtmlForm(true)); }), "");
    // itm_kind occurs as label and as field but is listed once, since only the field counts. The
    // unknown name and the resource key add nothing, and no null entry either.
    EXPECT_EQ(page.GetFormCols(), (std::vector<CCol*>{m_items.GetCol("itm_kind"), m_items.GetCol("itm_name")}));
}

TEST_F(RecordTemplate, AnEditableFormDrawsControlsAndOffersTheFirstEditableColumnAsFocus)
{
    // Each case gives a template, whether itm_kind is read-only, and the column and select flag
    // expected. The order of names in the template decides, not the order in which the columns
    // were added: "$itm_name $itm_kind" puts the focus on itm_name.
    struct {
        const char* what;
        std::string text;
        bool kindReadonly;
        const char* focus;
        bool select;
    } cases[] = {
        {"a drop-down takes the focus without selecting", "$itm_note $itm_kind $itm_name\n", false, "itm_kind", false},
        {"a text takes it with its text selected", "$itm_name $itm_kind\n", false, "itm_name", true},
        {"a read-only column is passed over", "$itm_kind $itm_name\n", true, "itm_name", true},
    };
    for (const auto& c : cases) {
        // The focus field is static, so one left by the case before would hide what this case
        // offers.
        CAppStatus::SetFocusField(nullptr, false);
        // A new form for each case, because SetReadonly changes the form and would otherwise carry
        // over into the next one.
        CItemForm items;
        items.SetReadonly("itm_kind", c.kindReadonly);
        CRecordPage page(items, Template("edit.html", c.text));
        page.EnableFormFields();
        EXPECT_TRUE(page.IsEditable());
        std::string written = Page([&] { page.DoForm(); });
        // The span of class "d" belongs to fields that are only shown; once the form is editable
        // an input must stand there instead.
        EXPECT_EQ(written.find("class=\"d\""), std::string::npos) << c.what;
        EXPECT_NE(written.find("<input"), std::string::npos) << c.what;
        EXPECT_EQ(CAppStatus::m_sFocusField, c.focus) << c.what;
        EXPECT_EQ(CAppStatus::m_bFocusSelect, c.select) << c.what;
    }
    CAppStatus::SetFocusField(nullptr, false);
    // This page is drawn without EnableFormFields. The focus was cleared just before, so an empty
    // name proves that the drawing left it alone.
    CRecordPage shown(m_items, Template("show.html", "$itm_name\n"));
    shown.DrawRecord(false);
    EXPECT_EQ(CAppStatus::m_sFocusField, "") << "a form that is not editable offers no focus";
}

TEST_F(RecordTemplate, APrintedFormStandsInAReportFrameUnlessTheHeaderIsSkipped)
{
    CRecordPage page(m_items, Template("print.html", "<p>body</p>\n"));
    // Printing must be on before DoForm, because the frame is written ahead of the template's
    // first line, as the order check below shows.
    CAppStatus::SetPrinting(true);
    std::string framed = Captured([&] { page.DoForm(); });
    EXPECT_NE(framed.find("repttl"), std::string::npos) << framed;
    EXPECT_NE(framed.find("Test"), std::string::npos) << "the program's name is the title";
    EXPECT_LT(framed.find("repttl"), framed.find("<p>body</p>"));

    // The same page object is drawn again, still printing, so the variable alone accounts for the
    // missing frame.
    VarSetBool("skipHeader", true);
    EXPECT_EQ(Page([&] { page.DoForm(); }), "<p>body</p>\n");
    // Switched back so that the setting does not stay on for whatever is drawn later.
    VarSetBool("skipHeader", false);
}

TEST_F(RecordTemplate, TheRecordFormAnswersForItsColumnsAndLookups)
{
    // No file of this name is needed: the test asks only for columns and lookups and never
    // processes the template.
    CRecordPage page(m_items, "unused");
    EXPECT_EQ(page.GetCol("itm_name"), m_items.GetCol("itm_name"));
    EXPECT_EQ(page.GetCol("absent"), nullptr);
    // The two calls differ only in the fetching flag, and CItemForm answers them differently, so
    // the page must pass that flag through to its record form.
    EXPECT_TRUE(page.OnLookupData(m_items.GetCol("itm_name"), nullptr, true));
    EXPECT_FALSE(page.OnLookupData(m_items.GetCol("itm_name"), nullptr, false));
}

// ---- CGenericForm ------------------------------------------------------------------------------------------------

class CHook : public CRenderVar {
public:
    // Answers two names and declines the rest, which sends them on to the generic form. "printbtn"
    // is also a button the form draws itself, so it shows who is asked first; "mine" is known to
    // the hook alone.
    bool RenderVar(const char* name, bool, bool) override
    {
        if (std::string(name) != "printbtn" && std::string(name) != "mine")
            return false;
        cgiout("[hook %s]", name);
        return true;
    }
    // Writes a mark so that the test can see where in the page the call falls.
    void OnDisplayForm() override { cgiouts("[display]"); }
};

class GenericTemplate : public TemplateTest {};

TEST_F(GenericTemplate, TheHookAnswersFirstThenTheButtonsThenTheRecord)
{
    CHook hook;
    CItemForm items;
    const std::string path = Template("generic.html", "$printbtn|$mine|$itm_name|$x\n");
    const std::string withHook = Page([&] { CGenericForm(&hook, &items, path.c_str(), true).DoForm(); });
    // Position 0 fixes the order: the display call comes before any template text, then both hook
    // variables in their places.
    EXPECT_EQ(withHook.find("[display][hook printbtn]|[hook mine]|"), 0u) << withHook;
    EXPECT_EQ(withHook.find("aPrint"), std::string::npos);
    EXPECT_FALSE(items.displayed) << "the hook's OnDisplayForm stands for the record's";

    // The same template without a hook. The print variable now gives the form's own print and PDF
    // buttons, "mine" falls through to plain text, and the record's OnDisplay is called.
    const std::string plain = Page([&] { CGenericForm(path.c_str(), true, nullptr, &items).DoForm(); });
    EXPECT_TRUE(items.displayed);
    for (const char* part : {"aPrint", "qvPrint", "print.png", "aPDF", "qvPDF", "pdf.png", "pdf=1", "|mine|"})
        EXPECT_NE(plain.find(part), std::string::npos) << part << "\n" << plain;
}

TEST_F(GenericTemplate, TheButtonVariablesDrawTheirControls)
{
    const std::string path = Template("buttons.html", "$stt_update\n$back\n$backsave\n");
    const std::string page = Page([&] { CGenericForm(nullptr, path.c_str(), true).DoForm(); });
    EXPECT_NE(page.find("aUpdate"), std::string::npos) << page;
    // How often one back control writes its name is measured by drawing it directly, then doubled,
    // because the template holds two back variables.
    EXPECT_EQ(Count(page, "aBack"), 2u * Count(Captured([] { DrawControl("_aBack"); }), "aBack")) << page;
    EXPECT_NE(page.find("back.png"), std::string::npos) << page;
    // A scan goes through the same template but must not write the buttons, just as it writes no
    // text.
    EXPECT_EQ(Captured([&] { CGenericForm(nullptr, path.c_str(), true).ProcessHtmlForm(true); }), "")
        << "scanning draws no button";
}

TEST_F(GenericTemplate, ARelativeNameLiesInTheIncludesFolderAnAbsoluteOneAsGiven)
{
    // The root folder is shared by the whole program, so it is kept as a string here and put back
    // at the end of the test.
    const std::string root = DirPath(dirRoot);
    SetDirPath(m_folder.Path().c_str());
    // The folders must exist under the new root before the template file can be written into them.
    m_folder.MakeFolders("www/includes");
    Template("www/includes/inc.html", "included $x\n");
    const std::string absolute = Template("abs.html", "absolute\n");

    // The last argument decides how the name is read: false places "inc.html" in www/includes
    // under the root, true takes the path as it stands.
    CGenericForm relative(nullptr, "inc.html", false);
    EXPECT_EQ(std::string(relative.GetFileName()), m_folder / "www/includes/inc.html");
    EXPECT_EQ(Page([&] { relative.DoForm(); }), "included x\n");
    CGenericForm given(absolute.c_str(), true);
    EXPECT_EQ(std::string(given.GetFileName()), absolute);
    EXPECT_EQ(Page([&] { given.DoForm(); }), "absolute\n");
    // With no name the result is the includes folder itself, ending in a slash, and not a null
    // pointer.
    CGenericForm unnamed(nullptr, false);
    EXPECT_EQ(std::string(unnamed.GetFileName()), m_folder / "www/includes/");
    // The checks above are EXPECTs, which do not end the test when they fail, so this line is
    // still reached and later tests find the old root.
    SetDirPath(root.c_str());
}

TEST_F(GenericTemplate, WithoutARecordFormTheFormUsesAnEmptyOneOfItsOwn)
{
    CGenericForm form(nullptr, Template("own.html", "$$_sTotal $itm_name\n").c_str(), true);
    ASSERT_NE(form.GetForm(), nullptr);
    // Two calls must give the same object; a form made anew on each call would lose the state set
    // on the earlier one.
    EXPECT_EQ(form.GetForm(), form.GetForm());
    EXPECT_EQ(form.GetCol("itm_name"), nullptr);
    // The resource key is still translated, while itm_name, unknown to the empty form, is written
    // as its bare name.
    EXPECT_EQ(Page([&] { form.DoForm(); }), "Total itm_name\n");
    EXPECT_FALSE(form.IsEditable());
}

// ---- CCriteriaForm -----------------------------------------------------------------------------------------------

class CCriteria : public CCriteriaForm {
public:
    explicit CCriteria(std::string path) : m_path(std::move(path))
    {
        // Members are initialised before the constructor body runs, so the buffer declared below
        // already holds "Ana" here. It must stay an array: sizeof then gives 21, room for 20
        // characters and the terminator, where a pointer would give its own size.
        FormAddField2("_sCustomer", ftText, customer, fdtChar, sizeof customer, 0x31000, "crit_cust");
    }
    const char* _GetFileName() override { return m_path.c_str(); }
    char customer[21] = "Ana";

private:
    std::string m_path;
};

TEST_F(TemplateTest, ACriteriaFormDrawsItsFieldsAndNothingForOtherNames)
{
    // The brackets make an empty result visible: a name without a field must leave "[]", with one
    // dollar sign or two.
    CCriteria criteria(Template("criteria.html", "$$_sFrom [$$crit_cust] [$crit_cust] [$nofield] [$$nofield]\n"));
    EXPECT_FALSE(criteria.IsEnabled());
    // Enabling the form must reach its fields as well, which the check on crit_cust confirms.
    criteria.EnableFormFields();
    EXPECT_TRUE(criteria.IsEnabled());
    EXPECT_TRUE(criteria.GetField("crit_cust")->IsEnable());

    const std::string page = Page([&] { criteria.DoForm(); });
    const std::string label = Captured([&] { criteria.GetField("crit_cust")->DrawLabel(); });
    // Starting at position 0, the resource key, the label from the double dollar and the control
    // from the single dollar must follow in template order.
    EXPECT_EQ(page.find("From [" + label + "] [<input"), 0u) << page;
    EXPECT_NE(page.find("onkeypress=\"return okp(this,event)\""), std::string::npos) << page;
    EXPECT_NE(page.find("value=\"Ana\""), std::string::npos) << page;
    // A criteria form drops an unknown name entirely, whereas a record form writes it as escaped
    // text.
    EXPECT_NE(page.find("] [] []\n"), std::string::npos) << page;
    EXPECT_EQ(Captured([&] { criteria.ProcessHtmlForm(true); }), "");
}

// ---- CReports and CReportTypeSelector -------------------------------------------------------------------------------

TEST(Reports, TheFlagsOfACodeAreThoseOfItsLastEntry)
{
    // Code 11 is added twice, with different titles and flags, and code 12 between them, so that
    // both the replacement and the resulting order can be seen.
    CReports reports;
    reports.AddReport(11, "_sSales", 1, 0, 2, "_sExplained", "more");
    reports.AddReport(12, "Plain title", 0, 1, 0);
    reports.AddReport(11, "_sSales_Again", 0, 3, 4);
    // The second entry for 11 replaces the first and stands at the end, after 12. A resource key
    // is shown translated, a plain title as given.
    EXPECT_EQ(Entries(reports), "[12=Plain title][11=Sales Again]");
    EXPECT_EQ(reports.GetCriteriaFlag1(11), 0);
    EXPECT_EQ(reports.GetCriteriaFlag2(11), 3);
    EXPECT_EQ(reports.GetCriteriaFlag3(11), 4);
    EXPECT_EQ(reports.GetCriteriaFlag2(12), 1);
    // An unknown code gives 0, the same as a flag that is 0. FindReport tells the two apart, as it
    // returns null for the unknown one.
    EXPECT_EQ(reports.GetCriteriaFlag1(99), 0);
    EXPECT_EQ(reports.FindReport(99), nullptr);
    // The stored title is still the resource key; the translated text appears only in the entries.
    EXPECT_EQ(reports.FindReport(11)->title, "_sSales_Again");
}

TEST(ReportTypeSelector, FiveReportsGiveThreeAndTwoInTheHalves)
{
    CReports reports("Report");
    for (long code = 1; code <= 5; ++code)
        reports.AddReport(code, "_sKind", 0, 0, 0);
    CHtml html;
    CReportTypeSelector selector(&html, reports);
    // Part 0 draws the whole list, 1 the first half and 2 the second. With an odd count the first
    // half takes the extra report: five split into 1 to 3 and 4 to 5.
    struct {
        int part;
        std::vector<std::string> codes;
    } parts[] = {{0, {"1", "2", "3", "4", "5"}}, {1, {"1", "2", "3"}}, {2, {"4", "5"}}};
    for (const auto& p : parts) {
        const std::string page = Captured([&] { selector.DrawControl(p.part); });
        EXPECT_EQ(Count(page, "class=\"DocType1\""), p.codes.size()) << p.part;
        EXPECT_EQ(Count(page, "class=\"DocRadio\""), 1u) << p.part;
        for (const std::string& code : p.codes)
            EXPECT_NE(page.find("id=\"lReport" + code + "\""), std::string::npos) << p.part << " " << code;
    }
    CReports none;
    CReportTypeSelector empty(&html, none);
    // An empty list still writes a blank, without any radio or table around it.
    EXPECT_EQ(Captured([&] { empty.DrawControl(1); }), "&nbsp;");
}

TEST(ReportTypeSelector, EachReportIsARadioWithItsFlagsAndALabel)
{
    CReports reports("Report");
    reports.AddReport(13, "_sStock", 1, 0, 2);
    // The title holds the characters that need escaping and is plain text, so in this list the
    // word "Report" goes in front of it. The resource key of report 13 gets no such prefix.
    reports.AddReport(15, "Totals <b> & \"more\"", 0, 1, 1);
    reports.Add("-", "");
    // The choice is held as text and compared with the code: 15 is drawn checked and with the
    // DocSel label, 13 with the ordinary one.
    reports.m_sSelected = "15";
    CHtml html;
    CReportTypeSelector selector(&html, reports);
    // The three flags given to AddReport reach the script call in the same order: 1, 0, 2 for
    // report 13.
    EXPECT_EQ(selector.GetRadioArgs("13", "Stock"), "rep_rfi=\"13\" onclick=\"return oc_report(this,event,1,0,2);\" "
                                                    "onkeypress=\"return okp(this,event);\"");
    const std::string page = Captured([&] { selector.DrawControl(0); });
    EXPECT_NE(page.find("<input type=\"radio\" class=\"InpEdCbLst\" name=\"lReport\" id=\"lReport13\" value=\"13\" "
                        "title=\"Stock\" rep_rfi=\"13\" onclick=\"return oc_report(this,event,1,0,2);\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"rep\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<label class=\"DocType\" rep_rfi=\"13\">Stock</label>"), std::string::npos) << page;
    const std::string escaped = "Report Totals &lt;b&gt; &amp; &#34;more&#34;";
    EXPECT_NE(page.find("title=\"" + escaped + "\" checked rep_rfi=\"15\""), std::string::npos) << page;
    EXPECT_NE(page.find("<label class=\"DocSel\" rep_rfi=\"15\">" + escaped + "</label>"), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<input"), 2u) << "the separator has no radio";
    EXPECT_NE(page.find("colspan=\"2\""), std::string::npos) << page;
}

// ---- CReportChooser ----------------------------------------------------------------------------------------------------

class ReportChooser : public TemplateTest {
protected:
    // The table is created before the rows go in, and language and entity type are set before a
    // chooser is built. The script list is cleared because the test compares all of it.
    void SetUp() override
    {
        TemplateTest::SetUp();
        Create(CDocumentSeries());
        SetDocLangID("PT");
        // Only row 7 fits the language PT and the customer entity and has its menu flag set. Row 8
        // has the flag at 0, row 9 belongs to 's' and row 10 is in EN, so a chooser that ignored
        // one of these would list more than one series.
        Sql("INSERT INTO doc_series (rfi, ser_lang, ser_ent, ser_id, ser_typcod, ser_title, ser_c_mnu_u) VALUES "
            "(7, 'PT', 'c', 'FT', 'Ic', 'Faturas', '1'), (8, 'PT', 'c', 'NC', 'Cc', 'Notas', '0'), "
            "(9, 'PT', 's', 'FC', 'Is', 'Compras', '1'), (10, 'EN', 'c', 'IN', 'Ic', 'Invoices', '1')");
        Frame.SetEntType(etCustomer);
        CAppStatus::m_ClientScripts.clear();
    }
    void TearDown() override
    {
        // The entity type is shared state, so it is reset before the base fixture is taken down.
        Frame.SetEntType(etNone);
        TemplateTest::TearDown();
    }
};

TEST_F(ReportChooser, TheChoiceIsADropDownOfTheSeriesWithTheProfileDefault)
{
    Session.GetSID();
    Session.Set("module", Frame.GetAreaCode());
    Session.Set("_lReport", "7");
    // The stored choice must be in the session by now: the field already holds 7 right after
    // construction, and the script is registered before anything is drawn.
    CReportChooser chooser;
    EXPECT_EQ(Entries(chooser.Series()), "[7=Faturas (FT)]");
    EXPECT_STREQ(chooser.GetField("_lReport")->GetString(), "7");
    EXPECT_EQ(CAppStatus::m_ClientScripts, (StringArray{"reportchooser.js"}));

    const std::string page = Captured([&] { chooser.DoForm(); });
    const size_t heading = page.find("<p class=\"LstHd1\">Reports</p>");
    const size_t hidden = page.find("<input type=\"hidden\" id=\"bReport\" name=\"bReport\" value=\"1\" />");
    const size_t list = page.find("name=\"lReport\"");
    // These are ASSERTs because a missing part gives npos, the largest position, which could
    // satisfy the order checks below.
    ASSERT_NE(heading, std::string::npos) << page;
    ASSERT_NE(hidden, std::string::npos) << page;
    ASSERT_NE(list, std::string::npos) << page;
    EXPECT_LT(heading, hidden);
    EXPECT_LT(hidden, list);
    EXPECT_NE(page.find("<option selected value=\"7\">Faturas (FT)</option>"), std::string::npos) << page;

    // Emptying the stored value and restoring again clears the field, so RestoreDefaults takes the
    // empty value over and does not keep the earlier 7.
    Session.Set("_lReport", "");
    chooser.RestoreDefaults();
    EXPECT_STREQ(chooser.GetField("_lReport")->GetString(), "");
    EXPECT_FALSE(chooser.DoField(1, 0, cellData));
    EXPECT_FALSE(chooser.DoField(0, 2, cellData));
}

// ---- gotoCustomerLink ------------------------------------------------------------------------------------------------

TEST_F(TemplateTest, RecordLinksAreNumberedPerPageAndOpenTheirRecordInAPopup)
{
    VarSet("menuMain", "kelm-app.cgi");
    const std::string page = Captured([] {
        // Record 0 comes first to show that it uses up no number: the next link, for record 5, is
        // still gtent_1.
        gotoCustomerLink('c', 0);
        gotoCustomerLink('c', 5, "lnk");
        gotoCustomerLink('t', 9);
        gotoCustomerLink('x', 3);
    });
    for (const char* hidden : {"id=\"gtent_1\" name=\"gtent_1\" value=\"5\" />&nbsp;",
                               "id=\"gtent_2\" name=\"gtent_2\" value=\"9\" />&nbsp;",
                               "id=\"gtent_3\" name=\"gtent_3\" value=\"3\" />&nbsp;"})
        EXPECT_NE(page.find(hidden), std::string::npos) << hidden << "\n" << page;
    EXPECT_EQ(page.find("gtent_4"), std::string::npos) << "record 0 gets no link";

    // The cut runs up to the closing parenthesis, so it holds both remaining arguments of the
    // call: the address and the part that names the record.
    const std::string customer = Between(page, "gotoEnt('gtent_1','", "')");
    EXPECT_NE(customer.find("/cgi-bin/kelm-app.cgi?app=C&EBrw:stt=101&EDet:stt=110&EDet:step=1&pop_up=entview"
                            "&newsession=1&sid="),
              std::string::npos)
        << customer;
    // The address stands inside a script argument and is expected with bare ampersands, not with
    // the escaped form.
    EXPECT_EQ(customer.find("&amp;"), std::string::npos) << customer;
    EXPECT_NE(customer.find("','&EDet:rfi="), std::string::npos) << customer;
    EXPECT_NE(page.find("href=\"#\" id='lnk' onclick=\"return gotoEnt('gtent_1','"), std::string::npos) << page;

    const std::string contract = Between(page, "gotoEnt('gtent_2','", "')");
    EXPECT_NE(contract.find("kelm-app.cgi?app=D&pop_up=entview&newsession=1"), std::string::npos) << contract;
    EXPECT_NE(contract.find("','&run_ctf=230&ctf:mode=202&ctf:rfi="), std::string::npos) << contract;
    // An unknown kind is not refused like record 0: it gets its number, hidden field and icon, but
    // both arguments stay empty.
    EXPECT_NE(page.find("gotoEnt('gtent_3','','')"), std::string::npos) << "another kind has no address";
    EXPECT_EQ(Count(page, "view_s.png"), 3u);
    EXPECT_NE(page.find("alt=\"Customer\"title=\"Go to Customer Account\""), std::string::npos) << page;
}

}  // namespace
