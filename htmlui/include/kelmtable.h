#pragma once
// Table classes over SQL tables.
//
// Every SQL table of the system is handled through one class derived from CKelmTable: a record set
// over one table that declares its columns in its constructor (AddCol), holds the values of one
// current row, builds the SQL that reads it (RSDeclare / RSOpen / RSFetch / RSClose, RowLoad ...)
// and writes it (RowAdd / RowModify / RowDelete, then RowSave), and creates or alters the table
// itself (CheckSQLTable). The schema exists only in these declarations.
//
// CCol is one column: its declaration, its value buffer (laid out by data kind), its row flags
// (null, modified, filter) and its display flags. Columns are kept in a CColList, whose columns
// never move once declared: form fields point into the columns' buffers and option lists.
//
// Failures travel as return values and as entries of the error list (TrackError); nothing throws.

#include "datetime.h"
#include "dbcolumns.h"
#include "decimal.h"
#include "kelm_types.h"
#include "kstring.h"
#include "options.h"
#include "appcontext.h"   // EntTypeEnum

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CMyDB;
class CKelmTable;
class CKelmModule;
class CQuorinForm;
class CFormField;
class CDrawRecordStub;

// Deletes the table's form where the form's type is complete (the form layer, forms.h).
struct CQuorinFormDeleter {
    void operator()(CQuorinForm* form) const;
};

// ---- Display flags of a column (an unsigned word per column) ---------------------------------------
enum : unsigned {
    dfExplicit = 0x1000,          // the word was given explicitly
    dfView = 0x10000,             // shown on record screens
    dfEdit = 0x20000,             // editable on add and modify screens
    dfList = 0x40000,             // a column of list screens
    dfPrintList = 0x100000,       // a list column when the page is printed
    dfChooseFilter = 0x1000000,   // choose mode offers a drop-down filter on it
    dfSubmitOnChange = 0x2000000, // the control submits the form on change
};
// Defaults AddCol chooses when the flags argument carries none of 0x7001000.
constexpr unsigned kDispFlagsDefault = 0x31000;       // dfExplicit + dfView + dfEdit
constexpr unsigned kDispFlagsDefaultList = 0x71000;   // the same plus dfList
// Bit 0x1 of the flags argument of AddCol: a lookup column (filled on fetch, never stored).
constexpr unsigned kColLookup = 0x1;

// ---- Index groups (an unsigned word per column) ----------------------------------------------------
// Bits 0 to 7 hold the group number (0 none, 1 the primary key "rfi", 2... secondary indexes whose
// columns carry that number in declaration order); ixUnique makes the index unique.
enum : unsigned { ixUnique = 0x1000 };
constexpr unsigned kIndexGroupMask = 0xFF;

// One secondary index a table asks for: its name ("ix_<table>_<first column or purpose>"), its
// columns as SQL lists them ("a, b") and whether it is unique. The name is how an existing database
// is known to have it: an upgrade adds the declared indexes a database made before them lacks.
struct CTableIndex {
    std::string name;
    std::string columns;
    bool unique = false;
};

// The name of a session variable of a table or screen: the prefix, a colon and the name ("kit:rfi").
// One static buffer, overwritten by the next call.
const char* MakeVarName(const char* prefix, const char* name);

// ---- CCol: one column ---------------------------------------------------------------------------------
class CCol {
public:
    enum enumFilterMode { filterNone = 0, filterExact = 1, filterLike = 2 };

    CCol();
    ~CCol();
    // A copy holds its own value buffer; its form field is not copied (the copy's form makes its own).
    CCol(const CCol& other);
    CCol& operator=(const CCol& other);

    // ---- value ------------------------------------------------------------------------------------
    // Converts the text into the buffer (a null text counts as ""); false when the buffer cannot be
    // allocated or the data kind has no conversion. Marks the column modified when the value changed
    // (always after the row was cleared).
    bool Set(const char* text);
    bool SetIfEmpty(const char* text);                // sets only when Empty(); true when it was not
    // The empty value, stored as Set("") stores it, leaving the modified and null flags to the
    // caller: Set compares the value before with the new one for them, which a row reset or clear,
    // setting both flags itself, has no use for (a document's tables reset a thousand columns).
    bool StoreEmpty();
    // The number or the decimal as CKelmTable::Set of the column's name writes it.
    bool SetNumber(long number);
    bool SetDecimal(const CDecimal& value);
    // The date as Set of its text "yyyy-mm-dd" writes it, with " hh:mm:ss" when withTime (a record's
    // date members go back so).
    bool SetDate(const CMyDateTime& value, bool withTime);
    // Text of the value, in the column's work text (valid until the next call on the column).
    const char* GetString();
    operator const char*() { return GetString(); }
    // The value GetString's text reads as, taken from the buffer where the buffer holds it: a
    // record's reader asks for every column of every row it reads (a year's audit file reads a
    // hundred thousand document rows), and each number turned into text and back cost more than the
    // rest of the fetch. Other data kinds go through GetString; a column without a buffer gets its
    // empty one, whose value reads as the "" GetString gives.
    //   ReadText     a text column's buffer itself (valid until the column changes)
    //   ReadLong     std::atol of the text: an integer column's number
    //   ReadDecimal  CDecimal of the text (five decimals, precision 6): a decimal column's value
    //                rounded to five decimals, mostly without a text (CDecimal::ToPrecision)
    //   ReadDate     the date of the text read as "yyyy-mm-dd" (0 for ""): a date column's date, and
    //                a date-time column's with its time; a year of five digits goes through the text
    const char* ReadText();
    long ReadLong();
    CDecimal ReadDecimal();
    CMyDateTime ReadDate();
    // SQL literal of the value, escaped by the owning table's database (work text of the column).
    const char* ValueForSQL();
    bool Empty();
    void Copy(CCol& other);                           // value, filter, locked filter, flags, read-only
    bool CheckModified(const char* previous);         // true when the value differs from `previous`
    bool ConvertColumnValue(const char* text);

