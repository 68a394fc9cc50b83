// Tax, discount and unit-price formulas shared by documents, prices and screens. None of them
// rounds: callers round with ToString or ToPrecision where the document rules say so.
#include "decimal.h"

#include "decimal_text.h"

#include <string>

CDecimal CalcTax(CDecimal value, CDecimal rate, bool rateIncluded) {
    double v = value.ToDouble();
    double r = rate.ToDouble();
    return CDecimal(rateIncluded ? v - v / ((r + 100) / 100) : (v * r) / 100, 6);
}

CDecimal CalcDiscount(CDecimal value, CDecimal rate) {
    return CDecimal((value.ToDouble() * rate.ToDouble()) / 100, 6);
}

CDecimal CalcTax1(CDecimal value, CDecimal rate) { return CalcDiscount(value, rate); }

CDecimal CalcUnitPrice(CDecimal price, CDecimal percentage) {
    double p = price.ToDouble();
    return CDecimal(p - (p * percentage.ToDouble()) / 100, 6);
}

namespace {

double CombineDiscounts(double x, double y) { return (x + y) - (x * y) / 100; }

}  // namespace

CDecimal CalcDiscountNet(CDecimal d1, CDecimal d2, CDecimal d3, CDecimal d4) {
    double combined = CombineDiscounts(d1.ToDouble(), d2.ToDouble());
    combined = CombineDiscounts(combined, d3.ToDouble());
    return CDecimal(CombineDiscounts(combined, d4.ToDouble()), 6);
}

CDecimal ParseDecimal(const char* text, char decimalMark) {
    std::string kept;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == decimalMark)
            kept += '.';
        else if ((*p >= '0' && *p <= '9') || *p == '-')
            kept += *p;
    }
    return CDecimal(ReadDecimalNumber(kept.c_str()), 6);
}
