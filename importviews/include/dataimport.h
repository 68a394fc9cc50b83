#pragma once
// Data import: stored import layouts, their column mappings, and the import screen that every
// importer (customers, suppliers, documents, articles ...) derives from.
//
// A layout says how a source is read; its mappings say where each source column goes. What a row
// means is the importer's: it overrides ProcessRow (and OnAddOptions for the destination lists).
//
// Persistent formats
//   sys_imp (CDataImportFile), one layout: imp_id (20), imp_ety (entity letter of the importer),
//     imp_mod (area code of the module), imp_dt, imp_descr, imp_file (name of the last upload),
//     imp_tmpfile (the local copy of the last upload, a file directly inside the temporary
//     directory), imp_sepchar (";", ",", "|" or "9" for a tab), imp_nign (1: the first non-empty line
//     is a header), imp_ncols, imp_fmt_dt ("yyyy-mm-dd", "dd-mm-yyyy", "mm-dd-yyyy"; "/" reads as
//     "-"), imp_fmt_dec ("." or ","), imp_s_updcust, and an SQL source: imp_db_host (empty: the
//     configured server), imp_db_name, imp_db_user, imp_db_pw (sealed, secrets.h; CHAR 255),
//     imp_db_pw2 (only compared, never stored), imp_query (run as it stands). A layout with both
//     imp_db_name and imp_query is an SQL source, any other a file source.
//   sys_iit (CDataImportItem, record iit_stru), one mapping: iit_imp (the layout), iit_ncol (source
//     column, 1 = first), iit_name, iit_tab and iit_col (destination table and field, as the
//     importer's OnAddOptions offers them), iit_s_ign, iit_s_boo (a record attribute), iit_s_cat
//     (appended), iit_s_ttl (prefixed "name="), iit_filter, iit_s_newent ("1" a change starts a new
//     document, "2" a new item).
//   Layout file "import_schema_<imp_id without leading blanks>.csv": "3" CR LF, the layout row, then
//     each mapping row (CKelmTable::RowExport: ";"-separated and quoted, LF-ended). imp_tmpfile and
//     both passwords are written empty, keeping their positions. Read back by EditImport; a file
//     whose first line is not "3" is the older form: every line is a mapping.
//   Failed-rows file "temp/dump-<session>.log": per failed object its source lines, each followed
//     by "\n", then one "\n". Deleted when a file run starts.
//
// The screen's modes (modeType): list 101 (the layouts of the area code and entity letter), details
// 110 (layout and mappings), add 201 / modify 202 (saving scans the input into mappings), select 120
// (mapping editor: "_aUpdate", "_aTest", "_aImport_File", "_aSave_Layout"), import 210 (a layout
// file), delete 302 (the local copy and the mappings go too).
//
// A run (ImportData, one request): counters and rules reset; per row SkipFilteredRow, then (unless a
// test run) ObjectAddRec, then ProcessRow; the importer closes each object with ObjectCommit, or
// ObjectRollback, which appends its lines to the failed-rows file; ProcessFinish reports. A test run
// writes no failed rows and no log entry; a real run needs the page's pending action number.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "kelmform.h"

#include "datetime.h"
#include "kstring.h"
#include "mydb.h"

#include <memory>
#include <string>
#include <vector>

class CHtml;
class CImportTable;
class CMenuBlock;
class CProtoToolbar;

// One field an importer expects: its column name, title key and a sample value.
struct ImportFieldsStruct {
    std::string name;
    std::string title;
    std::string sample;
};

// One column of a layout as a run uses it (from a sys_iit row, or made in code).
struct ImportColDefsStruct {
    long column = 0;              // zero-based source column (iit_ncol - 1)
    std::string table;            // iit_tab
    std::string field;            // iit_col
    std::string name;             // iit_name
    std::string filter;           // iit_filter
    bool hasFilter = false;       // filter not empty
    int newEntity = 0;            // 0, 1 (new document) or 2 (new item)
    bool ignore = false;          // iit_s_ign
    bool title = false;           // iit_s_ttl
    bool asAttribute = false;     // iit_s_boo
    bool category = false;        // iit_s_cat
};

