// doc_<t>_dhd: new rows, saving, identity texts, status updates, defaults, lookups and the row record.

#include "doc_fixture.h"

#include "addresses.h"
#include "dochead.h"
#include "doctypes.h"
#include "paytypes.h"

#include "appcontext.h"
#include "resources.h"

#include <cstring>

namespace doc_test {

// Checks the header table of documents against a real MySQL database. A test fills m_head, saves
// it, and then reads the row through the raw connection with Stored, so the table class is not
// judged by its own reading. GoogleTest builds a new fixture for each test, which brings a fresh
// database in which SetUp first creates the customer header table. Store is the short way to a
// saved row when the test is about something later, such as loading or updating it. Tests that
// change the global Frame put it back themselves, because the base fixture does not.
class DocHeadTest : public DocTest {
protected:
    void SetUp() override
    {
        // The base goes first, since it opens the program's database that the table check below
        // works on.
        DocTest::SetUp();
        ASSERT_TRUE(m_head.CheckSQLTable()) << Errors();
    }
    // A stored header; answers its row id.
    unsigned long Store(const char* series, const char* number, const char* status = "000000",
                        const char* temporary = "0")
    {
        // The type is set before RowAdd because the new row takes its type columns from it, while
        // the four columns below come after so that RowAdd cannot replace them. The checks are
        // EXPECT and not ASSERT because a GoogleTest ASSERT cannot be used in a function that
        // returns a value.
        m_head.SetDocType('I');
        EXPECT_TRUE(m_head.RowAdd());
        m_head.Set("dhd_ser", series);
        m_head.Set("dhd_sqno", number);
        m_head.Set("dhd_s_stt", status);
        m_head.Set("dhd_s_tmp", temporary);
        EXPECT_TRUE(m_head.RowSave()) << Errors();
        return m_head.GetCurrentRFI();
    }
    std::string Stored(unsigned long id, const char* columns)
    {
        return One(std::string("SELECT ") + columns + " FROM doc_c_dhd WHERE rfi=" + std::to_string(id));
    }

