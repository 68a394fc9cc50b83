#pragma once
// The document list of one document menu in one module: search results, the documents of a
// statistics figure, a listing report, or the documents home page; and the ";"-separated downloads
// of the same list.
//
// The list state "DBrw:stt" (a CState under the prefix "DBrw", paging rows in "DBrw:row1"/"rowN"):
//   0    nothing chosen: the documents home page
//   101  home; also the documents of a statistics figure (session values "sttqry.*", docstats.h)
//   102  search results (the profile defaults of the document search form, docsearch.h)
//   201  a new document was asked for: the record screen takes over
//   502  a listing report was chosen (profile number "_lReport")
// Search, Continue and New set it in Manager; a request from the home page resets it. The chosen
// series outlives the request as the session number "ser_rfi" and the profile default "_lDocument".
// Profile sections are "<entity letter><application id>" so list defaults and cached figures are
// kept per module.
//
// Downloads ("print=1&download=1&expcsv=N", the session number "expcsv"): 0 one line per document,
// 1 one line per document line (ExportDocumentLine), 2 and 3 the client firm's fixed layouts (only
// offered while sys_menu holds the row "Vobra"). Every field is quoted and followed by ";"; quotes
// and line ends inside a field are written as "&#34;", "&#13;", "&#10;" so a record stays one line.
//
// The record screen of one document is reached through links "DDet:stt=110&DDet:rfi=<document>&
// lDocument=<series>" of each row, and New asks for "DDet:stt=201". Manager creates the record
// screen (docdetails.h) for the request: a series is chosen only when the screen accepts it
// (SetDocTypeAndMode), and while the screen's state is not 0 its BrowserClient answers the request;
// when it declines (Back, Cancel, a refusal) the list is drawn instead.

#include "docstats.h"

#include "articles.h"
#include "addresses.h"
#include "dochead.h"
#include "docitems.h"
#include "dockinds.h"
#include "doctypes.h"
#include "entities.h"
#include "listing.h"
#include "templates.h"

#include "datetime.h"
#include "docstorage.h"
#include "mydb.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDocBrowser : public CKELMBrowser {
public:
    CDocBrowser();
    // Not copyable: the tables read through the list's own connections (m_dbHead, m_dbSeries,
    // m_dbRows, m_dbLines), which a copy would go on using after the original is gone.
    CDocBrowser(const CDocBrowser&) = delete;
    CDocBrowser& operator=(const CDocBrowser&) = delete;
    ~CDocBrowser() override;

    void SetDocMenu(DocMenuEnum menu);
    bool IsDownloading() const { return m_bDownloading; }
    void SetSelectedSeries(const ser_stru& series) { m_selSeries = series; }

    bool ListItems(const char* source, int line) override;
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;
    void PrepareReport() override;

    virtual bool BeforeDocumentsMenu(void* recordScreen, bool flag);   // false
    // The entry of the list for one request; always true.
    virtual bool Manager();
    virtual void RenderDocumentsMenu();

    // One cell: while downloading the column of HeadTable() (ExportData) or the text; else a cell of
    // class "LstDat" wrapped in the row link. The texts may be null.
    void DataCell(unsigned span, bool right, const char* column, const char* text, const char* tip = nullptr);
    void TitleCell(unsigned span, bool right, const char* column, const char* text);

