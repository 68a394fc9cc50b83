#pragma once
// The tasks tab of a customer's record screen: the tasks (ent_c_act) of that customer, filtered by a
// small criteria form, viewed, added, modified and deleted in place by the generic table screens.
//
//   CEntTaskList      the task table as the tab's list (and view, add, modify, delete) screen; bound
//                     to one entity, or unbound (every entity, each task's entity shown as a link)
//   CEntTaskCriteria  the criteria form over www/includes/act_crit_ent.html
//
// Criteria, kept in the user profile of the module's section (stored under the form key "2" when
// "_aUpdate" is clicked; "user_sel" also in the session):
//   "user_sel"  a user's record number or "*" (all); only a user with "p_gscope" chooses: any other
//               user lists his own tasks whatever is stored or posted
//   "type_sel"  a task type (aty_id) or "*"
//   "done_sel"  "*" all, "-" not completed, "x" completed; a state letter keeps only that state
//   "act_dt1", "act_dt2"  the period on the due or next-contact date; today when empty, while the
//               form proposes the whole current year
//
// The task state (act_s_stt, first character) decides the completion filter when set: '1' and '2'
// are completed states, 'W', 'C', 'P' and 'T' waiting ones ("w"); an empty state falls back on
// act_s_done ("1" done).

#include "entactions.h"
#include "entities.h"

#include "templates.h"

#include "datetime.h"
#include "htmltable.h"
#include "mydb.h"
#include "options.h"

#include <cstdint>
#include <map>
#include <string>

// ---- CEntTaskList -----------------------------------------------------------------------------------------------
class CEntTaskList : public CEntityAction {
public:
    explicit CEntTaskList(EntTypeEnum kind);
    CEntTaskList(const CEntTaskList&) = delete;
    CEntTaskList& operator=(const CEntTaskList&) = delete;
    ~CEntTaskList() override;

    // The entity whose tasks the list shows (0: every entity's).
    void Bind(unsigned long entity);
    unsigned long BoundEntity() const { return m_nEntRFI; }

    // While bound, "act_ent" takes part for administrators only.
    bool HandleColInForm(const char* name) override;
    // Nothing at the home page; the bound entity; outside the record modes the period, the user,
    // the entity and the type of the criteria; newest due first.
    bool OnRSOpen() override;
    // The completion filter; the entity of each task while unbound.
    unsigned OnRSFetch(bool fetched) override;
    unsigned ListLoop(const char* tableClass = "FmList") override;
    void ListRowTitle(CHtml* html) override;
    bool OnListRowDrawFieldData(CCol* column) override;
    // Outside the record modes a list's label of a drop-down key (the task's user, type and, on
    // the bound entity's tab, the entity) is read for its first row and kept for the rows after it.
    bool OnAddOptions(const char* name, COptions& options) override;
    // The toolbar only in the record modes (110, 201, 202, 302).
    void DrawMenu(const char* printArgument = nullptr) override;
    // A row of another entity than the bound one, or (without "p_gscope") another user's task, is
    // neither viewed, modified nor deleted through this tab.
    bool RowCanView() override;
    bool RowCanModify() override;
    bool RowCanDelete() override;
    // The modify and delete screens of such a row are not drawn either.
    bool EditModify() override;
    bool EditDelete() override;

    // The user the list is filtered on: 0 for all.
    static unsigned long ChosenUser();
    // Whether the completion filter keeps a task of that state and done flag.
    static bool KeepsTask(const std::string& filter, const char* state, const char* done);

private:
    bool RecordMode() const;
    bool OwnRow();

    CHtml m_Html;
    CEntityFile m_EntFile;
    CMyDB m_Db;
    std::string m_sDoneFilter;
    std::map<std::string, std::map<std::string, std::string>> m_ListLabels;   // column, key: label
    uint32_t m_nEntRFI = 0;
    int32_t m_nKind;
};

// ---- CEntTaskCriteria -------------------------------------------------------------------------------------------
class CEntTaskCriteria : public CCriteriaForm {
public:
    // Builds the fields and reads their values from the profile (and "user_sel" from the session).
    explicit CEntTaskCriteria(CEntTaskList& list);
    ~CEntTaskCriteria() override;

    const char* _GetFileName() override;
    // "_aUpdate": the update control, "New", "Print" and "PDF"; anything else as the base.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    COptions m_Users;
    COptions m_Types;
    COptions m_Done;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    CEntTaskList& m_List;
    int32_t m_nKind;
    unsigned long m_nUser = 0;
    bool m_bUserChoice = false;
    bool m_bUserMayChoose = false;
    std::string m_sFile;
};
