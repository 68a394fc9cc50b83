// CKelmTable record-set queries: conditions, the SELECT built from the columns, fetching rows into
// the column buffers, and the one-row operations built on them.

#include "kelmtable.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Columns that a joined table may carry as well. With a join set, RSOpen writes these as
// table.name in the select list, since a bare name would be ambiguous to the server.
bool IsQualifiedWithJoin(const std::string& name)
{
    return name == "rfi" || name == "dt_created" || name == "dt_modified";
}

// The separator goes in front of the item and only when the list already has text: "a" and then
// "b" with ", " give "a, b".
void Append(std::string& list, const char* separator, const std::string& item)
{
    if (!list.empty())
        list += separator;
    list += item;
}

std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    return value;
}

}  // namespace

// ---- conditions ---------------------------------------------------------------------------------------------

bool CKelmTable::SetFilter(const char* name, const char* value, bool like)
{
    // The value goes into the column's own buffer, and RSOpen later turns that buffer into the
    // condition. Call it after RSDeclare, which takes unlocked filters off again.
    CCol* col = GetCol(name);
    if (!col)
        return false;
    bool set = col->Set(value);
    col->Filter(like ? CCol::filterLike : CCol::filterExact);
    return set;
}

// Gives the text as the column would hold it, for comparing in SQL. On false, whether for an
// unknown column, a text too long or one the column refuses, stored is left empty.
bool CKelmTable::ColumnForm(const char* name, const std::string& text, std::string& stored)
{
    stored.clear();
    CCol* col = GetCol(name);
    if (!col) {
        TrackError(errProgram, "col '%s' not found in %s", name, TableName());
        return false;
    }
    const std::string value = Trimmed(text.c_str());
    if (col->GetBufferLength() > 0 && !col->TextFits(value))
        return false;
    // A copy of the column converts the text: the row's own value stays as it was.
    CCol probe(*col);
    if (!probe.Set(value.c_str()))
        return false;
    stored = probe.GetString();
    return true;
}

// A text the column cannot hold yields the condition "0", which matches no row, so a bad value
// finds nothing instead of dropping the restriction. Qualifier "t." with name "code" and stored
// form "7" gives t.code='7'.
std::string CKelmTable::ColumnEquals(const char* name, const std::string& text, const char* qualifier)
{
    std::string stored;
    if (!ColumnForm(name, text, stored))
        return "0";
    CMyDB* db = GetDatabase();
    if (!db)
        return "0";
    return std::string(qualifier ? qualifier : "") + name + "='" + db->EscapeSQLString(stored) + "'";
}

bool CKelmTable::SetFilterN(const char* name, unsigned long value)
{
    char text[32];
    snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return SetFilter(name, text, false);
}

bool CKelmTable::SetFilterCh(const char* name, char value)
{
    const char text[2] = {value, '\0'};
    return SetFilter(name, text, false);
}

// Exact filters in force now will outlast RSDeclare and RSFilter(name, false); LIKE filters are
// not locked. RowReset takes the locks off. The result tells whether there was anything to lock.
bool CKelmTable::LockFilters()
{
    bool any = false;
    for (CCol& col : m_Cols) {
        if (col.FilterMode() == CCol::filterExact) {
            col.LockedFilter(true);
            any = true;
        }
    }
    return any;
}

// A null name means all columns. Switching on makes the value already in the buffer an exact
// condition; switching off passes over locked filters.
bool CKelmTable::RSFilter(const char* name, bool on)
{
    auto apply = [on](CCol& col) {
        if (on)
            col.Filter(CCol::filterExact);
        else if (!col.IsLockedFilter())
            col.Filter(CCol::filterNone);
    };
    if (!name) {
        for (CCol& col : m_Cols)
            apply(col);
        return true;
    }
    CCol* col = GetCol(name);
    if (!col)
        return false;
    apply(*col);
    return true;
}

// RSDeclare empties the clause, so it is set between RSDeclare and RSOpen. RSOpen joins it to the
// column filters with AND and puts it into the statement as written.
void CKelmTable::SetWhereClause(const char* where) { m_sWhere = Trimmed(where); }

void CKelmTable::SetOrderBy(const char* order) { m_sOrderBy = order ? order : ""; }

// Besides adding its text to the statement, a join makes RSOpen select DISTINCT rows and qualify
// the shared column names.
void CKelmTable::AddJoin(const char* join)
{
    m_bJoin = true;
    m_sJoin = join ? join : "";
}

