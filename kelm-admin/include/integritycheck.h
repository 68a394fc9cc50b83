#pragma once
// The rebuild of the stock figures of one stock article from its documents, and the check of
// pending orders and consignments.
//
//   CItemCardReport   the article's card: one section per pass step, one row per line or move,
//                     with the notes of what the rebuild corrected (a section with notes "changed")
//   CStockCheck       the tables of a check, each over a connection of its own, and its tallies
//   CheckItem         at most four passes over the article's lines and moves; the nine figures are
//                     recomputed and the five that the documents decide are stored when they differ
//                     at 5 decimals; the article's mark kit_s_ood becomes '0'
//   CheckDocumentLines  lines of customer ('c'), supplier ('s') or warehouse ('a') documents: state
//                     letter, date, currency, warehouse, cost state and family taken from the header
//                     and article; a move added where one is missing, deleted where the line must
//                     have none
//   ReplayTransactions  the article's moves in date order applied to the article and its warehouse
//                     rows; moves of documents that are not final or are voided are deleted
//   UpdateWarehouseStock  one line applied to the stock per warehouse (transfers between the two)
//   CheckOrdersAndConsignments  moves, served quantities and closing of orders and consignments, and
//                     the pending quantities of the articles (ordercheck.cpp)
//
// The rebuild runs outside transactions (it is meant for a quiet moment) and with the stock
// consistency mode on (SetIntegrityChecking): negative stock is allowed everywhere.

#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "stockmoves.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <string>
#include <vector>

class CItemCardReport {
public:
    // A section's title is "<code> - <translated section>"; its table (two header rows, then the
    // rows) opens with the first row written.
    void BeginSection(const std::string& code, const char* section);
    void Heading(const char* tag, const char* key);   // a heading of the page, always written
    void StartRow();
    void SetDoc(const char* text);
    void SetDate(const CMyDateTime& date);
    void SetOrigin(const char* text);
    void SetWarehouse(const char* code);
    // Kinds 'A' to 'G' fill the incoming columns (quantity and unit cost, red), the others the
    // outgoing ones (quantity and price, blue).
    void SetQuantity(char kind, const CDecimal& quantity, const CDecimal& price);
    void SetOnHand(const CDecimal& stock, const CDecimal& meanCost);
    void AddNote(const char* key);
    void WriteRow();                                  // only a row with notes, unless every row is wanted
    void EndTable();
    bool SectionChanged() const { return m_bSectionChanged; }

    bool m_bWrite = true;                             // rows written at all (notes are always taken)
    bool m_bEveryRow = false;                         // the check of one article draws every row
    std::string m_sHtml;                              // what was written so far
    std::vector<std::string> m_notes;                 // every note key of the run, in order (its log)

private:
    std::string m_sTitle;
    std::string m_cells[10];
    std::string m_rowNotes;
    bool m_bRowNoted = false;
    bool m_bTableOpen = false;
    bool m_bSectionChanged = false;
};

class CStockCheck {
public:
    CStockCheck();
    virtual ~CStockCheck() = default;
    CStockCheck(const CStockCheck&) = delete;
    CStockCheck& operator=(const CStockCheck&) = delete;

    CMyDB m_dbMoves, m_dbHeads, m_dbLines, m_dbItems, m_dbWarehouses, m_dbWhStock;
    CStockMove m_moves;
    CDocHead m_heads;
    CDocItems m_lines;
    CStockItem m_items;
    CWarehouseFile m_warehouses;
    CWarehouseItem m_whStock;
    CItemCardReport m_report;
    CMyDateTime m_dtStockStart;                       // "usr_stock_date"; empty when not set
    int m_nMaxPass = 0;                               // the highest pass number of the run
    int m_nPassesChanged = 0;                         // passes that changed something
};

bool CheckItem(CStockCheck& check, kit_stru& article);
bool CheckDocumentLines(CStockCheck& check, kit_stru& article, char letter, bool& changed);
bool ReplayTransactions(kit_stru& article, CStockCheck& check, bool& changed);
bool UpdateWarehouseStock(CStockCheck& check, kit_stru& article, const dit_stru& line, const dhd_stru& header,
                          bool reverse, std::string& error);

// Orders and consignments of one side ('c', 's') in the period, for every article (0) or one: their
// moves made again from their lines, each line's served quantity (dit_s_qty) recomputed from the
// final documents that served it, an order whose lines are all served (at 3 decimals) closed ('1'),
// then the pending quantities of the articles: kit_pnd_so / kit_pnd_po from the order moves,
// kit_pnd_cc / kit_pnd_sc from the consignment moves less what was served. Headings go to the
// check's report. False when a statement failed.
bool CheckOrdersAndConsignments(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                                unsigned long article);
CDecimal ServedQuantity(CStockCheck& check, char letter, const dit_stru& line, const CMyDateTime& from,
                        const CMyDateTime& to);
bool UpdatePendingOrders(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                         unsigned long article);
bool UpdatePendingConsignments(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                               unsigned long article);
