// The workstation of a browser, chosen right after a sign-in: the user's department, the one the
// browser picked or remembers, the only one there is, the first one made for a new installation, or
// else the user's choice among all of them.
#include "appshell.h"

#include "road_private.h"

#include "params.h"
#include "pos.h"
#include "stockmoves.h"

#include "basicapp.h"
#include "company.h"
#include "querylink.h"
#include "screens.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <string>

namespace {

// Binds this browser to the workstation and records the access; false when the row cannot be
// loaded or stored.
bool Bind(CPOSWorkstation& workstation, unsigned long id)
{
    if (id == 0 || !workstation.SaveAndSetCookie(id))
        return false;
    workstation.RecordAccess();
    Session.SetN("nWorkstationRFI", static_cast<long>(id));
    return true;
}

// The browser is asked once to accept cookies; a browser that comes back without the cookie is told.
void CheckCookies()
{
    std::string value;
    GetCookie("quorinEnabled", value);
    if (!value.empty())
        return;
    const std::string marker = std::to_string(CQuorinUser::m_nUserRFI) + "-" + CLogin::SeatID();
    if (CParams::Restore(marker.c_str()) != 0)
        TrackError(errInvalidInput, "_sPlease_configure_your_privacy_settings_to_enable_Cookies_to_the_Quorin_application");
    cgiSetCookie("quorinEnabled", "V5.0");
    CParams::Save(marker.c_str(), "1");
}

// The workstation of the user's department; false when the request ends here.
bool DepartmentWorkstation(CPOSWorkstation& workstation, unsigned long department)
{
    bool loaded = workstation.LoadByRFI(department) || (workstation.CheckSQLTable() && workstation.LoadByRFI(department));
    if (loaded && Bind(workstation, department))
        return true;
    TrackError(errProgram, "_sInvalid_Workstation_for_this_user");
    if (CQuorinUser::IsAdmin())
        return true;
    SignOutSessionUser();
    return false;
}

void DrawChooser()
{
    DivBegin("wsidset");
    html("h2", qvString2(nullptr, "_sPlease_provide_the_following_information_requested_by_this_profile"));
    html("h3", qvString2(nullptr, "_sDepartment/Workstation"));
    CMyDB db;
    if (db.Open("SELECT pos_workstation.rfi,plo_id,pws_id, pws_descr, plo_id, plo_descr FROM pos_location,pos_workstation "
                "WHERE pws_plo=pos_location.rfi ORDER BY plo_id,pws_id")) {
        while (db.Fetch()) {
            std::string link = BuildQueryLine("wsid=%s", db.GetColValue(1));
            DivBegin("ctrl");
            DrawPOSControl("pws_id", nullptr, db.GetColValue(6), HtmlEscaped(db.GetColValue(3)).c_str(),
                           HtmlEscaped(db.GetColValue(4)).c_str(), nullptr, link.c_str());
            DivEnd();
        }
        db.Close();
    }
    DivEnd();
}

// The first location and workstation of an installation that has none.
bool FirstWorkstation(CPOSWorkstation& workstation)
{
    CPOSLocation location;
    if (!location.CheckSQLTable())
        return false;
    if (!location.RowLoad("1=1")) {
        if (!location.RowAdd())
            return false;
        location.Set("plo_descr", GetCompany()->GetStr("cmp_adr_3"));
        location.Set("plo_wh", GetDefaultWarehouse());
        location.Set("plo_admin", CQuorinUser::m_nUserRFI);
        if (!location.RowSave() || !location.RowLoad(location.GetCurrentRFI()))
            return false;
    }
    const unsigned long place = location.GetCurrentRFI();
    if (!workstation.RowLoad(strfmt("pws_plo=%lu", place))) {
        std::string description = std::string(location.GetStr("plo_descr")) + " " + qvString2(nullptr, "_sWorkstation");
        if (!workstation.RowAdd())
            return false;
        workstation.Set("pws_plo", place);
        workstation.Set("pws_id", location.GetStr("plo_id"));
        workstation.Set("pws_descr", description.c_str());
        if (!workstation.RowSave() || !workstation.RowLoad(strfmt("pws_plo=%lu", place)))
            return false;
    }
    return Bind(workstation, workstation.GetCurrentRFI());
}

}  // namespace

bool ChooseWorkstation()
{
    CheckCookies();
    auto* workstation = static_cast<CPOSWorkstation*>(RunningApp().GetWorkstation());
    CPOSWorkstation own;
    if (!workstation)
        workstation = &own;
    if (unsigned long department = Session.GetN("usr_pos"))
        return DepartmentWorkstation(*workstation, department);

    long picked = GetCGILong("wsid");
    if ((picked > 0 && Bind(*workstation, static_cast<unsigned long>(picked))) ||
        (workstation->LoadByCookie() && Bind(*workstation, workstation->GetCurrentRFI())))
        return true;

    unsigned count = workstation->ExecCount("1=1");
    if (count == 1 && workstation->RowLoad("1=1") && Bind(*workstation, workstation->GetCurrentRFI()))
        return true;
    if (count >= 1) {
        DrawChooser();
        return false;
    }
    if (workstation->CheckSQLTable() && workstation->ExecCount("1=1") > 0) {
        if (workstation->RowLoad("1=1") && Bind(*workstation, workstation->GetCurrentRFI()))
            return true;
    } else if (FirstWorkstation(*workstation)) {
        return true;
    }
    TrackError(errProgram, "_sCannot_identify_the_Workstation");
    return false;
}
