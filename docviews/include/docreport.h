#pragma once
// The listing reports of the document list: the final documents of one period of the module's side
// listed one line per document (detail) or one line per series (summary), with a totals block.
//
// Report numbers (the profile number "_lReport") and the kinds (dhd_dty) they read:
//   11  sales or purchases   "_sSales_Listing" / "_sPurchases_Listing"   I M S R W C D K Y
//   14  receipts or payments "_sReceipts_Listing" / "_sPayments_Listing" P L S M R W
//   21  taxes                "_sTaxes_Listing"                           I M S R W C D K Y
//   23  withholding tax      "_sIRS_Listing"                             only with withholding
//   25  eco tax              "_sEco_Tax_Listing"
//   27  stamp duty           "_sStamp_Duty_Listing"
//   29  co-payment           "_sCopayment_Listing"                       only with a co-paid service
// Any other number lists nothing (IsListingReport tells them apart).
//
// Criteria, all profile defaults of the listing search form: "_lFrom", "_lTo" (a from date after the
// to date is refused), "_lSeries" (series row), "_lSales_Rep", "_lOperator" (user row), "_lSummary".
// Temporary working copies (dhd_s_tmp other than '0') and documents without a series never show; the
// series of "usr_ser_exclude" and those the user's privileges deny are left out, matched as whole ids
// of the ", "-separated list (excluding "AB" leaves "A" and "B" listed).
//
// Amounts (TreatDocAmounts): a voided document lists with zero amounts and adds nothing; the paid
// amount is clamped to the total (S and M always fully paid); a foreign currency is converted at the
// document date (a missing rate is reported in the error list and the document still listed); then
// the document's sign applies. Totals are accumulated while fetching, so the totals of a paged page
// run from the period's first document to the page's last; printed and downloaded listings have no
// pages and cover the whole period.
//
// The listings read the period in windows of rows (OpenWindow), in the order of one query over the
// period (detail: date, series, number, creation, record number; summary: series first, then the
// same): a page's window holds the rows up to the page's end, and a printed or downloaded listing
// reads window after window. A window's record numbers are read first, and its headers, its tax
// lines and, where the listing splits the documents by nature, its lines are read by them. A
// detail listing with dates finds each window through the date index; a summary, or a listing
// without dates, reads the record numbers of the whole listing in one statement and cuts its
// windows from them. No connection is opened per document.
//
// Summary mode (never in a download): the cursor is ordered by series and one row is handed out per
// series once the next series starts (and the last one at the end). The co-payment listing has no
// summary of its own and is listed in detail even with the summary option.
//
// Downloads (";"-separated, every field quoted through ExportText): sales, receipts, withholding,
// stamp duty and taxes (layouts 0 to 3 of the session number "expcsv"); the eco tax and co-payment
// listings write nothing.

#include "docbrowser.h"

#include "listingtotals.h"

#include "docitems.h"
#include "docstorage.h"
#include "options.h"

#include "decimal.h"
#include "htmltable.h"
#include "mydb.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// True for the seven report numbers above.
bool IsListingReport(unsigned long report);

// The sign a document takes in report `report` (11, 21, 23, 25, 27): 1 or -1, or 0 when the report
// leaves it out. Reports 14 and 29 select by their own rules in CursorFetch.
int ListingDocumentSign(unsigned long report, const dhd_stru& header);

// True when `series` is one whole id of the ", "-separated list (blanks around ids ignored).
bool SeriesExcluded(const std::string& list, const char* series);

// Orders tax lines by rate (dvl_pct), for the summary by rate.
bool TaxRateLess(const dvl_stru& first, const dvl_stru& second);

// "&nbsp;" for 0, else the money text (fmtnum's buffer, valid until its next call).
const char* ReportAmountText(const CDecimal& amount);

class CDocReport : public CDocBrowser {
public:
    CDocReport();
    ~CDocReport() override;

    // The receipts and taxes summaries in their narrow layout (a receipt printer).
    void SetPOSPrinter(bool on = true) { m_bPOSPrinter = on; }

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    unsigned ListRow(unsigned code) override;        // always 1
    void PrepareReport() override;

    // Prepares one header's amounts in place (zeroed when voided, paid clamped, converted, signed)
    // and adds them to m_totals, m_payments (report 14) and the tax lines.
    void TreatDocAmounts(dhd_stru& header, int sign);

