// A CGI program that hosts the customer follow-up (module 38) behind the road of a main program
// (sign-in through CLogin::LoginDefaults) as application 1010: each request runs
// MenuCRMContactCustomers as the main program's handler does. "setup=1" lays out the tables the
// list and the call page read (the tests then write their customers, quotes and tasks into them);
// "setup=1&demo=1" adds the customer, contact, quote and task type of the browser test.

#include "appshell.h"
#include "followup.h"
#include "followupconfig.h"

#include "basicapp.h"

#include "articles.h"
#include "currencies.h"
#include "dochead.h"
#include "docitems.h"
#include "doctypes.h"
#include "entactions.h"
#include "entities.h"
#include "recattributes.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "systables2.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "sysconfig.h"

#include <memory>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CSysCurrency>());
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CSysExchange>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etSalesRep));
    tables.push_back(std::make_unique<CEntityAddr>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityContact>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityClasses>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CRecordAttributes>(etCustomer, 0, 0));
    tables.push_back(std::make_unique<CEntityAction>());
    tables.push_back(std::make_unique<CActionTypes>());
    tables.push_back(std::make_unique<CDocHead>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CDocItems>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CContractFile>());
    tables.push_back(std::make_unique<CStockMove>());
    tables.push_back(std::make_unique<CStockItem>());
    tables.push_back(std::make_unique<CDocumentSeries>());
    tables.push_back(std::make_unique<CFollowUpConfig>(38, etCustomer));
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    CMyDB* db = ::GetDatabase();
    if (ok && GetCGILong("demo") != 0) {
        // The browser test's customer with a contact and an open quote, and a task type.
        ok = db && db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha <b>x</b>')") &&
             db->Execute("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email) VALUES (1, 'Ann', 'ann@alpha.test')") &&
             db->Execute("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_stt, dhd_s_tmp, "
                         "dhd_liq, dhd_tot) VALUES (1, 'Qc', 'OR', '5', CURDATE(), '000000', '0', 90, 90)") &&
             db->Execute("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')");
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CFollowUpHost : public CBasicApp {
public:
    CFollowUpHost() : CBasicApp("followup", "Follow-up") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        Frame.PlaceBs("C");
        MenuCRMContactCustomers();
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "followup_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CFollowUpHost>("followup", argc, argv);
}
