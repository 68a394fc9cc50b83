// Checking accounts on the real server: the balance follows every store, change and deletion of a
// movement (from the stored account, direction and amount, never the posted ones), refused and
// failed stores leave it alone, amounts reach the statement only as numbers, a new account gets its
// transaction types and an account or type in use cannot be deleted.
#include "finance_fixture.h"

#include "mydb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace finance_test {
namespace {

// Fixture around one checking account that opens with 50, so a balance in these tests is 50 plus
// collections less payments. Move, Change and Delete each work through a fresh CBankMov, so
// nothing a former call left in an object can help the next: a change or deletion has to find the
// old account, direction and amount in the stored row. The tests then read the balance and the
// rows back by SQL instead of asking the object that wrote them.
class BankAccounts : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        m_account = Account("50");
    }
    // A movement stored through the class; its row id, 0 when refused.
    unsigned long Move(FinancialRecType kind, const char* amount, unsigned long account, const char* date = "2024-05-02")
    {
        // The kind is set before RowAdd, and the direction follows from it: no column for debit or
        // credit is posted here, yet a collection is stored with bmv_s_deb 0.
        CBankMov movement;
        movement.SetRecType(kind);
        if (!movement.RowAdd())
            return 0;
        movement.Set("bmv_bnk", account);
        movement.Set("bmv_descr", "Movimento");
        movement.Set("bmv_dt", date);
        // Left empty on purpose: the save fills the effective date with the movement's own date,
        // which the first test reads back as 2024-05-02.
        movement.Set("bmv_dt_ef", "");
        movement.Set("bmv_amt", amount);
        return movement.RowSave() ? movement.GetCurrentRFI() : 0;
    }
    // Gives the object no kind, so the direction has to come from the row RowLoad reads. False
    // covers both a row that cannot be loaded and a refused save.
    bool Change(unsigned long id, const char* column, const char* value)
    {
        CBankMov movement;
        if (!movement.RowLoad(id) || !movement.RowModifyLoaded())
            return false;
        movement.Set(column, value);
        return movement.RowSave();
    }
    bool Delete(unsigned long id)
    {
        CBankMov movement;
        // A deletion takes both calls: RowDelete may already refuse, and RowSave completes it and
        // takes the amount off the balance.
        return movement.RowDelete(id) && movement.RowSave();
    }

    unsigned long m_account = 0;
};

TEST_F(BankAccounts, TheBalanceFollowsEveryMovement)
{
    unsigned long credit = Move(frtCollection, "100", m_account);
    ASSERT_NE(credit, 0u) << Errors();
    EXPECT_EQ(Balance(m_account), "150.00000");
    EXPECT_EQ(One("SELECT bmv_s_deb, bmv_dt_ef FROM fin_bank_rec WHERE rfi=" + Id(credit)), "0|2024-05-02");
    // The old 100 comes off and the new 80 goes on: 150 - 100 + 80 = 130. Adding the new amount
    // alone would give 230.
    ASSERT_TRUE(Change(credit, "bmv_amt", "80")) << Errors();
    EXPECT_EQ(Balance(m_account), "130.00000");
    ASSERT_TRUE(Delete(credit)) << Errors();
    EXPECT_EQ(Balance(m_account), "50.00000");

    unsigned long debit = Move(frtPayment, "30", m_account);
    ASSERT_NE(debit, 0u) << Errors();
    EXPECT_EQ(Balance(m_account), "20.00000");
    ASSERT_TRUE(Delete(debit)) << Errors();
    EXPECT_EQ(Balance(m_account), "50.00000");
    // The store closes the transaction it opened; one left open would hold its locks and swallow
    // the next store.
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
}

TEST_F(BankAccounts, AChangeTakesOffTheStoredMovementNotThePostedOne)
{
    unsigned long other = Account("0");
    unsigned long credit = Move(frtCollection, "100", m_account);
    ASSERT_NE(credit, 0u) << Errors();

    // The form posts another account and amount over the loaded row.
    CBankMov movement;
    ASSERT_TRUE(movement.RowLoad(credit) && movement.RowModifyLoaded());
    movement.Set("bmv_bnk", other);
    movement.Set("bmv_amt", "40");
    ASSERT_TRUE(movement.RowSave()) << Errors();
    // The stored 100 leaves the old account (150 - 100 = 50) and the posted 40 enters the other
    // one (0 + 40). Reversing by the posted values would leave 110 here and 0 there.
    EXPECT_EQ(Balance(m_account), "50.00000");
    EXPECT_EQ(Balance(other), "40.00000");
}

