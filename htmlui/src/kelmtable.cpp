// CKelmTable: construction, copying, the default hooks, column declarations and typed values.

#include "kelmtable.h"

#include "cgi_output.h"
#include "errors.h"
#include "kelmmodule.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

const char* const kColNotFound = "col '%s' not found in %s";

// The text a decimal is stored from: five places for a quantity, six for an exchange rate, all it
// holds otherwise.
const char* DecimalTextOf(const CDecimal& value, fdtType kind)
{
    if (kind == fdtQty)
        return value.ToString(5);
    if (kind == fdtXRate)
        return value.ToString(6);
    return value.ToString(-1);
}

// The bind code under which a column of each data kind is bound to a query result.
unsigned BindCodeOf(fdtType kind)
{
    switch (kind) {
    case fdtChar:
    case fdtText: return 1;
    case fdtDate: return 6;
    case fdtDateTime: return 8;
    case fdtLong:
    case fdtRfi: return 2;
    case fdtShort: return 11;
    case fdtMoney: return 12;
    case fdtUnitPrice: return 13;
    case fdtQty: return 15;
    case fdtPercent: return 16;
    case fdtXRate: return 14;
    case fdtImage: return 10;
    case fdtBigInt:
    default: return 0;
    }
}

// A code is right-aligned when set: short CHAR columns named like an id, a sequence or a series.
bool IsCodeColumn(const char* name, fdtType kind, unsigned bufferLength)
{
    if (kind != fdtChar || bufferLength > 20)
        return false;
    // strstr matches anywhere in the name, so "cust_id" and "cust_id_old" both count, while the
    // first two names must match in full.
    return std::strcmp(name, "kit_fam") == 0 || std::strcmp(name, "dhd_pay_type") == 0 ||
           std::strstr(name, "_id") || std::strstr(name, "_sqno") || std::strstr(name, "_ser");
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------------------

CKelmTable::CKelmTable() { Init(); }

CKelmTable::CKelmTable(CKelmModule* module)
{
    Init();
    m_pModule = module;
    if (module)
        module->Register(this);   // only keeps the pointer: nothing virtual runs during construction
}

CKelmTable::CKelmTable(CMyDB& database)
{
    Init();
    m_pDB = &database;
}

// Gives the constructors a common starting state. It clears both the module and the database
// pointer, so they set theirs after calling it. The copy constructor does not come here and relies
// on CopyFrom alone.
void CKelmTable::Init()
{
    m_Cols.clear();
    m_ColSlots.clear();
    m_nIndexedCols = 0;
    m_pFoundFor = nullptr;
    m_FoundCols.clear();
    m_nColCursor = 0;
    m_eMode = modeView;
    m_nCurrentRFI = 0;
    m_bAdding = m_bModifying = m_bDeleting = false;
    m_eFormMode = modeView;
    m_bRebuildForm = false;
    m_bBOF = m_bEOF = true;
    m_bDeclared = m_bOpen = false;
    m_nRowCount = -1;
    m_bRecentMode = false;
    m_nNumberFlags = 0;
    m_bRowLoaded = false;
    m_nColIDSuffix = 0;
    m_bUserLog = false;
    m_eEntity = etNone;
    m_cImportDecimalMark = ',';
    m_sImportDateFormat = "dd-mm-yyyy";
    m_bDetail = m_bHasImport = m_bHasExport = m_bBackButton = false;
    m_nSearchLimit = 0;
    m_bRowDataChanged = false;
    m_bCheckWhere = false;
    m_bStaleCheck = m_bHasDTModified = m_bResetStamp = false;
    m_bFormDataError = false;
    m_bJsonExport = false;
    m_bCanView = m_bCanDelete = m_bCanModify = true;
    m_cExportSeparator = ';';
    m_bExportQuote = true;
    m_pDB = nullptr;
    m_pModule = nullptr;
    // Set by the derived class; a table used on its own starts as a top-level table that can add.
    m_bCanAdd = true;
    m_bTopLevel = true;
    m_bHiddenFromMenus = false;
    m_bAllFieldsEnabled = false;
    m_bNoListCommands = false;
    m_bJoin = false;
    m_TimeStamp = CMyDateTime(0u);
    m_nDeclareLine = 0;
}

CKelmTable::CKelmTable(const CKelmTable& other) { CopyFrom(other); }

CKelmTable& CKelmTable::operator=(const CKelmTable& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Copies member by member, so a member added to the class has to be added here by hand. It takes
// over declarations and state, but not an open result, a form or the column lookup.
void CKelmTable::CopyFrom(const CKelmTable& other)
{
    m_bFormDataError = other.m_bFormDataError;
    m_eEntity = other.m_eEntity;
    m_bAdding = other.m_bAdding;
    m_bModifying = other.m_bModifying;
    m_bDeleting = other.m_bDeleting;
    m_nCurrentRFI = other.m_nCurrentRFI;
    m_eMode = other.m_eMode;
    m_eFormMode = other.m_eFormMode;
    m_bRebuildForm = other.m_bRebuildForm;
    m_bNoListCommands = other.m_bNoListCommands;
    m_bCanAdd = other.m_bCanAdd;
    m_bCanView = other.m_bCanView;
    m_bCanDelete = other.m_bCanDelete;
    m_bCanModify = other.m_bCanModify;
    m_bDetail = other.m_bDetail;
    m_bHasImport = other.m_bHasImport;
    m_bHasExport = other.m_bHasExport;
    m_bAllFieldsEnabled = other.m_bAllFieldsEnabled;
    m_bRecentMode = other.m_bRecentMode;
    m_nNumberFlags = other.m_nNumberFlags;
    m_bRowLoaded = other.m_bRowLoaded;
    m_nColIDSuffix = other.m_nColIDSuffix;
    m_bUserLog = other.m_bUserLog;
    m_bTopLevel = other.m_bTopLevel;
    m_bHiddenFromMenus = other.m_bHiddenFromMenus;
    m_bBackButton = other.m_bBackButton;
    m_bJoin = other.m_bJoin;
    m_sJoin = other.m_sJoin;
    m_CompanionExpressions = other.m_CompanionExpressions;
    m_sCompanionJoin = other.m_sCompanionJoin;
    m_CompanionValues = other.m_CompanionValues;
    m_nSearchLimit = other.m_nSearchLimit;
    m_bCheckWhere = other.m_bCheckWhere;
    m_TimeStamp = other.m_TimeStamp;
    m_bStaleCheck = other.m_bStaleCheck;
    m_bHasDTModified = other.m_bHasDTModified;
    m_bResetStamp = other.m_bResetStamp;
    m_bJsonExport = other.m_bJsonExport;
    m_Cols = other.m_Cols;
    // The copied columns come from the other table and may be bound to its form's fields; each is
    // turned to this table and cut loose from those fields.
    for (CCol& col : m_Cols) {
        col.SetForm(this);
        col.SetBoundField(nullptr);
    }
    // The lookup index and the kept column pointers belong to the former list; once emptied, they
    // are made anew through GetCol and KeepFoundColumns.
    m_ColSlots.clear();
    m_nIndexedCols = 0;
    m_pFoundFor = nullptr;
    m_FoundCols.clear();
    m_nColCursor = other.m_nColCursor;
    m_sOrderBy = other.m_sOrderBy;
    m_sWhere = other.m_sWhere;
    m_bDeclared = other.m_bDeclared;
    // The other table's open result stays the other table's: the copy never closes it.
    m_bOpen = false;
    m_bBOF = m_bEOF = true;
    m_nRowCount = other.m_nRowCount;
    // The copy shares the module pointer but does not register, so copying adds nothing to the
    // module's list.
    m_pModule = other.m_pModule;
    m_pDB = other.m_pDB;
    m_sMenuID = other.m_sMenuID;
    m_sMenuAttrs = other.m_sMenuAttrs;
    m_sDeclareSource = other.m_sDeclareSource;
    m_nDeclareLine = other.m_nDeclareLine;
    m_sImportDateFormat = other.m_sImportDateFormat;
    m_cImportDecimalMark = other.m_cImportDecimalMark;
    m_cExportSeparator = other.m_cExportSeparator;
    m_bExportQuote = other.m_bExportQuote;
    m_bRowDataChanged = other.m_bRowDataChanged;
    // The copy's form is made anew on its first FormCGI, bound to the copy's own columns.
    m_pForm = nullptr;
}

CKelmTable::~CKelmTable()
{
    // Only this table's own open result is closed: the connection may be shared, and another
    // table's fetch loop must go on.
    if (m_bOpen) {
        CMyDB* db = m_pDB ? m_pDB : ::GetDatabase();
        if (db && db->IsRowsetOpen())
            db->Close();
    }
    for (CCol& col : m_Cols)
        col.FreeAlloc();
}

// ---- default hooks ------------------------------------------------------------------------------------------

const char* CKelmTable::Title() { return TableName(); }
// The titles fall back in a chain: singular to Title, Title to TableName. Overriding Title alone
// changes both.
const char* CKelmTable::TitleSingular() { return Title(); }

// Filled from the table name on first use and then kept. CKelmModule::GetByMenuID finds the table
// by this text.
const char* CKelmTable::GetMenuID()
{
    if (m_sMenuID.empty()) {
        const char* name = TableName();
        m_sMenuID = name ? name : "";
    }
    return m_sMenuID.c_str();
}

const char* CKelmTable::GetMenuAttrs() { return m_sMenuAttrs.c_str(); }
const char* CKelmTable::ClassName() { return nullptr; }
bool CKelmTable::DoBeforeCheckSQLTable() { return true; }
void CKelmTable::DoAfterCheckSQLTable(bool) {}
// Declining by default makes CKelmModule::RunApp put the table into view mode and return false.
bool CKelmTable::Home() { return false; }
bool CKelmTable::HandleColInForm(const char*) { return true; }
void CKelmTable::SetDatabase(CMyDB& database) { m_pDB = &database; }
CMyDB* CKelmTable::GetDatabase() { return m_pDB ? m_pDB : ::GetDatabase(); }
bool CKelmTable::OnCreateTable() { return true; }
void CKelmTable::OnModifyTable(StringArray&, StringArray&) {}
bool CKelmTable::OnRowClear() { return true; }
bool CKelmTable::OnRowLoad() { return true; }
bool CKelmTable::OnRowAdd() { return true; }
bool CKelmTable::OnRowModify() { return true; }
bool CKelmTable::OnRowDelete() { return true; }
bool CKelmTable::OnRowSave() { return true; }
void CKelmTable::OnRowFinish(bool) {}
bool CKelmTable::OnDrawMenu() { return true; }

// By default the present value is added as one option, both key and label, so GetText can show the
// stored text for a choice column. An unknown column is reported and gets one empty option.
bool CKelmTable::OnAddOptions(const char* name, COptions& options)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errProgram, TableName());
        options.Add(std::string(), std::string());
        return true;
    }
    std::string text = col->GetString();
    options.Add(text, text);
    return true;
}

