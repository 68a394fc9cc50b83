// Series, kind and number of a document: the series loaded once, the document mode, the numbers of
// a series in MariaDB (the year window, masks, signed series, awkward series ids) and the series
// lock that makes a second numbering transaction wait for the first and number past it.
#include "work_doc.h"

#include "appcontext.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "company.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// Checks how a document gets its kind, status flags, dates and number. The first tests work on
// objects and texts alone; the fixture tests store series and headers in MariaDB, load a series
// into a document, number it and compare both the header and the stored series row. Final
// documents of the same series and year decide which number is free, and a separate argument asks
// for the series itself to be advanced. When two saves can meet, the order matters: open a
// transaction, lock the series row, number, store the header, advance, commit.
TEST(DocNumbering, DocumentModeByKind)
{
    struct Case {
        const char* typcod;
        const char* origin;
        bool taxIncluded;
        const char* before;
        const char* after;
        bool production;
        bool transfer;
    };
    // The kind goes into the last position and the tax choice into the fourth: "Ic" with tax turns
    // "000000" into "000102". The origin matters too: a "Cc" of its own ends in 8 and a "Pc" in 1,
    // but both end in 2 when they come from an "Ic".
    const Case cases[] = {
        {"Ic", "", false, "000000", "000002", false, false},
        {"Ic", "", true, "", "000102", false, false},         // an empty status starts as "000000"
        {"Ic", "", true, "D10000", "D10102", false, false},   // the other positions stay
        {"Cc", "", true, "000000", "000108", false, false},
        {"Cc", "Ic", false, "000000", "000002", false, false},
        {"Pc", "", true, "000000", "000001", false, false},   // a receipt never includes tax
        {"Pc", "Ic", true, "000000", "000002", false, false},
        {"Ls", "", true, "000000", "000001", false, false},
        {"4a", "", false, "000000", "000006", true, false},
        {"5a", "", false, "000000", "000006", true, false},
        {"6a", "", false, "000000", "000006", true, false},
        {"Xa", "", false, "000000", "000007", false, true},
        {"Tc", "Oc", false, "000000", "000002", false, false},
    };
    for (const Case& c : cases) {
        WorkDoc doc(etArticle);   // production mode at first: each kind sets or clears it
        doc.Head().Set("dhd_s_stt", c.before);
        doc.SetDocMode(c.typcod, c.origin, c.taxIncluded);
        const std::string label = std::string(c.typcod) + " origin=" + c.origin + " tax=" + (c.taxIncluded ? "1" : "0");
        EXPECT_EQ(doc.Col("dhd_s_stt"), c.after) << label;
        EXPECT_EQ(doc.IsManufacture(), c.production) << label;
        EXPECT_EQ(doc.TransferMode(), c.transfer) << label;
    }
}

// The move type goes into the second position and the text is filled with zeros to six: "P00010"
// with 'D' gives "PD0010". A zero move type leaves that position as it was, or '0' if the text was
// too short to have one.
TEST(DocNumbering, MoveTypeCompletesTheLineStatus)
{
    struct Case {
        const char* before;
        char move;
        const char* after;
    } const cases[] = {
        {"", 'S', "0S0000"},     {"P", 0, "P00000"},    {"P00010", 'D', "PD0010"},
        {"t00000", 0, "t00000"}, {"S0", 'E', "SE0000"},
    };
    for (const Case& c : cases) {
        // SetMoveType lengthens a short status in place, so the buffer must hold the full length
        // and the terminator whatever the starting text is.
        char status[kStatusLength + 1];
        Put(status, c.before);
        SetMoveType(status, c.move);
        EXPECT_STREQ(status, c.after) << c.before << " " << c.move;
    }
}

