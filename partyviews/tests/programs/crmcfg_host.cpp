// A CGI program that hosts the CRM preference pages behind the road of a main program (sign-in
// through CLogin::LoginDefaults) as application 1010. "page" (kept in the session) chooses: "followcfg" the follow-up
// preferences (form 38; "call_cfg" of the request kept in the session as the follow-up module
// keeps it; "<p id=\"closed\">1</p>" when the page did not draw), "attrs" the customer attribute
// boxes with the codes of the customers that pass the choices ("<p id=\"passing\">"; "attrs_post"
// marks a posted choice), "camps" the campaign page as a module reaches it (CPromotionCampaign::Home;
// "<p id=\"closed\">1</p>" when it drew nothing). "setup=1" lays out the tables the pages read.

#include "appshell.h"
#include "campaigns.h"
#include "followupconfig.h"

#include "basicapp.h"

#include "doctypes.h"
#include "entactions.h"
#include "entities.h"
#include "recattributes.h"
#include "systables.h"
#include "systables2.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "users.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CEntityFile>(nullptr, etSalesRep));
    tables.push_back(std::make_unique<CEntityClasses>(nullptr, etCustomer));
    tables.push_back(std::make_unique<CPromotionCampaign>());
    tables.push_back(std::make_unique<CRecordAttributes>(etCustomer, 0, 0));
    tables.push_back(std::make_unique<CActionTypes>());
    tables.push_back(std::make_unique<CDocumentSeries>());
    bool ok = true;
    for (auto& table : tables)
        ok = ok && table->CheckSQLTable();
    cgiout("<p id=\"setup\">%d</p>", ok ? 1 : 0);
}

// The boxes, then the customers whose record holds every checked attribute.
void AttributePage()
{
    CAttrBoxes boxes(etCustomer);
    boxes.ReadChoices(PresentInCGI("attrs_post"));
    boxes.DrawBoxes(modeAdd);
    CEntityFile customers(nullptr, etCustomer);
    customers.SetOrderBy("ent_id");
    std::string passing;
    if (customers.RSDeclare(__FILE__, __LINE__) && customers.RSOpen()) {
        while (customers.RSFetch())
            if (boxes.Passes(customers))
                passing += std::string(passing.empty() ? "" : " ") + TrimLeft(customers.GetStr("ent_id"));
        customers.RSClose();
    }
    cgiout("<p id=\"passing\">%s</p>", passing.c_str());
}

class CCrmConfigHost : public CBasicApp {
public:
    CCrmConfigHost() : CBasicApp("crmcfg", "CRM preferences") {}

    bool Run() override
    {
        if (GetCGILong("setup") != 0) {
            LayOutTables();
            return true;
        }
        const std::string page = ExportIfSet(Session, "page");
        if (page == "followcfg") {
            if (PresentInCGI("call_cfg"))
                Session.SetN("call_cfg", GetCGILong("call_cfg"));
            if (!FollowUpConfigPage(38, nullptr))
                cgiouts("<p id=\"closed\">1</p>");
            return true;
        }
        if (page == "camps") {
            CPromotionCampaign campaigns;
            if (!campaigns.Home())
                cgiouts("<p id=\"closed\">1</p>");
            return true;
        }
        if (page == "attrs") {
            AttributePage();
            cgiHiddenInput("attrs_post", "1");
            return true;
        }
        return false;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "crmcfg_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CCrmConfigHost>("crmcfg", argc, argv);
}