    // ---- buffer -----------------------------------------------------------------------------------
    bool DoAlloc();
    void FreeAlloc();
    void* Buffer();                                   // allocating; null for a kind without a layout
    unsigned BufferLen();                             // bytes of the buffer (allocating)

    // ---- row flags ---------------------------------------------------------------------------------
    void SetModified(bool modified);                  // true also clears null
    bool IsModified() const { return m_bModified; }
    void SetNull(bool null) { m_bNull = null; }
    bool IsNull() const { return m_bNull; }
    bool* NullFlag() { return &m_bNull; }             // bound with the column to a query result
    bool HasValue() const { return m_bHasValue; }
    void SetHasValue(bool hasValue) { m_bHasValue = hasValue; }
    void Filter(enumFilterMode mode) { m_eFilter = mode; }
    enumFilterMode FilterMode() const { return m_eFilter; }
    void LockedFilter(bool locked) { m_bLockedFilter = locked; }
    bool IsLockedFilter() const { return m_bLockedFilter; }

    // ---- declaration -----------------------------------------------------------------------------
    const char* GetName() const { return m_sName.c_str(); }
    // Title key 1 to 4 (another number gives key 1); the text lives as long as the process.
    const char* GetTitle(int n = 1) const { return m_pTitle[n >= 1 && n <= 4 ? n - 1 : 0]; }
    // A screen that shows the column under another title (key 1 to 4; another number changes key 1).
    void SetTitle(const char* key, int n = 1);
    bool Lookup() const { return m_bLookup; }
    unsigned SQLType() const { return m_nBindCode; }  // the bind code of the data kind
    bool Hidden() const { return m_eInputType == ftHidden; }
    fdtType GetDataType() const { return m_eDataType; }
    ftType GetInputType() const { return m_eInputType; }
    void SetInputType(ftType kind) { m_eInputType = kind; }
    unsigned GetDisplayLength() const { return m_nDisplayLength; }
    unsigned GetDisplayLengthMark() const { return m_nDisplayLengthMark; }
    unsigned GetBufferLength() const { return m_nBufferLength; }   // characters of a text value
    // Whether a text fits the column: a CHAR column counts characters, a TEXT column bytes (as the
    // server does); other kinds always fit.
    bool TextFits(const std::string& text) const;
    unsigned GetIndexGroup() const { return m_nIndexGroup; }
    bool IsCode() const { return m_bCode; }
    bool IsTimeStamp() const { return m_bTimeStamp; }  // dt_modified: the stale-edit stamp
    bool IsRowId() const;                             // "rfi", or any fdtRfi column
    bool IsCreationStamp() const;                     // dt_created
    // The row id, the two time stamps and a read-only column (every hidden one is read-only from
    // AddCol on) never take a posted value: a crafted post must not change them, shown or not. What
    // a screen lets the page's scripts fill travels in a column that is not read-only.
    bool KeptFromPost() const;
    bool DateError() const { return m_bDateError; }
    void SetDateError(bool error) { m_bDateError = error; }
    unsigned GetDispFlags() const { return m_nDispFlags; }
    void SetDispFlags(unsigned flags) { m_nDispFlags = flags; }
    bool Readonly() const { return m_bReadonly; }
    void SetReadonly(bool readonly) { m_bReadonly = m_bReadonlyDeclared = readonly; }
    bool Required() const { return m_bRequired; }
    void SetRequired(bool required) { m_bRequired = required; }
    bool ShowList() const;                            // dfList, or dfPrintList while printing
    bool ShowView() const { return !Hidden() && (m_nDispFlags & dfView); }
    bool ShowEdit() const { return !Hidden() && (m_nDispFlags & dfEdit); }

    // ---- owners ------------------------------------------------------------------------------------
    CKelmTable* GetForm() const { return m_pTable; }  // the owning table
    void SetForm(CKelmTable* table) { m_pTable = table; }
    CFormField* GetBoundField() const { return m_pFormField; }
    void SetBoundField(CFormField* field) { m_pFormField = field; }
    void SetColIDSuffix(unsigned suffix) { m_nColIDSuffix = suffix; }
    unsigned GetColIDSuffix() const { return m_nColIDSuffix; }
    COptions& GetOptions();                           // labels of a drop-down or radio column

