// CKelmTable row storage: preparing an insert, update or delete of the current row, and RowSave,
// which builds and runs the one statement, stamps the times, refuses stale edits and takes the new id.

#include "kelmtable.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsDateKind(fdtType kind) { return kind == fdtDate || kind == fdtDateTime; }

}  // namespace

// ---- preparing ----------------------------------------------------------------------------------------------

void CKelmTable::RowReset()
{
    // Unlike RowClear this also removes filters and their locks, so no column keeps a value.
    m_nCurrentRFI = 0;
    m_bRowLoaded = false;
    for (CCol& col : m_Cols) {
        col.Filter(CCol::filterNone);
        col.LockedFilter(false);
        col.StoreEmpty();
        col.SetModified(false);
        col.SetNull(true);
    }
    OnRowClear();
}

// A filtered column keeps its value, since that value is the condition itself. After a failed
// RowLoad by id the id is therefore still in the first column.
bool CKelmTable::RowClear()
{
    m_nCurrentRFI = 0;
    m_bRowLoaded = false;
    for (CCol& col : m_Cols) {
        if (col.FilterMode() != CCol::filterNone)
            continue;
        col.StoreEmpty();
        col.SetModified(false);
        col.SetNull(true);
    }
    return OnRowClear();
}

bool CKelmTable::RowAdd()
{
    m_bFormDataError = false;
    m_bAdding = m_bModifying = m_bDeleting = false;
    m_nCurrentRFI = 0;
    // RowClear passes over filtered columns, so the id left by an earlier RowLoad would otherwise
    // stay and go into the INSERT. A locked filter keeps its value.
    if (!m_Cols.empty() && !m_Cols.front().IsLockedFilter())
        m_Cols.front().Filter(CCol::filterNone);
    if (!RowClear())
        return false;
    // Repeated for all columns because RowClear skips the filtered ones.
    for (CCol& col : m_Cols) {
        col.SetModified(false);
        col.SetNull(true);
    }
    if (!OnRowAdd())
        return false;
    // Set last: RowSave refuses to work unless adding, modifying or deleting was prepared with
    // success.
    m_bAdding = true;
    return true;
}

// Starts an edit of the row already in the columns. New values are set after this call, because it
// marks the columns as unmodified and BuildUpdate leaves those out.
bool CKelmTable::RowModifyLoaded()
{
    m_bFormDataError = false;
    m_bAdding = m_bModifying = m_bDeleting = false;
    if (m_bRowLoaded) {
        for (CCol& col : m_Cols) {
            col.SetModified(false);
            col.m_bChoicePosted = false;   // read before the row was loaded: the row replaced it
        }
        if (OnRowModify()) {
            m_bModifying = true;
            return true;
        }
    }
    TrackError(errProgram, "CKelmTable::RowModifyLoaded");
    return false;
}

bool CKelmTable::RowModify()
{
    m_bFormDataError = false;
    m_bAdding = m_bModifying = m_bDeleting = false;
    // The id comes from the first column, else from the session. A waiting declaration without an
    // id is refused, as this edit goes by id.
    unsigned long id = m_Cols.empty() ? 0 : static_cast<unsigned long>(GetInt(m_Cols.front().GetName()));
    if (id == 0) {
        if (m_bDeclared)
            return false;
        id = Session.GetN(VarName("rfi"));
        if (id == 0)
            return false;
    }
    if (!RowLoad(id))
        return false;
    // Asked after the load, so that the answer can depend on the stored row.
    if (!RowCanModify()) {
        TrackError(errInvalidInput, "_sCannot_edit_this_record");
        return false;
    }
    return RowModifyLoaded();
}

// Only prepares: the row is loaded and the permission asked, and RowSave then runs the DELETE. A
// given id is also kept in the session; with id 0 a waiting declaration can supply the conditions.
bool CKelmTable::RowDelete(unsigned long id)
{
    m_bAdding = m_bModifying = m_bDeleting = false;
    if (id != 0)
        Session.SetN(VarName("rfi"), static_cast<long>(id));
    else
        id = Session.GetN(VarName("rfi"));
    if (id == 0 && !m_bDeclared)
        return false;
    if (!RowLoad(id) || !RowCanDelete() || !OnFormRowDelete())
        return false;
    m_bDeleting = true;
    return true;
}

