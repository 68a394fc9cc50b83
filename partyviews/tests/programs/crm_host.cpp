// A CGI program that hosts the CRM pages behind the road of a main program (sign-in through
// CLogin::LoginDefaults) as application 1010, dispatching on the module value "app" (kept in the
// session) as the main program's handler does: "/37" the lead manager (MenuCRMLeads). "dash=1"
// draws the dashboard's lead chart of the last 104 days. The company database is one laid out by
// kelm-seed; "setup=1" lays out the tables the CRM pages read and write (the tests then write their
// rows into them); "setup=1&demo=1" adds the customer and leads of the browser test.

#include "leadmanager.h"

#include "appshell.h"
#include "basicapp.h"

#include "addresses.h"
#include "dochead.h"
#include "entactions.h"
#include "entities.h"
#include "systables.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CContactPosition>());
    tables.push_back(std::make_unique<CEntityTypes>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etSalesRep));
    tables.push_back(std::make_unique<CEntityAddr>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityContact>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityAction>());
    tables.push_back(std::make_unique<CActionTypes>());
    tables.push_back(std::make_unique<CDocHead>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityLead>());
    tables.push_back(std::make_unique<CEntityLeadConfig>(kLeadFormNumber, nullptr));
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    CMyDB* db = ::GetDatabase();
    if (ok && GetCGILong("demo") != 0) {
        // A customer, a task type and two open leads of this year.
        ok = db && db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha Shop')") &&
             db->Execute("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')") &&
             db->Execute("INSERT INTO ent_leads (rfi, lea_num, lea_prod, lea_dt, lea_origin, lea_s_stt, lea_cnt_name, "
                         "lea_cnt_email, lea_ent_name) VALUES "
                         "(1, 'R1', 'Roof', NOW(), 'Email', '0', 'Ann', 'ann@one.test', 'One Ltd'), "
                         "(2, 'R2', 'Door', NOW(), 'Email', '2', 'Bob', 'bob@two.test', 'Two Ltd')");
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CCrmHost : public CBasicApp {
public:
    CCrmHost() : CBasicApp("crm", "CRM") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        if (GetCGILong("dash") != 0) {
            CLeadManagerRender dashboard(false);
            const CMyDateTime today;
            dashboard.renderGraph(today - 104, today);
            return true;
        }
        const std::string app = ExportIfSet(Session, "app");
        if (app == "/37") {
            Frame.PlaceExt(37);
            return MenuCRMLeads(true);
        }
        cgiouts("<p id=\"nomodule\">no module</p>");
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "crm_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CCrmHost>("crm", argc, argv);
}
