// CState (a screen's memory between pages) and CKelmModule (the table screens of a program).

#include "kelmmodule.h"

#include "appstatus.h"
#include "basicapp.h"
#include "errors.h"
#include "kelmtable.h"
#include "menus.h"
#include "privileges.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>

// ---- CState ---------------------------------------------------------------------------------------------------

CState::CState(const char* prefix) : m_sPrefix(prefix ? prefix : "") {}

const char* CState::VarName(const char* name) const { return MakeVarName(m_sPrefix.c_str(), name); }

// The value of unread marks a cache not filled yet; another value is returned at once. ExportIfSet
// is called at most once per variable, and not after WriteNumber has run. If the session itself
// holds the unread value, the next call reads it again.
unsigned CState::ReadNumber(const char* name, unsigned& cache, unsigned unread, bool written, bool& taken)
{
    if (cache != unread)
        return cache;
    std::string variable = VarName(name);
    if (!written && !taken) {
        ExportIfSet(Session, variable.c_str());
        taken = true;
    }
    cache = static_cast<unsigned>(Session.GetN(variable.c_str()));
    return cache;
}

void CState::WriteNumber(const char* name, unsigned& cache, bool& written, unsigned value)
{
    written = true;
    cache = value;
    std::string variable = VarName(name);
    Session.SetN(variable.c_str(), static_cast<long>(value));
}

modeType CState::GetState()
{
    unsigned mode = static_cast<unsigned>(m_eMode);
    // The mode is cached as an enum, so a local number stands in for the cache; 0 counts as
    // unread.
    ReadNumber("stt", mode, 0, m_bModeWritten, m_bModeTaken);
    m_eMode = ModeFromNumber(static_cast<long>(mode));
    return m_eMode;
}

void CState::SetState(modeType mode)
{
    unsigned value = 0;
    WriteNumber("stt", value, m_bModeWritten, static_cast<unsigned>(mode));
    m_eMode = mode;
}

unsigned CState::GetStep() { return ReadNumber("step", m_nStep, kRowUnknown, m_bStepWritten, m_bStepTaken); }
void CState::SetStep(unsigned step) { WriteNumber("step", m_nStep, m_bStepWritten, step); }

unsigned CState::GetRowFirst()
{
    return ReadNumber("row1", m_nRowFirst, kRowUnknown, m_bRowFirstWritten, m_bRowFirstTaken);
}
void CState::SetRowFirst(unsigned row) { WriteNumber("row1", m_nRowFirst, m_bRowFirstWritten, row); }

unsigned CState::GetRowMax() { return ReadNumber("rowN", m_nRowMax, kRowUnknown, m_bRowMaxWritten, m_bRowMaxTaken); }
void CState::SetRowMax(unsigned row) { WriteNumber("rowN", m_nRowMax, m_bRowMaxWritten, row); }

unsigned CState::GetRowsPerPage()
{
    if (m_nRowsPerPage == 0)
        m_nRowsPerPage = CRowsPerPageOptions::GetDefault();
    return m_nRowsPerPage;
}

const char* CState::GetStateByName(const char* name)
{
    std::string variable = VarName(name);
    // insert reports true only for a name met for the first time. The setters below add their
    // names too, so a later read does not call ExportIfSet after a value was set.
    if (m_NamesSeen.insert(name ? name : "").second)
        ExportIfSet(Session, variable.c_str());
    return Session.Get(variable.c_str());
}

void CState::SetStateByName(const char* name, const char* text)
{
    m_NamesSeen.insert(name ? name : "");
    std::string variable = VarName(name);
    Session.Set(variable.c_str(), text ? text : "");
}

void CState::SetStateByNameN(const char* name, unsigned long number)
{
    m_NamesSeen.insert(name ? name : "");
    std::string variable = VarName(name);
    Session.SetN(variable.c_str(), static_cast<long>(number));
}

// Goes through the setters, so the session changes too and these values count as written. Rows per
// page and the values kept by name stay as they are.
void CState::Reset()
{
    SetState(modeView);
    SetStep(0);
    SetRowFirst(0);
    SetRowMax(kRowUnknown);
}

// ---- CKelmModule ------------------------------------------------------------------------------------------------

void CKelmModule::Register(CKelmTable* table)
{
    if (table)
        m_Tables.push_back(table);
}

// Restarts the one cursor that GetNext moves, so two walks over the tables cannot be nested.
CKelmTable* CKelmModule::GetFirst()
{
    m_nCursor = 0;
    return GetNext();
}

CKelmTable* CKelmModule::GetNext() { return m_nCursor < m_Tables.size() ? m_Tables[m_nCursor++] : nullptr; }

CKelmTable* CKelmModule::GetByMenuID(const char* menuID)
{
    if (!menuID)
        return nullptr;
    CKelmTable* found = nullptr;
    for (CKelmTable* table : m_Tables) {
        const char* id = table->GetMenuID();
        // The loop goes on after a match: with a menu ID used twice, the table registered last
        // wins.
        if (id && std::string(id) == menuID)
            found = table;
    }
    return found;
}

// Keeps the block, null included, for RunApp to set as side menu. The result tells whether at
// least one table got an entry.
bool CKelmModule::AddMenuItems(CMenuBlock* block)
{
    m_pMenuBlock = block;
    if (!block)
        return false;
    bool added = false;
    for (CKelmTable* table : m_Tables) {
        if (!table)
            break;
        if (!table->IsTopLevel() || table->HiddenFromMenus())
            continue;
        block->AddMenu(table, nullptr);
        added = true;
    }
    return added;
}

// The module's rights narrow what the table's own flags allow: a user who may only view the
// module's records adds, changes and deletes none of its tables' rows either.
void NarrowToModuleRights(CKelmTable& table)
{
    if (!CheckModulePermission('a'))
        table.NoAdd();
    if (!CheckModulePermission('e'))
        table.NoModify();
    if (!CheckModulePermission('d'))
        table.NoDelete();
}

// Returns true only when the table named by the session's "sapp" is found and its Home returns
// true. If Home declines, the table is set to view mode, stored in the session, and the caller
// gets false.
bool CKelmModule::RunApp(bool back)
{
    std::string picked = Session.Get("sapp");
    CKelmTable* table = GetByMenuID(picked.c_str());
    if (!table)
        return false;
    if (m_pMenuBlock) {
        if (CBasicApp* app = GetApp())
            app->SetSideMenu(m_pMenuBlock);
    }
    if (back)
        table->HasBackButton();
    // Has to come before Home, which would otherwise run with the table's own wider flags.
    NarrowToModuleRights(*table);
    if (table->Home()) {
        AppSubtitle(qvString2(nullptr, table->Title()));
        return true;
    }
    table->SetMode(modeView, true);
    return false;
}

bool CKelmModule::CheckSQLTables()
{
    for (CKelmTable* table : m_Tables) {
        // Remembered so that a fatal error raised earlier is not blamed on this table; only a
        // change from false to true counts.
        bool fatalBefore = CAppStatus::IsFatalError();
        bool checked = table->CheckSQLTable();
        bool fatalRaised = !fatalBefore && CAppStatus::IsFatalError();
        if (!checked || fatalRaised) {
            // The flag is cleared and the failure handed on as an error report and a false result;
            // the remaining tables are not checked.
            CAppStatus::SetFatalError(false);
            TrackError(errProgram, "Version check failed with table '%s' (%s)", table->TableName(), table->ID());
            return false;
        }
    }
    return true;
}
