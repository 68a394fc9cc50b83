// pos_workstation: the tills, and the cookie that binds a browser to its till.

#include "pos.h"

#include "table_probe.h"
#include "systables.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Keeps the tills and binds a browser to one of them by a cookie that starts with the till's row
// id. SaveAndSetCookie issues the cookie and stamps the row, LoadByCookie turns it back into a
// loaded row, and RecordAccess then notes the user and time and puts the station's id in the
// session. Questions about the current till use the loaded row first and the session's row id
// otherwise. The screen hooks propose a free department for a new till and protect tills still
// referred to.
const char* const kWorkstationCookie = "QuorinWSID";

namespace {
const char* const kSessionWorkstation = "nWorkstationRFI";
const char* const kSessionStation = "wstation";

// The workstation named by a cookie value: its leading decimal number; 0 when it has none.
unsigned long WorkstationOfCookie(const std::string& value)
{
    // strtoul would skip leading blanks and accept a sign, turning "-5" into a huge number, so the
    // first character must be a digit. Parsing then stops at the hyphen: "00000012-..." gives 12,
    // the zeros being harmless in base 10.
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])))
        return 0;
    return std::strtoul(value.c_str(), nullptr, 10);
}
}  // namespace

CPOSWorkstation::CPOSWorkstation(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "pws_id", ftText, fdtChar, 15, "_sWorkstation", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, dfExplicit | dfView | dfList, "pws_plo", ftDropDown, fdtLong, 0, "_sDepartment", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "pws_descr", ftText, fdtChar, 60, "_sDescription");
    AddCol(0, dfExplicit | dfView, "pws_last_user", ftDropDown, fdtLong, 0, "_sLast_Access");
    AddCol(0, dfExplicit | dfView, "pws_last", ftDateTime, fdtDateTime, 0, "_sTime");
    AddCol(0, dfExplicit, "pws_reset", ftCheckBox, fdtChar, 1, "_sReset");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

// ---- the till of this browser ----------------------------------------------------------------------------

unsigned long CPOSWorkstation::GetWorkstationRFI()
{
    // A row id of 0 counts as no till, so the session answers in that case too.
    if (IsRowLoaded() && GetCurrentRFI() != 0)
        return GetCurrentRFI();
    return Session.GetN(kSessionWorkstation);
}

unsigned long CPOSWorkstation::GetLocationRFI()
{
    // With no row loaded, the till comes from the session, and its row stays loaded for the caller
    // afterwards. The result 0 stands both for a till that could not be loaded and for one without
    // a department.
    if (!IsRowLoaded() && !LoadByRFI(GetWorkstationRFI())) {
        TrackIncident(errProgram, strfmt("%s:%d", __FILE__, __LINE__), "%s", TableName());
        return 0;
    }
    return static_cast<unsigned long>(GetInt("pws_plo"));
}

bool CPOSWorkstation::Reseting()
{
    // This call also loads the row when needed, so it has to come before pws_reset is read. A till
    // without a department answers false whatever its flag says.
    if (GetLocationRFI() == 0)
        return false;
    return GetStr("pws_reset")[0] == '1';
}

bool CPOSWorkstation::LoadByRFI(unsigned long id)
{
    // Row 0 would make RowLoad take the row of the screen's session variable instead.
    if (id == 0) {
        // Clears the object so that a row loaded earlier is not taken for the one asked for.
        RowClear();
        return false;
    }
    return RowLoad(id);
}

bool CPOSWorkstation::LoadByCookie()
{
    std::string value;
    GetCookie(kWorkstationCookie, value);
    return LoadByRFI(WorkstationOfCookie(value));
}