// ---- saving ---------------------------------------------------------------------------------------------------

bool CKelmTable::InsertColumns(std::vector<std::pair<size_t, std::string>>& columns)
{
    columns.clear();
    size_t index = 0;
    for (CCol& col : m_Cols) {
        // Counts skipped columns too, because BuildInsert uses the position to index m_Cols.
        const size_t position = index++;
        if (col.Lookup())
            continue;
        // Without a value for the id the server assigns the next number, which RowSave reads back
        // after the insert.
        if (col.IsRowId() && std::atol(col.GetString()) == 0)
            continue;
        if (col.IsCreationStamp() && col.Empty())
            col.Set(strtimestamp(0));
        // Untouched columns get their chance of a default before the tests below decide whether
        // they are written.
        if (!col.IsModified() && !OnDefaults(&col))
            return false;
        // An empty date is left out, so the column takes its own default instead of an empty text.
        if (IsDateKind(col.GetDataType()) && col.GetString()[0] == '\0')
            continue;
        // An unmodified column is still written when it has a filter: a row added to a list
        // filtered on group 12 gets 12 as its group.
        if (!col.IsModified() && col.FilterMode() == CCol::filterNone)
            continue;
        columns.emplace_back(position, col.ValueForSQL());
        m_bRowDataChanged = true;
    }
    return true;
}

// Names and values are built in one pass so that they stay in step, as in INSERT INTO t(a, b)
// VALUES (1, 'x').
bool CKelmTable::BuildInsert(std::string& statement)
{
    std::vector<std::pair<size_t, std::string>> columns;
    if (!InsertColumns(columns))
        return false;
    std::string names, values;
    for (const auto& [position, value] : columns) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += m_Cols[position].GetName();
        values += value;
    }
    statement = "INSERT INTO " + std::string(TableName()) + "(" + names + ") VALUES (" + values + ")";
    return true;
}

// True when the stamped row was modified after the posted time at which its edit form was first shown.
bool CKelmTable::StaleEdit()
{
    if (!m_bStaleCheck || !m_bHasDTModified)
        return false;
    std::string name = GetRecTimeStampVarName();
    std::string posted = GetCGIValue(name.c_str());
    // A form that posted no time cannot be compared and is let through.
    if (posted.empty())
        return false;
    for (CCol& col : m_Cols) {
        if (!col.IsTimeStamp())
            continue;
        // The posted time is rewritten through m_TimeStamp because the comparison is between texts
        // and needs both in the same form. On the same day, 10:00:00 posted against 10:05:00
        // stored is stale; equal times are not. The first stamp column decides.
        m_TimeStamp = posted.c_str();
        std::string postedText = m_TimeStamp.GetDateTime();
        std::string storedText = col.GetString();
        return postedText < storedText;
    }
    return false;
}

bool CKelmTable::BuildUpdate(std::string& statement, int& line)
{
    std::string assignments;
    for (CCol& col : m_Cols) {
        // The id and the creation time keep their first values through all edits.
        if (col.Lookup() || col.IsRowId() || col.IsCreationStamp())
            continue;
        if (col.IsTimeStamp())
            col.Set(strtimestamp(0));
        else if (!col.IsModified())
            continue;
        if (!assignments.empty())
            assignments += ", ";
        assignments += col.GetName();
        assignments += "=";
        assignments += col.ValueForSQL();
        // The modification stamp is written with the others but is not itself a change. If nothing
        // else was modified the flag stays false, and RowSave runs no UPDATE.
        if (!col.IsTimeStamp())
            m_bRowDataChanged = true;
    }
    statement = "UPDATE " + std::string(TableName()) + " SET " + assignments;
    line = __LINE__;
    return ChooseRowCondition(statement, line);
}

