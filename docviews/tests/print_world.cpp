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

// Fixed when the tests start rather than by an initializer: the libraries' own state is made by
// theirs, whose order against this file's is not defined.
class FixedRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetDirPath(print_test::InstallRoot().Path().c_str());
        DirPath(dirWww);
    }
};

[[maybe_unused]] ::testing::Environment* const g_rootFixed = ::testing::AddGlobalTestEnvironment(new FixedRoot);

}  // namespace
