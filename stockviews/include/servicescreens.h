#pragma once
// The screens of services (srv_item: the non-stock items of documents) and the report of other
// items (the free-text lines of customer documents).
//
//   CServiceMenu             the services table as a list with a quick search, and as the pop-up
//                            picker of document lines: a click on a row calls the opener's client
//                            function sel_itm ("selectitem.js") with the service.
//   CServiceSearchForm       the quick search: "_lSearch_for" and "_aSearch".
//   CServiceCriteriaForm     the criteria of the services page (template "srv_criteria.html").
//   CServiceList             the list of the services page; in report mode each service that moved
//                            between the two dates with its movements in customer and supplier
//                            documents, signed and totalled.
//   CServiceImport           the import of a services file through a layout made in code.
//   ServicesHome             the services page: criteria, list or report, export and import.
//   COtherItemsCriteriaForm  the criteria of the other-items page (template "other_criteria.html").
//   COtherItemsList          the lines of customer documents between two dates, signed and totalled.
//   OtherItemsHome           the other-items page.
//
// What stored data and the pages rely on:
//   user profile  srv_display ("2" sales, "3" purchases: kept, never read), srv_search, srv_byid,
//                 srv_dt1, srv_dt2 (dates in the company format), srv_allitems, and "7" (set once
//                 the criteria were posted); both pages share them
//   session       "srv_report" (report mode, from the button "_aReport"), "srv:mode"
//   request       bSrvCriteria (the criteria form was posted), srvimport (the import page)
//   download      "service-export.csv": the list of services as the table's CSV export
//   import file   one titles line, then per line: code; description; unit; unit price; sales tax
//                 rate (empty: the default rate); tax included (not read). A description longer
//                 than the company's description length goes on in srv_obs.
// A movement's sign: the stock move kinds S, R, P, Q, O, M and N (outgoing) add to the total; any
// other (a credit note, a purchase) is shown with "-" and subtracts. Movements and lines whose
// document is missing are left out (a missing movement's document is reported as "_sNo_contents");
// the other-items report also leaves out the lines of temporary working copies (dhd_s_tmp "1"),
// which would count a document being changed twice. Adding or importing services needs the
// module's add and modify rights, changing them the modify right.
// The services picker writes, per listed cell, a link calling the opener's
//   sel_itm("S", record number, "srv_id", "srv_descr", "srv_up as stored", "srv_unit", tax, 0)
// with the texts escaped for a script string inside the attribute.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "dataimport.h"
#include "templates.h"

#include "docitems.h"
#include "dochead.h"
#include "entities.h"
#include "services.h"
#include "stockmoves.h"

#include "decimal.h"
#include "mydb.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CHtml;
class CKelmModule;

// ---- CServiceMenu: the list with a quick search, and the picker --------------------------------------------
class CServiceMenu : public CServiceFile {
public:
    explicit CServiceMenu(CKelmModule* module = nullptr);

    // A new service: the next code of letter 'v' (false when there is none) and the default tax.
    bool OnRowAdd() override;
    // After a saved new service its code becomes the last code of letter 'v'.
    void OnRowFinish(bool saved) override;
    // The base filter, then the quick-search text over code, description, notes and unit.
    bool OnRSOpen() override;
    bool Home() override;
    void DrawMenu(const char* printArgument = nullptr) override;   // nothing while picking
    // The picker's description cell: srv_descr, "<br>" and srv_obs (escaped); false for others.
    bool OnListRowDrawFieldData(CCol* column) override;
    // While picking, each listed cell is a link handing the service to the opener's sel_itm; 0.
    unsigned ListRow(CHtml* html) override;
    bool RowCanDelete() override;                     // CServiceFile's

    // The picker: a pop-up list without view, delete or change commands.
    void SelectItem();

    void SetSearchText(const char* text) { m_sSearch = text ? text : ""; }
    const std::string& SearchText() const { return m_sSearch; }

private:
    CMyDB m_db;
    std::string m_sSearch;
    bool m_bSelecting = false;
};

// ---- CServiceSearchForm ------------------------------------------------------------------------------------------
class CServiceSearchForm : public CQuorinFormDriver {
public:
    // The text field is bound to `text` (the caller's).
    CServiceSearchForm(CHtml* html, std::string& text);

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    void GetFormData() override;                      // the posted text into the caller's

private:
    std::string& m_sText;
    char m_Buffer[40 + 1] = {};
    FLD_STRU m_Cells[2] = {{"_lSearch_for", 1, 1}, {"_aSearch", 1, 1}};
};

// ---- CServiceCriteriaForm -----------------------------------------------------------------------------------------
// Fields (label, profile key): "_sDisplay" srv_display, "_sSearch" srv_search, "_sOrder_by_ID"
// srv_byid, "_sBetween" srv_dt1 (1 January of this year), "_sAnd" srv_dt2 (31 December). The fields
// start from the user profile. Variables: "go_search", "new" (only with the add and modify rights),
// "go_report", "print" (print, PDF and "_aExport_Services").
class CServiceCriteriaForm : public CCriteriaForm {
public:
    CServiceCriteriaForm();

    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    COptions m_Display;
    char m_sSearch[40 + 1] = {};
    char m_sByID[1 + 1] = {};
    CMyDateTime m_dtFrom, m_dtTo;
    std::string m_sFile;
};