// Appends " WHERE " and the row's condition: its id when it has one, else the where clause.
bool CKelmTable::ChooseRowCondition(std::string& statement, int line)
{
    if (m_nCurrentRFI != 0) {
        const char* idName = m_Cols.empty() ? "rfi" : m_Cols.front().GetName();
        // The condition is also kept in m_sWhere, where RowSave finds it for counting the matching
        // rows. A known id takes the place of an earlier clause.
        m_sWhere = std::string(idName) + "=" + std::to_string(static_cast<long>(m_nCurrentRFI));
    } else if (m_sWhere.empty()) {
        // With neither id nor clause the statement would reach the whole table, so it is not
        // built.
        TrackError(errProgram, "%s %d", "CKelmTable::RowSave", line);
        return false;
    }
    statement += " WHERE " + m_sWhere;
    return true;
}

// A drop-down key taken from a post must be one the table lists for the column (OnAddOptions, asked
// with the posted values in place). A list the table does not make (false) takes any key: it is the
// page's own, filled by its scripts. A list may also depend on the column's own value (the current
// entry kept, an empty entry while the column is empty): a key of the list the form was drawn with,
// asked with the value the column held before the post, is listed too. An unlisted key is refused
// and the column gets its value back.
bool CKelmTable::PostedChoicesListed()
{
    bool listed = true;
    for (CCol& col : m_Cols) {
        if (!col.m_bChoicePosted)
            continue;
        // A key is checked once per post, whatever the outcome.
        col.m_bChoicePosted = false;
        COptions options;
        std::string key = col.GetString();
        // A code column stores its key right-aligned: the list may hold it as sent.
        const std::string sent = key.substr(std::min(key.find_first_not_of(' '), key.size()));
        auto lists = [&](const COptions& list) {
            return list.LookupKeyUnsafe(key.c_str()) || list.LookupKeyUnsafe(sent.c_str());
        };
        if (!OnAddOptions(col.GetName(), options) || lists(options))
            continue;
        COptions drawn;
        // The old value is in the column only while OnAddOptions builds the list; the posted key
        // goes back straight afterwards.
        col.Set(col.m_sKeptBeforeChoice.c_str());
        const bool offered = OnAddOptions(col.GetName(), drawn) && lists(drawn);
        col.Set(key.c_str());
        if (offered)
            continue;
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, col.GetTitle()),
                   qvString2(nullptr, "_sInvalid_option"));
        col.Set(col.m_sKeptBeforeChoice.c_str());
        listed = false;
    }
    return listed;
}

bool CKelmTable::PassesSaveChecks()
{
    // All posted choices are checked before the save is refused, so the user sees their errors
    // together.
    if (!PostedChoicesListed())
        m_bFormDataError = true;
    if (m_bFormDataError) {
        StringArray recorded;
        // The general date message is used only when no error has been recorded to explain the
        // refusal.
        if (!GetErrors(nullptr, recorded))
            TrackError(errInvalidInput, "_sInvalid_date");
        return false;
    }
    if (!OnRowSave()) {
        OnRowFinish(false);
        return false;
    }
    return true;
}

bool CKelmTable::RefuseEmptyAdd()
{
    TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sNot_enough_data"));
    OnRowFinish(false);
    return false;
}

void CKelmTable::FinishSavedRow(modeType mode)
{
    // The finish and the log entry come before the modified marks are removed, so both can still
    // tell which columns changed.
    OnRowFinish(true);
    AutoLogAction(mode);
    for (CCol& col : m_Cols)
        col.SetModified(false);
    // A second RowSave without new preparation is refused.
    m_bAdding = m_bModifying = m_bDeleting = false;
}

