// fin_record: financial records, the budget amounts they carry and the records of documents.
#include "finrecords.h"

#include "bankaccounts.h"
#include "budgets.h"
#include "financeshared.h"
#include "owntransaction.h"

#include "currencies.h"
#include "dochead.h"
#include "doctypes.h"
#include "entities.h"
#include "paytypes.h"
#include "systables.h"

#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }

// The outstanding kinds never reach the budget: OnRowSave and OnRowDelete both ask here before
// they call UpdateBudget.
bool Outstanding(FinancialRecType kind)
{
    return kind == frtOutstandingCollection || kind == frtOutstandingPayment;
}

constexpr unsigned kView = dfExplicit | dfView;
constexpr unsigned kViewEdit = kView | dfEdit;
constexpr unsigned kViewEditList = kViewEdit | dfList;

}  // namespace

// ---- Shared with the header form -----------------------------------------------------------------------------

char HeaderLetter(CDocHead& header)
{
    // The header's own letter wins. Otherwise the fifth character of the table name is taken, so
    // "doc_c_dhd" gives 'c'; the length test keeps a shorter name from being read past its end.
    if (header.GetLetter() != etNone)
        return static_cast<char>(header.GetLetter());
    const char* name = header.TableName();
    return name && std::strlen(name) > 4 ? name[4] : 0;
}

std::string FinancialRecordNote(unsigned long heading)
{
    CBudgetHeading title;
    // A heading that cannot be loaded still gives a note, with nothing between the parentheses.
    std::string text = title.RowLoad(heading) ? title.GetStr("bdg_title") : "";
    return std::string(qvString2(nullptr, "_sFinancial_Record")) + " (" + text + "). ";
}

// ---- fin_record ------------------------------------------------------------------------------------------------

CFinancialRecord::CFinancialRecord(CKelmModule* module) : CKelmForm(module)
{
    // The length is packed into the upper 16 bits of the rec_descr size and 80 into the lower
    // ones: a length of 40 gives 0x280050.
    const unsigned descrWidth = static_cast<unsigned>(GetDescrLen());
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kView, "rec_type", ftDropDown, fdtChar, 1, "_sRecord_Type", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kView | dfList, "rec_id", ftText, fdtChar, 15, "_sRecord_No", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kViewEditList, "rec_bdg", ftDropDown, fdtLong, 0, "_sHeading");
    AddCol(1, kView, "rec_year", ftSmallInt, fdtShort, 0, "_sYear", nullptr, nullptr, nullptr, 3);
    AddCol(1, kViewEditList, "rec_month", ftSmallInt, fdtShort, 0, "_sMonth", nullptr, nullptr, nullptr, 3);
    AddCol(1, kViewEditList, "rec_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 4);
    AddCol(1, kViewEditList, "rec_descr", ftText, fdtChar, (descrWidth << 16) | 80, "_sDescription", nullptr, nullptr,
           nullptr, 5);
    // Submits on change because the choices of rec_bmv_type below are read for the account chosen
    // here; see OnAddOptions.
    AddCol(1, kViewEditList | dfSubmitOnChange, "rec_bnk", ftDropDown, fdtLong, 0, "_sChecking_Account", nullptr,
           nullptr, nullptr, 6);
    AddCol(0, kViewEditList, "rec_bmv_type", ftDropDown, fdtLong, 0, "_sType");
    AddCol(1, kViewEditList, "rec_amt", ftAmount, fdtMoney, 0, "_sAmount");
    // Submits on change so that GetFormData can work out rec_net and rec_exg again for the new
    // currency.
    AddCol(1, kViewEditList | dfSubmitOnChange, "rec_cur", ftDropDown, fdtChar, 5, "_sCurrency");
    AddCol(1, kViewEditList, "rec_exg", ftXRate, fdtXRate, 0, "_sConv_Rate");
    AddCol(1, kViewEditList, "rec_net", ftAmount, fdtMoney, 0, "_sNet_Amount");
    AddCol(0, dfExplicit, "rec_ety", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 7);
    AddCol(0, dfExplicit, "rec_dhd", ftHidden, fdtLong, 0, "_sLogistical_Document", nullptr, nullptr, nullptr, 7);
    AddCol(1, dfExplicit, "rec_fiscal", ftHidden, fdtChar, 1);
    AddCol(0, kView, "rec_usr", ftDropDown, fdtLong, 0, "_sUser");
    AddCol(0, kView, "rec_chk_usr", ftDropDown, fdtLong, 0, "_sConsolidated_by");
    AddCol(1, kView, "rec_chk_dt", ftDate, fdtDate, 0, "_sConsolidated_on", nullptr, nullptr, nullptr, 5);
    AddCol(0, kViewEdit, "rec_chk_amt", ftAmount, fdtMoney, 0, "_sConsolidated");
    AddCol(0, kView, "rec_void", ftCheckBox, fdtChar, 1, "_sVoid");
    AddCol(0, kView, "dt_created", ftDateTime, fdtDateTime, 0, "_sCreated");
    AddCol(0, kView, "dt_modified", ftDateTime, fdtDateTime, 0, "_sModified");
}

