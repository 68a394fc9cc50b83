// Payment types, text blocks and the helpers around documents.

#include "doc_fixture.h"

#include "params.h"
#include "paytypes.h"
#include "systables.h"

#include "company.h"
#include "resources.h"
#include "users.h"

#include "test_app.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace doc_test {
namespace {

CMyDateTime Day(int year, int month, int day)
{
    CMyDateTime date(0u);
    date.SetDate(year, month, day);
    return date;
}

// Returns the keys in list order, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> Keys(const COptions& options)
{
    std::vector<std::string> keys;
    for (const OptionEntry* entry : options.m_Values)
        keys.push_back(entry->first);
    return keys;
}

// Fixes two decimals, so amounts compare as text and a failure prints readable values.
std::string T(const CDecimal& value) { return value.ToString(2); }

}  // namespace

// The document helpers keep some answers for the length of a request. Resetting them before and
// after makes each test act as a request of its own.
class DocHelpers : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        ResetDocHelperState();
    }
    void TearDown() override
    {
        ResetDocHelperState();
        // A test may register an application that is a local variable of its body. That object is
        // gone by the time TearDown runs, so the pointer is dropped here.
        SetApp(nullptr);
        DocTest::TearDown();
    }
};

// ---- Payment types and other lists -------------------------------------------------------------------------

TEST_F(DocHelpers, PaymentTypeChoiceNamesUnspecifiedFirstWithoutADefault)
{
    CPaymentTypes types;
    ASSERT_TRUE(types.CheckSQLTable()) << Errors();
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_s_dft) VALUES ('MB', 'Multibanco', '0'), "
        "('CASH', 'Cash', '0'), ('CARD', 'Card', '0')");
    COptions choice;
    CPaymentTypeHelper helper(choice);
    // No row is marked as default, so the empty key leads the list and a new document starts
    // without a payment type.
    EXPECT_EQ(Keys(choice), (std::vector<std::string>{"", "CARD", "CASH", "MB"}));
    EXPECT_STREQ(choice.LookupKey(""), qvString2(nullptr, "_sUnspecified"));
    EXPECT_STREQ(choice.LookupKey("MB"), "Multibanco");

    // The answer about a default is kept for the request.
    Sql("UPDATE doc_pay_types SET pay_s_dft='1' WHERE pay_id='MB'");
    // The list itself is read again, so MB now sorts first among the types, but the kept answer
    // "no default" still puts the empty key ahead of it.
    COptions same;
    CPaymentTypeHelper again(same);
    EXPECT_EQ(Keys(same), (std::vector<std::string>{"", "MB", "CARD", "CASH"}));

    // Forgetting the answer stands for a new request. The default is now noticed, MB opens the
    // list and the empty key moves to the end.
    ResetDocHelperState();
    COptions withDefault;
    CPaymentTypeHelper next(withDefault);
    EXPECT_EQ(Keys(withDefault), (std::vector<std::string>{"MB", "CARD", "CASH", ""}));
}

TEST_F(DocHelpers, FixedAndQueriedOptionLists)
{
    CPaymentTypes types;
    COptions kinds;
    // This list is fixed in code and needs no table. OnAddOptions answers true for a column it has
    // a list for and false for others, such as pay_title below.
    EXPECT_TRUE(types.OnAddOptions("pay_type", kinds));
    EXPECT_EQ(Keys(kinds), (std::vector<std::string>{"M", "B", "D", "C", "W", "S", "O"}));
    EXPECT_STREQ(kinds.LookupKey("W"), qvString2(nullptr, "_sBank_Transfer"));

    Sql("CREATE TABLE fin_banks_acc (rfi INT AUTO_INCREMENT PRIMARY KEY, bnk_name CHAR(40), bnk_disabled CHAR(1))");
    Sql("INSERT INTO fin_banks_acc (bnk_name, bnk_disabled) VALUES ('Zeta', '0'), ('Alpha', '0'), ('Closed', '1')");
    COptions banks;
    EXPECT_TRUE(types.OnAddOptions("pay_bnk", banks));
    // Keys are row ids, ordered by bank name: Alpha is row 2, Zeta row 1. Row 3 is disabled and
    // left out, and 0 closes the list.
    EXPECT_EQ(Keys(banks), (std::vector<std::string>{"2", "1", "0"}));
    COptions none;
    EXPECT_FALSE(types.OnAddOptions("pay_title", none));

    CTextBlock texts;
    COptions languages;
    EXPECT_TRUE(texts.OnAddOptions("txt_lang", languages));
    EXPECT_NE(languages.LookupKeyUnsafe("PT"), nullptr);
    EXPECT_NE(languages.LookupKeyUnsafe("EN.US"), nullptr);
    EXPECT_FALSE(texts.OnAddOptions("txt_id", languages));

    COptions frequencies;
    CRecurringFreqHelper recurring(frequencies);
    EXPECT_EQ(Keys(frequencies), (std::vector<std::string>{"1M", "1D"}));
}

