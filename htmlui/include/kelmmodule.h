#pragma once
// Screen state and table modules.
//
// A request handles one page; whatever a screen must remember between pages lives in session
// variables named "<prefix>:<name>" (MakeVarName):
//   p:stt   the mode          p:step  the step number
//   p:row1  the first row     p:rowN  the last row (0x7FFFFFFF: not known)
//   p:<any> a named value
// The first read of a value in a request takes a posted field of the same name into the session, so
// a link or a form can set it; once a value was written during the request, the posted one is no
// longer looked at.
//
// CKelmModule is the list of table screens one program offers: tables register in it when they are
// constructed; the module adds them to a menu, runs the one the user picked (session "sapp") and
// checks their SQL tables at start-up. It never owns the tables.

#include "appcontext.h"   // EntTypeEnum
#include "options.h"      // modeType

#include <set>
#include <string>
#include <vector>

class CKelmTable;
class CMenuBlock;

// The last row of a list that is not known yet.
constexpr unsigned kRowUnknown = 0x7FFFFFFF;

class CState {
public:
    explicit CState(const char* prefix);

    const char* GetVarPrefix() const { return m_sPrefix.c_str(); }
    const char* VarName(const char* name) const;      // MakeVarName(prefix, name)

    modeType GetState();
    void SetState(modeType mode);
    unsigned GetStep();
    void SetStep(unsigned step);
    unsigned GetRowFirst();
    void SetRowFirst(unsigned row);
    unsigned GetRowMax();
    void SetRowMax(unsigned row);
    unsigned GetRowsPerPage();                        // the default rows-per-page option when unset

    const char* GetStateByName(const char* name);
    void SetStateByName(const char* name, const char* text);
    void SetStateByNameN(const char* name, unsigned long number);

    // Mode 0, step 0, first row 0, last row unknown: in the object and in the session.
    void Reset();

private:
    // A value is read from the session while its cache holds `unread`; a posted field of the same
    // name is taken into the session only on the first read of the request, unless it was written.
    unsigned ReadNumber(const char* name, unsigned& cache, unsigned unread, bool written, bool& taken);
    void WriteNumber(const char* name, unsigned& cache, bool& written, unsigned value);

    bool m_bModeTaken = false;
    bool m_bStepTaken = false;
    bool m_bRowFirstTaken = false;
    bool m_bRowMaxTaken = false;
    bool m_bModeWritten = false;
    bool m_bStepWritten = false;
    bool m_bRowFirstWritten = false;
    bool m_bRowMaxWritten = false;
    unsigned m_nRowsPerPage = 0;
    unsigned m_nRowFirst = kRowUnknown;
    unsigned m_nRowMax = kRowUnknown;
    unsigned m_nStep = kRowUnknown;
    modeType m_eMode = modeView;
    std::set<std::string> m_NamesSeen;
    std::string m_sPrefix;
};

// Switches off the table's add, change and delete where the current module's rights
// (CheckModulePermission 'a', 'e', 'd') lack them; the table's own flags can only narrow further.
void NarrowToModuleRights(CKelmTable& table);

class CKelmModule {
public:
    CKelmModule() = default;
    CKelmModule(const CKelmModule& other) = default;
    CKelmModule& operator=(const CKelmModule& other) = default;
    ~CKelmModule() = default;

    void Register(CKelmTable* table);                 // called by the table's constructor
    unsigned GetCount() const { return static_cast<unsigned>(m_Tables.size()); }
    CKelmTable* GetFirst();
    CKelmTable* GetNext();
    // The last registered table whose GetMenuID equals the text exactly; null when none.
    CKelmTable* GetByMenuID(const char* menuID);
    // Adds every top-level table not hidden from menus to the block; true when one was added.
    bool AddMenuItems(CMenuBlock* block);
    // Runs the table named by the session value "sapp"; false (nothing changed) when none is. The
    // module's add, edit and delete rights switch off what the user lacks (NarrowToModuleRights).
    bool RunApp(bool back);
    // CheckSQLTable of every table in order; stops at the first failure.
    bool CheckSQLTables();

    void SetEntType(EntTypeEnum letter) { m_eEntType = letter; }
    EntTypeEnum GetEntType() const { return m_eEntType; }
    CMenuBlock* GetMenuBlock() const { return m_pMenuBlock; }

private:
    std::vector<CKelmTable*> m_Tables;                // not owned, in registration order
    size_t m_nCursor = 0;
    CMenuBlock* m_pMenuBlock = nullptr;               // not owned
    EntTypeEnum m_eEntType = etNone;
};
