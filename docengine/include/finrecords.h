#pragma once
// Financial records: one receipt or payment of money booked against a budget heading (budgets.h).
//
// fin_record holds one row per record: its kind rec_type (fintypes.h), the code rec_id (unique per
// kind), the heading rec_bdg, the period rec_year and rec_month (always those of the date rec_dt),
// the amount rec_amt in the currency rec_cur, its rate rec_exg and its amount in the base currency
// rec_net, the checking account rec_bnk (bankaccounts.h) and its transaction type rec_bmv_type, the
// document it came from (rec_ety, rec_dhd; 0 none) and rec_void "1" once voided.
//
// A record's life:
//   active  stored (RowSave of a new row): a collection or payment adds rec_net to its heading's
//           month and to every ancestor's (UpdateBudget); a change of amount, month or heading
//           moves it (the stored amount comes off, the new one goes on)
//   void    rec_void "1" (RecordTransaction with voiding, or a modification): its amount comes off
//           the budget; a void record is invisible to every query of the table and never active
//           again
//   gone    deleted (records of the current year only): its amount comes off the budget
// Outstanding collections and payments ("C", "D") never touch the budget.
//
// Records and budget amounts are stored in one transaction: the caller's, or one the record opens
// for its own store when none is open and closes in OnRowFinish.
//
// A document makes its record through CDocHeadForm::UpdateFinancialRecord (docheadform.h): payment
// documents and cash sales ('S', 'M') book their total against the header's heading dhd_ldg_rec,
// and, when the payment type moves money at once, a bank movement of rec_net. The sys_params value
// "BDGSER/<year>/<entity letter>/<series>" names the heading of a series' documents.

#include "fintypes.h"

#include "decimal.h"
#include "kelmform.h"
#include "options.h"

class CDocHead;
class CKelmModule;

class CFinancialRecord : public CKelmForm {
public:
    explicit CFinancialRecord(CKelmModule* module = nullptr);

    const char* ID() override { return "rec"; }
    const char* TableName() override { return "fin_record"; }
    const char* Title() override;                     // RecTitlePlural of the kind
    const char* TitleSingular() override;             // RecTitle of the kind

    // The translated titles of a kind ("_sCollection", "_sPayments", ...); "?" for no kind.
    static const char* RecTitle(FinancialRecType kind);
    static const char* RecTitlePlural(FinancialRecType kind);

    void SetRecType(FinancialRecType kind) { m_eKind = kind; m_bKindFixed = true; }
    FinancialRecType GetRecType() const { return m_eKind; }

    // ---- Hooks ---------------------------------------------------------------------------------------
    // The kind, a new code, today, the signed-in user, the base currency at rate 1, nothing else.
    bool OnRowAdd() override;
    // Refuses a period other than rec_dt's ("_sPlease_check_the_date_of_the_transaction"); then, in
    // the transaction: the record-code check and the budget (see the lifecycle above).
    bool OnRowSave() override;
    // In the transaction: the row's amount comes off the budget; a refusal of the budget refuses
    // the deletion (in diagnostics mode the deletion goes on).
    bool OnRowDelete() override;
    void OnRowFinish(bool saved) override;            // ends the transaction it opened
    bool OnAddOptions(const char* name, COptions& options) override;
    bool RowCanDelete() override;                     // a record of the current year
    bool OnRSOpen() override;                         // only records that are not void
    unsigned OnRSFetch(bool fetched) override;        // skips a void row
    // The posted form, then a non-zero rec_amt converted from rec_cur into rec_net at rec_dt.
    void GetFormData() override;

    // ---- Documents -------------------------------------------------------------------------------------
    // Makes the record of a stored document (collection "R" for customers, payment "E" otherwise)
    // dated and counted at the document's date, with a bank movement of rec_net when the payment
    // type dhd_pay_type moves money at once (pay_bnk_now); or, with `voiding`, voids the record of
    // the document. False, with the reason, when the header has no heading ("_sMissing_Heading"),
    // the record or its bank movement cannot be stored ("_sError_updating_the_Checking_Account"),
    // or there is no record to void (a document of an earlier year passes for administrators,
    // others get "_sAdmin_privileges_required"). The caller's transaction then rolls it all back.
    bool RecordTransaction(CDocHead& header, bool voiding);
    // Fills the row from a stored document: rec_ety, rec_dhd, the description (party name and
    // document id), rec_amt and rec_cur from its total, rec_net and rec_exg converted at rec_dt.
    // False without a document, or when the amount cannot be converted.
    bool ImportQuorinDoc(CDocHead& header);

    // Adds the amount (subtracts it with `remove`) to the row's heading for rec_year and rec_month,
    // and to its ancestors, on the table's connection. Callers pass the row's rec_net.
    bool UpdateBudget(const CDecimal& amount, bool remove);

private:
    bool ConvertToBase();                             // rec_amt in rec_cur at rec_dt into rec_net, rec_exg
    bool ApplyStoredChange();                         // a modification: stored amount out, new one in
    bool MakeBankMovement(unsigned long account);
    bool VoidDocumentRecord(CDocHead& header, char letter);

    FinancialRecType m_eKind = frtNone;
    bool m_bKindFixed = false;
    bool m_bOwnTransaction = false;                   // the store's transaction is this object's
};
