// The rows of a document's stock effects: locking reads, one prefetch per table, multi-row writes.
#include "stockcache.h"

#include "docmessages.h"
#include "docstatus.h"
#include "records.h"

#include "datetime.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "rowbatch.h"

#include <algorithm>
#include <cstring>

namespace {

using docengine::OneOf;
using docengine::IdLists;

// A column the stock operations change, and how a save writes it.
template <typename Record>
struct Written {
    // Used both to set the column in the table object and to name it in the UPDATE, so it must be
    // the real column name.
    const char* name;
    // Also decides the kind of column: when it is null, `text` must be set, since ValueText then
    // calls it.
    CDecimal Record::*amount;                 // an amount column; null for a text column
    const char* (*text)(const Record&);       // a text column
    // With 10 read and 12 now, the UPDATE adds 2 to whatever the row holds, so an amount another
    // save added in between is kept. A plain column is overwritten with the new value.
    bool additive;                            // a sum other saves change too: written as an addition
};

// For a stored article these are the columns a save can write: a change to another member of
// kit_stru is lost. The pending quantities are additions, while stock, cost and last terms are
// written as values.
const Written<kit_stru> kArticleColumns[] = {
    {"kit_stock", &kit_stru::kit_stock, nullptr, false},
    {"kit_uc", &kit_stru::kit_uc, nullptr, false},
    {"kit_i_up", &kit_stru::kit_i_up, nullptr, false},
    {"kit_i_dsc1", &kit_stru::kit_i_dsc1, nullptr, false},
    {"kit_i_dsc2", &kit_stru::kit_i_dsc2, nullptr, false},
    {"kit_i_supp", nullptr, [](const kit_stru& r) -> const char* { return r.kit_i_supp; }, false},
    {"kit_s_ood", nullptr, [](const kit_stru& r) -> const char* { return r.kit_s_ood; }, false},
    {"kit_pnd_so", &kit_stru::kit_pnd_so, nullptr, true},
    {"kit_pnd_po", &kit_stru::kit_pnd_po, nullptr, true},
    {"kit_pnd_prd", &kit_stru::kit_pnd_prd, nullptr, true},
    {"kit_pnd_cc", &kit_stru::kit_pnd_cc, nullptr, true},
    {"kit_pnd_sc", &kit_stru::kit_pnd_sc, nullptr, true},
    {"kit_pnd_in", &kit_stru::kit_pnd_in, nullptr, true},
    {"kit_pnd_out", &kit_stru::kit_pnd_out, nullptr, true},
};

// The keys kwi_kit and kwi_kwh are missing because a stored row keeps them. A new row is inserted
// from the whole record and does not depend on this list.
const Written<kwi_stru> kWarehouseColumns[] = {
    {"kwi_stock", &kwi_stru::kwi_stock, nullptr, false},
    {"kwi_pnd_cc", &kwi_stru::kwi_pnd_cc, nullptr, true},
    {"kwi_pnd_sc", &kwi_stru::kwi_pnd_sc, nullptr, true},
};

// The article and supplier keys are not here, so an update cannot move terms to another article or
// party.
const Written<det_stru> kSupplierPriceColumns[] = {
    {"det_kit_id", nullptr, [](const det_stru& r) -> const char* { return r.det_kit_id; }, false},
    {"det_unit", nullptr, [](const det_stru& r) -> const char* { return r.det_unit; }, false},
    {"det_up", &det_stru::det_up, nullptr, false},
    {"det_dsc1", &det_stru::det_dsc1, nullptr, false},
    {"det_dsc2", &det_stru::det_dsc2, nullptr, false},
    {"det_dsc3", &det_stru::det_dsc3, nullptr, false},
    {"det_upnet", &det_stru::det_upnet, nullptr, false},
    {"det_upmin", &det_stru::det_upmin, nullptr, false},
    {"det_upmax", &det_stru::det_upmax, nullptr, false},
    {"det_uplast", &det_stru::det_uplast, nullptr, false},
};

// The texts at reading and at saving both come from here, so like is compared with like. Amounts
// that agree to six decimals count as unchanged.
template <typename Record>
std::string ValueText(const Record& row, const Written<Record>& column)
{
    return column.amount ? (row.*column.amount).ToString(6) : column.text(row);
}

// Value i belongs to columns[i], the pairing WriteChanges relies on. It must be taken before the
// record is handed out, or a change made to it would pass for the stored value.
template <typename Record, size_t N>
std::vector<std::string> AsRead(const Record& row, const Written<Record> (&columns)[N])
{
    std::vector<std::string> values;
    for (const Written<Record>& column : columns)
        values.push_back(ValueText(row, column));
    return values;
}

// The change of the columns of a stored row that differ from what was read, joined to `changes`; its
// values are written as the table's columns write them.
template <typename Record, size_t N>
void WriteChanges(CKelmTable& table, const Record& row, const std::vector<std::string>& read,
                  const Written<Record> (&columns)[N], CRowUpdates& changes)
{
    std::vector<std::pair<std::string, std::string>> assignments;
    // `read` must hold all N values, which is true of rows that came from the table. New rows have
    // none and go through the INSERT instead.
    for (size_t i = 0; i < N; ++i) {
        const Written<Record>& column = columns[i];
        const std::string now = ValueText(row, column);
        if (now == read[i])
            continue;
        // An additive column gets the difference from the value read, for instance -3 for 5 become
        // 2.
        if (column.amount)
            table.Set(column.name, column.additive ? row.*column.amount - CDecimal(read[i].c_str()) : row.*column.amount);
        else
            table.Set(column.name, now.c_str());
        // Going through the table's column gives the value the form that column needs in SQL,
        // quoting included.
        const std::string literal = table.GetCol(column.name)->ValueForSQL();
        const std::string name = column.name;
        // IFNULL is needed because NULL plus a number is NULL in SQL, which would lose the change.
        // The brackets keep a negative change valid: +(-3).
        assignments.emplace_back(name, column.additive ? "IFNULL(" + name + ", 0)+(" + literal + ")" : literal);
    }
    // A row marked as changed whose values came back to what was read causes no UPDATE, and its
    // dt_modified stays.
    if (assignments.empty())
        return;
    assignments.emplace_back("dt_modified", std::string("'") + strtimestamp(0) + "'");
    changes.Add(static_cast<unsigned long>(row.rfi), assignments);
}

// Writes the changed rows of a table, the new ones in one multi-row INSERT and the stored ones in one
// UPDATE of what changed (rowbatch.h). False at the first failure, with the text of insertFailure or
// updateFailure appended to `error`.
template <typename Table, typename Rows, typename Columns>
bool SaveRows(Table& table, const Rows& rows, const Columns& columns, const char* insertFailure,
              const char* updateFailure, std::string& error)
{
    CRowInserts inserts(table);
    CRowUpdates changes(table.TableName());
    bool added = true;
    // Only gathers the work: stored rows add to `changes` and new ones to `inserts`, and the
    // statements are sent after the loop. A new row that cannot be prepared ends the loop and
    // counts as a failed insert.
    for (const auto& [key, entry] : rows) {
        if (!entry.changed)
            continue;
        // The row is used without a null test: warehouse and supplier entries hold a record from
        // the moment they are kept, unlike article entries, which SaveArticles handles.
        if (entry.row->rfi != 0)
            WriteChanges(table, *entry.row, entry.read, columns, changes);
        else if (!(added = table.RowAdd() && table.SetData(*entry.row) && inserts.Add()))
            break;
    }
    // New rows go first, and no UPDATE is sent if they fail. Rows already inserted are not taken
    // back here; that is up to the caller's transaction.
    if (!added || !inserts.Store()) {
        AppendSentence(error, qvString2(nullptr, insertFailure));
        return false;
    }
    // A table without a connection is reported as a failed update.
    CMyDB* db = table.GetDatabase();
    if (!db || !changes.Store(*db)) {
        AppendSentence(error, qvString2(nullptr, updateFailure));
        return false;
    }
    return true;
}

// Reads the rows of `condition` AND `column` IN the ids with the locking form, in rfi order within
// each statement of IdLists, handing each row to `keep`.
template <typename Table, typename Record, typename Keep>
bool ReadLocked(Table& table, const std::string& condition, const char* column, const std::vector<unsigned long>& ids,
                Keep keep)
{
    // An empty result is no failure. When a later list fails, the rows of earlier lists have
    // already been handed to `keep`.
    for (const std::string& list : IdLists(ids)) {
        if (!table.RSDeclare(__FILE__, __LINE__))
            return false;
        // The condition is put directly before the column name, so it must be empty or end with "
        // AND ".
        const std::string where = condition + column + " IN (" + list + ")";
        table.SetWhereClause(where.c_str());
        // Two documents that share rows ask for them in the same order, which makes it less likely
        // that each waits for a lock the other holds.
        table.SetOrderBy("rfi");
        if (!table.RSOpenForUpdate())
            return false;
        while (table.RSFetch()) {
            // A record of its own for each row: ownership passes to `keep`, which may store it or
            // let it go.
            auto row = std::make_unique<Record>();
            table.GetData(*row);
            keep(std::move(row));
        }
        table.RSClose();
    }
    return true;
}

// The ids of which nothing is kept yet.
template <typename Kept>
std::vector<unsigned long> NotKept(const std::vector<unsigned long>& ids, Kept kept)
{
    // Keeps the order of the ids. Leaving out what is already kept saves a query and also protects
    // records that may carry unsaved changes.
    std::vector<unsigned long> wanted;
    for (unsigned long id : ids) {
        if (!kept(id))
            wanted.push_back(id);
    }
    return wanted;
}

template <typename Record>
std::unique_ptr<Record> Zeroed()
{
    auto row = std::make_unique<Record>();
    // Done after construction, because the constructors of the date members would leave today's
    // date in them.
    std::memset(static_cast<void*>(row.get()), 0, sizeof *row);
    return row;
}

// Rows that are not stored: their keys set, the rest zero.
std::unique_ptr<kwi_stru> NewStockRow(unsigned long article, unsigned long warehouse)
{
    // The zero rfi left by the clearing is what later makes SaveRows insert this record.
    auto row = Zeroed<kwi_stru>();
    row->kwi_kit = static_cast<long>(article);
    row->kwi_kwh = static_cast<long>(warehouse);
    return row;
}

// Setting one character is enough for det_ety, since the zero bytes after it end the text. The rfi
// of 0 marks the terms as not stored, which SupplierPrice reports as fresh.
std::unique_ptr<det_stru> NewTerms(unsigned long article, unsigned long party)
{
    auto row = Zeroed<det_stru>();
    row->det_kit = static_cast<long>(article);
    row->det_ety[0] = 's';
    row->det_ent = static_cast<long>(party);
    return row;
}

}  // namespace

