#pragma once
// Privilege profiles: the tables sys_priv (one row a profile: administrator and global-scope flags,
// and a view, add, modify and delete flag per module letter) and sys_priv_items (single items a
// profile is denied: a document series, or a menu item such as the purchase price), and the profile
// screen that edits one profile with its privilege grid and its item pages.
//
//   SysPrivTable          sys_priv with the three profiles of a new database and the rules of a save
//                         and a delete (a profile in use stays; the last administrator profile stays)
//   SetPrivilegeColumns   one operation letter of every module column of a profile set at once
//   SysPrivItemsTable     sys_priv_items
//   SysPrivForm           the profile screen: the record form with the grid, or one item page
//
// Whoever may reach these screens decides the administration program (administrators only).

#include "kelmform.h"

#include "htmltable.h"
#include "options.h"

#include <string>

class CKelmModule;

// The module letters of a profile's columns in column order ("p_" letter "_v" ...), and whether a
// letter names a module (only those are shown and edited here; i and q are not).
extern const char* const kPrivilegeLetters;
bool PrivilegeLetterNamesModule(char letter);
// The letter of an item page as posted ("prit_mod"): one of the module letters (either case),
// given back in upper case; 0 for anything else.
char PrivilegeItemPageLetter(const char* posted);

class SysPrivTable : public CKelmForm {
public:
    explicit SysPrivTable(CKelmModule* module = nullptr);

    const char* ID() override { return "pri"; }
    const char* TableName() override { return "sys_priv"; }
    const char* Title() override { return "_sPrivileges"; }
    void DoAfterCheckSQLTable(bool changed) override;                 // nothing
    bool OnCreateTable() override;                                    // "_sManager", "_sProduction", "_sHelp_Desk"
    void OnModifyTable(StringArray& dropped, StringArray& added) override;   // nothing
    // Clearing p_admin of a profile is refused ("_eAt_least_one_user_should_be_Manager") when no
    // enabled user would keep an administrator profile.
    bool OnRowSave() override;
    void OnRowFinish(bool saved) override;                            // nothing
    bool OnAddOptions(const char* name, COptions& options) override;  // p_gscope only
    bool OnFormRowDelete() override;                                  // the profile's items go first
    bool RowCanDelete() override;                                     // no user has the profile
};

// Every column of `table` beginning with "p_" and ending with "_" and `operation` ('v', 'a', 'e'
// or 'd') gets "1" or "0".
void SetPrivilegeColumns(CKelmTable& table, char operation, bool value);

class SysPrivItemsTable : public CKelmForm {
public:
    explicit SysPrivItemsTable(CKelmModule* module = nullptr);
    // Over a connection of its own (not owned), beside a list that is being read.
    SysPrivItemsTable(CKelmModule* module, CMyDB& database);

    const char* ID() override { return "prit"; }
    const char* TableName() override { return "sys_priv_items"; }
    const char* Title() override { return "_sPrivilege_Items"; }
    bool OnCreateTable() override;                                    // true, no rows
};

class SysPrivForm : public SysPrivTable {
public:
    explicit SysPrivForm(CKelmModule* module = nullptr);

    bool OnRowModify() override;                                      // true: everything editable
    bool OnDrawMenu() override;                                       // false while an item page is shown
    // The record frame with the columns that are not privileges, then the item page that the
    // request names ("prit_mod") or the privilege grid.
    bool DrawRecordForm(bool editable) override;

    // The grid: one row for the administrator flag, one for the global scope, one per module with
    // its view, add, modify and delete boxes ("select_all" marks a whole column); the warning of a
    // profile that hides the purchase price but shows supplier documents.
    void DrawPrivilegeGrid(bool editable);
    // The item page of a module letter: saves it when "_aSave_Items" was pressed (false), else
    // draws it (true).
    bool DrawPrivilegeItems(char letter, bool editable);

    bool ItemPageShown() const { return m_bItemPage; }

private:
    bool SaveItemRow(SysPrivItemsTable& items, char letter, char type, long item, const char* code,
                     unsigned suffix);
    void DrawItemRow(CHtml& html, SysPrivItemsTable& items, char type, long item, const char* code,
                     unsigned suffix, const std::string& shownId, const std::string& shownTitle, bool editable);

    CHtml m_Html;
    bool m_bItemPage = false;
};
