// fin_bank_rec: the movements of the checking accounts and the balances they keep.
#include "bankaccounts.h"

#include "owntransaction.h"

#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "mydb.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Records bank movements and keeps the balance of each account equal to what its movements add up
// to. Saving and deleting open a transaction, change the balance in the hook before the row itself
// is written, and end the transaction in OnRowFinish. A changed movement is first undone with its
// stored values and then applied with the new ones. m_eKind gives the direction: it must be set
// before a row is added, and a fetched row sets it from bmv_s_deb.
constexpr unsigned kViewEdit = dfExplicit | dfView | dfEdit;
constexpr unsigned kViewEditList = kViewEdit | dfList;

}  // namespace

CBankMov::CBankMov(CKelmModule* module) : CKelmForm(module)
{
    SetUserLog(true);
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, dfExplicit, "bmv_bnk", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, kViewEdit, "bmv_type", ftDropDown, fdtChar, 15, "_sType");
    AddCol(0, kViewEdit, "bmv_ref", ftText, fdtChar, 20, "_sRef");
    // The size argument carries two numbers, 80 in the upper 16 bits and 255 in the lower.
    AddCol(1, kViewEditList, "bmv_descr", ftText, fdtChar, (80u << 16) | 255, "_sDescription");
    AddCol(1, kViewEditList, "bmv_dt", ftDate, fdtDate, 0, "_sDate_of_Issue");
    AddCol(1, kViewEditList, "bmv_dt_ef", ftDate, fdtDate, 0, "_sValue_Date");
    AddCol(1, kViewEditList, "bmv_s_stt", ftText, fdtChar, 1, "_sStatus");
    AddCol(0, kViewEdit, "bmv_fin_rec", ftInteger, fdtLong, 0, "_sFinancial_Record");
    AddCol(0, dfExplicit, "bmv_s_trx", ftCheckBox, fdtChar, 1);
    AddCol(0, dfExplicit, "bmv_aff_bmv", ftHidden, fdtLong, 0);
    AddCol(0, dfExplicit, "bmv_aff_bnk", ftHidden, fdtLong, 0);
    AddCol(0, dfExplicit, "bmv_rel_bmv", ftHidden, fdtLong, 0, "_sRelated_Record", nullptr, nullptr, nullptr, 3);
    AddCol(1, dfExplicit, "bmv_s_deb", ftHidden, fdtChar, 1, "_sDebit");
    AddCol(1, kViewEditList, "bmv_amt", ftAmount, fdtMoney, 0, "_sAmount");
    AddCol(0, dfExplicit, "bmv_usr", ftHidden, fdtLong, 0, "_sEntered_by");
    AddCol(0, dfExplicit, "bmv_chk_usr", ftHidden, fdtLong, 0, "_sConsolidated_by");
    AddCol(1, kViewEditList, "bmv_chk_dt", ftDate, fdtDate, 0, "_sConsolidated");
    AddCol(0, kViewEdit, "bmv_chk_amt", ftAmount, fdtMoney, 0, "_sConsolidated");
    AddCol(0, kViewEdit, "bmv_chk_flg", ftCheckBox, fdtChar, 1, "_sNeeds_Attention");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

bool CBankMov::OnRowAdd()
{
    Set("bmv_usr", CQuorinUser::GetUserRFI());
    Set("bmv_chk_usr", 0L);
    Set("bmv_chk_amt", CDecimal(0));
    Set("bmv_amt", CDecimal(0));
    CMyDateTime today;
    Set("bmv_dt", today);
    Set("bmv_dt_ef", today);
    // Other kinds of record have no direction on a bank account, so the new row is refused before
    // bmv_s_deb is set.
    if (m_eKind != frtPayment && m_eKind != frtCollection) {
        TrackError(errProgram, "Debit or Credit not both");
        return false;
    }
    Set("bmv_s_deb", m_eKind == frtPayment ? "1" : "0");
    return true;
}