    // ---- import -----------------------------------------------------------------------------------
    const char* OriginalFromImport() const { return m_sImportRaw.c_str(); }
    void ResetOriginalFromImport(const char* text) { m_sImportRaw = text ? text : ""; }
    // Sets the value from an imported text: numbers with the decimal mark, dates with the format
    // mask. False (the column unchanged, the raw text kept) for an invalid date or a number
    // without any digit.
    bool SetFromImport(const char* text, char decimalMark, const char* dateFormat);

    // ---- form --------------------------------------------------------------------------------------
    void AddField(CQuorinForm& form);                 // the field bound to this column
    void UpdateField(CQuorinForm& form);              // renamed to the suffixed name, required copied
    CFormField* GetFormField();                       // the table's GetFormField(name)
    // Reads the posted value into the column; false when the column is filtered or KeptFromPost,
    // has no field, nothing was posted or the posted date is invalid (then the column keeps its
    // value). A posted drop-down key that changed the value waits for the check of RowSave.
    bool GetColData();
    bool EnableField(bool enable);                    // false without a field
    // Content type and size of the file uploaded into the column's field; false without a field.
    bool GetFileContentType(std::string& contentType, unsigned& size);
    // The SQL literal of the image uploaded into the column's field ("'data:<type>;base64,...'"),
    // in the column's work text; "''" without an upload or for a refused one (reported).
    const char* UploadedImageLiteral();

private:
    friend class CKelmTable;

    void CopyValueFrom(const CCol& other);            // the buffer contents, by data kind
    // The number or the decimal (rounded to `decimals`) straight into the buffer, leaving the column
    // as Set of its text would: a record written back sets a score of numbers a row. False, nothing
    // changed, where only the text's way gives that (another data kind, a drop-down, whose selected
    // key is the text, or a value whose text takes an exponent).
    bool SetNumberHeld(long number);
    bool SetDecimalHeld(const CDecimal& value, int decimals);
    // The day of `value` (with the time of `text`, its own text, when withTime) straight into a date
    // column's buffer, or the empty date: what reading the text back gives for them. False, nothing
    // changed, for a date past year 9999 or another column (not a date, a drop-down, a code).
    bool SetDateHeld(const CMyDateTime& value, const char* text, bool withTime);
    void MarkSet(bool changed);                       // the flags after a value was stored
    const char* ImageLiteral();
    std::string QuotedForSQL(const std::string& text);   // the text as an SQL text literal

    // The title keys a column shows are a few hundred texts that every object of every table
    // declares again: each is kept once a process (SharedTitle), and a column points at it.
    static const char* SharedTitle(const char* key);

    std::string m_sName;
    const char* m_pTitle[4] = {"", "", "", ""};
    ftType m_eInputType = ftText;
    fdtType m_eDataType = fdtChar;
    unsigned m_nDisplayLength = 0;                    // at most 0x7FFFF
    unsigned m_nDisplayLengthMark = 0;
    unsigned m_nBufferLength = 0;
    unsigned m_nIndexGroup = 0;
    void* m_pBuffer = nullptr;                        // layout by data kind (DoAlloc)
    unsigned m_nBufferSize = 0;
    unsigned m_nBindCode = 0;
    bool m_bNull = true;
    std::string m_sImportRaw;
    // Made by the first use (GetOptions): only list columns have labels, and an empty list cost
    // every column of every object a construction and a destruction.
    std::unique_ptr<COptions> m_pOptions;
    std::string m_sWork;                              // result of GetString and ValueForSQL
    bool m_bTimeStamp = false;
    bool m_bDateError = false;
    bool m_bCode = false;
    bool m_bModified = false;
    bool m_bLookup = false;
    enumFilterMode m_eFilter = filterNone;
    bool m_bLockedFilter = false;
    bool m_bHasValue = false;
    bool m_bChoicePosted = false;                     // a posted drop-down key, not yet checked
    std::string m_sKeptBeforeChoice;                  // the value it replaced
    unsigned m_nDispFlags = 0;
    bool m_bReadonly = false;
    bool m_bReadonlyDeclared = false;   // made read-only by a call, not by being hidden
    bool m_bRequired = false;
    unsigned m_nColIDSuffix = 0;
    CKelmTable* m_pTable = nullptr;
    CFormField* m_pFormField = nullptr;
};

// The columns of a table in declaration order. A column never moves once appended (form fields and
// option lists point into it); the columns live in blocks of kBlock, so that declaring a table of
// a hundred columns costs a few allocations, not one a column. Assigning a list keeps the columns
// both lists have where they are and assigns them, as it appends or drops the rest.
class CColList {
public:
    template <typename Col>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CCol;
        using difference_type = std::ptrdiff_t;
        using pointer = Col*;
        using reference = Col&;
        Iterator() = default;
        Iterator(CCol* const* blocks, std::size_t at) : m_blocks(blocks), m_at(at) {}
        Col& operator*() const { return m_blocks[m_at / kBlock][m_at % kBlock]; }
        Col* operator->() const { return &**this; }
        Iterator& operator++() { ++m_at; return *this; }
        Iterator operator++(int) { Iterator before = *this; ++m_at; return before; }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        CCol* const* m_blocks = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = Iterator<CCol>;
    using const_iterator = Iterator<const CCol>;