TEST_F(DocHelpers, TextBlocksAreUniquePerReportAndLanguage)
{
    CTextBlock texts;
    ASSERT_TRUE(texts.CheckSQLTable()) << Errors();
    // The same text id is accepted once per language. The later third row repeats STATEMENT with
    // PT and is refused, which leaves two rows.
    for (const char* language : {"PT", "EN.US"}) {
        ASSERT_TRUE(texts.RowAdd());
        texts.Set("txt_id", "STATEMENT");
        texts.Set("txt_lang", language);
        texts.Set("txt_par", "Body");
        texts.Set("txt_par2", "Trailer");
        ASSERT_TRUE(texts.RowSave()) << Errors();
    }
    ASSERT_TRUE(texts.RowAdd());
    texts.Set("txt_id", "STATEMENT");
    texts.Set("txt_lang", "PT");
    texts.Set("txt_par", "Again");
    texts.Set("txt_par2", "Again");
    EXPECT_FALSE(texts.RowSave());
    ClearErrors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_text"), "2");
}

// ---- The line standing for a source document -----------------------------------------------------------------

TEST_F(DocHelpers, CreateDocItemByTargetAndSource)
{
    auto source = std::make_unique<dhd_stru>();
    std::memset(static_cast<void*>(source.get()), 0, sizeof *source);
    source->rfi = 42;
    std::strcpy(source->dhd_ser, "FT");
    // The number is padded with blanks on the left. The description joins series, blank and number
    // as they are, hence the six blanks in "FT      12".
    std::strcpy(source->dhd_sqno, "     12");
    source->dhd_dt = Day(2024, 5, 6);
    std::strcpy(source->dhd_ref, "REF");
    std::strcpy(source->dhd_yref, "YOURS   ");
    std::strcpy(source->dhd_s_stt, "100000");
    source->dhd_tot = CDecimal("123");
    source->dhd_cred_amt = CDecimal("5");
    source->dhd_liq = CDecimal("100");
    source->dhd_tax = CDecimal("23");
    source->dhd_taxes = CDecimal("21.5");
    source->dhd_taxes2 = CDecimal("1.5");
    source->dhd_sh = CDecimal("10");
    source->dhd_sh_tax = CDecimal("6");
    std::strcpy(source->dhd_sh_inc, "1");
    source->dhd_irsnet = CDecimal("7");

    // One pair of document types followed by the expected fields of the line. An expected 9.00
    // means the field was left as it was, because the amounts are preset to 9 before the call.
    struct Case {
        const char* target;
        const char* source;
        const char* up;
        const char* tax;
        const char* auxp1;
        const char* auxp2;
        const char* auxq1;
        const char* auxq2;
        const char* tax2;
        const char* uc;
        const char* status;
    };
    // Ic from Gc splits the source: price 100 is dhd_liq, tax 23 is dhd_tax, and 10, 6 and 1 are
    // the three dhd_sh fields. Its dit_uc of 130 is the total 123 plus 7, the amount in
    // dhd_irsnet. Rc from Gc takes 110 as price, dhd_liq 100 plus dhd_sh 10, while Rc from Ic
    // takes the total 123.
    const Case cases[] = {
        // A credit memo listing an invoice: no price and no taxes.
        {"Cc", "Ic", "0.00", "0.00", "9.00", "0.00", "9.00", "9.00", "0.00", "123.00", "D00000"},
        {"Ic", "Uc", "123.00", "9.00", "9.00", "9.00", "9.00", "9.00", "9.00", "123.00", "D00000"},
        {"Ic", "Gc", "100.00", "23.00", "10.00", "6.00", "1.00", "9.00", "1.50", "130.00", "D01000"},
        {"Pc", "Ic", "123.00", "23.00", "9.00", "21.50", "9.00", "7.00", "1.50", "123.00", "D00000"},
        {"Rc", "Gc", "110.00", "23.00", "9.00", "21.50", "9.00", "9.00", "1.50", "123.00", "D00000"},
        {"Rc", "Ic", "123.00", "23.00", "9.00", "21.50", "9.00", "9.00", "1.50", "123.00", "D00000"},
    };
    const std::string date = source->dhd_dt.Format(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " from " + c.source);
        std::strcpy(source->dhd_typcod, c.source);
        // The type's first letter is held in a second field too. Both must change together, since
        // the line's label is checked against this letter.
        source->dhd_dty[0] = c.source[0];
        dit_stru line;
        std::memset(static_cast<void*>(&line), 0, sizeof line);
        std::strcpy(line.dit_s_stt, "000000");
        // An old kit and family are planted so that the checks below prove the call clears them.
        std::strcpy(line.dit_kit_id, "OLD");
        line.dit_fam = 3;
        // Presetting 9 tells an untouched field from one set to zero: in the Cc row dit_up and
        // dit_tax become 0.00, so the call wrote them, while dit_auxp1 stays 9.00.
        for (CDecimal* member : {&line.dit_up, &line.dit_tax, &line.dit_auxp1, &line.dit_auxp2, &line.dit_auxq1,
                                 &line.dit_auxq2, &line.dit_tax2})
            *member = CDecimal("9");
        CreateDocItem(c.target, line, *source);
        // For a line standing for a document, dit_itm carries the source document's row id, not
        // that of a stock item.
        EXPECT_EQ(line.dit_itm, 42);
        EXPECT_EQ(line.dit_fam, 0);
        EXPECT_STREQ(line.dit_kit_id, "");
        EXPECT_STREQ(line.dit_s_stt2, "100000");
        EXPECT_EQ(std::string(line.dit_descr), "FT      12 " + date);
        // The trailing blanks of "YOURS   " are dropped before the two references are joined.
        EXPECT_STREQ(line.dit_descr2, "REF YOURS");
        EXPECT_EQ(line.dit_s_lbl[0], c.source[0]);
        EXPECT_STREQ(line.dit_unit, "FT");
        // The quantity field carries the source's dhd_cred_amt, 5 here, and the unit above carries
        // its series.
        EXPECT_EQ(T(line.dit_s_qty), "5.00");
        EXPECT_EQ(T(line.dit_up), c.up);
        EXPECT_EQ(T(line.dit_tax), c.tax);
        EXPECT_EQ(T(line.dit_auxp1), c.auxp1);
        EXPECT_EQ(T(line.dit_auxp2), c.auxp2);
        EXPECT_EQ(T(line.dit_auxq1), c.auxq1);
        EXPECT_EQ(T(line.dit_auxq2), c.auxq2);
        EXPECT_EQ(T(line.dit_tax2), c.tax2);
        EXPECT_EQ(T(line.dit_uc), c.uc);
        EXPECT_STREQ(line.dit_s_stt, c.status);
    }

    // Long texts are cut to the line's width; a zeroed status gets its six characters.
    std::memset(source->dhd_ref, 'r', 40);
    // Two references of 40 characters and the blank between them make 81, one more than the 80 the
    // line keeps.
    std::memset(source->dhd_yref, 'y', 40);
    dit_stru line;
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    CreateDocItem("Ic", line, *source);
    EXPECT_EQ(std::strlen(line.dit_descr2), 80u);
    EXPECT_STREQ(line.dit_s_stt, "D01000");
}

