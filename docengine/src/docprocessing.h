// What processing (docprocess.cpp, docprocess_lines.cpp) and reversal (docunprocess.cpp) share: the
// documents that reference lines name, the marks on stock moves, the line written back, the closer of
// a document, the balance a document moves and the action log written at the end.
#pragma once

#include "docreading.h"
#include "docstatus.h"
#include "docwork.h"

#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "mydb.h"
#include "resources.h"
#include "rowbatch.h"
#include "sysconfig.h"

#include <map>
#include <string>
#include <vector>

class CKelmDoc;

namespace docengine {

// `amount` of `currency` at `date` in the base currency; false when no rate converts it (tracked).
bool ToBaseCurrency(CDecimal& result, const char* currency, const CDecimal& amount, const CMyDateTime& date);

// The 5th header status digit has its bit 4: a payment that added withholding (dhd_irsnet).
bool AddedWithholding(const char* status);
void SetAddedWithholding(char (&status)[kStatusLength + 1]);

// What a document moves on its party's balance when its 3rd status character is '1' or '2': dhd_tot
// and `extraWithholding`, each converted to the base currency at dhd_dt. False when no rate converts
// them (tracked).
bool BalanceAmount(const dhd_stru& header, const CDecimal& extraWithholding, CDecimal& amount);

// What a reference line needs of the document it names.
struct NamedDoc {
    char typcod[2 + 1] = "";
    char status[kStatusLength + 1] = "";   // as the operation has left it so far
    CDecimal total;
    char currency[5 + 1] = "";
    CMyDateTime date{0u};
    unsigned long party = 0;
    char series[4 + 1] = "";
    char number[15 + 1] = "";
};

// Reads the headers `ids` of side `side` (one statement per list of IdLists) into `found` by record
// number; an id without a header gets no entry. False when a query fails (tracked).
bool ReadNamedDocs(CMyDB& db, char side, const std::vector<unsigned long>& ids, std::map<unsigned long, NamedDoc>& found);

// The stock moves of every line of `document` (side `side`) marked as invoiced by the document of that
// series, number and date (kmv_chk '1'), or unmarked back to their own series and number (kmv_chk
// '0'): one statement each. True for a document without lines or moves.
bool MarkOriginMovesInvoiced(CMyDB& db, char side, unsigned long document, const char* series, const char* number,
                             const CMyDateTime& date);
bool UnmarkOriginMoves(CMyDB& db, char side, unsigned long document, const char* series, const char* number);

// Writes the columns of row `after` (a line or a header) whose values differ from `before` with one
// UPDATE of its row (dt_modified stamped); nothing when none differs. The table's current row is
// reset. False when the statement fails.
bool SaveRowChanges(CDocItems& table, const dit_stru& before, const dit_stru& after);
bool SaveRowChanges(CDocHead& table, const dhd_stru& before, const dhd_stru& after);
// The same change of a line joined to `batch` (over the line table) for the caller's Store.
void SaveRowChanges(CDocItems& table, const dit_stru& before, const dit_stru& after, CRowUpdates& batch);

// Sorts the ids and drops the repeated ones.
void SortUnique(std::vector<unsigned long>& ids);

// The first column of the first row of `query` on `db` into `value` ("" without a row). False when
// the query fails (tracked).
bool FirstValue(CMyDB& db, const std::string& query, std::string& value);

// The document other than `self` that closed document `named` of side `side`: the first made from it
// with the type code `typcod` (with `finalOnly`, final and not voided), else the first that names it
// in a 'D' line; 0 when none.
unsigned long FindCloser(CMyDB& db, char side, unsigned long named, const char* typcod, unsigned long self,
                         bool finalOnly);

// What a document's lines delivered against the order and consignment lines they point back to, in
// step with the pending quantities the stock effects move: processing adds each line's quantity to its
// order line's fulfilled quantity (dit_s_qty) and takes it off the order line's reservation move
// (kmv_qty, orders only); the reversal takes back exactly that (docorders.cpp). A line counts while
// its kind is in force (any line of a postponed-shipment invoice, whose deliveries move the goods) in
// a document that affects orders and comes from an order or consignment, or names an order line
// (dit_po_dit, the picker's link). Its order line is dit_org, or, from a consignment, the
// consignment's line of the same item; only lines of orders and consignments are touched. Each order
// line is written once with the sum of its lines, on the caller's transaction connection.
class COrderFulfilment {
public:
    // `doc` classified already (ClassifyDocument); `side` its side letter.
    COrderFulfilment(CKelmDoc& doc, CMyDB& db, CDocItems& items, char side, const dhd_stru& header);

    // Reads the order lines that `lines` deliver against. False when a query fails (tracked).
    bool Read(const std::vector<dit_stru>& lines);
    // Adds what the lines delivered (`sign` 1) or takes it back (-1). Every order touched but
    // `ownOrigin` (whose status the caller sets itself) goes on the document's orders to check. False
    // with the reason appended to `error` when a statement fails.
    bool Apply(int sign, unsigned long ownOrigin, std::string& error);

private:
    struct Change {
        CDecimal quantity;
        bool reserved = false;   // an order's line: its reservation move follows
        unsigned long order = 0;
    };
    bool Counts(const dit_stru& line) const;
    const dit_stru* OrderLine(const dit_stru& line) const;

    CKelmDoc& m_doc;
    CMyDB& m_db;
    CDocItems& m_items;
    const char m_side;
    const dhd_stru& m_header;
    const bool m_postponed;
    std::map<unsigned long, dit_stru> m_orderLines;   // by record number
    std::vector<dit_stru> m_originLines;              // a consignment's, for lines naming none
    std::map<unsigned long, Change> m_changes;        // by order line
};

// Entries of the action log, written by Write once the operation has succeeded: the log has a
// connection of its own, so that an entry written earlier would stay after the caller's rollback.
class CActionLog {
public:
    void Add(int mode, const char* description, const char* table, unsigned long id, const std::string& info);
    void Write() const;

private:
    struct Entry {
        int mode;
        std::string description, table, info;
        unsigned long id;
    };
    std::vector<Entry> m_entries;
};

}  // namespace docengine
