// Field lists, the record form's drawing and the grid layout of form drivers.

#include "forms.h"

#include "control_fixture.h"
#include "cgi_input.h"
#include "datetime.h"
#include "decimal.h"
#include "kelmtable.h"
#include "session.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks form field lists, the HTML of the record form and the grid layout of form drivers by
// building small forms in memory and comparing their state or the text they draw. Plain tests
// question a list directly, while tests on the FormOutput fixture draw first and then take the
// page with Out(). Values live in local buffers whose addresses are given to the fields, so a
// buffer has to stay alive while its form uses it. Count moves on by a whole match each time, so
// overlapping matches count once and the piece must not be empty, or the search would never
// advance.
size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// ---- CFormFields -----------------------------------------------------------------------------------------

TEST(FormFields, FieldsAreFoundByIdOrNameAndDataKindZeroFollowsTheInputKind)
{
    CFormFields fields;
    char text[21] = "abc";
    CMyDateTime date(0u);
    // A data kind of 0 leaves the choice to the input kind: ftText ends as fdtChar and ftDate as
    // fdtDate. The last argument gives this field an id, "nm", that differs from its name.
    ASSERT_TRUE(fields.FormAddField2("_sName", ftText, text, static_cast<fdtType>(0), sizeof text, 0x31000, "nm"));
    ASSERT_TRUE(fields.FormAddField2("_sFrom", ftDate, &date, static_cast<fdtType>(0), 0, 0x31000));
    // The short form takes no flags and no separate id, so the field uses its name as id and gets
    // the flags 0x31000.
    fields.FormAddField(ftText, "other", fdtChar, nullptr, 10);

    EXPECT_EQ(fields.GetFieldCount(), 3u);
    EXPECT_EQ(fields.GetField("nm"), fields.GetField("_sName"));
    EXPECT_EQ(fields.GetField("_sFrom")->GetDataType(), fdtDate);
    EXPECT_EQ(fields.GetField("nm")->GetDataType(), fdtChar);
    EXPECT_STREQ(fields.GetField("other")->ID(), "other");
    EXPECT_EQ(fields.GetField("other")->GetFlags(), 0x31000u);
    EXPECT_EQ(fields.GetField("NM"), nullptr);   // case counts
    // A missing field reads as empty text rather than null, so the result can be used as a string
    // without a test. Adding a handler to it fails, and its file data has size 0.
    EXPECT_STREQ(fields.GetStr("nm"), "abc");
    EXPECT_STREQ(fields.GetStr("absent"), "");
    EXPECT_FALSE(fields.AddInputHandler("absent", "onclick", "f", "", nullptr));
    EXPECT_EQ(fields.GetFileData("absent", nullptr, 0, nullptr), 0u);
    EXPECT_STREQ(fields.GetFieldArgs(), "onkeypress=\"return okp(this,event)\"");
}

// A lookup finds the first field whose id or name is the text, also among names that share their
// length, their first eight characters and their last four, after a field's id was written again,
// and in a copy of the list.
TEST(FormFields, TheFirstFieldOfThatIdOrNameIsFoundAmongLookalikes)
{
    CFormFields fields;
    // (id, name): the third's id is the second's name; the fourth and fifth differ in one middle
    // character only; the sixth is renamed below.
    const std::pair<const char*, const char*> added[] = {
        {"dit_qty_327739", "_sQuantity"}, {"dit_cur_327739", "dit_up_327739"}, {"dit_up_327739", "_sPrice"},
        {"dit_auxq1_1234", "_sAux1"},     {"dit_auxq2_1234", "_sAux2"},        {"dit_tax_1", "_sTax"},
    };
    for (const auto& [id, name] : added)
        ASSERT_TRUE(fields.FormAddField2(name, ftText, nullptr, fdtChar, 20, 0x31000, id));
    // Rewriting the id after the field was added has to replace the old one in lookups:
    // "dit_tax_327739" must then find place 5 and "dit_tax_1" nothing.
    fields.GetField("dit_tax_1")->SetID("dit_tax_327739");
    // Copied after the rename, so the copy has to carry the new id too. Its answers are compared
    // with addresses in its own list, and a lookup that still led into the source list would fail.
    CFormFields copy = fields;
    for (CFormFields* list : {&fields, &copy}) {
        const struct {
            const char* text;
            int field;   // its place in the list; -1: none
        } cases[] = {
            {"dit_qty_327739", 0}, {"_sQuantity", 0}, {"dit_up_327739", 1},   // the second's name comes first
            {"_sPrice", 2},        {"dit_auxq1_1234", 3}, {"dit_auxq2_1234", 4}, {"dit_auxq3_1234", -1},
            {"dit_tax_327739", 5}, {"dit_tax_1", -1},     {"dit_qty_32773", -1}, {"dit_qty_3277390", -1},
            {"", -1},              {"dit_qty", -1},
        };
        for (const auto& c : cases) {
            // The address is compared and not the content, so returning a similar field from
            // another place, or from the other list, is an error.
            CFormField* expected = c.field < 0 ? nullptr : &list->Fields()[static_cast<size_t>(c.field)];
            EXPECT_EQ(list->GetField(c.text), expected) << c.text << (list == &fields ? "" : " (copy)");
        }
    }
}

