// A table's form: fields made from the columns, states following the mode, posted values read
// back into the columns (in-process requests; storage against the private MariaDB server).

#include "forms.h"
#include "table_fixture.h"

#include "cgi_input.h"
#include "numfmt.h"
#include "session.h"
#include "utilities.h"

#include <cstdlib>
#include <string>

namespace {

using table_test::TableTest;

// One column for each way a posted value is treated: plain text, a list, a date, a quantity, a
// password, and a column that is kept out of the form. The storage tests also create their
// database table from these columns.
class FormItems : public CKelmTable {
public:
    explicit FormItems(const char* table = "form_items") : m_table(table)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        // The leading 1 makes the column required, and the last text is the tip that the field
        // returns as its title.
        AddCol(1, 0, "fit_name", ftText, fdtChar, 30, "_sName", nullptr, "_sName_tip");
        AddCol(0, 0x1071000, "fit_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(0, 0, "fit_day", ftDate, fdtDate, 0, "_sDate");
        AddCol(0, 0, "fit_qty", ftQty, fdtQty, 0, "_sQuantity");
        AddCol(0, 0, "fit_pw", ftPassword, fdtChar, 40, "_sPassword");
        // The length carries two numbers: the upper half, 0x14, is the display length of 20 that
        // the field reports.
        AddCol(0, 0, "fit_note", ftText, fdtChar, 0x140050, "_sNote");
        AddCol(0, 0, "fit_internal", ftText, fdtChar, 10, "_sInternal");
    }
    const char* ID() override { return "fit"; }
    const char* TableName() override { return m_table.c_str(); }
    // False does not remove the field: the form still has one for fit_internal, but a posted value
    // never reaches the column.
    bool HandleColInForm(const char* name) override { return std::string(name) != "fit_internal"; }
    bool OnAddOptions(const char* name, COptions& options) override
    {
        if (std::string(name) != "fit_kind")
            return CKelmTable::OnAddOptions(name, options);
        options.Add("A", "Alpha");
        options.Add("B", "Beta");
        // The list's own selection, used as the default when a drop-down filter finds neither a
        // posted nor a remembered value. It is read from defaultKind at every call, so a test can
        // change it midway.
        options.m_sSelected = defaultKind;
        return true;
    }
    std::string defaultKind = "B";

private:
    std::string m_table;
};

// One request in this process: the query as posted fields of a submitted form.
class PostedForm {
public:
    // The environment has to be complete before init_cgi reads the request from it. setenv copies
    // its arguments, so the temporary query text may go away at once.
    explicit PostedForm(const std::string& query)
    {
        setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", ("bFmDat=1618&" + query).c_str(), 1);
        // Kept in a member because a gtest ASSERT cannot be used in a constructor; the test checks
        // it itself.
        ok = init_cgi("forms", 0, nullptr);
        SetFormDataSubmited(true);
        // A decimal comma with points for thousands, and the day first in dates: "2,5" is read as
        // 2.50000 and 31-12-2014 as 2014-12-31.
        CParameters::SetParameter("cmp_num_fmt", ",.");
        CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
        CParameters::SetLoaded();
    }
    // Takes back the submitted state and ends the request, so that several of these objects can
    // follow one another in a test, each in its own block.
    ~PostedForm()
    {
        SetFormDataSubmited(false);
        finish_cgi();
    }
    bool ok = false;
};

TEST(TableForm, FieldsAreMadeFromTheColumnsAndFollowTheSuffix)
{
    FormItems table;
    CQuorinForm& form = table.FormCGI();
    // One field for each column, the hidden one and the one kept out of the form included.
    ASSERT_EQ(form.GetFieldCount(), 8u);
    EXPECT_EQ(form.GetTable(), &table);
    CFormField* name = table.GetFormField("fit_name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->ID(), "fit_name");
    EXPECT_STREQ(name->Name(), "_sName");
    EXPECT_STREQ(name->GetTitle(), "_sName_tip");
    // Thirty characters and the terminating zero.
    EXPECT_EQ(name->GetBufferLength(), 31u);
    EXPECT_TRUE(name->InputRequired());
    EXPECT_EQ(table.GetFormField("fit_note")->GetDisplayLength(), 20u);   // packed display length
    EXPECT_EQ(table.GetFormField("fit_internal")->GetFlags(), 0x2001000u);
    EXPECT_EQ(table.GetCol("fit_name")->GetBoundField(), name);

    // The suffix renames the existing fields and makes no new ones, so the pointer stays good.
    // GetFormField still takes the plain column name, while the form's own GetField knows the
    // field by its full id, fit_name_2.
    table.SetColIDSuffix(2);
    EXPECT_STREQ(name->ID(), "fit_name_2");
    EXPECT_EQ(table.GetFormField("fit_name"), name);
    EXPECT_EQ(form.GetField("fit_name"), nullptr);

    // Emptied first, so that the single error counted below comes from the lookup of no_such.
    ClearErrors();
    EXPECT_EQ(table.GetFormField("no_such"), nullptr);
    StringArray errors;
    GetErrors(nullptr, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Absent field: no_such");
    ClearErrors();

    // Drops the fields, so pointers such as name must not be used from here on; they have to be
    // fetched again after the next FormCGI.
    table.ResetFormCGI();
    EXPECT_EQ(form.GetFieldCount(), 0u);
    EXPECT_EQ(table.FormCGI().GetFieldCount(), 8u);   // made again, with the suffix
    EXPECT_STREQ(table.GetFormField("fit_kind")->ID(), "fit_kind_2");
}

TEST(TableForm, TheModeDecidesEnabledAndRequiredStates)
{
    FormItems table;
    // No mode has been set yet, and the fields start out disabled.
    table.FormCGI();
    CFormField* name = table.GetFormField("fit_name");
    EXPECT_FALSE(name->IsEnable());
    EXPECT_FALSE(table.IsEditable());

    table.SetMode(modeModify);
    // Called again after the change of mode to bring the existing fields in line with it; name
    // still points to the same field.
    table.FormCGI();
    EXPECT_TRUE(name->IsEnable());
    EXPECT_TRUE(name->InputRequired());
    EXPECT_TRUE(table.FormCGI().IsFormEditable());
    EXPECT_TRUE(table.IsEditable("fit_name"));
    EXPECT_FALSE(table.IsEditable("rfi"));      // hidden columns are read-only
    EXPECT_FALSE(table.IsEditable("no_such"));

    table.SetRequired("fit_day", true);        // rebuilds at once
    EXPECT_TRUE(table.GetFormField("fit_day")->InputRequired());

    table.SetMode(modeDetails);
    table.FormCGI();
    EXPECT_FALSE(name->IsEnable());
    // Read-only is set on the column and on its field, so EnableAllFields has to overcome both. It
    // also makes the table editable although the mode is still modeDetails.
    table.SetReadonly("fit_name", true);
    table.GetFormField("fit_name")->SetReadonly(true);
    table.EnableAllFields();
    EXPECT_TRUE(table.AllFieldsEnabled());
    EXPECT_TRUE(name->IsEnable());
    EXPECT_FALSE(name->IsReadonly());
    EXPECT_TRUE(table.IsEditable());
    // A single field can still be disabled after all were enabled.
    EXPECT_TRUE(table.GetCol("fit_day")->EnableField(false));
    EXPECT_FALSE(table.GetFormField("fit_day")->IsEnable());
}

// At a change of mode each column's required state goes to the field its suffixed name finds, as
// GetField finds it: the first field whose id or name that is (here a field named so by its title,
// before the column's own field); a field added after with the same id is left alone.
TEST(TableForm, AModeChangeGivesEachRequiredStateToTheFieldTheNameFinds)
{
    class SharedNames : public CKelmTable {
    public:
        SharedNames()
        {
            AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
            AddCol(0, 0, "sh_first", ftText, fdtChar, 10, "sh_second_2");   // titled as the next one's id
            AddCol(1, 0, "sh_second", ftText, fdtChar, 10, "_sSecond");
            AddCol(1, 0, "sh_third", ftText, fdtChar, 10, "_sThird");
            AddCol(0, 0, "sh_fourth", ftText, fdtChar, 10, "_sFourth");
        }
        const char* ID() override { return "sh"; }
        const char* TableName() override { return "shared_names"; }
    };
    SharedNames table;
    // Needed for the clash: with suffix 2 the field of sh_second gets the id sh_second_2, which is
    // the title of sh_first.
    table.SetColIDSuffix(2);
    CQuorinForm& form = table.FormCGI();
    char extra[11] = "";
    // A second field with the id sh_third_2, placed behind the column's own. The buffer has room
    // for its 10 characters and the terminating zero.
    form.FormAddField(ftText, "sh_third_2", fdtChar, extra, 10);
    CFormField* added = &form.Fields().back();
    // Cleared everywhere first, so a required state seen below was given by the change of mode.
    for (CFormField& field : form.Fields())
        field.SetInputRequired(false);
    table.SetMode(modeModify);
    table.FormCGI();
    const struct {
        const char* column;
        bool required;
    } cases[] = {
        {"sh_first", true},     // its own state (not required), then the second's through its title
        {"sh_second", false},   // its field is not the first of its id
        {"sh_third", true},
        {"sh_fourth", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.GetCol(c.column)->GetBoundField()->InputRequired(), c.required) << c.column;
    EXPECT_FALSE(added->InputRequired());
    // The form's own lookup gives the same answer: the field found by its title comes before the
    // one with that id.
    EXPECT_EQ(form.GetField("sh_second_2"), table.GetCol("sh_first")->GetBoundField());
}

TEST(TableForm, PostedValuesFillTheColumnsExceptFilteredOnes)
{
    PostedForm post("fit_name=Ann&fit_kind=A&fit_day=31-12-2014&fit_qty=2,5&fit_note=hello&fit_internal=x");
    ASSERT_TRUE(post.ok);
    FormItems table;
    table.SetMode(modeAdd);
    table.Set("fit_note", "kept");
    // The exact filter is what protects the value: "hello" is posted for this column, yet "kept"
    // stays.
    table.GetCol("fit_note")->Filter(CCol::filterExact);
    // Reset before the read, so the modified state checked below can only come from the posted
    // value.
    table.GetCol("fit_name")->SetModified(false);
    table.GetFormData();
    EXPECT_FALSE(table.IsFormDataError());
    EXPECT_STREQ(table.GetStr("fit_name"), "Ann");
    EXPECT_TRUE(table.GetCol("fit_name")->IsModified());
    EXPECT_TRUE(table.GetCol("fit_name")->HasValue());
    EXPECT_STREQ(table.GetStr("fit_kind"), "A");
    EXPECT_STREQ(table.GetStr("fit_day"), "2014-12-31");
    EXPECT_STREQ(table.GetStr("fit_qty"), "2.50000");
    EXPECT_STREQ(table.GetStr("fit_note"), "kept");      // under a filter: never from the post
    EXPECT_STREQ(table.GetStr("fit_internal"), "");      // kept out of the form
    EXPECT_TRUE(table.GetFormDataForColumn("fit_name"));
    ClearErrors();
    EXPECT_FALSE(table.GetFormDataForColumn("no_such"));
}

TEST(TableForm, AnEmptyPasswordKeepsTheStoredOne)
{
    PostedForm post("fit_pw=&fit_name=Bob");
    ASSERT_TRUE(post.ok);
    FormItems table;
    table.SetMode(modeModify);
    table.Set("fit_pw", "stored-hash");
    // Set may mark the column as changed, so the mark is removed first. After the read it must
    // still be off, since an empty password field means no change and not an empty password.
    table.GetCol("fit_pw")->SetModified(false);
    table.GetFormData();
    EXPECT_STREQ(table.GetStr("fit_pw"), "stored-hash");
    EXPECT_FALSE(table.GetCol("fit_pw")->IsModified());
    EXPECT_STREQ(table.GetStr("fit_name"), "Bob");
}

TEST(TableForm, ASuffixedFormReadsIntoItsOwnTable)
{
    PostedForm post("fit_name=First&fit_name_2=Second&fit_day_2=01-02-2021");
    ASSERT_TRUE(post.ok);
    FormItems first, second;
    // Set before the posted values are read, because the suffix decides which names are looked up:
    // second takes fit_name_2 and fit_day_2. No plain fit_day was posted, so the day of first
    // stays empty.
    second.SetColIDSuffix(2);
    first.GetFormData();
    second.GetFormData();
    EXPECT_STREQ(first.GetStr("fit_name"), "First");
    EXPECT_STREQ(second.GetStr("fit_name"), "Second");
    EXPECT_STREQ(first.GetStr("fit_day"), "");
    EXPECT_STREQ(second.GetStr("fit_day"), "2021-02-01");
}

// The choose list's drop-down filter: the posted value, else the remembered one, else the default.
TEST(TableForm, DropDownFilterTakesPostedThenRememberedThenDefault)
{
    // Session outlives the blocks below, so a value remembered earlier has to be emptied first.
    Session.Set("fit_kind", "");
    {
        PostedForm post("fit_kind=A");
        FormItems table;
        // The posted value goes to three places: the column, its exact filter and Session, where
        // the next block finds it.
        table.OnGetDropListValue("fit_kind");
        EXPECT_STREQ(table.GetStr("fit_kind"), "A");
        EXPECT_EQ(table.GetCol("fit_kind")->FilterMode(), CCol::filterExact);
        EXPECT_STREQ(Session.Get("fit_kind"), "A");
    }
    {
        // This request does not mention fit_kind, so the A comes from Session.
        PostedForm post("other=1");
        FormItems table;
        table.OnGetDropListValue("fit_kind");
        EXPECT_STREQ(table.GetStr("fit_kind"), "A");
    }
    Session.Set("fit_kind", "");
    {
        PostedForm post("other=1");
        FormItems table;
        table.OnGetDropListValue("fit_kind");
        EXPECT_STREQ(table.GetStr("fit_kind"), "B");
        // Value, filter and remembered value are all reset, since the call before left B behind.
        // With no default either, the column stays empty but the exact filter is still set.
        table.defaultKind = "";
        table.Set("fit_kind", "");
        table.GetCol("fit_kind")->Filter(CCol::filterNone);
        Session.Set("fit_kind", "");
        table.OnGetDropListValue("fit_kind");
        EXPECT_STREQ(table.GetStr("fit_kind"), "");
        EXPECT_EQ(table.GetCol("fit_kind")->FilterMode(), CCol::filterExact);
    }
}

// ---- against the database ---------------------------------------------------------------------------------

// The numbers a line's cells show: decimals set into the columns as values (as a document's lines
// are written into their table before each is drawn), then drawn by the columns' fields with the
// page's number flags (a zero blank) and separators.
TEST(TableForm, DecimalsSetAsValuesAreDrawnAsTheirKindsShowThem)
{
    class Amounts : public CKelmTable {
    public:
        Amounts()
        {
            AddCol(0, 0, "amt_money", ftAmount, fdtMoney, 0);
            AddCol(0, 0, "amt_price", ftUnitPrice, fdtUnitPrice, 0);
            AddCol(0, 0, "amt_qty", ftQty, fdtQty, 0);
            AddCol(0, 0, "amt_pct", ftPercent, fdtPercent, 0);
            AddCol(0, 0, "amt_rate", ftXRate, fdtXRate, 0);
        }
        const char* ID() override { return "amt"; }
        const char* TableName() override { return "amounts"; }
    };
    // The decimal mark comes first and the thousands mark second, the reverse of the posted forms
    // above.
    SetNumberSeparators('.', ',');
    struct Case {
        double value;
        const char* money;   // the display currency's two decimals, thousands separated
        const char* price;
        const char* qty;     // five decimals at most, no trailing zeros
        const char* pct;     // two at most
        const char* rate;    // six
    } cases[] = {
        {0, "", "", "", "", ""},
        {1234567.891, "1,234,567.89", "1,234,567.89", "1,234,567.891", "1,234,567.89", "1,234,567.891000"},
        {-1234.5, "-1,234.50", "-1,234.50", "-1,234.5", "-1,234.5", "-1,234.500000"},
        {0.005, "0.01", "0.01", "0.005", "0.01", "0.005000"},
        {-0.005, "-0.01", "-0.01", "-0.005", "-0.01", "-0.005000"},
        {2.675, "2.68", "2.68", "2.675", "2.68", "2.675000"},
        {1.000049999, "1.00", "1.00", "1.00005", "1", "1.000050"},
        // Rounded on its six-decimal text, 0.000005, when stored: no longer a zero.
        {0.0000049, "0.00", "0.00", "0.00001", "0", "0.000005"},
        {1.23456789, "1.23", "1.23", "1.23457", "1.23", "1.234568"},
        {999.995, "1,000.00", "1,000.00", "999.995", "1,000", "999.995000"},
    };
    for (const Case& c : cases) {
        Amounts table;
        table.FormCGI();
        const char* names[] = {"amt_money", "amt_price", "amt_qty", "amt_pct", "amt_rate"};
        // In the same order as names, since both arrays are read with one index.
        const char* drawn[] = {c.money, c.price, c.qty, c.pct, c.rate};
        for (int i = 0; i < 5; ++i) {
            // CDecimal rounds to six decimals before the field rounds for display. The double for
            // 2.675 lies slightly below it, but its six-decimal text is 2.675000, which then gives
            // 2.68.
            ASSERT_TRUE(table.Set(names[i], CDecimal(c.value, 6)));
            CFormField* field = table.GetFormField(names[i]);
            ASSERT_NE(field, nullptr);
            // Blanks a value of exactly zero. 0.0000049 is stored as 0.000005, so its amount is
            // drawn as 0.00 and not left empty.
            field->SetNumberFlags(fmtBlankZero);
            // Leading blanks in the drawn text are left out of the comparison.
            EXPECT_STREQ(TrimLeft(field->GetString()), drawn[i]) << names[i] << " " << c.value;
        }
    }
}

class TableFormStorage : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        FormItems table;
        ASSERT_TRUE(table.CheckSQLTable()) << Errors();
        // The tests load and query this row as rfi 1, so it has to be the first one in the new
        // table.
        Sql("INSERT INTO form_items (fit_name, fit_day, fit_pw) VALUES ('Stored', '2020-05-06', 'secret-hash')");
    }
    // The stored row loaded for a change, with the posted form read into it.
    static void LoadWithPost(FormItems& table)
    {
        table.SetMode(modeModify);
        ASSERT_TRUE(table.RowLoad(1));
        ASSERT_TRUE(table.RowModifyLoaded());
        table.GetFormData();
    }
};

TEST_F(TableFormStorage, AnInvalidPostedDateLeavesTheRowAndRefusesTheSave)
{
    PostedForm post("fit_name=Changed&fit_day=45-99-2020");
    ASSERT_TRUE(post.ok);
    FormItems table;
    ASSERT_NO_FATAL_FAILURE(LoadWithPost(table));
    EXPECT_TRUE(table.IsFormDataError());
    EXPECT_TRUE(table.GetCol("fit_day")->DateError());
    // The refused date does not reach the column, which keeps the loaded day; the failure is held
    // apart as DateError.
    EXPECT_STREQ(table.GetStr("fit_day"), "2020-05-06");
    // Removes the messages from reading the form, so the one found below was written by RowSave,
    // which still knows of the date error.
    ClearErrors();
    EXPECT_FALSE(table.RowSave());
    EXPECT_NE(Errors().find("_sInvalid_date"), std::string::npos) << Errors();
    // The whole row is refused: the valid new name is not stored either.
    EXPECT_EQ(Row("SELECT fit_name, fit_day FROM form_items WHERE rfi=1"), "Stored|2020-05-06");
}

TEST_F(TableFormStorage, PostedValuesAreStoredAndAnEmptyPasswordIsNot)
{
    // The password is posted but empty, as from a form where the user left it alone.
    PostedForm post("fit_name=Changed&fit_day=07-08-2021&fit_pw=");
    ASSERT_TRUE(post.ok);
    FormItems table;
    ASSERT_NO_FATAL_FAILURE(LoadWithPost(table));
    ASSERT_TRUE(table.RowSave()) << Errors();
    // The name and the day are replaced while the stored password survives the same save.
    EXPECT_EQ(Row("SELECT fit_name, fit_day, fit_pw FROM form_items WHERE rfi=1"), "Changed|2021-08-07|secret-hash");
}

}  // namespace
