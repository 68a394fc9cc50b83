#pragma once
// Payment types, debt ages, text blocks and the small helpers around documents.
//
//   doc_pay_types  CPaymentTypes  the payment types a document's dhd_pay_type names
//   ent_debt_ages  CDebtAges      the day limits of the age columns of debt listings
//   sys_text       CTextBlock     per-language body and trailer texts of reports and letters
//
// CPaymentTypeHelper and CRecurringFreqHelper fill option lists; the free functions make the line
// that stands for a whole source document, due dates from payment terms, print file names, the
// stock start date, month names, currency-code checks and the user's recently opened objects.

#include "datetime.h"
#include "dochead.h"
#include "docitems.h"
#include "kelmform.h"
#include "options.h"

#include <string>

class CKelmModule;

// ---- doc_pay_types --------------------------------------------------------------------------------------
class CPaymentTypes : public CKelmForm {
public:
    explicit CPaymentTypes(CKelmModule* module = nullptr);

    const char* ID() override { return "pay"; }
    const char* TableName() override { return "doc_pay_types"; }
    const char* Title() override { return "_sPayment_Types"; }
    const char* TitleSingular() override { return "_sPayment_Type"; }

    // pay_type: the kinds of payment; pay_bnk: the enabled checking accounts.
    bool OnAddOptions(const char* name, COptions& options) override;
};

// The payment-type choice of documents (dhd_pay_type): the types by default first and code, with
// an "_sUnspecified" entry (empty key) first when no type is the default, last otherwise.
class CPaymentTypeHelper {
public:
    explicit CPaymentTypeHelper(COptions& options);
};

// ---- ent_debt_ages --------------------------------------------------------------------------------------
class CDebtAges : public CKelmForm {
public:
    explicit CDebtAges(CKelmModule* module = nullptr);

    const char* ID() override { return "age"; }
    const char* TableName() override { return "ent_debt_ages"; }
    const char* Title() override { return "_sDebt_Ages"; }
};

// ---- sys_text -------------------------------------------------------------------------------------------
class CTextBlock : public CKelmForm {
public:
    explicit CTextBlock(CKelmModule* module = nullptr);

    const char* ID() override { return "txt"; }
    const char* TableName() override { return "sys_text"; }
    const char* Title() override { return "_sText"; }
    const char* ClassName() override { return "CTextBlock"; }

    bool OnAddOptions(const char* name, COptions& options) override;   // txt_lang: the languages
};

// The recurrence frequencies of recurring documents: "1M" monthly, "1D" daily.
class CRecurringFreqHelper {
public:
    explicit CRecurringFreqHelper(COptions& options);
};

// ---- Document helpers -----------------------------------------------------------------------------------
// Fills a line of a document of type `targetType` that stands for the whole source document.
void CreateDocItem(const char* targetType, dit_stru& line, const dhd_stru& source);
// Whether the company dates document numbers automatically (cmp_s_doc_no_date).
bool AutomaticDocDate(const char* unusedType = nullptr);
// The due date of payment terms such as "30", "60 RMF": the first number of days (at most 1000)
// after the date; "RMF" or "MIR" (any case) then move it to the end of its month.
CMyDateTime CalculateTermsDays(const CMyDateTime& date, const char* terms);
// The print file name of the loaded document, such as "CI-FT-00012" (entity and document letter,
// series, number). Path separators of the series and number become "_". Answers name.c_str().
const char* GetPrintFileName(CDocHead& head, std::string& name);
// The stock start date (company parameter "usr_stock_date"), read once per request; empty when unset.
const CMyDateTime& DateZero();
// The translated month name; with `shortForm` its first three characters (unless the user's language
// is "CN"); "" for 0 and above 12. One process-wide buffer overwritten by the next call.
const char* GetMonthName(int month, bool shortForm = false);
// Exactly three capital letters A to Z, trailing blanks, tabs and line ends ignored.
bool IsValidCurrencyCode(const char* text);
// Moves the object to the front of the signed-in user's recent objects of the table (at most 30 kept);
// with `removeOnly` it is only taken off the list.
void SetRecentObject(const char* table, unsigned long id, bool removeOnly = false);
// Forgets the values kept for the request (default payment type, stock start date).
void ResetDocHelperState();
