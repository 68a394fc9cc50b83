#pragma once
// Generic table screens.
//
// CKelmForm turns one table class (a CKelmTable) into a complete set of screens: the list of its
// rows with per-row commands, a read-only view, the new-record and modify forms, the delete
// confirmation, a select list that hands a chosen row back to its caller, and hooks for import
// and export. Every SQL table class of the data model derives from it; the screen libraries and
// programs derive their own table screens from it and override the virtual operations below.
//
// The screen state between requests lives in two session variables per table: "<prefix>:mode"
// and "<prefix>:rfi". Home reads them with the request's buttons and dispatches to one screen.
//
// Home carries out only what the table's flags allow (add, modify, delete, view, import, export),
// whatever a crafted request asks for, and a posted save or delete once per page (action number).
//
// CEntForm is the base of the tables whose SQL name carries an entity letter (doc_c_dhd).
// CKelmFormToolbar is the command toolbar of these screens. CRecFormDriver lays a record form out
// in a grid of columns.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "forms.h"
#include "htmltable.h"
#include "kelmtable.h"
#include "options.h"
#include "toolbar.h"

#include <map>
#include <string>

class CKelmModule;

class CKelmForm : public CKelmTable {
public:
    explicit CKelmForm(CKelmModule* module);
    CKelmForm(const CKelmForm& other);
    CKelmForm& operator=(const CKelmForm& other);
    ~CKelmForm() override;

