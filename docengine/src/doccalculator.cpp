// The amounts of one document, line by line.
#include "doccalculator.h"

#include "docstatus.h"

#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "currencies.h"
#include "dockinds.h"
#include "params.h"

#include <cstring>

namespace {

// Percentages, rates and quantities are compared at the six decimals a CDecimal's text carries: a
// discount of 0.004 percent is still a discount.
constexpr int kFullPrecision = 6;

// For rates, percentages and quantities; money amounts go through NoAmount, which is coarser.
bool NoValue(const CDecimal& value) { return value.IsEqual(CDecimal(), kFullPrecision); }

bool IsInvoiceLetter(char letter) { return letter == 'I' || letter == 'M' || letter == 'S'; }

bool IsOddDigit(char c) { return c >= '1' && c <= '9' && (c - '0') % 2 == 1; }

bool Is(const char* text, const char* value) { return std::strcmp(text, value) == 0; }

}  // namespace

// The calculator keeps a pointer to the caller's header and writes its results there, so the
// header must outlive it. Init clears the header's totals at once.
CDocCalculator::CDocCalculator(dhd_stru& header) : m_pHead(&header) { Init(); }

// ---- The header and the document's kind ---------------------------------------------------------------

char CDocCalculator::DocLetter() const { return m_pHead->dhd_typcod[0]; }

// An empty type code has no second character to read, hence the check on the first.
char CDocCalculator::Side() const { return m_pHead->dhd_typcod[0] ? m_pHead->dhd_typcod[1] : '\0'; }

// The status digit as a number: '4' gives 4, while '0' or anything below it gives 0, a mode in
// which AddRow counts reference lines alone.
unsigned CDocCalculator::Mode() const
{
    char mode = StatusAt(m_pHead->dhd_s_stt, hsDocMode);
    return mode > '0' ? static_cast<unsigned>(mode - '0') : 0;
}

bool CDocCalculator::TaxIncluded() const
{
    char salesTax = StatusAt(m_pHead->dhd_s_stt, hsSalesTax);
    return salesTax == '1' || salesTax == '2';
}

// Lines are grouped by rate exactly where Finish takes the groups back: grouping elsewhere would
// drop their taxes and header discount.
bool CDocCalculator::GroupsByRate() const
{
    return m_bNetDiscount && (Mode() == 2 || Mode() == 4);
}

// An amount too small for the currency counts as nothing: 0.001 is no amount at two decimals,
// though NoValue would still see it as a rate.
bool CDocCalculator::NoAmount(const CDecimal& amount) const
{
    return amount.IsEqual(CDecimal(), static_cast<int>(m_moneyDecimals));
}

CDecimal CDocCalculator::Money(CDecimal amount) const
{
    amount.ToPrecision(m_moneyDecimals);
    return amount;
}

// ---- Init -------------------------------------------------------------------------------------------------

void CDocCalculator::Init()
{
    dhd_stru& head = *m_pHead;
    // An odd digit here keeps the stored dhd_tot and dhd_irsnet. Finish then puts the difference
    // to the calculated total in dhd_round instead of overwriting them.
    m_bKeepTotals = IsOddDigit(head.dhd_s_custom[0]);

    head.dhd_dsc_i = CDecimal();
    // A payment in mode 1 keeps its discount amount, because FinishTotal subtracts dhd_dsc_f even
    // when neither the lines nor a percentage supply a new one.
    if (!(DocPayment(head.dhd_typcod) && Mode() == 1))
        head.dhd_dsc_f = CDecimal();
    for (CDecimal* total : {&head.dhd_liq, &head.dhd_gross, &head.dhd_taxes, &head.dhd_tax, &head.dhd_taxes2,
                            &head.dhd_taxes3, &head.dhd_change, &head.dhd_round, &head.dhd_tot_prov,
                            &head.dhd_cred_amt})
        *total = CDecimal();
    if (!m_bKeepTotals) {
        head.dhd_tot = CDecimal();
        head.dhd_irsnet = CDecimal();
    }

    // An amount must never be rounded to whatever currency the previous document left current.
    if (!MoneyConfig(head.dhd_cur))
        MoneyConfig(GetDefaultCurrency());
    const CCurrency* currency = GetCurrency();
    // Amounts are rounded to the currency's money decimals, tax-included unit prices to its
    // calculation decimals. Both fall back to 2 without a currency.
    m_moneyDecimals = currency ? currency->GetDecimals() : 2u;
    m_priceDecimals = currency ? currency->GetDecCalc() : 2u;

    const CSysCompany* company = GetCompany();
    m_bFurniture = company && company->IsFurnitureIndustry();
    m_bFood = company && company->IsFoodIndustry();
    m_bWithholdingSkipsArticles = CParams::Restore("cmp_s_irsstkexpt") != 0;
    m_bNetDiscount = CParams::Restore("usr_netdsc") == 1;
    m_bSalesTax = GlobalSalesTaxEnabled();

    // The sums of an earlier run are dropped, otherwise calculating again would add the same lines
    // twice.
    m_taxes.clear();
    m_netGroups.clear();
    m_total = m_withholding = m_paymentDiscount = m_shipping = m_shippingRate = CDecimal();
    m_bShippingTaxIncluded = false;
    m_bAnyQuantity = false;
    m_values = doclinevalues_stru();
}