    // Built with the fixture object, before SetUp has opened the database, and destroyed after
    // TearDown has closed it. That is why its table is checked in SetUp and not on construction.
    CDocHead m_head{nullptr, etCustomer};
};

TEST_F(DocHeadTest, NewCustomerInvoice)
{
    // The base currency must be there before RowAdd, as the new row already carries EUR before
    // anything is saved.
    BaseCurrency("EUR");
    Frame.SetAreaCode("INV");
    m_head.SetDocType('I');
    EXPECT_EQ(m_head.GetDocType(), 'I');
    ASSERT_TRUE(m_head.RowAdd());
    // The type code is the document type followed by the entity letter: 'I' and 'c' give "Ic". The
    // two parts are also kept on their own in dhd_dty and dhd_ety.
    EXPECT_STREQ(m_head.GetStr("dhd_typcod"), "Ic");
    EXPECT_STREQ(m_head.GetStr("dhd_dty"), "I");
    EXPECT_STREQ(m_head.GetStr("dhd_ety"), "c");
    EXPECT_STREQ(m_head.GetStr("dhd_mod"), "I");
    EXPECT_STREQ(m_head.GetStr("dhd_cur"), "EUR");
    CMyDateTime today;
    EXPECT_STREQ(m_head.GetStr("dhd_dt"), today.GetY4MD());

    m_head.Set("dhd_ser", "FT");
    // Seven characters go in and fifteen are stored: thirteen blanks and "12".
    m_head.Set("dhd_sqno", "     12");
    ASSERT_TRUE(m_head.RowSave()) << Errors();
    const unsigned long id = m_head.GetCurrentRFI();
    // Unset columns took their defaults on insert.
    EXPECT_EQ(Stored(id, "dhd_typcod, dhd_ety, dhd_cur, dhd_s_stt, dhd_ver, dhd_dt"),
              std::string("Ic|c|EUR|000000|") + GetVersionID() + "|" + today.GetY4MD());
    EXPECT_EQ(Stored(id, "dhd_sqno"), AdjustedCode("12", 15));   // numbers are kept right-aligned
    // Frame outlives the test, so the area code is taken back for the tests that follow in the
    // same process.
    Frame.SetAreaCode("");
}

// Four stored rows cover the ways a header can be marked. A status that begins with D makes a
// draft, and so does dhd_s_tmp "2" under an ordinary status, while dhd_s_tmp "1" makes a temporary
// document that is no draft.
TEST_F(DocHeadTest, DocumentIdOfFinalAndDraftDocuments)
{
    unsigned long final = Store("FT", "     12");
    unsigned long draft = Store("FT", "0", "D00000");
    unsigned long draft2 = Store("FT", "0", "000000", "2");
    unsigned long temporary = Store("FT", "13", "000000", "1");

    ASSERT_TRUE(m_head.RowLoad(final));
    // The identity text drops the padding of the stored number, so fifteen characters ending in 12
    // read as "FT 12".
    EXPECT_STREQ(m_head.GetDocID(), "FT 12");
    EXPECT_FALSE(m_head.IsDraft());
    EXPECT_FALSE(m_head.IsTemporary());
    // A draft shows the translated word for draft in brackets where the number would stand. The
    // expected text is built from the same resource, so the test holds in whatever language is
    // loaded.
    const std::string draftId = std::string("FT(") + qvString2(nullptr, "_sDraft") + ")";
    ASSERT_TRUE(m_head.RowLoad(draft));
    EXPECT_EQ(m_head.GetDocID(), draftId);
    EXPECT_TRUE(m_head.IsDraft());
    ASSERT_TRUE(m_head.RowLoad(draft2));
    EXPECT_EQ(m_head.GetDocID(), draftId);
    ASSERT_TRUE(m_head.RowLoad(temporary));
    EXPECT_TRUE(m_head.IsTemporary());
    EXPECT_FALSE(m_head.IsDraft());
}

TEST_F(DocHeadTest, ExpeditionAndArrivalTimesMustBeValid)
{
    // The two times are given as the text a user would enter; refusal is the text id that must
    // appear in the error list.
    struct Case {
        const char* board;
        const char* unboard;
        const char* refusal;   // null: saved
    };
    // Empty times are accepted, and the arrival may be a date alone. The refused ones are a month
    // 31, a word, and 31 February, which has the right form but is no day of the calendar.
    const Case cases[] = {
        {"", "", nullptr},
        {"2024-05-06 10:30:00", "2024-05-07", nullptr},
        {"2024-31-01 10:00:00", "", "_sExpedition_Date_and_Time"},
        {"yesterday", "", "_sExpedition_Date_and_Time"},
        {"2024-05-06 10:30:00", "2024-02-31", "_sArrival_Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " / " + c.unboard);
        // Without this, an error left by the case before could satisfy the search for the refusal
        // text.
        ClearErrors();
        m_head.SetDocType('I');
        ASSERT_TRUE(m_head.RowAdd());
        m_head.Set("dhd_ser", "FT");
        m_head.Set("dhd_sqno", "1");
        m_head.Set("dhd_board_dt", c.board);
        m_head.Set("dhd_unboard_dt", c.unboard);
        // Rows of the accepted cases stay in the table, so the count is taken anew for each case.
        // The third case starts from "2" and must still find "2" after its refusal.
        const std::string before = One("SELECT COUNT(*) FROM doc_c_dhd");
        bool saved = m_head.RowSave();
        EXPECT_EQ(saved, c.refusal == nullptr) << Errors();
        if (c.refusal) {
            EXPECT_NE(Errors().find(c.refusal), std::string::npos) << Errors();
            EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), before);
        }
    }
}

