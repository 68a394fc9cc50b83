// A CGI program that hosts the lead import behind the road of a main program (sign-in through
// CLogin::LoginDefaults) as application 1010: each request is offered to RunLeadImport first, as
// the lead manager does; when the import does not answer, a stand-in of the manager's page is drawn
// (<p id="leadpage">) with the top menu's data import entry. "setup=1" lays out the tables the
// import reads and writes.

#include "appshell.h"
#include "leadimport.h"
#include "topmenu.h"

#include "basicapp.h"

#include "systables.h"

#include "cgi_input.h"
#include "cgi_output.h"

namespace {

class CLeadImportHost : public CBasicApp {
public:
    CLeadImportHost() : CBasicApp("leads", "Leads") {}

    bool Run() override
    {
        CEntityLead leads;
        if (GetCGILong("setup") != 0) {
            // The leads, their preferences, the user profile (the last source) and the log.
            CEntityLeadConfig config(kLeadFormNumber, nullptr);
            CSysUserProfile profile;
            CSysLog log;
            const bool ok = leads.CheckSQLTable() && config.CheckSQLTable() && profile.CheckSQLTable() &&
                            log.CheckSQLTable();
            cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
            return true;
        }
        if (RunLeadImport(leads))
            return true;
        AddDataImportMenu(TopMenu);
        SetTopMenu(&TopMenu);
        cgiouts("<p id=\"leadpage\">leads</p>");
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "leadimport_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CLeadImportHost>("leads", argc, argv);
}