    // ---- Slots of CKelmTable whose defaults change here --------------------------------------------
    const char* GetMenuID() override;                 // 4: the table's menu id
    bool Home() override;                             // 11: the screen dispatcher
    bool HandleColInForm(const char* name) override;  // 12: true for every column
    bool OnCreateTable() override;                    // 15: true
    bool OnRowLoad() override;                        // 18: true
    bool OnRowSave() override;                        // 22: confirms a pending new record code
    void OnRowFinish(bool saved) override;            // 23: reports a code left pending by a save
    void DrawFieldLabel(const char* name) override;   // 37
    void DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra) override; // 38
    void AutoLogAction(modeType mode) override;       // 44: the table's own

    // ---- The virtual operations added here, in slot order (46 to 76) ----------------------------------
    virtual bool OnDrawFieldData(const char* name);   // 46: in-place editing of dynamic columns
    virtual bool OnHome();                            // 47: reads the mode and buttons of the request
    virtual void Edit();                              // 48: the editable record form
    virtual bool DrawRecordForm(bool editable);       // 49
    virtual void DrawID();                            // 50: "<p class="RecID">..." line
    virtual void Display();                           // 51: the read-only record form
    virtual unsigned ListLoop(const char* tableClass = "FmList");   // 52: returns the rows listed
    virtual void ListRowTrailer(CHtml* html);         // 53: nothing
    virtual bool OnList();                            // 54: true
    virtual void List();                              // 55: the list screen
    virtual void ListRowTitle(CHtml* html);           // 56: null writer: the CSV title line
    virtual bool OnListRowDrawFieldData(CCol* column);// 57: false
    virtual void OnListRows();                        // 58: nothing
    virtual unsigned ListRow(CHtml* html);            // 59: null writer: one CSV line; returns 1
    virtual void OnBeforeListRow(CHtml* html);        // 60: nothing
    virtual void OnListRowTitle(CHtml* html, CCol& column);   // 61: nothing
    virtual void OnListRow(CHtml* html, CCol& column);        // 62: nothing
    virtual void OnAfterListRow(CHtml* html);         // 63: nothing
    virtual void DrawMenu(const char* printArgument = nullptr);   // 64: the command toolbar
    virtual void DrawMenuPrepare(CProtoToolbar& toolbar);         // 65: nothing
    virtual void DrawMenuPrepareFinish(CProtoToolbar& toolbar);   // 66: nothing
    virtual bool EditView();                          // 67
    virtual bool EditNew();                           // 68
    virtual bool EditModify();                        // 69
    virtual bool EditDelete();                        // 70
    virtual bool EditPrint();                         // 71: mode 501 (stored), false
    virtual bool EditSelect();                        // 72: EditView
    virtual bool EditImport();                        // 73: the toolbar only; import screens override
    virtual bool EditExport();                        // 74: as EditImport
    virtual void DrawSelectingControls(CProtoToolbar& toolbar);   // 75
    // 76: makes the code unique; it becomes the last code when it comes after it (all-digit
    // codes by number), so the counter never moves back and an empty code leaves it alone.
    virtual bool CheckUpdateNewID();

    // ---- Permissions (flags of the table) ---------------------------------------------------------------
    bool UserCanAdd() const { return CanAdd(); }
    bool UserCanView() const { return CanView(); }
    bool UserCanDelete() const { return CanDelete(); }
    bool UserCanModify() const { return CanModify(); }
    bool UserCanDetail() const { return IsDetail(); }
    bool UserCanImport() const { return ImportAllowed(); }
    bool UserCanExport() const { return ExportAllowed(); }

    // The CGI field under which a select list returns the chosen row id ("" when none). It is written
    // into links as it stands, so only a plain name (letters, digits, "_") or "" is taken; anything
    // else is refused as a program error and leaves it unchanged.
    const char* GetSelectParam() const { return m_sSelectParam.c_str(); }
    bool SetSelectParam(const std::string& name);

    void ReducedMenu() { m_bReducedMenu = true; }     // the list toolbar shows only Back and New
    void NoCSV() { m_bCSVAllowed = false; }           // no worksheet link; a download is refused
    void SetAddTitleToList(bool on) { m_bAddTitleToList = on; }
    bool AddTitleToList() const { return m_bAddTitleToList; }
    bool CSVAllowed() const { return m_bCSVAllowed; }
    bool IsReducedMenu() const { return m_bReducedMenu; }

    bool ClickedCancel() const { return m_bClickedCancel; }
    bool ClickedBack() const { return m_bClickedBack; }
    bool ClickedSave() const { return m_bClickedSave; }
    bool ClickedDel() const { return m_bClickedDel; }
    void SetClickedDel(bool clicked) { m_bClickedDel = clicked; }
    bool GetFormDataDone() const { return m_bFormDataDone; }

    // True while Home carries out a save or a delete, and while List lists.
    bool IsSaving() const { return m_bSaving; }
    bool IsListing() const { return m_bListing; }

    // A link to the current script that switches this table to that mode on that row. One
    // process-wide buffer, overwritten by the next call.
    const char* GetURL(modeType mode, unsigned long id);

    // Fills the options of drop-down and radio columns and disables the fields of read-only ones.
    void LoadFieldOptions();
    // Proposes the next record code of the table in that column ("numr" + ID() keeps the last one).
    // The second argument is not used.
    void SetNewID(const char* column, unsigned unused = 0);
    bool NewIDPending() const { return m_bNewIDPending; }
    const char* GetNewIDColumn() const { return m_sNewIDColumn.c_str(); }
    // Enters a column for in-place editing in the view screen.
    void AddDyn(const char* column);

    // The select list: rows link back under the CGI field `parameter`. Nothing is listed when
    // SetSelectParam refuses the name.
    void Select(const char* parameter);

    void SetValidRecordsFilter(const char* filter) { m_sValidRecordsFilter = filter ? filter : ""; }
    const char* GetValidRecordsFilter() const { return m_sValidRecordsFilter.c_str(); }

    // The footer of a printed page: a rule and the print time.
    static void PrintFooter();