const char* CFinancialRecord::RecTitle(FinancialRecType kind)
{
    switch (kind) {
    case frtCollection: return qvString2(nullptr, "_sCollection");
    case frtPayment: return qvString2(nullptr, "_sPayment");
    case frtOutstandingCollection: return qvString2(nullptr, "_sOutstanding_Collection");
    case frtOutstandingPayment: return qvString2(nullptr, "_sOutstanding_Payment");
    default: return "?";
    }
}

const char* CFinancialRecord::RecTitlePlural(FinancialRecType kind)
{
    switch (kind) {
    case frtCollection: return qvString2(nullptr, "_sCollections");
    case frtPayment: return qvString2(nullptr, "_sPayments");
    case frtOutstandingCollection: return qvString2(nullptr, "_sOutstanding_Collections");
    case frtOutstandingPayment: return qvString2(nullptr, "_sOutstanding_Payments");
    default: return "?";
    }
}

const char* CFinancialRecord::Title() { return RecTitlePlural(m_eKind); }

const char* CFinancialRecord::TitleSingular() { return RecTitle(m_eKind); }

// ---- Hooks ------------------------------------------------------------------------------------------------------

bool CFinancialRecord::OnRowAdd()
{
    // The kind comes from the object, not from the form, so SetRecType has to be called before a
    // row is added.
    SetChar("rec_type", static_cast<char>(m_eKind));
    SetNewID("rec_id");
    CMyDateTime today;
    // Date, year and month are set together because OnRowSave refuses a record in which they
    // disagree.
    Set("rec_dt", today);
    Set("rec_year", today.GetYear());
    Set("rec_month", today.GetMonth());
    Set("rec_usr", CQuorinUser::GetUserRFI());
    Set("rec_cur", GetDefaultCurrency());
    // A rate of 1 goes with the default currency set just above; ConvertToBase replaces it once
    // there is an amount in another currency.
    Set("rec_exg", CDecimal(1));
    for (const char* zero : {"rec_bdg", "rec_chk_usr", "rec_dhd", "rec_bnk"})
        Set(zero, 0L);
    Set("rec_chk_amt", CDecimal(0));
    Set("rec_net", CDecimal(0));
    // OnRSOpen lists the rows that hold '0' here, so a new record has to start with it.
    Set("rec_void", "0");
    return true;
}

bool CFinancialRecord::OnRowSave()
{
    CMyDateTime date = GetDateTime("rec_dt");
    // The budget is kept by rec_year and rec_month while the user sees rec_dt, so the three must
    // agree: a record dated 15 March with month 4 is refused. This comes before the transaction is
    // begun, so a bad date leaves nothing to undo.
    if (date.IsEmpty() || GetInt("rec_year") != date.GetYear() || GetInt("rec_month") != date.GetMonth()) {
        TrackError(errInvalidInput, "_sPlease_check_the_date_of_the_transaction");
        return false;
    }
    // The transaction is begun before any budget amount moves, so that the record and its heading
    // change together; OnRowFinish ends it.
    if (!BeginOwnTransaction(GetDatabase(), m_bOwnTransaction) || !CKelmForm::OnRowSave())
        return false;
    if (Outstanding(m_eKind))
        return true;
    // A new record has no earlier amount to take off, so its net amount is simply added. A
    // modified one goes through ApplyStoredChange.
    if (RowAdding())
        return UpdateBudget(GetMoney("rec_net"), false);
    return RowModifying() && ApplyStoredChange();
}

