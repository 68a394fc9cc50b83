// Prints "[" the customer display's first line "]" after UpdateCustomerDisplay of one line, with
// the company parameter "UTF8" set to the first argument: the mode is read once per process, so
// each mode needs a process of its own. Arguments: the mode, the description, the quantity, the
// unit price and dit_s_taxinc; the tax rate is 23.
#include "posdashboard.h"

#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    CParameters::SetParameter("UTF8", argv[1]);
    CParameters::SetLoaded();
    dit_stru line;
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    std::snprintf(line.dit_descr, sizeof line.dit_descr, "%s", argv[2]);
    line.dit_qty = CDecimal(argv[3]);
    line.dit_up = CDecimal(argv[4]);
    std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", argv[5]);
    line.dit_tax = CDecimal(23);
    UpdateCustomerDisplay(line);
    std::printf("[%s]\n", GetCustomerDisplayBuffer(false));
    return 0;
}
