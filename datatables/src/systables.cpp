// The system's bookkeeping tables whose rows the foundation reads and writes with its own
// statements: here they only fix the schema (and, for the log, the screen's lookups).

#include "systables.h"

#include "errors.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Fixes the columns and indexes of the tables for sessions, keys, profiles, recent objects, the
// log, users and privilege details. Most classes here consist of a constructor and nothing more;
// the two profile tables share AddProfileColumns. The log does the most work: it stores ids and
// resource keys in hidden columns, and OnLookupData turns them into readable text in the matching
// columns whose names start with X. For the user column it also works backwards, from a typed
// login to an id.
bool Named(const CCol* column, const char* name) { return column && std::strcmp(column->GetName(), name) == 0; }

// The stored profile sections of a user or of the company share one layout.
void AddProfileColumns(CKelmTable& table, const char* ownerColumn, unsigned stampFlags)
{
    table.AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // The owner and the section carry the same unique index number, so an owner can have many
    // sections but each of them once.
    table.AddCol(0, 0, ownerColumn, ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    table.AddCol(0, 0, "section", ftText, fdtChar, 40, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    // Both stamps take their flags from the caller, the one thing besides the owner column in
    // which the two profile tables differ.
    table.AddCol(0, stampFlags, "dt_created", ftDateTime, fdtDateTime, 0);
    table.AddCol(0, stampFlags, "dt_modified", ftDateTime, fdtDateTime, 0);
    table.AddCol(0, 0, "var_data", ftHidden, fdtText, 32768);
}

}  // namespace

// ---- Sessions and action keys ----------------------------------------------------------------------

CSysSID::CSysSID(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "section", ftText, fdtChar, 40, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "config", ftText, fdtChar, 40);
    // The stamps are declared with dfExplicit and no view or list flag, unlike those of the user
    // table, which add dfView.
    AddCol(0, dfExplicit, "dt_created", ftDateTime, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftDateTime, fdtDateTime, 0);
    AddCol(0, 0, "var_data", ftHidden, fdtText, 32768);
    HideFromMenus();
}

CSysKeys::CSysKeys(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "id", ftInteger, fdtLong, 0);
    AddCol(0, 0, "sid", ftInteger, fdtLong, 0);   // the session that drew the number
    HideFromMenus();
}

// ---- Stored profile sections -------------------------------------------------------------------------

CSysUserProfile::CSysUserProfile(CKelmModule* module) : CKelmForm(module)
{
    // The owner column here is a user's rfi, so each user has a separate set of sections.
    AddProfileColumns(*this, "user_rfi", 0);
    HideFromMenus();
}

CSysCompProfile::CSysCompProfile(CKelmModule* module) : CKelmForm(module)
{
    // Same layout keyed by company. The flag value reaches dt_created and dt_modified and no other
    // column.
    AddProfileColumns(*this, "comp_rfi", 0x1000);
    HideFromMenus();
}

// ---- Recently used objects ---------------------------------------------------------------------------------