// The expressions are selected behind the table's own columns and read back by their place in this
// list through CompanionValue. RSOpen leaves them out of counts and of the recent list.
void CKelmTable::AddCompanionColumns(const std::vector<std::string>& expressions, const std::string& join)
{
    m_CompanionExpressions = expressions;
    m_sCompanionJoin = join;
}

// Counted from 0. Before a row is fetched, or past the last expression, the answer is an empty
// text.
const char* CKelmTable::CompanionValue(size_t index) const
{
    return index < m_CompanionValues.size() ? m_CompanionValues[index].c_str() : "";
}

// No column filter is touched: the id goes into the session, where RowLoad(0), RowModify and
// RowDelete look for it when they are given none.
void CKelmTable::SetFilterRFI(unsigned long id) { Session.SetN(VarName("rfi"), static_cast<long>(id)); }

// ---- record set -------------------------------------------------------------------------------------------

bool CKelmTable::RSDeclare(const char* source, int line)
{
    m_sDeclareSource = source ? source : "";
    m_nDeclareLine = line;
    // A second declaration before the open changes nothing, so conditions set since the first one
    // are kept. A table without a name has no statement to prepare; RSOpen and RSFetch hand its
    // work to OnRSOpen and OnRSFetch.
    if (!TableName() || m_bDeclared)
        return true;
    // The open result still fills the column buffers, so RSClose must come before a new
    // declaration.
    if (m_bOpen) {
        TrackError(errInvalidInput, "%s %s", TableName(), qvString2(nullptr, "_eBusy"));
        return false;
    }
    m_sWhere.clear();
    m_sOrderBy.clear();
    m_bJoin = false;
    m_sJoin.clear();
    m_CompanionExpressions.clear();
    m_sCompanionJoin.clear();
    m_bOpen = false;
    m_bBOF = m_bEOF = true;
    m_nRowCount = -1;
    for (CCol& col : m_Cols) {
        if (!col.IsLockedFilter())
            col.Filter(CCol::filterNone);
    }
    if (m_eMode == modeChoose) {
        for (CCol& col : m_Cols) {
            if (col.GetDispFlags() & dfChooseFilter)
                OnGetDropListValue(col.GetName());
        }
    }
    if (m_eMode != modeExport && !OnRSOpen())
        return false;
    m_bDeclared = true;
    return true;
}