// ---- AddRow -----------------------------------------------------------------------------------------------

void CDocCalculator::AddRow(dit_stru& line, const std::vector<dvl_stru>* taxLines)
{
    m_values = doclinevalues_stru();
    const char kind = LineKind(line.dit_s_stt);
    // Only services and free lines are credit lines: a reference line never is.
    const bool credit = (kind == lkService || kind == lkText) && StatusAt(line.dit_s_stt, lsSerials) == '2';
    // Reference lines are handled before the mode is looked at, so they count in every mode and
    // bypass the line discounts.
    if (kind == lkDocument) {
        AddReferenceLine(line, taxLines);
        return;
    }

    line.dit_tliq = CDecimal();
    switch (Mode()) {
    case 1:
    case 8:
        AddPaymentLine(line, credit);
        return;
    case 6:
        ProductionLine(line);
        break;
    case 2:
    case 4:
    case 5:
    case 7:
        PriceLine(line);
        break;
    default:
        return;
    }
    DiscountAndTax(line, credit);
}

void CDocCalculator::AddReferenceLine(dit_stru& line, const std::vector<dvl_stru>* taxLines)
{
    dhd_stru& head = *m_pHead;
    const char letter = DocLetter();
    const char label = line.dit_s_lbl[0];
    // Label V adds dit_uc to dhd_tot_prov and U takes it off. On an invoice such a line gets no
    // amount of its own, so it leaves at the NoAmount check and reaches the total through Finish.
    const bool advance = label == 'V' || label == 'U';
    const bool fromCreditSide = StatusAt(line.dit_s_stt2, 2) == '1';
    bool taxed = false;
    bool negated = false;

    if (DocFinancial(head.dhd_typcod)) {
        // Credit and debit memos are taxed at their own rate, whatever the referenced document held.
        line.dit_tliq = line.dit_up;
        taxed = true;
        // Without the stored tax lines, the tax is worked out below from the line's own rate.
        taxLines = nullptr;
    } else if (IsInvoiceLetter(letter)) {
        // The sign turns when the document's side and the line's flag agree: side c with the flag
        // at 1, or another side without it. A reference of 100 then counts as -100.
        negated = (Side() == 'c') == fromCreditSide;
        if (advance) {
            line.dit_tliq = CDecimal();
            head.dhd_tot_prov = label == 'V' ? head.dhd_tot_prov + line.dit_uc : head.dhd_tot_prov - line.dit_uc;
        } else {
            line.dit_tliq = TaxIncluded() && Mode() != 1 ? line.dit_uc : line.dit_up;
            taxed = m_bSalesTax;
        }
    } else if (letter == 'P') {
        negated = (Side() == 'c') == fromCreditSide;
        line.dit_tliq = line.dit_up;
        head.dhd_taxes += line.dit_auxp2;
        head.dhd_taxes2 += line.dit_tax2;
        m_withholding += line.dit_auxq2;
        // This runs before the sign is turned, so the percentage is taken on the amount as the
        // line holds it.
        AddSettlementDiscount(line);
    } else {
        line.dit_tliq = line.dit_up;
    }

    if (NoAmount(line.dit_tliq))
        return;
    if (negated)
        line.dit_tliq = -line.dit_tliq;

    taxed = taxed || StatusAt(line.dit_s_stt, 3) == '1';
    if (taxed) {
        // Tax lines handed in by the caller take precedence; the line's rate is used when there
        // are none.
        if (taxLines && !taxLines->empty())
            m_taxes.AddTaxItems(*taxLines);
        else if (m_bSalesTax)
            m_taxes.AddTaxAmount(line.dit_tax, line.dit_tliq, TaxIncluded());
        if (!advance) {
            head.dhd_taxes2 += line.dit_tax2;
            // Shipping adds up over the references, while the last one with a shipping rate
            // decides the rate. Finish copies both to the header of a mode 4 invoice.
            m_shipping += line.dit_auxp1;
            if (!NoValue(line.dit_auxp2))
                m_shippingRate = line.dit_auxp2;
            if (!NoValue(line.dit_auxq2))
                m_bShippingTaxIncluded = true;
        }
    }

    if (TaxIncluded() && Mode() != 1)
        head.dhd_gross += negated ? -line.dit_uc : line.dit_uc;
    else
        head.dhd_gross += line.dit_tliq;

    // A reference counts as one piece, so its unit price, base and gross are all the signed
    // amount.
    m_values.net_unit_price = m_values.base_amt = m_values.gross_amt = line.dit_tliq;
    m_values.qty = CDecimal(1);
    AddNet(line, negated);
}

