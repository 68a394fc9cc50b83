// The installation root of the print tests, set before any test runs.
#include "print_world.h"

namespace print_test {

TempFolder& InstallRoot()
{
    static TempFolder root("kelm-print");
    return root;
}

}  // namespace print_test

namespace {

const bool g_rootFixed = [] {
    SetDirPath(print_test::InstallRoot().Path().c_str());
    DirPath(dirWww);
    return true;
}();

}  // namespace
