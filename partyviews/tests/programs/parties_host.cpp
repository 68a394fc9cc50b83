// A CGI program that hosts the entity modules behind the road of a main program (sign-in through
// CLogin::LoginDefaults) as application 1010: the area letter ("C" customers, "V" suppliers, "F"
// sales representatives) comes from the request value "area" (kept in the session) and each request
// constructs a CEntBrowser of the module's kind and calls Manager, as the main program's handler
// does; "pop_up=ent_view" runs it in a pop-up page. Area "W" runs the projects module
// (CProjectBrowser). "wEnt" opens the entity picker, with "ent_new2"
// the occasional-customer picker. The company database is one laid out by kelm-seed; "setup=1" lays
// out the tables the modules read (the tests then write their entities into them); "setup=1&demo=1"
// adds the customers, document heads and the default customer class of the browser tests, "projects=1"
// a project with an invoice.

#include "appshell.h"
#include "entbrowser.h"
#include "entpickers.h"
#include "entreports.h"
#include "projectbrowser.h"

#include "basicapp.h"

#include "addresses.h"
#include "articles.h"
#include "currencies.h"
#include "discounts.h"
#include "dochead.h"
#include "docitems.h"
#include "doctypes.h"
#include "paytypes.h"
#include "projects.h"
#include "entities.h"
#include "entactions.h"
#include "recattributes.h"
#include "stockmoves.h"
#include "systables.h"
#include "systables2.h"

#include "appcontext.h"
#include "appstatus.h"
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
    tables.push_back(std::make_unique<CSysCurrency>());
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CContactPosition>());
    for (EntTypeEnum letter : {etCustomer, etSupplier, etSalesRep}) {
        tables.push_back(std::make_unique<CEntityFile>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityAddr>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityContact>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityClasses>(nullptr, letter));
        tables.push_back(std::make_unique<CRecordAttributes>(letter, 0, 0));
        tables.push_back(std::make_unique<CDscGrp>(nullptr, letter));
        tables.push_back(std::make_unique<CDscItem>(nullptr, letter));
    }
    // The reports and letters read both sides' document heads and lines, the moves with their
    // articles, the sales series, the age limits, the rates and the letters' text blocks.
    for (EntTypeEnum letter : {etCustomer, etSupplier}) {
        tables.push_back(std::make_unique<CDocHead>(nullptr, letter));
        tables.push_back(std::make_unique<CDocItems>(nullptr, letter));
    }
    tables.push_back(std::make_unique<CStockMove>());
    tables.push_back(std::make_unique<CStockItem>());
    tables.push_back(std::make_unique<CDocumentSeries>());
    tables.push_back(std::make_unique<CDscCat>());
    tables.push_back(std::make_unique<CEntityTypes>());
    tables.push_back(std::make_unique<CDebtAges>());
    tables.push_back(std::make_unique<CSysExchange>());
    tables.push_back(std::make_unique<CTextBlock>());
    tables.push_back(std::make_unique<CProjectFile>());
    tables.push_back(std::make_unique<CEntityAction>());   // the customers' tasks tab
    tables.push_back(std::make_unique<CActionTypes>());
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    CMyDB* db = ::GetDatabase();
    if (ok && GetCGILong("demo") != 0) {
        // Two customers (the first recently used), and the one-off customers of three document heads:
        // "Walk In" twice with short data, "Walk Out" with address lines at their offsets.
        const std::string full = std::string("Walk Out") + std::string(72, ' ') + "Line one" + std::string(32, ' ') +
                                 "Line two";
        ok = db && db->Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha'), "
                               "(2, 'C2', 'O''Brien <b>x</b>')") &&
             db->Execute("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) VALUES (1, 'B1', 'Main St')") &&
             db->Execute("INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES (%lu, 'ent_c_ent', 1, NOW())",
                         CQuorinUser::m_nUserRFI) &&
             db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_ent_data) VALUES (5, 'Walk In'), (9, 'Walk In'), (7, '%s')",
                         full.c_str()) &&
             db->Execute("INSERT INTO ent_c_cls (cls_id, cls_descr, cls_s_dft) VALUES ('GEN', 'General', '1')");
    }
    if (ok && GetCGILong("projects") != 0) {
        // A project with one invoice of the first customer, for the browser tests of the projects module.
        ok = db && db->Execute("INSERT INTO project_file (rfi, prj_id, prj_title, prj_ent) VALUES (1, 'P1', 'Demo', 1)") &&
             db->Execute("INSERT INTO doc_c_dhd (rfi, dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, "
                         "dhd_prj, dhd_s_tmp, dhd_dt, dhd_tot, dhd_liq, dhd_cur) VALUES (11, 'I', 'Ic', '001000', 'FT', "
                         "'11', 1, 1, '0', '2025-02-10', 50, 50, 'EUR')");
    }
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

class CPartiesHost : public CBasicApp {
public:
    CPartiesHost() : CBasicApp("parties", "Parties") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        std::string area = ExportIfSet(Session, "area");
        if (area.empty())
            area = "C";
        Frame.PlaceBs(area.c_str());
        if (GetCGILong("wEnt") != 0) {
            AppSubtitle("_sEntity_Search");
            cgiHiddenInput("wEnt", "2");
            CAppStatus::AddClientScript("selectent.js");
            if (*GetCGIValue("ent_new2")) {
                CEntSearchTemp temp;
                temp.SelectItem();
            } else {
                CEntSearch search;
                search.SelectItem();
            }
            return true;
        }
        if (std::string(GetCGIValue("pop_up")) == "ent_view")
            SetPopup();
        if (area == "W") {
            CProjectBrowser projects(0);
            return projects.Manager();
        }
        std::unique_ptr<CEntBrowser> list = std::make_unique<CEntBrowser>();
        return list->Manager();
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "parties_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CPartiesHost>("parties", argc, argv);
}
