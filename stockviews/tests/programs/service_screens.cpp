// A CGI program serving the services page, the services picker and the other-items page through
// the application shell's road (sign-in, session, print and download requests, privileges), as the
// main program does, over a company laid out by kelm-seed. Run as a real process by the tests and
// served to the browser tests. The pages are those of the articles area ("A").
//
// Request fields of the test itself:
//   page=services   the services page (the default); page=other the other-items page; page=menu the
//                   services table with its quick search; page=pick the services picker of a
//                   document line (as "wSrv": a pop-up with "selectitem.js")
//   tables=1        before the page: every table the pages read or write

#include "appshell.h"
#include "servicescreens.h"

#include "doctypes.h"
#include "entities.h"
#include "params.h"
#include "taxes.h"

#include "basicapp.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "sysconfig.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool CreateTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.emplace_back(new CServiceFile());
    tables.emplace_back(new CStockMove());
    tables.emplace_back(new CEntityTypes());
    tables.emplace_back(new CTaxes());
    tables.emplace_back(new CSysParams());
    tables.emplace_back(new CDataImportFile());
    for (EntTypeEnum letter : {etCustomer, etSupplier}) {
        tables.emplace_back(new CDocHead(nullptr, letter));
        tables.emplace_back(new CDocItems(nullptr, letter));
        tables.emplace_back(new CEntityFile(nullptr, letter));
    }
    for (auto& table : tables)
        if (!table->CheckSQLTable())
            return false;
    return true;
}

class CServiceScreens : public CBasicApp {
public:
    CServiceScreens() : CBasicApp("service_screens", "Services") {}

    bool Run() override
    {
        Frame.SetAreaCode("A");
        if (GetCGILong("tables") != 0 && !CreateTables())
            return false;
        const std::string page = GetCGIValue("page");
        if (page == "other") {
            OtherItemsHome();
        } else if (page == "menu") {
            cgiHiddenInput("page", "menu");
            CServiceMenu menu;
            menu.Home();
        } else if (page == "pick") {
            SetPopup();
            CAppStatus::AddClientScript("selectitem.js");
            cgiHiddenInput("page", "pick");
            CServiceMenu picker;
            picker.SelectItem();
        } else {
            ServicesHome();
        }
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sServices"; }
    const char* ScriptName() override { return "service_screens.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CServiceScreens>("service_screens", argc, argv);
}