bool CKelmTable::OnLookupData(CCol*, CCol*, bool) { return false; }
bool CKelmTable::OnDisplay() { return true; }
bool CKelmTable::OnEdit() { return true; }
bool CKelmTable::OnDelete() { return true; }
bool CKelmTable::OnSelect() { return true; }
bool CKelmTable::OnDefaults(CCol*) { return true; }
bool CKelmTable::OnFormRowDelete() { return true; }
// A derived table can decide these four for the current row; by default the table-wide flags
// answer.
bool CKelmTable::RowCanDelete() { return m_bCanDelete; }
bool CKelmTable::RowCanModify() { return m_bCanModify; }
bool CKelmTable::RowCanView() { return m_bCanView; }
bool CKelmTable::RowCanDetail() { return m_bDetail; }
void CKelmTable::DrawFieldLabel(const char*) {}

void CKelmTable::DrawFieldData(const char* name, bool, bool, std::string*)
{
    // cgiData escapes the text and writes "&nbsp;" for an empty one.
    std::string text = GetText(name);
    cgiData(qvString2(nullptr, text.c_str()));
}

bool CKelmTable::OnRSOpen() { return true; }
unsigned CKelmTable::OnRSFetch(bool) { return 1; }
bool CKelmTable::OnListImportCol(CCol&) { return true; }

