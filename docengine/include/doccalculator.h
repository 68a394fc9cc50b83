#pragma once
// The amounts of a document.
//
//   CDocCalculator       the amounts of one document, fed its lines one at a time: the net amount of
//                        every line after its three line discounts and the header discount, the tax
//                        per rate, eco-tax, stamp duty, withholding, change and the total
//   doclinevalues_stru   the sixteen values of the line added last
//   GetDocTaxValues      the stored tax lines ("TI") of one document and their total tax
// CKelmDoc::Totalize (doc_lib.h) runs a calculator over the lines of the document being edited.
//
// A calculator's life, one pass over one document:
//   construct (Init)  binds the header record, zeroes its totals and makes dhd_cur the current
//                     currency (GetCurrency); an empty or unknown code makes the base currency
//                     current instead
//   AddRow            each line in stored order (dit_pos, then rfi), rewriting the line in place and
//                     adding to the header's running sums; GetValuesForLastAddedRow right after
//   Finish            completes the header: taxes, stamp duty, withholding, change, total
//   GetTaxes          the tax lines per rate, which the caller keeps as the document's tax lines
// Init may be called again to start over. Nothing here reads or writes the database.
//
// Rounding: amounts are computed at full precision and rounded half away from zero only where a
// stored value is fixed (a line's net amount, the tax of a rate, the total), to the money decimals
// of the current currency; a tax-included unit price to its price decimals. An amount counts as
// zero when it rounds to zero at the money decimals, a percentage, rate or quantity when it does at
// six decimals, so that the remainder of exact-looking sums (0.10 + 0.20 - 0.30) is zero.
//
// Stored formats read (docstatus.h for the positions):
//   dhd_s_stt     4th '1' or '2': amounts include tax; 6th: the document mode (1 payment,
//                 2 commercial, 4 billed documents, 6 production, 7 transfer, 8 financial; modes 2,
//                 4, 5 and 7 price their lines, any other computes nothing for lines that are not
//                 references)
//   dhd_s_custom  an odd digit: the stored total and withholding are kept, dhd_round takes the
//                 difference
//   dit_s_stt     1st the line kind (D reference to a document, P article, S service, T free
//                 line); 3rd '1': a reference line is taxed; 4th '1': margin scheme; 5th '2' on a
//                 service or free line: a credit line, summed into dhd_cred_amt; 6th in production:
//                 odd for the produced article, even for a component
//   dit_s_stt2    2nd '1' on a reference line: the referenced document was on the credit side
//   dit_s_lbl     on a reference line of an invoice: 'V' cash advance, 'U' payment return; their
//                 dit_uc moves only dhd_tot_prov
//   parameters    "usr_netdsc" 1: net-discount mode (the header discount and the tax are taken
//                 per rate on the sum of the lines, in modes 2 and 4); "cmp_s_irsstkexpt" non-zero:
//                 article lines are exempt from withholding
//
// What AddRow rewrites in a line: always dit_tliq; under a tax-included header dit_s_taxinc ("2")
// and dit_up (rounded); on payment reference lines dit_auxp1 (the settlement discount) and dit_dsc1
// (its percentage; left 0 when the amount less its tax is zero); on free lines of payment and
// financial documents dit_uc (their tax); on produced articles dit_up and dit_uc; in the furniture
// industry dit_auxp1, in the food industry dit_auxp1 and dit_auxq2.

#include "appcontext.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "taxes.h"

#include <vector>

// The values of one line as the calculator computed them; all zero at the start of every AddRow.
struct doclinevalues_stru {
    CDecimal qty;              // the quantity (1 for reference lines and lines of modes 1 and 8)
    CDecimal unit_price;       // net of the line's tax when the header is tax-included
    CDecimal net_unit_price;   // base_amt / qty (reference lines: the line amount)
    CDecimal tax_rate;         // dit_tax
    CDecimal dsc1;             // the line discounts in percent and their amounts
    CDecimal dsc1_amt;
    CDecimal dsc2;
    CDecimal dsc2_amt;
    CDecimal dsc3;
    CDecimal dsc3_amt;
    CDecimal eco_tax;          // qty x dit_tax2
    CDecimal line_amount;      // a copy of base_amt
    CDecimal tax_amt;          // the tax of the line, not rounded
    CDecimal gross_amt;        // qty x unit_price before discounts (reference lines: the line amount)
    CDecimal base_amt;         // the taxable base
    CDecimal hdr_dsc_amt;      // the share of the header discount taken from the line
};

class CDocCalculator {
public:
    // Binds the header (not owned: it must outlive the calculator) and runs Init.
    explicit CDocCalculator(dhd_stru& header);

    // Starts a pass: zeroes the header's totals (dhd_tot and dhd_irsnet only when they are not
    // kept; dhd_dsc_f not for a payment, letters L and P in mode 1), makes the document's currency
    // current and reads the company's switches.
    void Init();
    // Adds one line, rewriting it in place. `taxLines`: for a reference line, the stored tax lines
    // of the referenced document (null or empty when it has none: the line is then taxed at its own
    // dit_tax); null for every other line.
    void AddRow(dit_stru& line, const std::vector<dvl_stru>* taxLines);
    // Completes the header after the last line; false when the total is zero (at money decimals).
    bool Finish();

    const CDocTaxes& GetTaxes() const { return m_taxes; }   // one tax line per rate, in order of first use
    doclinevalues_stru& GetValuesForLastAddedRow() { return m_values; }

private:
    // Lines of one tax rate in net-discount mode: their eco-tax, the rate and the sum of their
    // rounded net amounts.
    struct NetGroup {
        CDecimal ecoTax;
        CDecimal rate;
        CDecimal net;
    };

    char DocLetter() const;
    char Side() const;
    unsigned Mode() const;
    bool TaxIncluded() const;
    bool GroupsByRate() const;
    bool NoAmount(const CDecimal& amount) const;
    CDecimal Money(CDecimal amount) const;

    void AddReferenceLine(dit_stru& line, const std::vector<dvl_stru>* taxLines);
    void AddSettlementDiscount(dit_stru& line);
    void AddPaymentLine(dit_stru& line, bool credit);
    void PriceLine(dit_stru& line);
    void ProductionLine(dit_stru& line);
    void DiscountAndTax(dit_stru& line, bool credit);
    void Withhold(const dit_stru& line);
    void AddNet(const dit_stru& line, bool negated);
    void FinishGroups();
    void FinishTotal();

    CDocTaxes m_taxes;
    std::vector<NetGroup> m_netGroups;
    dhd_stru* m_pHead;
    CDecimal m_shipping;               // from reference lines, kept for invoices in mode 4
    CDecimal m_shippingRate;
    bool m_bShippingTaxIncluded = false;
    bool m_bFurniture = false;
    bool m_bFood = false;
    bool m_bKeepTotals = false;
    bool m_bNetDiscount = false;       // usr_netdsc is 1
    CDecimal m_total;
    CDecimal m_withholding;
    CDecimal m_paymentDiscount;        // settlement discounts of a payment's reference lines
    bool m_bAnyQuantity = false;
    bool m_bWithholdingSkipsArticles = false;
    bool m_bSalesTax = false;
    unsigned m_moneyDecimals = 2;      // of the current currency, read by Init
    unsigned m_priceDecimals = 2;
    doclinevalues_stru m_values;
};

// Fills `values` with the tax lines of document `documentRfi` of the entity letter, in stored order,
// and answers the sum of their tax (dvl_val). No lines (or a failed read, listed) leave it empty.
CDecimal GetDocTaxValues(std::vector<dvl_stru>& values, EntTypeEnum letter, unsigned long documentRfi);
