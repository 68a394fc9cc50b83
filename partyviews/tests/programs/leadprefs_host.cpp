// A CGI program that hosts the controller of the lead preferences behind the road of a main program
// (sign-in through CLogin::LoginDefaults) as application 1010, as the lead pages run it: "call_cfg"
// from the request kept in the session, CEntityLeadConfig::HandleControls, then, while "call_cfg" is
// 1, the row shown (when the controller loaded none, the one shown before, else the user's own
// role's) as
// <p id="shown">record number|role|sources</p>, or <p id="closed">1</p> once Back closed the page.
// "setup=1" lays out the preferences and task-type tables.

#include "entitylead.h"

#include "appshell.h"
#include "basicapp.h"

#include "entactions.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"

#include <string>

namespace {

class CLeadPrefsHost : public CBasicApp {
public:
    CLeadPrefsHost() : CBasicApp("leadprefs", "Lead preferences") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            CEntityLeadConfig config(kLeadFormNumber, nullptr);
            CActionTypes types;
            cgiout("<p id=\"setup\">%d</p>", config.CheckSQLTable() && types.CheckSQLTable() ? 1 : 0);
            return true;
        }
        if (*GetCGIValue("call_cfg"))
            Session.SetN("call_cfg", GetCGILong("call_cfg"));
        CEntityLeadConfig config(kLeadFormNumber, nullptr);
        config.HandleControls();
        if (Session.GetN("call_cfg") != 1) {
            cgiouts("<p id=\"closed\">1</p>");
            return true;
        }
        config.LoadShownConfig();
        const std::string row = std::to_string(config.GetInt("rfi")) + "|" + std::to_string(config.GetInt("cfg_lea_priv")) +
                                  "|" + config.GetStr("cfg_lea_origin");
        cgiout("<p id=\"shown\">%s</p>", HtmlEscaped(row.c_str()).c_str());
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "leadprefs_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CLeadPrefsHost>("leadprefs", argc, argv);
}
