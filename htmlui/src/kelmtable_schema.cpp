// CKelmTable::CheckSQLTable: the database schema is the set of column declarations. A missing table
// is created with its indexes; an existing one loses the columns no longer declared, gains the new
// ones and has its CHAR lengths brought in line.

#include "kelmtable.h"
#include "table_engine.h"

#include "errors.h"
#include "mydb.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// The ENGINE keyword is used from server version 5.5 on, TYPE before it. "5.7" reads as 5 and 7
// and gives ENGINE, "5.1" gives TYPE; a null or unreadable version counts as 0.0 and gives TYPE.
const char* EngineClauseForVersion(const char* serverVersion)
{
    const char* p = serverVersion ? serverVersion : "";
    // Also moves p to the first character after the major number, where the dot is looked for.
    long major = std::strtol(p, const_cast<char**>(&p), 10);
    long minor = 0;
    if (*p == '.')
        minor = std::strtol(p + 1, nullptr, 10);
    bool engine = major > 5 || (major == 5 && minor >= 5);
    return engine ? " ENGINE=InnoDB" : " TYPE=InnoDB";
}

namespace {

// Decided on the first creation of the process from the server's version.
const char* EngineClause(CMyDB& db)
{
    static std::string clause;
    if (clause.empty()) {
        const char* version = db.GetServerVersion();
        if (!version || std::strcmp(version, "0") == 0)
            return EngineClauseForVersion(version);   // no server to ask: decide again next time
        clause = EngineClauseForVersion(version);
    }
    return clause.c_str();
}

// The length in a server type text such as "char(40)": its first run of digits; 0 when none.
unsigned TypeLength(const char* type)
{
    while (*type && !std::isdigit(static_cast<unsigned char>(*type)))
        ++type;
    return static_cast<unsigned>(std::strtoul(type, nullptr, 10));
}

// One ALTER TABLE statement collecting entries: "ALTER TABLE t DROP a,DROP b". A Transact-SQL
// server writes the verb only before the first entry.
class AlterStatement {
public:
    AlterStatement(const char* table, const char* verb, bool transactSQL)
        : m_text(std::string("ALTER TABLE ") + table + " "), m_verb(verb), m_transactSQL(transactSQL) {}