// A text of digits is padded with blanks to 15 characters, and blanks typed before it do not add
// to the width. Other texts only lose their leading blanks, and an empty text stays empty instead
// of becoming 15 blanks.
TEST(DocNumbering, NumbersOfDigitsAreRightAlignedAndOthersKeptAsTyped)
{
    EXPECT_EQ(DocNumberText("7"), "              7");
    EXPECT_EQ(DocNumberText("   12"), "             12");
    EXPECT_EQ(DocNumberText("  A-0007"), "A-0007");
    EXPECT_EQ(DocNumberText(""), "");
    // Unpadded, "9" would sort after "10"; a blank sorts before a digit, so padding puts it first.
    EXPECT_LT(DocNumberText("9"), DocNumberText("10"));   // text order is number order
}

namespace engine_test {
namespace {

class Numbering : public WorkTest {
protected:
    // A customer invoice of series `series` dated `date`, with record number 9000 (no stored row).
    void Describe(WorkDoc& doc, const std::string& series, const std::string& number, const std::string& date)
    {
        // The same record number appears in ser_last_dhd once the series is advanced, which lets a
        // test see which document moved it.
        doc.SetRFI(9000);
        doc.Head().Set("dhd_typcod", "Ic");
        doc.Head().Set("dhd_ser", series.c_str());
        doc.Head().Set("dhd_sqno", number.c_str());
        doc.Head().Set("dhd_dt", date.c_str());
    }
    // Gives next number and last document as one text, such as "10|9000". TRIM drops the alignment
    // blanks, and a series without a last document reads as 0.
    std::string SeriesRow(unsigned long series)
    {
        return One("SELECT TRIM(ser_sqno), IFNULL(ser_last_dhd, 0) FROM doc_series WHERE rfi=" + Id(series));
    }
};

// The next number, past the final documents of the series and year, and the series advanced.
TEST_F(Numbering, NumbersFollowTheSeriesPastTheFinalDocumentsOfTheYear)
{
    struct Stored {
        const char* number;
        bool lastYear;
        const char* tmp;
    };
    struct Case {
        const char* name;
        const char* next;       // ser_sqno
        const char* numbered;   // ser_numd
        const char* typed;      // dhd_sqno before
        const char* mask;       // usr_docnum_mask
        std::vector<Stored> stored;
        const char* number;   // dhd_sqno after
        const char* series;   // ser_sqno after (trimmed) and ser_last_dhd
    };
    // In the first case 7 and 8 are taken by final documents, so the document gets 9 and the
    // series moves to 10. A typed 5 above a series at 3 is kept and pulls the series to 6, while a
    // typed 5 below a series at 20 leaves that row untouched. Growing a number keeps its leading
    // zeros, and the mask "####-XY" makes the digits before the suffix count.
    const Case cases[] = {
        // 9 is only a temporary document's, 10 last year's
        {"past 7 and 8 of this year", "7", "1", "", "", {{"7", false, "0"}, {"8", false, "0"}, {"9", false, "1"}}, "9",
         "10|9000"},
        {"last year's 10 is free", "10", "1", "", "", {{"10", true, "0"}}, "10", "11|9000"},
        {"last year's 7 is free", "7", "1", "", "", {{"7", true, "0"}}, "7", "8|9000"},
        {"a higher typed number stays", "3", "1", "5", "", {{"3", false, "0"}}, "5", "6|9000"},
        {"letters and a dash", "A-0007", "1", "", "", {{"A-0007", false, "0"}}, "A-0008", "A-0009|9000"},
        {"a masked suffix", "0041-XY", "1", "", "####-XY", {{"0041-XY", false, "0"}}, "0042-XY", "0043-XY|9000"},
        {"a quote and a backslash", "A'\\7", "1", "", "", {{"A'\\7", false, "0"}}, "A'\\8", "A'\\9|9000"},
        {"a series already beyond", "20", "0", "5", "", {}, "5", "20|0"},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM doc_c_dhd");
        // Saved for each case, even when empty, so that the mask of one case does not carry over
        // to the next.
        CParams::Save("usr_docnum_mask", c.mask);
        // The position in the table gives the ids N0, N1 and so on. Series rows are not deleted
        // between cases, so each case needs an id of its own.
        unsigned long series = NewSeries("N" + std::to_string(&c - cases), "Ic", c.next, c.numbered);
        const std::string id = "N" + std::to_string(&c - cases);
        // The document is dated in March of this year, so a header from last June lies outside its
        // year and does not take the number.
        for (const Stored& s : c.stored)
            StoredHeader(id, s.number, s.lastYear ? LastYear("06-30") : ThisYear("01-15"), s.tmp);
        WorkDoc doc;
        Describe(doc, id, c.typed, ThisYear("03-01"));
        ASSERT_TRUE(doc.InitSeries(0, series, nullptr)) << c.name;
        EXPECT_TRUE(doc.UpdateSqNo(&doc.Series(), true, false)) << c.name << "\n" << Errors();
        // Both sides go through DocNumberText, so the table can hold numbers without their
        // alignment blanks.
        EXPECT_EQ(DocNumberText(doc.Col("dhd_sqno").c_str()), DocNumberText(c.number)) << c.name;
        EXPECT_EQ(SeriesRow(series), c.series) << c.name;
        EXPECT_EQ(Errors(), "") << c.name;
        ClearErrors();
    }
}

TEST_F(Numbering, ANumberThatCannotGrowIsRefused)
{
    // Fifteen nines fill the whole width of a number, so the next one would need a sixteenth
    // digit.
    const std::string full = "999999999999999";
    unsigned long series = NewSeries("NF", "Ic", full);
    StoredHeader("NF", full, ThisYear("01-15"));
    // The stored header already takes the full number, so numbering fails with or without the
    // advance, and the series row must stay as it was.
    for (bool advance : {false, true}) {
        WorkDoc doc;
        Describe(doc, "NF", "", ThisYear("03-01"));
        ASSERT_TRUE(doc.InitSeries(0, series, nullptr));
        EXPECT_FALSE(doc.UpdateSqNo(&doc.Series(), advance, false));
        EXPECT_EQ(Errors(), "Invalid Document Number|");
        EXPECT_EQ(SeriesRow(series), full + "|0");
        ClearErrors();
    }
    // Free, the full number is given; the advance past it is what fails.
    Sql("DELETE FROM doc_c_dhd");
    WorkDoc doc;
    Describe(doc, "NF", "", ThisYear("03-01"));
    ASSERT_TRUE(doc.InitSeries(0, series, nullptr));
    EXPECT_TRUE(doc.UpdateSqNo(&doc.Series(), false, false)) << Errors();
    EXPECT_EQ(doc.Col("dhd_sqno"), full);
    EXPECT_FALSE(doc.UpdateSqNo(&doc.Series(), true, false));
    EXPECT_EQ(Errors(), "Invalid Document Number|");
}

TEST_F(Numbering, ASeriesThatIsNotTheDocumentsIsRefused)
{
    // The two series start far apart, at 1 and 50, so a number taken from the wrong one would show
    // at once.
    unsigned long mine = NewSeries("NA", "Ic", "1");
    unsigned long other = NewSeries("NB", "Ic", "50");
    WorkDoc doc;
    Describe(doc, "NA", "", ThisYear("03-01"));
    ASSERT_TRUE(doc.InitSeries(0, mine, nullptr));
    CDocumentSeries wrong;
    ASSERT_TRUE(wrong.RowLoad(other));
    // The series passed in must be the one the header names. A refusal leaves the row of the
    // passed series at 50 with no last document.
    EXPECT_FALSE(doc.UpdateSqNo(&wrong, true, false));
    EXPECT_EQ(Errors(), "Invalid Document Number|");
    EXPECT_EQ(SeriesRow(other), "50|0");
    ClearErrors();

    // Without a series given, the header's series is read by language, side and id.
    WorkDoc unloaded;
    Describe(unloaded, "NB", "", ThisYear("03-01"));
    EXPECT_TRUE(unloaded.UpdateSqNo(nullptr, true, false)) << Errors();
    EXPECT_EQ(unloaded.Col("dhd_sqno"), DocNumberText("50"));
    EXPECT_EQ(SeriesRow(other), "51|9000");
    // The same object now names a series that does not exist. The lookup must follow the header
    // again and fail, not reuse the series found just before.
    Describe(unloaded, "ZZ", "", ThisYear("03-01"));
    EXPECT_FALSE(unloaded.UpdateSqNo(nullptr, true, false));
    EXPECT_EQ(Errors(), "Invalid Document Number|");
}

TEST_F(Numbering, SignedSeriesMustKnowTheirPreviousDocument)
{
    struct Case {
        const char* name;
        bool previousMissing;     // ser_last_dhd names no document
        const char* signedYear;   // "this", "last" or "" (no signature)
        bool ok;
        const char* errors;
    };
    // A signature of this year proves that the series already has documents, so an empty
    // ser_last_dhd is an error then. Signatures of last year do not count, and a last document
    // that is named but not stored is refused even without signatures.
    const Case cases[] = {
        {"first document of a new series", false, "", true, ""},
        {"signatures only of last year", false, "last", true, ""},
        {"signatures this year but no previous", false, "this", false, "Unknown Previous Document|"},
        {"previous document missing", true, "", false, "Previous Document not found|"},
    };
    for (const Case& c : cases) {
        // Signatures of an earlier case are removed, so only the row inserted below can affect the
        // result.
        Sql("DELETE FROM doc_c_dsg");
        const std::string id = "S" + std::to_string(&c - cases);
        unsigned long series = NewSeries(id, "Ic", "1");
        if (c.previousMissing)
            Sql("UPDATE doc_series SET ser_last_dhd=424242 WHERE rfi=" + Id(series));
        if (*c.signedYear) {
            int year = CMyDateTime().GetYear() - (std::string(c.signedYear) == "last" ? 1 : 0);
            Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_ser, dsg_year, dsg_sign) VALUES (1, '" + id + "', " +
                std::to_string(year) + ", 'x')");
        }
        WorkDoc doc;
        Describe(doc, id, "", ThisYear("03-01"));
        ASSERT_TRUE(doc.InitSeries(0, series, nullptr));
        // The third argument asks for the check of the previous document; the other tests here
        // pass false and number without it.
        EXPECT_EQ(doc.UpdateSqNo(&doc.Series(), true, true), c.ok) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
        // The previous document reaches the signer from the locked row, never through the request.
        EXPECT_STREQ(VarGet("nPrevDHD"), "") << c.name;
        // A refused numbering changes neither the next number nor the last document, so the row
        // still shows 1 with 424242 or 0.
        EXPECT_EQ(SeriesRow(series), c.ok ? "2|9000" : std::string(c.previousMissing ? "1|424242" : "1|0")) << c.name;
        ClearErrors();
    }
}

// Series ids are texts the user typed: each is found exactly, and only its own series moves.
TEST_F(Numbering, AwkwardSeriesIdsAreFoundExactly)
{
    // A quote and a backslash break SQL text that is not escaped, while % and _ are wildcards if
    // the id is compared with LIKE.
    const std::string ids[] = {"F'T", "F\\T", "F%", "F_"};
    unsigned long rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = NewSeries(ids[i], "Ic", std::to_string(10 * (i + 1)));
    // A pattern match of "F%" would reach this series as well; its 90 must still be there at the
    // end.
    NewSeries("FT1", "Ic", "90");
    for (int i = 0; i < 4; ++i) {
        StoredHeader(ids[i], std::to_string(10 * (i + 1)), ThisYear("01-15"));
        WorkDoc doc;
        doc.Head().Set("dhd_dt", ThisYear("03-01").c_str());
        // Only the id text is given, so the right row can be found by nothing else.
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, 0, -1, ids[i].c_str())) << ids[i];
        EXPECT_EQ(doc.SeriesRFI(), rows[i]) << ids[i];
        EXPECT_EQ(doc.Col("dhd_ser"), ids[i]);
        EXPECT_EQ(doc.Col("dhd_sqno"), DocNumberText(std::to_string(10 * (i + 1) + 1).c_str())) << ids[i];
        // The lock needs a transaction, and each round commits its own before the next begins. For
        // the first id the stored 10 makes the header 11, and the advance under the lock leaves
        // the row at 12.
        ASSERT_TRUE(m_db->BeginWork());
        CDocumentSeries locked;
        ASSERT_TRUE(doc.LockSeries(locked)) << ids[i];
        EXPECT_EQ(locked.GetCurrentRFI(), rows[i]);
        EXPECT_TRUE(doc.UpdateSqNo(&locked, true, false)) << ids[i] << "\n" << Errors();
        ASSERT_TRUE(m_db->CommitWork());
    }
    // Rows above the purchase series are those added by this test. Listing them all shows that
    // each advance moved one series and that FT1 did not move.
    EXPECT_EQ(
        Rows("SELECT ser_id, TRIM(ser_sqno) FROM doc_series WHERE rfi>" + Id(m_world.purchaseSeries) + " ORDER BY rfi"),
        "F'T|12;F\\T|22;F%|32;F_|42;FT1|90");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Numbering, TheSeriesLockNeedsAnOpenTransaction)
{
    WorkDoc doc;
    ASSERT_TRUE(doc.InitSeries(0, m_world.invoiceSeries, nullptr));
    CDocumentSeries locked;
    // The series itself loads, so the missing transaction alone causes the refusal. A row lock
    // lasts only as long as its transaction, so without one it could not protect the numbering
    // that follows.
    EXPECT_FALSE(doc.LockSeries(locked));
    EXPECT_EQ(Errors(), "LockSeries: no transaction is open|");
}