// Once OnRowSave or OnRowDelete has been asked, each way out calls OnRowFinish with the outcome,
// directly or through a helper. A new return added here must do the same.
bool CKelmTable::RowSave()
{
    if (m_bAdding || m_bModifying) {
        if (!PassesSaveChecks())
            return false;
    } else if (m_bDeleting) {
        if (!OnRowDelete()) {
            OnRowFinish(false);
            return false;
        }
    } else {
        TrackError(errProgram, "_sSaved_nothing");
        return false;
    }

    m_bRowDataChanged = false;
    std::string statement;
    modeType logMode;
    if (m_bAdding) {
        logMode = modeAdd;
        if (!BuildInsert(statement)) {
            OnRowFinish(false);
            return false;
        }
    } else if (m_bModifying) {
        logMode = modeModify;
        // Must come before BuildUpdate, which overwrites the stored stamp with the present time.
        if (StaleEdit()) {
            TrackError(errInvalidInput, "_sCancel_edit_to_avoid_loosing_changes_made_by_another_User");
            OnRowFinish(false);
            return false;
        }
        int line = 0;
        if (!BuildUpdate(statement, line)) {
            OnRowFinish(false);
            return false;
        }
    } else {
        logMode = modeDelete;
        statement = "DELETE FROM " + std::string(TableName());
        if (!ChooseRowCondition(statement, __LINE__)) {
            OnRowFinish(false);
            return false;
        }
        m_bRowDataChanged = true;
    }

    // An edit that changes nothing succeeds without a statement or a log entry, while an add with
    // nothing to store is an error.
    if (!m_bRowDataChanged) {
        if (m_bAdding)
            return RefuseEmptyAdd();
        OnRowFinish(true);
        return true;
    }

    CMyDB* db = GetDatabase();
    if (!db) {
        TrackError(errProgram, "%s: no database", TableName());
        OnRowFinish(false);
        return false;
    }
    // ChooseRowCondition has left the statement's condition in m_sWhere. If it matches two rows or
    // more, the update or delete is refused, as only one row is meant.
    if (m_bCheckWhere && !m_bAdding) {
        // Counted on the table's own connection, so that the rows of its transaction are seen.
        long matching = 0;
        if (db->Open("SELECT COUNT(*) FROM %s WHERE %s", TableName(), m_sWhere.c_str())) {
            if (db->Fetch())
                matching = std::atol(db->GetColValue(1));
            db->Close();
        }
        if (matching > 1) {
            TrackError(errInvalidInput, "_sBad_where_clause_for_this_command");
            OnRowFinish(false);
            return false;
        }
    }
    if (!db->ExecuteDirect(statement.c_str())) {
        OnRowFinish(false);
        return false;
    }
    if (m_bAdding) {
        // Read directly after the INSERT on the same connection, before another statement can
        // change the last serial.
        long id = db->GetLastSerial();
        if (id < 1) {
            TrackError(errProgram, "Bad auto-increment value");
            OnRowFinish(false);
            return false;
        }
        // Both the current id and the first column take the new number before FinishSavedRow, so
        // OnRowFinish and the log work with the stored row.
        m_nCurrentRFI = static_cast<unsigned long>(id);
        if (!m_Cols.empty())
            Set(m_Cols.front().GetName(), id);
    }
    FinishSavedRow(logMode);
    return true;
}

// ---- the stale-edit check, form side ----------------------------------------------------------------------

void CKelmTable::ActivateRecTimeStampCheck()
{
    m_bStaleCheck = true;
    m_bResetStamp = false;
}

// Drawing the form and checking the post must agree on this name. Table items with suffix 3 gives
// items_recdt_3.
const char* CKelmTable::GetRecTimeStampVarName()
{
    return strfmt("%s_recdt_%ld", TableName(), static_cast<long>(m_nColIDSuffix));
}

void CKelmTable::RenderRecTimeStamp()
{
    if (!m_bStaleCheck || !m_bHasDTModified)
        return;
    std::string name = GetRecTimeStampVarName();
    std::string value = GetCGIValue(name.c_str());
    // A time that came with the post is kept when the form is drawn again, say after an error, so
    // the check still covers the whole time since it was first shown. The present time is taken
    // for a first showing or after a reset.
    if (value.empty() || m_bResetStamp) {
        value = strtimestamp(0);
        m_bResetStamp = false;
    }
    cgiHiddenInput(name.c_str(), value.c_str());
}