// A column's field renamed for a line: its name, "_" and the line's number, cut at 63 characters
// wherever the cut falls (inside the name, on the "_", inside the number), and found by that id only.
TEST(FormFields, ASuffixedIdIsCutAt63CharactersAndFoundByIt)
{
    // The lengths put the cut at 63 in different places. With suffix 2, a base of 61 gives exactly
    // 63 characters, a base of 62 ends on the "_", and from 63 on the suffix is gone. With
    // 4294967295, a base of 61 keeps only "_4". A suffix of 0 stands for none.
    for (const size_t baseLength : {7u, 61u, 62u, 63u, 64u, 80u}) {
        for (const unsigned suffix : {0u, 2u, 327739u, 4294967295u}) {
            const std::string base = "dit_" + std::string(baseLength - 4, 'q');
            CFormFields fields;
            ASSERT_TRUE(fields.FormAddField2("_sOther", ftText, nullptr, fdtChar, 20, 0x31000, "dit_qty"));
            ASSERT_TRUE(fields.FormAddField2("_sQuantity", ftText, nullptr, fdtChar, 20, 0x31000, "first"));
            CFormField& field = fields.Fields().back();
            // An id that is itself over the limit is written first, so the second write has to
            // replace a full one. Anything left of it would show in the exact comparison of ID().
            field.SetIDSuffixed("much_longer_than_the_new_id_so_that_no_old_byte_is_left_behind_x", "_99");
            field.SetIDSuffixed(base.c_str(), suffix ? "_" + std::to_string(suffix) : std::string());
            const std::string expected = (suffix ? base + "_" + std::to_string(suffix) : base).substr(0, 63);
            EXPECT_EQ(std::string(field.ID()), expected) << baseLength << " " << suffix;
            EXPECT_EQ(fields.GetField(expected.c_str()), &field) << expected;
            // One character more must not match, also where the stored id was cut: the text asked
            // for is then 64 characters long and must not be shortened to fit before it is
            // compared.
            EXPECT_EQ(fields.GetField((expected + "0").c_str()), nullptr) << expected;
        }
    }
}

// A null id addresses the whole list in EnableField and FieldReadonly. The order matters: "b" is
// made read-only before the list is enabled, and that is what keeps it disabled.
TEST(FormFields, EnablingAllFieldsLeavesReadOnlyOnesAndSetsTheFormEditable)
{
    CFormFields fields;
    fields.FormAddField(ftText, "a", fdtChar, nullptr, 10);
    fields.FormAddField(ftText, "b", fdtChar, nullptr, 10);
    fields.FieldReadonly("b", true);
    fields.EnableField(nullptr, true);
    EXPECT_TRUE(fields.IsFormEditable());
    EXPECT_TRUE(fields.GetField("a")->IsEnable());
    EXPECT_FALSE(fields.GetField("b")->IsEnable());
    // Asked for by its own id, the field is enabled in spite of the read-only mark that made the
    // call for the whole list pass over it.
    fields.EnableField("b", true);
    EXPECT_TRUE(fields.GetField("b")->IsEnable());
    fields.RequiredField("a", true);
    EXPECT_TRUE(fields.GetField("a")->InputRequired());
    fields.FieldReadonly(nullptr, true);
    EXPECT_TRUE(fields.GetField("a")->IsReadonly());
    fields.RemoveAllFields();
    EXPECT_EQ(fields.GetFieldCount(), 0u);
}

// Gives the form tests what ControlTest provides, above all Out(), which returns the text drawn
// since it was last called. A test that draws several pages therefore takes each one before
// drawing the next.
class FormOutput : public ControlTest {};