// Two saves of one series: the second one's lock waits until the first commits, then it reads the
// series as the first left it and numbers past the first one's document.
TEST_F(Numbering, ASecondNumberingWaitsForTheFirstAndNumbersPastIt)
{
    unsigned long series = NewSeries("NS", "Ic", "1");
    WorkDoc first, second;
    for (WorkDoc* doc : {&first, &second}) {
        Describe(*doc, "NS", "", ThisYear("03-01"));
        ASSERT_TRUE(doc->InitSeries(0, series, nullptr));
    }
    // Describe gave both documents 9000. The second needs its own record number, so that the final
    // row shows which of them advanced the series last.
    second.SetRFI(9001);

    ASSERT_TRUE(m_db->BeginWork());
    CDocumentSeries firstLock;
    ASSERT_TRUE(first.LockSeries(firstLock));
    // This call chooses the number 1 without asking for an advance, so the header can be stored
    // with it. The call after the insert moves the series to 2, and the document's own stored
    // header does not count as a number already taken.
    ASSERT_TRUE(first.UpdateSqNo(&firstLock, false, false)) << Errors();
    ASSERT_TRUE(m_db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod) VALUES "
                              "(9000, 'NS', '%s', '%s', '0', 'Ic')",
                              first.Col("dhd_sqno").c_str(), ThisYear("03-01").c_str()));
    ASSERT_TRUE(first.UpdateSqNo(&firstLock, true, false)) << Errors();

    // A transaction is not blocked by its own row lock, so the second save needs a separate
    // connection. Its connection id is read first, because the process list below is searched by
    // it.
    CMyDB other;
    ASSERT_TRUE(other.Open("SELECT CONNECTION_ID()"));
    ASSERT_TRUE(other.Fetch());
    const std::string otherThread = other.GetColValue(1);
    other.Close();
    ASSERT_TRUE(other.Execute("START TRANSACTION"));
    CDocumentSeries secondLock;
    // Without this the second lock would not be sure to run on the connection whose transaction
    // was just opened.
    secondLock.SetDatabase(other);
    // The main thread polls this flag while the other thread sets it, so it must be atomic. The
    // plain result beside it is read only after the join.
    std::atomic<bool> done{false};
    bool locked = false;
    std::thread waiter([&] {
        locked = second.LockSeries(secondLock);
        done = true;
    });
    // The second connection's locking read either stays in progress, waiting for the first
    // transaction, or (a fault) comes back at once.
    const std::string waiting = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + otherThread +
                                " AND COMMAND='Query' AND INFO LIKE '%FOR UPDATE%'";
    bool sawWait = false;
    // Ends when the waiting query is seen or the lock call has returned, so a lock that does not
    // wait fails the checks below instead of looping forever.
    while (!done && !sawWait)
        sawWait = One(waiting) == "1";
    EXPECT_TRUE(sawWait);
    EXPECT_FALSE(done);
    // The commit releases the row and makes the first header and the advanced series visible to
    // the second connection. It must come before the join, because the thread being joined waits
    // for a lock held here.
    ASSERT_TRUE(m_db->CommitWork());
    waiter.join();

    ASSERT_TRUE(locked) << Errors();
    EXPECT_EQ(DocNumberText(secondLock.GetStr("ser_sqno")), DocNumberText("2"));
    // The row read under the second lock says 2, which is free, so the document takes 2 and the
    // series ends at 3 with 9001 as its last document.
    EXPECT_TRUE(second.UpdateSqNo(&secondLock, true, false)) << Errors();
    EXPECT_EQ(second.Col("dhd_sqno"), DocNumberText("2"));
    ASSERT_TRUE(other.Execute("COMMIT"));
    EXPECT_EQ(SeriesRow(series), "3|9001");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Numbering, PuttingASeriesOnANewDocument)
{
    // The warehouses are set on the series row because a new document must take both from there.
    Sql("UPDATE doc_series SET ser_loc=" + Id(m_world.warehouse1) + ", ser_loc2=" + Id(m_world.warehouse2) +
        ", ser_pos=1 WHERE rfi=" + Id(m_world.invoiceSeries));
    StoredHeader("FT", "1", Day());
    Sql("UPDATE sys_company SET cmp_dft_tax3=0.8");
    // The company object must be loaded again after the update, or it would still hold the old tax
    // percentage.
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
    Frame.SetAreaCode("V");

    WorkDoc doc;
    doc.SetDiscountsAndFiscalities(true, false, false, true, true, true, false, false, false);
    ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, -1, nullptr)) << Errors();
    EXPECT_EQ(doc.Col("dhd_sqno"), DocNumberText("2"));   // past the invoice 1 of today
    EXPECT_EQ(doc.Col("dhd_ser"), "FT");
    EXPECT_EQ(doc.Col("dhd_typcod"), "Ic");
    // The type and the side are the two letters of "Ic", and the V is the area code set on the
    // frame above.
    EXPECT_EQ(doc.Col("dhd_dty") + doc.Col("dhd_ety") + doc.Col("dhd_mod"), "IcV");
    EXPECT_EQ(doc.Head().GetDocType(), 'I');
    EXPECT_EQ(doc.Col("dhd_dt"), Day());
    EXPECT_EQ(doc.Col("dhd_dt_ef"), Day());
    // Only the first ten characters, the date, are compared, so a time after it cannot upset the
    // test.
    EXPECT_EQ(doc.Col("dhd_board_dt").substr(0, 10), Day());
    EXPECT_EQ(doc.Col("dhd_loc") + "/" + doc.Col("dhd_loc2"), Id(m_world.warehouse1) + "/" + Id(m_world.warehouse2));
    EXPECT_EQ(doc.Head().GetPercent("dhd_tax3"), CDecimal("0.8"));
    EXPECT_EQ(doc.Col("dhd_s_stt"), "001102");   // accountable, prices with tax, commercial
    // The status must read the same through the header structure as through the column by name.
    EXPECT_STREQ(doc.Header().dhd_s_stt, "001102");
    EXPECT_EQ(doc.ClassifiedDocType(), 'I');
    EXPECT_TRUE(doc.ClassifiedAccountsRP());

    // A second call keeps the number and the series; the tax choice is asked again.
    ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.receiptSeries, 0, nullptr));
    // The call named the receipt series, yet the header keeps "FT" and its number 2: a document
    // that has a number is not moved to another series.
    EXPECT_EQ(doc.Col("dhd_ser"), "FT");
    EXPECT_EQ(doc.Col("dhd_sqno"), DocNumberText("2"));
    EXPECT_EQ(doc.Col("dhd_s_stt"), "001102");

    WorkDoc receipt;
    ASSERT_TRUE(receipt.SetDocStatusAndSeries(0, m_world.receiptSeries, 1, nullptr));
    EXPECT_EQ(receipt.Col("dhd_s_stt"), "011001");   // credit side, accountable, payment: no tax flag
    EXPECT_EQ(Errors(), "");
}

