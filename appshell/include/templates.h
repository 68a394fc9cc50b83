#pragma once
// Template screens: pages and forms written as HTML files with "$" variables.
//
//   CTemplateParser      reads a template file line by line and writes it into the page, handing
//                        every variable to the overridable RenderVar; comments, skipped blocks and
//                        the lines of features the company lacks are left out.
//   CHtmlForm            a template bound to a record form (a CKelmForm): its variables name the
//                        record's columns; it draws their labels and fields and collects the
//                        columns it drew.
//   CGenericForm         the CHtmlForm that screens instantiate: a hook object answers first.
//   CCriteriaForm        a template over a field list: the criteria of a report.
//   CReports             the report kinds of a report page with their criteria flags.
//   CReportChooser       the one field "_lReport" of a report page, kept as a profile default.
//   CReportTypeSelector  the report kinds as radio buttons, in one column or in two halves.
//   gotoCustomerLink     the small link that opens a customer, supplier, serial number, project or
//                        contract in a pop-up.
//   CVarHandlers         a hook's variables as one table from name to the member function that
//                        draws it.
//
// The template format (the installation's template files rely on it):
//   - Lines end with CR, LF or CR LF; at most 2,047 characters of a line are read, the rest of a
//     longer line is dropped. A line on which the parser itself writes nothing (an empty line, or
//     only variables that the hook drew) gets no line end; any other line gets one.
//   - "//#" starts a comment that runs to the end of the line, wherever it stands.
//   - A line beginning (after blanks) with "<!--/*-->" starts a block that is dropped up to and
//     including the next line beginning with "<!--*/-->". Blocks do not nest; an unclosed block runs
//     to the end of the file.
//   - Printing through the output filter drops the style blocks: from a line holding "<style" up to
//     and including the line holding "</style>" (in any case).
//   - Feature toggles: a line beginning (after blanks) with one of the marks of kTemplateToggles
//     flips that toggle and is not written. While toggles are on, the first of them in that order
//     decides: a line is written only when the company has its feature. Toggles start off; they
//     keep their state from one ProcessHtmlForm call to the next on the same object.
//   - Variables, scanned from left to right: "$name" (a value), "$$name" (a label) and "$?name" (a
//     query; the hook gets the name with its "?"). A name is letters, digits and "_" "." "'" "-";
//     after a name, braces add an argument: "{" becomes one blank, the text up to "}" is taken as it
//     stands and "}" is dropped ("$field{a b}" gives "field a b"). "$$_s" starts a resource key,
//     made of letters, digits, "_" "-" "'" only (no dot, no braces). "$(" and "$$(" are text, and so
//     is a "$" that starts no name. A variable that the hook does not draw is written as it stands,
//     its braces already turned into blanks. While only scanning, nothing is written and "$$"
//     variables never reach the hook.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "forms.h"
#include "kelmform.h"
#include "options.h"
#include "screens.h"

#include <cassert>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The feature toggles of templates, in the order that decides when several are on.
inline constexpr const char* kTemplateToggles[] = {
    "<!--dsc1-->",  "<!--dsc2-->",  "<!--dsc3-->",  "<!--tax1-->",  "<!--tax2-->",
    "<!--tax3-->",  "<!--auxp1-->", "<!--auxp2-->", "<!--auxq1-->", "<!--auxq2-->",
    "<!--batch-->", "<!--bestbefore-->", "<!--auxd1-->", "<!--auxd2-->",
};
inline constexpr size_t kTemplateToggleCount = sizeof kTemplateToggles / sizeof kTemplateToggles[0];

// ---- CTemplateParser ---------------------------------------------------------------------------------------
class CTemplateParser {
public:
    // Takes the company's features (GetCompany; none without a program object): sales tax, eco tax,
    // stamp duty, auxiliary prices, quantities and dates, batches, best-before dates. The three line
    // discounts are on; every toggle is off; output is on.
    CTemplateParser();
    CTemplateParser(const CTemplateParser&) = default;
    CTemplateParser& operator=(const CTemplateParser&) = default;
    virtual ~CTemplateParser();