// A change of amount, month or heading, or voiding: the stored amount comes off where it was
// counted, the new one (unless void) goes on where it now counts.
bool CFinancialRecord::ApplyStoredChange()
{
    // This object already holds the new values, so the old ones have to be read from the database
    // into a second record. Moving 100 in March to 120 in April takes 100 off March and then adds
    // 120 to April.
    CFinancialRecord stored;
    ShareDatabase(*this, stored);
    // UpdateBudget goes by the object's kind and not by the rec_type column, so the second record
    // needs the same kind.
    stored.SetRecType(m_eKind);
    // Without the stored row the old amount is unknown, so the save fails rather than add the new
    // amount on top of it.
    if (!stored.RowLoadForUpdate(GetCurrentRFI())) {
        TrackError(errProgram, "%s #%ld", qvString2(nullptr, "_sFinancial_Record"), static_cast<long>(GetCurrentRFI()));
        return false;
    }
    if (!stored.UpdateBudget(stored.GetMoney("rec_net"), true))
        return false;
    // For a void record the first test already answers true, and nothing is added back.
    return std::strcmp(GetStr("rec_void"), "1") == 0 || UpdateBudget(GetMoney("rec_net"), false);
}

bool CFinancialRecord::OnRowDelete()
{
    if (!BeginOwnTransaction(GetDatabase(), m_bOwnTransaction))
        return false;
    // Deleting takes the net amount off the heading. If that fails the deletion is refused, except
    // in diagnostics mode, where the row may go even though the budget could not be updated.
    if (Outstanding(m_eKind) || UpdateBudget(GetMoney("rec_net"), true))
        return true;
    return DiagnosticsMode() != 0;
}

// Closes what OnRowSave or OnRowDelete began. The base class finishes first, while the transaction
// is still open, and m_bOwnTransaction carries from those hooks whether this record has one of its
// own to end.
void CFinancialRecord::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    FinishOwnTransaction(GetDatabase(), m_bOwnTransaction, saved);
}

bool CFinancialRecord::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "rec_type")) {
        options.Add("E", "_sExpenditure");
        options.Add("R", "_sIncome");
        return true;
    }
    if (Is(name, "rec_cur")) {
        // The helper is made only for its constructor, which is handed the option list; the object
        // itself is not used.
        CCurrencyHelper currencies(options);
        return true;
    }
    if (Is(name, "rec_bnk")) {
        FillOptions(options, "SELECT rfi, bnk_name FROM fin_banks_acc WHERE bnk_disabled='0' ORDER BY bnk_name");
        return true;
    }
    if (Is(name, "rec_bmv_type")) {
        // The types belong to one account, so the list depends on the rec_bnk the record holds at
        // this moment.
        FillOptions(options, "SELECT bcb_id, bcb_descr FROM fin_banks_cb WHERE bcb_bnk=%ld ORDER BY bcb_id",
                    GetInt("rec_bnk"));
        // A record with no type yet gets a blank entry, so that its value 0 has a matching option.
        if (GetInt("rec_bmv_type") == 0)
            options.Add("0", "");
        return true;
    }
    if (Is(name, "rec_bdg")) {
        // Headings are offered for one kind and year, so without a fixed kind the column is left
        // unhandled here.
        if (!m_bKindFixed)
            return false;
        HandleBudgetOptions(options, m_eKind, static_cast<int>(GetInt("rec_year")), true,
                            static_cast<unsigned long>(GetInt("rec_bdg")), IsEditable());
        return true;
    }
    if (Is(name, "rec_usr") || Is(name, "rec_chk_usr")) {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt(name)), IsEditable(), false);
        return true;
    }
    return false;
}

// Goes by the calendar year of today: on 1 January the records of the year before can no longer be
// deleted.
bool CFinancialRecord::RowCanDelete() { return GetInt("rec_year") == CMyDateTime().GetYear(); }

