#pragma once
// Sales taxes.
//
// doc_taxes (CTaxes) lists the tax rates the company charges. Once per request the rates still
// valid today become the rate list of the forms (SetGlobalSalesTaxList) and one of them the default
// rate (PrepareDefaultTax). The row of one rate, as documents ask it (whether it exists, whether it
// asks the reason of an exemption), is read once per request and kept (TaxRowOfRate). The tax labels (VAT name, taxpayer-id label, income-tax and stamp-duty
// names) come from company parameters, with country defaults or resource keys behind them.
//
// CDocTaxes sums the amounts of a document per rate into tax lines (dvl_stru) and computes the tax
// per rate on the accumulated base; NetPrice gives a line's unit price after its discounts.

#include "datetime.h"
#include "decimal.h"
#include "docitems.h"
#include "kelmform.h"

#include <string>
#include <vector>

class CKelmModule;

// ---- doc_taxes ------------------------------------------------------------------------------------------
class CTaxes : public CKelmForm {
public:
    explicit CTaxes(CKelmModule* module = nullptr);

    const char* ID() override { return "tax"; }
    const char* TableName() override { return "doc_taxes"; }
    const char* Title() override { return "_sSales_Taxes"; }
    const char* TitleSingular() override { return "_sSales_Tax"; }

    bool OnRowSave() override;                        // tax_id becomes the rate's text ("23", "6,5")
    bool OnAddOptions(const char* name, COptions& options) override;   // tax_code: the rate classes

    // Whether a row has exactly this rate (asked on a connection of its own).
    bool TaxExists(const CDecimal& rate);
};

// ---- The default rate and the rate list (once per request) ----------------------------------------------
// Prepares the default rate and the rate list; answers whether the rate query opened (true as well
// when the company charges no sales tax). Later calls answer the first call's result.
bool PrepareDefaultTax();
CDecimal GetDefaultTax(bool unused = false);
// Sets the default rate and the request variable "defaultVAT" (two decimals).
void SetDefaultTax(const CDecimal& rate, const CDecimal& unused = CDecimal());
// Whether the company withholds income tax (cmp_s_irstax), read once per request.
bool GlobalIRSTaxEnabled();
// Forgets the state above so that the next call prepares it again (the next request of a
// long-lived process).
void ResetTaxState();

// ---- The row of one rate (once per request) ----------------------------------------------------------
// What documents ask of the row of a rate.
struct TaxRateRow {
    bool found = false;           // a row has this rate (false too when the read failed, which it reports)
    bool asksReason = false;      // tax_s_rsn: an exempt line must give the legal reason
    bool hasReasons = false;      // tax_reasons holds a text to choose from
    CMyDateTime until;            // tax_to (empty: no expiry)
};
// The row of doc_taxes whose rate is `rate`, compared by value: 23, 23.00 and 23.000 are one rate
// and one read. Read on a short read the first time a request asks, then kept until ResetTaxState;
// the reference lives as long. A saved rate row forgets what was kept.
const TaxRateRow& TaxRowOfRate(const CDecimal& rate);

// ---- The default rate read beside the company's row -------------------------------------------------------
// Every full page writes the default rate in its head, while few pages use the rate list: the request
// reads its company, base currency and default rate in one statement (currencies.h
// LoadCompanyWithItsCurrencyAndDefaultTax), and the rates themselves (PrepareDefaultTax) only when a
// page uses them. GetDefaultTax answers from the kept row while the rates were not read, exactly as
// PrepareDefaultTax would settle it: the highest rate marked default and valid today, else the
// DefaultVAT parameter, and none while the company charges no sales tax.
//
// The SQL expression (a scalar subquery over doc_taxes) that answers the default row's rate, NULL
// when no row valid today is marked default.
std::string DefaultTaxRowExpression();
// Keeps what that expression answered ("" for NULL) for GetDefaultTax, until ResetTaxState.
void KeepDefaultTaxRow(const char* rate);
// Whether a row was kept since the last ResetTaxState.
bool DefaultTaxRowKept();

// ---- Labels (each result stays valid until the next call of the same function) ------------------------
const char* VATNameText(unsigned unused = 0);
const char* VATIDText(unsigned longForm = 0);         // longForm nonzero: the long taxpayer-id label
const char* IRSNameText(unsigned unused = 0);
const char* STAMPNameText(unsigned unused = 0);

// ---- Taxes of a document per rate -----------------------------------------------------------------------
class CDocTaxes {
public:
    CDocTaxes() = default;
    CDocTaxes(const CDocTaxes& other) = default;
    CDocTaxes& operator=(const CDocTaxes& other) = default;
    ~CDocTaxes() { clear(); }

    // The tax line of the rate; a zeroed line with that rate is appended when there is none. The
    // reference stays valid until the next append.
    dvl_stru& GetRecord(const CDecimal& rate);
    // Adds the amount (rounded to the currency's decimals) to the line of its rate and answers the
    // tax part of that amount (not rounded). The three amounts of the line stay consistent:
    // dvl_netamt = dvl_amt + dvl_val.
    CDecimal AddTaxAmount(const CDecimal& rate, const CDecimal& amount, bool taxIncluded);
    // Adds the margin (amount - cost) as a tax-exclusive amount; answers margin * rate / 100.
    CDecimal AddMarginTaxAmount(const CDecimal& rate, const CDecimal& amount, const CDecimal& cost);
    // Adds every item (dvl_netamt when dvl_s_net is "1", else dvl_amt); answers the sum of the taxes.
    CDecimal AddTaxItems(const std::vector<dvl_stru>& items);
    // Recomputes every line's tax rounded to the currency's decimals; answers the rounded total.
    CDecimal TaxesTotal();
    void clear() { m_Lines.clear(); }

    size_t size() const { return m_Lines.size(); }
    std::vector<dvl_stru>& Lines() { return m_Lines; }
    const std::vector<dvl_stru>& Lines() const { return m_Lines; }

private:
    std::vector<dvl_stru> m_Lines;                    // one per rate, in order of first use
};

// The unit price after the line's three cascading discounts (dit_dsc1 to dit_dsc3), not rounded.
CDecimal NetPrice(const dit_stru& line);