// One row of sys_iit; texts cut to their widths.
struct iit_stru {
    unsigned long rfi = 0;
    long iit_imp = 0;
    long iit_ncol = 0;
    char iit_name[80 + 1] = {};
    char iit_tab[32 + 1] = {};
    char iit_col[32 + 1] = {};
    char iit_s_ign[1 + 1] = {};
    char iit_s_boo[1 + 1] = {};
    char iit_s_cat[1 + 1] = {};
    char iit_s_ttl[1 + 1] = {};
    char iit_filter[24 + 1] = {};
    char iit_s_newent[1 + 1] = {};
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

// ---- sys_imp ------------------------------------------------------------------------------------------
class CDataImportFile : public CKelmForm {
public:
    explicit CDataImportFile(CKelmModule* module = nullptr);

    const char* ID() override { return "imp"; }
    const char* TableName() override { return "sys_imp"; }
    const char* Title() override { return "_sData_Import"; }

    bool OnRSOpen() override;          // the layouts of the area code and this entity letter
    unsigned OnRSFetch(bool fetched) override;   // keeps the sealed password out of the column
    bool OnRowAdd() override;          // a new code, today, the company's decimal mark and date format
    // "iit_ncol" (1 to imp_ncols), "imp_fmt_dt" (a stored other format is kept as an option),
    // "imp_fmt_dec", "imp_sepchar"; false for any other name.
    bool OnAddOptions(const char* name, COptions& options) override;
    // On add or change: the date format and decimal mark; both passwords alike; a query that runs on
    // its source (its own message for a query beyond the database object's limit); then the typed
    // password is sealed (an empty one keeps the stored password) and the confirmation is not stored.
    bool OnRowSave() override;
    void OnRowFinish(bool saved) override;

    bool IsSQLSource();                // imp_db_name and imp_query are set
    // A connection to the layout's SQL source, as the layout's own user (an empty one is refused, as
    // is an empty database name), asking for UTF-8 texts in UTF-8 mode, with imp_query opened as it
    // stands. Null, the error reported, when it cannot be made or the query fails.
    std::unique_ptr<CMyDB> OpenQuerySource();

    // The row is read from a layout file: it keeps the code it brings (no proposed code), and its
    // query is not tried at save, since the file carries no password.
    void ReadingLayoutFile();

    // The date format with "/" read as "-" is one of the three; the decimal mark "." or ",". Each
    // failure is reported as invalid input.
    static bool CheckDateFormat(const char* format);
    static bool CheckDecimalMark(const char* mark);
    // imp_mod holds one character: the current area code as the column stores it.
    static std::string AreaLetter();

protected:
    std::string m_sStoredPassword;     // the sealed imp_db_pw of the row read
    bool m_bCheckQuery = true;
};

// ---- sys_iit ------------------------------------------------------------------------------------------
class CDataImportItem : public CKelmForm {
public:
    explicit CDataImportItem(CKelmModule* module = nullptr);

    const char* ID() override { return "iit"; }
    const char* TableName() override { return "sys_iit"; }
    const char* Title() override { return "_sData_Field"; }

    void GetData(iit_stru& record);             // a fresh record, then the row's values
    bool SetData(const iit_stru& record);       // every member into its column; no save
};

// The mappings of one layout as the import screen lists and edits them.
class CImportCol : public CDataImportItem {
public:
    explicit CImportCol(CKelmModule* module = nullptr);

    // The screen whose OnAddOptions answers "iit_tab" and "iit_col" (null: none).
    void SetImportTable(CImportTable* table) { m_pImportTable = table; }
    void SetMultirow();                         // shows iit_s_newent
    bool IsMultirow() const { return m_bMultirow; }

    void DrawMenu(const char* printArgument = nullptr) override;   // modify: "_aBack", "_aUpdate"
    unsigned ListRow(CHtml* html) override;     // the list columns, as controls while modifying
    // "iit_s_newent" itself; "iit_tab" and "iit_col" (for the table of the row) by the import screen.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnRowSave() override;                  // the destination must be one the screen offers

