#pragma once
// Option lists: the ordered key/label pairs behind every drop-down list, radio group and choice
// table, with one selected key. Lists are filled from constants, resource keys, numbers or a query,
// and looked up to show the label of a stored key.

#include "kelm_types.h"
#include "kstring.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CQuorinDB;

// Screen modes; ModeName gives the resource key of each mode's title.
enum modeType {
    modeView = 0,
    modeChoose = 101,
    modeSearch = 102,
    modeDetails = 110,
    modeSelect = 120,
    modeAdd = 201,
    modeModify = 202,
    modeImport = 210,
    modeDelete = 302,
    modePrint = 501,
    modeReport = 502,
    modeSave = 701,
    modeProcessing = 703,
    modeStatus = 705,
    modeExport = 710,
    modeOptions = 901,
    modeAuthorizations = 903,
};

// One entry: key first, label second. Allocated and owned by its list.
typedef std::pair<std::string, std::string> OptionEntry;
typedef std::vector<OptionEntry*> OptionEntries;

// Keys are unique (adding a present key removes the old entry and appends the new one); entries
// keep their order of addition. Comparisons are exact and case-sensitive. Other libraries derive
// from this class and override Add: every overload ends in a virtual call of
// Add(const char*, const char*) or Add(const std::string&, const std::string&), so an override is
// honoured whichever overload a caller uses.
class COptions {
public:
    COptions() = default;
    COptions(const COptions& other);                       // deep copy: each list owns its entries
    COptions& operator=(const COptions& other);

    virtual void Add(COptions& other);                     // every entry through Add(text, text)
    virtual void Add(long key, long label);                // both "%ld"
    virtual void Add(const std::string& key, const std::string& label);   // the one that inserts
    virtual void Add(long key, const char* label);         // label stored as given
    virtual void Add(const char* key, long label);         // label "%ld"
    virtual void Add(const char* key, const char* label);  // a "_" label is a resource key
    virtual ~COptions();

    size_t size() const { return m_Values.size(); }
    unsigned MaxLength() const { return m_nMaxLength; }
    bool DescrInTitle() const { return m_bDescrInTitle; }
    void SetDescrInTitle() { m_bDescrInTitle = true; }
    void clear();                                          // the selected key stays
    void Remove(const char* key);
    void Remove(const std::string& key);

    const char* LookupKeyUnsafe(const char* key) const;    // null when absent
    const char* LookupKey(const char* key) const;          // "" when absent
    const char* Lookup() const;                            // label of the selected key, "" when absent
    const char* GetKey(const char* label) const;           // key of the last entry with that label

    bool GetFirst(std::string& key, std::string& label);
    bool GetNext(std::string& key, std::string& label);
    OptionEntries& GetValues() { return m_Values; }
    OptionEntries::iterator end() { return m_Values.end(); }
    // False, with both strings emptied, at end().
    bool GetPair(OptionEntries::iterator position, std::string& key, std::string& label) const;

    void LimitListWidth(unsigned n);                       // HeadWords of every longer label
    void SortOnKey();
    void SortOnData();

    OptionEntries m_Values;
    std::string m_sSelected;                               // empty = nothing selected
    unsigned m_nMaxLength = 0;
    unsigned m_nIter = 0;
    unsigned m_nIterCount = 0;
    bool m_bDescrInTitle = false;

private:
    void CopyFrom(const COptions& other);
    bool MayHold(const std::string& key);

    // The keys of m_Values, so that an addition need not look through a list of thousands for the
    // key it may replace. Out of step (a size apart) after a caller changed m_Values itself: then
    // built again.
    std::unordered_set<std::string> m_Keys;
};

// The rows-per-page choice: 30, 40, 50, 100 ... 300.
class CRowsPerPageOptions : public COptions {
public:
    static unsigned m_nRowsPage;                           // process-wide default, 0 at start
    static void SetDefault(unsigned rows) { m_nRowsPage = rows; }
    static unsigned GetDefault() { return m_nRowsPage; }
    // Adds the entries; selects the default ("%d") when nothing is selected.
    void PopulateAsLinesPerPage();
};

// Adds column 1 as key and column 2 as label of every row of the query on `database`. When a row
// came and nothing was selected, the first key is selected. False when the query could not be
// opened or gave no row (the list is then unchanged).
bool FillOptions2(CQuorinDB* database, COptions& options, const char* sql);
// The same as a short read of the company database (shortread.h), with a printf-style statement (at
// most 4,000 characters; a longer statement is refused as a program error and not run).
bool FillOptions(COptions& options, const char* format, ...) KELM_PRINTF(2, 3);

const char* InputType(ftType kind);                        // HTML input type; "" for non-inputs
const char* ModeName(modeType mode);                       // resource key of the mode's title
// The mode a number stands for; `fallback` when it is none of the modes above. Modes come back
// from requests and session texts, where any number may arrive: the one way to turn a number into
// a modeType (a cast of a number outside the enumeration is undefined).
modeType ModeFromNumber(long number, modeType fallback = modeView);