CStockCache::CStockCache(CMyDB* db) : m_pDB(db) {}

// Takes over the connection alone. Rows with their unsaved changes stay with the cache that read
// them, so two caches cannot both write them.
CStockCache::CStockCache(const CStockCache& other) : m_pDB(other.m_pDB) {}

// Rows held so far are dropped unsaved. The table objects go too, because they get their
// connection when they are made: the next use builds them on the new one.
CStockCache& CStockCache::operator=(const CStockCache& other)
{
    if (this != &other) {
        Clear();
        m_pDB = other.m_pDB;
        m_pArticles.reset();
        m_pWarehouseRows.reset();
        m_pSupplierPrices.reset();
    }
    return *this;
}

// Does not save: changes not written by Save before this point are lost.
CStockCache::~CStockCache() = default;

// Without a connection the table keeps the one it has by default.
template <typename Table>
void CStockCache::UseConnection(Table& table)
{
    if (m_pDB)
        table.SetDatabase(*m_pDB);
}

// Made at first use, so a cache that touches no article builds no table object. WarehouseRows and
// SupplierPrices work the same way.
CStockItem& CStockCache::Articles()
{
    if (!m_pArticles) {
        m_pArticles = std::make_unique<CStockItem>();
        UseConnection(*m_pArticles);
    }
    return *m_pArticles;
}