bool CPOSWorkstation::SaveAndSetCookie(unsigned long id)
{
    // An id without a row ends here, before any cookie is sent.
    if (!LoadByRFI(id))
        return false;
    char cookie[64];
    // The id comes first because WorkstationOfCookie reads only the leading digits: row 12 is
    // written as "00000012-" and the time. If the text were ever cut to the buffer, the time would
    // suffer and not the id.
    std::snprintf(cookie, sizeof cookie, "%08ld-%s", static_cast<long>(id), strtime(std::time(nullptr)));
    cgiSetCookie(kWorkstationCookie, cookie);
    if (!RowModifyLoaded())
        return false;
    CMyDateTime now;   // today by the company clock
    now.SetCurrentTime();
    Set("pws_last", now);
    // Binding a browser uses up the reset request; left at '1', Reseting would go on answering
    // true for this till.
    Set("pws_reset", "0");
    if (!RowSave())
        return false;
    // Leaves the row loaded for the calls that follow; the result does not count, as the save has
    // already succeeded.
    LoadByRFI(id);
    return true;
}

bool CPOSWorkstation::RecordAccess()
{
    // Needs a row already loaded. A refusal here and a failed save both end in the one error
    // report below.
    bool recorded = RowModifyLoaded();
    if (recorded) {
        CMyDateTime now;
        now.SetCurrentTime();
        Set("pws_last", now);
        Set("pws_last_user", CQuorinUser::m_nUserRFI);
        recorded = RowSave();
    }
    if (!recorded) {
        TrackError(errProgram, "_sWorkstation");
        return false;
    }
    // Reached only after the save, so the session does not name a station whose access was not
    // recorded.
    Session.Set(kSessionStation, GetStr("pws_id"));
    return true;
}

// ---- screens ----------------------------------------------------------------------------------------------

bool CPOSWorkstation::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "pws_plo") {
        probe::FillIfTable(options, "pos_location", "SELECT rfi, plo_id FROM pos_location ORDER BY plo_id");
        return true;
    }
    if (column == "pws_last_user") {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt("pws_last_user")), IsEditable(),
                          false);
        return true;
    }
    return false;
}

bool CPOSWorkstation::OnList()
{
    SetOrderBy("pws_id");
    return true;
}

bool CPOSWorkstation::OnRowAdd()
{
    if (!CKelmForm::OnRowAdd())
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // The ids first: the counts below need the connection's one result set.
    std::vector<long> departments;
    if (db->Open("SELECT rfi FROM pos_location")) {
        while (db->Fetch())
            departments.push_back(std::atol(db->GetColValue(1)));
        db->Close();
    }
    for (long department : departments) {
        if (!db->Open("SELECT COUNT(*) FROM %s WHERE pws_plo=%ld", TableName(), department))
            continue;   // not counted: not taken as free
        // A count that yields no row becomes -1, so it is not mistaken for a department without
        // tills.
        long count = db->Fetch() ? std::atol(db->GetColValue(1)) : -1;
        db->Close();
        // The first department with no workstation is proposed: with departments 3 and 5 read in
        // that order and a till only in 3, the new one gets 5.
        if (count == 0) {
            Set("pws_plo", department);
            break;
        }
    }
    // If no department was free and none was set before, the add is refused. CPOSLocation adds its
    // first workstation after the department is saved, when that department can be counted as
    // free.
    return GetInt("pws_plo") != 0;
}

bool CPOSWorkstation::RowCanDelete()
{
    if (!CKelmForm::RowCanDelete())
        return false;
    CMyDB* db = GetDatabase();
    const long id = static_cast<long>(GetCurrentRFI());
    // The table is looked for first, so the query runs only where it exists; an absent table is no
    // obstacle to deletion.
    if (probe::TableThere(db, "pos_journal") && db->ExistAny("pos_journal WHERE pj_pws=%ld", id))
        return false;
    // A till assigned to a user is kept as well, since usr_pos would otherwise point at a row that
    // is gone.
    if (probe::TableThere(db, "sys_users") && db->ExistAny("sys_users WHERE usr_pos=%ld", id))
        return false;
    return true;
}