    CColList() = default;
    CColList(const CColList& other);
    CColList& operator=(const CColList& other);
    ~CColList();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CCol& operator[](std::size_t at) { return m_blocks[at / kBlock][at % kBlock]; }
    const CCol& operator[](std::size_t at) const { return m_blocks[at / kBlock][at % kBlock]; }
    CCol& front() { return (*this)[0]; }
    const CCol& front() const { return (*this)[0]; }
    CCol& back() { return (*this)[m_size - 1]; }
    const CCol& back() const { return (*this)[m_size - 1]; }
    CCol& emplace_back();                     // a default column at the end
    void push_back(const CCol& column);       // a copy of the column at the end
    void pop_back();
    void clear();                             // every column destroyed, the blocks kept
    // Counts the changes of the list (appended, dropped, assigned columns): what was found in it
    // under one count still stands while the count is the same.
    unsigned long Generation() const { return m_nGeneration; }
    iterator begin() { return iterator(m_blocks.data(), 0); }
    iterator end() { return iterator(m_blocks.data(), m_size); }
    const_iterator begin() const { return const_iterator(m_blocks.data(), 0); }
    const_iterator end() const { return const_iterator(m_blocks.data(), m_size); }

private:
    static constexpr std::size_t kBlock = 32;
    void* Slot();                             // room for one more column, a block added if need be

    std::vector<CCol*> m_blocks;              // raw room for kBlock columns each
    std::size_t m_size = 0;
    unsigned long m_nGeneration = 0;
};

// ---- CKelmTable: a record set over one SQL table ---------------------------------------------------------
class CKelmTable {
public:
    CKelmTable();                                     // the program's database, no module
    explicit CKelmTable(CKelmModule* module);         // registered in the module when not null
    explicit CKelmTable(CMyDB& database);             // uses that connection (not owned)
    // A copy owns its columns' buffers; its columns point at the copy, and its form is made anew.
    CKelmTable(const CKelmTable& other);
    CKelmTable& operator=(const CKelmTable& other);
    virtual ~CKelmTable();