// Does nothing unless m_bUserLog was switched on; Init leaves it off. The log entry takes
// m_nCurrentRFI as it is at this moment, so it must still name the row acted on.
void CKelmTable::AutoLogAction(modeType mode)
{
    if (!m_bUserLog)
        return;
    std::string title = TitleSingular() ? TitleSingular() : "";
    LogAction(mode, ModeName(mode), TableName(), static_cast<long>(m_nCurrentRFI), title.c_str(), nullptr);
}

bool CKelmTable::DrawCustomButtons(bool) { return false; }

// ---- columns ------------------------------------------------------------------------------------------------

CCol* CKelmTable::AddCol(unsigned required, unsigned flags, const char* name, ftType inputKind,
                         fdtType dataKind, unsigned size, const char* title1, const char* title2,
                         const char* title3, const char* title4, unsigned indexGroup)
{
    if (!name)
        name = "";
    CCol& col = m_Cols.emplace_back();
    col.m_sName = name;
    // If at least one bit of the mask is set, the caller's flags replace the display flags whole.
    // Otherwise a default is chosen: a required column, or one with "_id" in its name such as
    // "cust_id", gets the list default.
    if (flags & 0x7001000)
        col.m_nDispFlags = flags;
    else
        col.m_nDispFlags = (required || std::strstr(name, "_id")) ? kDispFlagsDefaultList : kDispFlagsDefault;
    col.m_bLookup = (flags & kColLookup) != 0;
    // One number can carry two lengths: the upper 16 bits for display, the lower for the buffer.
    // 0x000A0014 gives a display length of 10 and a buffer of 20; a plain 20 sets both to 20.
    if (size > 0xFFFF) {
        col.m_nDisplayLength = size >> 16;
        col.m_nBufferLength = size & 0xFFFF;
    } else {
        col.m_nDisplayLength = col.m_nBufferLength = size;
    }
    col.m_nDisplayLengthMark = (col.m_nDisplayLength & 0x8000) ? col.m_nDisplayLength : 0;
    col.m_pTitle[0] = CCol::SharedTitle(title1 ? title1 : name);
    col.m_pTitle[1] = title2 ? CCol::SharedTitle(title2) : col.m_pTitle[0];
    col.m_pTitle[2] = title3 ? CCol::SharedTitle(title3) : col.m_pTitle[0];
    col.m_pTitle[3] = title4 ? CCol::SharedTitle(title4) : col.m_pTitle[0];
    col.m_bRequired = required != 0;
    col.m_pTable = this;
    col.m_eDataType = dataKind;
    col.m_eInputType = inputKind;
    col.m_nIndexGroup = indexGroup;
    col.m_nBindCode = BindCodeOf(dataKind);
    col.m_bReadonly = inputKind == ftHidden;
    col.m_bNull = true;
    col.m_bModified = false;
    col.m_eFilter = CCol::filterNone;
    col.m_nColIDSuffix = m_nColIDSuffix;
    col.m_bCode = IsCodeColumn(name, dataKind, col.m_nBufferLength);
    // A date-time column whose name begins with "dt_m", such as "dt_modified", also sets
    // m_bHasDTModified for the whole table.
    col.m_bTimeStamp = dataKind == fdtDateTime && std::strncmp(name, "dt_m", 4) == 0;
    if (col.m_bTimeStamp)
        m_bHasDTModified = true;
    return &col;
}

