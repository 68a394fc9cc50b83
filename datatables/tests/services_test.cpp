// Services, contracts, interruptions and insurance listings on a real database: the hooks' rules,
// the fixed option lists and the service and series lists.

#include "services.h"

#include "pricing_fixture.h"

#include "docitems.h"
#include "doctypes.h"

#include "numfmt.h"
#include "kstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A date relative to today, as "yyyy-mm-dd".
std::string DaysFromToday(int days) { return (CMyDateTime(CMyDateTime::Today()) + days).GetY4MD(); }

// Works on a copy because TrimWhiteSpace changes its argument in place; expected codes can then be
// written without the blanks around them.
std::string Trimmed(const char* text)
{
    std::string value = text;
    TrimWhiteSpace(value);
    return value;
}

// Fixture with the four tables the tests need. Its helpers insert rows with plain SQL, so the
// hooks under test do not run while the data is prepared; a test then opens a fresh table object
// on those rows and checks either its answers or what the database holds afterwards.
class Services : public pricing_test::PricingTest {
protected:
    void SetUp() override
    {
        PricingTest::SetUp();
        Create(CServiceFile());
        Create(CContractFile());
        Create(CInterruptionsFile());
        Create(CInsuranceListingFile());
        // Several tests end by comparing Errors() with an empty text, so anything listed while the
        // tables were made has to go first.
        ClearErrors();
    }
    // Code and description are pasted between quotes as they are and must not contain an
    // apostrophe. The price goes in unquoted, as an SQL number.
    unsigned long Service(const char* code, const char* descr, const char* price)
    {
        return InsertId(std::string("INSERT INTO srv_item (srv_id, srv_descr, srv_up) VALUES ('") + code + "', '" +
                        descr + "', " + price + ")");
    }
    // An empty date text becomes NULL, another is quoted, so Contract("2024-01-01", "") makes a
    // contract without an end. The counter gives each row its own code: C1, C2 and so on.
    unsigned long Contract(const std::string& from, const std::string& to)
    {
        auto date = [](const std::string& d) { return d.empty() ? std::string("NULL") : "'" + d + "'"; };
        const std::string code = "C" + std::to_string(++m_nContracts);
        return InsertId("INSERT INTO contract_file (ctf_id, ctf_title, ctf_fm, ctf_to) VALUES ('" + code + "', 'T', " +
                        date(from) + ", " + date(to) + ")");
    }
    // Starts at 0 in each test, because the framework builds a new fixture object for every one.
    int m_nContracts = 0;
};

TEST_F(Services, TheTablesHaveTheirColumns)
{
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() AND "
                  "table_name='contract_file'"),
              "29");
    // In LIKE the underscore stands for one arbitrary character, so this counts the names that
    // begin with "dt" and go on. One such column is expected.
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() AND "
                  "table_name='contract_inslst' AND column_name LIKE 'dt_%'"),
              "1");
    // The co-payment parties are titled with their own names.
    CServiceFile services;
    EXPECT_STREQ(services.GetCol("srv_co_ent1")->GetTitle(), "ISS");
    EXPECT_STREQ(services.GetCol("srv_co_ent2")->GetTitle(), "ARS");
}

