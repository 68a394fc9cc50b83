// The installation root of the point of sale's tests, set before any test runs (a process fixes its
// web directory on first use): the sale's templates of the source tree in its www/includes.
#include "pos_world.h"

#include "sysconfig.h"

namespace pos_test {

TempFolder& InstallRoot()
{
    static TempFolder root("kelm-pos");
    return root;
}

}  // namespace pos_test

namespace {

// Fixed when the tests start rather than by an initializer: the libraries' own state is made by
// theirs, whose order against this file's is not defined.
class FixedRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        TempFolder& root = pos_test::InstallRoot();
        root.MakeFolders("www/includes");
        root.MakeFolders("www/html/0");
        root.MakeFolders("temp");
        for (const char* file : {"quorinpos_v5_paymt.html", "quorinpos_v5_customer.html"})
            root.WriteFile(std::string("www/includes/") + file,
                           ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + file));
        SetDirPath(root.Path().c_str());
        DirPath(dirWww);
    }
};

[[maybe_unused]] ::testing::Environment* const g_rootFixed = ::testing::AddGlobalTestEnvironment(new FixedRoot);

}  // namespace