TEST_F(FormOutput, TheFirstEligibleFieldTakesTheFocusOnce)
{
    CFormFields fields;
    fields.FormAddField(ftHidden, "h", fdtChar, nullptr, 10);
    fields.FormAddField(ftText, "_sName", fdtChar, nullptr, 10);
    fields.FormAddField(ftText, "later", fdtChar, nullptr, 10);
    fields.EnableField(nullptr, true);
    // The focus field is static and outlives a test, so it is cleared first; a name left by an
    // earlier test would count as a focus already taken.
    CAppStatus::SetFocusField(nullptr, false);
    // A hidden field is passed over and the list stays without focus. "_sName" then takes it, and
    // "later" can no longer change it.
    fields.CheckFocus(fields.GetField("h"));
    EXPECT_FALSE(fields.HasFocus());
    fields.CheckFocus(fields.GetField("_sName"));
    fields.CheckFocus(fields.GetField("later"));
    EXPECT_EQ(CAppStatus::m_sFocusField, "sName");   // the control's id, without the '_'
}

// A profile round trip: the posted values go to the profile, and come back in a later form.
TEST_F(FormOutput, ProfileKeepsTheFormValues)
{
    // The request is read from the environment, so both variables must be set before init_cgi is
    // called.
    setenv("REQUEST_METHOD", "GET", 1);
    setenv("QUERY_STRING", "bFmDat=1618&crit_name=Ann", 1);
    ASSERT_TRUE(init_cgi("quorin", 0, nullptr));
    SetFormDataSubmited(true);
    char name[21] = "";
    CFormFields fields;
    fields.FormAddField(ftText, "crit_name", fdtChar, name, sizeof name);
    fields.GetFormDataToProfile("crit", UserProfile);
    // Besides the value under the field's own id, saving leaves the number 1 under the prefix
    // itself.
    EXPECT_EQ(UserProfile.GetN("crit"), 1u);
    EXPECT_STREQ(UserProfile.Get("crit_name"), "Ann");

    char again[21] = "";
    // The second form has its own empty buffer, so the text found in it was put there by the load
    // and is no remainder of the first form.
    CFormFields later;
    later.FormAddField(ftText, "crit_name", fdtChar, again, sizeof again);
    later.InitFormDataFromProfile("crit", UserProfile);
    EXPECT_STREQ(again, "Ann");
    // Loading a prefix under which nothing was saved has to return normally; what becomes of the
    // buffer is not checked.
    later.InitFormDataFromProfile("never_saved", UserProfile);
    finish_cgi();
}

// ---- CQuorinForm -----------------------------------------------------------------------------------------------

class ButtonsTable : public CKelmTable {
public:
    const char* ID() override { return "btt"; }
    const char* TableName() override { return "btt_table"; }
    const char* TitleSingular() override { return "_sThing"; }
    // Notes each call in order, true for the top and false for the bottom. The answer tells the
    // form whether the table has drawn its own buttons, in which case the default ones are left
    // out.
    bool DrawCustomButtons(bool top) override
    {
        calls.push_back(top);
        return custom;
    }
    bool custom = false;
    std::vector<bool> calls;
};

TEST_F(FormOutput, ViewFormShowsLabelsAndValuesAndSkipsFieldsKeptOut)
{
    // Each value is a different word, so searching the page for it tells whether its field was
    // drawn. Flags of 0 are shown in a view just as 0x31000 is, while 0x2001000 and 0x21000 keep a
    // field out.
    char shown[11] = "visible";
    char flagsZero[11] = "implicit";
    char nowhere[11] = "secret";
    char editOnly[11] = "editonly";
    CQuorinForm form;
    form.FormAddField2("_sShown", ftText, shown, fdtChar, sizeof shown, 0x31000);
    form.FormAddField2("_sFlagsZero", ftText, flagsZero, fdtChar, sizeof flagsZero, 0);
    form.FormAddField2("_sNowhere", ftText, nowhere, fdtChar, sizeof nowhere, 0x2001000);
    form.FormAddField2("_sEditOnly", ftText, editOnly, fdtChar, sizeof editOnly, 0x21000);
    form.FormAddField2("_aSave", ftSubmit, nullptr, fdtChar, 0, 0x31000);
    form.DrawForm();
    std::string page = Out();
    EXPECT_TRUE(ContainsInOrder(page, {"<center>", "class=\"FmTab view\"", "id=\"kelmform_tb1\"", "FmLbl",
                                       "visible", "implicit", "type=\"submit\"", "id=\"kelmform_tb2\"",
                                       "</center>"}))
        << page;
    EXPECT_EQ(page.find("secret"), std::string::npos) << page;
    EXPECT_EQ(page.find("editonly"), std::string::npos) << page;
    // Equal positions mean that the first input on the page is the submit button. They would also
    // be equal if there were no input at all, which the ordered check above rules out.
    EXPECT_EQ(page.find("<input"), page.find("<input type=\"submit\"")) << "values only, no controls: " << page;
}