bool CBankMov::OnRowSave()
{
    if (!CKelmForm::OnRowSave())
        return false;
    if (GetInt("bmv_bnk") == 0) {
        TrackError(errInvalidInput, "_sAccount");
        return false;
    }
    CMyDateTime issued = GetDateTime("bmv_dt");
    if (issued.IsEmpty()) {
        TrackError(errInvalidInput, "_sInvalid_date");
        return false;
    }
    // The value date is optional and falls back to the date of issue.
    if (GetDateTime("bmv_dt_ef").IsEmpty())
        Set("bmv_dt_ef", issued);
    const char* direction = GetStr("bmv_s_deb");
    // The stored direction must agree with m_eKind: "0" goes with a collection and "1" with a
    // payment. Otherwise the balance would move the wrong way.
    if ((std::strcmp(direction, "0") == 0 && m_eKind != frtCollection) ||
        (std::strcmp(direction, "1") == 0 && m_eKind != frtPayment)) {
        TrackError(errProgram, "Debit or Credit not both");
        return false;
    }
    // The transaction starts after the checks, so refused input does not open one. When a later
    // step fails, ending it is left to OnRowFinish.
    if (!BeginOwnTransaction(GetDatabase(), m_bOwnTransaction))
        return false;
    // Changing a payment from 100 to 80 first gives back 100 and then takes 80, so the balance
    // rises by 20. If the account was changed too, the old one gets the 100 and the new one loses
    // the 80.
    if (RowModifying() && !RevertStored())
        return false;
    return UpdateCheckAccount(false);
}

bool CBankMov::OnRowDelete() { return BeginOwnTransaction(GetDatabase(), m_bOwnTransaction) && RevertStored(); }

void CBankMov::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    FinishOwnTransaction(GetDatabase(), m_bOwnTransaction, saved);
}

bool CBankMov::OnAddOptions(const char* name, COptions& options)
{
    if (!name || std::strcmp(name, "bmv_type") != 0)
        return false;
    FillOptions(options, "SELECT bcb_id, bcb_descr FROM fin_banks_cb WHERE bcb_bnk=%ld ORDER BY bcb_id",
                GetInt("bmv_bnk"));
    return true;
}

unsigned CBankMov::OnRSFetch(bool fetched)
{
    // Without this a loaded movement would keep the kind of an earlier row and could fail the
    // direction check in OnRowSave. A value other than "1" counts as a collection.
    if (fetched)
        m_eKind = std::strcmp(GetStr("bmv_s_deb"), "1") == 0 ? frtPayment : frtCollection;
    return 1;
}

// The amount argument, when given, replaces the one in the row; account and direction still come
// from the row.
bool CBankMov::UpdateCheckAccount(bool revert, const char* amount)
{
    return ApplyToAccount(static_cast<unsigned long>(GetInt("bmv_bnk")), std::strcmp(GetStr("bmv_s_deb"), "1") == 0,
                          amount ? CDecimal(amount) : GetMoney("bmv_amt"), revert);
}

bool CBankMov::ApplyToAccount(unsigned long account, bool debit, const CDecimal& amount, bool revert)
{
    CMyDB* db = GetDatabase();
    if (account == 0 || !db) {
        TrackError(errProgram, "UpdateCheckAccount");
        return false;
    }
    // A debit takes money out; reverting a movement applies the opposite.
    char sign = debit != revert ? '-' : '+';
    std::string text = amount.ToString(5);
    // The database does the sum itself, so two requests at the same time do not overwrite each
    // other's balance. COALESCE lets an empty balance count as 0, and the parentheses keep a
    // negative amount whole, as in - (-5).
    bool applied = db->Execute("UPDATE fin_banks_acc SET bnk_bal=COALESCE(bnk_bal,0) %c (%s) WHERE rfi=%ld", sign, text.c_str(),
                               static_cast<long>(account));
    // No row changed: either the amount is 0 or there is no such account to take it.
    if (applied && db->AffectedRows() == 0)
        applied = db->ExistAny("fin_banks_acc WHERE rfi=%ld", static_cast<long>(account));
    if (!applied)
        TrackError(errProgram, "UpdateCheckAccount");
    return applied;
}

// Reads the old values from the table because the form already holds the edited ones. FOR UPDATE
// locks the row until the transaction ends, so no other request can change it between the read and
// the write.
bool CBankMov::RevertStored()
{
    CMyDB* db = GetDatabase();
    if (!db || !db->Open("SELECT bmv_bnk, bmv_s_deb, bmv_amt FROM %s WHERE rfi=%ld FOR UPDATE", TableName(),
                         static_cast<long>(GetCurrentRFI())))
        return false;
    bool found = db->Fetch();
    // A row that is not found gives account 0, which ApplyToAccount refuses with an error.
    unsigned long account = found ? std::strtoul(db->GetColValue(1), nullptr, 10) : 0;
    bool debit = found && std::strcmp(db->GetColValue(2), "1") == 0;
    CDecimal amount(found ? db->GetColValue(3) : "");
    db->Close();
    return ApplyToAccount(account, debit, amount, true);
}