protected:
    void CopyFormMembers(const CKelmForm& other);
    // The list's first cell of a row: the row's command links, as far as flags and hooks allow.
    void ListCommandCell(CHtml& html);
    bool ShowCommandColumn();
    // Right, centre or left, by the column's data and input kinds.
    static int ListCellAlignment(CCol& column);
    bool ListedColumn(CCol& column);
    // A download line of the listed columns: their titles or the row's values, the last ending the line.
    void ExportListedColumns(bool titles);
    // Home's save and delete of a posted page; false when Home must return `result` at once.
    bool HomeSave(modeType& mode, bool& result);
    bool HomeDelete(modeType& mode, bool& result);
    // The mode is one the table's flags allow; otherwise "_sBad_form_state" is reported.
    bool ModeAllowed(modeType mode);
    bool DrawDynamicColumn(CCol& column);
    // A row of the table already holds this code in the new-ID column.
    bool CodeExists(const char* code);

    bool m_bClickedCancel;
    bool m_bClickedSave;
    bool m_bClickedBack;
    bool m_bClickedDel;
    bool m_bFormDataDone;
    bool m_bReducedMenu;
    bool m_bAddTitleToList;
    bool m_bCSVAllowed;
    std::map<std::string, CCol*> m_DynCols;          // dynamic columns: name -> this table's column
    bool m_bNewIDPending;
    std::string m_sValidRecordsFilter;
    std::string m_sNewIDColumn;
    std::string m_sSelectParam;
    bool m_bSaving = false;
    bool m_bListing = false;
};

// The command toolbar of the table screens.
class CKelmFormToolbar : public CProtoToolbar {
public:
    // The text is the entity letter of the current module context ("n" when none); the form's
    // selecting columns are put on the toolbar at once.
    explicit CKelmFormToolbar(CKelmForm* form);

    void AddBack();                                   // "_sBack", image "back.png"
    CKelmForm* GetForm() const { return m_pForm; }

private:
    CKelmForm* m_pForm;
};

// A table whose SQL name is family, entity letter and prefix joined by underscores (doc_c_dhd).
class CEntForm : public CKelmForm {
public:
    // letter etNone: the letter of the module the table is registered in.
    CEntForm(CKelmModule* module, const char* family, const char* prefix, EntTypeEnum letter);

    const char* TableName() override;                 // "" while no letter is known
    const char* GetMenuID() override;                 // the table's menu id

    const char* GetFamily() const { return m_sFamily.c_str(); }
    const char* GetPrefix() const { return m_sPrefix.c_str(); }
    EntTypeEnum GetLetter() const { return m_eLetter; }
    // The table of another letter (doc_c_dhd, doc_s_dhd ...) from the next statement on.
    void SetLetter(EntTypeEnum letter) { m_eLetter = letter; }

protected:
    std::string m_sFamily;
    std::string m_sPrefix;
    std::string m_sTableName;                         // the last name built
    EntTypeEnum m_eLetter;
};

// ---- CRecFormDriver: a record form laid out in a grid ---------------------------------------------------
// Each cell of the grid names a column of the form's table; the title cell draws the column's
// label and the data cell its value or control (through the form's DrawFieldLabel/DrawFieldData).
// FieldData stays for the concrete record form to give its layout.
class CRecFormDriver : public CKelmTableDriver {
public:
    CRecFormDriver(CKelmForm* form, CHtml* html, unsigned rows, unsigned cols);

    // The driver becomes editable and the form's mode 202 (stored), unless a new record is being
    // added (201 stays); list columns of the grid get their options and read-only ones a disabled
    // field.
    void EnableFormFields() override;
    // A hidden input per hidden name; "DrawBefore: %s" (kind 2) for a name that is no column.
    void DrawBefore() override;
    // The posted value of every column of the grid, then of every other field, as far as the
    // form offers it for editing (CKelmTable::OffersForEditing).
    void GetFormData() override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    // Numbers, amounts, rates and percentages are right-aligned.
    void DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU* cell) override;

    virtual void OnGetFormData(CCol* column);         // GetColData of the column
    virtual void AddHidden(const char* name);         // also an other field; duplicates allowed

    void AddOtherField(const char* name);             // each name once
    CKelmForm* GetForm() const { return m_pForm; }
    const StringArray& GetHidden() const { return m_Hidden; }
    const StringArray& GetOtherFields() const { return m_Other; }

protected:
    CCol* CellColumn(FLD_STRU& cell);

    CKelmForm* m_pForm;
    StringArray m_Hidden;
    StringArray m_Other;
};