// ---- Dates ----------------------------------------------------------------------------------------------------

TEST(DocDates, DueDatesFromPaymentTerms)
{
    struct Case {
        const char* terms;
        int year, month, day;
    };
    // From 15 January, 30 days give 14 February. 60 days give 16 March, which RMF or mir moves to
    // the month's end, 31 March; rmf alone counts 0 days and ends on 31 January. In "0 / 30" the
    // 30 decides. Large numbers stop at 1000 days: 5000 and the number too long for an integer
    // both give 11 October 2016.
    const Case cases[] = {
        {"30", 2014, 2, 14},         {"30 days", 2014, 2, 14},        {"60 RMF", 2014, 3, 31},
        {"60 dias mir", 2014, 3, 31}, {"rmf", 2014, 1, 31},           {"0", 2014, 1, 15},
        {"0 / 30", 2014, 2, 14},     {"no digits", 2014, 1, 15},     {"", 2014, 1, 15},
        {"5000", 2016, 10, 11},      {"99999999999999999999", 2016, 10, 11},
    };
    const CMyDateTime start = Day(2014, 1, 15);
    for (const Case& c : cases) {
        CMyDateTime due = CalculateTermsDays(start, c.terms);
        EXPECT_STREQ(due.GetY4MD(), Day(c.year, c.month, c.day).GetY4MD()) << c.terms;
    }
    // Null terms count as no days, and an empty start date stays empty whatever the terms say.
    EXPECT_STREQ(CalculateTermsDays(start, nullptr).GetY4MD(), "2014-01-15");
    EXPECT_TRUE(CalculateTermsDays(CMyDateTime(0u), "30 RMF").IsEmpty());
}

