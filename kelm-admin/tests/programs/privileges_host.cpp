// A CGI program that hosts the profile screen (SysPrivForm) behind the request road with sign-in,
// as the administration program runs its table screens: "screen=priv" (kept in the session) runs
// its Home. "setup=1" lays out
// the tables the screens read and write (the tests then write their rows into them).

#include "sysprivileges.h"

#include "appshell.h"
#include "basicapp.h"

#include "doctypes.h"
#include "entities.h"
#include "pos.h"
#include "prices.h"
#include "systables.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<SysPrivTable>());
    tables.push_back(std::make_unique<SysPrivItemsTable>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etSalesRep));
    tables.push_back(std::make_unique<CPOSWorkstation>());
    tables.push_back(std::make_unique<CItemPriceList>());
    tables.push_back(std::make_unique<CDocumentSeries>());
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CPrivilegesHost : public CBasicApp {
public:
    CPrivilegesHost() : CBasicApp("admin", "Admin") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        const std::string screen = ExportIfSet(Session, "screen");
        if (screen == "priv") {
            SysPrivForm profiles;
            profiles.Home();
        }
        return true;
    }
    unsigned AppNumber() override { return 9090; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "privileges_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CPrivilegesHost>("admin", argc, argv);
}