// The settlement discount of a paid document: its amount from the percentage, or the percentage
// from the amount, both on the paid amount less its tax.
void CDocCalculator::AddSettlementDiscount(dit_stru& line)
{
    const CDecimal base = line.dit_tliq - line.dit_auxp2;
    // A paid amount of 1190 with 190 tax has a base of 1000: 2 percent gives a discount of 20, and
    // a given discount of 20 gives back 2 percent.
    if (!NoValue(line.dit_dsc1) && NoAmount(line.dit_auxp1))
        line.dit_auxp1 = Money(base * line.dit_dsc1 / 100);
    if (NoAmount(line.dit_auxp1))
        return;
    // FinishTotal prefers this sum to the header's own discount percentage.
    m_paymentDiscount += line.dit_auxp1;
    // Without a base there is no percentage to derive: it stays 0 rather than infinite.
    if (NoValue(line.dit_dsc1) && !NoAmount(base))
        line.dit_dsc1 = line.dit_auxp1 / base * 100;
}

// Payment and financial documents count only their free lines.
void CDocCalculator::AddPaymentLine(dit_stru& line, bool credit)
{
    if (LineKind(line.dit_s_stt) == lkText) {
        if (!DocPayment(m_pHead->dhd_typcod) && m_bSalesTax && !NoValue(line.dit_tax)) {
            m_taxes.AddTaxAmount(line.dit_tax, line.dit_up, TaxIncluded());
            // dit_uc takes the tax amount of the line here: 200 at 19 percent gives 38.
            line.dit_uc = line.dit_up * line.dit_tax / 100;
        }
        line.dit_tliq = line.dit_up;
    }
    m_values.net_unit_price = m_values.base_amt = m_values.gross_amt = line.dit_tliq;
    m_values.qty = CDecimal(1);
    // Credit lines are kept out of the net amount and the withholding. Finish adds their sum to
    // the total, except on payments.
    if (credit) {
        m_pHead->dhd_cred_amt += line.dit_tliq;
        return;
    }
    Withhold(line);
    AddNet(line, false);
}

// The produced article takes its cost from the components before it; a component adds its cost.
void CDocCalculator::ProductionLine(dit_stru& line)
{
    const char role = StatusAt(line.dit_s_stt, kStatusLength);
    // An odd role digit marks the produced article, an even one a component. dhd_gross is the
    // running component cost, so with 120 gathered and a quantity of 10 the article costs 12. A
    // zero quantity leaves its price and cost alone.
    if (IsOddDigit(role)) {
        if (!NoValue(line.dit_qty))
            line.dit_up = line.dit_uc = m_pHead->dhd_gross / line.dit_qty;
        return;
    }
    if (role >= '0' && role <= '9') {
        line.dit_tliq = line.dit_qty * line.dit_uc;
        m_pHead->dhd_gross += line.dit_tliq;
    }
}