TEST_F(DocHeadTest, StatusUpdatesOfAnotherRow)
{
    unsigned long id = Store("FT", "1");
    // The modification time is set far back because an update within the same second as the insert
    // would otherwise leave no visible change. The shipping date gets a value for the later steps
    // to replace and then clear.
    Sql("UPDATE doc_c_dhd SET dt_modified='2001-01-01 00:00:00', dhd_shp_dt='2020-02-03' WHERE rfi=" +
        std::to_string(id));

    // This object never loads the row, so the updates must find it by the id alone.
    CDocHead other(nullptr, etCustomer);
    // The amount has three decimals and is rounded to two before it is stored: 12.345 becomes
    // 12.35, which the column shows with five decimals as 12.35000.
    CDecimal paid(12.345, 3);
    ASSERT_TRUE(other.UpdateDocStatus(id, "100000", &paid));
    EXPECT_EQ(Stored(id, "dhd_s_stt, dhd_ok"), "100000|12.35000");
    EXPECT_NE(Stored(id, "dt_modified"), "2001-01-01 00:00:00");

    // The quote would end an SQL string if it were put into the statement as it is; the test
    // expects it back unchanged.
    ASSERT_TRUE(other.UpdateDocStatus(id, "2x'0"));   // no amount: dhd_ok stays
    EXPECT_EQ(Stored(id, "dhd_s_stt, dhd_ok"), "2x'0|12.35000");

    CMyDateTime shipped;
    shipped.SetDate(2024, 3, 5);
    // This overload takes a date in place of the amount and writes the shipping date; no new
    // status is given.
    ASSERT_TRUE(other.UpdateDocStatus(id, nullptr, shipped));
    EXPECT_EQ(Stored(id, "dhd_shp_dt"), "2024-03-05");

    // The earlier updates have moved the time to now, so it is set back again to show that
    // clearing the date counts as a change too.
    Sql("UPDATE doc_c_dhd SET dt_modified='2001-01-01 00:00:00' WHERE rfi=" + std::to_string(id));
    // A date built from 0 is empty and clears the column. Either the zero date or NULL is accepted
    // as the cleared value.
    ASSERT_TRUE(other.UpdateDocStatus(id, nullptr, CMyDateTime(0u)));
    std::string cleared = Stored(id, "dhd_shp_dt");
    EXPECT_TRUE(cleared == "0000-00-00" || cleared == "NULL") << cleared;
    EXPECT_NE(Stored(id, "dt_modified"), "2001-01-01 00:00:00");

    // Only the customer table was created in this database, so the update of a supplier header
    // fails and must answer false.
    CDocHead missingTable(nullptr, etSupplier);
    EXPECT_FALSE(missingTable.UpdateDocStatus(id, "1"));
    ClearErrors();
}

TEST_F(DocHeadTest, NumberDefaultsFromTheSeries)
{
    CDocumentSeries series;
    ASSERT_TRUE(series.CheckSQLTable()) << Errors();
    // Only FT fits a customer header, because the fixture sets the document language to PT. FE has
    // the wrong language and FC belongs to suppliers, so both must count as unknown.
    Sql("INSERT INTO doc_series (ser_ent, ser_lang, ser_id, ser_title, ser_sqno) VALUES "
        "('c','PT','FT','Faturas','   42'), ('c','EN.US','FE','English','7'), ('s','PT','FC','Compras','9')");

    struct Case {
        const char* series;
        const char* status;
        bool answer;
        const char* number;   // dhd_sqno afterwards
    };
    // A found series gives its number padded to 15 characters. Otherwise the column keeps "keep",
    // and the answer is false except for status 000009 without a series, which is allowed to have
    // no number.
    const Case cases[] = {
        {"FT", "000000", true, "             42"}, {"FE", "000000", false, "keep"}, {"FC", "000000", false, "keep"},
        {"XX", "000000", false, "keep"}, {"", "000000", false, "keep"},   {"", "000009", true, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.status);
        // Clearing first keeps the series, status and number of the previous case out of this one.
        m_head.RowClear();
        m_head.Set("dhd_ser", c.series);
        m_head.Set("dhd_s_stt", c.status);
        m_head.Set("dhd_sqno", "keep");
        EXPECT_EQ(m_head.OnDefaults(m_head.GetCol("dhd_sqno")), c.answer);
        EXPECT_STREQ(m_head.GetStr("dhd_sqno"), c.number);
    }

    // The other defaults.
    BaseCurrency("USD");
    m_head.RowClear();
    EXPECT_TRUE(m_head.OnDefaults(m_head.GetCol("dhd_s_stt")));
    EXPECT_STREQ(m_head.GetStr("dhd_s_stt"), "000000");
    EXPECT_TRUE(m_head.OnDefaults(m_head.GetCol("dhd_cur")));
    EXPECT_STREQ(m_head.GetStr("dhd_cur"), "USD");
    EXPECT_TRUE(m_head.OnDefaults(m_head.GetCol("dhd_ver")));
    EXPECT_STREQ(m_head.GetStr("dhd_ver"), GetVersionID());
    EXPECT_TRUE(m_head.OnDefaults(m_head.GetCol("dhd_dt")));
    EXPECT_STREQ(m_head.GetStr("dhd_dt"), CMyDateTime().GetY4MD());
    // A column without a default of its own still answers true and stays empty.
    EXPECT_TRUE(m_head.OnDefaults(m_head.GetCol("dhd_ref")));
    EXPECT_STREQ(m_head.GetStr("dhd_ref"), "");

    // A save without a number takes the series' next number.
    m_head.SetDocType('I');
    // The number is left unset on purpose, so that the save has to ask for the default and takes
    // 42 from series FT.
    ASSERT_TRUE(m_head.RowAdd());
    m_head.Set("dhd_ser", "FT");
    ASSERT_TRUE(m_head.RowSave()) << Errors();
    EXPECT_EQ(Stored(m_head.GetCurrentRFI(), "dhd_sqno"), AdjustedCode("42", 15));
    // ... and fails for an unknown series.
    ASSERT_TRUE(m_head.RowAdd());
    m_head.Set("dhd_ser", "ZZ");
    EXPECT_FALSE(m_head.RowSave());
    ClearErrors();
}

