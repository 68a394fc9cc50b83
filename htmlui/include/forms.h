#pragma once
// Forms: lists of form fields that are read from the request as a whole and drawn in one of two ways.
//
//   CFormFields        the field list itself: adding, finding, reading, enabling, profile round trips.
//   CQuorinForm        the record form of a table (every CKelmTable owns one, FormCGI): a two-column
//                      table, label left and value or control right, the table's buttons below; or
//                      a drawing of its own through a CDrawRecordStub.
//   CKelmTableDriver   a grid of rows and columns whose cells a derived class describes (FieldData);
//                      each grid column is a title cell and a data cell.
//   CQuorinFormDriver  a grid driver over a field list (report choosers, date ranges, criteria).
//
// Every page form carries "bFmDat"=1618; fields read nothing from a request without it. Operations on
// a field name that is not in the list do nothing and answer false, 0 or "".

#include "formfield.h"
#include "htmltable.h"
#include "kelm_types.h"

#include <deque>
#include <string>

class CKelmTable;
class CQuorinSession;

// ---- CFormFields ------------------------------------------------------------------------------------------
class CFormFields {
public:
    CFormFields();
    CFormFields(const CFormFields& other) = default;
    CFormFields& operator=(const CFormFields& other) = default;
    virtual ~CFormFields();

    // The virtual operations, in slot order.
    // A field with id = name = the name, display flags 0x31000 and no table.
    virtual void FormAddField(ftType inputKind, const char* name, fdtType dataKind, void* buffer,
                              unsigned length, unsigned extraNumber = 0, bool codeAdjust = false);
    // A field with that id (the name when none), name, flags and table; a data kind 0 becomes fdtDate
    // for the date kinds 18 and 19 and fdtChar otherwise.
    virtual bool FormAddField2(const char* name, ftType inputKind, void* buffer, fdtType dataKind,
                               unsigned length, unsigned displayFlags, const char* id = nullptr,
                               CKelmTable* table = nullptr, bool codeAdjust = false);
    virtual unsigned GetFieldCount();
    // The first field whose id or name equals the text exactly; null when none.
    virtual CFormField* GetField(const char* name);
    // Reads every posted field first; then the named field's upload (its size when no buffer).
    virtual unsigned GetFileData(const char* name, void* buffer, unsigned size, char* contentType);
    virtual const char* GetStr(const char* name);
    virtual bool AddInputHandler(const char* name, const char* event, const char* function,
                                 const char* argument, const char* script);
    // The first eligible field checked in a request takes the page focus.
    virtual void CheckFocus(CFormField* field);
    virtual void FieldReadonly(const char* name, bool readonly);   // null name: every field
    // Sets the form-editable flag; then the named field, or (null name) every field not read-only.
    virtual void EnableField(const char* name, bool enable);
    virtual void RequiredField(const char* name, bool required);
    virtual void GetFormData();
    // Profile value `key` := 1; every field read and stored under its id.
    virtual void GetFormDataToProfile(const char* key, CQuorinSession& profile);
    virtual void DrawFieldLabel(const char* name);                 // not for submit buttons
    virtual void DrawFieldData(const char* name);                  // field arguments, mode 110

    // When the profile value `key` is set, every field takes the profile value named by its id.
    void InitFormDataFromProfile(const char* key, CQuorinSession& profile);
    void RemoveAllFields();
    void SetFormEditable(bool editable) { m_bFormEditable = editable; }
    bool IsFormEditable() const { return m_bFormEditable; }
    void SetFieldArgs(const char* args) { m_sFieldArgs = args ? args : ""; }
    const char* GetFieldArgs() const { return m_sFieldArgs.c_str(); }
    bool HasFocus() const { return m_bFocus; }

    // The fields in the order added (addresses stay valid while fields are added).
    std::deque<CFormField>& Fields() { return m_Fields; }

protected:
    std::deque<CFormField> m_Fields;
    bool m_bFocus = false;
    std::string m_sFieldArgs;
    bool m_bFormEditable = false;
};

// ---- CDrawRecordStub: a screen's own drawing of a record form ---------------------------------------------
class CDrawRecordStub {
public:
    virtual ~CDrawRecordStub() = default;
    virtual void DrawRecord(bool editable);                        // nothing
};

// ---- CQuorinForm: the record form of a table ----------------------------------------------------------------
class CQuorinForm : public CFormFields {
public:
    CQuorinForm();
    CQuorinForm(const CQuorinForm& other) = default;
    CQuorinForm& operator=(const CQuorinForm& other) = default;
    ~CQuorinForm() override;