TEST(DocDates, MonthNames)
{
    SetLangID("EN.US");
    EXPECT_STREQ(GetMonthName(2, true), "Feb");
    EXPECT_STREQ(GetMonthName(2, false), qvString2(nullptr, "_sFebruary"));
    EXPECT_STREQ(GetMonthName(5, true), "May");
    // Months outside 1 to 12 give an empty string, not a null pointer, so callers can print the
    // result directly.
    EXPECT_STREQ(GetMonthName(0, true), "");
    EXPECT_STREQ(GetMonthName(13, false), "");
    EXPECT_STREQ(GetMonthName(-1, false), "");
    SetLangID("CN");
    // In this language the short form is the full month name; it is not cut to three letters as in
    // English.
    EXPECT_STREQ(GetMonthName(2, true), qvString2(nullptr, "_sFebruary"));
    SetLangID("EN.US");
}

TEST_F(DocHelpers, StockStartDateAndAutomaticDates)
{
    EXPECT_TRUE(DateZero().IsEmpty());
    CSysParams parameters;
    ASSERT_TRUE(parameters.CheckSQLTable());
    // Stored in the display format of FormatDate, so DateZero has to read that same format back to
    // reach 2020-03-04.
    const std::string text = Day(2020, 3, 4).FormatDate();
    ASSERT_TRUE(CParams::Save("usr_stock_date", text.c_str()));
    EXPECT_TRUE(DateZero().IsEmpty());   // read once per request
    ResetDocHelperState();
    EXPECT_STREQ(DateZero().GetY4MD(), "2020-03-04");

    // Without a registered application there is no company setting to consult, and the answer is
    // false.
    EXPECT_FALSE(AutomaticDocDate("Ic"));
    CTestApp app{"helpertest"};
    SetApp(&app);
    GetCompany()->Set("cmp_s_doc_no_date", "1");
    EXPECT_TRUE(AutomaticDocDate());
    // Unlike the stock date, this setting is not kept for the request: the change shows at the
    // next call without a reset.
    GetCompany()->Set("cmp_s_doc_no_date", "0");
    EXPECT_FALSE(AutomaticDocDate());
}

// ---- Names and codes -------------------------------------------------------------------------------------------