bool CKelmTable::RSOpen(bool count)
{
    if (!TableName())
        return OnRSOpen();
    if (!m_bDeclared)
        return false;
    // One declaration serves one open. It is used up before anything can fail, so a retry has to
    // start again with RSDeclare.
    m_bDeclared = false;
    m_nRowCount = -1;
    CMyDB* db = GetDatabase();
    if (!db) {
        TrackError(errProgram, "%s: no database", TableName());
        return false;
    }

    const std::string table = TableName();
    std::string selectList, conditions;
    std::vector<size_t> selected;
    for (size_t i = 0; i < m_Cols.size(); ++i) {
        CCol& col = m_Cols[i];
        col.SetForm(this);
        if (col.Lookup())
            continue;
        const std::string name = col.GetName();
        // An exactly filtered column is a condition and is not selected, as its buffer already
        // holds the value that the rows must have. For a table t filtered on rfi 5 this adds
        // t.rfi=5.
        if (col.FilterMode() == CCol::filterExact) {
            std::string qualified = name == "rfi" ? table + ".rfi" : name;
            Append(conditions, " AND ", qualified + "=" + col.ValueForSQL());
            continue;
        }
        if (count)
            continue;
        if (col.FilterMode() == CCol::filterLike)
            Append(conditions, " AND ", name + " LIKE " + col.ValueForSQL());
        Append(selectList, ", ", m_bJoin && IsQualifiedWithJoin(name) ? table + "." + name : name);
        selected.push_back(i);
    }
    if (!m_sWhere.empty())
        Append(conditions, " AND ", m_sWhere);
    // Keeps the WHERE valid without conditions, and gives the " AND ..." text of the recent list
    // something to follow.
    if (conditions.empty())
        conditions = "1=1";
    if (count)
        selectList = "COUNT(*)";

    std::string tableText = table;
    m_nCompanionAt = 0;
    m_CompanionValues.clear();
    if (!count && !m_bRecentMode && !m_CompanionExpressions.empty()) {
        // Result positions count from 1: with four selected columns the companions start at 5.
        // Zero means there are none, which RSFetch tests.
        m_nCompanionAt = static_cast<unsigned>(selected.size()) + 1;
        for (const std::string& expression : m_CompanionExpressions)
            Append(selectList, ", ", expression);
        tableText += " " + m_sCompanionJoin;
    }

    std::string tail;
    if (!count && !m_sOrderBy.empty())
        tail = "ORDER BY " + m_sOrderBy;
    // The recent list shows the rows tied to the user in sys_rels, newest first, in place of the
    // order asked for. A user with no such entries gets the first 100 rows in the normal order.
    if (m_bRecentMode) {
        unsigned long user = CQuorinUser::m_nUserRFI;
        if (db->ExistAny("sys_rels WHERE rel_usr=%ld AND rel_tab='%s'", static_cast<long>(user), table.c_str())) {
            // Added behind the bound columns, so their positions do not shift.
            selectList += ", rel_rfi";
            tableText += ", sys_rels";
            char more[160];
            snprintf(more, sizeof more, " AND rel_usr=%ld AND rel_tab='%s' AND rfi=rel_obj",
                     static_cast<long>(user), table.c_str());
            conditions += more;
            tail = "ORDER BY rel_dt DESC, rel_rfi DESC";
        } else {
            tail += " LIMIT 100";
        }
    } else if (m_nSearchLimit) {
        tail += " LIMIT " + std::to_string(m_nSearchLimit);
    }

    std::string statement = "SELECT ";
    // A join can repeat a row of this table once for each partner row.
    if (m_bJoin)
        statement += "DISTINCT ";
    statement += selectList + " FROM " + tableText + " " + m_sJoin + " WHERE " + conditions + " " + tail;
    if (m_bLockRows && !count)
        statement += " FOR UPDATE";
    // The statement is passed as an argument, not as the format, because a LIKE value in it may
    // hold percent signs.
    if (!db->Open("%s", statement.c_str())) {
        TrackIncident(errProgram, strfmt("%s:%d", m_sDeclareSource.c_str(), m_nDeclareLine), "FileDeclare");
        return false;
    }

    // A count leaves no open result behind: it is read and closed here. Zero rows is a success; -1
    // means that no number could be read.
    if (count) {
        std::string value;
        if (db->Fetch() && db->GetCol(1, value))
            m_nRowCount = std::atoi(value.c_str());
        db->Close();
        m_bBOF = m_bEOF = true;
        m_bOpen = m_bDeclared = m_bRecentMode = false;
        return m_nRowCount >= 0;
    }

    // Positions follow the order of the select list, and an unbound column still uses one up. With
    // columns 0, 2 and 3 selected, column 2 is bound at position 2.
    m_UnboundCols.clear();
    unsigned position = 1;
    for (size_t index : selected) {
        CCol& col = m_Cols[index];
        if (col.SQLType() == 0 && col.GetDataType() == fdtBigInt)
            m_UnboundCols.emplace_back(position, index);
        db->Bind(position, col.SQLType(), col.Buffer(), col.BufferLen(), col.NullFlag());
        ++position;
    }
    m_bOpen = true;
    m_bBOF = true;
    return true;
}

// The binding has no code for 64-bit integers: they are read from the row's text.
void CKelmTable::ReadUnboundColumns()
{
    CMyDB* db = GetDatabase();
    for (const auto& [position, index] : m_UnboundCols) {
        CCol& col = m_Cols[index];
        if (col.DoAlloc()) {
            col.ConvertColumnValue(db->GetColValue(position));
            col.SetNull(false);
        }
    }
}

// Lookup columns are not in the SELECT, so they are filled from the row just read. The key is the
// column named like the lookup without its first character ("xabc" looks for "abc"), else rfi.
bool CKelmTable::FetchLookups()
{
    for (CCol& col : m_Cols) {
        if (!col.Lookup())
            continue;
        // Emptied first, so the text of the previous row cannot stay behind.
        col.Set("");
        CCol* key = GetCol(col.GetName() + 1);
        if (!key)
            key = GetCol("rfi");
        if (!OnLookupData(&col, key, true)) {
            std::string keyText = key ? key->GetString() : "";
            TrackError(errProgram, "%s (%s) - %s: %s", Title(), col.GetName(),
                       qvString2(nullptr, "_eLookup_failed"), keyText.c_str());
            return false;
        }
    }
    return true;
}