TEST_F(Numbering, TheSessionsLastDateIsTakenOnlyFromTodayToThreeDaysAhead)
{
    struct Case {
        int last;         // days from today; 99: none
        bool automatic;   // cmp_s_doc_no_date
        EntTypeEnum side;
        // Offsets of 1 and 3 days are taken, while 4 and -1, just outside the range, fall back to
        // today. A date 1 day ahead is also ignored when the company's flag is set or the document
        // is a supplier's.
        int expected;
    } const cases[] = {
        {1, false, etCustomer, 1},  {3, false, etCustomer, 3}, {4, false, etCustomer, 0}, {-1, false, etCustomer, 0},
        {99, false, etCustomer, 0}, {1, true, etCustomer, 0},  {1, false, etSupplier, 0},
    };
    for (const Case& c : cases) {
        Sql(std::string("UPDATE sys_company SET cmp_s_doc_no_date='") + (c.automatic ? "1" : "0") + "'");
        ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
        Session.Set("last_dhd_dt", c.last == 99 ? "" : Day(c.last).c_str());
        WorkDoc doc(c.side);
        // The series must belong to the side of the document, because a supplier's object refuses
        // a customer series.
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, c.side == etCustomer ? m_world.invoiceSeries : m_world.purchaseSeries,
                                              0, nullptr));
        EXPECT_EQ(doc.Col("dhd_dt"), Day(c.expected)) << c.last << " " << c.automatic << " " << char(c.side);
        EXPECT_EQ(doc.Col("dhd_dt_ef"), Day(c.expected));
    }
}

