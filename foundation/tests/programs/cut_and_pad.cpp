// Prints "[" CutAndPad(text, width) "]" with the company parameter "UTF8" set to the first argument;
// the mode is read once per process, so each mode needs a process of its own. With "display" as the
// width, prints what the customer display keeps of the text instead.
#include "kstring.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    CParameters::SetParameter("UTF8", argv[1]);
    CParameters::SetLoaded();
    if (std::string(argv[3]) == "display") {
        SendToCustomerDisplay(argv[2], false);
        std::printf("[%s]\n", GetCustomerDisplayBuffer(false));
        return 0;
    }
    std::printf("[%s]\n", CutAndPad(argv[2], std::strtoul(argv[3], nullptr, 10)).c_str());
    return 0;
}
