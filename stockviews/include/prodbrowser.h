#pragma once
// The articles module: its dispatcher, its home page and the article (or family) list.
//
// One list screen, CProdBrowser, serves the recent list of the home page, the result of the home
// page's search and the simple reports of the module (stockreports.h: 11, 113, 232, 235, 111, 112);
// the inventory (inventoryreport.h), order (orderreports.h), sales summary (prodsalessummary.h) and
// sales by warehouse (salesinventoryreport.h) reports derive from it.
// Articles and families are rows of stk_item (kit_type "R" / "F"); the family flag of the list
// picks one kind.
//
// The list state "PBrw:stt" (a CState under "PBrw"):
//   0    the home page (search form, recent list, report chooser)
//   101  the recent list of the home page
//   102  the result of a search (profile values "_lSearch_for", "_lSearch_in"; report code 11)
//   201  a new record was asked for (the record screen takes over)
//   502  a report (profile value "_lReport"; title in the session value "RepTitle")
// Search, Continue and New move it in Manager; a request for the home page resets it.
//
// Profiles: Manager selects the section "KFAM" (families) or "K" (articles) of the user and company
// profiles before anything else, so the module keeps its criteria apart from other modules.
//
// Searches: the typed text reaches SQL only escaped; each form of it (as typed with "*" as the
// wildcard, the exact text after a leading "=", the code form right-aligned in 15 characters) is
// derived from the typed text and escaped on its own (ArticleSearchCondition). A plain text is first
// looked for by index (a code, the start of a description, a bar code: ArticleIndexedSearchCondition);
// only when they find nothing, or after a leading "*", inside the columns, which reads every article.
//
// Report 112 (free items) deletes the ticked articles that no stock move or document line of
// type 'P' uses, each with its prices (stk_prices) and warehouse rows (stk_wh_stt) in one
// transaction; it needs the delete right of the articles area and the page's pending action
// number. Report 113 (price editing) changes prices only with the edit right and the pending action
// number; its percentage p gives price × (100 + p) / 100 when negative, price / (1 − p / 100) when
// positive (p percent of the new price is margin), and 100 leaves the price as it is; a source list's
// price is converted from its row's currency into the edited row's.
//
// Labels (report 111): the list asks a count per article ("bc_num<record>", 0 to 9999). "_aPrint_Labels"
// keeps the counts in sys_batch (sid, id = the article's record number, intval = the count) for the
// session, draws the sheet of "bc_label" (rows × 256 + labels per row; at most 33 rows; a zero part
// means no sheet) and hands the control file "barcodeprint.txt" to the page: per label 16 lines
// "column<TAB>value" (kit_id, kit_fam, kit_subfam, kit_descr, kit_descr2, kit_nomen, kup_cur, kup_up,
// kit_tax, kit_unit, kit_bc1, kit_bc2, kit_obs, kit_i_days, kit_o_days, kit_i_qtmin) and an empty line,
// in the hidden field "barcodeprint1" and to WriteControlFile of the element "ctrl1" when it has one.
// Its print request ("aPrint_Labels=1") draws the sheet again from sys_batch.
//
// Downloads ("print=1&download=1&expcsv=0"): the worksheet, one ";"-terminated quoted field per
// column and "\r\n" per line, the price lists of the user ("uprices") in header and rows alike.

#include "articles.h"
#include "listing.h"
#include "prices.h"

#include "datetime.h"
#include "decimal.h"
#include "forms.h"
#include "kstring.h"
#include "mydb.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CSelAttrs;

class CProdBrowser : public CKELMBrowser {
public:
    CProdBrowser();
    ~CProdBrowser() override;

    void SetFamily(bool family);
    bool IsFamily() const { return m_bFamily; }
    static void SetOrderByID(bool byId) { m_bOrderByID = byId; }
    // The module for one request; always true.
    bool Manager();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;
    void PrepareReport() override;

    // The link of a row's cells to the record screen, and its end; the pickers write their own.
    virtual void ItemLinkBegin(CStockItem& item);
    virtual void ItemLinkEnd();

    void SetReport(unsigned code) { m_nReport = code; }
    unsigned GetReport() const { return m_nReport; }
    // The compact recent list of the home page (21 rows, no toolbar, no paging).
    void SetHomeList(bool on) { m_bHomeList = on; }
    CStockItem& Item() { return m_item; }

