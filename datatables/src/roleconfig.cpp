// Preferences rows kept per page and role, and the post of their page.

#include "roleconfig.h"

#include "cgi_input.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "session.h"
#include "users.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// A posted role: digits only (a drop-down key), above 0.
bool ReadRole(const char* text, long& role)
{
    // Zeroed first, so a refused text never leaves an old role behind.
    role = 0;
    if (!text || !*text)
        return false;
    // strtol alone would accept a sign or leading blanks, so "-3" and " 12" are refused here. The
    // cast keeps isdigit defined for bytes above 127.
    for (const char* c = text; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    role = std::strtol(text, nullptr, 10);
    return role > 0;
}

}  // namespace

CRoleConfigTable::CRoleConfigTable(CKelmModule* module, unsigned formId, const char* formColumn,
                                   const char* roleColumn, const char* shownRowKey)
    : CKelmForm(module),
      m_nFormID(formId),
      m_sFormColumn(formColumn ? formColumn : ""),
      m_sRoleColumn(roleColumn ? roleColumn : ""),
      m_sShownRowKey(shownRowKey ? shownRowKey : "")
{
}

// While this is true each role has its own row. A false answer makes ConfigRole return 0 for every
// role, which leaves one row per page, and makes HandleControls ignore a posted role.
bool CRoleConfigTable::PerRole() { return true; }

long CRoleConfigTable::ConfigRole(long role)
{
    if (!PerRole())
        return 0;
    // Role 0 stands for the role of the current user.
    return role != 0 ? role : static_cast<long>(CQuorinUser::m_nUserPriv);
}

// Finds the row of this page and role or creates it. The new row is loaded again after the save,
// so both ways end with a loaded row that SavePostedIntoLoaded can modify.
bool CRoleConfigTable::RestoreConfig(long role)
{
    const long key = ConfigRole(role);
    const std::string where = std::string(strfmt("%s=%u AND %s=%ld", m_sFormColumn.c_str(), m_nFormID,
                                                 m_sRoleColumn.c_str(), key));
    if (RowLoad(where.c_str()))
        return true;
    if (!RowAdd())
        return false;
    Set(m_sFormColumn.c_str(), m_nFormID);
    Set(m_sRoleColumn.c_str(), key);
    return RowSave() && RowLoad(where.c_str());
}

bool CRoleConfigTable::SavePostedIntoLoaded()
{
    // Read before GetFormData, which may overwrite the column with the posted role.
    const long role = GetInt(m_sRoleColumn.c_str());
    if (!RowModifyLoaded())
        return false;
    GetFormData();
    // The form cannot move a row to another page or role.
    Set(m_sFormColumn.c_str(), m_nFormID);
    Set(m_sRoleColumn.c_str(), role);
    return RowSave();
}

bool CRoleConfigTable::SaveConfig(long role)
{
    if (RestoreConfig(role))
        return SavePostedIntoLoaded();
    if (!RowAdd())
        return false;
    GetFormData();
    Set(m_sFormColumn.c_str(), m_nFormID);
    Set(m_sRoleColumn.c_str(), ConfigRole(role));
    return RowSave();
}

void CRoleConfigTable::StampNewRow(const char* userColumn)
{
    Set(m_sFormColumn.c_str(), m_nFormID);
    Set(userColumn, 0L);
    Set(m_sRoleColumn.c_str(), ConfigRole(0));
}

bool CRoleConfigTable::HasFormID(const char* error)
{
    if (GetInt(m_sFormColumn.c_str()) != 0)
        return true;
    TrackError(errProgram, "%s", error);
    return false;
}

bool CRoleConfigTable::AddRoleOptions(COptions& options)
{
    CMyDB* db = GetDatabase();
    return db && FillOptions2(db, options, "SELECT rfi, pri_priv FROM sys_priv ORDER BY p_admin DESC, pri_priv");
}

unsigned long CRoleConfigTable::ShownRow() { return Session.GetN(m_sShownRowKey.c_str()); }

bool CRoleConfigTable::LoadRow(unsigned long row)
{
    // The page is part of the condition, so a row id kept in the session cannot load a row of
    // another page.
    return row != 0 && RowLoad(strfmt("rfi=%lu AND %s=%u", row, m_sFormColumn.c_str(), m_nFormID));
}

bool CRoleConfigTable::RoleExists(long role)
{
    CMyDB* db = GetDatabase();
    return db && role > 0 && db->ExistAny("sys_priv WHERE rfi=%ld", role);
}

bool CRoleConfigTable::LoadShownConfig()
{
    const unsigned long shown = ShownRow();
    // A loaded row is kept if no row is recorded as shown or if it is that very row. Otherwise the
    // recorded row is tried, then the row of the user's own role.
    if (!(IsRowLoaded() && (shown == 0 || GetCurrentRFI() == shown)) && !LoadRow(shown) && !RestoreConfig(0))
        return false;
    Session.SetN(m_sShownRowKey.c_str(), static_cast<long>(GetCurrentRFI()));
    return true;
}

void CRoleConfigTable::OpenOwnRow()
{
    // A row already loaded, being added or being modified is left alone, so pending values are not
    // lost.
    if (IsRowLoaded() || RowAdding() || RowModifying())
        return;
    if (RestoreConfig(0)) {
        RowModifyLoaded();
        SetMode(modeModify);
    } else {
        // Void: a refused add leaves nothing pending, so the form's save is refused later with its error.
        (void)RowAdd();
        SetMode(modeAdd);
    }
}

bool CRoleConfigTable::HandleControls()
{
    if (!Session.IsActionPending())
        return false;
    // Marked done before anything is handled, so every exit below leaves the action consumed.
    Session.SetActionDone();
    if (ButtonClicked("_aCancel")) {
        Session.SetN("call_cfg", 0);
        return true;
    }
    long posted = 0;
    const bool rolePosted = PerRole() && PresentInCGI(m_sRoleColumn.c_str());
    if (rolePosted && (!ReadRole(GetCGIValue(m_sRoleColumn.c_str()), posted) || !RoleExists(posted))) {
        TrackError(errInvalidInput, "_sInvalid_input");
        return false;
    }
    const unsigned long shown = ShownRow();
    // A changed role drop-down. With row 12 shown and a role posted whose row is 15, RestoreConfig
    // loads 15, which differs from 12. Row 12 is then loaded again and takes the typed values, and
    // 15 is loaded and recorded as the shown row. If both ids match, the plain save below runs.
    if (GetCGILong("call_cfg") != 1 && rolePosted && shown != 0) {
        if (!RestoreConfig(posted))
            return false;
        if (GetCurrentRFI() != shown) {
            // The typed values belong to the role shown before; the chosen role is shown next.
            if (!LoadRow(shown) || !SavePostedIntoLoaded() || !RestoreConfig(posted))
                return false;
            Session.SetN(m_sShownRowKey.c_str(), static_cast<long>(GetCurrentRFI()));
            return true;
        }
    }
    const long role = rolePosted ? posted : 0;
    if (!RestoreConfig(role))
        return false;
    Session.SetN(m_sShownRowKey.c_str(), static_cast<long>(GetCurrentRFI()));
    const bool saved = SaveConfig(role);
    if (saved && ButtonClicked("_aBack")) {
        Session.SetN("call_cfg", 0);
        return true;
    }
    // True is returned only for a cancel, a change of role, or a save made with the back button.
    return false;
}
