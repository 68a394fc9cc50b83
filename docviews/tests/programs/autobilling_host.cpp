// A CGI program that hosts the document screens of automatic billing, batch printing and transport-
// document validation as the main program's handler does, run as a real process by the tests, in a
// day-first company on the sales side (area "B", customers) with the first user signed in.
//
//   billing=1|2     CAutoBillingBrowser; 10|20 CAutoBillingBrowserDiscret (kept in the session);
//                   with the session value "vkr2142" 1 and billing 10 or more, the transport list
//   bprinting=...   (or the button "_lPrint") batch printing; with print=1 its printing request
//   print=1, pdf=1  the request is a printing request (a PDF with pdf)
//   priv=<n>        the signed-in user's privilege profile
// When a list declines the request the page carries <p id="ordinary">ordinary list</p> instead.

#include "batchprint.h"
#include "billing_handler.h"
#include "transportdocs_saft.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "users.h"

#include "document_host.h"
#include "company.h"

namespace {

void OrdinaryList() { cgiouts("<p id=\"ordinary\">ordinary list</p>"); }

class CAutoBillingHost : public CDocumentTestHost {
public:
    CAutoBillingHost() : CDocumentTestHost("autobilling_host") {}

    bool Run() override
    {
        Frame.SetAreaCode("B");
        CQuorinUser::SetProfile(static_cast<unsigned long>(GetCGILong("priv")));
        // The company's record in full, as the transport-documents file writes it.
        if (CSysCompany* company = GetCompany(); company && company->RowLoad("rfi>0"))
            company->Initialize();
        CAppStatus::AddClientScript("my_submit.js");
        if (GetCGILong("print") != 0) {
            CAppStatus::SetPrinting(true);
            if (GetCGILong("pdf") != 0)
                EnablePDFOutput(true);
        }
        if (ButtonClicked("_lPrint") || GetCGILong("bprinting") != 0) {
            CPrintingBrowser list;
            list.SetDocMenu(dmAll);
            if (CAppStatus::IsPrinting())
                return list.ProcessAllDocs();
            if (!list.Run())
                OrdinaryList();
            return true;
        }
        ExportIfSet(Session, "billing");
        ExportIfSet(Session, "vkr2142");
        const long billing = static_cast<long>(Session.GetN("billing"));
        if (billing >= 10 && Session.GetN("vkr2142") == 1) {
            CTransportDocsSAFTBrowser list;
            list.SetDocMenu(dmAll);
            return list.Manager();
        }
        const bool listed = RunBillingList();
        if (!listed) {
            Session.SetN("billing", 0);
            Session.SetN("vkr2142", 0);
            OrdinaryList();
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartDocumentProgram("autobilling_host", argc, argv))
        return cgi_exit;
    CAutoBillingHost app;
    return ServeTestPage(app);
}