    // True when iit_tab and iit_col are empty or among the import screen's answers; otherwise (and
    // always for a destination without an import screen) reported as invalid input.
    bool DestinationOffered();
    void GetDefinition(ImportColDefsStruct& definition);

private:
    bool Offers(const char* name, const char* key);

    CImportTable* m_pImportTable = nullptr;
    bool m_bMultirow = false;
};

// ---- The import screen --------------------------------------------------------------------------------
class CImportTable : public CDataImportFile {
public:
    // The entity letter names the importer's layouts (imp_ety); the flag is kept for the importer.
    CImportTable(EntTypeEnum entity, bool flag);
    ~CImportTable() override;                   // ObjectCommit, then the buffer goes

    // ---- Slots added here (derived importers override them) --------------------------------------------
    // Runs the import (separator 0: the layout's); true when the run reached its end and its finish
    // (ProcessFinish) succeeded.
    virtual bool ImportData(std::vector<ImportColDefsStruct>& definitions, char separator);
    virtual void OnLayoutItem(CImportCol& item);          // nothing
    // Imports one row; false stops the run. The base refuses every row.
    virtual bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values);
    // True for a row of empty values, or one whose filtered column (when the row has it) lacks the
    // filter text.
    virtual bool SkipFilteredRow(StringArray& values);
    // Whether the row starts a new object: of the item level (true) or the document level.
    virtual bool NewEntityRow(bool itemLevel, StringArray& values);
    // The result block; false when the run's last object failed so that the run did not succeed.
    virtual bool ProcessFinish(std::vector<ImportColDefsStruct>& definitions);

    // ---- Screen slots ---------------------------------------------------------------------------------------
    bool Home() override;                       // "_aBack" returns to the list first
    bool OnRowSave() override;                  // imp_mod and imp_ety of the screen, then the checks
    void OnRowFinish(bool saved) override;      // a stored add or change scans the input
    bool OnFormRowDelete() override;            // the local copy and the mappings go with the layout
    void DrawID() override;                     // the layout block "ImpRec"
    void Display() override;                    // the record and, in details mode, its mappings
    bool EditSelect() override;                 // the mapping editor
    bool EditImport() override;                 // reads a layout file
    void DrawMenuPrepare(CProtoToolbar& toolbar) override;

    // Keeps a local copy of the upload in `field` and gives the names of its first line. False, the
    // reason reported, for a missing or empty upload, a refused encoding, a control character in the
    // first line or fewer than two columns (after one try with another separator).
    bool SaveFileData(const char* field, char separator, StringArray& names);
    bool ListEdit();

    // ---- The lines of the object being imported ---------------------------------------------------------
    void ObjectStart();                         // ObjectCommit, then no kept line
    void ObjectAddRec(const char* line);
    void ObjectKeepLastRec();                   // the last line opens the next object
    void ObjectCommit();                        // forgets the lines (but a kept last one)
    void ObjectRollback();                      // appends them to the failed-rows file, then commits
    std::string ObjectDumpFileName();           // the failed-rows file of the session

    // A path that names a regular file directly inside the temporary directory, once resolved; the
    // only kind of file the screen opens, replaces or deletes.
    static bool IsLocalCopy(const std::string& path);
    // The encoding checks every uploaded file gets before anything of it is stored: UTF-16 refused,
    // in UTF-8 mode invalid UTF-8 refused (a leading BOM allowed). False with the reason reported.
    static bool CheckFileEncoding(const std::string& path);

