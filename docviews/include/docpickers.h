#pragma once
// The pop-up pickers of a document being edited, served before any module by the CGI values the
// line entry's buttons send, and what they share:
//
//   wDoc=1     CRelatedDocSearch  the document a new one is made from (an order a delivery follows,
//                                 the invoices a receipt pays ...); also PreviewSampleDoc, a printed
//                                 sample of a series ("doc_preview" and "enttype", one letter each)
//   wOrders=1  COrdersSearch      the pending order and consignment lines of the entity; for a
//                                 supplier order (F, O, Q on the supplier side) the replenishment list
//   wTxt=1     DocTextInput       the free text of one line
//   CRelatedSeries                which series may serve as origin of a document of a kind
//
// The pop-ups store nothing but the user's choice of origin series and the aggregate choice; the
// page scripts of www/includes/docpickers.js hand the choice back to the opener:
//   "sel_docs_list" / "sel_orders_list"   record numbers separated by blanks: documents (with the
//                                         opener's dit_type 'D') or order lines ('*'); a full line is
//                                         "# <P|S> <item> <qty> <up> <dsc1> <dsc2> <dsc3> <tax> <tax2>"
//   "sel_docs_amounts" / "..._amounts"    the amounts typed per chosen document, in the same order
//
// Persistent formats (sys_params, value "1" offered or "0" not):
//   "org_<target letter><entity letter>-<series rfi, 4 digits>"   origin series of the related picker
//   "ord_<target letter><entity letter>-<series rfi, 4 digits>"   origin series of the orders picker
//   A series without a parameter is offered; once any parameter exists for a target letter, only the
//   series whose value is non-zero are (CRelatedSeries::Belongs).
// User profile: "o_aggr" (replenishment aggregated per article), "ckdvat1" (the related picker's
// tax update choice). Session: "ent", "kwh", "wOrgRef", "dhd_f_2" as the openers send them.

#include "docbrowser.h"

#include "options.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// ---- CRelatedSeries ----------------------------------------------------------------------------------------------
class CRelatedSeries {
public:
    CRelatedSeries() = default;
    CRelatedSeries(const CRelatedSeries&) = default;
    CRelatedSeries& operator=(const CRelatedSeries&) = default;
    virtual ~CRelatedSeries() = default;

    // A document letter ("O") whose series may serve as origin.
    void AddValidType(const char* letter);
    // The user-menu series of the valid letters for that entity type ("ser_title,ser_id" order).
    // False (and unrestricted) without valid letters, or when no series was found.
    virtual bool Initialize(EntTypeEnum entity);
    // Whether a document of series `seriesId` may be offered for a target of `typeLetter`: an empty id
    // belongs; a series Initialize did not return never does; with stored parameters for the prefix
    // ("org", "ord") only the series whose value is non-zero do.
    bool Belongs(const char* seriesId, char typeLetter, const char* prefix);
    COptions& GetSeries() { return m_series; }   // key ser_id, label ser_title

private:
    COptions m_validTypes;
    bool m_bParamsRead = false;
    COptions m_allowed;        // key ser_id, label the parameter name
    bool m_bRestricted = false;
    COptions m_series;
    EntTypeEnum m_entType = etNone;
};

// The text pop-up of one document line: a text area "dit_text" (up to 32 KB) inside a division
// "sel_text"; its Save calls the page script sel_text, which hands the text to the opener.
void DocTextInput();

// ---- COrdersSearch -----------------------------------------------------------------------------------------------
// Rows are named "item_<n>" (n from 0): the check box "item_<n>_sel" and the hidden "item_<n>" with
// the line's record number; in replenishment "item_<n>" holds "#" and "item_<n>_type", "_itm", "_qty",
// "_up", "_dsc1", "_dsc2", "_dsc3", "_tax", "_tax2" the complete new line. "item_rowmax" is the last
// row drawn. Discount columns follow the company's number of line discounts of the side
// (cmp_s_c_dsc2 / cmp_s_s_dsc2: more than 0, 1, 2).
class COrdersSearch : public CDocBrowser {
public:
    COrdersSearch();
    // One object per pop-up request, never copied: the line query stays open on m_dbLines while the
    // rows are read, and a copy could go on with neither that cursor nor the list's connections.
    COrdersSearch(const COrdersSearch&) = delete;
    COrdersSearch& operator=(const COrdersSearch&) = delete;
    ~COrdersSearch() override;

    // Draws the pop-up; always true.
    bool SelectItem();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    unsigned ListRow(unsigned code) override;
    virtual void ListItem();   // the control rows under the title

    // Appends "(dhd_dty='O' OR ...)" (after " AND " when the condition is not empty) and makes the
    // letters the valid origin types.
    void AddDocTypesToWhereClause(std::string& condition, const char* letters, unsigned count);
    unsigned CountCols() const;
    // Pending quantity - kit_stock + kit_sec - kit_pnd_po of the loaded article.
    CDecimal CalculateNeededQuantity() const;
    // The article's suggested cost price and discounts for the supplier into the current line.
    bool CalculateReorderPrices();