TEST_F(DocHeadTest, LookupsKeepCodesAndIdsInStep)
{
    // Two columns are enough here: the lookups only translate between rfi and ent_id. In the new
    // tables C001 gets id 1, C002 gets 2, and R9 gets 1 in its own table.
    Sql("CREATE TABLE ent_c_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_id CHAR(15))");
    Sql("CREATE TABLE ent_r_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_id CHAR(15))");
    Sql("INSERT INTO ent_c_ent (ent_id) VALUES ('C001'), ('C002')");
    Sql("INSERT INTO ent_r_ent (ent_id) VALUES ('R9')");
    CCol* code = m_head.GetCol("dhd_ent_id");
    CCol* key = m_head.GetCol("dhd_ent");

    m_head.RowClear();
    m_head.Set("dhd_ent", 2L);
    // The last argument gives the direction: true fills the code from the id, false fills the id
    // from the code.
    EXPECT_TRUE(m_head.OnLookupData(code, key, true));
    EXPECT_STREQ(code->GetString(), "C002");
    m_head.Set("dhd_ent_id", "C001");
    EXPECT_TRUE(m_head.OnLookupData(code, key, false));
    EXPECT_STREQ(key->GetString(), "1");
    // An unknown code that also holds a quote must simply not be found.
    m_head.Set("dhd_ent_id", "X'1");
    EXPECT_FALSE(m_head.OnLookupData(code, key, false));
    // Id 0 and an empty code both mean that no entity is chosen, which is a valid state and not a
    // failed lookup.
    m_head.Set("dhd_ent", 0L);
    EXPECT_TRUE(m_head.OnLookupData(code, key, true));
    m_head.Set("dhd_ent_id", "");
    EXPECT_TRUE(m_head.OnLookupData(code, key, false));

    CCol* repCode = m_head.GetCol("dhd_srep_id");
    CCol* repKey = m_head.GetCol("dhd_srep");
    // R9 exists in ent_r_ent only, so finding it shows that this pair of columns reads another
    // table than dhd_ent_id does.
    m_head.Set("dhd_srep_id", "R9");
    EXPECT_TRUE(m_head.OnLookupData(repCode, repKey, false));
    EXPECT_STREQ(repKey->GetString(), "1");
    m_head.Set("dhd_srep", 5L);
    EXPECT_FALSE(m_head.OnLookupData(repCode, repKey, true));

    // These three pairs answer true although the test has stored nothing for them to find; a pair
    // that is no lookup, as in the last line, answers false.
    EXPECT_TRUE(m_head.OnLookupData(m_head.GetCol("dhd_obs"), m_head.GetCol("rfi"), true));
    EXPECT_TRUE(m_head.OnLookupData(m_head.GetCol("dhd_col_id"), m_head.GetCol("dhd_col"), true));
    EXPECT_TRUE(m_head.OnLookupData(m_head.GetCol("dhd_orgref"), m_head.GetCol("dhd_org"), true));
    EXPECT_FALSE(m_head.OnLookupData(m_head.GetCol("dhd_ref"), m_head.GetCol("dhd_pro"), true));

    // Fetching a stored row leaves the notes empty.
    unsigned long id = Store("FT", "3");
    ASSERT_TRUE(m_head.RowLoad(id)) << Errors();
    EXPECT_STREQ(m_head.GetStr("dhd_obs"), "");
}