CWarehouseItem& CStockCache::WarehouseRows()
{
    if (!m_pWarehouseRows) {
        m_pWarehouseRows = std::make_unique<CWarehouseItem>();
        UseConnection(*m_pWarehouseRows);
    }
    return *m_pWarehouseRows;
}

CArticleDetails& CStockCache::SupplierPrices()
{
    if (!m_pSupplierPrices) {
        m_pSupplierPrices = std::make_unique<CArticleDetails>();
        UseConnection(*m_pSupplierPrices);
    }
    return *m_pSupplierPrices;
}

// ---- Prefetch -----------------------------------------------------------------------------------------------

bool CStockCache::Prefetch(const dhd_stru& header, const std::vector<dit_stru>& lines)
{
    Begin();
    std::vector<unsigned long> articles;
    for (const dit_stru& line : lines) {
        // Lines of other kinds, or without an article number, have no rows to read.
        if (IsLineKind(line.dit_s_stt, lkArticle) && line.dit_itm > 0)
            articles.push_back(static_cast<unsigned long>(line.dit_itm));
    }
    // std::unique drops only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7. An
    // article on several lines is then read once, and all lines share its record.
    std::sort(articles.begin(), articles.end());
    articles.erase(std::unique(articles.begin(), articles.end()), articles.end());
    if (articles.empty())
        return true;
    // The same letters for which LineRules::Cost records the last purchase terms. For other
    // documents the supplier rows would be locked for nothing.
    const bool recordsTerms = OneOf(header.dhd_typcod[0], "IBTSMN");
    return PrefetchArticles(articles) && PrefetchWarehouseRows(articles) &&
           (!recordsTerms || PrefetchSupplierPrices(static_cast<unsigned long>(header.dhd_ent), articles));
}