    // ---- The virtual operations, in slot order (0 to 46) --------------------------------------------
    virtual const char* ID() = 0;                     // column prefix, also of session variables
    virtual const char* TableName() = 0;              // the SQL table name
    virtual const char* Title();                      // TableName()
    virtual const char* TitleSingular();              // Title()
    virtual const char* GetMenuID();                  // the menu id; TableName() when none was set
    virtual const char* GetMenuAttrs();               // "" by default
    virtual const char* ClassName();                  // null
    virtual bool DoBeforeCheckSQLTable();             // true; false skips CheckSQLTable
    virtual void DoAfterCheckSQLTable(bool changed);
    // The table's form: one field per column, made on first use; enabled and required states follow
    // the mode.
    virtual CQuorinForm& FormCGI();
    virtual void OnGetFormCGI();                      // fields' enabled and required states
    virtual bool Home();                              // false
    virtual bool HandleColInForm(const char* name);   // true
    virtual void SetDatabase(CMyDB& database);        // the table's own connection
    virtual CMyDB* GetDatabase();                     // own connection, else the program's
    virtual bool OnCreateTable();                     // true; seed rows go here
    virtual void OnModifyTable(StringArray& dropped, StringArray& added);
    virtual bool OnRowClear();
    virtual bool OnRowLoad();
    virtual bool OnRowAdd();
    virtual bool OnRowModify();
    virtual bool OnRowDelete();
    virtual bool OnRowSave();
    virtual void OnRowFinish(bool done);
    virtual bool OnDrawMenu();
    // Default: one option whose key and label are the column's current text.
    virtual bool OnAddOptions(const char* name, COptions& options);
    virtual bool OnLookupData(CCol* lookup, CCol* key, bool fetching);   // false
    virtual bool OnDisplay();
    virtual bool OnEdit();
    virtual bool OnDelete();
    virtual bool OnSelect();
    virtual bool OnDefaults(CCol* column);            // may set a default before an insert
    virtual bool OnFormRowDelete();
    virtual bool RowCanDelete();
    virtual bool RowCanModify();
    virtual bool RowCanView();
    virtual bool RowCanDetail();
    virtual void DrawFieldLabel(const char* name);
    // Default: the translated GetText of the column, HTML-escaped, or "&nbsp;" when empty.
    virtual void DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra);
    virtual void OnGetDropListValue(const char* name); // a choose-list drop-down becomes an exact filter
    virtual bool OnRSOpen();                          // true
    virtual unsigned OnRSFetch(bool fetched);         // 0 stop, 1 take the row (default), 2 skip it
    virtual bool OnListImportCol(CCol& column);       // true
    virtual bool ListImportCols(COptions& options);
    virtual void AutoLogAction(modeType mode);        // writes the user log entry when it is on
    virtual bool DrawCustomButtons(bool top);         // false
    // The indexes beyond the columns' index groups (none by default); created with the table and
    // added by the upgrade to a table made before them.
    virtual void OnDeclareIndexes(std::vector<CTableIndex>& indexes);

    // ---- Columns ----------------------------------------------------------------------------------------
    // Appends one column; called by the derived constructor once per column, in table order.
    // flags: display flags (any of 0x7001000 makes them explicit) and kColLookup. size: above 0xFFFF
    // it packs the display length (upper half) and the buffer length (lower half).
    CCol* AddCol(unsigned required, unsigned flags, const char* name, ftType inputKind, fdtType dataKind,
                 unsigned size, const char* title1 = nullptr, const char* title2 = nullptr,
                 const char* title3 = nullptr, const char* title4 = nullptr, unsigned indexGroup = 0);
    CCol* GetCol(const char* name);                   // exact name; null when there is none
    // The columns a record's declaration names, found once for the table (an array `count` long in
    // the declaration's order, null where the table has no such column, valid while the list of
    // columns stays unchanged): a record copied in and out at every row asks for the same columns
    // each time. `key` is the declaration's address; null when the table keeps nothing for it yet
    // (find them and KeepFoundColumns).
    CCol* const* FoundColumns(const void* key, size_t count) const;
    void KeepFoundColumns(const void* key, std::vector<CCol*> columns);
    CCol* GetFirstCol();
    CCol* GetNextCol();
    CColList& GetCols() { return m_Cols; }
    unsigned GetColIDSuffix() const { return m_nColIDSuffix; }
    const char* GetColIDSuffixed(const char* name);   // "name" or "name_n"; "" for an unknown column

    // ---- Typed values (an unknown column gives the "col '%s' not found in %s" message) ----------------
    const char* GetStr(const char* name);
    const char* GetText(const char* name);            // the option label of list columns
    long GetInt(const char* name);
    CMyDateTime GetDateTime(const char* name);
    CDecimal GetMoney(const char* name);
    CDecimal GetPercent(const char* name);
    CDecimal GetQty(const char* name);
    CDecimal GetUnitPrice(const char* name);
    CDecimal GetXRate(const char* name);
    bool Set(const char* name, const char* text);
    bool Set(const char* name, const CMyDateTime& value);
    bool Set(const char* name, unsigned long number);
    bool Set(const char* name, long number);
    bool Set(const char* name, int number);
    bool Set(const char* name, unsigned number) { return Set(name, static_cast<unsigned long>(number)); }
    bool Set(const char* name, const CDecimal& value);
    bool Set(const char* name, CKelmTable& other);    // from the other table's column of that name
    bool SetChar(const char* name, char c);
    bool SetMultiple(CKelmTable& other, const char* const* names, int count);
    bool SetIfEmpty(const char* name, const char* text);
    bool Required(const char* name);
    void SetRequired(const char* name, bool required);
    void SetReadonly(const char* name, bool readonly);
    unsigned SetDispFlag(const char* name, unsigned bits, unsigned mask);
    bool HasData();                                   // a non-lookup column after the first is modified
    void Copy(CKelmTable& other);

    // ---- Query conditions (each applies to the next RSOpen) ----------------------------------------------
    bool SetFilter(const char* name, const char* value, bool like = false);
    bool SetFilterN(const char* name, unsigned long value);
    bool SetFilterCh(const char* name, char value);
    bool LockFilters();
    bool RSFilter(const char* name, bool on);
    void SetWhereClause(const char* where);
    const char* GetWhereClause() const { return m_sWhere.c_str(); }
    void SetOrderBy(const char* order);
    const char* GetOrderBy() const { return m_sOrderBy.c_str(); }
    void AddJoin(const char* join);
    // The condition "<name>='<text>'" for a WHERE written by hand, with the text as column `name`
    // stores it (CCol::Set): a code column keeps an all-digit code right-aligned in its width, so a
    // typed or posted code compared raw would find nothing. Every lookup of a column by request
    // text that does not go through SetFilter builds its condition here. A text longer than a text
    // column is none of its values: "0" (no row), never a cut text that could name another row.
    // An unknown column is a program fault: recorded, "0". `qualifier` ("p.") goes before the name.
    std::string ColumnEquals(const char* name, const std::string& text, const char* qualifier = "");
    // The text as column `name` stores it, as above, unescaped; false (and "") when it cannot be one.
    bool ColumnForm(const char* name, const std::string& text, std::string& stored);
    void SetSearchLimit(unsigned long limit) { m_nSearchLimit = limit; }
    unsigned long GetSearchLimit() const { return m_nSearchLimit; }
    void SetFilterRFI(unsigned long id);              // session variable "<prefix>:rfi"

    // ---- Record set -------------------------------------------------------------------------------------
    bool RSDeclare(const char* source, int line);
    bool RSOpen(bool count = false);
    // As RSOpen, with the rows read "... FOR UPDATE" (see RowLoadForUpdate): a save that changes many
    // rows reads and locks them with one statement, in the order the declared query gives them.
    bool RSOpenForUpdate();
    bool RSFetch(bool unused = false);
    void RSClose();
    int RSCount();
    bool RSOpenRecent();
    bool IsBOF() const { return m_bBOF; }
    bool IsEOF() const { return m_bEOF; }
    bool IsDeclared() const { return m_bDeclared; }
    bool IsRSOpen() const { return m_bOpen; }
    // Another table's row read in the same statement as this one's, sparing its own round trip. The
    // declared statement also selects `expressions` (after this table's columns) over `join` (a LEFT
    // JOIN written by the program, never built from request text, whose columns carry names of their
    // own so that none makes this table's columns ambiguous). Each fetched row keeps their texts for
    // CompanionValue; the next RSDeclare forgets them. Not for the recent-rows reading.
    void AddCompanionColumns(const std::vector<std::string>& expressions, const std::string& join);
    // The fetched row's companion value `index` (from 0): "" for NULL, no value or no such index.
    const char* CompanionValue(size_t index) const;

    // ---- One-row operations -----------------------------------------------------------------------------
    bool RowLoad(const char* where);
    bool RowLoad(unsigned long id);
    bool RowLoad(long id) { return RowLoad(static_cast<unsigned long>(id)); }
    bool RowLoad(int id) { return RowLoad(static_cast<unsigned long>(id)); }
    bool RowLoad(const char* source, unsigned line);
    // As RowLoad, with the row read "... FOR UPDATE" on the table's connection: inside a transaction the
    // row stays locked until it ends, and the values read are the latest committed ones, not those of
    // the transaction's snapshot. Whatever a save reads to change and write back is read this way.
    bool RowLoadForUpdate(unsigned long id);
    bool RowLoadForUpdate(const char* where);
    bool GetFirstRow();
    bool GetNextRow();
    unsigned ExecCount(const char* where);
    bool ExecSelectOne(const char* where);
    bool RowExists(const char* where);
    bool ExecDelete(const char* where);
    bool IsRowLoaded() const { return m_bRowLoaded; }

    // ---- Row storage ------------------------------------------------------------------------------------
    void RowReset();
    bool RowClear();
    [[nodiscard]] bool RowAdd();
    bool RowModify();
    bool RowModifyLoaded();
    [[nodiscard]] bool RowDelete(unsigned long id);
    // Carries out the pending add, change or delete. An add or change is refused when the last
    // form read met an invalid date or a drop-down key that OnAddOptions does not list (asked with
    // the posted values in place; a list the table does not make takes any key). Once OnRowSave
    // or OnRowDelete has run, OnRowFinish always follows with the outcome, so that a hook can end
    // what it began (a transaction of its own).
    [[nodiscard]] bool RowSave();
    // The check RowSave makes of the drop-down keys the last form read took from the post, for a
    // screen that copies the posted values into another record before saving that one. False
    // (each refusal recorded, the column back at its value) when a key is not listed.
    bool PostedChoicesListed();
    bool RowDataChangedOnSave() const { return m_bRowDataChanged; }
    void SetCheckWhere(bool check) { m_bCheckWhere = check; }
    // The stale-edit check of stamped tables (those with a "dt_m..." date-time column).
    void ActivateRecTimeStampCheck();
    void ResetRecTimeStamp() { m_bResetStamp = true; }
    const char* GetRecTimeStampVarName();             // "<table>_recdt_<suffix>" (strfmt buffer)
    void RenderRecTimeStamp();

    // ---- Schema ------------------------------------------------------------------------------------------
    bool CheckSQLTable();
    // Every secondary index the table asks for: those of its columns' index groups, then
    // OnDeclareIndexes'. False (recorded) when the groups are not numbered in declaration order.
    [[nodiscard]] bool DeclaredIndexes(std::vector<CTableIndex>& indexes);
    // Creates the declared indexes an existing table lacks: one is there when an index has its name
    // or its columns. True when none is missing any more; a table not there yet is left to
    // CheckSQLTable (true), and a failed creation is recorded (false) after trying the others.
    bool AddMissingIndexes();

    // ---- Form (the fields bound to the columns) -------------------------------------------------------
    void ResetFormCGI();                              // removes every field; form mode 0
    void AddField(const char* name);                  // the field of one column
    // Field names become "<column>_<n>"; fields already made are renamed.
    void SetColIDSuffix(unsigned suffix);
    CFormField* GetFormField(const char* name);       // "Absent field: %s" and null when none
    // True when the table's form offers the column for editing: HandleColInForm agrees, its
    // display flags hold dfEdit and it is not KeptFromPost. Only such columns are read from a post.
    bool OffersForEditing(CCol& column);
    // Every column OffersForEditing, from the post. Virtual: a table may work on what was posted.
    virtual void GetFormData();
    bool GetFormDataForColumn(const char* name);
    void EnableAllFields();
    void EnableField(const char* name);
    bool IsEditable();                                // all fields enabled, or modes 201 and 202
    bool IsEditable(const char* name);
    void SetDrawRecordStub(CDrawRecordStub* stub);    // kept by the form
    void DisableFormFields();                         // every column's field (mode 901)
    CDrawRecordStub* GetDrawRecordStub();

    // ---- Import, export and JSON --------------------------------------------------------------------------
    bool RowExport(FILE* file);                       // null: the current output target
    bool RowImport(FILE* file);
    bool RowImportFromString(const char* line);
    void ExportTitle(const char* name, bool last);
    void ExportData(const char* name, bool last);
    void ExportSetParams(char separator, bool quote) { m_cExportSeparator = separator; m_bExportQuote = quote; }
    char GetExportSeparator() const { return m_cExportSeparator; }
    bool GetExportQuote() const { return m_bExportQuote; }
    void SetImportFormat(const char* dateFormat, const char* decimalMark);
    const char* GetImportDateFormat() const { return m_sImportDateFormat.c_str(); }
    char GetImportDecimalMark() const { return m_cImportDecimalMark; }
    bool SetFromImport(const char* name, const char* text);
    void rowToJson(std::string& text);                // every column but the passwords (ftPassword)
    void colToJson(std::string& text, const char* name);
    void RowDump(const char* text, unsigned length);          // does nothing
    void RowExportToString(char* buffer, unsigned length);    // does nothing
    void RowImportExportSetSep(char separator, const char* text);   // does nothing
    // The text in UTF-8 (converted from ISO-8859-1 unless the installation works in UTF-8); one
    // process-wide text overwritten by the next call.
    static const char* rawConvertToUTF8(const char* text);

    // ---- Simple members ----------------------------------------------------------------------------------
    void SetEntity(EntTypeEnum entity) { m_eEntity = entity; }
    EntTypeEnum GetEntType() const { return m_eEntity; }
    void SetMenuID(const char* id) { m_sMenuID = id ? id : ""; }
    void SetMenuAttrs(const char* attrs) { m_sMenuAttrs = attrs ? attrs : ""; }
    void SetUserLog(bool on) { m_bUserLog = on; }
    bool UserLog() const { return m_bUserLog; }
    void SetTopLevel(bool on) { m_bTopLevel = on; }
    bool IsTopLevel() const { return m_bTopLevel; }
    void HideFromMenus(bool hide = true) { m_bHiddenFromMenus = hide; }
    bool HiddenFromMenus() const { return m_bHiddenFromMenus; }
    void HasBackButton() { m_bBackButton = true; }
    bool BackButton() const { return m_bBackButton; }
    void SetNoListCommands(bool on) { m_bNoListCommands = on; }
    bool NoListCommands() const { return m_bNoListCommands; }
    void NoAdd() { m_bCanAdd = false; m_bHasImport = false; }
    void NoView() { m_bCanView = false; }
    void NoDelete() { m_bCanDelete = false; }
    void NoModify() { m_bCanModify = false; }
    void Detail() { m_bDetail = true; }
    void HasImport() { m_bHasImport = true; }
    void HasExport() { m_bHasExport = true; }
    bool CanAdd() const { return m_bCanAdd; }
    void SetCanAdd(bool on) { m_bCanAdd = on; }
    bool CanView() const { return m_bCanView; }
    bool CanDelete() const { return m_bCanDelete; }
    bool CanModify() const { return m_bCanModify; }
    bool IsDetail() const { return m_bDetail; }
    bool ImportAllowed() const { return m_bHasImport; }
    bool ExportAllowed() const { return m_bHasExport; }
    bool AllFieldsEnabled() const { return m_bAllFieldsEnabled; }
    bool RowAdding() const { return m_bAdding; }
    bool RowModifying() const { return m_bModifying; }
    bool RowDeleting() const { return m_bDeleting; }
    bool IsJoin() const { return m_bJoin; }
    modeType GetMode() const { return m_eMode; }
    void SetMode(modeType mode, bool store = false);  // with store: session "<prefix>:mode"
    unsigned long GetCurrentRFI() const { return m_nCurrentRFI; }
    void SetFormDataError(bool error) { m_bFormDataError = error; }
    bool IsFormDataError() const { return m_bFormDataError; }
    unsigned NumberFlags(unsigned flags);             // sets them, returns the previous ones
    unsigned GetNumberFlags() const { return m_nNumberFlags; }
    void jsonExport(bool on) { m_bJsonExport = on; }
    bool jsonExport() const { return m_bJsonExport; }
    const char* VarName(const char* name);            // MakeVarName(ID(), name)
    CKelmModule* GetModule() const { return m_pModule; }
    int GetRowCount() const { return m_nRowCount; }