TEST_F(Numbering, TheSeriesIsLoadedOnceByRowIdOrTypeAndForgottenOnlyWhenAskedWithNothing)
{
    // This type has the "Pc" kind of the receipt series, so a load by document type alone can find
    // that series.
    unsigned long receiptType =
        InsertId("INSERT INTO doc_types (dty_lang, dty_id, dty_typcod) VALUES ('PT', 'P', 'Pc')");
    WorkDoc doc;
    // Failed loads must leave the object empty, so that the load by type after them still takes
    // effect.
    EXPECT_FALSE(doc.InitSeries(0, 0, "XX"));
    EXPECT_FALSE(doc.InitSeries(987654, 0, nullptr));   // no such document type
    ASSERT_TRUE(doc.InitSeries(receiptType, 0, nullptr)) << Errors();
    EXPECT_EQ(doc.SeriesRFI(), m_world.receiptSeries);
    // Loaded once: a later call keeps the series whatever it names.
    EXPECT_TRUE(doc.InitSeries(0, m_world.invoiceSeries, nullptr));
    EXPECT_EQ(doc.SeriesRFI(), m_world.receiptSeries);
    // With no type, row or id the call returns false, but it also drops the loaded series. Only
    // after that can the load by "FT" below replace the receipt series.
    EXPECT_FALSE(doc.InitSeries(0, 0, nullptr));
    EXPECT_FALSE(doc.SeriesLoaded());
    EXPECT_EQ(doc.Series().GetInt("rfi"), 0);
    ASSERT_TRUE(doc.InitSeries(0, 0, "FT"));
    EXPECT_EQ(doc.SeriesRFI(), m_world.invoiceSeries);
    // A supplier's object never takes a customer series.
    WorkDoc purchase(etSupplier);
    // The same id was loaded for a customer's document just before, so the side alone causes this
    // refusal.
    EXPECT_FALSE(purchase.InitSeries(0, 0, "FT"));
    EXPECT_FALSE(purchase.SetDocStatusAndSeries(0, 0, -1, "FT"));
    // Failed series loads only return false and put no message in the error list, unlike a refused
    // numbering.
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace engine_test