    // ---- The virtual operations, in slot order ------------------------------------------------------
    // Toggles, feature filter and variables of one line (no line end in it).
    virtual void ScanInput(const char* line);
    // Processes the file _GetFileName names; with scanOnly nothing is written (a form learns its
    // columns that way). False, with "_sCould_not_open_file" and the name reported, when the file
    // cannot be opened; otherwise whether any line reached ScanInput. In output mode the file ends
    // with "<!-- ProcessHtmlForm(end): <file> -->".
    virtual bool ProcessHtmlForm(bool scanOnly);
    // True when the variable was drawn. Here: "$$" names beginning with "_" write their translation
    // (nothing while scanning); everything else answers false.
    virtual bool RenderVar(const char* name, bool doubleDollar, bool query);
    // The template's path (valid until the next call).
    virtual const char* _GetFileName() = 0;

    bool DoOutput() const { return !m_bScanOnly; }
    bool HasTax1() const { return m_bTax1; }
    bool HasTax2() const { return m_bTax2; }
    bool HasTax3() const { return m_bTax3; }
    bool HasAuxPrice1() const { return m_bAuxPrice1; }
    bool HasAuxPrice2() const { return m_bAuxPrice2; }
    bool HasAuxQty1() const { return m_bAuxQty1; }
    bool HasAuxQty2() const { return m_bAuxQty2; }
    bool HasAuxDisct1() const { return m_bAuxDisct1; }
    bool HasAuxDisct2() const { return m_bAuxDisct2; }
    bool HasAuxDisct3() const { return m_bAuxDisct3; }
    // A screen without a line discount switches its toggle's lines off.
    void SetAuxDisct1(bool on) { m_bAuxDisct1 = on; }
    void SetAuxDisct2(bool on) { m_bAuxDisct2 = on; }
    void SetAuxDisct3(bool on) { m_bAuxDisct3 = on; }

private:
    bool FlipToggle(const char* line);
    bool DroppedByToggle() const;
    bool HasFeature(size_t toggle) const;
    void WriteLine(const char* line);

    bool m_bScanOnly = false;
    bool m_bTax1 = false, m_bTax2 = false, m_bTax3 = false;
    bool m_bAuxPrice1 = false, m_bAuxPrice2 = false;
    bool m_bAuxQty1 = false, m_bAuxQty2 = false;
    bool m_bBatch = false, m_bBestBefore = false;
    bool m_bAuxDate1 = false, m_bAuxDate2 = false;
    bool m_bAuxDisct1 = true, m_bAuxDisct2 = true, m_bAuxDisct3 = true;
    bool m_Toggles[kTemplateToggleCount] = {};
};

// ---- CHtmlForm: a template over a record form ---------------------------------------------------------------
// Variables name the columns of the bound record form: "$$col" draws its label, "$col" its field (in
// a span of class "d" when the form is not editable, unless the no-span flag is set). "$db" and
// "$dbl" write the database identifier and name; any other name is written as escaped text
// without its "$". Every column drawn, or met while scanning, is appended to GetFormCols (a column
// drawn twice is listed twice).
class CHtmlForm : public CTemplateParser, public CDrawRecordStub {
public:
    CHtmlForm();                                      // not editable, spans on, no columns
    ~CHtmlForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* _GetFileName() override;              // GetFileName

    // ---- The virtual operations added here, in slot order -----------------------------------------
    virtual const char* GetFileName() = 0;
    virtual CKelmForm* GetForm() = 0;                 // the bound record form
    virtual void EnableFormFields();                  // editable, and every field of the form enabled
    virtual void GetFormData();                       // the record form reads the posted values
    virtual std::vector<CCol*>& GetFormCols();        // the columns drawn so far
    virtual CCol* GetCol(const char* name);           // the record form's column; null when none
    // The record's time stamp field and the template. Printed (unless the request variable
    // "skipHeader" is set): the template inside a report frame titled with the program's name.
    virtual void DoForm();
    virtual bool OnLookupData(CCol* lookup, CCol* key, bool fetching);   // the record form's hook

    void DrawRecord(bool editable) override;          // sets the editable flag, then DoForm

    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool editable) { m_bEditable = editable; }
    void SetNoSpan(bool noSpan) { m_bNoSpan = noSpan; }