namespace {

// FNV-1a: column names are a few characters long.
std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

// Open addressing: a slot holds position + 1, with 0 for free, and a slot taken by another name
// sends the search to the next one, wrapping at the end. The mask works because the number of
// slots is a power of two. GetCol keeps at least half the slots free, so the loop ends.
void CKelmTable::IndexColumn(size_t position)
{
    const std::string& name = m_Cols[position].m_sName;
    const size_t mask = m_ColSlots.size() - 1;
    for (size_t slot = NameHash(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = m_ColSlots[slot];
        if (held == 0) {
            m_ColSlots[slot] = static_cast<std::uint32_t>(position + 1);
            return;
        }
        if (m_Cols[held - 1].m_sName == name)   // the first column of a name stays the one found
            return;
    }
}

// Finds a column by exact name, case included, and gives null for a null or unknown name. The
// index is brought up to date here and not in AddCol, so declaring columns costs no indexing until
// the first search.
CCol* CKelmTable::GetCol(const char* name)
{
    if (!name)
        return nullptr;
    if (m_nIndexedCols != m_Cols.size() || m_nIndexedGeneration != m_Cols.Generation()) {
        // Columns appended keep the table but for growing it past half full; any other change of
        // the list (replaced, cut) makes it anew.
        const bool appended = m_nIndexedCols < m_Cols.size() &&
                              m_nIndexedGeneration + (m_Cols.size() - m_nIndexedCols) == m_Cols.Generation();
        // The generation tells an append from another change, expecting one step per appended
        // column: 5 columns indexed at generation 7 and 8 columns at generation 10 is an append,
        // at 11 it is not. The second test keeps the index at most half full.
        if (!appended || m_Cols.size() * 2 > m_ColSlots.size()) {
            size_t slots = 16;
            // Doubling from 16 keeps a power of two: 8 columns fit 16 slots, 20 columns need 40
            // and get 64.
            while (slots < m_Cols.size() * 2)
                slots *= 2;
            m_ColSlots.assign(slots, 0);
            m_nIndexedCols = 0;
        }
        for (; m_nIndexedCols < m_Cols.size(); ++m_nIndexedCols)
            IndexColumn(m_nIndexedCols);
        m_nIndexedGeneration = m_Cols.Generation();
    }
    if (m_ColSlots.empty())   // no column yet
        return nullptr;
    const std::string_view wanted(name);
    const size_t mask = m_ColSlots.size() - 1;
    // Follows the same path of slots as IndexColumn; a free slot on it proves the name is absent.
    for (size_t slot = NameHash(wanted) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = m_ColSlots[slot];
        if (held == 0)
            return nullptr;
        CCol& col = m_Cols[held - 1];
        if (col.m_sName == wanted)
            return &col;
    }
}

// Hands back the columns kept by KeepFoundColumns only if the key is the same address, the list
// has not changed since and the count agrees. Null tells the caller to search again. The
// generation test matters because a changed list may leave the kept pointers stale.
CCol* const* CKelmTable::FoundColumns(const void* key, size_t count) const
{
    if (key != m_pFoundFor || m_nFoundGeneration != m_Cols.Generation() || m_FoundCols.size() != count)
        return nullptr;
    return m_FoundCols.data();
}

void CKelmTable::KeepFoundColumns(const void* key, std::vector<CCol*> columns)
{
    m_pFoundFor = key;
    m_nFoundGeneration = m_Cols.Generation();
    m_FoundCols = std::move(columns);
}

// Restarts the one column cursor of the table; a walk inside another walk would move the outer one
// too.
CCol* CKelmTable::GetFirstCol()
{
    m_nColCursor = 0;
    return GetNextCol();
}

CCol* CKelmTable::GetNextCol()
{
    if (m_nColCursor >= m_Cols.size())
        return nullptr;
    return &m_Cols[m_nColCursor++];
}

// Returns a pointer into m_sSuffixed, which the next call overwrites. Column "qty" with suffix 3
// gives "qty_3", with suffix 0 just "qty"; an unknown column gives an empty text.
const char* CKelmTable::GetColIDSuffixed(const char* name)
{
    CCol* col = GetCol(name);
    if (!col)
        m_sSuffixed.clear();
    else if (m_nColIDSuffix == 0)
        m_sSuffixed = name;
    else {
        // In the kept buffer: asked for many columns at every line of a form.
        char number[16] = {'_'};
        char* end = std::to_chars(number + 1, number + sizeof number, m_nColIDSuffix).ptr;
        m_sSuffixed.assign(name).append(number, static_cast<std::size_t>(end - number));
    }
    return m_sSuffixed.c_str();
}

void CKelmTable::ReportUnknownColumn(const char* name, unsigned kind, const char* tableName)
{
    TrackError(kind, kColNotFound, name ? name : "", tableName ? tableName : "");
}

// ---- typed values -------------------------------------------------------------------------------------------

const char* CKelmTable::GetStr(const char* name)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errProgram, TableName());
        return "";
    }
    return col->GetString();
}

