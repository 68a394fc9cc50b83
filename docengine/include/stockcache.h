#pragma once
// The rows that the stock effects of a document read and change, kept while its lines are applied.
//
// Applying a line changes up to three kinds of rows: the article (stk_item: stock, average cost,
// pending quantities, last purchase terms), the article's stock in a warehouse (stk_wh_stt) and the
// terms of the article at a supplier (stk_det). Each is read with the locking form ("... FOR
// UPDATE") on the cache's connection, the one the save's transaction runs on: the values are then
// the latest committed ones and stay this transaction's until it ends. A plain read would give the
// transaction's snapshot, fixed at its first read, and two saves selling from a stock of 10 would
// both write 9.
//
// States (IsActive):
//   idle    no rows kept. Rows asked for are read and kept all the same; the one-line callers
//           (CKelmDoc::UpdateStockItem, UpdateStockAndCost, UpdateSupplierPrice) write them with
//           Save at once
//   active  Begin or Prefetch: the engine's stock operations keep what they read and change here,
//           and the owner of the document's processing writes it with one Save after the last line
//   Save    writes each changed row once and forgets every row (idle); Clear forgets without
//           writing (after a failure, before the rollback)
//
// How a row is written: a stored row by an UPDATE of the columns that changed, the pending quantities
// (kit_pnd_*, kwi_pnd_cc, kwi_pnd_sc) as additions to the stored value (pure sums stay additive), every
// other column as its value; a row that was not there by an INSERT; the rows of one table in one
// multi-row statement of each kind (rowbatch.h), not one a row. An unchanged new row is never stored.
//
// Lock order: Prefetch reads the rows of all article lines of a document with one locking statement
// per table, in rfi order, so that concurrent saves take their locks in one order.

#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "stockmoves.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CMyDB;

class CStockCache {
public:
    // Rows are read and written on `db`; null: the program's database object (GetDatabase).
    explicit CStockCache(CMyDB* db = nullptr);
    // A copy is an idle cache on the same connection: pending rows belong to one document's save.
    CStockCache(const CStockCache& other);
    CStockCache& operator=(const CStockCache& other);   // forgets its rows, takes the connection
    ~CStockCache();

    // ---- State ---------------------------------------------------------------------------------------
    void Begin() { m_bActive = true; }
    bool IsActive() const { return m_bActive; }
    // Begin, then reads with the locking form, in rfi order, what the article lines (kind 'P', in any
    // case) will change: their articles, every warehouse row of those articles and, for documents
    // whose lines record the last purchase terms (letters I, B, T, S, M, N), the terms of those
    // articles at the header's party (dhd_ent). Rows a prefetch did not find are known to be absent
    // and are not read again. False when a read failed (tracked).
    bool Prefetch(const dhd_stru& header, const std::vector<dit_stru>& lines);

    // ---- Rows (each pointer valid until Save or Clear) ------------------------------------------------
    // The article (kit_type 'R'); null when there is none or the read failed.
    kit_stru* Article(unsigned long id);
    // The stock of the article in the warehouse; a new row (rfi 0, kwi_kit and kwi_kwh set, amounts
    // zero) when none was read. Never null. (A new row that a failed read hid is refused by the
    // table's unique index when Save inserts it.)
    kwi_stru* WarehouseRow(unsigned long article, unsigned long warehouse);
    // The terms of the article at the supplier (det_ety "s"); a new row (rfi 0, det_kit, det_ety and
    // det_ent set) when none was read, as above. Never null. `fresh` tells whether the row is neither
    // stored nor changed yet (it has no terms to compare with).
    det_stru* SupplierPrice(unsigned long article, unsigned long party, bool& fresh);
    // A row given out above has changed: Save writes it.
    void Changed(const kit_stru& article);
    void Changed(const kwi_stru& row);
    void Changed(const det_stru& row);

    // ---- Writing ----------------------------------------------------------------------------------------
    // Writes every changed row once: articles, warehouse rows, supplier terms, each in key order.
    // Then forgets every row and becomes idle, also after a failure. False at the first table whose
    // rows cannot be written, with its text appended to `error` ("_eError_updating_stock_item";
    // "_sFailed_to_update_Warehouse"; "_sFailed_to_save_Warehouse_item" for new warehouse rows;
    // "_sArticle_Details").
    bool Save(std::string& error);
    void Clear();                                     // forgets every row; idle

private:
    template <typename Record>
    struct Entry {
        std::unique_ptr<Record> row;
        std::vector<std::string> read;                // the written columns as read (stored rows)
        bool changed = false;
    };
    using Key = std::pair<unsigned long, unsigned long>;   // (article, warehouse) or (article, party)

    CStockItem& Articles();
    CWarehouseItem& WarehouseRows();
    CArticleDetails& SupplierPrices();
    template <typename Table>
    void UseConnection(Table& table);

    bool PrefetchArticles(const std::vector<unsigned long>& ids);
    bool PrefetchWarehouseRows(const std::vector<unsigned long>& articles);
    bool PrefetchSupplierPrices(unsigned long party, const std::vector<unsigned long>& articles);
    bool SaveArticles(std::string& error);

    CMyDB* m_pDB;
    bool m_bActive = false;
    std::unique_ptr<CStockItem> m_pArticles;          // made on first use
    std::unique_ptr<CWarehouseItem> m_pWarehouseRows;
    std::unique_ptr<CArticleDetails> m_pSupplierPrices;
    std::map<unsigned long, Entry<kit_stru>> m_Articles;   // a null row: known to be absent
    std::map<Key, Entry<kwi_stru>> m_WarehouseRows;         // by (article, warehouse)
    std::map<Key, Entry<det_stru>> m_SupplierPrices;        // by (article, party)
    std::set<unsigned long> m_WarehouseRowsRead;      // articles whose every warehouse row is kept
};