TEST_F(BankAccounts, RefusedAndFailedStoresLeaveTheBalanceAlone)
{
    // Makes the table itself refuse a row whose fields pass the class's checks, so the last two
    // cases fail in the statement and not in the validation.
    Sql("ALTER TABLE fin_bank_rec ADD CONSTRAINT below_1000 CHECK (bmv_amt < 1000)");
    unsigned long stored = Move(frtCollection, "100", m_account);
    ASSERT_NE(stored, 0u) << Errors();
    struct Case {
        const char* what;
        std::function<bool()> store;
        const char* error;     // the first listed error
    };
    // The cases reach different stages: missing fields, an account that does not exist, a
    // direction that is missing or contradicts the kind, and a statement the server rejects.
    const Case cases[] = {
        {"no account", [&] { return Move(frtCollection, "10", 0) != 0; }, "_sAccount"},
        {"no date", [&] { return Move(frtCollection, "10", m_account, "") != 0; }, "_sInvalid_date"},
        {"no such account", [&] { return Move(frtCollection, "10", 999999) != 0; }, "UpdateCheckAccount"},
        {"no kind", [&] { return Move(frtNone, "10", m_account) != 0; }, "Debit or Credit not both"},
        {"a debit of a collection", [&] { return Change(stored, "bmv_s_deb", "1"); }, "Debit or Credit not both"},
        {"a new row the table refuses", [&] { return Move(frtCollection, "5000", m_account) != 0; }, ""},
        {"a change the table refuses", [&] { return Change(stored, "bmv_amt", "2000"); }, ""},
    };
    for (const Case& c : cases) {
        ClearErrors();
        EXPECT_FALSE(c.store()) << c.what;
        // Compares the start of the error list only. An empty expected text matches whatever the
        // server reported, so for those two cases the refusal and the balance are what counts.
        EXPECT_EQ(Errors().rfind(c.error, 0), 0u) << c.what << ": " << Errors();
        EXPECT_EQ(Balance(m_account), "150.00000") << c.what;
        EXPECT_FALSE(CQuorinDB::UnderTransaction()) << c.what;
    }
    // One row with its first amount remains: neither a refused new row nor a refused change left a
    // trace.
    EXPECT_EQ(Rows("SELECT rfi, bmv_amt FROM fin_bank_rec"), Id(stored) + "|100.00000");
}