// The day count is the difference of the dates plus one: 1 to 31 March gives 31, and 28 February
// to 1 March 2024 gives 3 because the 29th exists that year. An end one day before the start is
// refused.
TEST_F(Services, AnInterruptionCountsBothEndsAndMustNotEndBeforeItStarts)
{
    struct Case {
        const char* from;
        const char* to;
        bool saved;
        const char* days;
    };
    const Case cases[] = {
        {"2024-03-01", "2024-03-01", true, "1"},
        {"2024-03-01", "2024-03-31", true, "31"},
        {"2024-02-28", "2024-03-01", true, "3"},
        {"2024-03-10", "2024-03-09", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        // Emptied for each case, so that the SELECT without a condition meets a single row and a
        // count of 0 proves that a refused save wrote nothing.
        Sql("DELETE FROM contract_int");
        CInterruptionsFile interruptions;
        ASSERT_TRUE(interruptions.RowAdd());
        interruptions.Set("cti_ent", 3L);
        interruptions.Set("cti_fm", c.from);
        interruptions.Set("cti_to", c.to);
        EXPECT_EQ(interruptions.RowSave(), c.saved);
        if (c.saved) {
            // The test does not set cti_days; the value is worked out during the save.
            EXPECT_EQ(One("SELECT cti_days FROM contract_int"), c.days);
            EXPECT_EQ(Errors(), "");
        } else {
            EXPECT_EQ(One("SELECT COUNT(*) FROM contract_int"), "0");
            EXPECT_EQ(Errors(), "_sInvalid_request|");
        }
        ClearErrors();
    }
}

TEST_F(Services, AnInterruptionsScreenBoundToACustomerShowsAndAddsOnlyItsRows)
{
    Sql("INSERT INTO contract_int (cti_ent, cti_fm, cti_to) VALUES (3, '2024-05-01', '2024-05-02'), "
        "(4, '2024-01-01', '2024-01-02'), (3, '2024-02-01', '2024-02-03')");
    CInterruptionsFile bound;
    // The binding is made before the first read. The rows of customer 3 then come back by start
    // date, although May was inserted before February, and the row of customer 4 stays out.
    bound.SetEntRFI(3);
    std::string listed;
    for (bool row = bound.GetFirstRow(); row; row = bound.GetNextRow())
        listed += std::string(bound.GetStr("cti_ent")) + "@" + bound.GetDateTime("cti_fm").GetY4MD() + " ";
    EXPECT_EQ(listed, "3@2024-02-01 3@2024-05-01 ");
    // The mask picks bits 12, 16, 17 and 18 of the display flags; of these just bit 12 may be set.
    EXPECT_EQ(bound.GetCol("cti_ent")->GetDispFlags() & 0x71000u, 0x1000u);
    EXPECT_TRUE(bound.GetCol("cti_ent")->Readonly());

    // cti_ent is not set for the new row, so the stored 3 comes from the binding. 1 to 10 June
    // counts both ends and gives 10 days.
    ASSERT_TRUE(bound.RowAdd());
    bound.Set("cti_fm", "2024-06-01");
    bound.Set("cti_to", "2024-06-10");
    ASSERT_TRUE(bound.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT cti_ent, cti_days FROM contract_int WHERE cti_fm='2024-06-01'"), "3|10");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Services, AClosedContractNeedsAnEndDate)
{
    CContractFile contracts;
    ASSERT_TRUE(contracts.RowAdd());
    EXPECT_EQ(Trimmed(contracts.GetStr("ctf_id")), "2");   // the first code of an empty table
    contracts.Set("ctf_title", "Maintenance");
    contracts.Set("ctf_fm", "2024-01-01");
    contracts.Set("ctf_s_stt", "1");
    // Status 1 without ctf_to is refused, and the error text is the key of the missing field's
    // title.
    EXPECT_FALSE(contracts.RowSave());
    EXPECT_EQ(Errors(), "_sEffective_Until|");
    EXPECT_EQ(One("SELECT COUNT(*) FROM contract_file"), "0");
    ClearErrors();

    // The refused row is still open in the object with its other values, so adding the end date is
    // enough for the second save.
    contracts.Set("ctf_to", "2024-12-31");
    ASSERT_TRUE(contracts.RowSave()) << Errors();
    // The next new row gets code 3, following the 2 just saved. With status 0 the missing end date
    // is accepted and stored as NULL.
    ASSERT_TRUE(contracts.RowAdd());
    contracts.Set("ctf_title", "Open");
    contracts.Set("ctf_fm", "2024-01-01");
    contracts.Set("ctf_s_stt", "0");
    ASSERT_TRUE(contracts.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT TRIM(ctf_id), ctf_s_stt, ctf_to FROM contract_file ORDER BY rfi"),
              "2|1|2024-12-31;3|0|NULL");
}

// Both ends of the period count: a contract that starts and ends today is kept, one that ended
// yesterday or starts tomorrow can go. Without an end date the contract can be deleted even though
// it began yesterday.
TEST_F(Services, AContractWhosePeriodHoldsTodayCannotBeDeleted)
{
    struct Case {
        int from;
        int to;
        bool hasEnd;
        bool deletable;
    };
    const Case cases[] = {
        {-1, 1, true, false},   // running
        {0, 0, true, false},    // today only
        {-5, -1, true, true},   // ended yesterday
        {1, 5, true, true},     // not started
        {-1, 0, false, true},   // no end date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        // When hasEnd is false the case's "to" appears in the trace text but does not reach the
        // row.
        const unsigned long id = Contract(DaysFromToday(c.from), c.hasEnd ? DaysFromToday(c.to) : "");
        CContractFile contracts;
        EXPECT_EQ(contracts.RowDelete(id), c.deletable);
    }
    // Nothing clears the list between the cases, so this covers all five: a refused deletion
    // answers false without listing an error.
    EXPECT_EQ(Errors(), "");
}

TEST_F(Services, TheContractListsHaveTheirOrderAndSize)
{
    CContractFile contracts;
    ASSERT_TRUE(contracts.RowAdd());
    contracts.EnableAllFields();
    COptions days;
    ASSERT_TRUE(contracts.OnAddOptions("ctf_day", days));
    // Day 0 is an entry of its own in front of 1 to 31, which makes 32.
    ASSERT_EQ(days.size(), 32u);
    EXPECT_EQ(days.GetValues().front()->first, "0");
    EXPECT_EQ(days.GetValues()[1]->first, "1");
    EXPECT_EQ(days.GetValues().back()->first, "31");

    COptions statuses, invoicing;
    ASSERT_TRUE(contracts.OnAddOptions("ctf_s_stt", statuses));
    ASSERT_TRUE(contracts.OnAddOptions("ctf_s_before", invoicing));
    EXPECT_EQ(statuses.size(), 3u);
    EXPECT_EQ(invoicing.size(), 3u);
    EXPECT_EQ(statuses.GetValues()[1]->first, "1");

    // Labour is inserted before Call-out, so a list in row order would differ from the expected
    // order by description.
    const unsigned long hour = Service("HOUR", "Labour", "25");
    const unsigned long visit = Service("VISIT", "Call-out", "40");
    ClearErrors();
    COptions services;
    ASSERT_TRUE(contracts.OnAddOptions("ctf_srv2", services));
    ASSERT_EQ(services.size(), 3u);   // the empty entry stands last, once
    EXPECT_EQ(services.GetValues()[0]->first, std::to_string(visit));   // by description: Call-out first
    EXPECT_EQ(services.GetValues()[1]->first, std::to_string(hour));
    EXPECT_EQ(services.GetValues()[2]->first, "0");
    EXPECT_EQ(services.GetValues()[2]->second, "");

    COptions other;
    // A column without a fixed list answers false, and that is not an error.
    EXPECT_FALSE(contracts.OnAddOptions("ctf_title", other));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Services, TheServiceListIsLabelledWithThePrice)
{
    const unsigned long hour = Service("HOUR", "Labour", "25");
    // The expected price goes through the number formatter too, so the test does not depend on how
    // separators or currency are written.
    const std::string price = fmtnum(CDecimal(25), 0, 0, fmtMoney | fmtThousands);
    const std::string key = std::to_string(hour);

    COptions readOnly;
    // With the fourth argument false the list holds just the current value; for 0 that is the
    // empty entry.
    EXPECT_TRUE(HandleServiceOptions(readOnly, "rfi", 0, false, true));
    EXPECT_EQ(Entries(readOnly), "[0=]");

    COptions byCode;
    // With the fourth argument true the empty entry and the services are listed. The last argument
    // puts the code first in the label; the next call passes false and gets "Labour - HOUR".
    EXPECT_TRUE(HandleServiceOptions(byCode, "rfi", 0, true, true));
    EXPECT_EQ(Entries(byCode), "[0=, " + key + "=HOUR - Labour (" + price + ")]");

    COptions one;
    EXPECT_TRUE(HandleServiceOptions(one, "rfi", hour, false, false));
    EXPECT_EQ(Entries(one), "[" + key + "=Labour - HOUR (" + price + ")]");

    // Column names reach the statement only as the program writes them.
    COptions refused;
    EXPECT_FALSE(HandleServiceOptions(refused, "rfi=1 OR 1", hour, false, false));
    EXPECT_EQ(refused.size(), 0u);
    ClearErrors();
}

TEST_F(Services, AServiceOnDocumentLinesCannotBeDeleted)
{
    // The fixture does not create the supplier document lines, and the inserts into doc_s_dit
    // below need that table.
    Create(CDocItems(nullptr, etSupplier));
    CServiceFile services;
    ASSERT_TRUE(services.RowAdd());
    EXPECT_EQ(Trimmed(services.GetStr("srv_id")), "2");
    services.Set("srv_descr", "Labour");
    ASSERT_TRUE(services.RowSave()) << Errors();
    const unsigned long id = services.GetCurrentRFI();

    // An article line with the same number does not count.
    Sql("INSERT INTO doc_s_dit (dit_type, dit_itm) VALUES ('P', " + std::to_string(id) + ")");
    CServiceFile deleting;
    EXPECT_TRUE(deleting.RowDelete(id));
    Sql("INSERT INTO doc_s_dit (dit_type, dit_itm) VALUES ('S', " + std::to_string(id) + ")");
    EXPECT_FALSE(deleting.RowDelete(id));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Services, TheInvoiceSeriesAreTheAvailableOnesOfTheLetterAndLanguage)
{
    Create(CDocumentSeries());
    // ser_typcod is joined from document and letter, so "I" and "c" give "Ic". The family is fixed
    // to 'i' for these rows, which leaves document, letter, language and availability to decide.
    auto series = [this](const char* id, const char* title, const char* doc, const char* letter, const char* lang,
                         const char* available) {
        return InsertId(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_doc, ser_ent, ser_id, ser_typcod, "
                                    "ser_title, ser_c_mnu_u) VALUES ('") +
                        lang + "', 'i', '" + doc + "', '" + letter + "', '" + id + "', '" + doc + letter + "', '" + title +
                        "', '" + available + "')");
    };
    const unsigned long invoices = series("FT", "Invoices", "I", "c", "PT", "1");
    // Availability 2 is listed just as 1 is; the row with 0 further down is not.
    series("AA", "Sales", "S", "c", "PT", "2");
    series("OR", "Orders", "O", "c", "PT", "1");      // not an invoice
    series("FX", "Old", "I", "c", "PT", "0");         // not available
    series("FE", "English", "I", "c", "EN", "1");     // another language
    series("FS", "Supplier", "I", "s", "PT", "1");    // another letter
    ClearErrors();

    CContractFile contracts;
    COptions byCode;
    ASSERT_TRUE(contracts.OnAddOptions("ctf_ser", byCode));
    // The contract's list uses the series code as its key, while InvoiceSeriesHelper with a last
    // argument of true uses the row id.
    EXPECT_EQ(Entries(byCode), "[FT=FT-Invoices, AA=AA-Sales]");
    COptions byRow;
    // The extra condition narrows the list to document I, so the AA series, whose document is S,
    // drops out.
    ASSERT_TRUE(InvoiceSeriesHelper(byRow, etCustomer, "ser_doc='I'", true));
    EXPECT_EQ(Entries(byRow), "[" + std::to_string(invoices) + "=FT-Invoices]");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Services, AContractRecordRoundTrips)
{
    // Zeroed first, so the members the test does not fill are saved as empty or zero values.
    ctf_stru record{};
    std::snprintf(record.ctf_id, sizeof record.ctf_id, "K7");
    std::snprintf(record.ctf_title, sizeof record.ctf_title, "Cleaning");
    std::snprintf(record.ctf_s_stt, sizeof record.ctf_s_stt, "0");
    record.ctf_fm = CMyDateTime("2024-01-01");
    record.ctf_to = CMyDateTime("2024-06-30");
    record.ctf_day = 15;
    record.ctf_up = CDecimal("12.5");
    record.ctf_srv3 = 9;
    record.ctf_ksn = 4;
    CContractFile contracts;
    ASSERT_TRUE(contracts.RowAdd());
    // SetData comes after RowAdd and replaces the code the new row was given with K7.
    ASSERT_TRUE(contracts.SetData(record));
    ASSERT_TRUE(contracts.RowSave()) << Errors();

    // A second object is used so that the values compared come from the database and not from the
    // row the first one still holds.
    CContractFile loaded;
    ASSERT_TRUE(loaded.RowLoad(contracts.GetCurrentRFI()));
    ctf_stru back;
    loaded.GetData(back);
    EXPECT_EQ(Trimmed(back.ctf_id), "K7");
    EXPECT_STREQ(back.ctf_title, "Cleaning");
    EXPECT_STREQ(back.ctf_fm.GetY4MD(), "2024-01-01");
    EXPECT_STREQ(back.ctf_to.GetY4MD(), "2024-06-30");
    EXPECT_EQ(back.ctf_day, 15);
    EXPECT_STREQ(back.ctf_up.ToString(2), "12.50");
    EXPECT_EQ(back.ctf_srv3, 9);
    EXPECT_EQ(back.ctf_ksn, 4);
    // The record saved had row id 0; GetData fills in the id the database gave.
    EXPECT_EQ(back.rfi, contracts.GetCurrentRFI());
}

}  // namespace