// OnRSFetch decides on each row: 0 ends the reading, 2 skips to the next row, another answer
// accepts it. It is also called with false when the rows have run out, and the result is then
// false whatever it answers.
bool CKelmTable::RSFetch(bool)
{
    // Without a table the rows come from OnRSFetch itself, which is asked again for as long as it
    // answers 2.
    if (!TableName()) {
        unsigned answer;
        do {
            answer = OnRSFetch(true);
        } while (answer == 2);
        return answer == 1;
    }
    m_bRowLoaded = false;
    CMyDB* db = GetDatabase();
    if (!m_bOpen || !db || !db->IsRowsetOpen())
        return false;
    const char* firstName = m_Cols.empty() ? nullptr : m_Cols.front().GetName();
    for (;;) {
        bool fetched = db->Fetch();
        if (fetched) {
            ReadUnboundColumns();
            m_CompanionValues.clear();
            for (size_t i = 0; m_nCompanionAt != 0 && i < m_CompanionExpressions.size(); ++i)
                m_CompanionValues.emplace_back(db->GetColValue(m_nCompanionAt + static_cast<unsigned>(i)));
            // The first column's number, as GetInt of its name reads it, without a lookup by name
            // (no buffer: GetString's "").
            m_nCurrentRFI = firstName && m_Cols.front().m_pBuffer ? static_cast<unsigned long>(m_Cols.front().ReadLong()) : 0;
        }
        // The stored columns, companion values and current id are in place before this call, so it
        // can judge by them. Lookups and drop-down selections are filled only for an accepted row.
        unsigned answer = OnRSFetch(fetched);
        if (answer == 2 && fetched)
            continue;
        if (answer == 0) {
            m_nCurrentRFI = 0;
            return false;
        }
        if (!fetched) {
            m_bEOF = true;
            return false;
        }
        break;
    }
    // Tight passes over the columns (a year's audit file fetches a hundred thousand rows of some
    // seventy columns): a drop-down's text taken from its buffer, where GetString would copy it first.
    bool lookups = false;
    for (CCol& col : m_Cols) {
        if (col.Lookup()) {
            lookups = true;
        } else if (col.m_eInputType == ftDropDown || col.m_eInputType == ftRadio) {
            const bool text = (col.m_eDataType == fdtChar || col.m_eDataType == fdtText) && col.m_pBuffer;
            col.GetOptions().m_sSelected = text ? static_cast<const char*>(col.m_pBuffer) : col.GetString();
        }
    }
    // Runs after the key columns are read. If one lookup fails, the row does not count as loaded.
    if (lookups && !FetchLookups())
        return false;
    m_bBOF = m_bEOF = false;
    m_bRowLoaded = true;
    // Values read from the database are not edits; RowSave writes only the columns marked as
    // modified.
    for (CCol& col : m_Cols)
        col.m_bModified = false;   // SetModified(false)
    return true;
}

void CKelmTable::RSClose()
{
    m_bBOF = m_bEOF = true;
    // Only this table's own result is closed: another table may be reading on the same connection.
    if (m_bOpen) {
        CMyDB* db = GetDatabase();
        if (db)
            db->Close();
    }
    m_bOpen = m_bDeclared = m_bRecentMode = false;
}

// Counts by the locked filters, or by the conditions of a declaration still waiting to be opened.
// A failure also gives 0.
int CKelmTable::RSCount()
{
    if (!RSDeclare("RSCount", __LINE__) || !RSOpen(true))
        return 0;
    return m_nRowCount;
}

// The mode is set before the declaration, which leaves it alone, and lasts until RSClose.
bool CKelmTable::RSOpenRecent()
{
    m_bRecentMode = true;
    if (!RSDeclare("RSOpenRecent", __LINE__)) {
        m_bRecentMode = false;
        return false;
    }
    return RSOpen(false);
}

// ---- one-row operations --------------------------------------------------------------------------------------

bool CKelmTable::RowLoad(const char* where)
{
    m_bRowLoaded = false;
    if (!RSDeclare("RowLoad", __LINE__)) {
        RowClear();
        return false;
    }
    // Set after RSDeclare, which would have emptied it.
    SetWhereClause(where);
    return LoadDeclaredRow();
}