// ---- CServiceList: the list, or the report of movements ------------------------------------------------------------
class CServiceList : public CServiceFile {
public:
    // `report`: each service is drawn with its movements.
    CServiceList(CKelmModule* module, bool report);

    bool OnRSOpen() override;                         // profile search, order and dates
    bool OnDrawMenu() override;                       // only on a record (110, 201, 202, 302)
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;   // false
    unsigned OnRSFetch(bool fetched) override;        // report mode: services without movements skipped
    void ListRowTitle(CHtml* html) override;
    unsigned ListRow(CHtml* html) override;
    unsigned ListLoop(const char* tableClass = "FmList") override;

    // The movements of the current service with customers ('c') or suppliers ('s') between the
    // dates: with `checkOnly` only whether there is one; otherwise drawn and totalled. True when a
    // movement was found.
    bool Movements(char letter, bool checkOnly);

    const CDecimal& GrandTotal() const { return m_decTotal; }

private:
    bool OnRecord();                                  // the modes 110, 201, 202 and 302

    // A movement of a service with what its rows show of its document's line and party, read with it.
    struct ServiceMove {
        long service = 0;
        char letter = 0;                              // kmv_ety
        std::string doctype, series, number, type;    // kmv_doctype, kmv_ser, kmv_sqno, kmv_type
        CMyDateTime date;                             // kmv_dt
        long header = 0, entity = 0;                  // kmv_dhd, kmv_ent
        CDecimal quantity;                            // kmv_qty
        bool document = false;                        // its header and line were found
        std::string description;                      // the line's dit_descr
        CDecimal amount;                              // its dit_tliq
        CDecimal netPrice;                            // NetPrice of the line
        std::string name, name2;                      // the party's names ("" when not found)
    };
    // The movements of the period of the services `ids` ("1,2") with both letters, each with its
    // line's and party's figures, in one statement, by (service, letter) in the order of Movements.
    // False when they could not be read (the database recorded it).
    bool ReadMoves(const std::string& ids);
    // The report reads the services a block at a time (ListLoop), and the block's movements with them.
    bool m_bBlocks = false;
    std::map<std::pair<long, char>, std::vector<ServiceMove>> m_moves;
    std::set<long> m_movesRead;                       // the services whose movements m_moves holds

    bool m_bReport;
    CMyDateTime m_dtFrom, m_dtTo;
    CDecimal m_decTotal;
    CMyDB m_MovesDB;                                  // the movements are read while the list is open
    CStockMove m_Moves;
    CDocHead m_CustomerHeads, m_SupplierHeads;
    CDocItems m_CustomerLines, m_SupplierLines;
    CEntityFile m_Customers, m_Suppliers;
};

// ---- CServiceImport ------------------------------------------------------------------------------------------------
class CServiceImport : public CImportTable {
public:
    CServiceImport();
    ~CServiceImport() override;

    // The form, or (on "_aImport_Services") the run over the uploaded file. False when the run
    // was refused or failed.
    bool Home() override;
    // Code, description (split at the description length into srv_descr and srv_obs), unit, unit
    // price and tax (empty: the default). False for a row of 4 fields or fewer, an empty code or
    // description, or a refused save.
    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override;

private:
    bool CopyUpload();
    void DrawForm();

    CQuorinForm m_Form;
    std::string m_sPath;                              // the copy of the upload
    CMyDB m_db;
    CServiceFile m_Services;
    long m_nAdded = 0, m_nChanged = 0;
};

void ServicesHome();

// ---- The other items report ---------------------------------------------------------------------------------------
// Fields (label, profile key): "_sSearch" srv_search, "_sAll_items" srv_allitems, "_sBetween"
// srv_dt1, "_sAnd" srv_dt2. Variables: "go_search", "go_report", "print" (print and PDF).
class COtherItemsCriteriaForm : public CCriteriaForm {
public:
    COtherItemsCriteriaForm();

    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    char m_sSearch[40 + 1] = {};
    char m_sAllItems[1 + 1] = {};
    CMyDateTime m_dtFrom, m_dtTo;
    std::string m_sFile;
};

class COtherItemsList : public CDocItems {
public:
    COtherItemsList();

    bool OnRSOpen() override;                         // false from the home page
    unsigned OnRSFetch(bool fetched) override;        // header and customer; other lines skipped
    void ListRowTitle(CHtml* html) override;
    unsigned ListRow(CHtml* html) override;
    void ListRowTrailer(CHtml* html) override;

private:
    CMyDB m_db;
    CStockMove m_Moves;
    CDocHead m_Head;                                  // the column titles
    CEntityFile m_Customer;
    // The fetched line's document and customer, read with the line in the list's statement.
    struct LineDocument {
        long head = 0;
        std::string typcod, series, number, f2, fgo;
        CMyDateTime date;
        long customer = 0;
        std::string name, name2;
    } m_Document;
    CMyDateTime m_dtFrom, m_dtTo;
    bool m_bAllItems = false;
    CDecimal m_decTotal;
};

void OtherItemsHome();