private:
    void DrawColumn(CCol& column, const char* name);

    bool m_bEditable = false;
    bool m_bNoSpan = false;
    std::vector<CCol*> m_Cols;                        // not owned: columns of the record form
};

// ---- CGenericForm -------------------------------------------------------------------------------------------
// Variables go first to the hook object; then "printbtn" (the print and PDF buttons), "stt_update"
// (the button "_aUpdate"), "back" (the button "_aBack" with its image), "backsave" (the same
// without image); then to the record form as in CHtmlForm. The template lies in the installation's
// includes folder ("www/includes/<name>") unless its name is an absolute path. Without a record
// form the form uses an empty one of its own. Hook and record form stay the caller's.
class CGenericForm : public CHtmlForm {
public:
    // Editable, no spans.
    CGenericForm(CRenderVar* hook, CKelmForm* form, const char* name, bool absolute);
    // Over an empty record form; not editable, no spans.
    CGenericForm(CRenderVar* hook, const char* name, bool absolute);
    // Not editable, no spans; a null name is taken as empty.
    CGenericForm(const char* name, bool absolute, CRenderVar* hook = nullptr, CKelmForm* form = nullptr);
    ~CGenericForm() override;

    const char* GetFileName() override;
    CKelmForm* GetForm() override;                    // the bound form, else the own empty one
    void DoForm() override;                           // OnDisplayForm, then CHtmlForm's
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The virtual operation added here: the hook's OnDisplayForm, else the bound form's OnDisplay.
    virtual void OnDisplayForm();

private:
    bool DrawControlVariable(const char* name);

    CRenderVar* m_pHook;                              // not owned; may be null
    CKelmForm* m_pForm;                               // not owned; may be null
    std::string m_sName;
    bool m_bAbsolute;
    std::unique_ptr<CKelmForm> m_pOwnForm;            // made on first use without a bound form
    std::string m_sFileName;                          // result of GetFileName
};

// ---- CCriteriaForm: a template over a field list ------------------------------------------------------------
// "$$_..." writes a translation, "$$field" a field's label, "$field" its control (with the key
// handler okp). A name that is no field writes nothing (unlike CHtmlForm). The field list reads the
// posted values (GetFormData of CFormFields); the derived form names the template (_GetFileName).
class CCriteriaForm : public CTemplateParser, public CQuorinForm {
public:
    CCriteriaForm();
    ~CCriteriaForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;   // always true

    virtual void DoForm();                            // the template with output
    virtual void EnableFormFields();                  // every field enabled, the enabled flag on

    bool IsEnabled() const { return m_bEnabled; }

private:
    bool m_bEnabled = false;
};

// ---- CReports: the report kinds of a report page --------------------------------------------------------------
// An option list (the code as key, the translated title as label) with one entry per report: its
// title key, three criteria flags that the page's client script gets when the report is chosen
// (they say which criteria apply), an explanatory text and a second text.
class CReports : public COptions {
public:
    struct Entry {
        long code = 0;
        unsigned char flag1 = 0;
        unsigned char flag2 = 0;
        std::string explanation;
        unsigned char flag3 = 0;
        std::string text2;
        std::string title;                            // the title as given (a resource key or text)
    };

    // The name stands before the label of a report whose title is no resource key.
    explicit CReports(const char* name = nullptr);

    void AddReport(long code, const char* title, unsigned char flag1, unsigned char flag2, unsigned char flag3,
                   const char* explanation = nullptr, const char* text2 = nullptr);
    // The flags of a code (the last entry of that code); 0 for a code without an entry.
    unsigned char GetCriteriaFlag1(long code) const;
    unsigned char GetCriteriaFlag2(long code) const;
    unsigned char GetCriteriaFlag3(long code) const;
    const Entry* FindReport(long code) const;         // the last entry of the code; null when none
    const char* GetName() const { return m_sName.c_str(); }

private:
    std::vector<Entry> m_Entries;
    std::string m_sName;
};

