// Form fields: construction rules, values, flags, the value as text and the input control of every
// input kind in display, edit and print.

#include "numfmt.h"
#include "control_fixture.h"
#include "formfield.h"
#include "kelmtable.h"

#include "datetime.h"
#include "decimal.h"
#include "options.h"
#include "utilities.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// Covers form fields from construction to the HTML they write. The first tests build a CFormField
// around a plain buffer and check lengths, names, flags and conversion to and from text.
// FieldDrawing then uses tables of DrawCase: each entry holds a factory for a field, and Check
// sets the printing state, builds the field, draws it as control or as data and compares the
// captured output. The last tests look at what drawing leaves in the page status, such as input
// checks and script files. SearchTable is the smallest table that can put a field in search mode.
class SearchTable : public CKelmTable {
public:
    const char* ID() override { return "tst"; }
    const char* TableName() override { return "tst_table"; }
};

using FormFieldTest = ControlTest;

// A length can carry two numbers: the low half is the buffer size and the high half the display
// size. 0x001E0033 is a buffer of 51 (0x33) shown 30 wide (0x1E). With the top bit set as well,
// 0x801E0033, the 30 is also the maximum input. Without a packed size the display length follows
// the kind and the buffer, with upper bounds: a text of 11 shows 10, one of 51 shows 48.
TEST_F(FormFieldTest, DisplayLengthsByKind)
{
    char text[64] = {};
    CDecimal number;
    int32_t whole = 0;
    int64_t big = 0;
    CMyDateTime date(0u);
    COptions options;
    struct Case {
        const char* what;
        ftType input;
        fdtType data;
        // Null makes the field use storage of its own, which has other display bounds than a
        // caller's buffer: 40 for a length of 100.
        void* buffer;
        unsigned length;
        unsigned display;
        unsigned maxInput;
    } cases[] = {
        {"text of 51", ftText, fdtChar, text, 51, 48, 0},
        {"text of 11", ftText, fdtChar, text, 11, 10, 0},
        {"packed size", ftText, fdtChar, text, 0x001E0033, 30, 0},
        {"packed size as maximum", ftText, fdtChar, text, 0x801E0033, 30, 30},
        {"amount", ftAmount, fdtMoney, &number, 0, 12, 0},
        {"unit price", ftUnitPrice, fdtUnitPrice, &number, 0, 10, 0},
        {"exchange rate", ftXRate, fdtXRate, &number, 0, 10, 0},
        {"quantity", ftQty, fdtQty, &number, 0, 9, 0},
        {"percent", ftPercent, fdtPercent, &number, 0, 5, 0},
        {"tax rate", ftTaxRate, fdtPercent, &number, 0, 5, 0},
        {"amount with a packed size", ftAmount, fdtMoney, &number, 0x00140000, 20, 0},
        {"long", ftInteger, fdtLong, &whole, 4, 9, 0},
        {"short", ftSmallInt, fdtShort, &whole, 4, 5, 0},
        {"big integer", ftText, fdtBigInt, &big, 8, 19, 0},
        {"date", ftDate, fdtDate, &date, 0, 10, 0},
        {"date-time", ftDateTime, fdtDateTime, &date, 0, 16, 0},
        {"drop-down of 80", ftDropDown, fdtChar, &options, 80, 60, 0},
        {"drop-down of 20", ftDropDown, fdtChar, &options, 20, 20, 0},
        {"own buffer of 100", ftText, fdtChar, nullptr, 100, 40, 0},
        {"own buffer of 20", ftText, fdtChar, nullptr, 20, 20, 0},
        {"button", ftSubmit, fdtChar, nullptr, 0, 10, 0},
        {"own buffer, no length", ftText, fdtChar, nullptr, 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormField field(c.input, 1, "f", "f", c.data, c.buffer, c.length, 1, 0x31000);
        EXPECT_EQ(field.GetDisplayLength(), c.display);
        EXPECT_EQ(field.GetMaxInputLength(), c.maxInput);
    }
    // Storage of the field's own is limited to 512 bytes, however much is asked for.
    CFormField own(ftText, 1, "f", "f", fdtChar, nullptr, 700, 1, 0x31000);
    EXPECT_EQ(own.GetBufferLength(), 512u);
}

// An empty id falls back on the name, and with both missing the field number is used, as in
// field7. The title stays empty then. Names and titles are returned as given; the prefix is
// removed only when drawing.
TEST_F(FormFieldTest, IdsNamesAndTitle)
{
    CFormField byName(ftText, 3, "", "_sCustomer_Name", fdtChar, nullptr, 0, 1, 0);
    EXPECT_STREQ(byName.ID(), "_sCustomer_Name");
    EXPECT_STREQ(byName.Name(), "_sCustomer_Name");
    EXPECT_STREQ(byName.GetTitle(), "_sCustomer_Name");

    CFormField numbered(ftText, 7, nullptr, nullptr, fdtChar, nullptr, 0, 1, 0);
    EXPECT_STREQ(numbered.ID(), "field7");
    EXPECT_STREQ(numbered.Name(), "field7");
    EXPECT_STREQ(numbered.GetTitle(), "");

    std::string longId(80, 'x');
    // Ids are cut to 63 characters, while the name is taken separately and is not affected.
    CFormField cut(ftText, 1, longId.c_str(), "plain", fdtChar, nullptr, 0, 1, 0);
    EXPECT_EQ(std::strlen(cut.ID()), 63u);
    EXPECT_STREQ(cut.Name(), "plain");
    EXPECT_STREQ(cut.InputTypeText(), "text");
}

// A field built without flags answers as view and list, but not as explicit. As soon as flags are
// given they count as they stand, so 0x31000 has no list.
TEST_F(FormFieldTest, EffectiveFlags)
{
    struct Case {
        unsigned flags, bits;
        bool set;
    } cases[] = {
        {0, dfView, true},          {0, dfList, true},         {0, dfExplicit, false},
        {0x1000, dfView, false},    {0x31000, dfEdit, true},   {0x31000, dfList, false},
        {0x31000, dfExplicit, false}, {0x2001000, dfSubmitOnChange, true},
    };
    for (const Case& c : cases) {
        CFormField field(ftText, 1, "f", "f", fdtChar, nullptr, 0, 1, c.flags);
        EXPECT_EQ(field.FlagSet(c.bits), c.set) << std::hex << c.flags << " " << c.bits;
    }
}

TEST_F(FormFieldTest, StoringTexts)
{
    // Eleven bytes hold ten characters and the terminator, which is the "max:10" in the message.
    char code[11] = "keep";
    CFormField text(ftText, 1, "cod", "cod", fdtChar, code, sizeof code, 1, 0x31000);
    // Blanks are trimmed before the length is measured, so 15 characters are cut to 10. The call
    // still returns true: cutting is reported as an error but the value is stored.
    EXPECT_TRUE(text.SetString("  abcdefghijklmno  "));
    EXPECT_STREQ(code, "abcdefghij");
    EXPECT_NE(Errors().find("CFormField::SetString(cod) max:10 'abcdefghijklmno'"), std::string::npos) << Errors();
    EXPECT_EQ(text.GetString(), static_cast<const char*>(code));   // the caller's buffer, not a copy

    // Drops the message of the text field, so that the checks below see only that of the password.
    ClearErrors();
    char secret[6] = {};
    CFormField password(ftPassword, 1, "pw", "pw", fdtChar, secret, sizeof secret, 1, 0x31000);
    password.SetString("topsecret");
    EXPECT_EQ(Errors().find("topsecret"), std::string::npos) << Errors();
    // The mask has a fixed ten characters for a nine-character input, so the message does not give
    // away the length either.
    EXPECT_NE(Errors().find("max:5 '**********'"), std::string::npos) << Errors();

    char adjusted[11] = {};
    // The last argument asks for right alignment: "12" is padded with eight blanks to the full ten
    // characters, so that digits line up and sort as numbers. A value that is not all digits, such
    // as "A1", is stored unpadded.
    CFormField adjust(ftText, 1, "a", "a", fdtChar, adjusted, sizeof adjusted, 1, 0x31000, false, nullptr, true);
    adjust.SetString("12");
    EXPECT_STREQ(adjusted, "        12");
    adjust.SetString("A1");
    EXPECT_STREQ(adjusted, "A1");
}

TEST_F(FormFieldTest, StoringNumbersAndDates)
{
    int32_t whole = 0;
    CFormField integer(ftInteger, 1, "n", "n", fdtLong, &whole, sizeof whole, 1, 0x31000);
    // The thousands separator is accepted on input but not given back by GetString.
    EXPECT_TRUE(integer.SetString("1,234"));
    EXPECT_EQ(whole, 1234);
    EXPECT_STREQ(integer.GetString(), "1234");

    CDecimal rate;
    CFormField percent(ftPercent, 1, "p", "p", fdtPercent, &rate, 0, 1, 0x31000);
    EXPECT_TRUE(percent.SetString("12.5"));
    EXPECT_DOUBLE_EQ(rate.ToDouble(), 12.5);
    EXPECT_STREQ(percent.GetString(), "12.5");

    CDecimal exchange;
    CFormField xrate(ftXRate, 1, "x", "x", fdtXRate, &exchange, 0, 1, 0x31000);
    // An exchange rate has six decimals, and zero is written out in full unless fmtBlankZero is
    // set.
    EXPECT_STREQ(xrate.GetString(), "0.000000");
    xrate.SetNumberFlags(fmtBlankZero | fmtCalcDecimals);   // of the flags only the blank zero counts
    EXPECT_STREQ(xrate.GetString(), "");
    EXPECT_TRUE(xrate.SetString("1.25"));
    // The blank-zero flag leaves other values alone, and fmtCalcDecimals has not shortened the six
    // decimals.
    EXPECT_STREQ(xrate.GetString(), "1.250000");

    CMyDateTime date(0u);
    date.SetDate(2024, 3, 9);
    CFormField day(ftDate, 1, "d", "d", fdtDate, &date, 0, 1, 0x31000);
    EXPECT_STREQ(day.GetString(), "2024-03-09");
    // The date is checked against the calendar before anything is written, so the earlier value
    // survives a refused one.
    EXPECT_FALSE(day.SetString("2024-02-31"));
    EXPECT_STREQ(date.GetY4MD(), "2024-03-09") << "an invalid date stores nothing";
    EXPECT_TRUE(day.SetString("2025-12-01"));
    EXPECT_STREQ(date.GetY4MD(), "2025-12-01");

    COptions options;
    options.Add("x", "Ex");
    // For a drop-down the bound buffer is the COptions object itself, and storing a text sets its
    // selection.
    CFormField list(ftDropDown, 1, "l", "l", fdtChar, &options, 10, 1, 0x31000);
    EXPECT_TRUE(list.SetString("x"));
    EXPECT_EQ(options.m_sSelected, "x");
    EXPECT_STREQ(list.GetString(), "x");
}

// The fixture has cleared the submitted mark, so GetFormData returns false and must leave the
// buffer alone.
TEST_F(FormFieldTest, ReadsNothingWithoutASubmittedForm)
{
    char text[10] = "kept";
    CFormField field(ftText, 1, "t", "t", fdtChar, text, sizeof text, 1, 0x31000);
    EXPECT_FALSE(field.GetFormData());
    EXPECT_STREQ(text, "kept");
}

TEST_F(FormFieldTest, HandlersReachFieldAndPage)
{
    char text[10] = {};
    CFormField field(ftText, 1, "_t", "t", fdtChar, text, sizeof text, 1, 0x31000);
    // A field that is not enabled would not be drawn as an input in data view; the drawing tests
    // switch this on as well.
    field.SetEnable(true);
    // The handler is recorded twice: with the field, for its attributes, and with the page, which
    // keeps the function name for its scripts.
    EXPECT_TRUE(field.AddInputHandler("onchange", "chk", "it's", "return 1;"));
    ASSERT_EQ(field.Handlers().size(), 1u);
    ASSERT_EQ(CAppStatus::m_Handlers.size(), 1u);
    EXPECT_EQ(CAppStatus::m_Handlers[0].m_sFunctionName, "chk");
    // Fields are copied by value, as the factories below do, so a copy has to carry its handlers
    // along.
    CFormField copy = field;
    EXPECT_EQ(copy.Handlers().size(), 1u);
    field.DrawControl();
    // The apostrophe in the argument is escaped for the script string, and the field's own key
    // handler follows the added one instead of replacing it.
    EXPECT_NE(Out().find("onchange=\"return chk('it\\'s')\"  onkeypress=\"return okp(this,event)\""),
              std::string::npos);
}

// ---- drawing --------------------------------------------------------------------------------------------

struct DrawCase {
    const char* what;
    // A factory rather than a field, so that construction happens only after the case's printing
    // state is set.
    std::function<CFormField()> make;
    bool printing;
    std::vector<std::string> expected;   // in order
    std::vector<std::string> absent = {};
};

class FieldDrawing : public ControlTest {
protected:
    // Draws through DrawControl by default; with data set it goes through DrawData, which chooses
    // between text and control from the flags and the table mode passed in.
    void Check(const std::vector<DrawCase>& cases, bool data = false, int mode = 0)
    {
        for (const DrawCase& c : cases) {
            SCOPED_TRACE(c.what);
            CAppStatus::SetPrinting(c.printing);
            CFormField field = c.make();
            if (data)
                field.DrawData(nullptr, mode);
            else
                field.DrawControl();
            // Printing is switched off before the checks, so the next case or test step starts
            // from a plain page.
            CAppStatus::SetPrinting(false);
            std::string text = Out();
            EXPECT_TRUE(ContainsInOrder(text, c.expected));
            for (const std::string& piece : c.absent)
                EXPECT_EQ(text.find(piece), std::string::npos) << "unexpected «" << piece << "» in «" << text << "»";
        }
    }

    // The lambda copies the pointer, not the buffer, so the buffer must live until Check has run;
    // the fixture's members and the tests' locals do. Since the type is deduced from the pointer,
    // a field without a buffer needs a cast null pointer. The default flags give an editable
    // field.
    template <typename Buffer>
    static std::function<CFormField()> Field(ftType input, fdtType data, Buffer* buffer, unsigned length,
                                             unsigned flags = 0x31000, bool enabled = true, bool readOnly = false)
    {
        return [=] {
            CFormField field(input, 1, "_fld", "_sField", data, buffer, length, 1, flags, readOnly);
            field.SetEnable(enabled);
            return field;
        };
    }

    // Contains characters that HTML treats specially, to show where values are escaped. The size
    // of 31 gives the limit of 30 in the expected markup. The test framework creates a new fixture
    // for each test, so changes to these members do not carry over.
    char m_text[31] = "Ann & <Bob>";
    char m_secret[16] = "hunter2";
    char m_long[200] = "line one\nline two";
    char m_mail[40] = "ann@example.com";
    char m_web[40] = "https://example.com/a?b=1&c=2";
    char m_file[64] = "upload.txt";
    int32_t m_on = 1;
    int32_t m_off = 0;
    CDecimal m_amount{1234.5};
    CMyDateTime m_date{0u};
    COptions m_options;
    CImageObject m_image;
    // Left without data, for the placeholder cases.
    CImageObject m_noImage;

    void SetUp() override
    {
        // The base set-up has to be called explicitly, as this override replaces it; without it
        // nothing would be captured.
        ControlTest::SetUp();
        m_date.SetDate(2024, 3, 9);
        m_options.Add("1", "One");
        m_options.Add("2", "Two");
        m_options.m_sSelected = "2";
        // The quote inside the media type would end the src attribute early if it were written
        // unescaped.
        const char data[] = "data:image/png\" onerror=\"x;base64,AAA";
        // The size includes the terminator, so the buffer holds a complete string.
        std::memcpy(m_image.GetBuffer(sizeof data), data, sizeof data);
    }
};

// The same field changes form with its state: an input when editable, an InpRo input when
// read-only or view only, a hidden field without flags and a plain span in print. Without flags
// nothing at all is printed. The length 0x800A001F packs a buffer of 31 with a size and maximum of
// 10 (0x0A). A password is drawn with an empty value even when hidden, and amounts get the number
// handlers.
TEST_F(FieldDrawing, TextLikeControls)
{
    Check({
        {"text, edit", Field(ftText, fdtChar, m_text, sizeof m_text), false,
         {"<input type=\"text\"class=\"InpEd\"id=\"fld\"name=\"fld\"title=\"Field\" size=\"30\" maxlength=\"30\" "
          "value=\"Ann & <Bob>\"", "onkeypress=\"return okp(this,event)\" />"}},
        {"text, maximum from the packed length", Field(ftText, fdtChar, m_text, 0x800A001F), false,
         {"size=\"10\" maxlength=\"10\""}},
        {"text, read-only", Field(ftText, fdtChar, m_text, sizeof m_text, 0x31000, true, true), false,
         {"class=\"InpRo\"", "readonly=1"}, {"maxlength"}},
        {"text, view only", Field(ftText, fdtChar, m_text, sizeof m_text, 0x11000), false,
         {"class=\"InpRo\"", "readonly=1"}},
        {"text, no flags: hidden", Field(ftText, fdtChar, m_text, sizeof m_text, 0), false,
         {"<input type=\"hidden\" id=\"fld\" name=\"fld\" value=\"Ann & <Bob>\" />"}, {"InpEd"}},
        {"text, printed", Field(ftText, fdtChar, m_text, sizeof m_text), true,
         {"<span class=\"pdata\">Ann &amp; &lt;Bob&gt;</span>"}, {"<input"}},
        {"text, no flags, printed: nothing", Field(ftText, fdtChar, m_text, sizeof m_text, 0), true, {}, {"Ann"}},
        {"hidden kind", Field(ftHidden, fdtChar, m_text, sizeof m_text), false, {"type=\"hidden\""}},
        {"password never carries its value", Field(ftPassword, fdtChar, m_secret, sizeof m_secret), false,
         {"<input type=\"password\"", "maxlength=\"15\" value=\"\""}, {"hunter2"}},
        {"hidden password", Field(ftPassword, fdtChar, m_secret, sizeof m_secret, 0), false,
         {"type=\"hidden\"", "value=\"\""}, {"hunter2"}},
        {"e-mail", Field(ftEmail, fdtChar, m_mail, sizeof m_mail), false,
         {"<input type=\"text\"class=\"InpEd\"", "maxlength=\"39\""}},
        {"text area", Field(ftTextArea, fdtText, m_long, sizeof m_long), false,
         {"<textarea id=\"fld\" name=\"fld\" rows=\"5\" cols=\"40\" class=\"InpEd\"", "title=\"Field\" >",
          "line one\nline two</textarea>"}},
        {"text area, printed", Field(ftTextArea, fdtText, m_long, sizeof m_long), true,
         {"<span class=\"pdata\">line one"}, {"<textarea"}},
        {"file", Field(ftFile, fdtChar, m_file, sizeof m_file), false,
         {"<input type=\"file\"class=\"File\"id=\"fld\"", "size=\"28\""}},
        {"amount", Field(ftAmount, fdtMoney, &m_amount, 0), false,
         {"class=\"InpEdNum\"", "size=\"12\"",
          "autocomplete=\"off\" onfocus=\"on_num_focus(this,event)\" onblur=\"on_num_change(this,event)\""}},
        {"label kind: nothing", Field(ftLabel, fdtChar, &m_options, 10), false, {}, {"<"}},
    });
}

// The selected option is "2" throughout, so it must be the one marked in lists and radio buttons
// and the one printed. A check box prints as a word, and when read-only it is disabled rather than
// marked readonly. A submit button has no value of its own and takes its label from the field
// name.
TEST_F(FieldDrawing, ChoiceControls)
{
    Check({
        {"drop-down", Field(ftDropDown, fdtChar, &m_options, 10), false,
         {"<select class=\"InpEdCb\" id=\"fld\" name=\"fld\" title=\"Field\"", "size=\"1\"",
          "<option  value=\"1\">One</option>", "<option selected value=\"2\">Two</option>", "</select>"},
         {"multiple", "disabled"}},
        {"drop-down, printed", Field(ftDropDown, fdtChar, &m_options, 10), true, {"Two"}, {"<select"}},
        {"multi-select", Field(ftMultiSelect, fdtChar, &m_options, 10), false,
         {"<select class=\"InpEdLb\"", "size=\"5\"", "multiple>"}},
        {"radio list", Field(ftRadio, fdtChar, &m_options, 10), false,
         {"<input type=\"radio\"class=\"InpEdCbLst\"id=\"fld\"name=\"fld\"", "unchecked", "value=\"1\"",
          "<input type=\"radio\"", " checked", "value=\"2\""}},
        {"check box on", Field(ftCheckBox, fdtShort, &m_on, 4), false,
         {"<input type=\"checkbox\"class=\"InpEdChk\"id=\"fld\"name=\"fld\"", " checked", "value=\"1\""}},
        {"check box off, read-only", Field(ftCheckBox, fdtShort, &m_off, 4, 0x31000, true, true), false,
         {"class=\"InpRoChk\"", " unchecked disabled"}},
        {"check box printed", Field(ftCheckBox, fdtShort, &m_on, 4), true, {"Yes"}, {"<input"}},
        {"submit button", Field(ftSubmit, fdtChar, static_cast<char*>(nullptr), 0), false,
         {"<input type=\"submit\"class=\"InpEdBtn\"id=\"fld\"name=\"fld\"", "size=\"10\" value=\"Field\""},
         {"maxlength"}},
        {"submit button printed", Field(ftSubmit, fdtChar, static_cast<char*>(nullptr), 0), true,
         {"<span class=\"pdata\">Field</span>"}},
        {"tax rate", Field(ftTaxRate, fdtPercent, &m_amount, 0), false,
         {"<select class=\"InpEdCb\"", "on_num_focus", "<option", "value=\"0\""}},
        {"tax rate printed", Field(ftTaxRate, fdtPercent, &m_amount, 0), true, {"1,234.5"}, {"<select"}},
    });
}

// The clear button's name is the field id plus "_clrimg", which keeps it apart from the file
// input. A read-only image has neither input nor button, and without data it shows the
// placeholder.
TEST_F(FieldDrawing, ImageControl)
{
    Check({
        {"with data, the source escaped", Field(ftImage, fdtImage, &m_image, 0), false,
         {"<img class=\"image_data\" alt=\"(Image)\" src=\"data:image/png&#34; onerror=&#34;x;base64,AAA\" />",
          "<div class=\"img_data\"><input type=\"file\"", "<span class=\"img_clear\">",
          "id=\"fld_clrimg\"name=\"fld_clrimg\"", "value=\"Clear\"", "</span></div>"}},
        {"empty, read-only", Field(ftImage, fdtImage, &m_noImage, 0, 0x31000, true, true), false,
         {"<div class=\"emptyImg\">(Picture)</div>"}, {"img_data"}},
        {"printed", Field(ftImage, fdtImage, &m_noImage, 0), true, {"emptyImg"}, {"<input"}},
    });
}

// The picker script finds its parts by id: the input by the field id, the button by "btn_" plus
// that id. A read-only date keeps the calendar picture but gets neither button id nor script, so
// nothing can open the picker.
TEST_F(FieldDrawing, DateControls)
{
    Check({
        {"date", Field(ftDate, fdtDate, &m_date, 0), false,
         {"<span class=\"nowrap\"><input type=\"text\"class=\"InpEdDT\"id=\"fld\"", "size=\"10\" maxlength=\"10\" "
          "value=\"2024-03-09\"",
          "<img class=\"cal-btn\" id='btn_fld' src=\"", "cal-btn.jpg\">", "</span>",
          "<script type=\"text/javascript\">//<![CDATA[\nQvJS.Cal.setup({ifFormat : \"%Y-%m-%d\", daFormat : "
          "\"%Y-%m-%d\", showsTime: 0, firstDay : 0, inputField : \"fld\", button : \"btn_fld\" , align : \"CC\"})"
          "\n//]]>\n</script>"}},
        {"date-time", Field(ftDateTime, fdtDateTime, &m_date, 0), false,
         {"class=\"InpEd\"", "size=\"16\"", "ifFormat : \"%Y-%m-%d %H:%M\"", "showsTime: 1"}},
        {"read-only date", Field(ftDate, fdtDate, &m_date, 0, 0x31000, true, true), false,
         {"class=\"InpRo\"", "<img class=\"cal-btn\" src="}, {"btn_fld", "QvJS"}},
        {"printed", Field(ftDate, fdtDate, &m_date, 0), true, {"2024-03-09"}, {"<input", "QvJS"}},
    });
    // Drawing a picker must also register the scripts it depends on, since the setup call would
    // fail in a page without them.
    for (const char* file : {"utils.js", "calendar.js", "calendar-setup.js", "calendar-en.js"})
        EXPECT_TRUE(CAppStatus::m_ClientScripts.Find(file)) << file;

    std::string script;
    CFormField field(ftDate, 1, "d", "d", fdtDate, &m_date, 0, 1, 0x31000);
    field.SetEnable(true);
    // With a string passed in, the setup script is handed to the caller instead of being written
    // to the page.
    field.DrawControl(nullptr, &script);
    EXPECT_EQ(Out().find("QvJS"), std::string::npos);
    EXPECT_NE(script.find("QvJS.Cal.setup({ifFormat"), std::string::npos);
}

// Value and picker have to change format together: with mm-dd-yyyy the 9th of March shows as
// 03-09-2024 and the calendar uses %m-%d-%Y. If they differed, a picked date could be read with
// day and month exchanged.
TEST_F(FieldDrawing, PickerFollowsTheCompanyDateFormat)
{
    CParameters::SetParameter("cmp_date_fmt", "mm-dd-yyyy");
    CParameters::SetLoaded();
    Check({{"date", Field(ftDate, fdtDate, &m_date, 0), false, {"value=\"03-09-2024\"", "ifFormat : \"%m-%d-%Y\""}}});
}

// Under view-only flags the value becomes text or a link instead of an input, and so it does for
// an editable field that is not enabled. Two kinds stay controls: a submit button, which is drawn
// even when not enabled, and a text area, which turns read-only. Special characters are escaped
// both in text and in link addresses, while a password becomes a fixed mask.
TEST_F(FieldDrawing, ValuesAsText)
{
    Check(
        {
            {"e-mail link", Field(ftEmail, fdtChar, m_mail, sizeof m_mail, 0x11000), false,
             {"<a class=\"iEml\" href=\"mailto:ann@example.com\">ann@example.com</a>"}},
            {"https address as it stands", Field(ftWeb, fdtChar, m_web, sizeof m_web, 0x11000), false,
             {"<a class=\"iLnk\" target=\"_blank\" href=\"https://example.com/a?b=1&amp;c=2\">"}},
            {"e-mail printed", Field(ftEmail, fdtChar, m_mail, sizeof m_mail), true, {"ann@example.com"}, {"<a"}},
            {"password", Field(ftPassword, fdtChar, m_secret, sizeof m_secret, 0x11000), false, {"**********"},
             {"hunter2"}},
            {"check box", Field(ftCheckBox, fdtShort, &m_on, 4, 0x11000), false,
             {"<img class=\"checkbox\" src=\"", "checked16.png\">"}},
            {"check box off", Field(ftCheckBox, fdtShort, &m_off, 4, 0x11000), false, {"unchecked16.png"}},
            {"drop-down", Field(ftDropDown, fdtChar, &m_options, 10, 0x11000), false, {"Two"}, {"<select"}},
            {"text escaped", Field(ftText, fdtChar, m_text, sizeof m_text, 0x11000), false,
             {"Ann &amp; &lt;Bob&gt;"}},
            {"text area in view", Field(ftTextArea, fdtText, m_long, sizeof m_long, 0x11000), false,
             {"<textarea", "readonly=\"1\""}},
            {"button always a control", Field(ftSubmit, fdtChar, static_cast<char*>(nullptr), 0, 0x11000, false), false,
             {"<input type=\"submit\""}},
            {"not enabled: text", Field(ftText, fdtChar, m_text, sizeof m_text, 0x31000, false), false,
             {"Ann &amp;"}, {"<input"}},
        },
        true);

    char empty[5] = "";
    // An empty value is written as a non-breaking space, so that its place in the page is not left
    // without content.
    Check({{"empty", Field(ftText, fdtChar, empty, sizeof empty, 0x11000), false, {"&nbsp;"}}}, true);
    Check({{"web without scheme", Field(ftWeb, fdtChar, m_file, sizeof m_file, 0x11000), false,
            {"href=\"http://upload.txt\""}}},
          true);
    // In search mode many rows are listed, so the text area is replaced by its text.
    Check({{"text area listed", Field(ftTextArea, fdtText, m_long, sizeof m_long, 0x11000), false, {"line one"},
            {"<textarea"}}},
          true, modeSearch);
    // Select mode draws a read-only input even though the field is not enabled, where the default
    // mode wrote text.
    Check({{"select mode: a read-only control", Field(ftText, fdtChar, m_text, sizeof m_text, 0x11000, false), false,
            {"<input type=\"text\"class=\"InpRo\""}}},
          true, modeSelect);
    // In an asynchronous answer an empty value must stay empty, without the non-breaking space.
    // The switch holds for everything drawn afterwards, so this case comes last; TearDown turns it
    // off.
    SetAjaxRunning(true);
    Check({{"empty in an asynchronous answer", Field(ftText, fdtChar, empty, sizeof empty, 0x11000), false, {},
            {"&nbsp;"}}},
          true);
}

TEST_F(FieldDrawing, InputChecks)
{
    // The fields share these buffers, which does no harm because only the generated checks are
    // compared.
    char text[20] = {};
    int32_t number = 0;
    // An e-mail field gets its format check without being marked as required. The apostrophe in
    // the label tests the escaping inside the script string.
    CFormField mail(ftEmail, 1, "_mail", "_sO'Neil_mail", fdtChar, text, sizeof text, 1, 0x31000);
    mail.SetEnable(true);
    mail.DrawControl();
    CFormField name(ftText, 1, "nm", "_sName", fdtChar, text, sizeof text, 1, 0x31000);
    name.SetEnable(true);
    name.SetInputRequired(true);
    name.DrawControl();
    CFormField count(ftInteger, 1, "cnt", "_sCount", fdtLong, &number, 4, 1, 0x31000);
    count.SetEnable(true);
    count.SetInputRequired(true);
    count.DrawControl();
    // A required check box adds no check, as being unchecked is a valid answer.
    CFormField box(ftCheckBox, 1, "box", "_sBox", fdtShort, &number, 4, 1, 0x31000);
    box.SetEnable(true);
    box.SetInputRequired(true);
    box.DrawControl();
    // Read-only through the constructor: the user could not fill it in, so being required adds no
    // check.
    CFormField shown(ftText, 1, "ro", "_sRo", fdtChar, text, sizeof text, 1, 0x31000, true);
    shown.SetEnable(true);
    shown.SetInputRequired(true);
    shown.DrawControl();

    SearchTable table;
    // The field reads the mode from its table, and in search mode a required field may be left
    // empty.
    table.SetMode(modeSearch);
    CFormField searched(ftText, 1, "srch", "_sSearched", fdtChar, text, sizeof text, 1, 0x31000, false, &table);
    searched.SetEnable(true);
    searched.SetInputRequired(true);
    searched.DrawControl();

    const StringArray& code = CAppStatus::m_FieldHandlersCode;
    // Five fields are drawn as required and one as e-mail, but only three leave a check. An ASSERT
    // is used because the lines below index the array.
    ASSERT_EQ(code.size(), 3u) << Out();
    EXPECT_EQ(code[0], "if(!CheckEmail2($('mail').value)){reqD('O\\'Neil mail','mail');bRet=false;}");
    // The second argument tells text from numbers: 0 for the name here, 1 for the integer below.
    EXPECT_EQ(code[1], "if(misseD('nm',0)){reqD('Name','nm');bRet=false;}");
    EXPECT_EQ(code[2], "if(misseD('cnt',1)){reqD('Count','cnt');bRet=false;}");
}

// The percent kind adds its unit to the label. The mark for required input appears once the field
// is both required and enabled, and goes again when it becomes read-only, as there is then nothing
// to fill in.
TEST_F(FieldDrawing, LabelMarksRequiredFields)
{
    CFormField field(ftPercent, 1, "p", "_sDiscount", fdtPercent, nullptr, 0, 1, 0x31000);
    field.DrawLabel();
    EXPECT_EQ(Out(), "Discount (%)");
    field.SetInputRequired(true);
    field.SetEnable(true);
    field.DrawLabel();
    EXPECT_EQ(Out(), "<span class=\"Reqrd\">Discount (%)</span>");
    field.SetReadonly(true);
    field.DrawLabel();
    EXPECT_EQ(Out(), "Discount (%)");
}

}  // namespace