bool CStockCache::PrefetchArticles(const std::vector<unsigned long>& ids)
{
    const std::vector<unsigned long> wanted = NotKept(ids, [this](unsigned long id) { return m_Articles.count(id); });
    if (wanted.empty())
        return true;
    // The text values are taken while the record is still as read, before it moves into the entry.
    const bool read = ReadLocked<CStockItem, kit_stru>(Articles(), "", "rfi", wanted,
                                                       [this](std::unique_ptr<kit_stru> row) {
        Entry<kit_stru>& entry = m_Articles[row->rfi];
        entry.read = AsRead(*row, kArticleColumns);
        entry.row = std::move(row);
    });
    if (!read)
        return false;
    // The subscript creates an entry with a null row where there is none. Article then answers
    // null for that id without asking the database again.
    for (unsigned long id : wanted)
        m_Articles[id];   // what was not found is known to be absent
    return true;
}

bool CStockCache::PrefetchWarehouseRows(const std::vector<unsigned long>& articles)
{
    const std::vector<unsigned long> wanted =
        NotKept(articles, [this](unsigned long id) { return m_WarehouseRowsRead.count(id); });
    if (wanted.empty())
        return true;
    const bool read = ReadLocked<CWarehouseItem, kwi_stru>(WarehouseRows(), "", "kwi_kit", wanted,
                                                           [this](std::unique_ptr<kwi_stru> row) {
        Key key(row->kwi_kit, row->kwi_kwh);
        // Possible when WarehouseRow loaded a single row of the article before this prefetch.
        // Replacing it would lose its changes and leave pointers already handed out dangling.
        if (m_WarehouseRows.count(key))
            return;   // kept already, perhaps changed
        Entry<kwi_stru>& entry = m_WarehouseRows[key];
        entry.read = AsRead(*row, kWarehouseColumns);
        entry.row = std::move(row);
    });
    if (!read)
        return false;
    // Set only after a complete read. From then on a warehouse with no entry for the article is
    // known to have no stored row.
    m_WarehouseRowsRead.insert(wanted.begin(), wanted.end());
    return true;
}