    long RowsRead() const { return m_nRowsRead; }
    long RowsProcessed() const { return m_nRowsProcessed; }
    bool IsTestRun() const { return m_bTestRun; }
    bool GetFlag() const { return m_bFlag; }

protected:
    bool ImportFile(std::vector<ImportColDefsStruct>& definitions, char separator);
    bool ImportQuery(std::vector<ImportColDefsStruct>& definitions);
    bool ScanInput();
    void SaveMappings(StringArray& names);
    bool LoadMappings(std::vector<std::unique_ptr<CImportCol>>& mappings);
    void DrawMappings(std::vector<std::unique_ptr<CImportCol>>& mappings, bool editable);
    bool RunFromEditor(std::vector<std::unique_ptr<CImportCol>>& mappings);
    void ExportLayout(std::vector<std::unique_ptr<CImportCol>>& mappings);
    bool ReadLayoutFile(const std::string& content);
    bool UniqueLayoutID(CDataImportFile& layout);

    struct FilterRule {
        long column;
        std::string text;
    };
    struct GroupingRule {
        long column;
        std::string last;
        int kind;
    };

    bool m_bDocumentImport = false;
    long m_nRowsRead = 0;
    long m_nRowsProcessed = 0;
    long m_nNewItems = 0;
    long m_nNewEntities = 0;
    long m_nUpdatedEntities = 0;
    std::vector<FilterRule> m_Filters;
    std::vector<GroupingRule> m_NewEntityColumns;
    long m_nNewEntityColumns = 0;
    bool m_bTestRun = false;
    bool m_bReportRows = true;
    bool m_bFlag;
    std::vector<std::string> m_ObjectLines;
    bool m_bKeepLastLine = false;
    bool m_bUpdateCustomerData = false;
};

// One line of a run's result: a div "imp_rep" with the label, ": <b>", the value and "</b>". Resource
// keys are written translated, any other text HTML-escaped.
void cgiReport(const char* label, const char* value);
// The handled entry "_aData_Import" (empty link) of the import screens.
void AddDataImportMenu(CMenuBlock& menu);

// ---- Customers and suppliers, and documents -------------------------------------------------------------
// CLoadEntities imports customers or suppliers (one importer per entity letter): each row is one
// entity with its business address ("B1"), shipping address ("S1"), up to eight contacts and record
// attributes. Destination tables offered (iit_tab), in this order: the entity table (ent_<t>_ent),
// the address table (ent_<t>_adr, the business address), "2" + the address table (the shipping
// address) and the contact table (ent_<t>_cnt); their fields (iit_col) are the tables' importable
// columns. A row updates the entity found by its code (ent_id), else, without a code, by its tax
// number (ent_taxid; not while the request variable "dupVATIDs" is set), or creates one, creating a
// missing sales representative (ent_rep names its code) and entity class (ent_clss) on the way.
// An update replaces the addresses it has columns for (adr_1 to adr_4 emptied first) and never
// touches contacts. A new entity needs ent_name, ent_taxid (unless "OptionalVATID"), adr_1 and adr_3.
//
// One row is stored whole or not at all: representative, class, entity, addresses, contacts and
// attributes are saved in one transaction on the program's database. A refused save or value rolls
// it back, writes the row's lines to the failed-rows file, reports "_sCould_not_save_entity" (with
// the field for a refused value) and stops the run; the rows before stay stored.
//
// CLoadDocs imports documents of one series. Rows are grouped by the layout's grouping columns
// (iit_s_newent "1" a new document, "2" a new item; rows of one item merge, differing values joined
// with "/"). Each document is built through the document engine's import interface (ImportBegin,
// the party through CLoadEntities::ProcessRow, ImportAddEntity, ImportAddRow per item, ImportFinish
// unsigned) and stored, numbered and processed in one transaction; after each document no
// transaction stays open. A document whose series, number and year already exist (final, not
// voided) is counted as repeated and skipped; a failed one has its lines written to the failed-rows
// file and the run goes on. Besides the entity tables (not for the stock series 1a, 2a and Xa) the
// layouts offer the header (doc_<t>_dhd), line (doc_<t>_dit), article (stk_item, without kit_up) and
// warehouse (stk_warehouse) tables and these pseudo-columns:
//   header  "docstt_null" voided, "docstt_ok" closed, "docstt_pend" pending (with closed),
//           "itmstt_null" information only: taken from a document's first row, on when the value's
//           leading integer is not 0
//   lines   "itmstt_type" the item type of the row ('D', 'P', 'S' by its first letter, else 'T'),
//           "itmstt_mov" a credit line ('C' in a customer import, 'D' in a supplier import)
// Imported documents are not signed; the fifth status character has bit 2 set to mark them. The
// company's negative-stock and negative-orders switches are on, in memory only, for the rest of
// the request. A test run stores nothing and reports every document.