// Unlike GetStr, this stays silent about an unknown column and just gives an empty text.
const char* CKelmTable::GetText(const char* name)
{
    CCol* col = GetCol(name);
    if (!col)
        return "";
    // For choices the label is wanted, not the stored key: the stored value is set as the
    // selection, OnAddOptions fills the list, and Lookup finds the label.
    if (col->m_eInputType == ftDropDown || col->m_eInputType == ftRadio) {
        COptions& options = col->GetOptions();
        options.m_sSelected = col->GetString();
        OnAddOptions(name, options);
        return options.Lookup();
    }
    return TrimLeft(col->GetString());
}

// A text without a number reads as 0, and so does an unknown column, which GetStr reports.
long CKelmTable::GetInt(const char* name) { return std::atol(GetStr(name)); }

CMyDateTime CKelmTable::GetDateTime(const char* name) { return CMyDateTime(GetStr(name)); }

CDecimal CKelmTable::GetMoney(const char* name) { return CDecimal(GetStr(name)); }
CDecimal CKelmTable::GetPercent(const char* name) { return CDecimal(GetStr(name)); }
CDecimal CKelmTable::GetQty(const char* name) { return CDecimal(GetStr(name)); }
CDecimal CKelmTable::GetUnitPrice(const char* name) { return CDecimal(GetStr(name)); }
CDecimal CKelmTable::GetXRate(const char* name) { return CDecimal(GetStr(name)); }

