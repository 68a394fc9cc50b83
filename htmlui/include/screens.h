#pragma once
// The skeletons of list and record screens, and the small helpers every screen uses.
//
//   CBasicBrowser      a paged list over a cursor that a derived screen supplies (CursorOpen,
//                      CursorFetch, ListRow); its first and last rows and mode live in a CState.
//   CBasicDetails      a record screen with add, modify, display and delete steps; its record id
//                      lives in the session under "<prefix>:rfi".
//   html               one element with an optional class.
//   CRenderVar         the hook object of template variables.
//   CTimeFrameForm     a from/to date pair kept under two user-profile keys.
//   C5MonthYearPlugin  the year and month option lists.
// BuildQueryLine lives in querylink.h, MakeVarName in kelmtable.h.

#include "formfield.h"
#include "htmltable.h"
#include "kelmmodule.h"
#include "options.h"

#include <string>

class CMyDateTime;

// Codes of CBasicBrowser::ListRow.
enum : unsigned {
    lrTitle = 0,        // the title row
    lrData = 1,         // a data row; the answer is the number of rows it consumed
    lrEnd = 2,          // after the last row, only when some row was listed
    lrHeader = 240,     // once per run, before any row
    lrSkipped = 255,    // a row before the current page
};

// ---- CBasicBrowser --------------------------------------------------------------------------------------------
class CBasicBrowser {
public:
    explicit CBasicBrowser(const char* prefix);
    CBasicBrowser(const CBasicBrowser& other) = default;
    CBasicBrowser& operator=(const CBasicBrowser& other) = default;
    virtual ~CBasicBrowser();

    // The virtual operations, in slot order.
    virtual bool ListItems(const char* source, int line);
    virtual bool CursorOpen();                        // false
    virtual bool CursorFetch(bool skip);              // false
    virtual void CursorClose();
    virtual void DrawCommands(modeType mode);
    virtual unsigned ListRow(unsigned code);          // 0
    virtual void PrintListTitleAndControls(const char* source, int line);
    virtual bool NoRecordsMessage();
    virtual void PrepareReport();

    // Runs the list screen in the modes 101, 102, 120 and 502 (and whenever the page is printed).
    bool Run();

    void SetListTitle(const char* title) { m_sListTitle = title ? title : ""; }
    const char* GetListTitle() const { return m_sListTitle.c_str(); }
    void SetListAll(bool on) { m_bListAll = on; }
    void SetHeaderAlways(bool on) { m_bHeaderAlways = on; }
    void SetShowRecent(bool on) { m_bShowRecent = on; }
    bool ShowRecent() const { return m_bShowRecent; }
    bool Listed() const { return m_bListed; }
    unsigned LastListed() const { return m_nLastListed; }
    CState& State() { return m_State; }

    // The most rows a list of recent rows shows.
    static constexpr unsigned kRecentRowsMax = 21;

protected:
    void MovePage();
    void WriteRecordCount();

    CState m_State;
    std::string m_sListTitle;
    bool m_bListed = false;
    unsigned m_nLastListed = 0;
    bool m_bListAll = false;
    bool m_bHeaderAlways = false;
    bool m_bShowRecent = false;
};

// ---- CBasicDetails --------------------------------------------------------------------------------------------
class CBasicDetails {
public:
    explicit CBasicDetails(const char* prefix);
    CBasicDetails(const CBasicDetails& other) = default;
    CBasicDetails& operator=(const CBasicDetails& other) = default;
    virtual ~CBasicDetails();

    // The virtual operations, in slot order.
    virtual bool CanDelete();
    virtual bool CanEdit();
    virtual bool IsDataValid();                       // true
    virtual void ClearObject();
    virtual void ProcessFormData();
    virtual void DisplayForm();
    virtual bool Manager();                           // false
    virtual bool AddObject();                         // true
    virtual bool ModifyObject();                      // true
    virtual bool DisplayObject();                     // true
    virtual void DisplayHome();                       // a placeholder
    virtual unsigned long GetRFI();
    virtual void SetRFI(unsigned long id);
    virtual void Reset();

    void SetDelete(bool on) { m_bCanDelete = on; }
    void SetEdit(bool on) { m_bCanEdit = on; }
    CState& State() { return m_State; }
    CHtml& Html() { return m_Html; }

protected:
    CHtml m_Html;
    CState m_State;
    bool m_bCanDelete = false;
    bool m_bCanEdit = false;
    bool m_bRFIRead = false;
};

// "<tag class=\"cls\">text</tag>"; without a class "<tag >text</tag>". The text is written as it stands.
void html(const char* tag, const char* text, const char* cls = nullptr);

// ---- CRenderVar: template variables -------------------------------------------------------------------
class CRenderVar {
public:
    virtual ~CRenderVar() = default;
    // True when the variable was written; the base handles none.
    virtual bool RenderVar(const char* name, bool doubleDollar, bool query);
    virtual void OnDisplayForm();
};

// ---- CTimeFrameForm: a from/to date pair ------------------------------------------------------------------
class CTimeFrameForm {
public:
    // The dates stay the caller's; the keys name the user-profile values and the form fields.
    CTimeFrameForm(const char* fromKey, CMyDateTime& from, const char* toKey, CMyDateTime& to);

    // The dates from the post or the user profile; a from date with neither goes back 360 days.
    void GetValues();
    void RenderForm();
    void SetReadonly(bool readonly) { m_bReadonly = readonly; }
    void SetButtonTitle(const char* title) { m_sButtonTitle = title ? title : ""; }

    CFormField& FromField() { return m_From; }
    CFormField& ToField() { return m_To; }

private:
    std::string m_sFromKey;
    std::string m_sToKey;
    CMyDateTime* m_pFrom;
    CMyDateTime* m_pTo;
    CFormField m_From;
    CFormField m_To;
    bool m_bReadonly = false;
    std::string m_sButtonTitle;
};

// ---- C5MonthYearPlugin: year and month lists --------------------------------------------------------------
class C5MonthYearPlugin {
public:
    // The previous, current and next year; selected: the year, or the current one for -1.
    COptions* Years(int year);
    // 1 to 12; selected: the month, or the current one for -1.
    COptions* Months(int month);

private:
    COptions m_Years;
    COptions m_Months;
};