    // With the verb ADD, two entries give "ADD a int,ADD b int", or "ADD a int,b int" for a
    // Transact-SQL server.
    void Add(const std::string& entry)
    {
        if (m_entries > 0)
            m_text += ",";
        if (m_entries == 0 || !m_transactSQL)
            m_text += m_verb + " ";
        m_text += entry;
        ++m_entries;
    }
    // Must be asked before the text is run: without entries it is only the opening "ALTER TABLE t
    // ".
    bool Empty() const { return m_entries == 0; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    std::string m_verb;
    bool m_transactSQL;
    int m_entries = 0;
};

}  // namespace

// Creates or alters, never both: a new table already gets its present columns and indexes. A
// refusal by DoBeforeCheckSQLTable counts as a failure here, while AddMissingIndexes takes it as
// nothing to do.
bool CKelmTable::CheckSQLTable()
{
    if (!DoBeforeCheckSQLTable())
        return false;
    CMyDB* db = GetDatabase();
    if (!db) {
        TrackError(errProgram, "%s: no database", TableName());
        return false;
    }
    if (!db->TableExists("%s", TableName()))
        return CreateTable(*db);
    return AlterTable(*db);
}

namespace {

// The table's name without its database, as index names and the server's catalogue carry it.
std::string ShortTableName(const std::string& table)
{
    // "db.items" gives "items"; a name without a dot is returned whole.
    const size_t dot = table.find('.');
    return dot == std::string::npos ? table : table.substr(dot + 1);
}

// A column list compared as the catalogue gives it: "a,b" for "a, b" or "A,B".
std::string ColumnKey(const std::string& columns)
{
    std::string key;
    for (char c : columns)
        if (!std::isspace(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// For a unique index on code this gives CREATE UNIQUE INDEX ix_items_code ON db.items(code): the
// index name is short, the table name keeps its database.
std::string IndexStatement(const CTableIndex& index, const std::string& table, bool onlyMissing)
{
    return std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + (onlyMissing ? "IF NOT EXISTS " : "") +
           index.name + " ON " + table + "(" + index.columns + ")";
}

}  // namespace

// By default there are no indexes beyond the column groups. An override receives the list already
// built from them and may add to it.
void CKelmTable::OnDeclareIndexes(std::vector<CTableIndex>&) {}

// For db.items the suffix "name" gives ix_items_name; a null or empty suffix gives ix_items.
CTableIndex CKelmTable::NamedIndex(const char* suffix, const char* columns, bool unique)
{
    std::string name = "ix_" + ShortTableName(TableName());
    if (suffix && *suffix)
        name += std::string("_") + suffix;
    return CTableIndex{name, columns, unique};
}

// Columns of the same group form one index, in declaration order, named after the group's first
// column, which also decides whether it is unique. Groups 0 and 1 make none here, so group 2 is
// the first entry. Columns a, b and c with groups 2, 3 and 2 give the indexes "a,c" and "b".
bool CKelmTable::DeclaredIndexes(std::vector<CTableIndex>& indexes)
{
    const std::string shortName = ShortTableName(TableName());
    indexes.clear();
    for (CCol& col : m_Cols) {
        const unsigned group = col.GetIndexGroup() & kIndexGroupMask;
        if (col.Lookup() || group <= 1)
            continue;
        const size_t number = group - 2;
        if (number < indexes.size()) {
            indexes[number].columns += std::string(",") + col.GetName();
        } else if (number == indexes.size()) {
            indexes.push_back(CTableIndex{"ix_" + shortName + "_" + col.GetName(), col.GetName(),
                                          (col.GetIndexGroup() & ixUnique) != 0});
        } else {
            // Groups are numbered in declaration order; a gap is a fault of the declaration.
            TrackError(errProgram, "%s:CheckSQLTable Index#%d", TableName(), static_cast<int>(number));
            return false;
        }
    }
    OnDeclareIndexes(indexes);
    return true;
}

// Only adds: indexes no longer declared stay. A table that does not exist yet is no error, as
// CreateTable makes its indexes with it.
bool CKelmTable::AddMissingIndexes()
{
    if (!DoBeforeCheckSQLTable())
        return true;
    CMyDB* db = GetDatabase();
    if (!db) {
        TrackError(errProgram, "%s: no database", TableName());
        return false;
    }
    const std::string table = TableName();
    if (!db->TableExists("%s", table.c_str()))
        return true;
    const size_t dot = table.find('.');
    // The catalogue lists the tables of all databases, so the search is held to the one named
    // before the dot, or else to the connection's current one.
    const std::string schema = dot == std::string::npos ? "DATABASE()" : "'" + db->EscapeSQLString(table.substr(0, dot)) + "'";
    std::vector<std::string> names, columnKeys;
    if (!db->Open("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
                  "WHERE TABLE_SCHEMA=%s AND TABLE_NAME='%s' GROUP BY INDEX_NAME",
                  schema.c_str(), db->EscapeSQLString(ShortTableName(table)).c_str()))
        return false;
    // The whole list is read and the result closed before the CREATE INDEX statements run on the
    // same connection.
    while (db->Fetch()) {
        names.push_back(ColumnKey(db->GetColValue(1)));
        columnKeys.push_back(ColumnKey(db->GetColValue(2)));
    }
    db->Close();
    std::vector<CTableIndex> declared;
    if (!DeclaredIndexes(declared))
        return false;
    bool ok = true;
    for (const CTableIndex& index : declared) {
        bool there = false;
        // An index counts as present when its name or its column list agrees, so one made under
        // another name is not doubled. Order matters: "a,b" does not stand for "b,a".
        for (size_t i = 0; i < names.size() && !there; ++i)
            there = names[i] == ColumnKey(index.name) || columnKeys[i] == ColumnKey(index.columns);
        if (there)
            continue;
        // One failing index does not stop the rest, but the result is then false.
        if (!db->ExecuteString(IndexStatement(index, table, true))) {
            TrackIncident(errDatabase, db->ErrorMessage(), "%s: index %s", table.c_str(), index.name.c_str());
            ok = false;
        }
    }
    return ok;
}

bool CKelmTable::CreateTable(CMyDB& db)
{
    const std::string table = TableName();
    std::string columns;
    for (CCol& col : m_Cols) {
        // Lookup columns are filled after a fetch and have no place in the table.
        if (col.Lookup())
            continue;
        const char* type = db.SQLColumnType(col.GetInputType(), col.GetDataType(), col.GetBufferLength());
        if (!type) {
            TrackError(errProgram, "%s:CheckSQLTable: %s", table.c_str(), col.GetName());
            return false;
        }
        if (!columns.empty())
            columns += ", ";
        columns += std::string(col.GetName()) + " " + type;
    }
    // Worked out before the table is created, so that a faulty group number leaves nothing behind
    // in the database.
    std::vector<CTableIndex> indexes;
    if (!DeclaredIndexes(indexes))
        return false;

    std::string create = "CREATE TABLE " + table + " (" + columns + ")" + EngineClause(db);
    if (!db.ExecuteDirect(create.c_str())) {
        TrackIncident(errInvalidInput, db.ErrorMessage(), "%s:CheckSQLTable", table.c_str());
        return false;
    }
    bool created = true;
    // The first index that fails ends the loop. OnCreateTable is then not called and the table is
    // dropped, so the next check starts from nothing.
    for (const CTableIndex& index : indexes) {
        if (!db.ExecuteString(IndexStatement(index, table, false))) {
            TrackIncident(errInvalidInput, db.ErrorMessage(), "%s:CheckSQLTable", table.c_str());
            created = false;
            break;
        }
    }
    if (created && OnCreateTable())
        return true;
    TrackError(errInvalidInput, "%s:OnCreateTable", table.c_str());
    // Void: the creation has already failed and says so; the drop only tidies up after it.
    (void)db.Execute("DROP TABLE %s", table.c_str());
    return false;
}

// Compares both ways, first the table's columns with the declarations and then the reverse, and
// runs the collected statements only after the whole comparison.
bool CKelmTable::AlterTable(CMyDB& db)
{
    const std::string table = TableName();
    const bool transactSQL = db.IsTransactSQL();
    AlterStatement drops(table.c_str(), "DROP", transactSQL);
    AlterStatement additions(table.c_str(), "ADD", transactSQL);
    AlterStatement changes(table.c_str(), "MODIFY", transactSQL);

    CTableInfo info;
    if (!db.GetTableInfo(table.c_str(), info)) {
        // The table exists but cannot be described: that is a failure, not agreement.
        TrackIncident(errInvalidInput, db.ErrorMessage(), "%s:CheckSQLTable", table.c_str());
        return false;
    }
    StringArray dropped, added, existing;
    for (unsigned i = 0; i < info.GetColCount(); ++i) {
        ColInfoStruct column;
        if (!info.GetColInfo(i, column))
            return false;
        existing.push_back(column.name);
        CCol* col = GetCol(column.name);
        // A column that is no longer declared is dropped together with its data; renaming a
        // declaration therefore means a drop and a new column.
        if (!col) {
            drops.Add(column.name);
            dropped.push_back(column.name);
            continue;
        }
        // Only the lengths of CHAR columns are compared; a change of another type is left as it is
        // in the table.
        if (col->Lookup() || col->GetDataType() != fdtChar)
            continue;
        unsigned length = TypeLength(column.type);
        const char* type = db.SQLColumnType(col->GetInputType(), col->GetDataType(), col->GetBufferLength());
        // A table with char(40) and a declaration that yields char(60) gets a MODIFY entry. A type
        // text without a number reads as 0 and is left alone.
        if (length != 0 && type && length != TypeLength(type))
            changes.Add(std::string(column.name) + " " + type);
    }
    for (CCol& col : m_Cols) {
        if (col.Lookup() || existing.Find(col.GetName()))
            continue;
        const char* type = db.SQLColumnType(col.GetInputType(), col.GetDataType(), col.GetBufferLength());
        additions.Add(std::string(col.GetName()) + " " + (type ? type : ""));
        added.push_back(col.GetName());
    }

    bool changed = false;
    // Drops run first, then additions, then length changes. A failure ends the run, and nothing
    // here undoes the statements that went before it.
    for (const AlterStatement* statement : {&drops, &additions, &changes}) {
        if (statement->Empty())
            continue;
        if (!db.ExecuteDirect(statement->Text().c_str())) {
            TrackError(errInvalidInput, "%s:CheckSQLTable: %s", table.c_str(), statement->Text().c_str());
            DoAfterCheckSQLTable(false);
            return false;
        }
        changed = true;
    }
    // The two calls are made only when a statement has run. If only lengths changed, both lists
    // are empty.
    if (changed) {
        OnModifyTable(dropped, added);
        DoAfterCheckSQLTable(true);
    }
    return true;
}