// An unknown column makes the setters return false without a report, where GetStr reports an
// error.
bool CKelmTable::Set(const char* name, const char* text)
{
    CCol* col = GetCol(name);
    return col ? col->Set(text) : false;
}

bool CKelmTable::Set(const char* name, const CMyDateTime& value)
{
    CCol* col = GetCol(name);
    if (!col)
        return false;
    std::string text = value.GetDateTime();
    return col->Set(text.c_str());
}

bool CKelmTable::Set(const char* name, unsigned long number)
{
    // The cast selects the long overload; without it this one would call itself without end.
    return Set(name, static_cast<long>(number));
}

bool CKelmTable::Set(const char* name, long number)
{
    CCol* col = GetCol(name);
    return col ? col->SetNumber(number) : false;
}

bool CCol::SetNumber(long number)
{
    if (SetNumberHeld(number))
        return true;
    // Roomy enough for a 64-bit long, at most 20 characters with its sign; the last byte is kept
    // back for the zero that to_chars does not write.
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, number).ptr = '\0';
    return Set(static_cast<const char*>(text));
}

bool CKelmTable::Set(const char* name, int number) { return Set(name, static_cast<long>(number)); }

bool CKelmTable::Set(const char* name, const CDecimal& value)
{
    CCol* col = GetCol(name);
    return col ? col->SetDecimal(value) : false;
}

bool CCol::SetDecimal(const CDecimal& value)
{
    // Six places for an exchange rate and five for the other kinds are passed on; if the call
    // declines, the number is set from the text that DecimalTextOf gives.
    if (SetDecimalHeld(value, m_eDataType == fdtXRate ? 6 : 5))
        return true;
    const std::string text = DecimalTextOf(value, m_eDataType);
    return Set(text.c_str());
}

const char* CKelmTable::DecimalText(const CDecimal& value, fdtType kind) { return DecimalTextOf(value, kind); }

