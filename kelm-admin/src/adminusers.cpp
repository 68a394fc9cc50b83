// The users screen of the administration program: the administrator rule around saves and deletes,
// the workstation and price-list options, the sales representative of new users, and its toolbar.
#include "adminusers.h"

#include "entities.h"
#include "querylink.h"

#include "appstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A user that is enabled and has an administrator profile; the condition of a query over
// "sys_users, sys_priv".
const char* const kAdministratorUser =
    "sys_priv.rfi=usr_priv AND p_admin='1' AND COALESCE(usr_disabled,'')<>'1'";

}  // namespace

AdminUserForm::AdminUserForm(CKelmModule* module) : CSysUser(module) {}

bool AdminUserForm::HandleColInForm(const char*) { return true; }

bool AdminUserForm::OnRowAdd()
{
    CMyDB* db = GetDatabase();
    if (!db)
        return true;
    // New users may need a sales representative to name: one exists from the first user on.
    CEntityFile representatives(nullptr, etSalesRep);
    if (!db->TableExists("ent_r_ent") && !representatives.CheckSQLTable())
        return true;
    if (db->ExistAny("ent_r_ent"))
        return true;
    if (representatives.RowAdd()) {
        representatives.Set("ent_name", qvString2(nullptr, "_sSalesperson"));
        // Only a convenience of the form: a refused save records its error, the user is still added.
        (void)representatives.RowSave();
    }
    return true;
}

bool AdminUserForm::OnRowModify() { return true; }

bool AdminUserForm::OtherAdministratorExists(unsigned long user)
{
    // A short read: the list asks it for every row while it streams them on its own connection.
    CShortRead db;
    return db->ExistAny("sys_users, sys_priv WHERE %s AND sys_users.rfi<>%ld", kAdministratorUser,
                              static_cast<long>(user));
}

bool AdminUserForm::OnRowSave()
{
    if (!CSysUser::OnRowSave())
        return false;
    CShortRead db;
    // A disabled user counts as no administrator, whatever its profile.
    bool administrator = std::strcmp(GetStr("usr_disabled"), "1") != 0 &&
                         db->ExistAny("sys_priv WHERE sys_priv.rfi=%ld AND p_admin='1'", GetInt("usr_priv"));
    if (administrator || OtherAdministratorExists(RowAdding() ? 0 : GetCurrentRFI()))
        return true;
    TrackError(errInvalidInput, "_eAt_least_one_user_should_be_Manager");
    return false;
}

bool AdminUserForm::OnAddOptions(const char* name, COptions& options)
{
    if (name && std::strcmp(name, "usr_pos") == 0) {
        options.clear();
        options.Add("0", "_sAny");   // the text overload reads the key as a resource
        FillOptions(options, "SELECT rfi, pws_id FROM pos_workstation ORDER BY pws_id");
        return true;
    }
    if (name && std::strcmp(name, "usr_kup") == 0) {
        options.clear();
        options.Add("", "_sAny");
        FillOptions(options, "SELECT rfi, kpl_id FROM stk_pricelist ORDER BY kpl_id");
        return true;
    }
    return CSysUser::OnAddOptions(name, options);
}

bool AdminUserForm::OnDelete()
{
    if (!OtherAdministratorExists(GetCurrentRFI())) {
        TrackError(errInvalidInput, "_eAt_least_one_user_should_be_Manager");
        return false;
    }
    return GetCurrentRFI() != CQuorinUser::m_nUserRFI;
}

bool AdminUserForm::OnRowDelete() { return CSysUser::OnRowDelete() && OnDelete(); }

bool AdminUserForm::RowCanDelete()
{
    if (std::strlen(GetStr("usr_ldap_uid")) != 0)
        return false;
    if (!OtherAdministratorExists(GetCurrentRFI()))
        return false;
    return GetCurrentRFI() != CQuorinUser::m_nUserRFI;
}

unsigned AdminUserForm::ListLoop(const char* tableClass) { return CSysUser::ListLoop(tableClass); }

void AdminUserForm::List() { CSysUser::List(); }

void AdminUserForm::DrawMenu(const char* printArgument)
{
    if (GetMode() != modeChoose || CAppStatus::IsPrinting() || CAppStatus::IsDownloading()) {
        CSysUser::DrawMenu(printArgument);
        return;
    }
    CKelmFormToolbar toolbar(this);
    DrawMenuPrepare(toolbar);
    if (BackButton())
        toolbar.AddBack();
    if (UserCanAdd())
        toolbar.AddMenuItem("_aNew", GetURL(modeAdd, 0), "new.png", true);
    toolbar.AddSpacer();
    const char* authentication = BuildQueryLine("authmenu=1");
    toolbar.AddMenuItem("_aUser_Authentication", authentication ? authentication : "", "authserver32.png", true);
    toolbar.AddSpacer();
    toolbar.AddPrintControl(printArgument, true);
    toolbar.RenderToolbar();
}
