// Financial records on the real server: the budget follows a record through its life (stored,
// changed, moved, voided, deleted) inside one transaction with the record, outstanding records never
// touch it, and documents make and void their records (kind by side, the document's own date and
// rate, the bank movement of rec_net) with every failure rolled back by the caller. Also the budget
// heading a document header takes and the header's record keeping.
#include "finance_fixture.h"

#include "docheadform.h"
#include "enginestate.h"
#include "params.h"

#include "cgi_input.h"
#include "mydb.h"
#include "sysconfig.h"
#include "users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace finance_test {
namespace {

// Tests financial records against a database holding a small budget of this year: group 1 with
// heading 1.1 for income, group 2 with 2.1 for expenditure. Records are stored and changed
// directly through CFinancialRecord, by way of Record and Change, or made from a document, by way
// of Transaction or the header's UpdateFinancialRecord. Results are mostly read back with SQL:
// Budget for the headings that hold an amount, Actual for one heading and month, Balance for a
// bank account. Where a bank movement is made to fail, the test itself opens the transaction and
// rolls it back.
class FinRecords : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The groups come first because each heading below them takes its group's row id as
        // parent. D and M mark the areas from which BudgetDefaults picks a sales or a purchase
        // heading.
        m_income = Heading("1", "R");
        m_sales = Heading("1.1", "R", m_income, "D");
        m_expenditure = Heading("2", "E");
        m_purchases = Heading("2.1", "E", m_expenditure, "M");
    }
    // The day is fixed at the tenth, which every month has: Date(3, -1) is 10 March of last year.
    static std::string Date(int month, int yearOffset = 0)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-10", ThisYear() + yearOffset, month);
        return text;
    }
    // Stores a new record of that kind, heading, month and net amount through the class; its row
    // id, 0 when refused.
    unsigned long Record(FinancialRecType kind, unsigned long heading, int month, const char* net, int periodMonth = 0)
    {
        CFinancialRecord record;
        record.SetRecType(kind);
        if (!record.RowAdd())
            return 0;
        record.Set("rec_bdg", heading);
        record.Set("rec_dt", Date(month).c_str());
        // periodMonth lets a test make the period disagree with the date; 0 keeps the two in step.
        record.Set("rec_month", periodMonth ? periodMonth : month);
        record.Set("rec_descr", "Registo");
        record.Set("rec_amt", net);
        record.Set("rec_net", net);
        return record.RowSave() ? record.GetCurrentRFI() : 0;
    }
    // Changes a stored record; `change` sets the new values.
    bool Change(unsigned long id, FinancialRecType kind, const std::function<void(CFinancialRecord&)>& change)
    {
        CFinancialRecord record;
        record.SetRecType(kind);
        // A voided record does not load, so for one of those this returns false and the change is
        // not run.
        if (!record.RowLoad(id) || !record.RowModifyLoaded())
            return false;
        change(record);
        return record.RowSave();
    }
    // RecordTransaction for a stored header of the customer or supplier side.
    bool Transaction(unsigned long document, bool voiding = false, EntTypeEnum side = etCustomer)
    {
        CDocHeadForm header(side);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(header.RowLoad(document));
        CFinancialRecord record;
        return record.RecordTransaction(header, voiding);
    }
    // The dollar is worth 0.5 until the end of last year, 0.8 since.
    void DollarRateOfThisYear()
    {
        Sql("UPDATE sys_cur_exchange SET exg_to='" + Year() + "-01-01' WHERE exg_cur='USD'");
        Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('USD', '" + Year() + "-01-01', 0.8)");
        // Rates are kept in memory, so the rows changed by SQL count only after a reload.
        CExchangeInfo::Reload();
    }
    // Lists the headings of all years whose amount is not zero, for example
    // 2|120.00000;2.3|120.00000. An empty text means that no heading holds anything, and an amount
    // booked to an unexpected heading shows up too.
    std::string Budget() { return Rows("SELECT bdg_id, bdg_a FROM fin_budget WHERE bdg_a<>0 ORDER BY bdg_id"); }

    unsigned long m_income = 0, m_sales = 0, m_expenditure = 0, m_purchases = 0;
};