// Copies the column of the same name from the other table. If this table lacks it, nothing happens
// and the result is false; if the other lacks it, the error is reported and this column is set to
// an empty text.
bool CKelmTable::Set(const char* name, CKelmTable& other)
{
    CCol* col = GetCol(name);
    if (!col)
        return false;
    CCol* source = other.GetCol(name);
    if (!source) {
        ReportUnknownColumn(name, errProgram, other.TableName());
        return col->Set("");
    }
    // A separate copy keeps the text valid while Set writes, even if both tables are the same.
    std::string text = source->GetString();
    return col->Set(text.c_str());
}

bool CKelmTable::SetChar(const char* name, char c)
{
    const char text[2] = {c, '\0'};
    return Set(name, static_cast<const char*>(text));
}

bool CKelmTable::SetMultiple(CKelmTable& other, const char* const* names, int count)
{
    // Goes on after a failure, so the remaining columns are still copied; a count of 0 gives true.
    bool all = true;
    for (int i = 0; i < count; ++i) {
        if (!Set(names[i], other))
            all = false;
    }
    return all;
}

bool CKelmTable::SetIfEmpty(const char* name, const char* text)
{
    CCol* col = GetCol(name);
    return col ? col->SetIfEmpty(text) : false;
}

bool CKelmTable::Required(const char* name)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errInformation, TableName());
        return false;
    }
    return col->m_bRequired;
}

void CKelmTable::SetRequired(const char* name, bool required)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errInformation, TableName());
        return;
    }
    // An unchanged flag must not cause a rebuild of the form.
    if (col->m_bRequired == required)
        return;
    col->m_bRequired = required;
    m_bRebuildForm = true;
    // A form not made yet takes the new flag when it is first made.
    if (m_pForm)
        FormCGI();
}

void CKelmTable::SetReadonly(const char* name, bool readonly)
{
    CCol* col = GetCol(name);
    if (col)
        col->SetReadonly(readonly);
}

// Clears the bits of mask, then sets bits: flags 0x0F with mask 0x03 and bits 0x10 become 0x1C.
// Returns the new flags, or 0 for an unknown column.
unsigned CKelmTable::SetDispFlag(const char* name, unsigned bits, unsigned mask)
{
    CCol* col = GetCol(name);
    if (!col)
        return 0;
    col->m_nDispFlags = bits | (col->m_nDispFlags & ~mask);
    return col->m_nDispFlags;
}

bool CKelmTable::HasData()
{
    // Starts at 1, so a change to the first column alone does not count; lookup columns are passed
    // over as well.
    for (size_t i = 1; i < m_Cols.size(); ++i) {
        if (m_Cols[i].m_bModified && !m_Cols[i].m_bLookup)
            return true;
    }
    return false;
}

// Copies by position without comparing names, so both tables must declare their columns in the
// same order. With different counts nothing is copied and nothing reported. The current RFI and
// the loaded flag go along.
void CKelmTable::Copy(CKelmTable& other)
{
    if (m_Cols.size() != other.m_Cols.size())
        return;
    for (size_t i = 0; i < m_Cols.size(); ++i)
        m_Cols[i].Copy(other.m_Cols[i]);
    m_nCurrentRFI = other.m_nCurrentRFI;
    m_bRowLoaded = other.m_bRowLoaded;
}

// ---- simple members -----------------------------------------------------------------------------------------

void CKelmTable::SetMode(modeType mode, bool store)
{
    m_eMode = mode;
    if (mode == modeOptions)
        DisableFormFields();
    // Without store the mode is set in this object only; with it, the session keeps the mode under
    // the table's own variable name.
    if (store)
        Session.SetN(VarName("mode"), static_cast<long>(mode));
}

// Returns the former flags so that a caller can put them back afterwards.
unsigned CKelmTable::NumberFlags(unsigned flags)
{
    unsigned previous = m_nNumberFlags;
    m_nNumberFlags = flags;
    return previous;
}

const char* CKelmTable::VarName(const char* name) { return MakeVarName(ID(), name); }