    static bool m_bOrderByID;

protected:
    // Runs report 231, 23, 238, 33, 43, 322, 34, 51, 321, 421 or 3221 in an object of its class; true when it
    // listed something.
    bool RunStockReport();
    bool Compact();
    bool ReportState();
    // The search's condition when the indexes find any article for the typed text (asked once, with
    // the page's own condition), else "": the list then looks inside the columns.
    std::string IndexedSearch(const std::string& typed, const std::string& searchIn, unsigned long limit);
    // True for a list that passes over some fetched articles (the pickers leave blocked and hidden
    // ones out): it keeps the search inside the columns, since the indexes' few finds might all be
    // passed over while other articles hold the text.
    virtual bool PassesOverRows() const { return false; }
    bool LoadPriceLists();
    void TitleRow();
    void DataRow();
    void DownloadRow(unsigned code);
    void PriceCell(size_t list);
    // The current article's price in the list of column `list`: from its block, else read. False: none.
    bool ListPrice(size_t list, CDecimal& price);
    bool DeleteFreeItem();
    void ReadPriceUpdate();
    void EditPrice(size_t list);
    void PriceEditBlock(size_t list);
    void ReadLabelLayout();
    unsigned LabelRow(unsigned code);
    void ReadKeptLabelCounts();
    void KeepLabelCount(long count);
    void WriteLabelCounts();
    void AddControlRecord();
    void LabelCell();
    void HandOverControlFile();
    // The rows both pickers share (artpickers.h): the title row up to the description, a row's code and
    // description cells, its stock cell ("&nbsp;" for 0) that ends the row, and the end of the table.
    void PickerTitle(unsigned span);
    void PickerRow();
    void PickerStockCell(const CDecimal& stock);
    unsigned PickerEnd();
    std::string NotInUseCondition();

    // A page's rows are read a block ahead of those drawn, so that what their cells show from other
    // tables (the price lists' prices, the stock by warehouse) comes in a statement a block rather
    // than one a row. A screen that reads blocks sets what they read and fetches with FetchAhead,
    // which takes its rows from FetchOne; a row popped from the block is back in m_kit and (unless
    // m_bRowsFromRecords) m_item.
    struct BlockFigures {
        std::vector<std::pair<bool, CDecimal>> prices;   // by m_asListIDs: found, kup_up
        std::map<long, CDecimal> stock;                  // by warehouse record number: kwi_stock
        // The price of the list the report chose (m_sPriceList): found, kup_up, kup_cur.
        bool listed = false;
        CDecimal listPrice;
        std::string listCurrency;
        // The picker's price row: its list's, else the user's list's or the default one, as stored.
        bool priced = false;
        std::string priceCurrency;
        CDecimal price;
    };
    bool FetchAhead(bool skip);
    virtual bool FetchOne(bool skip) { return NextRow(skip); }
    bool NextRow(bool skip);                          // the list's next row
    unsigned BlockRows();
    void ReadBlockFigures();
    // What a screen's rows read beside the prices and the stock; false when its read failed.
    virtual bool ReadBlockMore(const std::string& /*ids*/, std::map<unsigned long, BlockFigures>& /*figures*/)
    {
        return true;
    }
    // The figures of the row's article; null when its block was not read (a skipped row, a failed read).
    const BlockFigures* FiguresOf(unsigned long article) const;
    bool m_bBlockPrices = false;                      // blocks read the prices of m_asListIDs
    bool m_bBlockStock = false;                       // blocks read the stock of every warehouse
    bool m_bBlockSkipped = false;                     // rows before the page are read in blocks too
    bool m_bBlockMore = false;                        // blocks read the screen's own figures (ReadBlockMore)
    bool m_bBlockListPrice = false;                   // blocks read the price of m_sPriceList into m_price
    void TakeListPrice();
    // The default price (GetDefaultPrice) of the current article at `rate` without tax, from the
    // default price rows read with its block (ReadDefaultPrices) when they were; read alone when the
    // price comes from elsewhere (another currency, a kit's or package's parts) or the block was not read.
    CDecimal DefaultPrice(const CDecimal& rate);
    // The default price rows of the articles `ids` ("1,2"), for DefaultPrice; a failed read leaves
    // every row to read its own.
    void ReadDefaultPrices(const std::string& ids);
    bool m_bBlockDefaultPrices = false;               // blocks read every article's default price row
    std::map<unsigned long, DefaultPriceRow> m_defaultPrices;
    bool m_bDefaultPricesRead = false;
    // A row of a block: its article's number and its record as PackRow keeps it.
    struct AheadRow {
        unsigned long rfi = 0;
        std::string record;
    };
    std::vector<AheadRow> m_ahead;                    // the rows of a block: m_aheadAt the next of
    size_t m_aheadAt = 0, m_aheadCount = 0;           // m_aheadCount (the room stays from block to block)
    std::map<unsigned long, BlockFigures> m_figures;

