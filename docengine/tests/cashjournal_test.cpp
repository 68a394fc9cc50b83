// The cashier journal on a real database: the tables as declared, a till's first day and the days
// that follow it, the count of the drawer, the sales with their entries written on the journal's
// own connection, and what is refused.
#include "pos_world.h"

#include "cashjournal.h"

#include "currencies.h"
#include "dochead.h"

#include "datetime.h"
#include "mydb.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// These tests drive a cashier journal through whole days and compare what it leaves in
// pos_journal, pos_jentry and pos_dashboard, read back with plain SQL. A day runs in a fixed
// order: prepare, fill in the row, balance, save. A sale needs an open day loaded by
// PrepareTransaction and a row for the invoice in pos_dashboard. BeginDay, EndDay and SoldInvoice
// bring the database to those states, so a test can begin at the step it examines. The current
// till, changed with UseTill, decides whose day is prepared.
class CashDays : public pos_test::PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // The currency of the request, as the point of sale has it: cents.
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
        // The decimals are written before the currency is configured, so the amounts of the tests
        // are judged at cents. The error list is then emptied because several tests compare it
        // with an empty text.
        ASSERT_TRUE(MoneyConfig("EUR")) << Errors();
        ClearErrors();
    }

    // Opens a day of the program's till with that beginning cash; its row.
    unsigned long BeginDay(const char* begin)
    {
        CCashierJournal journal;
        // The checks in this helper are non-fatal because it returns a value, and a fatal
        // assertion of the test library can stand only in a function returning void. After a
        // failure the test goes on with whatever row number the journal holds.
        EXPECT_TRUE(journal.PrepareBeginCash()) << Errors();
        journal.Journal().Set("pj_begin", CDecimal(begin));
        // The answer is left unused: a till without an earlier day predicts 0, so a beginning of
        // 100.00 does not balance, yet it can be saved. The call still matters for the deviation
        // stored with the row.
        journal.Balance("pj_begin");
        EXPECT_TRUE(journal.SaveBeginCash()) << Errors();
        return journal.Journal().GetCurrentRFI();
    }
    // Loads the open day of the till as the end-of-day screen does, lets `count` fill the drawer's
    // count in, balances and closes it.
    template <typename Count>
    void EndDay(unsigned long till, Count count)
    {
        CCashierJournal journal;
        // The condition must find the one open day of the till, so BeginDay or an equivalent has
        // to run first. A fatal failure here leaves just this helper, and the calling test
        // continues.
        ASSERT_TRUE(journal.Journal().RowLoad(OpenDayOf(till).c_str())) << Errors();
        ASSERT_TRUE(journal.PrepareEndOfDay()) << Errors();
        // The drawer is filled in between preparing and balancing: Balance works out the counted
        // amount from the pieces and the deviation from the prediction, so values set after it
        // would be saved with stale results.
        count(journal.Journal());
        journal.Balance("pj_cashcount");
        ASSERT_TRUE(journal.SaveEndOfDay()) << Errors();
    }
    static std::string OpenDayOf(unsigned long till)
    {
        // A day is open while pj_closed is 0. Both later states, 1 after closing and 2 once a
        // following day has been opened from it, fall outside this condition.
        return "pj_pws=" + std::to_string(till) + " AND pj_closed='0'";
    }
    // A saved customer invoice "FT 1" of that total, loaded into `header`, whose sale is in progress
    // at the till since 10:00 (its first line); its row.
    unsigned long SoldInvoice(const char* total, CDocHead& header)
    {
        // The total goes into the statement as the literal text, so a value such as 12.345 reaches
        // the column without passing through a double or through the rounding of the currency.
        const unsigned long id = InsertId(std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, "
                                                      "dhd_sqno, dhd_tot, dhd_s_tmp, dhd_s_stt) VALUES ('Ic', 'I', "
                                                      "'c', 'FT', '1', ") + total + ", '0', '000000')");
        // The header is loaded before the dashboard is updated, since the document id passed there
        // comes from it.
        EXPECT_TRUE(header.RowLoad(id)) << Errors();
        CPOSDashboard activity;
        EXPECT_TRUE(activity.Update("Ic", m_world.invoiceSeries, id, header.GetDocID(), false)) << Errors();
        // A fixed start in the past gives the sale a known pje_time0 and a duration far from 0,
        // which a start taken from the clock could not.
        Sql("UPDATE pos_dashboard SET dt_created='2024-06-01 10:00:00' WHERE pdb_dhd=" + Id(id));
        return id;
    }
    // The column has five decimals and the text comes back as stored, so no sales read as 0.00000
    // and not as 0.
    std::string Sales(unsigned long day) { return One("SELECT pj_sales FROM pos_journal WHERE rfi=" + Id(day)); }
};