TEST_F(FinRecords, TheBudgetFollowsARecordThroughItsLife)
{
    // Dated in March but booked to period 2: the mismatch is refused before anything is stored.
    EXPECT_EQ(Record(frtPayment, m_purchases, 3, "100", 2), 0u);
    EXPECT_EQ(Errors(), "_sPlease_check_the_date_of_the_transaction|");
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");

    unsigned long id = Record(frtPayment, m_purchases, 3, "100");
    ASSERT_NE(id, 0u) << Errors();
    EXPECT_EQ(Actual(m_purchases, 3), "100.00000|100.00000");
    EXPECT_EQ(Actual(m_expenditure, 3), "100.00000|100.00000");

    ASSERT_TRUE(Change(id, frtPayment, [](CFinancialRecord& r) { r.Set("rec_net", "120"); })) << Errors();
    // The old amount comes off before the new one goes on: 100 - 100 + 120 = 120, where adding
    // alone would give 220.
    EXPECT_EQ(Actual(m_purchases, 3), "120.00000|120.00000");
    EXPECT_EQ(Actual(m_expenditure, 3), "120.00000|120.00000");

    ASSERT_TRUE(Change(id, frtPayment, [&](CFinancialRecord& r) {
        r.Set("rec_dt", Date(4).c_str());
        r.Set("rec_month", 4);
    })) << Errors();
    // The first figure is the month's, the second the heading's whole year. Moving from March to
    // April empties the month but leaves the year at 120.
    EXPECT_EQ(Actual(m_purchases, 3), "0.00000|120.00000");
    EXPECT_EQ(Actual(m_purchases, 4), "120.00000|120.00000");

    unsigned long office = Heading("2.3", "E", m_expenditure);
    ASSERT_TRUE(Change(id, frtPayment, [&](CFinancialRecord& r) { r.Set("rec_bdg", office); })) << Errors();
    // Heading 2.1 has dropped out and 2.3 holds the 120. Group 2 is above both, so it loses and
    // regains the amount and stays at 120.
    EXPECT_EQ(Budget(), "2|120.00000;2.3|120.00000");

    ASSERT_TRUE(Change(id, frtPayment, [](CFinancialRecord& r) { r.Set("rec_void", "1"); })) << Errors();
    EXPECT_EQ(Budget(), "");
    // Voiding keeps the row in the table but hides it from the class: it neither loads nor counts,
    // even under a condition that is true for every row.
    CFinancialRecord hidden;
    EXPECT_FALSE(hidden.RowLoad(id));
    EXPECT_EQ(hidden.ExecCount("1=1"), 0u);
    // Voiding cannot be undone this way, since Change already fails at loading the record.
    EXPECT_FALSE(Change(id, frtPayment, [](CFinancialRecord& r) { r.Set("rec_void", "0"); }));
    EXPECT_EQ(Budget(), "");
}

TEST_F(FinRecords, DeletingTakesTheAmountOffAndOnlyRecordsOfThisYearGo)
{
    unsigned long id = Record(frtCollection, m_sales, 1, "70");
    ASSERT_NE(id, 0u) << Errors();
    EXPECT_EQ(Budget(), "1|70.00000;1.1|70.00000");
    CFinancialRecord record;
    record.SetRecType(frtCollection);
    // A deletion takes both calls, RowDelete to ask for it and RowSave to complete it, and the
    // budget is read after the second.
    ASSERT_TRUE(record.RowDelete(id) && record.RowSave()) << Errors();
    EXPECT_EQ(Budget(), "");

    // Goes in by SQL because Record dates its rows in this year. The heading is one of this year,
    // so rec_year is what makes the record an old one.
    Sql("INSERT INTO fin_record (rec_type, rec_id, rec_bdg, rec_year, rec_month, rec_void) VALUES ('R', 'old', " +
        Id(m_sales) + ", " + Year(-1) + ", 1, '0')");
    ASSERT_TRUE(record.RowLoad("rec_id='old'"));
    EXPECT_FALSE(record.RowCanDelete());

    // A record whose heading has gone cannot take its amount off: it stays.
    unsigned long orphan = Record(frtCollection, m_sales, 2, "5");
    ASSERT_NE(orphan, 0u) << Errors();
    Sql("DELETE FROM fin_budget WHERE rfi=" + Id(m_sales));
    EXPECT_FALSE(record.RowDelete(orphan) && record.RowSave());
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record WHERE rfi=" + Id(orphan)), "1");
    // The failed deletion must also have closed the transaction it ran in, or later work would
    // join it unnoticed.
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
}

