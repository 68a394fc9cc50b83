#pragma once
// Preferences kept per page and role.
//
// A preferences table holds one row per page (its form number) and privilege profile (the sys_priv
// record number, the "role"); a page's row for a role is created the first time that role needs it
// and never deleted here. CRoleConfigTable is the base of such tables: the derived class declares
// the columns and names the two key columns; the base loads, creates and saves a role's row and
// runs the preferences page's post (HandleControls).
//
// Session values: "call_cfg" (1 while the preferences page is open) and the row shown on the page
// (its record number, under the name the derived class gives).
//
// The page's post:
//   - a pending action number only (a form posted twice is applied once);
//   - a role chosen on the page that differs from the row shown: the typed values go into the row
//     shown (its role kept), and the chosen role's row is shown next;
//   - otherwise the typed values go into the row of the role posted with them (the row shown), or
//     the signed-in user's role when the form posts none;
//   - Cancel leaves the page without saving, Back saves and leaves it.
// A posted role that is no privilege profile is refused ("_sInvalid_input") and nothing is written.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "kelmform.h"

#include <string>

class CKelmModule;

class CRoleConfigTable : public CKelmForm {
public:
    // formColumn and roleColumn: the columns that hold the form number and the role; shownRowKey:
    // the session value of the row shown on the page. Texts of the program, never outside input.
    CRoleConfigTable(CKelmModule* module, unsigned formId, const char* formColumn, const char* roleColumn,
                     const char* shownRowKey);

    unsigned FormID() const { return m_nFormID; }

    // Whether rows are kept per role (true); a table kept once for everybody answers false.
    virtual bool PerRole();
    // The role whose row serves `role`: 0 stands for the signed-in user's privilege profile; 0
    // whatever it is given when the table is not kept per role.
    long ConfigRole(long role);

    // Loads the row of the page and role; when there is none, adds it and saves it (the result of
    // that save).
    bool RestoreConfig(long role);
    // RestoreConfig, then the posted form read into that row (a new row when none could be loaded)
    // with its role kept, and the row saved.
    bool SaveConfig(long role);
    // The preferences page's post (see above). True when the page changed: another role is shown,
    // or Cancel or Back left the page ("call_cfg" 0).
    bool HandleControls();

    // The record number of the row shown on the page (0 none).
    unsigned long ShownRow();
    // Makes sure the page shows the row shown before: the row loaded already when it is that one
    // (or nothing was shown yet), else the row shown before, else the signed-in user's role's row
    // (created when missing); the row loaded becomes the row shown.
    bool LoadShownConfig();
    // The signed-in user's role's row open for editing, or a new row when it cannot be had; nothing
    // when a row is loaded or being edited already. What a page reading the preferences needs.
    void OpenOwnRow();

protected:
    // What the derived table's hooks share: a new row's keys (this page, user 0 in `userColumn`,
    // the role ConfigRole(0) gives); a row without page refused with `error` (kind 2); the roles
    // of a drop-down, administrators' profiles first.
    void StampNewRow(const char* userColumn);
    bool HasFormID(const char* error);
    bool AddRoleOptions(COptions& options);

    bool RoleExists(long role);
    bool LoadRow(unsigned long row);                  // that row, when it belongs to this page
    // The posted form read into the loaded row, its role kept, and saved.
    bool SavePostedIntoLoaded();

private:
    unsigned m_nFormID;
    std::string m_sFormColumn;
    std::string m_sRoleColumn;
    std::string m_sShownRowKey;
};