bool CFinancialRecord::OnRSOpen()
{
    // Leaves voided records out of the listing; they stay in the table.
    SetFilterCh("rec_void", '0');
    return true;
}

// Answers 0 when no row was fetched, 2 for a void record and 1 for any other.
unsigned CFinancialRecord::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 0;
    return std::strcmp(GetStr("rec_void"), "1") == 0 ? 2 : 1;
}

void CFinancialRecord::GetFormData()
{
    CKelmForm::GetFormData();
    // Runs after the base class has read the form, so the computed net amount and rate replace
    // what was typed in those fields. With a zero amount the two stay as they were entered.
    if (GetMoney("rec_amt").NotZero())
        ConvertToBase();
}

// ---- Amounts -------------------------------------------------------------------------------------------------------

bool CFinancialRecord::ConvertToBase()
{
    // Net amount and rate are written together at the end, so a failed conversion leaves both
    // fields as they were. An amount of 100 in the base currency, or with no currency given,
    // yields net 100 at rate 1.
    CDecimal amount = GetMoney("rec_amt");
    std::string currency = GetStr("rec_cur");
    // Blanks around the code would make the base currency look like a foreign one in the
    // comparison below.
    TrimWhiteSpace(currency);
    const std::string base = GetDefaultCurrency();
    CDecimal net = amount;
    CDecimal rate(1);
    // The base currency needs no rate; any other is converted at the record's own date.
    if (!currency.empty() && currency != base &&
        !MoneyConvert(&net, currency.c_str(), amount, base.c_str(), GetDateTime("rec_dt"), &rate))
        return false;
    Set("rec_net", net);
    Set("rec_exg", rate);
    return true;
}

// Heading, year and month are read from this record's own fields, so they must be set before the
// call; `remove` takes the amount off instead of adding it.
bool CFinancialRecord::UpdateBudget(const CDecimal& amount, bool remove)
{
    CBudgetHeading heading;
    ShareDatabase(*this, heading);
    return heading.UpdateBudgetHeadings(static_cast<unsigned long>(GetInt("rec_bdg")), m_eKind,
                                        static_cast<int>(GetInt("rec_year")), static_cast<int>(GetInt("rec_month")),
                                        amount, remove);
}

// ---- Documents -----------------------------------------------------------------------------------------------------

bool CFinancialRecord::ImportQuorinDoc(CDocHead& header)
{
    // A document without a row number cannot be referred to by rec_dhd, so it is refused before
    // any field is set.
    unsigned long document = header.GetCurrentRFI();
    if (document == 0)
        return false;
    SetChar("rec_ety", HeaderLetter(header));
    Set("rec_dhd", document);
    std::string description;
    long party = header.GetInt("dhd_ent");
    const char* typcod = header.GetStr("dhd_typcod");
    // The second character of dhd_typcod chooses the entity table. Testing the first one as well
    // keeps the read inside the string when the code is empty.
    if (party != 0 && typcod[0] != '\0' && typcod[1] != '\0') {
        CEntityFile entity(nullptr, static_cast<EntTypeEnum>(typcod[1]));
        ShareDatabase(*this, entity);
        if (entity.RowLoad(party))
            description = entity.GetStr("ent_name");
    }
    // Gives "Name (ID)", or just " (ID)" when the document has no party or the party cannot be
    // loaded.
    description += std::string(" (") + header.GetDocID() + ")";
    Set("rec_descr", description.c_str());
    Set("rec_amt", header.GetMoney("dhd_tot"));
    Set("rec_cur", header.GetStr("dhd_cur"));
    return ConvertToBase();
}

