#pragma once
// Creating an empty company database and storing its first rows.
//
//   CDatabaseSetup          the set-up object of one request (stored version, user, currency,
//                           exchange-rate and tax tables on the process-wide connection)
//   CreateCompanyDatabase   the database and its fifteen system tables; drops only what it created
//                           (a database it made is marked with the parameter "CreatedByInit" 1)
//   ApplyCountryDefaults    tax flags, language, tax texts, currency and formats of the country
//   CreateFirstUser         the first user (only while there is none)
//   CreateBaseCurrency      the base currency with its exchange rate 1
//   CreateDefaultTaxes      the default (NORM) and exempt (EXM) rates, "DefaultVAT"
//   SaveCompanyRecord       the company row with industry, currency and the printed texts
//   SetCompanyPrintTexts    the printed header and footer from the values a company form holds
//
// Each reports its failure in the error list before answering false; none opens a transaction.

#include "currencies.h"
#include "systables.h"
#include "taxes.h"

#include <string>

class CCompanyForm;
class CKelmTable;

class CDatabaseSetup {
public:
    CDatabaseSetup();
    CDatabaseSetup(const CDatabaseSetup&) = delete;
    CDatabaseSetup& operator=(const CDatabaseSetup&) = delete;

    // "VersionID" of an available database (the program's version when it holds none); "" else.
    const std::string& StoredVersion() const { return m_sVersion; }
    CSysUserFile& Users() { return m_Users; }
    CSysCurrency& Currencies() { return m_Currencies; }
    CSysExchange& Exchange() { return m_Exchange; }
    CTaxes& Taxes() { return m_Taxes; }

private:
    std::string m_sVersion;
    CSysUserFile m_Users;
    CSysCurrency m_Currencies;
    CSysExchange m_Exchange;
    CTaxes m_Taxes;
};

bool CreateCompanyDatabase();
// language: when given and equal to the country's language, the company's language stays as it is.
bool ApplyCountryDefaults(CKelmTable& company, CSysCurrency* currency = nullptr, const char* language = nullptr);
// Adds the posted user only while sys_users is empty; refuses an empty password or a confirmation
// ("Xusr_pw") that differs. The password is stored only as its hash.
bool CreateFirstUser(CDatabaseSetup& setup);
bool CreateBaseCurrency(CDatabaseSetup& setup);
// The posted "default_tax"; a text that is not a non-negative number is refused.
bool CreateDefaultTaxes(CDatabaseSetup& setup, const char* exemptReason = nullptr);
bool SaveCompanyRecord(CCompanyForm& company, CDatabaseSetup& setup);
// Builds the printed header ("cmp_legal") and footer ("cmp_legal2") from the values the form holds now.
void SetCompanyPrintTexts(CCompanyForm& company);