TEST_F(CashDays, TheTablesAreTheDeclaredOnes)
{
    // The columns are read in their table order, joined by a bar within a row and a semicolon
    // between rows. Moving a column therefore fails the comparison as surely as changing its type.
    auto ColumnsOf = [this](const char* table) {
        return Rows(std::string("SELECT column_name, column_type FROM information_schema.columns WHERE "
                                "table_schema=DATABASE() AND table_name='") + table + "' ORDER BY ordinal_position");
    };
    // An index over several columns gives one row for each, in key order: ix_pos_jentry_pje_ety
    // appears twice, for pje_ety and then pje_dhd. The middle number is 0 for a unique index, so
    // pj_id and the primary key refuse duplicates.
    auto IndexesOf = [this](const char* table) {
        return Rows(std::string("SELECT index_name, non_unique, column_name FROM information_schema.statistics WHERE "
                                "table_schema=DATABASE() AND table_name='") + table +
                    "' ORDER BY index_name, seq_in_index");
    };
    // The twenty denominations group by group: pieces, value of one, their product.
    std::string groups;
    // Each group starts with the separator because the text is appended behind pj_s_coins. The
    // loop adds sixty columns, three for each slot, with the slot number at the end of the name.
    for (int n = 1; n <= 20; ++n) {
        const std::string slot = std::to_string(n);
        groups += ";pj_cash_qty" + slot + "|smallint(6);pj_cash_val" + slot + "|decimal(16,5);pj_cash_amt" + slot +
                  "|decimal(16,5)";
    }
    EXPECT_EQ(ColumnsOf("pos_journal"),
              "rfi|int(11);pj_id|char(15);pj_dt|date;pj_pws|int(11);pj_time|datetime;pj_user|int(11);pj_pj|int(11);"
              "pj_cur|char(5);pj_begin|decimal(16,5);pj_cashcount|decimal(16,5);pj_sales|decimal(16,5);"
              "pj_credits|decimal(16,5);pj_deposits|decimal(16,5);pj_expenses|decimal(16,5);pj_returns|decimal(16,5);"
              "pj_deviation|decimal(16,5);pj_predicted|decimal(16,5);pj_cashleft|decimal(16,5);pj_eod_dt|date;"
              "pj_eod_time|datetime;pj_closed|char(1);pj_s_coins|char(1)" + groups +
                  ";dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(IndexesOf("pos_journal"), "ix_pos_journal_pj_dt|1|pj_dt;ix_pos_journal_pj_id|0|pj_id;"
                                        "ix_pos_journal_pj_pws|1|pj_pws;PRIMARY|0|rfi");
    EXPECT_EQ(ColumnsOf("pos_jentry"),
              "rfi|int(11);pje_pj|int(11);pje_user|int(11);pje_type|char(1);pje_ety|char(1);pje_dhd|int(11);"
              "pje_dt|date;pje_time0|datetime;pje_time|datetime;pje_dur|int(11);pje_add|char(1);"
              "pje_amount|decimal(16,5);pje_descr|char(80);dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(IndexesOf("pos_jentry"), "ix_pos_jentry_pje_ety|1|pje_ety;ix_pos_jentry_pje_ety|1|pje_dhd;"
                                       "ix_pos_jentry_pje_pj|1|pje_pj;ix_pos_jentry_pje_user|1|pje_user;PRIMARY|0|rfi");
    EXPECT_EQ(ColumnsOf("pos_dashboard"),
              "rfi|int(11);pdb_plo|int(11);pdb_pws|int(11);pdb_user|int(11);pdb_typcod|char(2);pdb_serrfi|int(11);"
              "pdb_dhd|int(11);pdb_descr|char(60);dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(IndexesOf("pos_dashboard"), "PRIMARY|0|rfi");
    EXPECT_EQ(ColumnsOf("sys_posconfig"),
              "rfi|int(11);poscfg_vat|char(1);poscfg_autoqty|char(1);poscfg_doc_no_date|char(1);"
              "poscfg_fixedup|char(1);poscfg_cur|char(1);poscfg_srep|char(1);poscfg_wh|char(1);"
              "poscfg_temp_ent|char(1);poscfg_quicksel|char(1);poscfg_usersw|char(1);poscfg_priv|int(11);"
              "poscfg_keyboard|char(1);poscfg_height|int(11);poscfg_letter|int(11);poscfg_color_srv|char(6);"
              "poscfg_color_art|char(6);poscfg_s_chk|char(1);poscfg_s_up|char(1);poscfg_s_tables|char(1);"
              "dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(IndexesOf("sys_posconfig"), "PRIMARY|0|rfi");
}

TEST_F(CashDays, TheFirstDayOfATillStartsFromNothing)
{
    CCashierJournal journal;
    EXPECT_FALSE(journal.IsOpen());
    // Preparing fills the row but does not open the day; IsOpen turns true after SaveBeginCash. A
    // deviation is no obstacle to saving, as the 50.00 below shows.
    ASSERT_TRUE(journal.PrepareBeginCash()) << Errors();
    EXPECT_EQ(journal.Journal().GetMode(), modeModify);
    journal.Journal().Set("pj_begin", CDecimal("50.00"));
    EXPECT_FALSE(journal.Balance("pj_begin"));   // 50.00 against nothing counted the day before
    ASSERT_TRUE(journal.SaveBeginCash()) << Errors();
    EXPECT_TRUE(journal.IsOpen());
    EXPECT_EQ(Errors(), "");
    const std::string day = Id(journal.Journal().GetCurrentRFI());

    // The date is compared with the row's own timestamp and not with the clock of the test, so a
    // run across midnight gives the same answer. The deviation is 50.00 - 0.00 = 50.00, and pj_pj
    // is 0 because no day came before.
    EXPECT_EQ(One("SELECT pj_pws, pj_user, pj_pj, pj_cur, pj_closed, pj_s_coins, pj_begin, pj_predicted, "
                  "pj_deviation, pj_sales, pj_cashcount, pj_dt = DATE(pj_time), pj_id <> '' FROM pos_journal"),
              Id(m_shopTill) + "|7|0|EUR|0|0|50.00000|0.00000|50.00000|0.00000|0.00000|1|1");
    // Both sums start with a literal 0 so that every slot can be appended with a leading plus
    // sign.
    std::string values = "CONCAT_WS(','", pieces = "0", amounts = "0";
    for (int n = 1; n <= 20; ++n) {
        values += ", pj_cash_val" + std::to_string(n);
        pieces += "+pj_cash_qty" + std::to_string(n);
        amounts += "+pj_cash_amt" + std::to_string(n);
    }
    // Slots 1 to 8 run from 0.01 to 2.00 and slots 11 to 18 from 1.00 to 500.00, while 9, 10, 19
    // and 20 have no value. The values 1.00 and 2.00 occur in two slots each, so a denomination is
    // identified by its slot and not by its value.
    EXPECT_EQ(One("SELECT " + values + "), " + pieces + ", " + amounts + " FROM pos_journal"),
              "0.01000,0.02000,0.05000,0.10000,0.20000,0.50000,1.00000,2.00000,0.00000,0.00000,"
              "1.00000,2.00000,5.00000,10.00000,20.00000,50.00000,100.00000,500.00000,0.00000,0.00000|0|0.00000");
    // The beginning cash is an entry of type b without a document: its letter is empty, its
    // document 0, both times NULL and its duration 0. The description is taken from the resources,
    // so the test does not depend on their language.
    EXPECT_EQ(One("SELECT pje_pj, pje_user, pje_type, pje_amount, pje_descr, pje_ety, pje_dhd, pje_time0, pje_time, "
                  "pje_dur FROM pos_jentry"),
              day + "|7|b|50.00000|" + qvString2(nullptr, "_sBegin_Cash") + "||0|NULL|NULL|0");
}

TEST_F(CashDays, ANewDayCopiesTheLatestClosedDayOfItsTill)
{
    const unsigned long first = BeginDay("10.00");
    // Slot 9 has no value by default, so 200.00 there can come from nowhere but this day. With
    // counting by pieces on, one piece makes the count 200.00, which differs from the beginning
    // cash of 10.00.
    EndDay(m_shopTill, [](CPOSJournal& day) {
        day.Set("pj_s_coins", "1");
        day.Set("pj_cash_val9", CDecimal("200.00"));
        day.Set("pj_cash_qty9", 1L);
    });
    // The bar's till keeps a closed day of its own.
    UseTill(m_barTill);
    // The bar's day is closed after the shop's and has the higher row number. A search for the
    // latest closed day that ignored the till would bring back 7.77 in slot 9.
    const unsigned long bar = BeginDay("0");
    EndDay(m_barTill, [](CPOSJournal& day) { day.Set("pj_cash_val9", CDecimal("7.77")); });
    UseTill(m_shopTill);

    CCashierJournal second;
    ASSERT_TRUE(second.PrepareBeginCash()) << Errors();
    CPOSJournal& opening = second.Journal();
    EXPECT_EQ(opening.GetInt("pj_pj"), static_cast<long>(first));
    EXPECT_STREQ(opening.GetStr("pj_s_coins"), "1");
    EXPECT_EQ(opening.GetMoney("pj_cash_val9").ToString(2), std::string("200.00"));
    EXPECT_EQ(opening.GetMoney("pj_predicted").ToString(2), std::string("200.00"));   // the first day's count
    // The copied settings are only a starting point: both are changed here, so that the third day
    // can tell which of the two earlier days it was copied from.
    opening.Set("pj_s_coins", "0");
    opening.Set("pj_cash_val9", CDecimal("300.00"));
    ASSERT_TRUE(second.SaveBeginCash()) << Errors();
    // Counting by pieces is now off, so the typed 80.00 stands as the count and becomes the
    // prediction of the third day.
    EndDay(m_shopTill, [](CPOSJournal& day) { day.Set("pj_cashcount", CDecimal("80.00")); });

    const unsigned long secondDay = second.Journal().GetCurrentRFI();
    // Opening a day from another moves the earlier one from 1 to 2. The bar's day and the second
    // day stay at 1 because no saved day follows them.
    EXPECT_EQ(Rows("SELECT rfi, pj_closed FROM pos_journal ORDER BY rfi"),
              Id(first) + "|2;" + Id(bar) + "|1;" + Id(secondDay) + "|1");

    // The third day copies from the second, not from the first with its counting by pieces.
    CCashierJournal third;
    ASSERT_TRUE(third.PrepareBeginCash()) << Errors();
    EXPECT_EQ(third.Journal().GetInt("pj_pj"), static_cast<long>(secondDay));
    EXPECT_STREQ(third.Journal().GetStr("pj_s_coins"), "0");
    EXPECT_EQ(third.Journal().GetMoney("pj_cash_val9").ToString(2), std::string("300.00"));
    EXPECT_EQ(third.Journal().GetMoney("pj_predicted").ToString(2), std::string("80.00"));
}

TEST_F(CashDays, CountingByPiecesReplacesTheTypedAmount)
{
    // Slot 1 holds 0.01, 4 0.10, 5 0.20, 6 0.50 and 16 50.00 pieces.
    struct {
        // With coins at 1 the pieces decide: 3 x 0.10 + 1 x 0.20 + 7 x 50.00 = 350.50 replaces the
        // typed 999.00. At 0 the same pieces are ignored and the typed 120.00 stays, 20.00 above
        // the prediction of 100.00.
        const char* coins;
        const char* typed;
        const char* predicted;
        std::vector<std::pair<int, long>> pieces;
        bool balanced;
        const char* counted;
        // The deviation is the count minus the prediction, so a shortage is negative: 0.50 - 1.00
        // = -0.50. It is judged at the cents, which is why 350.504 against 350.50 balances.
        const char* deviation;
    } cases[] = {
        {"1", "999.00", "350.50", {{4, 3}, {5, 1}, {16, 7}}, true, "350.50", "0.00"},
        {"0", "120.00", "100.00", {{4, 3}, {5, 1}, {16, 7}}, false, "120.00", "20.00"},
        {"1", "0", "0.30", {{4, 1}, {5, 1}}, true, "0.30", "0.00"},   // 0.1 + 0.2 is no double 0.3
        {"0", "350.504", "350.50", {}, true, "350.50", "0.00"},       // zero at the cents
        {"1", "0", "0", {{1, 1}}, false, "0.01", "0.01"},
        {"1", "0", "1.00", {{6, 1}}, false, "0.50", "-0.50"},
    };
    for (const auto& c : cases) {
        // No case is saved, so the till keeps having no earlier day and every case starts with the
        // default slot values.
        CCashierJournal journal;
        ASSERT_TRUE(journal.PrepareBeginCash()) << Errors();
        CPOSJournal& day = journal.Journal();
        day.Set("pj_s_coins", c.coins);
        day.Set("pj_cashcount", CDecimal(c.typed));
        day.Set("pj_predicted", CDecimal(c.predicted));
        for (const auto& [slot, pieces] : c.pieces)
            day.Set(("pj_cash_qty" + std::to_string(slot)).c_str(), pieces);
        EXPECT_EQ(journal.Balance("pj_cashcount"), c.balanced) << c.coins << " " << c.typed;
        EXPECT_EQ(std::string(day.GetMoney("pj_cashcount").ToString(2)), c.counted) << c.coins << " " << c.typed;
        EXPECT_EQ(std::string(day.GetMoney("pj_deviation").ToString(2)), c.deviation) << c.coins << " " << c.typed;
        // The product is checked where pieces were counted; the test for an empty list also guards
        // front(), which is undefined on an empty vector. In the first case slot 4 gives 3 x 0.10
        // = 0.30.
        if (c.coins[0] == '1' && !c.pieces.empty()) {
            const auto& [slot, pieces] = c.pieces.front();
            EXPECT_EQ(day.GetMoney(("pj_cash_amt" + std::to_string(slot)).c_str()),
                      CDecimal(pieces) * day.GetMoney(("pj_cash_val" + std::to_string(slot)).c_str()));
        }
    }
}

TEST_F(CashDays, TheEndOfTheDayExpectsBeginPlusSales)
{
    const unsigned long day = BeginDay("100.00");
    CDocHead header(nullptr, etCustomer);
    SoldInvoice("250.50", header);
    // The sale has a journal object of its own. The one that ends the day loads the row
    // afterwards, because a sale changes the stored sales and not the objects that already hold
    // the day.
    CCashierJournal sale;
    ASSERT_TRUE(sale.PrepareTransaction()) << Errors();
    ASSERT_TRUE(sale.SaveTransaction(header, m_world.invoiceSeries, header.GetDocID())) << Errors();

    CCashierJournal end;
    ASSERT_TRUE(end.Journal().RowLoad(OpenDayOf(m_shopTill).c_str())) << Errors();
    ASSERT_TRUE(end.PrepareEndOfDay()) << Errors();
    CPOSJournal& open = end.Journal();
    // The expected cash is 100.00 at the beginning plus 250.50 of sales. The beginning cash is
    // read-only from here on, as changing it would upset that sum.
    EXPECT_EQ(open.GetMoney("pj_predicted").ToString(2), std::string("350.50"));
    EXPECT_TRUE(open.GetCol("pj_begin")->Readonly());
    open.Set("pj_s_coins", "1");
    open.Set("pj_cash_qty4", 3L);    // 0.10
    open.Set("pj_cash_qty5", 1L);    // 0.20
    open.Set("pj_cash_qty16", 7L);   // 50.00
    // The pieces give 0.30 + 0.20 + 350.00 = 350.50, exactly the prediction, so this day balances
    // without a typed amount.
    EXPECT_TRUE(end.Balance("pj_cashcount"));
    ASSERT_TRUE(end.SaveEndOfDay()) << Errors();
    EXPECT_FALSE(end.IsOpen());

    EXPECT_EQ(One("SELECT pj_closed, pj_predicted, pj_cashcount, pj_deviation, pj_cash_amt16, "
                  "pj_eod_dt = DATE(pj_eod_time), pj_begin FROM pos_journal WHERE rfi=" + Id(day)),
              "1|350.50000|350.50000|0.00000|350.00000|1|100.00000");
}

TEST_F(CashDays, ASaleAddsItsTotalToTheStoredSalesAndWritesItsEntry)
{
    const unsigned long day = BeginDay("0");
    // The stored sales get a fifth decimal before the day is loaded. It shows that the addition
    // keeps the precision of the column: 1.00001 + 12.345 = 13.34501, where rounding to cents
    // would lose the tail.
    Sql("UPDATE pos_journal SET pj_sales=1.00001 WHERE rfi=" + Id(day));
    CDocHead header(nullptr, etCustomer);
    const unsigned long invoice = SoldInvoice("12.345", header);

    CCashierJournal journal;
    ASSERT_TRUE(journal.PrepareTransaction()) << Errors();
    // The finish time of the sale is taken while saving, so it is bracketed by two readings of the
    // clock. They are compared as texts, which works because such timestamps sort in the order of
    // time.
    const std::string before = strtimestamp(0);
    ASSERT_TRUE(journal.SaveTransaction(header, m_world.invoiceSeries, header.GetDocID())) << Errors();
    const std::string after = strtimestamp(0);

    EXPECT_EQ(Sales(day), "13.34501");
    EXPECT_EQ(journal.Journal().GetMoney("pj_sales").ToString(5), std::string("1.00001"));   // not read again
    // A saved sale is no longer in progress, so its dashboard row is gone. Its start survives as
    // pje_time0 of the entry, from which the duration in seconds is counted.
    EXPECT_EQ(Count("pos_dashboard"), "0");
    EXPECT_EQ(One("SELECT pje_pj, pje_user, pje_type, pje_amount, pje_descr, pje_ety, pje_dhd, pje_time0, "
                  "pje_dur = TIMESTAMPDIFF(SECOND, pje_time0, pje_time) FROM pos_jentry WHERE pje_type='s'"),
              Id(day) + "|7|s|12.34500|" + header.GetDocID() + "|c|" + Id(invoice) + "|2024-06-01 10:00:00|1");
    const std::string finish = One("SELECT pje_time FROM pos_jentry WHERE pje_type='s'");
    EXPECT_TRUE(before <= finish && finish <= after) << finish;
    EXPECT_EQ(Errors(), "");
}

TEST_F(CashDays, AnEntryOutlivesTheRollbackOfTheProgramsTransaction)
{
    const unsigned long day = BeginDay("0");
    CDocHead header(nullptr, etCustomer);
    SoldInvoice("20.00", header);

    CCashierJournal journal;
    ASSERT_TRUE(journal.PrepareTransaction()) << Errors();
    // The program's transaction is opened around the save alone; the day and the invoice were
    // stored before it and stay whatever happens to it.
    ASSERT_TRUE(m_db->BeginWork()) << Errors();
    EXPECT_TRUE(journal.SaveTransaction(header, m_world.invoiceSeries, header.GetDocID())) << Errors();
    ASSERT_TRUE(m_db->RollbackWork());

    // The entry was written on the journal's own connection and remains. The addition to the sales
    // and the removal of the dashboard row belonged to the program's connection, so both are
    // undone and the sale is in progress again.
    EXPECT_EQ(Count("pos_jentry WHERE pje_type='s'"), "1");
    EXPECT_EQ(Sales(day), "0.00000");
    EXPECT_EQ(Count("pos_dashboard"), "1");
}

TEST_F(CashDays, WhatIsRefused)
{
    CCashierJournal closed;
    EXPECT_FALSE(closed.PrepareTransaction());   // no open day: the sale is not saved
    EXPECT_NE(Errors().find("CCashierJournal:doc_header"), std::string::npos) << Errors();

    // The day is opened after the first refusal, so the refusals below have other causes than a
    // till without an open day.
    const unsigned long day = BeginDay("0");
    CDocHead header(nullptr, etCustomer);
    SoldInvoice("20.00", header);
    struct {
        const char* what;
        bool prepared;
        bool inProgress;
        const char* activity;   // the rows left in pos_dashboard
    } cases[] = {
        {"no day loaded", false, true, "1"},
        {"no sale in progress", true, false, "0"},
    };
    // The order of the cases matters: the second deletes the dashboard row and nothing puts it
    // back, so the case that needs a sale in progress comes first.
    for (const auto& c : cases) {
        ClearErrors();
        if (!c.inProgress)
            Sql("DELETE FROM pos_dashboard");
        CCashierJournal journal;
        if (c.prepared) {
            ASSERT_TRUE(journal.PrepareTransaction()) << c.what << "\n" << Errors();
        }
        EXPECT_FALSE(journal.SaveTransaction(header, m_world.invoiceSeries, header.GetDocID())) << c.what;
        EXPECT_NE(Errors().find("CCashierJournal:doc_header"), std::string::npos) << c.what << "\n" << Errors();
        // Two truth values are compared, so the message must appear when no sale is in progress
        // and must be absent when the day was simply not loaded.
        EXPECT_EQ(Errors().find("_sTransaction_does_not_exist") != std::string::npos, !c.inProgress) << Errors();
        // A refusal leaves no half of the work behind: no entry, unchanged sales, and the
        // dashboard as it was before the call.
        EXPECT_EQ(Count("pos_jentry WHERE pje_type='s'"), "0") << c.what;
        EXPECT_EQ(Sales(day), "0.00000") << c.what;
        EXPECT_EQ(Count("pos_dashboard"), c.activity) << c.what;
    }
}

TEST_F(CashDays, ABeginningCashWithoutItsEntryIsNotKept)
{
    // Without this table the journal row can still be written but its entry cannot, which makes
    // the second of the two writes fail.
    Sql("DROP TABLE pos_jentry");
    CCashierJournal journal;
    ASSERT_TRUE(journal.PrepareBeginCash()) << Errors();
    journal.Journal().Set("pj_begin", CDecimal("50.00"));
    EXPECT_FALSE(journal.SaveBeginCash());
    EXPECT_NE(Errors().find("_sCould_not_save_Begin_Cash"), std::string::npos) << Errors();
    // The day and its first entry stand or fall together. A day left behind here would count as
    // open for the till although its beginning cash had no entry.
    EXPECT_EQ(Count("pos_journal"), "0");
    EXPECT_FALSE(journal.IsOpen());
}

}  // namespace
