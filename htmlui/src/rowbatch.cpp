// Multi-row inserts and updates of one table (rowbatch.h).
#include "rowbatch.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <cstdlib>
#include <set>

// ---- CRowInserts ----------------------------------------------------------------------------------------------

bool CRowInserts::Add()
{
    // The row is only collected here as column text; the INSERT itself is sent by Store.
    CKelmTable& table = m_table;
    if (!table.m_bAdding) {
        TrackError(errProgram, "_sSaved_nothing");
        return false;
    }
    if (!table.PassesSaveChecks())
        return false;
    // Cleared before InsertColumns and tested after it, so a change left over from an earlier row
    // cannot make an empty row look filled.
    table.m_bRowDataChanged = false;
    Row row;
    if (!table.InsertColumns(row)) {
        table.OnRowFinish(false);
        return false;
    }
    // A row in which nothing was written is not queued; the caller gets whatever RefuseEmptyAdd
    // answers.
    if (!table.m_bRowDataChanged)
        return table.RefuseEmptyAdd();
    m_rows.push_back(std::move(row));
    table.m_bAdding = false;   // joined: the next RowAdd starts another row
    return true;
}

// Sends the collected rows in one or more statements, then finishes every row on the table in the
// order of the Add calls. StoreRows adds the ids of a whole statement or none, so stored[i]
// belongs to m_rows[i]. After a failure no further statement is sent, ids is left untouched and
// the queue is still emptied. With no rows the result is true and ids becomes empty.
bool CRowInserts::Store(std::vector<unsigned long>* ids)
{
    std::vector<unsigned long> stored;
    bool ok = true;
    size_t first = 0;
    while (ok && first < m_rows.size()) {
        size_t end = first, bytes = 0;
        // The limit is tested after a row is taken, so a batch has at least one row and a single
        // oversized row still goes out. With a limit of 1000 and rows of 600 bytes, a batch takes
        // two rows, 1200 bytes.
        do {
            // The 2 stands for the ", " between values.
            for (const auto& column : m_rows[end])
                bytes += column.second.size() + 2;
            ++end;
        } while (end < m_rows.size() && bytes < kRowBatchBytes);
        ok = StoreRows(first, end, stored);
        first = end;
    }
    CKelmTable& table = m_table;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Rows without an id belong to the failed statement or to those never sent, and are
        // finished as failures.
        if (i >= stored.size()) {
            table.OnRowFinish(false);
            continue;
        }
        // FinishSavedRow runs with the table set to this row: its id is made current and put in
        // the first column, the one StoreRows names after RETURNING.
        table.m_nCurrentRFI = stored[i];
        table.Set(table.m_Cols.front().GetName(), static_cast<long>(stored[i]));
        table.FinishSavedRow(modeAdd);
    }
    m_rows.clear();
    if (ok && ids)
        *ids = std::move(stored);
    return ok;
}

// One statement for rows [first, end): the columns any of them writes, DEFAULT where a row writes
// none (NULL for the row id, which the server then numbers). The ids come back in the rows' order.
bool CRowInserts::StoreRows(size_t first, size_t end, std::vector<unsigned long>& ids)
{
    CKelmTable& table = m_table;
    CColList& cols = table.m_Cols;
    // Column positions used by at least one row of the batch, in ascending order; the set fixes
    // the column order for the name list and for each value list.
    std::set<size_t> written;
    for (size_t i = first; i < end; ++i)
        for (const auto& column : m_rows[i])
            written.insert(column.first);
    std::string statement = "INSERT INTO " + std::string(table.TableName()) + "(";
    for (size_t position : written)
        statement += std::string(position == *written.begin() ? "" : ", ") + cols[position].GetName();
    statement += ") VALUES ";
    for (size_t i = first; i < end; ++i) {
        statement += i == first ? "(" : ", (";
        auto value = m_rows[i].begin();
        for (size_t position : written) {
            if (position != *written.begin())
                statement += ", ";
            // Steps through the row and the set together, which needs the row's pairs in ascending
            // position order. If one row writes columns 1 and 3 and another 1 and 2, the set is 1,
            // 2, 3: the first row gets DEFAULT for 2, the second for 3.
            if (value != m_rows[i].end() && value->first == position)
                statement += (value++)->second;
            else
                statement += cols[position].IsRowId() ? "NULL" : "DEFAULT";
        }
        statement += ")";
    }
    const char* idName = cols.front().GetName();
    statement += std::string(" RETURNING ") + idName;

    CMyDB* db = table.GetDatabase();
    if (!db) {
        TrackError(errProgram, "%s: no database", table.TableName());
        return false;
    }
    if (!db->OpenString(statement))
        return false;
    // A row the server refuses ends the statement (and undoes it) after the ids of the rows before
    // it may have come: those ids name nothing.
    const size_t before = ids.size();
    while (db->Fetch())
        ids.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
    db->Close();
    const size_t returned = ids.size() - before;
    // An error may show only after some ids were fetched, so both the error and the count are
    // checked. The count message is tracked only when the database reported no error itself.
    if (db->Error() || returned != end - first) {
        if (!db->Error())
            TrackError(errProgram, "%s: %zu rows inserted, %zu ids returned", table.TableName(), end - first, returned);
        // Drops this statement's ids but keeps those of earlier batches, which Store relies on
        // when it matches ids to rows.
        ids.resize(before);
        return false;
    }
    return true;
}