void CDocCalculator::PriceLine(dit_stru& line)
{
    m_values.qty = line.dit_qty;
    m_values.dsc1 = line.dit_dsc1;
    m_values.dsc2 = line.dit_dsc2;
    m_values.dsc3 = line.dit_dsc3;
    m_values.tax_rate = line.dit_tax;
    if (!NoValue(line.dit_qty))
        m_bAnyQuantity = true;
    if (m_bSalesTax && TaxIncluded()) {
        // The "2" marks the line as priced with tax; DiscountAndTax and AddNet choose their way by
        // it. The price is rounded before it is multiplied.
        std::strcpy(line.dit_s_taxinc, "2");
        line.dit_up.ToPrecision(m_priceDecimals);
    }
    m_values.unit_price = line.dit_up;
    // m_values carries the unit price without tax, while the line keeps the price as entered.
    if (m_bSalesTax && TaxIncluded())
        m_values.unit_price = m_values.unit_price - CalcTax(m_values.unit_price, line.dit_tax, true);
    if (m_bFurniture) {
        // dit_auxp2 is a percentage on top of the price without tax: 200 with 15 becomes 230, and
        // two pieces make 460.
        line.dit_auxp1 = m_values.unit_price * (line.dit_auxp2 + 100) / 100;
        line.dit_tliq = line.dit_qty * line.dit_auxp1;
    } else {
        line.dit_tliq = line.dit_qty * line.dit_up;
    }
    m_pHead->dhd_gross += line.dit_tliq;
    m_values.gross_amt = m_values.qty * m_values.unit_price;
}

void CDocCalculator::DiscountAndTax(dit_stru& line, bool credit)
{
    dhd_stru& head = *m_pHead;
    // A line without an amount still goes on when it has a dit_tax2, so that this charge is not
    // lost.
    if (NoAmount(line.dit_tliq) && NoAmount(line.dit_tax2))
        return;
    // The glazing fraction of frozen food: the net quantity and the price of it.
    if (m_bFood && line.dit_auxq1 < CDecimal(1)) {
        line.dit_auxq2 = line.dit_qty * (CDecimal(1) - line.dit_auxq1);
        line.dit_auxp1 = line.dit_up / (CDecimal(1) - line.dit_auxq1);
    }

    // The three line discounts in cascade, none rounded.
    CDecimal remaining = line.dit_tliq;
    CDecimal discounts;
    const std::pair<const CDecimal*, CDecimal*> cascade[] = {{&line.dit_dsc1, &m_values.dsc1_amt},
                                                             {&line.dit_dsc2, &m_values.dsc2_amt},
                                                             {&line.dit_dsc3, &m_values.dsc3_amt}};
    // Each percentage applies to what the previous one left: 100 with 10 and 5 percent loses 10
    // and then 4.50, leaving 85.50. A zero percentage is skipped.
    for (const auto& [percent, amount] : cascade) {
        if (NoValue(*percent))
            continue;
        *amount = remaining * *percent / 100;
        remaining = remaining - *amount;
        discounts += *amount;
    }
    line.dit_tliq = line.dit_tliq - discounts;
    head.dhd_dsc_i += discounts;
    // A credit line leaves with its own discounts taken, but before the header discount, tax and
    // withholding.
    if (credit) {
        head.dhd_cred_amt += line.dit_tliq;
        return;
    }

    m_values.eco_tax = line.dit_qty * line.dit_tax2;
    head.dhd_taxes2 += m_values.eco_tax;

    if (GroupsByRate()) {
        // Finish takes the header discount and the tax per group.
        line.dit_tliq = Money(line.dit_tliq);
        // Lines with the same rate share one group, compared at six decimals; an unknown rate
        // opens a new group with zero sums.
        auto group = m_netGroups.rbegin();
        while (group != m_netGroups.rend() && !group->rate.IsEqual(line.dit_tax, kFullPrecision))
            ++group;
        NetGroup& target =
            group != m_netGroups.rend() ? *group : m_netGroups.emplace_back(NetGroup{{}, line.dit_tax, {}});
        target.net += line.dit_tliq;
        target.ecoTax += m_values.eco_tax;
    } else {
        if (!NoValue(head.dhd_dsc)) {
            // The header discount comes after the line discounts: 85.50 at 10 percent gives 8.55
            // and leaves 76.95. Rounding waits until it is taken.
            m_values.hdr_dsc_amt = line.dit_tliq * head.dhd_dsc / 100;
            line.dit_tliq = line.dit_tliq - m_values.hdr_dsc_amt;
            head.dhd_dsc_f += m_values.hdr_dsc_amt;
        }
        line.dit_tliq = Money(line.dit_tliq);
        if (m_bSalesTax) {
            if (StatusAt(line.dit_s_stt, lsMarginOrBalance) == '1') {
                m_values.tax_amt = m_taxes.AddMarginTaxAmount(line.dit_tax, line.dit_tliq, line.dit_uc);
                m_values.base_amt = line.dit_tliq - m_values.tax_amt;
            } else if (Is(line.dit_s_taxinc, "2")) {
                m_values.tax_amt = m_taxes.AddTaxAmount(line.dit_tax, line.dit_tliq, true);
                m_values.base_amt = line.dit_tliq - m_values.tax_amt;
            } else {
                // Here the charge from dit_tax2 is taxed along with the line: 100 plus 2 at 19
                // percent gives a base of 102 and a tax of 19.38.
                m_values.base_amt = line.dit_tliq + m_values.eco_tax;
                m_values.tax_amt = m_taxes.AddTaxAmount(line.dit_tax, m_values.base_amt, TaxIncluded());
            }
        }
    }
    m_values.line_amount = m_values.base_amt;
    if (!NoValue(m_values.qty))
        m_values.net_unit_price = m_values.base_amt / m_values.qty;

    Withhold(line);
    AddNet(line, false);
}