TEST_F(DocHeadTest, FixedOptionLists)
{
    COptions outcome;
    EXPECT_TRUE(m_head.OnAddOptions("dhd_f_go", outcome));
    ASSERT_EQ(outcome.size(), 7u);
    EXPECT_STREQ(outcome.LookupKey("S"), qvString2(nullptr, "_sRejected"));

    struct Case {
        EntTypeEnum letter;
        size_t entries;
    };
    // The letter is fixed when a header is built, so each case needs its own object. The same
    // column offers one, four or two entries depending on it.
    for (Case c : {Case{etCustomer, 1}, Case{etSupplier, 4}, Case{etArticle, 2}}) {
        CDocHead head(nullptr, c.letter);
        COptions costing;
        EXPECT_TRUE(head.OnAddOptions("dhd_s_custom", costing));
        EXPECT_EQ(costing.size(), c.entries) << static_cast<char>(c.letter);
    }

    COptions webShop;
    m_head.RowClear();
    // With dhd_f_1 set to "1", the value the row already holds is offered as an entry, with itself
    // as the label.
    m_head.Set("dhd_f_1", "1");
    m_head.Set("dhd_freq", "C-2024");
    EXPECT_TRUE(m_head.OnAddOptions("dhd_freq", webShop));
    EXPECT_STREQ(webShop.LookupKey("C-2024"), "C-2024");

    COptions operators;
    EXPECT_TRUE(m_head.OnAddOptions("dhd_pos", operators));
    EXPECT_EQ(operators.size(), 1u);

    COptions unknown;
    EXPECT_FALSE(m_head.OnAddOptions("dhd_ref", unknown));
    EXPECT_EQ(unknown.size(), 0u);
}

TEST_F(DocHeadTest, AddressAndPaymentListsComeFromTheirTables)
{
    // Both tables have to be created before the raw INSERT statements can fill them.
    CEntityAddr addresses(nullptr, etCustomer);
    ASSERT_TRUE(addresses.CheckSQLTable()) << Errors();
    CPaymentTypes payments;
    ASSERT_TRUE(payments.CheckSQLTable()) << Errors();
    // The address of entity 8 must not show up for entity 7. Billing therefore lists two
    // addresses, and shipping lists three because of the empty choice under key "0".
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_1) VALUES (7, 'Rua A'), (7, 'Rua B'), (8, 'Elsewhere')");
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title) VALUES ('NU', 'Cash')");

    m_head.RowClear();
    m_head.Set("dhd_ent", "7");
    COptions billing, shipping, paymentTypes;
    EXPECT_TRUE(m_head.OnAddOptions("dhd_bil_a", billing));
    EXPECT_TRUE(m_head.OnAddOptions("dhd_shp_a", shipping));
    EXPECT_TRUE(m_head.OnAddOptions("dhd_pay_type", paymentTypes));
    EXPECT_EQ(billing.size(), 2u);
    EXPECT_EQ(shipping.size(), 3u);   // the empty choice first
    EXPECT_STREQ(shipping.LookupKey("0"), "");
    EXPECT_STREQ(paymentTypes.LookupKey("NU"), "Cash");
}

TEST_F(DocHeadTest, TitlesByEntityAndSeries)
{
    // The titles are text ids, not translated words. Each temporary header lives until its
    // comparison has ended, so the returned pointer can still be read.
    EXPECT_STREQ(CDocHead(nullptr, etCustomer).Title(), "_sCustomer_Documents");
    EXPECT_STREQ(CDocHead(nullptr, etSalesRep).Title(), "_sSales_Rep_Documents");
    EXPECT_STREQ(CDocHead(nullptr, etSupplier).Title(), "_sSupplier_Documents");
    EXPECT_STREQ(CDocHead(nullptr, etArticle).Title(), "_sStock_Documents");
    EXPECT_STREQ(CDocHead(nullptr, etArticle).TitleSingular(), "_sDocument");
    EXPECT_STREQ(CDocHead(nullptr, etSupplier).TitleSingular(), "_sSupplier_Document");

    CDocumentSeries series;
    ASSERT_TRUE(series.CheckSQLTable()) << Errors();
    Sql("INSERT INTO doc_series (ser_ent, ser_lang, ser_id, ser_title) VALUES ('c','PT','FT','Faturas')");
    // The global entity type is set for the title lookup and put back at the end of the test.
    // Without a series the general title is used; once FT is set, the title stored for that series
    // takes its place.
    Frame.SetEntType(etCustomer);
    m_head.RowClear();
    EXPECT_STREQ(m_head.TitleSingular(), "_sCustomer_Document");
    m_head.Set("dhd_ser", "FT");
    EXPECT_STREQ(m_head.TitleSingular(), "Faturas");
    Frame.SetEntType(etNone);
}

