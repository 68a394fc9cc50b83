// fin_banks_acc, fin_banks_rates and fin_banks_cb: the accounts, their rates and transaction types.
#include "bankaccounts.h"

#include "currencies.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

// Describes bank accounts, their rates and their transaction types, and keeps the types in step
// with the accounts. Once a new account is stored, OnRowFinish gives it a standard set of types
// through PopulateBankTransactionTypes; once an account is deleted, its types go too. Accounts and
// types that movements in fin_bank_rec refer to cannot be deleted. Is accepts a null name and
// answers false for it.
bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }

constexpr unsigned kViewEdit = dfExplicit | dfView | dfEdit;
constexpr unsigned kViewEditList = kViewEdit | dfList;

}  // namespace

// ---- fin_banks_acc -------------------------------------------------------------------------------------------

CBankAccount::CBankAccount(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kViewEditList, "bnk_name", ftText, fdtChar, 40, "_sAccount_Name");
    AddCol(1, kViewEdit, "bnk_id", ftText, fdtChar, 40, "_sAccount_#", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kViewEdit, "bnk_person", ftText, fdtChar, 40, "_sContact_Person");
    AddCol(0, kViewEdit, "bnk_email", ftText, fdtChar, 255, "_sEmail");
    AddCol(0, kViewEdit, "bnk_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, kViewEdit, "bnk_fax", ftText, fdtChar, 20, "_sFax");
    AddCol(0, kViewEdit, "bnk_obs", ftTextArea, fdtText, 16384, "_sComments");
    AddCol(0, kViewEdit, "bnk_disabled", ftCheckBox, fdtChar, 1, "_sAccount_Disabled");
    AddCol(0, dfExplicit, "bnk_type", ftHidden, fdtChar, 1);
    AddCol(0, dfExplicit, "bnk_cur", ftDropDown, fdtChar, 5);
    AddCol(0, dfExplicit | dfView | dfList, "bnk_bal_ini", ftAmount, fdtMoney, 0, "_sStarting_Balance");
    // The balance has no dfEdit because it is not typed in: it starts at 0 in OnRowAdd and is then
    // moved by the SQL update in CBankMov.
    AddCol(0, dfExplicit | dfView | dfList, "bnk_bal", ftAmount, fdtMoney, 0, "_sCurrent_Balance");
    AddCol(0, dfExplicit, "bnk_avail", ftAmount, fdtMoney, 0, "_sAvailable_Balance");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

bool CBankAccount::OnRowAdd()
{
    Set("bnk_bal", CDecimal(0));
    Set("bnk_avail", CDecimal(0));
    Set("bnk_disabled", "0");
    Set("bnk_cur", GetDefaultCurrency());
    return true;
}

void CBankAccount::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    if (!saved)
        return;
    // The types need the id of the stored account, so they are added in this hook and not in
    // OnRowSave. A failure is tracked inside the function and leaves the account in place.
    if (RowAdding()) {
        PopulateBankTransactionTypes(GetCurrentRFI());
    } else if (RowDeleting()) {
        if (CMyDB* db = GetDatabase())
            // Void: the hook cannot undo the delete it follows; a failure is in the error list, and no screen reads
            // the types of a deleted account.
            (void)db->Execute("DELETE FROM fin_banks_cb WHERE bcb_bnk=%ld", static_cast<long>(GetCurrentRFI()));
    }
}

bool CBankAccount::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "bnk_cur"))
        return false;
    // The default currency is the only choice, both as key and as label, and it is also what
    // OnRowAdd sets.
    options.Add(GetDefaultCurrency(), GetDefaultCurrency());
    return true;
}

bool CBankAccount::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    // Without a database the answer is no, since movements cannot be ruled out.
    return db && !db->ExistAny("fin_bank_rec WHERE bmv_bnk=%ld", static_cast<long>(GetCurrentRFI()));
}

// Gives the account three debit types, CHK, ATM and TRX, and one credit type, DEP. It stops at the
// first type that fails; the types stored before it are not removed here.
bool PopulateBankTransactionTypes(unsigned long account)
{
    struct Type {
        const char* id;
        const char* title;
        const char* kind;
    };
    static const Type types[] = {
        {"CHK", "_sCheck", "D"},
        {"ATM", "_sATM", "D"},
        {"TRX", "_sTransfer", "D"},
        {"DEP", "_sDeposit", "C"},
    };
    for (const Type& type : types) {
        // A fresh form for each type, so no value of the previous row carries over.
        CBankCheckbook checkbook;
        bool stored = checkbook.RowAdd() && checkbook.Set("bcb_bnk", account) && checkbook.Set("bcb_id", type.id) &&
                      checkbook.Set("bcb_descr", qvString2(GetDocLangID(), type.title)) &&
                      checkbook.Set("bcb_type", type.kind) && checkbook.Set("bcb_sqno", "1") && checkbook.RowSave();
        if (!stored) {
            TrackError(errProgram, "PopulateBankTransactionTypes");
            return false;
        }
    }
    return true;
}

// ---- fin_banks_rates -------------------------------------------------------------------------------------------

CBankRates::CBankRates(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kViewEdit, "btx_bnk", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(1, kViewEditList, "btx_from", ftDate, fdtDate, 0, "_sFrom");
    AddCol(1, kViewEditList, "btx_to", ftDate, fdtDate, 0, "_sTo");
    AddCol(0, kViewEdit, "btx_rate", ftPercent, fdtPercent, 0, "_sRate");
}

bool CBankRates::OnAddOptions(const char*, COptions&) { return false; }

// ---- fin_banks_cb ------------------------------------------------------------------------------------------------

CBankCheckbook::CBankCheckbook(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // The account and the code share key 2, so a code is unique within one account and may appear
    // again in another, as CHK does for each new account.
    AddCol(0, dfExplicit, "bcb_bnk", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kViewEditList, "bcb_id", ftText, fdtChar, 15, "_sCode", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kViewEditList, "bcb_descr", ftText, fdtChar, 40, "_sDescription");
    AddCol(1, kViewEditList, "bcb_type", ftDropDown, fdtChar, 1, "_sTransaction");
    AddCol(0, dfExplicit, "bcb_sqno", ftHidden, fdtChar, 15, "_sNext_No");
}

bool CBankCheckbook::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "bcb_type"))
        return false;
    // The keys are the letters that PopulateBankTransactionTypes stores in bcb_type, so the two
    // places must change together.
    options.Add("D", "_sDebit");
    options.Add("C", "_sCredit");
    return true;
}

bool CBankCheckbook::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // The code is typed by the user and may hold a quote, so it is escaped before it goes into the
    // SQL text.
    std::string code = db->EscapeSQLString(GetStr("bcb_id"));
    // The test looks at the code alone and not at the account, so a movement of another account
    // with the same code also blocks the delete.
    if (db->ExistAny("fin_bank_rec WHERE bmv_type='%s'", code.c_str()))
        return false;
    return CKelmForm::RowCanDelete();
}