bool CStockCache::PrefetchSupplierPrices(unsigned long party, const std::vector<unsigned long>& articles)
{
    // Terms are kept by article and party together, so terms with another party do not count as
    // read.
    const std::vector<unsigned long> wanted =
        NotKept(articles, [this, party](unsigned long id) { return m_SupplierPrices.count(Key(id, party)); });
    if (wanted.empty())
        return true;
    const std::string condition = "det_ety='s' AND det_ent=" + std::to_string(party) + " AND ";
    const bool read = ReadLocked<CArticleDetails, det_stru>(SupplierPrices(), condition, "det_kit", wanted,
                                                            [this, party](std::unique_ptr<det_stru> row) {
        // Rows arrive in rfi order, so if an article has several with this party, the one with the
        // highest rfi stays.
        Entry<det_stru>& entry = m_SupplierPrices[Key(row->det_kit, party)];
        entry.read = AsRead(*row, kSupplierPriceColumns);
        entry.row = std::move(row);
    });
    if (!read)
        return false;
    for (unsigned long id : wanted) {
        Entry<det_stru>& entry = m_SupplierPrices[Key(id, party)];
        // Unlike an absent article, missing terms get a blank record, because the document may be
        // about to create them. It is stored only if Changed marks it.
        if (!entry.row)
            entry.row = NewTerms(id, party);   // no terms yet: known without reading again
    }
    return true;
}

// ---- Rows -----------------------------------------------------------------------------------------------------

kit_stru* CStockCache::Article(unsigned long id)
{
    // A kept entry may hold a null row, meaning the article is known not to exist. The pointer
    // returned belongs to the cache and ends with Save or Clear.
    auto found = m_Articles.find(id);
    if (found != m_Articles.end())
        return found->second.row.get();
    if (id == 0)
        return nullptr;
    CStockItem& table = Articles();
    if (!table.RowLoadForUpdate(id))
        return nullptr;   // not kept: a failed read may work on the next try
    // The entry is made only after a successful load, and the values as read are taken before the
    // caller can change the record.
    Entry<kit_stru>& entry = m_Articles[id];
    entry.row = std::make_unique<kit_stru>();
    table.GetData(*entry.row);
    entry.read = AsRead(*entry.row, kArticleColumns);
    return entry.row.get();
}

// Returns a record in every case, so callers use it without a null test. A warehouse the article
// has not been in yet gets a zero row.
kwi_stru* CStockCache::WarehouseRow(unsigned long article, unsigned long warehouse)
{
    const Key key(article, warehouse);
    auto found = m_WarehouseRows.find(key);
    if (found != m_WarehouseRows.end())
        return found->second.row.get();
    Entry<kwi_stru> entry;
    CWarehouseItem& table = WarehouseRows();
    // After a prefetch of this article the first test is false and the query is skipped: the row
    // would have been found above if it existed.
    if (!m_WarehouseRowsRead.count(article) &&
        table.RowLoadForUpdate(strfmt("kwi_kit=%lu AND kwi_kwh=%lu", article, warehouse))) {
        entry.row = std::make_unique<kwi_stru>();
        table.GetData(*entry.row);
        entry.read = AsRead(*entry.row, kWarehouseColumns);
    } else {
        entry.row = NewStockRow(article, warehouse);
    }
    return m_WarehouseRows.emplace(key, std::move(entry)).first->second.row.get();
}