    bool m_bFamily = false;
    bool m_bFamilyInDescr = false;
    bool m_bExportLayout = false;
    CMyDB m_dbItems;                                  // the list's cursor streams on a connection of its own
    CStockItem m_item;
    CMyDB m_db;
    CItemPrice m_price;
    CItemPrice m_srcPrice;
    std::string m_sTitle;
    std::string m_sPriceList = "*";
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    std::unique_ptr<CSelAttrs> m_pSelAttrs;
    bool m_bPrintLabels = false;
    CMyDB m_db2;
    CItemPriceList m_priceLists;
    StringArray m_asListIDs;
    StringArray m_asListRFIs;
    StringArray m_asListCurrencies;
    std::string m_sUpdateList;
    std::string m_sSourceList;
    CDecimal m_updateFactor;
    bool m_bEditPrices = false;
    unsigned m_nReport = 11;
    bool m_bThousands = false;
    std::string m_sCurrency;
    kit_stru m_kit{};
    bool m_bHomeList = false;
    bool m_bDeleting = false;
    bool m_bUpdating = false;
    unsigned m_nRow = 0;
    unsigned m_nLabelRows = 0;
    unsigned m_nLabelCols = 0;
    unsigned m_nLabelCount = 0;
    std::string m_sBarcodeFont;
    std::string m_sControlFile;                       // "barcodeprint.txt" while it is written
    std::map<unsigned long, long> m_labelCounts;      // the print request's kept counts by article
    std::string m_sLabelValues;                       // the counts still to keep, as VALUES rows
    size_t m_nLabelValues = 0;
    // The report's fetch drops rows after the cursor (a stock filter), so a page is read without a
    // row limit.
    bool m_bRowsFiltered = false;
    // The rows drawn read their record (m_kit) only: a row popped from a block is not set back into
    // m_item's columns, whose conversions cost more than the rest of the row.
    bool m_bRowsFromRecords = false;
};

// The search condition of a typed text in the column set `searchIn` ("_sAll" or "", "_sID",
// "_sFamily", "_sDescription", "_sBar_Codes", "_sUnit", "_sCategory"): "" for an empty text. It
// names the article table's columns only (the discount category's code through InArticleCategories),
// so the list reads each article once, without a join or DISTINCT, and the database sorts only the
// rows found for a page.
// A text of one leading "*" and no other, in "_sAll", "_sDescription" or "_sBar_Codes", is the text
// after it looked for inside the columns, as the plain text is when the indexes find nothing.
std::string ArticleSearchCondition(const std::string& typed, const std::string& searchIn);

// The search an index answers, for a plain text (no "=", no "*") in "_sAll" (or ""), "_sDescription"
// or "_sBar_Codes": the articles of kit_type `type` whose code is the text in its stored form
// (right-aligned in 15 characters when all digits; "_sAll" only), whose description begins with the
// text (the first `limit` of them in the list's order, by description or with `byCode` by code,
// record number last; 0 for every one) or whose first or second bar code is the text, as
// "rfi IN (...)" over stk_item. "" for any other text or column set.
std::string ArticleIndexedSearchCondition(const std::string& typed, const std::string& searchIn, char type,
                                          unsigned long limit, bool byCode);

// The home page of the articles (or families) module.
class CProdControl : public CQuorinForm {
public:
    CProdControl() = default;

    // The list's article table; the family flag follows its kind letter.
    void SetKit(CStockItem* item);
    void SetFamily(bool family) { m_bFamily = family; }
    bool IsFamily() const { return m_bFamily; }
    void Run();
    // The search form in a block "EntSearch"; without `home` the order-by-code box and no "New".
    void DoSearchForm(bool home);

private:
    bool m_bFamily = false;
    CStockItem* m_pItem = nullptr;                    // not owned; may be null
};