#include "addresses.h"
#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "doctypes.h"
#include "entities.h"
#include "recattributes.h"
#include "stockmoves.h"

#include "htmltable.h"

class CLoadEntities : public CImportTable {
public:
    explicit CLoadEntities(EntTypeEnum letter);
    ~CLoadEntities() override;

    bool Home() override;                       // grants the import permission, then the screen's
    // The layout's formats to the tables; the row report (class "imp1") of an entity import.
    bool ImportData(std::vector<ImportColDefsStruct>& definitions, char separator) override;
    // "iit_tab": the four tables; "iit_col": the columns offered for the table chosen in that row
    // (ColumnsFor).
    bool OnAddOptions(const char* name, COptions& options) override;
    // The first column of the entity, business address or contact table whose name, or translated
    // title, is the scanned name exactly.
    void OnLayoutItem(CImportCol& item) override;
    // Imports one row. False stops an entity import: an invalid new entity
    // ("_sInvalid_Customer_information") or a refused save or value ("_sCould_not_save_entity").
    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override;
    bool ProcessFinish(std::vector<ImportColDefsStruct>& definitions) override;   // the base's block

    long NewEntities() const { return m_nNewEntities; }
    long UpdatedEntities() const { return m_nUpdatedEntities; }

protected:
    // The row's table of a destination (the first contact for the contact table) and the columns
    // offered for it; null for a table that is none of the four.
    CKelmTable* TableFor(const std::string& table);
    virtual COptions* ColumnsFor(const std::string& table);
    void ClearRow();
    bool FindEntity(const std::string& code, const std::string& taxNumber);
    bool StartUpdate(bool business, bool shipping);
    bool StartNew(const std::string& code);
    CKelmTable* FreeContact(const std::string& field);
    // The row's values into the tables; `receivers` names the table each column went to. False, with
    // the field (and value) in `refused`, for a field not offered or a value the column refuses.
    bool TakeValues(std::vector<ImportColDefsStruct>& definitions, StringArray& values,
                    std::vector<CKelmTable*>& receivers, StringArray& attributes, std::string& refused);
    bool TakeDiscountGroup(std::string& refused);
    bool StoreNew(StringArray& attributes);
    bool StoreUpdate(StringArray& attributes);
    bool SaveRepresentative();
    bool SaveClass();
    void LogEntity(const char* what);
    void ReportRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values,
                   std::vector<CKelmTable*>& receivers);
    void EndReport();

    CEntityFile m_Entity;
    CEntityFile m_Representatives;              // letter 'r'
    CEntityAddr m_Address;                      // "B1"
    CEntityAddr m_Shipping;                     // "S1"
    std::vector<std::unique_ptr<CEntityContact>> m_Contacts;   // eight
    CRecordAttributes m_Attributes;
    CHtml m_Report;
    COptions m_EntityColumns, m_AddressColumns, m_ShippingColumns, m_ContactColumns;
    std::string m_sAddressTable, m_sShippingTable, m_sContactTable;
    long m_nContacts = 0;
    bool m_bEntityFound = false;
    bool m_bIdColumnSeen = false;
    bool m_bIdGiven = false;
    bool m_bEntityValid = false;
    bool m_bBusinessData = false, m_bShippingData = false;
    bool m_bReportTitled = false;
    std::string m_sDiscountGroup;               // ent_dsctab as the row gives it
    // A document import names the party by the document's dhd_ent_id when the row has no code.
    std::string m_sPartyCode;
};