// ---- CReportChooser: the report chosen on a report page -------------------------------------------------------
// One drop-down field "_lReport" over the document series the current module's entity may report
// on (EnumAvailableSeries, read when the drop-down is first drawn or Series asked for: a chooser
// that only keeps the choice, or draws radio buttons of its own, reads none), set from the user's
// profile default "_lReport". Drawn as a grid of one
// cell: the label cell is the heading "_sReports", the data cell the hidden input "bReport"="1" and
// DrawRadioButtons. Adds the client script "reportchooser.js" to the page.
class CReportChooser : public CQuorinFormDriver {
public:
    explicit CReportChooser(CHtml* html = nullptr);
    ~CReportChooser() override;

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    // Row 0, columns 0 and 1 only: "_lReport" as above; other fields as the driver draws them.
    bool DoField(unsigned row, unsigned col, unsigned flags) override;

    // The choice of the page: here the field's control; report pages draw their radio buttons.
    virtual void DrawRadioButtons();

    // Reads the posted form; with "bReport" posted the chosen value becomes the profile default
    // "_lReport", otherwise a non-zero posted "_lReport" does.
    void StoreDefaults();
    void RestoreDefaults();                           // the field from the profile default

    COptions& Series();

private:
    COptions m_Series;
    bool m_bSeriesRead = false;
    FLD_STRU m_Cell{"_lReport", 1, 1};
};

// ---- CReportTypeSelector: the report kinds as radio buttons ---------------------------------------------------
// A radio field "_lReport" over a CReports list (its selected key is the current report). Both the
// writer and the list stay the caller's.
class CReportTypeSelector : public CFormField {
public:
    CReportTypeSelector(CHtml* html, CReports& reports);

    // The attributes of a report's radio input: rep_rfi, the click handler oc_report with the
    // report's three flags, the key handler okp.
    std::string GetRadioArgs(const char* value, const char* label);
    // A table "DocRadio", a row per report: 0 every report, 1 the first half (rounded up), 2 the
    // rest. A report whose key is not a non-zero number is an empty row; an empty list "&nbsp;".
    void DrawControl(int part);

private:
    void DrawReport(const std::string& key, const std::string& label);

    CHtml* m_pHtml;                                   // not owned
    CReports* m_pReports;                             // not owned
};

// ---- CVarHandlers: a hook's variables as a table ---------------------------------------------------------------
// A hook that draws more than a few variables names them in one table, from the exact name to the
// member function that draws it, built once (a function-local static) and read once a variable:
// every variable no longer walks a chain of comparisons to its end, and each name is listed once.
// A handler answers as RenderVar does (true: drawn); it gets the name, so one handler can serve
// several names. What the table lacks stays the hook's own: names by prefix or pattern, and the
// fall-back to the base class it had before.
template <class Owner>
class CVarHandlers {
public:
    using Handler = bool (Owner::*)(const char* name, bool doubleDollar, bool query);

    // A name listed twice is a program fault.
    CVarHandlers(std::initializer_list<std::pair<std::string_view, Handler>> entries)
    {
        m_Handlers.reserve(entries.size());
        for (const auto& [name, handler] : entries) {
            [[maybe_unused]] const bool added = m_Handlers.emplace(name, handler).second;
            assert(added);
        }
    }

    // The handler of the name; null for a name the table lacks, and for a null name.
    Handler Find(const char* name) const
    {
        if (!name)
            return nullptr;
        const auto found = m_Handlers.find(name);
        return found == m_Handlers.end() ? nullptr : found->second;
    }

    // When the table has the name: true, with the handler's answer (called on owner) in drawn.
    // False, drawn untouched, when it has not.
    bool Render(Owner& owner, const char* name, bool doubleDollar, bool query, bool& drawn) const
    {
        const Handler handler = Find(name);
        if (!handler)
            return false;
        drawn = (owner.*handler)(name, doubleDollar, query);
        return true;
    }

private:
    std::unordered_map<std::string_view, Handler> m_Handlers;
};

// ---- gotoCustomerLink ------------------------------------------------------------------------------------------
// A hidden input "gtent_<n>" (n counts the links of the request from 1) holding the record number,
// then a link that opens the record of that kind in a pop-up through the client function gotoEnt:
// 'c' customer, 's' supplier, 'n' serial number, 'p' project, 't' contract. Nothing for record 0.
// The optional id is given to the link.
void gotoCustomerLink(char kind, unsigned long id, const char* elementId = nullptr);