protected:
    // A cell of class "LstDat" showing the column of HeadTable() or the text, inside `anchor` (an opening
    // <a> tag, or empty for none).
    void DrawDataCell(unsigned span, bool right, const char* column, const char* text, const std::string& anchor);

    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    ser_stru m_selSeries{};
    ser_stru m_rowSeries{};   // the series LoadRowSeries read last: lists that start over read it once
    CMyDB m_dbHead;
    CMyDB m_dbSeries;
    CMyDB m_dbRows;
    CMyDB m_dbLines;                         // the download's lines stream beside the rows' reads
    CDocStats m_stats;
    DocMenuEnum m_homeDocMenu = dmAll;
    DocMenuEnum m_docMenu = dmAll;
    bool m_bStatsList = false;
    int m_nStatsType = 0;
    // The list's tables, each made at its first use: a request that a document's record screen
    // answers (its edit page, its display) reads none of them, and making them declares some five
    // hundred columns. The header and lines read through m_dbHead and m_dbLines, the addresses
    // through m_dbRows, the series through m_dbSeries unless IdleSeriesTable says otherwise.
    CDocHead& HeadTable();
    CDocItems& ItemsTable();
    CEntityFile& EntityTable();
    CEntityAddr& AddressTable();
    CStockItem& ArticleTable();
    CDocumentSeries& SeriesTable();
    ent_stru m_entRec{};
    // The entity EntityTable() holds as read from its table (0: none, or anything else): a page's rows
    // of one customer read it once.
    long m_loadedEntity = 0;
    kit_stru m_kitRec{};
    dhd_stru m_docRec{};
    char m_validStt[32] = {};
    bool m_bStatsQuery = false;
    bool m_bDueDate = false;
    bool m_bAutoSelect = false;
    char m_cAutoType = 0;
    std::string m_title;
    bool m_bDownloading = false;
    bool m_bSearchList = false;
    bool m_bClientExports = false;
    std::string m_rowLink;
    // The rows are this list's own, which show the documents payment rows settle: a page reads
    // them before its rows (a list drawing rows of its own clears it).
    bool m_bRelatedCells = true;

    // The row's series into m_selSeries (unless it is that one already) and m_rowLink to its record.
    void LoadRowSeries();
    // Reads the code and names of the entities of the header rows `rows` selects (a query of
    // dhd_ent) in one statement into m_pageEntities, in place of a read per row. A row whose
    // entity it missed reads its own.
    void ReadRowEntities(CMyDB& db, const std::string& rows);
    // The query of `columns` over the rows the header table's cursor reads as it stands (its
    // condition, order and row limit), from row `first` on; without a row limit every row, unordered.
    // What a list reads beside its rows reads through it, so that it reads the same rows.
    std::string PageQuery(const char* columns, unsigned long first);
    // m_entRec as the rows' read left the entity `entity` (its code and names); false when it has
    // not got it.
    bool EntityOfRows(long entity);
    // SeriesTable() set to read on the page's connection while that is idle (a series is one row read
    // to the end), else on the list's own (m_dbSeries), which then connects only when it must.
    CDocumentSeries& IdleSeriesTable();
    // The download of lines reads the lines of a block of documents (the current one and those
    // DocumentsAhead names) in one statement, in the documents' order, and each document takes its
    // own as they stream. NextLineOf puts the document's next line in ItemsTable(); false after its last
    // (or when they could not be read). OpenLinesAhead starts the block of `document`; with
    // `parties` it also reads the block's parties and billing addresses, a statement each, which
    // LoadRowRecords then gives each document instead of a read of its own.
    bool NextLineOf(unsigned long document);
    bool OpenLinesAhead(unsigned long document, bool parties);
    bool InLineBlock(unsigned long document) const { return m_lineBlock.count(document) != 0; }
    void CloseLines();
    // The documents whose lines are read with those of `document`, in the list's order after it.
    virtual std::vector<unsigned long> DocumentsAhead(unsigned long document);
    // The document's party (found: it has one) into EntityTable(), and its billing address into AddressTable(),
    // from its block's read, as reading each alone would leave them (cleared when it has none); false
    // when its block did not read them, and it reads its own.
    bool TakeBlockParty(bool& found);
    bool TakeBlockAddress();

