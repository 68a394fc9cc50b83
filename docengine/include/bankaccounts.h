#pragma once
// The company's checking accounts.
//
//   fin_banks_acc    CBankAccount    the accounts and their current balance bnk_bal
//   fin_banks_rates  CBankRates      an account's interest rate from btx_from to btx_to
//   fin_banks_cb     CBankCheckbook  an account's transaction types (bcb_id unique per account,
//                                    bcb_type "D" debit or "C" credit, bcb_sqno the next number)
//   fin_bank_rec     CBankMov        the movements: bmv_s_deb "1" a debit (money out, kind "E"),
//                                    "0" a credit (money in, kind "R"); bmv_amt the amount;
//                                    bmv_fin_rec the financial record that made it (0 none)
//
// Invariant: bnk_bal equals the credits minus the debits of the account's stored movements (plus
// 0, the balance of a new account). It is never recomputed: every store, change and deletion of a
// movement adds to it or subtracts from it with one UPDATE that adds to the stored value, so that
// movements stored at the same time never overwrite each other's effect. A change takes the stored
// movement's effect off (its stored account, direction and amount) before it applies the new one.
// A movement opens a transaction of its own when none is open, so that the balance and the
// movement are stored together or not at all; under the caller's transaction it joins that one.
//
// An account is created with the four transaction types CHK, ATM, TRX (debits) and DEP (credit);
// it can be deleted only without movements, and its types go with it.

#include "fintypes.h"

#include "kelmform.h"
#include "options.h"

class CKelmModule;

// ---- fin_banks_acc ---------------------------------------------------------------------------------------------
class CBankAccount : public CKelmForm {
public:
    explicit CBankAccount(CKelmModule* module = nullptr);

    const char* ID() override { return "bnk"; }
    const char* TableName() override { return "fin_banks_acc"; }
    const char* Title() override { return "_sChecking_Accounts"; }
    const char* TitleSingular() override { return "_sChecking_Account"; }
    bool OnRowAdd() override;                          // balance 0, enabled, the base currency
    // After a new account is stored, its default transaction types; after a deletion, "DELETE FROM
    // fin_banks_cb" of the account.
    void OnRowFinish(bool saved) override;
    bool OnAddOptions(const char* name, COptions& options) override;   // bnk_cur: the base currency
    bool RowCanDelete() override;                      // no movement names the account
};

// Adds CHK "_sCheck", ATM "_sATM", TRX "_sTransfer" (debits) and DEP "_sDeposit" (credit) to the
// account, next number "1", titles in the document language. False, with
// "PopulateBankTransactionTypes", at the first that cannot be stored.
bool PopulateBankTransactionTypes(unsigned long account);

// ---- fin_banks_rates -------------------------------------------------------------------------------------------
class CBankRates : public CKelmForm {
public:
    explicit CBankRates(CKelmModule* module = nullptr);

    const char* ID() override { return "btx"; }
    const char* TableName() override { return "fin_banks_rates"; }
    const char* Title() override { return "_sBank_Rates"; }
    bool OnAddOptions(const char* name, COptions& options) override;   // nothing
    bool RowCanDelete() override { return true; }      // nothing refers to a rate row
};

// ---- fin_banks_cb ------------------------------------------------------------------------------------------------
class CBankCheckbook : public CKelmForm {
public:
    explicit CBankCheckbook(CKelmModule* module = nullptr);

    const char* ID() override { return "bcb"; }
    const char* TableName() override { return "fin_banks_cb"; }
    const char* Title() override { return "_sTransaction_Types"; }
    bool OnAddOptions(const char* name, COptions& options) override;   // bcb_type: D, C
    bool RowCanDelete() override;                      // no movement of any account has the code
};

// ---- fin_bank_rec ------------------------------------------------------------------------------------------------
class CBankMov : public CKelmForm {
public:
    explicit CBankMov(CKelmModule* module = nullptr);

    const char* ID() override { return "bmv"; }
    const char* TableName() override { return "fin_bank_rec"; }
    const char* Title() override { return "_sTransactions"; }
    const char* TitleSingular() override { return "_sTransaction"; }
    // Entered by the signed-in user, today, amount 0, the direction of the kind ("E" debit, "R"
    // credit); any other kind refuses the row ("Debit or Credit not both").
    bool OnRowAdd() override;
    // Refuses a movement without account ("_sAccount") or date of issue ("_sInvalid_date") and one
    // whose direction disagrees with the kind ("Debit or Credit not both"); an empty value date
    // takes the date of issue. Then, in the transaction: a modification takes off the stored
    // movement's effect, and the row's amount goes onto its account.
    bool OnRowSave() override;
    bool OnRowDelete() override;                       // takes the stored movement's effect off
    void OnRowFinish(bool saved) override;             // ends the transaction it opened
    bool OnAddOptions(const char* name, COptions& options) override;   // bmv_type: the account's types
    unsigned OnRSFetch(bool fetched) override;         // the kind follows each row's direction

    void SetRecType(FinancialRecType kind) { m_eKind = kind; m_bKindFixed = true; }
    FinancialRecType GetRecType() const { return m_eKind; }
    bool IsRecTypeFixed() const { return m_bKindFixed; }

    // Applies the movement in the row (bmv_bnk, bmv_s_deb) to its account's balance: a debit
    // subtracts, a credit adds, `revert` the opposite. The amount is the text given (read as a
    // number), else bmv_amt. False, with "UpdateCheckAccount", without an account, when the
    // statement fails or when no account of that number took it.
    bool UpdateCheckAccount(bool revert, const char* amount = nullptr);

private:
    bool ApplyToAccount(unsigned long account, bool debit, const CDecimal& amount, bool revert);
    // Takes off the effect of the stored movement of this row number, read (locked) as stored.
    bool RevertStored();

    FinancialRecType m_eKind = frtNone;
    bool m_bKindFixed = false;
    bool m_bOwnTransaction = false;                    // the store's transaction is this object's
};
