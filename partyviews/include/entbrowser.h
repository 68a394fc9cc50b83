#pragma once
// The entity modules (customers 'c', suppliers 's', sales representatives 'r'): their dispatcher,
// their home page and the entity list in all its faces.
//
//   CEntBrowser       the list of one entity kind and the dispatcher of that kind's module (Manager);
//                     exported whole: the pickers (entpickers.h) and the point of sale derive from it
//   CEntReport        a table builder and an entity kind
//   CCustControl      the home page: search box, recent list, report block, side tables in the top menu
//   CEntTablesModule  the side tables of the kind (classes, attributes, discount groups, positions)
//   CEntSearchForm    the search box of the home page and of the pickers
//
// The list state "EBrw:stt" (a CState under "EBrw"):
//   0    the home page                    101  the recently used entities
//   102  the search result ("_lSearch_for", contacts searched too, each entity once)
//   120  a picker's list                  201  a new entity (the record screen takes over)
//   502  a report (profile "_lReport", title in the session value "RepTitle")
// Profiles: Manager selects the section "ENT_<letter>" of the user and company profiles first.
//
// Faces of the list (ListRow): the recent list (code and name), the search or report list 11 (code,
// name, phone, fax, e-mail; the sales representative of a customer; chief, minimum sales and
// commission of a representative), the address labels of 11 ("ent_label" = rows x 256 + columns),
// the CSV download of 11, the export of 11 in the 27-column entity import layout ("expcsv" = 1), the
// mailing list 112 (check boxes "mail_<rfi>_<index>", the paste list of the ticked addresses, the
// phpList download "CustomerID;Name;Email", unquoted, "\n" line ends).
// "The first address" of an entity is its business address ("B1") when it has one, else its first row.
//
// Rights: a user whose "p_gscope" is 'N' runs no report; "_aNew" needs the add right of the module.
// A sales representative with the session value "usr_s_cac" sees only customers whose ent_rep is his
// record number ("usr_srep"), whatever the criteria say. Every typed text reaches SQL escaped, every
// stored text reaches the page escaped.

#include "addresses.h"
#include "entities.h"
#include "listing.h"

#include "forms.h"
#include "htmltable.h"

#include "appcontext.h"
#include "datetime.h"
#include "mydb.h"
#include "options.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSelAttrs;
class CDiscountTable;

class CEntBrowser : public CKELMBrowser {
public:
    // etNone: the current module's entity kind.
    explicit CEntBrowser(EntTypeEnum kind = etNone);
    CEntBrowser(const CEntBrowser& other);
    CEntBrowser& operator=(const CEntBrowser& other);
    ~CEntBrowser() override;

    // Only that entity is listed by the next CursorOpen (0: no such restriction).
    void PresetRFI(unsigned long id) { m_nPresetRFI = static_cast<uint32_t>(id); }
    // The module for one request; always true.
    bool Manager();
    // Runs the chosen report; true when a report was shown.
    bool EntityReports();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;
    void PrepareReport() override;

    EntTypeEnum GetEntType() const { return m_eKind; }
    CEntityFile& EntFile() { return m_EntFile; }

protected:
    bool RecentList();
    bool Downloading() const;
    std::string ReportCondition();
    // The search of the typed text "_lSearch_for": by the indexes when they find any (the start of a
    // name, a code, a tax number), else in every column.
    std::string SearchCondition();
    void ReadLabelLayout();
    // The entity's first address and first contact into m_Addresses and m_Contacts (cleared when none).
    void LoadFirstAddress(unsigned long id);
    void LoadFirstContact(unsigned long id);
    std::string FullName();
    std::string FirstContactEmail(unsigned long id);
    std::string FirstContactName(unsigned long id);   // "" when it has none
    void TitleRow();
    void DataRow();
    void EntityLinkBegin(const char* title);
    void EmailCell(const std::string& address);
    void LabelCell();
    void MailingRows();
    void DownloadTitles();
    void DownloadRow();