    // After the 15 slots of CFormFields.
    virtual void DrawForm();
    virtual bool DrawCustomButtons(bool top);                      // the table's; false without one

    void SetCKelmTable(CKelmTable* table) { m_pTable = table; }
    CKelmTable* GetTable() const { return m_pTable; }
    void SetDrawRecordStub(CDrawRecordStub* stub) { m_pDrawRecordStub = stub; }
    CDrawRecordStub* GetDrawRecordStub() const { return m_pDrawRecordStub; }
    CHtml& Html() { return m_Html; }

private:
    void DrawFieldRow(CFormField& field);
    bool DrawButtonFields();

    CHtml m_Html;
    CKelmTable* m_pTable = nullptr;                   // not owned
    CDrawRecordStub* m_pDrawRecordStub = nullptr;     // not owned
};

// ---- Grid layout -------------------------------------------------------------------------------------------------

// One grid cell: the field name (null for an empty cell), the columns it spans (0 on an empty cell
// means one column) and the rows its data cell spans.
struct FLD_STRU {
    const char* name;
    unsigned colspan;
    unsigned rowspan;
};

// Cell flags of DoCell and DoField.
enum : unsigned {
    cellTitle = 0x1,
    cellTitleCenter = 0x4,
    cellTitleRight = 0x8,
    cellData = 0x10000,
    cellDataCenter = 0x40000,
    cellDataRight = 0x80000,
    cellBlank = 0x80000000u,
};

class CKelmTableDriver {
public:
    // With a null writer the driver makes one of its own (and then also opens the table and rows).
    CKelmTableDriver(CHtml* html = nullptr, unsigned rows = 0, unsigned cols = 0);
    CKelmTableDriver(const CKelmTableDriver&) = delete;
    CKelmTableDriver& operator=(const CKelmTableDriver&) = delete;
    virtual ~CKelmTableDriver();

    // The virtual operations, in slot order.
    virtual unsigned FormRows();
    virtual unsigned FormCols();
    virtual void EnableFormFields() = 0;
    virtual void DrawBefore();
    virtual void TableJustCreated(CHtml* html);
    virtual void TableAboutToBeFinished(CHtml* html);
    virtual void DrawAfter();
    virtual const char* GetClassTable();              // "FORMHND"
    virtual const char* GetClassCellTitle();          // "fTtl"
    virtual const char* GetClassCellBlank();          // "fSpc"
    virtual const char* GetClassCellData();           // "fDat"
    virtual const char* GetClassCellLast();           // "fFoo"
    virtual void GetFormData() = 0;
    // Draws the cell of the first row and column (the name is not compared); false without cells.
    virtual bool DoFieldByName(const char* name, unsigned flags);
    virtual FLD_STRU& FieldData(unsigned row, unsigned col) = 0;
    virtual bool DoField(unsigned row, unsigned col, unsigned flags) = 0;
    virtual void DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU* cell);
    virtual unsigned GetAlignFlag(const char* name);  // 0
    virtual bool HasRow(unsigned row, bool titleRow); // true

    void DoForm();
    // Width in percent of a cell spanning that many grid columns.
    unsigned CellWidth(unsigned span);
    // Uses another writer (an own one is deleted).
    void SetHtmlClass(CHtml* html);
    CHtml* GetHtml() const { return m_pHtml; }

    void SetFormRows(unsigned rows) { m_nRows = rows; }
    void SetFormCols(unsigned cols) { m_nCols = cols; }
    bool IsEditable() const { return m_bEditable; }
    void SetTableSize(unsigned percent) { m_nTableSize = percent; }
    void SetLeftTitles(bool left) { m_bLeftTitles = left; }
    bool OwnsHtml() const { return m_bOwnHtml; }

protected:
    void DrawLeftTitles();
    void DrawTitlesAbove();
    void DrawSpacerCell(unsigned rowspan);

    CHtml* m_pHtml = nullptr;
    unsigned m_nRows = 0;
    unsigned m_nCols = 0;
    bool m_bOwnHtml = false;
    bool m_bEditable = false;
    unsigned m_nTableSize = 100;
    bool m_bLeftTitles = false;
};

class CQuorinFormDriver : public CKelmTableDriver, public CFormFields {
public:
    CQuorinFormDriver(CHtml* html = nullptr, unsigned rows = 0, unsigned cols = 0);
    ~CQuorinFormDriver() override;

    // The driver becomes editable and every field not read-only is enabled.
    void EnableFormFields() override;
    // The field list's GetFormData, answering for both bases.
    void GetFormData() override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    // Right-aligns title and data of amount, price, rate, percent and tax-rate fields.
    void DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU* cell) override;
};