TEST_F(FormOutput, EditFormSendsDisabledValuesAndMarksRequiredFields)
{
    char name[11] = "Ann";
    char locked[11] = "fixed";
    char internal[11] = "inner";
    CQuorinForm form;
    form.FormAddField2("_sName", ftText, name, fdtChar, sizeof name, 0x31000, "nm");
    form.FormAddField2("_sLocked", ftText, locked, fdtChar, sizeof locked, 0x31000, "lk");
    form.FormAddField2("_sInternal", ftText, internal, fdtChar, sizeof internal, 0x1000, "in");
    form.EnableField(nullptr, true);
    // This must follow the call that enables the whole list, which would otherwise switch the
    // field on again.
    form.GetField("lk")->SetEnable(false);
    form.RequiredField("nm", true);
    form.DrawForm();
    std::string page = Out();
    EXPECT_NE(page.find("class=\"FmTab edit\""), std::string::npos) << page;
    EXPECT_TRUE(ContainsInOrder(page, {"Reqrd", "name=\"nm\"", "value=\"Ann\""})) << page;
    // The disabled field: a hidden input with its value, then the value as text.
    EXPECT_TRUE(ContainsInOrder(page, {"type=\"hidden\"", "lk", "fixed", "FmLbl"})) << page;
    // Neither viewed nor edited: only a hidden input, no row.
    EXPECT_NE(page.find("inner"), std::string::npos) << page;
    EXPECT_EQ(page.find("_sInternal"), std::string::npos) << page;
    // The id given with the field is the control's id as it stands; nothing is dropped from it,
    // unlike the name "_sName" that serves as id in the focus test.
    EXPECT_EQ(CAppStatus::m_sFocusField, "nm");
}

TEST_F(FormOutput, TableButtonsReplaceTheDefaultOnesAndAStubDrawsTheRecord)
{
    // Declared before the form, which is given its address, so that it is destroyed after the
    // form.
    ButtonsTable table;
    CQuorinForm form;
    form.SetCKelmTable(&table);
    form.FormAddField2("_aSave", ftSubmit, nullptr, fdtChar, 0, 0x31000);
    table.custom = true;
    form.DrawForm();
    std::string page = Out();
    // After the answer true the form does not ask again for the bottom. With false, further down,
    // it asks for both places and draws the default button.
    EXPECT_EQ(table.calls, std::vector<bool>{true});
    EXPECT_EQ(page.find("type=\"submit\""), std::string::npos) << page;
    EXPECT_NE(page.find("<p class=\"qvfm_title\">"), std::string::npos) << page;

    table.custom = false;
    table.calls.clear();
    form.DrawForm();
    page = Out();
    EXPECT_EQ(table.calls, (std::vector<bool>{true, false}));
    EXPECT_NE(page.find("type=\"submit\""), std::string::npos) << page;

    // Prints the argument it receives, so "[stub 0]" in the page shows both that the stub was
    // called and that the record was drawn as not editable.
    struct Stub : CDrawRecordStub {
        void DrawRecord(bool editable) override { cgiout("[stub %d]", editable ? 1 : 0); }
    } stub;
    form.SetDrawRecordStub(&stub);
    form.DrawForm();
    page = Out();
    // The stub's text stands between the same two ids that enclose the fields otherwise, and the
    // form opens no table of its own.
    EXPECT_TRUE(ContainsInOrder(page, {"kelmform_tb1", "[stub 0]", "kelmform_tb2"})) << page;
    EXPECT_EQ(page.find("<table"), std::string::npos) << page;
}

// ---- grid drivers --------------------------------------------------------------------------------------------