TEST_F(DocHeadTest, RowRecordRoundTrip)
{
    auto record = std::make_unique<dhd_stru>();
    // SetData takes the whole record, so the members not set below must be zero and not leftover
    // bytes. The cast to void* tells the compiler that clearing a struct with class members is
    // intended.
    std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
    std::strcpy(record->dhd_ser, "FT");
    std::strcpy(record->dhd_sqno, "     12");
    std::strcpy(record->dhd_dty, "I");
    std::strcpy(record->dhd_typcod, "Ic");
    std::strcpy(record->dhd_cur, "EUR");
    std::strcpy(record->dhd_s_stt, "100000");
    std::strcpy(record->dhd_board_dt, "2024-05-06 10:30:00");
    record->dhd_dt.SetDate(2024, 5, 6);
    record->dhd_shp_dt.SetDate(2024, 5, 7);
    record->dhd_ldg_dt.SetDate(2024, 5, 8);
    record->dhd_ldg_dt.SetHoursMinutesSeconds("11:12:13");
    record->dhd_ent = 55;
    record->dhd_pri = 45;
    record->dhd_n_print = 2;
    record->dhd_tot = CDecimal(123.4, 2);
    record->dhd_qty = CDecimal(1.25, 5);
    record->dhd_exg = CDecimal(1.12345, 6);
    std::strcpy(record->dhd_obs, "notes in memory");

    ASSERT_TRUE(m_head.RowAdd());
    ASSERT_TRUE(m_head.SetData(*record));
    ASSERT_TRUE(m_head.RowSave()) << Errors();
    unsigned long id = m_head.GetCurrentRFI();
    EXPECT_EQ(Stored(id, "dhd_sqno, dhd_dt, dhd_shp_dt, dhd_ldg_dt, dhd_ent, dhd_pri, dhd_n_print, dhd_board_dt"),
              AdjustedCode("12", 15) + std::string("|2024-05-06|2024-05-07|2024-05-08 11:12:13|55|45|2|2024-05-06 10:30:00"));
    // Compared as numbers, because the column's text carries trailing zeros that 123.4 does not.
    EXPECT_EQ(std::stod(Stored(id, "dhd_tot")), 123.4);
    EXPECT_EQ(std::stod(Stored(id, "dhd_exg")), 1.12345);

    // A second object must get its values from the database; m_head could still show what SetData
    // put into it.
    CDocHead reader(nullptr, etCustomer);
    ASSERT_TRUE(reader.RowLoad(id));
    auto back = std::make_unique<dhd_stru>();
    reader.GetData(*back);
    EXPECT_EQ(back->rfi, id);
    EXPECT_STREQ(back->dhd_sqno, AdjustedCode("12", 15));
    EXPECT_STREQ(back->dhd_typcod, "Ic");
    EXPECT_STREQ(back->dhd_obs, "");   // notes are never stored
    EXPECT_STREQ(back->dhd_dt.GetY4MD(), "2024-05-06");
    EXPECT_STREQ(back->dhd_ldg_dt.GetDateTime(), "2024-05-08 11:12:13");
    EXPECT_TRUE(back->dhd_dt_ef.IsEmpty());
    EXPECT_EQ(back->dhd_ent, 55);
    EXPECT_EQ(back->dhd_pri, 45);
    EXPECT_STREQ(back->dhd_tot.ToString(2), "123.40");
    EXPECT_STREQ(back->dhd_qty.ToString(5), "1.25000");
    // The record was saved with an empty creation time, so this value was filled in by the save.
    EXPECT_FALSE(back->dt_created.IsEmpty());

    // Without a current row the record is zeroed.
    CDocHead empty(nullptr, etCustomer);
    // The record still holds the row just loaded, so each of these checks would fail if GetData
    // left it untouched.
    empty.GetData(*back);
    EXPECT_STREQ(back->dhd_ser, "");
    EXPECT_EQ(back->rfi, 0u);
    EXPECT_TRUE(back->dhd_dt.IsEmpty());
}