void CDocCalculator::Withhold(const dit_stru& line)
{
    const CDecimal& rate = m_pHead->dhd_irstax;
    // Article lines are exempt when the setting read in Init says so; other kinds are withheld
    // whenever the header has a rate.
    if (NoValue(rate) || (LineKind(line.dit_s_stt) == lkArticle && m_bWithholdingSkipsArticles))
        return;
    // Rounding happens per line, so two lines of 10.04 at 15 percent withhold 1.51 each, 3.02
    // together, where their sum would give 3.01.
    m_withholding += Money(line.dit_tliq * rate / 100);
}

// The net amount of the document grows by the line's amount without its tax when the line's price
// includes tax (a reference line by its amount in the document's currency).
void CDocCalculator::AddNet(const dit_stru& line, bool negated)
{
    dhd_stru& head = *m_pHead;
    if (!Is(line.dit_s_taxinc, "2") || Mode() == 1) {
        head.dhd_liq += line.dit_tliq;
        return;
    }
    if (LineKind(line.dit_s_stt) == lkDocument) {
        const CDecimal net = line.dit_uc - m_values.eco_tax;
        head.dhd_liq += negated ? -net : net;
    } else {
        // The charge is taken out because FinishTotal adds dhd_taxes2 separately: 119 with a
        // charge of 2 adds 117 here, and the total comes back to 119.
        head.dhd_liq += line.dit_tliq - m_values.eco_tax;
    }
}

// ---- Finish -----------------------------------------------------------------------------------------------