TEST_F(FinRecords, OutstandingRecordsNeverTouchTheBudget)
{
    // Both kinds go through storing, a change from 40 to 45 and deletion, all on a heading that a
    // payment would have changed.
    for (FinancialRecType kind : {frtOutstandingCollection, frtOutstandingPayment}) {
        unsigned long id = Record(kind, m_purchases, 5, "40");
        ASSERT_NE(id, 0u) << Errors();
        ASSERT_TRUE(Change(id, kind, [](CFinancialRecord& r) { r.Set("rec_net", "45"); })) << Errors();
        CFinancialRecord record;
        record.SetRecType(kind);
        ASSERT_TRUE(record.RowDelete(id) && record.RowSave()) << Errors();
        EXPECT_EQ(Budget(), "") << static_cast<char>(kind);
    }
    // A record without kind counts nowhere either: it is refused.
    EXPECT_EQ(Record(frtNone, m_purchases, 5, "40"), 0u);
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");
}

TEST_F(FinRecords, ARecordAndItsBudgetAreStoredTogetherOrNotAtAll)
{
    unsigned long lastYear = Heading("5", "E", 0, "Z", ThisYear() - 1);
    EXPECT_EQ(Record(frtPayment, lastYear, 3, "10"), 0u);
    // The heading's year comes first in the message and the record's year second.
    EXPECT_EQ(Errors(), "Budget Year: " + Year(-1) + " <> " + Year() + "|");
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");

    // Under the caller's transaction the record opens none and commits nothing.
    ASSERT_TRUE(m_db->BeginWork());
    // The record is stored, yet the transaction is still open afterwards. The rollback then takes
    // away the record and its budget amount together, which an inner commit would have prevented.
    ASSERT_NE(Record(frtPayment, m_purchases, 3, "10"), 0u) << Errors();
    EXPECT_TRUE(CQuorinDB::UnderTransaction());
    ASSERT_TRUE(m_db->RollbackWork());
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");
    EXPECT_EQ(Budget(), "");
}

TEST_F(FinRecords, ADocumentGivesARecordOfItsSideAtItsDate)
{
    // The side decides the record's type: a customer's payment gives R and a supplier's gives E.
    // The expected text also holds the party's name, the amount, its currency, the net amount and
    // the month.
    struct Case {
        const char* typcod;
        EntTypeEnum side;
        unsigned long heading;
        std::string record;
        std::string budget;
    };
    const Case cases[] = {
        {"Pc", etCustomer, m_sales, "R|c|Cliente Um (RC 1)|25.00000|EUR|25.00000|2", "1|25.00000;1.1|25.00000"},
        {"Ps", etSupplier, m_purchases, "E|s|Fornecedor Um (RC 2)|25.00000|EUR|25.00000|2",
         "1|25.00000;1.1|25.00000;2|25.00000;2.1|25.00000"},
    };
    for (const Case& c : cases) {
        unsigned long document = Document(c.typcod, Date(2), "25", c.heading);
        ASSERT_TRUE(Transaction(document, false, c.side)) << Errors();
        EXPECT_EQ(One(std::string("SELECT rec_type, rec_ety, rec_descr, rec_amt, rec_cur, rec_net, rec_month FROM "
                                  "fin_record WHERE rec_ety='") + c.typcod[1] + "' AND rec_dhd=" + Id(document)),
                  c.record);
        // Both documents stay in the database, so the second expectation still includes the 25
        // that the first put on 1 and 1.1.
        EXPECT_EQ(Budget(), c.budget);
    }
    // Neither document names a payment type, so no bank movement is made.
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_bank_rec"), "0");
}