bool CKelmTable::RowLoad(unsigned long id)
{
    m_bRowLoaded = false;
    // With id 0 a waiting declaration is loaded by its own conditions; otherwise the session's id
    // is used. If that is 0 too, nothing is declared, RSOpen refuses and the row ends up cleared.
    if (id == 0 && !m_bDeclared)
        id = Session.GetN(VarName("rfi"));
    if (id != 0) {
        if (!RSDeclare("RowLoad", __LINE__)) {
            RowClear();
            return false;
        }
        // The first column is the row's id. For id 7 its buffer holds 7 and becomes the condition;
        // RSFetch then takes the current id from that same buffer.
        if (!m_Cols.empty())
            SetFilterN(m_Cols.front().GetName(), id);
    }
    return LoadDeclaredRow();
}

// Reads the first row of the declared statement into the columns; the row is cleared when there is
// none or OnRowLoad refuses it.
bool CKelmTable::LoadDeclaredRow()
{
    bool loaded = false;
    if (RSOpen(false) && RSFetch())
        loaded = OnRowLoad();
    RSClose();
    if (!loaded) {
        RowClear();
        return false;
    }
    m_bRowLoaded = true;
    // RSClose has just set both flags, but a row is loaded.
    m_bBOF = m_bEOF = false;
    return true;
}

// The row is read with FOR UPDATE and stays locked until the transaction ends. Id 0 is refused
// here because RowLoad would fall back to the session's id or a waiting declaration and lock
// another row.
bool CKelmTable::RowLoadForUpdate(unsigned long id)
{
    if (id == 0) {
        TrackError(errProgram, "%s.RowLoadForUpdate: no row", TableName() ? TableName() : "");
        RowClear();
        m_bRowLoaded = false;
        return false;
    }
    m_bLockRows = true;
    bool loaded = RowLoad(id);
    m_bLockRows = false;
    return loaded;
}

bool CKelmTable::RowLoadForUpdate(const char* where)
{
    m_bLockRows = true;
    bool loaded = RowLoad(where);
    m_bLockRows = false;
    return loaded;
}

// Needs RSDeclare first, like RSOpen. The lock flag is on for this one open only, so later reads
// do not lock.
bool CKelmTable::RSOpenForUpdate()
{
    m_bLockRows = true;
    bool opened = RSOpen(false);
    m_bLockRows = false;
    return opened;
}

// Loads by the conditions of a waiting declaration. The source and line serve only the error
// report when there is none.
bool CKelmTable::RowLoad(const char* source, unsigned line)
{
    if (m_bDeclared)
        return RowLoad(0UL);
    TrackError(errProgram | errNotListed, "%s.RowLoad(%s:%d) failed", qvString2(nullptr, TableName()),
               source ? source : "", static_cast<int>(line));
    RowClear();
    return false;
}

// Starts a walk that GetNextRow continues. At the end GetNextRow closes the result itself; a
// caller that stops earlier must call RSClose.
bool CKelmTable::GetFirstRow()
{
    m_eMode = modeView;
    if (!RSDeclare("GetFirstRow", __LINE__) || !RSOpen(false))
        return false;
    return GetNextRow();
}

bool CKelmTable::GetNextRow()
{
    bool fetched = RSFetch();
    if (!fetched)
        RSClose();
    return fetched;
}

// Like RSCount but with a where clause; 0 can mean no rows or a failure.
unsigned CKelmTable::ExecCount(const char* where)
{
    if (!RSDeclare("ExecCount", __LINE__))
        return 0;
    SetWhereClause(where);
    if (!RSOpen(true))
        return 0;
    return static_cast<unsigned>(m_nRowCount);
}

bool CKelmTable::ExecSelectOne(const char* where)
{
    if (!RSDeclare("ExecSelectOne", __LINE__))
        return false;
    SetWhereClause(where);
    bool one = false;
    if (RSOpen(false) && RSFetch()) {
        CMyDB* db = GetDatabase();
        // Exactly one row must match: when a second one can be fetched the result is false.
        // OnRowLoad is not asked, and the columns are not cleared on failure as RowLoad does.
        one = !db->Fetch();
    }
    RSClose();
    m_bRowLoaded = one;
    if (one)
        m_bBOF = m_bEOF = false;
    return one;
}

// Leaves the columns, the filters and any declaration as they are; only the given clause restricts
// the search.
bool CKelmTable::RowExists(const char* where)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    return db->ExistAny("%s WHERE %s", TableName(), where ? where : "");
}

// Deletes directly by the clause. Filters, even locked ones, do not narrow it, and OnRowDelete,
// OnRowFinish and AutoLogAction are not called as they are in RowSave.
bool CKelmTable::ExecDelete(const char* where)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    return db->Execute("DELETE FROM %s WHERE %s", TableName(), where ? where : "");
}