    // The writers, by report (detail, then summary).
    void ListRow_Sales(unsigned code);
    void ListRow_Receipts(unsigned code);
    void ListRow_IRS(unsigned code);
    void ListRow_StampDuty(unsigned code);
    void ListRow_EcoTax(unsigned code);
    void ListRow_ARSService(unsigned code);
    void ListRow_ARSService_Summary(unsigned code) { ListRow_ARSService(code); }
    void ListRow_Taxes(unsigned code);
    void ListRow_Taxes_Titles(unsigned extra, bool natures, bool repeated);
    void ListRow_Sales_Summary(unsigned code);
    void ListRow_Receipts_Summary(unsigned code);
    void ListRow_Taxes_Summary(unsigned code);
    void ListRow_IRS_Summary(unsigned code);
    void ListRow_StampDuty_Summary(unsigned code);
    void ListRow_EcoTax_Summary(unsigned code);

protected:
    unsigned long m_nReport = 0;
    int m_nSign = 1;
    CDocValue m_values;
    CListingTaxes m_taxList;
    std::vector<dvl_stru> m_docTaxes;                // the current document's tax lines
    AccumArrayStruct m_totals;                       // the grand totals
    CPaymentAccum m_payments;
    COptions m_payTypes;
    CMyDB m_dbRelLines;
    // The tables of the documents receipts settle (report 14): the side's own unless a listing sets others.
    std::string m_relHeadTable;
    std::string m_relLinesTable;
    std::string m_currency;
    int m_nCurDecimals = 2;
    bool m_bPOSPrinter = false;
    unsigned long m_nSalesRep = 0;
    unsigned long m_nOperator = 0;
    std::string m_operatorName;
    std::string m_salesRepName;
    unsigned long m_nSeries = 0;
    std::string m_seriesId;
    bool m_bSummary = false;
    CMyAccumulator m_acc;
    AccumArrayStruct m_cell;                         // the series row being written
    bool m_bSalesTax = false;
    bool m_bEcoTax = false;
    bool m_bStampDuty = false;
    CDecimal m_natureTotals[3];                      // products, services, others (sales detail)
    std::string m_excludedSeries;
    std::vector<RelatedDocsStru> m_related;
    // The rows a window of the query holds at most (a page's first window holds the rows up to the
    // page's end when they are fewer). A window's record numbers go into IN lists, which the server
    // turns into temporary tables from 1,000 values on.
    unsigned long m_printedWindowRows = 900;

private:
    // A row of the report's table: a new colour band (acAlternate), the band of the row before
    // (acKeepColor) or no colour (acPlainRows). Rows are counted from the table's start.
    void RowBegin(int colourMode = acAlternate);
    void RowEnd();
    // Landscape, the printed page's font, the table and (with titleRow) its list title row.
    void TableBegin(const char* id, unsigned titleSpan, bool titleRow = true);
    void TableEnd();
    // Title cells: a name starting with "_" is a resource key, any other a header column.
    void Titles(std::initializer_list<std::pair<const char*, unsigned>> titles);
    void DocumentCells();                            // status, document, date, entity (page or download)
    void Amount(const CDecimal& amount, bool text, unsigned span = 1, const char* cls = nullptr, bool bold = false);
    void TotalsLabel(const char* key);
    // The page of a detail listing after the four document columns: its titles, each document's
    // cells and the totals (the label spans the document columns).
    void DetailPage(unsigned code, const char* id, unsigned columns,
                    std::initializer_list<std::pair<const char*, unsigned>> titles, const std::function<void()>& cells,
                    const std::function<void()>& totals);
    // The download line of a detail listing: the document fields, then the writer's.
    void DetailDownload(unsigned code, std::initializer_list<const char*> columns, const std::function<void()>& fields);
    bool SelectReceipt();                            // report 14's selection; false skips the document
    bool SelectCopayment();                          // report 29's recomputation; false skips it
    void LoadEntity();
    // The taxes listing's download of one line a document line: it reads each document's party,
    // billing address and lines with those of a block of the window's documents (OpenLinesAhead),
    // and the lines of the documents their reference lines name (ReadReferencedAhead).
    bool LinesDownload() const;
    std::vector<unsigned long> DocumentsAhead(unsigned long document) override;
    void AddNatures();                               // the current document's signed natures
    unsigned TaxesExtraColumns() const;
    void TaxLineCells(const dvl_stru& line);
    void TaxesDownload(unsigned code);
    void WriteReferencedLines(const dit_stru& reference);
    // The whole lines of the documents the reference lines of `document`'s block of lines name
    // (the block OpenLinesAhead reads), read together into m_referencedLines before the block streams.
    void ReadReferencedAhead(unsigned long document);
    CNamedDocLines m_referencedLines;
    bool Narrow() const { return m_bPOSPrinter && (m_nReport == 14 || m_nReport == 21); }
    void SummaryTitles(const char* id, unsigned span, bool titleRow);
    void SummarySeriesCells();
    void SummaryTotalsLabel(const char* key);
    void ChargeSummary(unsigned code, const char* id, const char* column, CDecimal AccumArrayStruct::*charge);