TEST_F(FinRecords, MoneyMovedAtOnceMakesOneMovementOfTheNetAmount)
{
    unsigned long account = Account("50");
    PaymentType("NUM", account);
    // The last argument, 0, makes this a payment type that does not move the money at once.
    PaymentType("LATER", account, "0");
    unsigned long now = Document("Pc", Date(2), "100", m_sales, "NUM");
    unsigned long later = Document("Pc", Date(2), "30", m_sales, "LATER");
    ASSERT_TRUE(Transaction(now)) << Errors();
    ASSERT_TRUE(Transaction(later)) << Errors();
    std::string record = One("SELECT rfi FROM fin_record WHERE rec_dhd=" + Id(now));
    // All rows are read without a condition, so finding just this one also proves that the LATER
    // document made no movement.
    EXPECT_EQ(Rows("SELECT bmv_bnk, bmv_s_deb, bmv_amt, bmv_fin_rec, bmv_dt, bmv_dt_ef FROM fin_bank_rec"),
              Id(account) + "|0|100.00000|" + record + "|" + Date(2) + "|" + Date(2));
    // Opening balance 50 plus the 100 paid at once; the 30 of the other document is left out.
    EXPECT_EQ(Balance(account), "150.00000");
    // The later payment still has its financial record, but that record names no bank account.
    EXPECT_EQ(One("SELECT rec_bnk FROM fin_record WHERE rec_dhd=" + Id(later)), "0");
}

TEST_F(FinRecords, ABackDatedForeignPaymentIsConvertedAtItsOwnDate)
{
    DollarRateOfThisYear();
    unsigned long account = Account("0");
    PaymentType("NUM", account);
    // The record takes its year from the document's date, so it needs a heading of last year; one
    // of this year would be refused.
    unsigned long lastYear = Heading("1", "R", 0, "D", ThisYear() - 1);
    unsigned long document = Document("Pc", Date(6, -1), "100", lastYear, "NUM", "USD");
    ASSERT_TRUE(Transaction(document)) << Errors();
    // 100 dollars at last June's rate of 0.5 are 50 euros. This year's rate of 0.8 would have
    // given 80.
    EXPECT_EQ(One("SELECT rec_amt, rec_cur, rec_net, rec_year FROM fin_record"), "100.00000|USD|50.00000|" + Year(-1));
    EXPECT_EQ(Balance(account), "50.00000");
    EXPECT_EQ(Actual(lastYear, 6), "50.00000|50.00000");
}

TEST_F(FinRecords, APostedAmountIsConvertedAtThePostedDate)
{
    DollarRateOfThisYear();
    // A CGI program gets its request from the environment, so both variables must be set before
    // init_cgi is called.
    setenv("REQUEST_METHOD", "GET", 1);
    setenv("QUERY_STRING", ("bFmDat=1618&rec_amt=100&rec_cur=USD&rec_dt=" + Date(6, -1)).c_str(), 1);
    ASSERT_TRUE(init_cgi("finance", 0, nullptr));
    SetFormDataSubmited(true);
    CFinancialRecord record;
    record.SetRecType(frtPayment);
    ASSERT_TRUE(record.RowAdd());
    CKelmTable& table = record;
    table.GetFormData();
    // The posted date falls in last year, so 100 * 0.5 = 50 is expected and not 80. rec_exg still
    // reads 1, so the rate that was applied cannot be read back from it.
    EXPECT_STREQ(record.GetMoney("rec_net").ToString(5), "50.00000");
    EXPECT_STREQ(record.GetXRate("rec_exg").ToString(6), "1.000000");
    SetFormDataSubmited(false);
    finish_cgi();
}

TEST_F(FinRecords, AFailedMovementFailsTheTransactionAndTheCallerRollsItAllBack)
{
    unsigned long account = Account("50");
    // Two ways for the movement to fail: an account number that does not exist, and no account at
    // all.
    PaymentType("GONE", 999999);
    PaymentType("NONE", 0);
    for (const char* payment : {"GONE", "NONE"}) {
        unsigned long document = Document("Pc", Date(2), "100", m_sales, payment);
        // Starts each round without messages, so that the one found below belongs to this payment
        // type.
        ClearErrors();
        // Opened after the document is stored, so the rollback covers just what RecordTransaction
        // wrote.
        ASSERT_TRUE(m_db->BeginWork());
        EXPECT_FALSE(Transaction(document)) << payment;
        EXPECT_NE(Errors().find("_sError_updating_the_Checking_Account"), std::string::npos) << Errors();
        ASSERT_TRUE(m_db->RollbackWork());
        EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0") << payment;
        EXPECT_EQ(One("SELECT COUNT(*) FROM fin_bank_rec"), "0") << payment;
        EXPECT_EQ(Budget(), "") << payment;
        EXPECT_EQ(Balance(account), "50.00000") << payment;
    }
}