protected:
    void Init();
    void CopyFrom(const CKelmTable& other);
    void ReportUnknownColumn(const char* name, unsigned kind, const char* tableName);
    const char* DecimalText(const CDecimal& value, fdtType kind);
    bool ChooseRowCondition(std::string& statement, int line);
    // The label ExportData shows for a drop-down key, from m_ExportLabels or the column's list.
    const std::string& ExportLabel(const char* name, COptions& options, const std::string& key);
    bool FetchLookups();
    bool LoadDeclaredRow();
    void ReadUnboundColumns();
    // The columns an insert of the pending row writes, in column order: the column's position and
    // its SQL text. Sets the creation stamp and asks OnDefaults as the insert needs.
    bool InsertColumns(std::vector<std::pair<size_t, std::string>>& columns);
    bool BuildInsert(std::string& statement);
    // The checks of a pending add or change and its OnRowSave hook, before any statement is built.
    bool PassesSaveChecks();
    bool RefuseEmptyAdd();                  // "_sNot_enough_data", OnRowFinish(false): false
    void FinishSavedRow(modeType mode);     // the hooks and flags of a row once its statement ran
    friend class CRowInserts;               // runs the steps of RowSave's add for many rows at once
    bool BuildUpdate(std::string& statement, int& line);
    bool StaleEdit();
    bool CreateTable(CMyDB& db);
    bool AlterTable(CMyDB& db);
    // An index named "ix_<table>_<suffix>" ("ix_<table>" for an empty suffix), the table named
    // without its database.
    CTableIndex NamedIndex(const char* suffix, const char* columns, bool unique = false);

    bool m_bFormDataError;                  // the last GetFormData met an invalid date
    EntTypeEnum m_eEntity;
    // The table's own form, made by its first FormCGI and destroyed with the table.
    std::unique_ptr<CQuorinForm, CQuorinFormDeleter> m_pForm;
    bool m_bAdding, m_bModifying, m_bDeleting;   // the pending row operation
    unsigned long m_nCurrentRFI;
    modeType m_eMode;
    modeType m_eFormMode;                   // the mode the form's fields were prepared for
    bool m_bRebuildForm;
    bool m_bNoListCommands;
    bool m_bCanAdd, m_bCanView, m_bCanDelete, m_bCanModify;
    bool m_bDetail, m_bHasImport, m_bHasExport, m_bAllFieldsEnabled;
    bool m_bRecentMode;
    bool m_bLockRows = false;   // the next RSOpen reads "FOR UPDATE"
    unsigned m_nNumberFlags;
    bool m_bRowLoaded;
    unsigned m_nColIDSuffix;
    std::string m_sSuffixed;                // result of GetColIDSuffixed
    bool m_bUserLog;
    bool m_bTopLevel;
    bool m_bHiddenFromMenus;
    bool m_bBackButton;
    bool m_bJoin;
    std::string m_sJoin;
    unsigned long m_nSearchLimit;
    bool m_bCheckWhere;
    CMyDateTime m_TimeStamp;                // work value of the stale-edit check
    bool m_bStaleCheck, m_bHasDTModified, m_bResetStamp;
    bool m_bJsonExport;
    CColList m_Cols;
    // The columns by name for GetCol, hashed: a form page asks for columns by name tens of thousands
    // of times. An open-addressed table of column positions (position + 1, 0 an empty slot; a power
    // of two long), made in one allocation rather than one a column: every object of every table
    // makes it anew. Columns are only appended, so the index takes in those declared since it last
    // looked (m_nIndexedCols of them so far, under the list's generation m_nIndexedGeneration); the
    // first column of a name wins, as a scan in order finds it.
    std::vector<std::uint32_t> m_ColSlots;
    size_t m_nIndexedCols = 0;
    unsigned long m_nIndexedGeneration = 0;
    void IndexColumn(size_t position);
    // FoundColumns' declaration, the list's generation they were found under, and the columns.
    const void* m_pFoundFor = nullptr;
    unsigned long m_nFoundGeneration = 0;
    std::vector<CCol*> m_FoundCols;
    size_t m_nColCursor;
    std::string m_sOrderBy, m_sWhere;
    bool m_bDeclared, m_bOpen, m_bBOF, m_bEOF;
    int m_nRowCount;                        // -1 = unknown
    CKelmModule* m_pModule;
    CMyDB* m_pDB;                           // own connection (not owned), or null
    std::string m_sMenuID, m_sMenuAttrs;
    std::string m_sDeclareSource;
    int m_nDeclareLine;
    std::string m_sImportDateFormat;
    char m_cImportDecimalMark;
    char m_cExportSeparator;
    bool m_bExportQuote;
    bool m_bRowDataChanged;
    // The label of each drop-down key the downloads of this table showed, by column. A column's list
    // is read at its first cell and again only for a key no earlier read held (a list that follows
    // its row), so that a download of many rows reads each list once rather than once a row.
    std::map<std::string, std::map<std::string, std::string>> m_ExportLabels;
    // Selected columns the result binding cannot fill (64-bit integers): position and column index,
    // read from the row text after each fetch.
    std::vector<std::pair<unsigned, size_t>> m_UnboundCols;
    // The companion columns of the declared statement (AddCompanionColumns) and the last row's values.
    std::vector<std::string> m_CompanionExpressions;
    std::string m_sCompanionJoin;
    unsigned m_nCompanionAt = 0;            // position of the first companion column in the result
    std::vector<std::string> m_CompanionValues;
};
