#pragma once
// The users screen of the administration program (menu identifier "sys_users"): the users table of
// the data model (CSysUser: passwords typed twice and stored hashed, the action log) with the rule
// that at least one enabled user keeps an administrator profile, the option lists of the
// workstation and the price list, a sales representative guaranteed for new users, and its list
// and toolbar.
//
// An administrator user is a user that is not disabled and whose profile has p_admin '1'.

#include "systables.h"

class CKelmModule;

class AdminUserForm : public CSysUser {
public:
    explicit AdminUserForm(CKelmModule* module = nullptr);

    bool HandleColInForm(const char* name) override;                  // every column
    bool OnRowAdd() override;                                         // makes a sales representative when none exists
    bool OnRowModify() override;                                      // every field stays editable
    // CSysUser's password rules, then: a user saved without an administrator profile, or disabled,
    // needs another administrator user ("_eAt_least_one_user_should_be_Manager").
    bool OnRowSave() override;
    bool OnAddOptions(const char* name, COptions& options) override;  // usr_pos, usr_kup; else CSysUser's
    // The delete of the current row: refused for the last administrator (with the message) and,
    // silently, for the signed-in user. A row delete asks it again when it is carried out.
    bool OnDelete() override;
    bool OnRowDelete() override;
    bool RowCanDelete() override;                                     // not directory users, the last administrator, oneself
    unsigned ListLoop(const char* tableClass = "FmList") override;    // a directory user's row links "authmenu=1"
    void List() override;
    void DrawMenu(const char* printArgument = nullptr) override;      // the list's toolbar with "_aUser_Authentication"

    // True when a user other than `user` (0: none) is enabled and has an administrator profile.
    bool OtherAdministratorExists(unsigned long user);
};