TEST_F(FinRecords, VoidingADocumentTakesItsRecordOut)
{
    unsigned long document = Document("Pc", Date(3), "60", m_sales);
    ASSERT_TRUE(Transaction(document)) << Errors();
    EXPECT_EQ(Budget(), "1|60.00000;1.1|60.00000");
    ASSERT_TRUE(Transaction(document, true)) << Errors();
    EXPECT_EQ(Budget(), "");
    // Voiding marks the record and keeps its row; only its amount leaves the budget.
    EXPECT_EQ(One("SELECT rec_void FROM fin_record WHERE rec_dhd=" + Id(document)), "1");

    struct Case {
        const char* what;
        unsigned long document;
        std::string errors;
    };
    unsigned long lastYear = Heading("1", "R", 0, "D", ThisYear() - 1);
    unsigned long old = Document("Pc", Date(3, -1), "60", lastYear);
    // A second voiding fails without any message, so a caller cannot rely on the error text to
    // notice it. The other two refusals each say why.
    const Case cases[] = {
        {"voided already", document, ""},
        {"an earlier year's without record", old, "Financial Record (Heading 1). |_sAdmin_privileges_required|"},
        {"no heading", Document("Pc", Date(3), "60", 0), "_sMissing_Heading|"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        EXPECT_FALSE(Transaction(c.document, true)) << c.what;
        EXPECT_EQ(Errors(), c.errors) << c.what;
    }
    // An administrator may cancel a document of a year before the records.
    CQuorinUser::m_bManagerPrivilege = CQuorinUser::m_bManagerPrivilegeChecked = true;
    ClearErrors();
    // The same document that was refused above now succeeds with no record to void. The heading
    // text is still reported, so a message does not by itself mean failure.
    EXPECT_TRUE(Transaction(old, true));
    EXPECT_EQ(Errors(), "Financial Record (Heading 1). |");
    CQuorinUser::SetProfile(0);
}

TEST_F(FinRecords, HeaderKeepsTheRecordOfPaymentsAndCashSalesOnly)
{
    // Loads the header afresh on each call, so a voiding works from what is stored and not from
    // the object that made the record.
    auto update = [&](unsigned long document, bool voiding, std::string& message) {
        CDocHeadForm header(etCustomer);
        EXPECT_TRUE(header.RowLoad(document));
        return header.UpdateFinancialRecord(message, voiding);
    };
    std::string message;
    // An invoice on account succeeds without making a record, although it has a valid heading.
    EXPECT_TRUE(update(Document("Ic", Date(2), "80", m_sales, "", "EUR", "FT"), false, message));
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");

    for (const char* typcod : {"Pc", "Lc", "Sc", "Mc"}) {
        // These documents are stored without a heading. RecordTransaction alone refuses that, but
        // UpdateFinancialRecord finds 1.1 for them, both when making the record and when voiding
        // it.
        unsigned long document = Document(typcod, Date(2), "10", 0);
        ASSERT_TRUE(update(document, false, message)) << typcod << Errors();
        EXPECT_EQ(One("SELECT rec_bdg FROM fin_record WHERE rec_dhd=" + Id(document)), Id(m_sales)) << typcod;
        ASSERT_TRUE(update(document, true, message)) << typcod << Errors();
    }
    // Four records of 10 were added and taken off again, so nothing may remain.
    EXPECT_EQ(Budget(), "");
    EXPECT_EQ(message, "");

    PaymentType("GONE", 999999);
    ASSERT_TRUE(m_db->BeginWork());
    // The document is created inside the transaction as well, so the rollback removes it along
    // with its record.
    EXPECT_FALSE(update(Document("Pc", Date(2), "10", m_sales, "GONE"), false, message));
    ASSERT_TRUE(m_db->RollbackWork());
    // On this failure the message names the heading concerned; after the successful calls it was
    // empty.
    EXPECT_EQ(message, "Financial Record (Heading 1.1). ");
}

TEST_F(FinRecords, WithoutHeadingsBudgetsAreNotInUseUntilTheyAre)
{
    Sql("DELETE FROM fin_budget");
    std::string message;
    auto update = [&](unsigned long document) {
        CDocHeadForm header(etCustomer);
        EXPECT_TRUE(header.RowLoad(document));
        return header.UpdateFinancialRecord(message, false);
    };
    unsigned long receipt = Document("Pc", Date(2), "10", 0);
    // With no headings in the table the update succeeds and simply keeps no record.
    EXPECT_TRUE(update(receipt)) << Errors();
    // Remembered for the process: headings made since are not looked for.
    Heading("1", "R", 0, "D", ThisYear() + 1);
    EXPECT_TRUE(update(receipt)) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");

    ResetEngineState();
    ClearErrors();
    // The same receipt that passed twice now fails, because the table is read again and holds a
    // heading. The reason is in the collected errors, while message stays empty.
    EXPECT_FALSE(update(receipt));
    EXPECT_EQ(Errors(), "Please specify Budget: " + Year() + "|");
    EXPECT_EQ(message, "");
}

TEST_F(FinRecords, AHeaderTakesAValidHeadingOfItsSideAndYear)
{
    unsigned long otherSales = Heading("1.9", "R", m_income, "Z");
    unsigned long office = Heading("2.3", "E", m_expenditure, "Z");
    unsigned long lastYear = Heading("1", "R", 0, "D", ThisYear() - 1);
    struct Case {
        const char* what;
        EntTypeEnum side;
        std::string date;
        unsigned long current;
        std::string before;   // SQL run first ("" none)
        unsigned long expected;
    };
    // The parameter's name is made of the year, the side's letter and the series, and its value is
    // the heading's row id. RC matches the series set on each header below.
    const std::string series = "BDGSER/" + Year() + "/c/RC";
    // The order matters, because what a case runs first stays in place for those after it. Once
    // 2.1 has lost its area it is still chosen as the first heading that is no group; made a group
    // as well, it gives way to 2.3.
    const Case cases[] = {
        {"a valid heading stays", etCustomer, Date(2), otherSales, "", otherSales},
        {"a group is replaced by the area's first", etCustomer, Date(2), m_income, "", m_sales},
        {"so is a heading of the other side", etCustomer, Date(2), m_purchases, "", m_sales},
        {"and one of another year", etCustomer, Date(2), lastYear, "", m_sales},
        {"purchases for suppliers", etSupplier, Date(2), 0, "", m_purchases},
        {"without date nothing", etCustomer, "", 0, "", 0},
        {"the series' heading comes first", etCustomer, Date(2), 0,
         "INSERT INTO sys_params (par_name, par_value) VALUES ('" + series + "', '" + Id(otherSales) + "')", otherSales},
        {"without area headings the first that is no group", etSupplier, Date(2), 0,
         "UPDATE fin_budget SET bdg_erp='Z' WHERE rfi=" + Id(m_purchases), m_purchases},
        {"...skipping groups", etSupplier, Date(2), 0, "UPDATE fin_budget SET bdg_s_grp='1' WHERE rfi=" +
         Id(m_purchases), office},
        {"none at all leaves it", etSupplier, Date(2, 2), 0, "", 0},
    };
    for (const Case& c : cases) {
        if (!c.before.empty())
            Sql(c.before);
        // Parameters are kept after their first reading. Dropping them here, after the case's SQL,
        // lets the series' heading inserted there be found.
        CParameters::m_bLoaded = false;
        CParameters::m_Params.clear();
        CDocHeadForm header(c.side);
        ASSERT_TRUE(header.RowAdd());
        header.Set("dhd_dt", c.date.c_str());
        header.Set("dhd_ser", "RC");
        header.Set("dhd_ldg_rec", c.current);
        // Works on a new header that has not been saved: the date, series and current heading set
        // above are what the choice starts from.
        header.BudgetDefaults();
        EXPECT_EQ(header.GetInt("dhd_ldg_rec"), static_cast<long>(c.expected)) << c.what;
    }
}

}  // namespace
}  // namespace finance_test