    CHtml m_ListTable;
    CEntityFile m_EntFile;
    std::string m_sTitle;
    uint32_t m_nReport = 11;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    std::unique_ptr<CSelAttrs> m_pSelAttrs;
    unsigned char m_bThousands = 0;
    std::string m_sCurrency;
    CMyDB m_dbEmail;
    unsigned char m_bMailStep2 = 0;
    CMyDB m_dbContacts;
    CMyDB m_dbAddresses;
    CEntityContact m_Contacts;
    CEntityAddr m_Addresses;
    uint32_t m_nLabelRows = 0;
    uint32_t m_nLabelCols = 0;
    uint32_t m_nLabelCount = 0;
    uint32_t m_nPresetRFI = 0;
    int32_t m_nSalesRep = 0;
    // A page's rows are read a block ahead of the rows drawn, so that their contacts and addresses
    // come in a statement a block rather than one a row. A download of the listing reads the block's
    // first contacts and addresses whole, as its tables' columns give them.
    struct RowParties {
        std::string contactName;                   // the first contact's, trimmed
        std::string contactEmail;                  // the first contact's that has one, trimmed
        std::vector<std::string> emails;           // every contact's that is not blank, trimmed
        std::array<std::string, 4> address;        // adr_1 to adr_4 of the first address, as stored
        bool business = false;                      // that address is the business address
        // Downloads: every column of the first contact and of the first address (the business
        // one first), in m_Contacts' and m_Addresses' order; empty when the row has none.
        std::vector<std::string> contactRow;
        std::vector<std::string> addressRow;
    };
    bool WorksheetRows() const;                     // the rows go out as DownloadRow writes them
    bool ReadBlockDownloadRows(const std::string& ids, std::map<unsigned long, RowParties>& read);
    bool FetchRow();                                // the next row of the cursor that passes the filters
    unsigned BlockRows();
    void ReadBlockParties();
    const RowParties* PartiesOf(unsigned long id) const;   // null: not read with its block
    // A block of rows was read ahead (their record numbers in the list's order): a list that reads
    // more of each row reads it here for the whole block.
    virtual void OnBlockRead(const std::vector<long>& rows) { (void)rows; }
    bool m_bRowAddresses = false;   // rows drawn with their address: a block reads them (labels do too)
    unsigned char m_bOwnCustomersOnly = 0;

private:
    EntTypeEnum m_eKind;
    CMyDB m_dbEntities;                               // the list's rows stream on a connection of their own
    ent_stru m_ent{};
    unsigned m_nRow = 0;
    std::deque<ent_stru> m_ahead;
    std::map<unsigned long, RowParties> m_parties;
    // The labels of "ent_rep" as its drop-down lists them, read once a list rather than once a row.
    const char* SalesRepName();
    COptions m_SalesRepNames;
    bool m_bSalesRepNamesRead = false;
};

class CEntReport {
public:
    explicit CEntReport(EntTypeEnum kind = etNone) : m_eKind(kind) {}
    EntTypeEnum GetEntType() const { return m_eKind; }

protected:
    CHtml m_Html;
    EntTypeEnum m_eKind;
};

// ---- The home page ------------------------------------------------------------------------------------------
class CCustControl : public CQuorinForm {
public:
    CCustControl() = default;

    void Run();
    // The search box; `allowNew` offers "New" (with the add right of the module).
    void DoSearchForm(bool allowNew);
};


// The side tables of the current entity kind, registered in this order: classes, attributes,
// discount groups, the discount grid (discountgrid.h), contact positions.
class CEntTablesModule : public CKelmModule {
public:
    CEntTablesModule();
    ~CEntTablesModule();

    CEntityClasses& Classes() { return *m_pClasses; }
    CKelmTable& Attributes() { return *m_pAttributes; }
    CKelmTable& Groups() { return *m_pGroups; }
    CDiscountTable& Discounts() { return *m_pDiscounts; }
    CContactPosition& Positions() { return *m_pPositions; }

private:
    std::unique_ptr<CEntityClasses> m_pClasses;
    std::unique_ptr<CKelmTable> m_pAttributes;
    std::unique_ptr<CKelmTable> m_pGroups;
    std::unique_ptr<CDiscountTable> m_pDiscounts;
    std::unique_ptr<CContactPosition> m_pPositions;
};

// The search box: row 1 the table's title and "New", row 2 the text "_lSearch_for" and "_aSearch".
class CEntSearchForm : public CQuorinFormDriver {
public:
    explicit CEntSearchForm(CEntityFile& entities);
    // The search box of another module's table: its title, and `newTitle` the caption of "New".
    CEntSearchForm(CKelmTable& table, const char* newTitle);
    ~CEntSearchForm() override;

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    bool HasRow(unsigned row, bool titleRow) override;
    unsigned GetAlignFlag(const char* name) override;
    const char* GetClassTable() override { return ""; }
    const char* GetClassCellTitle() override { return "EntSrch"; }
    const char* GetClassCellData() override { return ""; }
    const char* GetClassCellBlank() override { return ""; }
    const char* GetClassCellLast() override { return ""; }

    void SetText(const char* text);
    void SetNewAllowed(bool on) { m_bNewAllowed = on; }
    void SetInPopup(bool on) { m_bInPopup = on; }

private:
    CKelmTable& m_Entities;
    std::string m_sNewTitle;
    CRowsPerPageOptions m_RowsPerPage;
    char m_sText[61] = {};
    bool m_bNewAllowed = true;
    bool m_bInPopup = false;
};

// The report list of the current module's kind drawn or stored by the home page and the dispatcher;
// null for a kind without reports.
class CEntReportList;
std::unique_ptr<CEntReportList> MakeEntReportList(EntTypeEnum kind);