private:
    // The layout flags of the rows, worked out from the module and the state at each call.
    struct Layout {
        bool production, transfer, orders, compact, payment;
        unsigned Columns(bool autoSelect) const;   // the page columns
    };
    Layout CurrentLayout();
    bool ByStatusLayout() const;
    void StandardRow(unsigned code);
    void ByStatusRow(unsigned code);
    void DownloadRow(unsigned code);
    void ConvertAndSign(bool byStatus);
    void LoadRowRecords();
    bool RelatedDocuments(std::vector<std::string>& references, std::vector<std::string>& amounts);
    // The next header row into m_docRec (and HeadTable()'s columns): the rows read ahead first.
    bool NextHeadRow();
    // Reads a few header rows ahead of the current one and the documents the current and those
    // rows settle, in one statement, into m_related.
    void ReadRelatedAhead(const char* heads, const char* lines);
    // Reads header rows from the cursor until `count` wait in m_rowsAhead or the cursor ends, then
    // writes the current row's fields from the cursor's columns.
    void FillRowsAhead(size_t count);
    // The parties and billing addresses of the documents `ids` (numbers joined by ",") by record
    // number, whole, for the download of lines.
    void ReadBlockParties(const std::string& ids);
    // Reads the documents the rows of a page settle before the rows are opened, in two statements
    // on the header's connection: the record numbers of the rows the cursor will read (PageQuery),
    // then the documents of those rows into m_related. A row it missed reads its own as above.
    void ReadPageRelated(CMyDB& db);
    // Reads the entities of the page's rows (the cursor's rows from `first` on) as ReadRowEntities does.
    void ReadPageEntities(CMyDB& db, unsigned long first);
    void SelectButton();
    bool LookupEntity(const std::string& text);
    bool RunListingReport();
    bool ClientFirmMenu();
    std::string EntityText() const;

    bool m_bPaymentSeries = false;   // the chosen series' kind, fixed before the first row
    // The related documents of a list run are read a few rows at a time: only while its rows come
    // through CDocBrowser::CursorFetch may rows be read ahead of the list (a list fetching its
    // own rows reads each row's related documents alone). Cleared by CursorClose.
    bool m_bFetchedHere = false;
    bool m_bRelatedAlone = false;            // reading them a page at a time failed in this run
    bool m_bHeadEnd = false;                 // the header cursor has given its last row
    std::deque<dhd_stru> m_rowsAhead;        // header rows read, not yet given to the list
    std::map<unsigned long, size_t> m_lineBlock;   // the documents whose lines stream, by their place
    bool m_bLinesOpen = false;               // ItemsTable() streams the block's lines
    bool m_bLineHeld = false;                // ItemsTable() holds a fetched line of a later document
    bool m_bBlockParties = false;            // the parties of the documents of m_lineBlock were read
    std::map<long, std::unique_ptr<ent_stru>> m_blockEntities;   // by record number (a record is large)
    std::map<long, std::unique_ptr<adr_stru>> m_blockAddresses;
    RelatedDocsByDocument m_related;         // by document: its related documents, once read
    // What a page row shows of its entity, by record number: the page's, read before its rows.
    struct EntityNames {
        std::string id, name, name2;
    };
    std::map<long, EntityNames> m_pageEntities;
    // What a production row shows of its product (code and description), by record number: those
    // of the rows `rows` selects (a query of dhd_ent: the page's, or the whole list's when it has no
    // pages), read before the rows in one statement as the entities are. A row it missed reads its own.
    void ReadRowArticles(CMyDB& db, const std::string& rows);
    std::map<long, std::pair<std::string, std::string>> m_pageArticles;

    // The tables behind HeadTable() ... SeriesTable(), null until their first use, made for the
    // letter of the module that made the list (after the connections they read through, which
    // outlive them).
    EntTypeEnum m_entType;
    std::unique_ptr<CDocHead> m_head;
    std::unique_ptr<CDocItems> m_items;
    std::unique_ptr<CEntityFile> m_entity;
    std::unique_ptr<CEntityAddr> m_address;
    std::unique_ptr<CStockItem> m_article;
    std::unique_ptr<CDocumentSeries> m_seriesTable;
};

// The series of a new document asked for by the CGI values `newmod` (area code) and `type`
// (document letter): its record number, or 0 (with "%s (%s)" reported when the module has no
// enabled series of that letter).
unsigned long HandleAutoDocSeries();

// The request-wide running totals of the list (dhd_tot, dhd_liq, dhd_dsc_f, dhd_ok), cleared with
// each list run.
dhd_stru& DocTotals();

// One ";"-separated line of a document line with its header, entity and address (69 fields); with
// `titles` the title line first. The caller ends the line.
void ExportDocumentLine(CDocItems& lines, CDocHead& head, CEntityFile& entity, CEntityAddr& address,
                        const dhd_stru& header, bool titles);
// The title line of ExportDocumentLine alone; the caller ends the line.
void ExportDocumentLineTitles(CDocItems& lines, CDocHead& head, CEntityFile& entity);

// The report chooser of the documents home page: a CReportChooser over a report list, or none.
class CDocReportChooser : public CReportChooser {
public:
    CDocReportChooser();
    explicit CDocReportChooser(CReports& reports);
    ~CDocReportChooser() override;

    CReports* Reports() const { return m_pReports; }
    // The list in two columns, the profile default "_lReport" (else "11") chosen; nothing without one.
    void DrawRadioButtons() override;

private:
    CReports* m_pReports = nullptr;
};
