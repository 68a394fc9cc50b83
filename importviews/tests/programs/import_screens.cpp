// A CGI program hosting the import screens of the test importer (../test_importer.h) in the
// customers area ("C", entity letter "c"), run as a real process by the tests and served to the
// browser tests. Every request continues the session named by "sid" (with its cookie); the screen's
// mode and layout are its session values "imp:mode" and "imp:rfi" (or the posted fields of that name).
// The tables sys_imp, sys_iit, tst_imp and sys_params (the layout codes' counter) are created on the
// first request.

#include "../test_importer.h"

#include "params.h"

#include "basicapp.h"
#include "kelmmodule.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include "test_page_host.h"

namespace {

class CImportScreens : public CBasicApp {
public:
    CImportScreens() : CBasicApp("import_screens", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sData_Import"; }
    const char* ScriptName() override { return "import_screens.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CDataImportItem mappings;
        CTestImportRows rows;
        CSysParams parameters;
        CTestImporter importer;
        if (!importer.CheckSQLTable() || !mappings.CheckSQLTable() || !rows.CheckSQLTable() ||
            !parameters.CheckSQLTable())
            return false;
        Frame.SetAreaCode("C");
        Frame.SetEntType(etCustomer);
        return importer.Home();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("import_screens", argc, argv))
        return cgi_exit;
    UseDayFirstCompany();
    CImportScreens app;
    return ServeTestPage(app);
}
