// A CGI program that serves the pop-ups of the document pickers (picker_pages.h) as a main program
// does, without sign-in, over the engine's company of the record screen tests; the session is the
// one the request names ("sid").
//
//   side=s      the pickers of the supplier side (else the customer side)
//   company=1   the company record (row 1) is read first, as the request road reads it
//   priv=<n>    the user's privilege profile (none without it)
//   diag=1      the request's statements are logged in temp/, for the tests that count them

#include "picker_pages.h"

#include "basicapp.h"
#include "company.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "errors.h"
#include "sysconfig.h"
#include "users.h"

#include "test_page_host.h"

namespace {

class CDocPickersHost : public CBasicApp {
public:
    CDocPickersHost() : CBasicApp("doc_pickers", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sDocuments"; }
    const char* ScriptName() override { return "doc_pickers.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        if (GetCGILong("company") == 1) {
            CSysCompany* company = GetCompany();
            if (company && company->RowLoad(1ul))
                company->Initialize();
        }
        if (!ServeDocPickerPage())
            cgiouts("<p id=\"host\">no picker</p>");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("doc_pickers", argc, argv))
        return cgi_exit;
    UseDayFirstCompany();
    SetDocLangID("PT");
    Frame.SetAreaCode("D");
    Frame.SetEntType(GetCGIValue("side")[0] == 's' ? etSupplier : etCustomer);
    CQuorinUser::SetUserRFI(1);
    CQuorinUser::SetProfile(static_cast<unsigned long>(GetCGILong("priv")));
    CDocPickersHost app;
    return ServeTestPage(app, [](CMyDB&) {
        SetDiagnosticsMode(static_cast<char>(GetCGILong("diag")));
        return true;
    });
}