// Stores the names as record attributes of record `record` of the letter: each name's definition
// (type "P", record and item 0) is added when missing, then the record's value row unless it is
// there already. False at the first failed save (the rest is not tried); true for no names.
bool SaveAttributes(EntTypeEnum letter, unsigned long record, const StringArray& names,
                    CRecordAttributes& attributes);

class CLoadDocs : public CLoadEntities {
public:
    // The module's entity letter, the chosen series and the base currency code.
    CLoadDocs(EntTypeEnum letter, const ser_stru& series, const char* currency);
    ~CLoadDocs() override;

    const ser_stru& GetSer() const { return m_Series; }
    // The subtitle names the series of the session value "_lDocument"; then CLoadEntities::Home.
    bool Home() override;
    // Refused while the consistency check runs ("_sCannot_run_while_Consistency_Check_is_in_progress").
    bool ImportData(std::vector<ImportColDefsStruct>& definitions, char separator) override;
    // "iit_tab": the entity importer's tables (none for a stock series), then the header, line,
    // article and warehouse tables; "iit_col" as the entity importer, with the pseudo-columns.
    bool OnAddOptions(const char* name, COptions& options) override;
    // Groups the row into the current document, closing it first when the row starts a new one.
    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override;
    // Closes the last document; its result is the run's. Then the counts.
    bool ProcessFinish(std::vector<ImportColDefsStruct>& definitions) override;

    // A new item appends the row; otherwise each value differing from the last item's is joined to it
    // after a "/".
    void AddToCurrentDocument(bool newItem, StringArray& values);
    // Builds, checks and (in a real run) stores the buffered document, then forgets it. False stops
    // the run: a first row whose number of values is not the layout's
    // ("_sCheck_the_number_of_CSV_columns_against_the_Import_Schema") or an unknown destination table
    // ("_sUnexpected_table_identifier").
    bool CloseCurrentDocument(std::vector<ImportColDefsStruct>& definitions);

    long Repeated() const { return m_nRepeated; }

protected:
    struct DocColumn;
    struct DocRun;
    COptions* ColumnsFor(const std::string& table) override;   // no party tables for stock series
    bool IsStockSeries() const;
    // The columns of the document: the pseudo-columns, the header (the document's own header table),
    // party and warehouse tables at header level, the line and article tables at line level.
    bool Classify(std::vector<ImportColDefsStruct>& definitions, DocRun& run);
    // The row's values into the tables: line-level ones for every row, header-level ones and the
    // status settings for the first. A refused value fails the document, naming the field.
    void TakeDocValues(DocRun& run, StringArray& row, bool first);
    bool CheckRepeat(DocRun& run);              // true: the document exists already
    void TakeParty(DocRun& run, std::vector<ImportColDefsStruct>& definitions, StringArray& row);
    void StampHeader(DocRun& run);
    void TakeItemSettings(DocRun& run, StringArray& row);
    void Outcome(DocRun& run);
    void DropDocument(bool failed);             // its lines to the failed-rows file when it failed
    void ReportDocument(DocRun& run, StringArray& row);
    void ReportLine(DocRun& run, StringArray& row, bool first);
    void ReportOutcome(DocRun& run, bool done, const std::string& message);

    CDocHead m_Head;
    CDocItems m_Lines;
    CStockItem m_Article;
    CWarehouseFile m_Warehouse;
    COptions m_HeadColumns, m_LineColumns, m_ArticleColumns, m_WarehouseColumns;   // with the pseudo-columns
    ser_stru m_Series;
    std::string m_sCurrency;                    // the base currency the screen was opened with
    std::string m_sHeadTable, m_sLineTable, m_sArticleTable, m_sWarehouseTable;
    bool m_bHasCurrencyColumn = false;
    long m_nImported = 0, m_nRejectedItems = 0, m_nRejectedContent = 0, m_nRepeated = 0;
    std::vector<StringArray> m_ItemRows;
    CHtml m_DocReport;                          // the test report
    long m_nStamp = 0;                          // dhd_r_4 of the run's documents
};
