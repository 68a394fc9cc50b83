// Prints GetDescrLen three times: before the company parameters are loaded, after loading them with
// "usr_descr_length" set to the first argument, and after changing that parameter to 70.
#include "htmltable.h"
#include "utilities.h"

#include <cstdio>

int main(int argc, char** argv)
{
    int beforeLoading = GetDescrLen();
    CParameters::SetParameter("usr_descr_length", argc > 1 ? argv[1] : "");
    CParameters::SetLoaded();
    int loaded = GetDescrLen();
    CParameters::SetParameter("usr_descr_length", "70");
    int afterChange = GetDescrLen();
    std::printf("%d %d %d\n", beforeLoading, loaded, afterChange);
    return 0;
}