// One record read row after row, as a list of documents reads them: a fetch no longer clears a text
// buffer before writing it, nor the record its notes, so a row of NULLs after a full one must still
// read empty and zero, and the amounts of every row as their five-decimal texts give them.
TEST_F(DocHeadTest, ARecordReadRowAfterRowHoldsEachRowAlone)
{
    // The full row is stored first and gets the lower id, so ordering by rfi reads it before the
    // bare one.
    const unsigned long full = Store("FT", "1");
    const unsigned long bare = Store("FT", "2");
    Sql("UPDATE doc_c_dhd SET dhd_descr='" + std::string(160, 'd') + "', dhd_ref='ref', dhd_ent=77, "
        "dhd_tot=1234.5, dhd_exg=1.234567, dhd_dt='2024-05-06' WHERE rfi=" + std::to_string(full));
    // The number is written without padding, which shows that reading returns the stored text as
    // it is.
    Sql("UPDATE doc_c_dhd SET dhd_descr=NULL, dhd_ref=NULL, dhd_ent=NULL, dhd_tot=NULL, dhd_exg=NULL, "
        "dhd_dt=NULL, dhd_sqno='9' WHERE rfi=" + std::to_string(bare));

    struct Row {
        unsigned long rfi;
        std::string sqno, descr, ref;
        long ent;
        std::string tot, exg;   // all six decimals of the record's value
        bool dated;
    };
    // The rate 1.234567 is cut to the column's five decimals as 1.23457 and so reads "1.234570"
    // with six. The NULL columns of the second row must read as empty or zero although the first
    // row filled them.
    const Row expected[] = {
        {full, AdjustedCode("1", 15), std::string(160, 'd'), "ref", 77, "1234.500000", "1.234570", true},
        {bare, "9", "", "", 0, "0.000000", "0.000000", false},
    };
    CDocHead reader(nullptr, etCustomer);
    // The calls have a fixed order: declare, set the sort order, open, fetch until false, close.
    ASSERT_TRUE(reader.RSDeclare(__FILE__, __LINE__));
    reader.SetOrderBy("rfi");
    ASSERT_TRUE(reader.RSOpen()) << Errors();
    auto record = std::make_unique<dhd_stru>();
    std::memset(static_cast<void*>(record.get()), 'x', sizeof *record);   // what an earlier row left
    // The last byte of the notes ends the text, so they stay a valid string while the rest is
    // filled with 'x'. The loop checks that this byte is still zero.
    record->dhd_obs[sizeof record->dhd_obs - 1] = '\0';
    for (const Row& row : expected) {
        SCOPED_TRACE(row.rfi);
        ASSERT_TRUE(reader.RSFetch()) << Errors();
        reader.GetData(*record);
        EXPECT_EQ(record->rfi, row.rfi);
        EXPECT_EQ(record->dhd_sqno, row.sqno);
        EXPECT_EQ(record->dhd_descr, row.descr);
        EXPECT_EQ(record->dhd_ref, row.ref);
        EXPECT_EQ(record->dhd_ent, row.ent);
        EXPECT_STREQ(record->dhd_tot.ToString(6), row.tot.c_str());
        EXPECT_STREQ(record->dhd_exg.ToString(6), row.exg.c_str());
        EXPECT_EQ(record->dhd_exg.GetPrecision(), 6);
        EXPECT_EQ(record->dhd_dt.IsEmpty(), !row.dated);
        EXPECT_STREQ(record->dhd_obs, "");
        EXPECT_EQ(record->dhd_obs[sizeof record->dhd_obs - 1], '\0');
        // "FT" and its end take bytes 0 to 2. Byte 3 held an 'x' before the first fetch, so it is
        // zero only if the whole member was cleared.
        EXPECT_EQ(record->dhd_ser[3], '\0');   // a short member is zeroed past its text, as before
    }
    // Two rows were stored, so the third fetch must report the end.
    EXPECT_FALSE(reader.RSFetch());
    reader.RSClose();
}

}  // namespace doc_test
