// A CGI program that shows the main program's side menu, home page and task alerts behind the request
// road of a main program (sign-in through CLogin::LoginDefaults) as application 1010 with the
// identifier "kelm", so that the tests see them as the dispatcher shows them. The request value
// "app" and "fam" are kept in the session as the dispatcher keeps them; then "page":
//   "side"    the side menu registered (the page frame draws it beside an empty body)
//   "home"    the home page
//   "alerts"  the task alerts of a sign-in, with the side menu registered (the header's flag)
//   "seen"    the user profile's "talert" set to today, as the tasks page does when it lists alerts
//   "module"  the item of module "module" added to a group of its own, which is drawn
// Every page writes the day the program takes as today in <p id="today">.

#include "homepage.h"
#include "sidemenu.h"

#include "appshell.h"
#include "basicapp.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "session.h"

#include <string>

namespace {

class CMenuHost : public CBasicApp {
public:
    CMenuHost() : CBasicApp("kelm", "Kelm") {}

    bool Run() override
    {
        ExportIfSet(Session, "app");
        ExportIfSet(Session, "fam");
        const std::string page = GetCGIValue("page");
        cgiout("<p id=\"today\">%s</p>", CMyDateTime().GetY4MD());
        if (page == "side") {
            RegisterSideMenu();
        } else if (page == "home") {
            RegisterSideMenu();   // as the dispatcher does before it decides on the home page
            DrawHomeMenuPage(*this);
        } else if (page == "alerts") {
            CheckTaskAlerts();
            RegisterSideMenu();
        } else if (page == "seen") {
            UserProfile.Set("talert", CMyDateTime().GetY4MD());
        } else if (page == "module") {
            CModuleMenuGroup group;
            AddModuleItem(group, static_cast<unsigned>(GetCGILong("module")));
            group.DrawIt();
        }
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sMain_Menu"; }
    const char* ScriptName() override { return "menu_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CMenuHost>("quorin", argc, argv);
}