// Finds the payment type's account, sets the kind from the header's letter and demands a heading,
// and only then either voids the existing record or adds a new one. A new record is saved through
// OnRowSave, which also updates the budget, and is followed by a bank movement if the payment type
// asks for one at once.
bool CFinancialRecord::RecordTransaction(CDocHead& header, bool voiding)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // These defaults hold when the document has no payment type or the type is not found: the
    // record is then made without a bank movement.
    unsigned long account = 0;
    bool moveNow = false;
    std::string payment = header.GetStr("dhd_pay_type");
    TrimWhiteSpace(payment);
    if (!payment.empty()) {
        CPaymentTypes types;
        types.SetDatabase(*db);
        if (types.RowLoad(types.ColumnEquals("pay_id", payment).c_str())) {
            account = static_cast<unsigned long>(types.GetInt("pay_bnk"));
            moveNow = std::atol(types.GetStr("pay_bnk_now")) != 0;
        }
    }
    const char letter = HeaderLetter(header);
    // Customers' documents are collections; those of any other letter are payments.
    SetRecType(letter == etCustomer ? frtCollection : frtPayment);
    const unsigned long heading = static_cast<unsigned long>(header.GetInt("dhd_ldg_rec"));
    // The heading is demanded for voiding too, as this test comes before the two paths part.
    if (heading == 0) {
        TrackError(errProgram, "_sMissing_Heading");
        return false;
    }
    if (voiding)
        return VoidDocumentRecord(header, letter);

    if (!RowAdd())
        return false;
    // Otherwise rec_bnk keeps the 0 given by OnRowAdd.
    if (moveNow)
        Set("rec_bnk", account);
    Set("rec_bdg", heading);
    // Dated before the import converts, so that a back-dated document is converted at its own date.
    CMyDateTime date = header.GetDateTime("dhd_dt");
    Set("rec_dt", date);
    Set("rec_year", date.GetYear());
    Set("rec_month", date.GetMonth());
    if (!ImportQuorinDoc(header) || !RowSave())
        return false;
    // Comes after RowSave because the movement stores this record's row number in bmv_fin_rec.
    return !moveNow || MakeBankMovement(account);
}

bool CFinancialRecord::VoidDocumentRecord(CDocHead& header, char letter)
{
    const int year = header.GetDateTime("dhd_dt").GetYear();
    // Matches how RecordTransaction stores a record: the year is that of the document's date. The
    // letter is needed because rec_dhd is a row number in one of several header tables, so
    // customers and suppliers may share a number.
    std::string where = "rec_year=" + std::to_string(year) + " AND rec_ety='" + std::string(1, letter) +
                        "' AND rec_dhd=" + std::to_string(header.GetCurrentRFI());
    if (RowLoad(where.c_str())) {
        if (!RowModifyLoaded())
            return false;
        // Saving with this flag goes through ApplyStoredChange, which takes the amount off the
        // budget and adds nothing back. The row itself is kept.
        Set("rec_void", "1");
        return RowSave();
    }
    // No record was found. For a document of this year or later that is a failure; for an earlier
    // one an administrator may go on and anyone else is refused.
    if (year >= CMyDateTime().GetYear())
        return false;
    // A document of an earlier year may come from before budgets were kept.
    TrackError(errInformation, "%s", FinancialRecordNote(static_cast<unsigned long>(header.GetInt("dhd_ldg_rec"))).c_str());
    if (CQuorinUser::IsAdmin())
        return true;
    TrackError(errInvalidInput, "_sAdmin_privileges_required");
    return false;
}

// The money moved at once: the account takes the record's amount in the base currency.
bool CFinancialRecord::MakeBankMovement(unsigned long account)
{
    CBankMov movement;
    ShareDatabase(*this, movement);
    movement.SetRecType(m_eKind);
    CMyDateTime date = GetDateTime("rec_dt");
    // The chain stops at the first step that fails, so RowSave is reached only with all fields
    // set.
    bool stored = movement.RowAdd() && movement.Set("bmv_bnk", account) && movement.Set("bmv_type", "") &&
                  movement.Set("bmv_descr", GetStr("rec_descr")) && movement.Set("bmv_dt", date) &&
                  movement.Set("bmv_dt_ef", date) && movement.Set("bmv_fin_rec", GetCurrentRFI()) &&
                  movement.Set("bmv_amt", GetMoney("rec_net")) && movement.Set("bmv_usr", GetInt("rec_usr")) &&
                  movement.RowSave();
    if (!stored)
        TrackError(errProgram, "_sError_updating_the_Checking_Account");
    return stored;
}
