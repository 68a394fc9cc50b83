#pragma once
// The default tax rate read beside the company's row. Every full page writes the default rate in its
// head, while few pages use the rate list: the request reads its company, base currency and default
// rate in one statement, and the rates themselves (taxes.h PrepareDefaultTax) only when a page uses
// them. GetDefaultTax answers from the kept row while the rates were not read, exactly as
// PrepareDefaultTax would settle it: the highest rate marked default and valid today, else the
// DefaultVAT parameter, and none while the company charges no sales tax.

#include <string>

class CSysCompany;

// The SQL expression (a scalar subquery over doc_taxes) that answers the default row's rate, NULL
// when no row valid today is marked default.
std::string DefaultTaxRowExpression();
// Keeps what that expression answered ("" for NULL) for GetDefaultTax, until ResetTaxState.
void KeepDefaultTaxRow(const char* rate);
// Whether a row was kept since the last ResetTaxState.
bool DefaultTaxRowKept();
// currencies.h LoadCompanyWithItsCurrency that also selects DefaultTaxRowExpression and keeps its
// answer. The company's database must hold doc_taxes, or the statement fails (answered false).
bool LoadCompanyWithItsCurrencyAndDefaultTax(CSysCompany& company, unsigned long id);