    // The query of the detail listings in windows of rows (CursorOpen): the selection without the
    // window, the rows a window holds, and where the next window starts (m_afterDate empty when the
    // open window is the last): at that date, without the rows of it listed already (m_afterIds,
    // their record numbers).
    bool OpenWindow(bool first);                     // the first window, or the one after the open one
    bool MoreWindows() const;                        // a window follows the open one
    // The record numbers of the whole listing in its order (a summary, or a listing without dates),
    // from which m_listAt on the next window is cut.
    bool ReadListDocuments();
    std::vector<unsigned long> m_listDocuments;
    size_t m_listAt = 0;
    std::vector<unsigned long> m_windowDocuments;    // the open window's rows, in the listing's order
    size_t m_windowAt = 0;                           // where DocumentsAhead found the last one
    std::string m_condition;
    std::string m_afterDate;
    std::string m_afterIds;
    unsigned long m_windowRows = 0;
    bool m_bWindowed = false;
    // The "TI" lines of the documents with several tax rates by document: those of the open window
    // (m_bWindowTaxes), read with it, or of the one document TreatDocAmounts last asked for.
    // m_windowTaxesFor names the fetched document whose lines the window holds (0: none).
    bool ReadTaxLines(long document, std::vector<dvl_stru>& lines);
    bool ReadValueLines(const std::string& documents); // the lines of the documents of the condition
    std::map<long, std::vector<dvl_stru>> m_windowTaxes;
    bool m_bWindowTaxes = false;
    long m_windowTaxesFor = 0;
    // The lines of the open window's documents by document, for their split by nature (AddNatures),
    // when the listing shows it (m_bWindowLines); m_windowLinesFor as m_windowTaxesFor. The
    // documents their reference lines name are read through m_namedLines, with the window.
    bool ReadWindowLines(const std::string& documents);
    void ReadNamedLinesAhead();                      // those m_windowLines' reference lines name
    // A line as the window keeps it: the columns read, a line record being some 3.6 KB.
    struct WindowLine {
        char dit_s_stt[sizeof(dit_stru::dit_s_stt)];
        CDecimal dit_tliq;
        CDecimal dit_tax;
        char dit_s_taxinc[sizeof(dit_stru::dit_s_taxinc)];
        char dit_s_lbl[sizeof(dit_stru::dit_s_lbl)];
        long dit_itm;
    };
    // The window's lines of `document` as line records, made afresh from m_windowFresh in
    // m_documentLines, which the next call reuses.
    const std::vector<dit_stru>& WindowLinesOf(long document);
    std::map<long, std::vector<WindowLine>> m_windowLines;
    dit_stru m_windowFresh{};
    std::vector<dit_stru> m_documentLines;
    bool m_bWindowLines = false;
    long m_windowLinesFor = 0;
    CNamedDocLines m_namedLines;
    // The code, names and tax number of the open window's parties, by record number, read with the
    // window in one statement so that a row reads none of its own (LoadEntity). Empty when the
    // listing writes the party's whole record (the download of one line a document line) or the
    // listing has no windows; a row whose party it misses reads its own.
    struct PartyCaption {
        std::string id, name, name2, taxid;
    };
    void ReadWindowEntities(const std::string& documents);
    std::map<long, PartyCaption> m_windowEntities;
    bool m_bEntityCaption = false;                   // m_entRec is new but for a caption of the window's
    // The documents a receipt (report 14), or a row of the taxes listing's download of one line a
    // document, settles: those of the open window's rows are read with the window in one statement.
    // RelatedOf answers a document's as GetRelatedDocItems does (appended; false when none or not
    // read), from the window's read when it holds the document, else read alone.
    bool RelatedOf(const dhd_stru& header, std::vector<RelatedDocsStru>& items);
    RelatedDocsByDocument m_windowRelated;

    // The service lines of a co-payment listing's document (report 29), in record order, each with
    // what its service row says of co-payment (found false: no such service row, and the lines
    // after it are not read). Those of the open window's rows are read with the window in one
    // statement (m_bWindowCopay); a document one of whose lines names no service (0) reads its own,
    // as does any document outside a window.
    struct CopayLine {
        CDecimal net;                                // dit_tliq
        bool found = false;
        long service = 0;                            // the service row's rfi
        long coEntity = 0;                           // srv_co_ent1
        long coService = 0;                          // srv_co_srv11
    };
    bool ReadWindowCopay(const std::string& documents);
    bool CopayLinesOf(long document, std::vector<CopayLine>& lines);
    std::map<long, std::vector<CopayLine>> m_windowCopay;
    std::set<long> m_copayAlone;
    bool m_bWindowCopay = false;

    CDecimal m_totalTendered;                        // the grand total of dhd_tendered
    CDecimal m_docNatures[3];                        // the current document's natures
    unsigned m_rows = 0;
    bool m_bSecond = false;
};