TEST_F(BankAccounts, AmountsReachTheStatementAsNumbersOnly)
{
    CBankMov movement;
    movement.SetRecType(frtCollection);
    // The row is opened but not saved; UpdateCheckAccount is called directly and needs only the
    // account set on it.
    ASSERT_TRUE(movement.RowAdd());
    movement.Set("bmv_bnk", m_account);
    struct Case {
        const char* text;
        const char* balance;
    };
    // Balances build on one another from 50: +25 is 75, -5 is 70, the 7 before the bracket gives
    // 77, and 1e2 counts as 100, giving 177.
    const Case cases[] = {
        {"25", "75.00000"},
        {"-5", "70.00000"},
        {"7), bnk_name=('x", "77.00000"},
        {"1e2", "177.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(movement.UpdateCheckAccount(false, c.text)) << c.text << ": " << Errors();
        EXPECT_EQ(Balance(m_account), c.balance) << c.text;
    }
    EXPECT_EQ(One("SELECT bnk_name FROM fin_banks_acc WHERE rfi=" + Id(m_account)), "Conta");
    // With true the amount is taken off: 177 - 8 = 169.
    ASSERT_TRUE(movement.UpdateCheckAccount(true, "8"));
    EXPECT_EQ(Balance(m_account), "169.00000");
}

TEST_F(BankAccounts, EachFetchedRowSetsTheKind)
{
    unsigned long debit = Move(frtPayment, "1", m_account);
    unsigned long credit = Move(frtCollection, "2", m_account);
    CBankMov movements;
    ASSERT_TRUE(movements.RSDeclare(__FILE__, __LINE__));
    // The order by row id makes the payment, stored first, the first row fetched.
    movements.SetOrderBy("rfi");
    ASSERT_TRUE(movements.RSOpen());
    ASSERT_TRUE(movements.RSFetch());
    EXPECT_EQ(movements.GetCurrentRFI(), debit);
    EXPECT_EQ(movements.GetRecType(), frtPayment);
    ASSERT_TRUE(movements.RSFetch());
    EXPECT_EQ(movements.GetCurrentRFI(), credit);
    EXPECT_EQ(movements.GetRecType(), frtCollection);
    movements.RSClose();
    // A kind taken from a fetched row is not a fixed one, so the next row can bring another.
    EXPECT_FALSE(movements.IsRecTypeFixed());

    // A loaded debit is changed as a debit by an object that was given no kind.
    ASSERT_TRUE(Change(debit, "bmv_amt", "11")) << Errors();
    // After a payment of 1 and a collection of 2 the balance is 51; the payment changed to 11
    // gives 51 + 1 - 11 = 41. Taken for a credit it would have gone up.
    EXPECT_EQ(Balance(m_account), "41.00000");
}

TEST_F(BankAccounts, ANewAccountHasItsTypesAndGoesWithThemOnlyWithoutMovements)
{
    CBankAccount account;
    ASSERT_TRUE(account.RowAdd());
    account.Set("bnk_name", "Banco Novo");
    account.Set("bnk_id", "PT50-NOVO");
    ASSERT_TRUE(account.RowSave()) << Errors();
    const unsigned long id = account.GetCurrentRFI();
    EXPECT_EQ(One("SELECT bnk_bal, bnk_avail, bnk_disabled, bnk_cur FROM fin_banks_acc WHERE rfi=" + Id(id)),
              "0.00000|0.00000|0|EUR");
    EXPECT_EQ(Rows("SELECT bcb_id, bcb_descr, bcb_type, TRIM(bcb_sqno) FROM fin_banks_cb WHERE bcb_bnk=" + Id(id) +
                   " ORDER BY rfi"),
              "CHK|Check|D|1;ATM|ATM|D|1;TRX|Transfer|D|1;DEP|Deposit|C|1");
    COptions currencies;
    EXPECT_TRUE(account.OnAddOptions("bnk_cur", currencies));
    EXPECT_EQ(Entries(currencies), "[EUR=EUR]");

    unsigned long movement = Move(frtPayment, "10", id);
    ASSERT_NE(movement, 0u) << Errors();
    // Puts the movement on the ATM type by SQL, since Move posts no type; from here both the type
    // and its account are in use.
    Sql("UPDATE fin_bank_rec SET bmv_type='ATM' WHERE rfi=" + Id(movement));
    CBankCheckbook type;
    ASSERT_TRUE(type.RowLoad(("bcb_bnk=" + Id(id) + " AND bcb_id='ATM'").c_str()));
    EXPECT_FALSE(type.RowCanDelete());
    EXPECT_FALSE(account.RowDelete(id));

    ASSERT_TRUE(Delete(movement)) << Errors();
    ASSERT_TRUE(type.RowLoad(("bcb_bnk=" + Id(id) + " AND bcb_id='ATM'").c_str()));
    EXPECT_TRUE(type.RowCanDelete());
    ASSERT_TRUE(account.RowDelete(id) && account.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_banks_cb WHERE bcb_bnk=" + Id(id)), "0");
    // The whole table is empty, as the fixture's account came without types; a deletion that only
    // unlinked the rows from their account would show here.
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_banks_cb"), "0");
    // The two deletions refused above are plain answers and leave no entry in the error list.
    EXPECT_EQ(Errors(), "");
}

TEST_F(BankAccounts, RatesCanAlwaysBeDeleted)
{
    Sql("INSERT INTO fin_banks_rates (btx_bnk, btx_from, btx_to, btx_rate) VALUES (" + Id(m_account) +
        ", '2024-01-01', '2024-12-31', 1.5)");
    CBankRates rates;
    ASSERT_TRUE(rates.RowLoad(("btx_bnk=" + Id(m_account)).c_str()));
    EXPECT_TRUE(rates.RowCanDelete());
    COptions none;
    EXPECT_FALSE(rates.OnAddOptions("btx_bnk", none));
}

}  // namespace
}  // namespace finance_test