    void DataCell(unsigned span, bool right, const char* column, const char* text);
    void TitleCell(unsigned span, bool flag, const char* column, const char* text);

    // What a test may ask after a run.
    bool Replenishing() const { return m_bReplenish; }

private:
    bool OpenLines(const std::string& statement);
    // The next block of the cursor's pending lines, with their headers, their lines, the lines the
    // target already holds, their articles, the articles' stock in the session's warehouse and (in
    // the ungrouped replenishment) the names of their customers read a statement each; false at the
    // cursor's end or when a read fails.
    bool ReadBlock();
    bool ReadWarehouseStock();
    bool ReadCustomers();
    // The supplier's terms of the block's articles; when they cannot be read, each line reads its own.
    void ReadSupplierTerms();
    // The current line's stock in the session's warehouse and its customer's name from the block.
    void TakeBlockValues();
    bool TakeLine();
    void WarehouseCell(const char* text, bool right);

    unsigned long m_target = 0;
    unsigned long m_entityFilter = 0;
    CMyDB m_dbLines;
    CRelatedSeries m_origins;
    std::unique_ptr<CDocItems> m_pLines;
    std::unique_ptr<CDocHead> m_pHeads;   // the headers of the lines read (the customer side in replenishment)
    dit_stru m_line{};
    CStockItem m_articles;
    unsigned long m_warehouse = 0;
    bool m_bStockCols = true;
    bool m_bReplenish = false;
    int m_nRowColor = 0;
    bool m_bDsc1 = false, m_bDsc2 = false, m_bDsc3 = false;
    char m_cSide = 'c';
    bool m_bAggregate = false;
    dit_stru m_aggregate{};
    // The header and article of the aggregate being summed, as its first line read them.
    std::unique_ptr<dhd_stru> m_pAggregateDoc = std::make_unique<dhd_stru>();
    kit_stru m_aggregateKit{};
    CDecimal m_aggregateStock{0};
    // The current row's stock in the session's warehouse (0 without one) and customer's name.
    CDecimal m_warehouseStock{0};
    std::string m_customerName;
    // The block of (header, line) pairs read ahead of the list and what their rows need.
    std::vector<std::pair<unsigned long, unsigned long>> m_block;
    size_t m_blockAt = 0;
    std::map<unsigned long, std::unique_ptr<dhd_stru>> m_blockHeads;
    std::map<unsigned long, std::unique_ptr<dit_stru>> m_blockLines;
    std::map<unsigned long, std::unique_ptr<kit_stru>> m_blockArticles;
    std::set<unsigned long> m_blockArticlesAsked;
    std::set<unsigned long> m_blockHeld;   // the block's lines the target already holds
    std::map<unsigned long, CDecimal> m_blockStock;   // by article, in the session's warehouse
    std::map<long, std::string> m_blockCustomers;     // ent_name by record number
    CArticleDetails m_supplierTerms;
    std::map<long, std::unique_ptr<det_stru>> m_blockTerms;   // by article, of the block's articles
    bool m_bBlockTerms = false;                                // m_blockTerms answers for them
    bool m_bEnd = false;
    bool m_bAggregatePending = false;
    CDecimal m_needed{0};
    bool m_bLinesOpen = false;
    bool m_bSecondRow = false;
};

// ---- CRelatedDocSearch -------------------------------------------------------------------------------------------
// Rows are named "docsrch_<n>": in multi-select mode the check box of that id, the hidden
// "doc_<n>" (record number) and "doc_<n>_bal" (the amount, an input in payment mode); "dhd_rowmax"
// is the number of rows. The origin-series chooser ("ser_<k>", "ser_<k>rfi", "org_max") offers the
// filter's series that the user's privilege profile does not deny (item 'D').
class CRelatedDocSearch : public CDocBrowser {
public:
    CRelatedDocSearch();
    ~CRelatedDocSearch() override;

    bool SelectItem();   // always true
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    virtual void ListItem();
    // The sample document of the series settings posted with "doc_preview" and "enttype" (one letter
    // each), printed with them; the series' own file name counts only as a plain name found in the
    // template folders.
    void PreviewSampleDoc();
    void DataCell(unsigned span, bool right, const char* column, const char* text);

private:
    void ChooserRow();
    unsigned Columns() const { return m_bMultiSelect ? 9 : 8; }
    char TargetLetter() const { return m_selSeries.ser_typcod[0]; }

    CRelatedSeries m_origins;
    unsigned long m_entityFilter = 0;
    unsigned long m_target = 0;
    bool m_bPayment = false;
    bool m_bMultiSelect = false;
    bool m_bPick = false;
    bool m_bShipping = false;
    bool m_bCopy = false;
    bool m_bProduction = false;
    bool m_bChooserDrawn = false;
    unsigned m_nRows = 0;
    std::string m_rowBox;   // the check box of the current row in multi-select mode
};