// ---- CRowUpdates ----------------------------------------------------------------------------------------------

void CRowUpdates::Add(unsigned long id, const std::vector<std::pair<std::string, std::string>>& assignments)
{
    // An entry without assignments would put its id in the WHERE list and, if alone in a batch,
    // leave the SET list empty.
    if (assignments.empty())
        return;
    // Repeated calls for one id merge into one entry, and the later value of a column wins. Values
    // enter the statement unchanged, so each must already be an SQL expression.
    std::map<std::string, std::string>& row = m_rows[id];
    for (const auto& [column, value] : assignments)
        row[column] = value;
}

bool CRowUpdates::Store(CMyDB& db)
{
    // Both names are joined into the statement without quoting, so only plain names pass; a
    // refusal also drops the collected rows.
    if (!IsPlainSQLName(m_table.c_str()) || !IsPlainSQLName(m_idColumn.c_str())) {
        TrackError(errProgram, "CRowUpdates: invalid table name");
        m_rows.clear();
        return false;
    }
    bool ok = true;
    auto first = m_rows.cbegin();
    while (ok && first != m_rows.cend()) {
        auto end = first;
        size_t bytes = 0;
        do {
            // The 32 covers " WHEN " and " THEN ", 12 characters, plus an id of up to 20 digits.
            for (const auto& [column, value] : end->second)
                bytes += column.size() + value.size() + 32;
            ++end;
        } while (end != m_rows.cend() && bytes < kRowBatchBytes);
        ok = StoreRows(db, first, end);
        first = end;
    }
    m_rows.clear();
    return ok;
}

// Builds one UPDATE with a CASE per column. For id 5 with a=1, b=2 and id 7 with a=3, column a
// gets WHEN 5 THEN 1 WHEN 7 THEN 3, and b gets only WHEN 5 THEN 2.
bool CRowUpdates::StoreRows(CMyDB& db,
                            std::map<unsigned long, std::map<std::string, std::string>>::const_iterator first,
                            std::map<unsigned long, std::map<std::string, std::string>>::const_iterator end)
{
    std::set<std::string> columns;
    std::string ids;
    for (auto row = first; row != end; ++row) {
        AppendToList(ids, row->first);
        for (const auto& assignment : row->second)
            columns.insert(assignment.first);
    }
    // All names are checked before any text is built, so one bad name refuses the whole batch and
    // nothing of it is sent.
    for (const std::string& column : columns) {
        if (!IsPlainSQLName(column.c_str())) {
            TrackError(errProgram, "CRowUpdates: invalid column name");
            return false;
        }
    }
    // Each column names only itself and the id, which no assignment changes: the order in which the
    // server applies them does not matter.
    std::string statement = "UPDATE " + m_table + " SET ";
    for (const std::string& column : columns) {
        if (column != *columns.begin())
            statement += ", ";
        statement += column + "=CASE " + m_idColumn;
        for (auto row = first; row != end; ++row) {
            auto value = row->second.find(column);
            if (value != row->second.end())
                statement += " WHEN " + std::to_string(row->first) + " THEN " + value->second;
        }
        // Without the ELSE, a row that assigns nothing to this column would get NULL, since a CASE
        // with no match yields NULL.
        statement += " ELSE " + column + " END";
    }
    statement += " WHERE " + m_idColumn + " IN (" + ids + ")";
    return db.ExecuteString(statement);
}