bool CDocCalculator::Finish()
{
    dhd_stru& head = *m_pHead;
    const bool shippingFromReferences = Mode() == 4 && IsInvoiceLetter(DocLetter());
    if (shippingFromReferences) {
        head.dhd_sh = m_shipping;
        head.dhd_sh_tax = m_shippingRate;
        std::strcpy(head.dhd_sh_inc, m_bShippingTaxIncluded ? "1" : "0");
    }
    // FinishGroups restarts the net amount from the groups. A mode 4 document without any
    // quantity, such as one made of references alone, must not go there or it would lose the net
    // amount its lines have added.
    if (m_bNetDiscount && (Mode() == 2 || (Mode() == 4 && m_bAnyQuantity)))
        FinishGroups();
    // This has to precede FinishTotal, which reads the tax total. Shipping brought over from
    // references gets no tax here.
    if (!shippingFromReferences && !NoValue(head.dhd_sh_tax) && !TaxIncluded())
        m_taxes.AddTaxAmount(head.dhd_sh_tax, head.dhd_sh, false);
    // The stored withholding replaces the calculated one, so that the difference in dhd_round is
    // measured against the same deduction.
    if (m_bKeepTotals)
        m_withholding = head.dhd_irsnet;
    // Taken before FinishTotal, which lowers dhd_liq by the tax in tax-included documents.
    if (!NoValue(head.dhd_tax3))
        head.dhd_taxes3 = Money(head.dhd_liq * head.dhd_tax3 / 100);

    FinishTotal();

    if (!NoAmount(head.dhd_tendered))
        head.dhd_change = head.dhd_tendered - m_total;
    // A kept total of 100.00 against a calculated 99.98 leaves 0.02 in dhd_round.
    if (m_bKeepTotals) {
        head.dhd_round = head.dhd_tot - m_total;
    } else {
        head.dhd_tot = m_total + head.dhd_tot_prov;
        if (!DocPayment(head.dhd_typcod))
            head.dhd_tot += head.dhd_cred_amt;
        head.dhd_irsnet = m_withholding;
    }
    // False means the total is zero at the money decimals; a negative total still gives true.
    return !NoAmount(m_total);
}

// Each rate takes the header discount on the sum of its lines, the last rate first.
void CDocCalculator::FinishGroups()
{
    dhd_stru& head = *m_pHead;
    // The sums made by AddNet lack the header discount on grouped lines, so the net amount is
    // built anew from the groups.
    head.dhd_liq = CDecimal();
    for (auto group = m_netGroups.rbegin(); group != m_netGroups.rend(); ++group) {
        if (!NoValue(head.dhd_dsc)) {
            const CDecimal discount = group->net * head.dhd_dsc / 100;
            group->net = group->net - discount;
            head.dhd_dsc_f += discount;
        }
        // The group is rounded once, before its tax, so that the taxed amount and the one added to
        // dhd_liq agree.
        group->net = Money(group->net);
        if (m_bSalesTax)
            m_taxes.AddTaxAmount(group->rate, group->net + group->ecoTax, TaxIncluded());
        head.dhd_liq += group->net;
    }
}

void CDocCalculator::FinishTotal()
{
    dhd_stru& head = *m_pHead;
    if (Mode() == 1) {
        // Discounts from the paid documents win over the header's percentage, which is cleared
        // because their sum need not follow from it.
        if (!NoAmount(m_paymentDiscount)) {
            head.dhd_dsc_f = m_paymentDiscount;
            head.dhd_dsc = CDecimal();
        } else if (!NoValue(head.dhd_dsc)) {
            head.dhd_dsc_f = Money((head.dhd_liq - head.dhd_taxes) * head.dhd_dsc / 100);
        }
        // Withholding on the whole is worked out, and subtracted, when the lines brought none:
        // 1000 less a discount of 20 and 10 percent withholding gives 880.
        if (NoAmount(m_withholding) && !NoValue(head.dhd_irstax)) {
            m_withholding = Money(head.dhd_liq * head.dhd_irstax / 100);
            m_total = head.dhd_liq - head.dhd_dsc_f - m_withholding;
        } else {
            m_total = head.dhd_liq - head.dhd_dsc_f;
        }
        return;
    }

    head.dhd_taxes = Money(m_taxes.TaxesTotal());
    // A single tax entry gives the header its rate; otherwise dhd_tax stays at the zero set by
    // Init.
    if (m_taxes.size() == 1)
        head.dhd_tax = m_taxes.Lines().front().dvl_pct;
    if (!TaxIncluded()) {
        m_total =
            Money(head.dhd_liq + head.dhd_sh + head.dhd_taxes + head.dhd_taxes2 + head.dhd_taxes3 - m_withholding);
    } else {
        // The tax is already inside dhd_liq and is not added again. The total must be taken before
        // the next line turns dhd_liq into the net amount: 119 with 19 tax totals 119 and leaves
        // 100.
        m_total = head.dhd_liq + head.dhd_sh - m_withholding + head.dhd_taxes3 + head.dhd_taxes2;
        head.dhd_liq = head.dhd_liq - head.dhd_taxes;
    }
}
