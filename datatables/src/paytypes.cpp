// doc_pay_types, ent_debt_ages and sys_text, and the option lists of payment types and recurrence
// frequencies.

#include "paytypes.h"

#include "paytypechoices.h"

#include "column_name.h"
#include "languagehelper.h"
#include "mydb.h"
#include "paytypes_state.h"
#include "shortread.h"

#include <cstring>

namespace {

using columnname::Is;

// Whether a payment type is marked default: -1 not asked yet in this request.
int s_hasDefaultPaymentType = -1;

}  // namespace

// ---- CPaymentTypes --------------------------------------------------------------------------------------

CPaymentTypes::CPaymentTypes(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0, "pay_id", ftText, fdtChar, 8, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "pay_title", ftText, fdtChar, 40, "_sDescription");
    AddCol(0, kDispFlagsDefaultList, "pay_type", ftDropDown, fdtChar, 1, "_sType");
    AddCol(0, kDispFlagsDefaultList, "pay_s_drawer", ftCheckBox, fdtChar, 1, "_sOpens_Drawer");
    AddCol(0, kDispFlagsDefaultList, "pay_s_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, kDispFlagsDefaultList, "pay_bnk", ftDropDown, fdtLong, 0, "_sChecking_Account");
    AddCol(0, kDispFlagsDefaultList, "pay_bnk_now", ftCheckBox, fdtChar, 1, "_sRecord_Transaction_Immediately");
    AddCol(0, kDispFlagsDefault, "pay_obs", ftTextArea, fdtText, 1000, "_sComments");
}

bool CPaymentTypes::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "pay_type")) {
        // The keys are what pay_type stores and must fit its single character. Changing a letter
        // would leave rows already stored without a matching option.
        options.Add("M", "_sMoney");
        options.Add("B", "_sCheck");
        options.Add("D", "_sDebit_Card");
        options.Add("C", "_sCredit_Card");
        options.Add("W", "_sBank_Transfer");
        options.Add("S", "_sDirect_Debit_System");
        options.Add("O", "_sOther");
        return true;
    }
    if (Is(name, "pay_bnk")) {
        FillOptions(options, "SELECT rfi, bnk_name FROM fin_banks_acc WHERE bnk_disabled='0' ORDER BY bnk_name");
        // Added after the query, so the blank entry closes the list; its key 0 suits the numeric
        // column.
        options.Add("0", "");
        return true;
    }
    return false;
}

// ---- CPaymentTypeHelper ---------------------------------------------------------------------------------

CPaymentTypeHelper::CPaymentTypeHelper(COptions& options) { CPaymentTypeChoices().Fill(options); }

// Uses two levels of memory: the default flag is shared by all objects until ResetDocHelperState,
// while the list of types belongs to this object. A second call on the same object therefore adds
// its options without a query. The place of the blank entry depends on the flag: with types A and
// B and B the default, the order is B, A, blank; with no default it is blank, A, B.
void CPaymentTypeChoices::Fill(COptions& options)
{
    if (!m_bRead) {
        if (s_hasDefaultPaymentType < 0) {
            CShortRead db;
            s_hasDefaultPaymentType = db->ExistAny("doc_pay_types WHERE pay_s_dft='1'") ? 1 : 0;
        }
        m_bHasDefault = s_hasDefaultPaymentType == 1;
        m_types.clear();
        CShortRead database;
        CQuorinDB* db = database.get();
        // Descending order puts '1' before '0', so the default type leads the list and can become
        // the preselected entry below.
        if (db && db->Open("SELECT pay_id, pay_title FROM doc_pay_types ORDER BY pay_s_dft DESC, pay_id")) {
            while (db->Fetch())
                m_types.emplace_back(db->GetColValue(1), db->GetColValue(2));
            db->Close();
            // Set only once the query has run. A failed read leaves the list empty and is tried
            // again at the next call, while an empty table counts as read.
            m_bRead = true;
        }
    }
    if (!m_bHasDefault)
        options.Add("", "_sUnspecified");
    // Each label as a list filled from the query takes it (a resource key is translated) and, with
    // no key chosen and any type read, the list's first entry chosen.
    for (const auto& [key, label] : m_types)
        options.Add(key.c_str(), label.c_str());
    // A key the caller has already chosen is kept. For a list that came in empty, the first entry
    // is the default type when there is one; otherwise it is the blank entry, and the selection
    // stays empty.
    if (!m_types.empty() && options.m_sSelected.empty() && !options.GetValues().empty())
        options.m_sSelected = options.GetValues().front()->first;
    // Placed after the selection step, so that with a default type the blank entry cannot be the
    // one picked as first.
    if (m_bHasDefault)
        options.Add("", "_sUnspecified");
}

// ---- CDebtAges ------------------------------------------------------------------------------------------

CDebtAges::CDebtAges(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0, "age_days", ftSmallInt, fdtShort, 0, "_sDays", nullptr, nullptr, nullptr, ixUnique | 2);
}

// ---- CTextBlock -----------------------------------------------------------------------------------------

CTextBlock::CTextBlock(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "txt_id", ftText, fdtChar, 40, "_sReport", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "txt_lang", ftDropDown, fdtChar, 5, "_sLanguage", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "txt_par", ftTextArea, fdtText, 32768, "_sText");
    AddCol(1, kDispFlagsDefaultList, "txt_par2", ftTextArea, fdtText, 32768, "_sTrailer_Text");
    // Only the report name orders the rows; the language versions of one report have no fixed
    // order among themselves.
    SetOrderBy("txt_id");
}

bool CTextBlock::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "txt_lang"))
        return false;
    // The work is done by the constructor, which receives the list; the object is not used
    // afterwards.
    CLanguageHelper languages(options);
    return true;
}

// ---- CRecurringFreqHelper -------------------------------------------------------------------------------

CRecurringFreqHelper::CRecurringFreqHelper(COptions& options)
{
    // The order of these calls is the order of the list, so monthly comes before daily.
    options.Add("1M", "_sMonthly");
    options.Add("1D", "_sDaily");
}

// ---- Request state --------------------------------------------------------------------------------------

void ResetDocHelperState()
{
    // The flag is a static and outlives a request when the process serves several. Without this a
    // later request would go on using the old answer after the default type was changed. A
    // CPaymentTypeChoices object that has already read its list keeps it.
    s_hasDefaultPaymentType = -1;
    ResetStockStartDate();
}
