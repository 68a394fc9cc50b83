// A CGI program that hosts the document record screen as the document lists do: each request
// creates the screen, calls BrowserClient (EntityClient with "entity=1") and deletes it. Run as a
// real process by the tests over the engine's company of the print tests; the session is the one
// the request names ("sid"), so the screen's state values ("DDet:stt", "DDet:step", "DDet:rfi",
// "tmpdoc") carry over from request to request.
//
//   rights=admin   the user has the administrator profile (sys_priv row 1)
//   rights=edit    the profile holding the documents module's view, edit and delete permissions (row 2)
//   (none)         the profile holding only the module's view permission (row 3)
//   settmp=<n>     the session's "tmpdoc" is set to n before the screen runs (a second tab's copy)
//   side=s         the screen of the supplier side's documents, side=a of the stock's (else the customer side's)
//   company=1      the company record (row 1) is read, as the request road reads it: its settings count
//
// After the screen the page carries <p id="host">shown=<0|1> stt=<state> rfi=<DDet:rfi>
// tmpdoc=<tmpdoc></p>; shown=0 is where a list would show its rows.

#include "docdetails.h"

#include "basicapp.h"
#include "company.h"
#include "kelmmodule.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include "test_page_host.h"

#include <cstring>
#include <memory>

namespace {

class CDocScreenHost : public CBasicApp {
public:
    CDocScreenHost() : CBasicApp("doc_screen", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sDocuments"; }
    const char* ScriptName() override { return "doc_screen.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        const char* rights = GetCGIValue("rights");
        CQuorinUser::m_nUserPriv = std::strcmp(rights, "admin") == 0 ? 1 : std::strcmp(rights, "edit") == 0 ? 2 : 3;
        if (PresentInCGI("settmp"))
            Session.SetN("tmpdoc", GetCGILong("settmp"));
        if (GetCGILong("company") == 1) {
            CSysCompany* company = GetCompany();
            if (company && company->RowLoad(1ul))
                company->Initialize();
        }
        CAppStatus::AddClientScript("print.js");
        std::unique_ptr<CDocDetails, void (*)(CDocDetails*)> screen(AllocateDocDetails(), DeleteDocDetails);
        const bool shown = GetCGILong("entity") == 1 ? screen->EntityClient() : screen->BrowserClient();
        cgiout("<p id=\"host\">shown=%d stt=%d rfi=%lu tmpdoc=%lu</p>", shown ? 1 : 0,
               static_cast<int>(screen->State().GetState()), screen->GetRFI(), Session.GetN("tmpdoc"));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("doc_screen", argc, argv))
        return cgi_exit;
    UseDayFirstCompany();
    SetDocLangID("PT");
    Frame.SetAreaCode("D");
    const char side = GetCGIValue("side")[0];
    Frame.SetEntType(side == 's' ? etSupplier : side == 'a' ? etArticle : etCustomer);
    CQuorinUser::SetUserRFI(1);
    CDocScreenHost app;
    return ServeTestPage(app);
}
