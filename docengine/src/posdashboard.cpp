#include "posdashboard.h"

#include "company.h"
#include "decimal.h"
#include "kstring.h"
#include "sysconfig.h"
#include "taxes.h"

#include <string>

namespace {

constexpr size_t kDisplayHalf = 20;

// "%20.20s" counting characters: cut to the width, else blanks before.
std::string RightAligned(const std::string& text, size_t width)
{
    const size_t characters = CharacterCount(text);
    if (characters >= width)
        return CutAndPad(text, width);
    return std::string(width - characters, ' ') + text;
}

}  // namespace

void UpdateCustomerDisplay(const dit_stru& line)
{
    CDecimal price = NetPrice(line);
    if (std::string(line.dit_s_taxinc) != "2")
        price += CalcTax(price, line.dit_tax, false);
    std::string amounts = fmtnum(line.dit_qty, 6, 5, fmtThousands | fmtCutZeros);
    amounts += ' ';
    amounts += fmtnum(line.dit_qty * price, 13, 0, fmtMoney | fmtThousands);
    const std::string text = CutAndPad(line.dit_descr, kDisplayHalf) + RightAligned(amounts, kDisplayHalf);
    SendToCustomerDisplay(text.c_str(), false);
}
