// The taxes of a document summed per rate, and the net unit price of a line.
//
// Tax is computed per rate on the accumulated base, not per line: each addition recomputes the
// line's tax from its running base, so rounding happens once per rate (in TaxesTotal).

#include "taxes.h"

#include "numfmt.h"

#include <cstring>

namespace {

unsigned CurrencyDecimals()
{
    CCurrency* currency = GetCurrency();
    return currency ? currency->GetDecimals() : 2u;
}

CDecimal Rounded(CDecimal value, unsigned decimals)
{
    value.ToPrecision(decimals);
    return value;
}

bool TaxIncluded(const dvl_stru& line) { return std::strcmp(line.dvl_s_net, "1") == 0; }

}  // namespace

dvl_stru& CDocTaxes::GetRecord(const CDecimal& rate)
{
    for (dvl_stru& line : m_Lines) {
        if (line.dvl_pct == rate)
            return line;
    }
    dvl_stru& line = m_Lines.emplace_back();
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    line.dvl_pct = rate;
    return line;
}

// The line's second amount follows from the first and the tax, so that after every addition
// dvl_netamt = dvl_amt + dvl_val holds whichever kind of amount was added.
CDecimal CDocTaxes::AddTaxAmount(const CDecimal& rate, const CDecimal& amount, bool taxIncluded)
{
    dvl_stru& line = GetRecord(rate);
    const CDecimal added = Rounded(amount, CurrencyDecimals());
    if (taxIncluded) {
        std::strcpy(line.dvl_s_net, "1");
        line.dvl_netamt = line.dvl_netamt + added;
        line.dvl_val = CalcTax(line.dvl_netamt, rate, true);
        line.dvl_amt = line.dvl_netamt - line.dvl_val;
        return CalcTax(added, rate, true);
    }
    std::strcpy(line.dvl_s_net, "0");
    line.dvl_amt = line.dvl_amt + added;
    line.dvl_val = CalcTax(line.dvl_amt, rate, false);
    line.dvl_netamt = line.dvl_amt + line.dvl_val;
    return CalcTax(added, rate, false);
}

CDecimal CDocTaxes::AddMarginTaxAmount(const CDecimal& rate, const CDecimal& amount, const CDecimal& cost)
{
    const CDecimal margin = amount - cost;
    AddTaxAmount(rate, margin, false);
    return margin * rate / 100;
}

CDecimal CDocTaxes::AddTaxItems(const std::vector<dvl_stru>& items)
{
    CDecimal total;
    for (const dvl_stru& item : items) {
        if (TaxIncluded(item))
            total = total + AddTaxAmount(item.dvl_pct, item.dvl_netamt, true);
        else
            total = total + AddTaxAmount(item.dvl_pct, item.dvl_amt, false);
    }
    return total;
}

CDecimal CDocTaxes::TaxesTotal()
{
    const unsigned decimals = CurrencyDecimals();
    CDecimal total;
    for (dvl_stru& line : m_Lines) {
        if (TaxIncluded(line)) {
            line.dvl_val = Rounded(CalcTax(line.dvl_netamt, line.dvl_pct, true), decimals);
            line.dvl_amt = line.dvl_netamt - line.dvl_val;
        } else {
            line.dvl_val = Rounded(CalcTax(line.dvl_amt, line.dvl_pct, false), decimals);
        }
        total = total + line.dvl_val;
    }
    return Rounded(total, decimals);
}

CDecimal NetPrice(const dit_stru& line)
{
    CDecimal price = CalcUnitPrice(line.dit_up, line.dit_dsc1);
    price = CalcUnitPrice(price, line.dit_dsc2);
    return CalcUnitPrice(price, line.dit_dsc3);
}