// `fresh` tells the caller that there are no earlier terms to compare with or keep.
det_stru* CStockCache::SupplierPrice(unsigned long article, unsigned long party, bool& fresh)
{
    const Key key(article, party);
    auto found = m_SupplierPrices.find(key);
    if (found != m_SupplierPrices.end()) {
        // Once a line has filled in the new terms and marked them, the next line for the same
        // article sees them as existing, although they have no rfi until the save.
        fresh = found->second.row->rfi == 0 && !found->second.changed;
        return found->second.row.get();
    }
    Entry<det_stru> entry;
    CArticleDetails& table = SupplierPrices();
    if (table.RowLoadForUpdate(strfmt("det_kit=%lu AND det_ety='s' AND det_ent=%lu", article, party))) {
        entry.row = std::make_unique<det_stru>();
        table.GetData(*entry.row);
        entry.read = AsRead(*entry.row, kSupplierPriceColumns);
    } else {
        entry.row = NewTerms(article, party);
    }
    fresh = entry.row->rfi == 0;
    return m_SupplierPrices.emplace(key, std::move(entry)).first->second.row.get();
}

// Only marks the kept entry; what is saved is the cache's own record. The change must therefore be
// made through the pointer Article gave, not on a copy. An article that is not kept is ignored.
void CStockCache::Changed(const kit_stru& article)
{
    auto found = m_Articles.find(article.rfi);
    if (found != m_Articles.end())
        found->second.changed = true;
}

void CStockCache::Changed(const kwi_stru& row)
{
    auto found = m_WarehouseRows.find(Key(row.kwi_kit, row.kwi_kwh));
    if (found != m_WarehouseRows.end())
        found->second.changed = true;
}

// Found by the keys inside the record, so det_kit and det_ent must still be those it was fetched
// with.
void CStockCache::Changed(const det_stru& row)
{
    auto found = m_SupplierPrices.find(Key(row.det_kit, row.det_ent));
    if (found != m_SupplierPrices.end())
        found->second.changed = true;
}

// ---- Writing ---------------------------------------------------------------------------------------------------

bool CStockCache::Save(std::string& error)
{
    // Articles, then warehouse rows, then supplier prices; the first failure skips the rest.
    // Statements already sent are not undone here, so after false the caller has to roll back.
    const bool saved =
        SaveArticles(error) &&
        SaveRows(WarehouseRows(), m_WarehouseRows, kWarehouseColumns, "_sFailed_to_save_Warehouse_item",
                 "_sFailed_to_update_Warehouse", error) &&
        SaveRows(SupplierPrices(), m_SupplierPrices, kSupplierPriceColumns, "_sArticle_Details", "_sArticle_Details",
                 error);
    // Also after a failure: the kept values no longer match a database that is to be rolled back.
    // Pointers obtained earlier are invalid from here on.
    Clear();
    return saved;
}

// Drops changes unsaved but keeps the table objects for the next document.
void CStockCache::Clear()
{
    m_bActive = false;
    m_Articles.clear();
    m_WarehouseRows.clear();
    m_SupplierPrices.clear();
    // Must go together with m_WarehouseRows. Left behind, it would make WarehouseRow take stored
    // rows for missing ones and insert them a second time.
    m_WarehouseRowsRead.clear();
}

// Has no INSERT, since Article creates no new articles.
bool CStockCache::SaveArticles(std::string& error)
{
    CStockItem& table = Articles();
    CRowUpdates changes(table.TableName());
    for (const auto& [id, entry] : m_Articles) {
        // The row test passes over ids kept as known to be absent.
        if (entry.changed && entry.row)
            WriteChanges(table, *entry.row, entry.read, kArticleColumns, changes);
    }
    CMyDB* db = table.GetDatabase();
    if (db && changes.Store(*db))
        return true;
    AppendSentence(error, qvString2(nullptr, "_eError_updating_stock_item"));
    return false;
}
