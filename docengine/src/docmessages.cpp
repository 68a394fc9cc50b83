#include "docmessages.h"

#include "company.h"

void AppendSentence(std::string& text, const char* sentence)
{
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (!text.empty())
        text += ' ';
    if (sentence)
        text += sentence;
}

const char* fmtnum_Money(unsigned flags, int width, const CDecimal& amount)
{
    return fmtnum(amount, width, 0, flags | fmtMoney | fmtThousands);
}

const char* fmtnum_Quantity(unsigned flags, int width, const CDecimal& quantity)
{
    return fmtnum(quantity, width, 5, flags | fmtThousands | fmtCutZeros);
}

const char* fmtnum_Decimals(unsigned flags, int decimals, int width, const CDecimal& value)
{
    return fmtnum(value, width, decimals == 1 ? 2 : decimals, flags | fmtThousands | fmtCutZeros);
}