class GridForm : public CQuorinFormDriver {
public:
    // A null html makes the grid open its own table; otherwise it writes into a table and row that
    // the caller has already opened.
    GridForm(CHtml* html, unsigned rows, unsigned cols, std::vector<FLD_STRU> cells)
        : CQuorinFormDriver(html, rows, cols), m_Cells(std::move(cells))
    {
    }
    // Cells are stored row by row: with four columns, row 1 and column 2 give element 6. The
    // vector needs rows times columns entries, because the index is not checked.
    FLD_STRU& FieldData(unsigned row, unsigned col) override { return m_Cells[row * FormCols() + col]; }

private:
    std::vector<FLD_STRU> m_Cells;
};

TEST(FormDriver, CellWidthsFollowTheColumnCount)
{
    struct Case {
        // A width is the span's share of 100 less 1: one of four columns gives 25 - 1 = 24, one of
        // three gives 33 - 1 = 32. A single column takes the full 100, and a span of 0 gives 1.
        unsigned cols, span, width;
    } cases[] = {{2, 1, 49}, {2, 2, 99}, {4, 1, 24}, {1, 1, 100}, {3, 0, 1}, {3, 1, 32}};
    for (const Case& c : cases) {
        GridForm grid(nullptr, 1, c.cols, std::vector<FLD_STRU>(c.cols, FLD_STRU{nullptr, 0, 0}));
        EXPECT_EQ(grid.CellWidth(c.span), c.width) << c.cols << " columns, span " << c.span;
    }
}

TEST_F(FormOutput, TitlesAboveGiveATitleRowAndADataRowWithSpacers)
{
    CDecimal amount(1234.5);
    char name[11] = "Ann";
    // The first cell spans three columns, so two empty entries fill the places it covers. It
    // becomes colspan 5, three columns and the two spacers between them, with width 75 - 1 = 74.
    // The last cell is two grid rows high: these make four table rows, and without its own title
    // row its data cell gets rowspan 3.
    GridForm grid(nullptr, 1, 4,
                  {{"nm", 3, 1}, {nullptr, 0, 0}, {nullptr, 0, 0}, {"amt", 1, 2}});
    grid.FormAddField(ftText, "nm", fdtChar, name, sizeof name);
    grid.FormAddField(ftAmount, "amt", fdtMoney, &amount, 0);
    grid.DoForm();
    std::string page = Out();
    EXPECT_TRUE(ContainsInOrder(page, {"<table class=\"FORMHND\" width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">",
                                       "class=\"fTtl\"", "colspan=\"5\"", "width=\"74%\"", "class=\"fSpc\"",
                                       "align=\"right\"", "width=\"24%\"", "</tr>", "class=\"fDat\"", "Ann",
                                       "class=\"fSpc\"", "rowspan=\"3\"", "</table>"}))
        << page;
    // One grid row makes two table rows, one for titles and one for values. The tag is searched
    // without its closing bracket so that rows with attributes count too.
    EXPECT_EQ(Count(page, "<tr"), 2u) << page;
}

TEST_F(FormOutput, LeftTitlesWithAnOutsideWriterOpenNoTableAndNoRow)
{
    char name[11] = "Ann";
    CHtml outside;
    outside.TableBegin("host");
    outside.RowBegin();
    // Drops the text of the table and row opened by the caller, so that the checks below see only
    // what the grid writes.
    Out();
    GridForm grid(&outside, 1, 2, {{"nm", 1, 1}, {nullptr, 0, 0}});
    grid.SetLeftTitles(true);
    grid.FormAddField(ftText, "nm", fdtChar, name, sizeof name);
    grid.DoForm();
    std::string page = Out();
    EXPECT_EQ(page.find("<table"), std::string::npos) << page;
    EXPECT_EQ(page.find("<tr"), std::string::npos) << page;
    EXPECT_TRUE(ContainsInOrder(page, {"class=\"fTtl\"", "align=\"right\"", "class=\"fDat\"", "Ann"})) << page;
    EXPECT_FALSE(grid.OwnsHtml());
    EXPECT_FALSE(grid.IsEditable());
    // Drawing has left the grid as a view. This one call makes both the form editable and its
    // field enabled.
    grid.EnableFormFields();
    EXPECT_TRUE(grid.IsEditable());
    EXPECT_TRUE(grid.GetField("nm")->IsEnable());
    // The grid does not own the writer, so the table is closed here by the side that opened it.
    outside.TableEnd();
    Out();
}

}  // namespace
