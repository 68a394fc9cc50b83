// The home page of kelm-app and the task alerts of a sign-in.

#include "homepage.h"

#include "sidemenu.h"
#include "sidemenu_links.h"

#include "basicapp.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <string>

namespace {

void DrawGroup(CModuleMenuGroup& group)
{
    PrepareMenuState();
    group.BuildItems();
    group.DrawIt();
}

}  // namespace

void DrawHomeMenuPage(CBasicApp& app)
{
    // The home page's own group objects, apart from the side menu's.
    static MenuGroupSet groups;
    app.SetSideMenu(nullptr);
    AppTitle("_sYour_Software");
    CAppStatus::AddClientScript("appmenu.js");   // open_app of the items that open another program

    CHtml table;
    table.TableBegin("menupage");
    // Every group is drawn, empty or not: what it shows depends on the user's rights item by item.
    CModuleMenuGroup* const cells[][3] = {
        {&groups.financial, nullptr, nullptr},
        {&groups.crm, nullptr, nullptr},
        {&groups.customers, nullptr, nullptr},
        {&groups.sales, nullptr, nullptr},
        {&groups.products, &groups.services, &groups.suppliers},
        {&groups.system, nullptr, nullptr},
    };
    for (const auto& cell : cells) {
        table.CellBeginC(1, nullptr, 1, 0);
        for (CModuleMenuGroup* group : cell)
            if (group)
                DrawGroup(*group);
        table.CellEnd();
    }
    table.TableEnd();
}

bool CheckTaskAlerts()
{
    CMyDateTime today;
    const std::string seen = UserProfile.Get("talert");
    if (!seen.empty() && seen == today.GetY4MD())
        return false;   // the alerts were opened today already

    // Due by the end of today: at or before tomorrow 00:00:00.
    const std::string limit = std::string((today + 1).GetY4MD()) + " 00:00:00";
    unsigned long task = 0;
    CMyDB* db = GetDatabase();
    if (db && db->Open("SELECT rfi FROM ent_c_act WHERE NOT (act_s_done <=> '1') AND act_alert='1' AND "
                       "act_alert_dt<='%s' AND act_user=%lu ORDER BY act_alert_dt, rfi LIMIT 1",
                       limit.c_str(), CQuorinUser::m_nUserRFI)) {
        if (db->Fetch())
            task = std::strtoul(db->GetColValue(1), nullptr, 10);
        db->Close();
    }
    VarSetBool("UserAlerts", false);
    if (task == 0)
        return false;

    const std::string link =
        PlainQueryLine(BuildQueryLine("app=/%d&call_step=0&talert=1&taskorg=%lu", 36, task));
    // The on-load code stands in a script element: each text is escaped for a script string there.
    const std::string statement = "ta('" + ScriptString(qvString2(nullptr, "_sYou_have_tasks")) + "','" +
                                  ScriptString(qvString2(nullptr, "_sSee_them_now")) + "','" +
                                  ScriptString(link.c_str()) + "','" +
                                  ScriptString(qvString2(nullptr, "_sIgnore")) + "')";
    CAppStatus::AddClientScript("appmenu.js");
    CAppStatus::AddToOnLoadAddIns(statement.c_str());
    VarSetBool("UserAlerts", true);
    VarSet("AlertURL", link.c_str());
    return false;
}
