// A CGI program that hosts the customer relationship tasks pages behind the road of a main program
// (sign-in through CLogin::LoginDefaults) as application 1010: the numbered module of the request
// value "app" (kept in the session), "/36" the tasks manager (MenuCRMTasks standalone) and "/1001"
// the calendar (MenuCalendar), as the main program's handler calls them. The company database is one
// laid out by kelm-seed; "setup=1" lays out the tables the pages read (the tests then write their
// customers, users and tasks into them); "setup=1&demo=1" adds the customers, task types and tasks
// of the browser tests: two tasks of the signed-in user due today and in two days.

#include "appshell.h"
#include "calendar.h"
#include "crmtasks.h"

#include "basicapp.h"

#include "addresses.h"
#include "entactions.h"
#include "entities.h"
#include "systables.h"
#include "systables2.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityContact>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityAction>());
    tables.push_back(std::make_unique<CActionTypes>());
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    CMyDB* db = ::GetDatabase();
    if (ok && GetCGILong("demo") != 0)
        ok = db && db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha'), "
                               "(2, 'C2', 'O''Brien <b>x</b>')") &&
             db->Execute("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call'), ('VISIT', 'Visit')") &&
             db->Execute("INSERT INTO ent_c_act (act_dt, act_due_dt, act_user, act_user_fm, act_ety, act_ent, act_type, "
                         "act_descr, act_s_done, act_pri) VALUES (CURDATE(), CURDATE(), %lu, %lu, 'c', 1, 'CALL', "
                         "'Call Alpha', '0', 2), (CURDATE(), CURDATE() + INTERVAL 2 DAY, %lu, %lu, 'c', 2, 'VISIT', "
                         "'Visit <i>them</i>', '0', 1)",
                         CQuorinUser::m_nUserRFI, CQuorinUser::m_nUserRFI, CQuorinUser::m_nUserRFI,
                         CQuorinUser::m_nUserRFI);
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CTasksHost : public CBasicApp {
public:
    CTasksHost() : CBasicApp("tasks", "Tasks") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        std::string module = ExportIfSet(Session, "app");
        if (module.empty())
            module = "/36";
        if (module == "/36")
            return MenuCRMTasks(true, false);
        if (module == "/1001")
            return MenuCalendar(true);
        return false;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "tasks_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CTasksHost>("tasks", argc, argv);
}
