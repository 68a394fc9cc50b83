#pragma once
// Rows of one table written in a few statements rather than one each: a document of a thousand
// lines would otherwise send a thousand INSERTs and a thousand UPDATEs, each a round trip to the
// server inside the save's transaction.
//
// CRowInserts collects rows prepared exactly as for RowSave (RowAdd, the values set) and inserts
// them with multi-row "INSERT ... VALUES (...), (...) RETURNING <id>", which hands back every row's
// id in the order of the rows, whatever the server's auto-increment settings. A column a row does
// not write gets DEFAULT (the row id NULL, which takes the next id), as if it had left it out.
//
// CRowUpdates collects changes of rows named by id and writes them with one
// "UPDATE <table> SET <column>=CASE <id> WHEN ... ELSE <column> END, ... WHERE <id> IN (...)".
//
// Both split their rows over several statements only where one would pass kRowBatchBytes. Values
// are SQL texts as the table's columns give them (CCol::ValueForSQL): escaped and quoted already.
// Nothing reaches the server before Store; a failed Store leaves the caller's transaction to roll
// back what an earlier statement of the batch wrote.

#include "kelmtable.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The size a batch statement grows to before the next one starts: well below the smallest packet
// limit a server is configured with (1 MiB).
constexpr size_t kRowBatchBytes = 1000000;

class CRowInserts {
public:
    // The table stays the caller's; it must outlive the batch.
    explicit CRowInserts(CKelmTable& table) : m_table(table) {}

    // The table's pending add joins the batch, after the checks and the OnRowSave hook RowSave runs;
    // the table is then free for the next RowAdd. False, as RowSave would be, with the add still
    // pending and nothing joined.
    [[nodiscard]] bool Add();
    // Inserts the rows joined since the last Store, in order; `ids` (when given) gets each row's id
    // in that order. The table's OnRowFinish and action log run for each row as after RowSave. An
    // empty batch stores nothing and answers true. The batch is empty afterwards either way.
    [[nodiscard]] bool Store(std::vector<unsigned long>* ids = nullptr);
    size_t Size() const { return m_rows.size(); }

private:
    using Row = std::vector<std::pair<size_t, std::string>>;   // column position, SQL text
    bool StoreRows(size_t first, size_t end, std::vector<unsigned long>& ids);

    CKelmTable& m_table;
    std::vector<Row> m_rows;
};

class CRowUpdates {
public:
    // `table` and `idColumn` are names the program writes (IsPlainSQLName), never request text.
    CRowUpdates(const char* table, const char* idColumn = "rfi") : m_table(table), m_idColumn(idColumn) {}

    // Row `id` takes `assignments` (column name, SQL text). A second change of the same row adds to
    // the first, a column set twice keeping the later text, as two UPDATEs in turn would.
    void Add(unsigned long id, const std::vector<std::pair<std::string, std::string>>& assignments);
    // Writes the changes on `db`; an empty batch answers true. The batch is empty afterwards.
    [[nodiscard]] bool Store(CMyDB& db);
    size_t Size() const { return m_rows.size(); }

private:
    bool StoreRows(CMyDB& db, std::map<unsigned long, std::map<std::string, std::string>>::const_iterator first,
                   std::map<unsigned long, std::map<std::string, std::string>>::const_iterator end);

    std::string m_table, m_idColumn;
    std::map<unsigned long, std::map<std::string, std::string>> m_rows;
};