CSysRelations::CSysRelations(CKelmModule* module) : CKelmForm(module)
{
    // The row id is named rel_rfi here, not rfi as in the other tables, so statements written for
    // those cannot be reused unchanged.
    AddCol(0, 0, "rel_rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "rel_usr", ftHidden, fdtLong, 0);
    AddCol(0, 0, "rel_tab", ftHidden, fdtChar, 20);
    AddCol(0, 0, "rel_obj", ftHidden, fdtLong, 0);
    // Date, session and value have an index number each, so each can be searched without the
    // others.
    AddCol(0, 0, "rel_dt", ftHidden, fdtDateTime, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "rel_sid", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "rel_value", ftHidden, fdtChar, 40, nullptr, nullptr, nullptr, nullptr, 4);
    HideFromMenus();
}

// ---- The action log ------------------------------------------------------------------------------------------

CSysLog::CSysLog(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // log_user holds the user's rfi and stays hidden; Xlog_user beside it shows the login. The
    // description and info columns are paired in the same way, and OnLookupData recognises a pair
    // by the name of its stored column.
    AddCol(0, 0, "log_user", ftHidden, fdtLong, 0, "_sUser", nullptr, nullptr, nullptr, 2);
    AddCol(1, kDispFlagsDefaultList | kColLookup, "Xlog_user", ftText, fdtChar, 20, "_sUser");
    AddCol(1, kDispFlagsDefaultList, "log_dt", ftDateTime, fdtDateTime, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "log_mode", ftHidden, fdtLong, 0);
    AddCol(0, 0, "log_descr", ftHidden, fdtChar, 60, "_sDescription");
    AddCol(1, kDispFlagsDefaultList | kColLookup, "Xlog_descr", ftText, fdtChar, 80, "_sDescription");
    AddCol(0, 0, "log_objinfo", ftHidden, fdtChar, 80, "_sInfo");
    AddCol(1, kDispFlagsDefaultList | kColLookup, "Xlog_objinfo", ftText, fdtChar, 80, "_sInfo");
    // Object table and row id share index 4, which serves a search for the actions on one record.
    AddCol(0, dfExplicit | dfView, "log_objtab", ftText, fdtChar, 16, "_sType", nullptr, nullptr, nullptr, 4);
    AddCol(0, dfExplicit | dfView, "log_objrfi", ftInteger, fdtLong, 0, "_sRFI", nullptr, nullptr, nullptr, 4);
    AddCol(0, kDispFlagsDefaultList, "log_addr", ftText, fdtChar, 40, "_sRemote_Address");
    AddCol(0, kDispFlagsDefaultList, "log_browser", ftTextArea, fdtChar, 127, "_sBrowser");
    AddCol(0, kDispFlagsDefaultList, "log_module", ftText, fdtChar, 40, "_sModule", nullptr, nullptr, nullptr, 5);
    AddCol(0, kDispFlagsDefaultList, "log_info", ftTextArea, fdtText, 8192, "_sInfo");
    AddCol(0, 0, "dt_created", ftDateTime, fdtDateTime, 0);
    // Rows are written by the action log only: the screen lists and views them.
    NoAdd();
    NoDelete();
    NoModify();
}

bool CSysLog::OnLookupData(CCol* lookup, CCol* key, bool fetching)
{
    // Both columns are needed in either direction, so a missing one is refused before any query.
    if (!lookup || !key)
        return false;
    if (Named(key, "log_user")) {
        // fetching chooses the direction: true goes from the stored id to the login shown, false
        // from the typed login to the id.
        if (fetching) {
            long user = std::atol(key->GetString());
            // An entry without a user, or with an id atol cannot read, counts as handled: no query
            // is run and the shown column is left alone.
            if (user == 0)
                return true;
            std::string code;
            // The id was converted to a number above, so it goes into the statement without
            // quoting.
            if (!m_lookupDB.Open("SELECT usr_code FROM sys_users WHERE rfi=%ld", user))
                return false;
            if (m_lookupDB.IsRowsetOpen()) {
                if (m_lookupDB.Fetch())
                    code = m_lookupDB.GetColValue(1);
                // m_lookupDB is a member shared by both directions, so the rowset is closed before
                // the method returns and the next lookup can open its own.
                m_lookupDB.Close();
            }
            // If the user's row no longer exists, code is still empty and the column shows blank.
            return lookup->Set(code.c_str());
        }
        std::string typed = lookup->GetString();
        // Nothing typed leaves the stored id unchanged.
        if (typed.empty())
            return true;
        // The login is text typed on the page and goes between quotes in the statement, so it has
        // to be escaped first.
        std::string escaped = m_lookupDB.EscapeSQLString(typed);
        std::string id;
        if (!m_lookupDB.Open("SELECT rfi FROM sys_users WHERE usr_code='%s'", escaped.c_str()))
            return false;
        if (m_lookupDB.IsRowsetOpen()) {
            if (m_lookupDB.Fetch())
                id = m_lookupDB.GetColValue(1);
            m_lookupDB.Close();
        }
        // A login that matches no user gives an empty id, which replaces whatever the key held.
        return key->Set(id.c_str());
    }
    if (Named(key, "log_descr") || Named(key, "log_objinfo")) {
        // A translated text cannot be turned back into its resource key, so the reverse direction
        // is refused.
        if (!fetching)
            return false;
        // The log stores resource keys; the list shows their text.
        std::string stored = key->GetString();
        // Surrounding blanks would make the key differ from the one the resources know.
        TrimWhiteSpace(stored);
        return lookup->Set(qvString2(nullptr, stored.c_str()));
    }
    return false;
}

// ---- Users (the plain table) ------------------------------------------------------------------------------

CSysUserFile::CSysUserFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // The unique index allows a login once, which is why the log's lookup by usr_code reads a
    // single row.
    AddCol(1, kDispFlagsDefaultList, "usr_code", ftText, fdtChar, 120, "_sLogin", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "usr_name", ftText, fdtChar, 60, "_sName");
    AddCol(0, kDispFlagsDefaultList, "usr_ldap_uid", ftHidden, fdtChar, 32, "_sUID");
    AddCol(1, kDispFlagsDefault, "usr_pw", ftPassword, fdtChar, 255, "_sPassword");
    // The confirmation is a lookup column shown for editing alone; the password itself is held by
    // usr_pw.
    AddCol(1, dfExplicit | dfEdit | kColLookup, "Xusr_pw", ftPassword, fdtChar, 255, "_sConfirm_Password");
    AddCol(0, kDispFlagsDefaultList, "usr_priv", ftDropDown, fdtLong, 0, "_sPrivileges");
    AddCol(0, kDispFlagsDefaultList, "usr_pos", ftDropDown, fdtLong, 0, "_sDepartment");
    AddCol(0, kDispFlagsDefaultList, "usr_s_cac", ftCheckBox, fdtChar, 1, "_sRestricted_Access");
    AddCol(0, kDispFlagsDefaultList, "usr_srep", ftDropDown, fdtLong, 0, "_sSales_Rep");
    AddCol(0, kDispFlagsDefaultList, "usr_kup", ftDropDown, fdtLong, 1, "_sPrice_List");
    AddCol(0, kDispFlagsDefault, "usr_email", ftEmail, fdtChar, 40, "_sEmail");
    AddCol(0, kDispFlagsDefault, "usr_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, kDispFlagsDefault, "usr_ext", ftText, fdtChar, 10, "_sExt");
    AddCol(0, kDispFlagsDefault, "usr_mobile", ftText, fdtChar, 20, "_sMobile");
    AddCol(0, 0, "usr_obs", ftTextArea, fdtText, 4000, "_sComments");
    // The start and end of a user's access are hidden columns, so they are part of the schema
    // without appearing on the page.
    AddCol(0, 0, "usr_from", ftHidden, fdtDateTime, 0, "_sEnable_From");
    AddCol(0, 0, "usr_to", ftHidden, fdtDateTime, 0, "_sEnable_To");
    AddCol(0, kDispFlagsDefaultList, "usr_emp", ftHidden, fdtLong, 0, "_sEmployee");
    AddCol(0, kDispFlagsDefaultList, "usr_disabled", ftCheckBox, fdtChar, 1, "_sDisabled");
    AddCol(0, kDispFlagsDefaultList, "usr_hidden", ftCheckBox, fdtChar, 1, "_sDisable_Task_Management", nullptr, nullptr,
           "_sNo_Tasks");
    AddCol(0, dfExplicit | dfView, "dt_created", ftDateTime, fdtDateTime, 0, "_sCreated_on");
    AddCol(0, dfExplicit | dfView, "dt_modified", ftDateTime, fdtDateTime, 0, "_sModified_on");
    // The directory's id of a user comes from the directory's sign-in, never from a page.
    SetReadonly("usr_ldap_uid", true);
}

// ---- Privilege details ------------------------------------------------------------------------------------

CPrivDetails::CPrivDetails(CKelmModule* module) : CKelmForm(module)
{
    // Profile, module, item and target together form unique index 2. The same item may therefore
    // appear several times in a profile, once for each target.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "prv_pri", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "prv_mod", ftHidden, fdtChar, 15, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "prv_itm", ftDropDown, fdtChar, 15, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "prv_target", ftHidden, fdtLong, 0, "_sSeries", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "prv_descr", ftText, fdtChar, 40);
    AddCol(0, 0, "prv_ok", ftCheckBox, fdtChar, 1);
}

// Returns false for every column, prv_itm included, so this class adds no choices of its own to
// that drop-down.
bool CPrivDetails::OnAddOptions(const char*, COptions&) { return false; }