TEST_F(DocHelpers, PrintFileNames)
{
    struct Case {
        const char* type;
        const char* series;
        const char* number;
        const char* name;
    };
    // The type's two letters are swapped and upper-cased, so Ic becomes CI. Leading blanks of the
    // number turn into zeros, "   12" into 00012, but a short number is not padded: 7 stays 7.
    // Blanks in the series, slashes and backslashes become underscores, while dots remain.
    const Case cases[] = {
        {"Ic", "FT", "   12", "CI-FT-00012"},
        {"Gs", "G R", "7", "SG-G_R-7"},
        {"Ic", "A/B", " 1/2", "CI-A_B-01_2"},
        {"Ic", "..\\\\", "..", "CI-..__-.."},
    };
    CDocHead head(nullptr, etCustomer);
    ASSERT_TRUE(head.CheckSQLTable()) << Errors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMyDB db;
        // The series is escaped because one case contains backslashes, which MySQL would otherwise
        // read as escapes and store differently.
        Sql(std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt) VALUES ('") + c.type + "', '" +
            db.EscapeSQLString(c.series) + "', '" + c.number + "', CURDATE())");
        ASSERT_TRUE(head.RowLoad(std::stoul(One("SELECT MAX(rfi) FROM doc_c_dhd")))) << Errors();
        std::string name;
        EXPECT_STREQ(GetPrintFileName(head, name), c.name);
        EXPECT_EQ(name, c.name);
    }
}

TEST(DocCodes, CurrencyCodes)
{
    struct Case {
        const char* code;
        bool valid;
    };
    // A code is three capital letters. Trailing blanks, tabs and line ends are tolerated, a
    // leading blank is not, and null is simply invalid.
    const Case cases[] = {{"EUR", true},   {"EUR ", true}, {"USD\t\r\n", true}, {"Eur", false}, {"EU", false},
                          {"EURO", false}, {"", false},    {" EU", false},      {"E1R", false}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCurrencyCode(c.code), c.valid) << (c.code ? c.code : "(null)");
}

// ---- Recently opened objects --------------------------------------------------------------------------------------

TEST_F(DocHelpers, RecentObjectsKeepTheThirtyNewest)
{
    CSysRelations relations;
    ASSERT_TRUE(relations.CheckSQLTable()) << Errors();
    // SetRecentObject takes the user from this global, so it must match the rel_usr=7 in the
    // queries. It is set back to 0 at the end for the tests that follow.
    CQuorinUser::m_nUserRFI = 7;
    // One call more than the limit of 30, so the oldest entry, object 1, drops out and object 2
    // becomes the last.
    for (unsigned long object = 1; object <= 31; ++object)
        SetRecentObject("ent_c_ent", object);
    // Another user's and another table's entries are left alone.
    Sql("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES (8, 'ent_c_ent', 1, NOW()), "
        "(7, 'stk_item', 1, NOW())");

    // Calls within the same second can share a rel_dt, so the row id breaks the tie and keeps the
    // order of opening.
    const char* listQuery = "SELECT rel_obj FROM sys_rels WHERE rel_usr=7 AND rel_tab='ent_c_ent' "
                            "ORDER BY rel_dt DESC, rel_rfi DESC";
    std::vector<std::string> objects = RowList(listQuery);
    ASSERT_EQ(objects.size(), 30u);
    EXPECT_EQ(objects.front(), "31");
    EXPECT_EQ(objects.back(), "2");

    // Opening an object again moves it to the front without a duplicate.
    SetRecentObject("ent_c_ent", 10);
    objects = RowList(listQuery);
    ASSERT_EQ(objects.size(), 30u);
    EXPECT_EQ(objects.front(), "10");
    EXPECT_EQ(std::count(objects.begin(), objects.end(), "10"), 1);
    // Object 10 replaces its own entry, so the count stays at 30 and no older object is pushed
    // out.
    EXPECT_EQ(objects.back(), "2");

    // With true as third argument the entry is removed instead of added: 29 remain and 31 is the
    // newest again.
    SetRecentObject("ent_c_ent", 10, true);
    objects = RowList(listQuery);
    EXPECT_EQ(objects.size(), 29u);
    EXPECT_EQ(objects.front(), "31");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels WHERE rel_usr<>7 OR rel_tab<>'ent_c_ent'"), "2");

    // A quote in the table name stays inside its text.
    SetRecentObject("x' OR '1'='1", 3);
    // In SQL a doubled quote inside a literal is one quote, so this looks for the very name passed
    // above. The list query then confirms that user 7's other entries were not touched.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels WHERE rel_tab='x'' OR ''1''=''1'"), "1");
    EXPECT_EQ(RowList(listQuery).size(), 29u);
    CQuorinUser::m_nUserRFI = 0;
}

}  // namespace doc_test
