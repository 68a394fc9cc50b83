// Report pages: the criteria form, the report list, the report chooser and the report-type radios.
#include "templates.h"

#include "doctypes.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Provides the pieces of a report page: a template form of criteria fields, a list of reports with
// their flags, a chooser that remembers the user's choice, and a radio table offering the reports.
// This field name ties chooser and radios together: the chooser registers its field and keeps the
// profile default under it, and the selector takes it as its own name. CReports holds each added
// report as an option for display and as an Entry for its flags; the selector walks the options
// and finds the Entry by numeric code.
constexpr const char* kReportField = "_lReport";

// A report's key is a code when it is a number other than 0; other keys stand for empty rows.
bool IsReportCode(const std::string& key)
{
    if (key.empty())
        return false;
    // A leading minus is allowed: "-12" is a code, while "-", "1a" and "0" are not.
    size_t start = key[0] == '-' ? 1 : 0;
    if (start == key.size() || key.find_first_not_of("0123456789", start) != std::string::npos)
        return false;
    return std::atol(key.c_str()) != 0;
}

}  // namespace

// ---- CCriteriaForm -------------------------------------------------------------------------------------------

CCriteriaForm::CCriteriaForm() = default;
CCriteriaForm::~CCriteriaForm() = default;

// Replaces the inherited display with a plain pass that writes the template, so no separate
// print-out is started here.
void CCriteriaForm::DoForm() { ProcessHtmlForm(false); }

void CCriteriaForm::EnableFormFields()
{
    EnableField(nullptr, true);
    m_bEnabled = true;
}

bool CCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // A scan is answered without looking up the field, so it collects nothing from a criteria
    // form.
    if (!DoOutput())
        return true;
    if (doubleDollar && name[0] == '_') {
        cgiouts(qvString2(nullptr, name));
        return true;
    }
    CFormField* field = GetField(name);
    // An unknown name counts as handled and leaves a gap; returning false would make the parser
    // write the variable's text.
    if (!field)
        return true;
    if (doubleDollar)
        field->DrawLabel();
    else
        field->DrawControl("onkeypress=\"return okp(this,event)\"");
    return true;
}

// ---- CReports --------------------------------------------------------------------------------------------------

CReports::CReports(const char* name) : m_sName(name ? name : "") {}

void CReports::AddReport(long code, const char* title, unsigned char flag1, unsigned char flag2, unsigned char flag3,
                         const char* explanation, const char* text2)
{
    // The option's key is the code in decimal, which lets the selector get back from an option to
    // its Entry with atol.
    const std::string key = std::to_string(code);
    Add(key.c_str(), title ? title : "");
    Entry entry;
    entry.code = code;
    entry.flag1 = flag1;
    entry.flag2 = flag2;
    entry.explanation = explanation ? explanation : "";
    entry.flag3 = flag3;
    entry.text2 = text2 ? text2 : "";
    entry.title = title ? title : "";
    m_Entries.push_back(entry);
}

const CReports::Entry* CReports::FindReport(long code) const
{
    // Searches from the back, so if a code was added twice the later entry supplies flags and
    // title, although both options stay in the list. The result points into m_Entries and should
    // not be held across another AddReport.
    for (auto entry = m_Entries.rbegin(); entry != m_Entries.rend(); ++entry) {
        if (entry->code == code)
            return &*entry;
    }
    return nullptr;
}

unsigned char CReports::GetCriteriaFlag1(long code) const
{
    const Entry* entry = FindReport(code);
    // An unknown code gives 0, which callers cannot tell from a flag that is 0.
    return entry ? entry->flag1 : 0;
}

unsigned char CReports::GetCriteriaFlag2(long code) const
{
    const Entry* entry = FindReport(code);
    return entry ? entry->flag2 : 0;
}

unsigned char CReports::GetCriteriaFlag3(long code) const
{
    const Entry* entry = FindReport(code);
    return entry ? entry->flag3 : 0;
}

// ---- CReportChooser --------------------------------------------------------------------------------------------

CReportChooser::CReportChooser(CHtml* html) : CQuorinFormDriver(html, 1, 1)
{
    // The field is given the address of m_Series while that list is still unread; Series fills it
    // before drawing. The field has to exist before RestoreDefaults looks it up by name.
    FormAddField(ftDropDown, kReportField, fdtChar, &m_Series, 40);
    RestoreDefaults();
    EnableFormFields();
    CAppStatus::AddClientScript("reportchooser.js");
}

CReportChooser::~CReportChooser() = default;

// One shared cell serves all positions, so the row and column do not matter.
FLD_STRU& CReportChooser::FieldData(unsigned, unsigned) { return m_Cell; }

bool CReportChooser::DoField(unsigned row, unsigned col, unsigned flags)
{
    // Accepts row 0 with columns 0 and 1; false tells the driver there is no such field.
    if (row != 0 || col > 1)
        return false;
    if (std::strcmp(FieldData(row, col).name, kReportField) != 0)
        return CQuorinFormDriver::DoField(row, col, flags);
    // The same cell is asked for its heading and for its content, and the flag tells the two calls
    // apart.
    if (flags & cellTitle) {
        par("LstHd1", "%s", qvString2(nullptr, "_sReports"));
        return true;
    }
    // Marks the posted page as one that showed the chooser; StoreDefaults tests for it.
    cgiHiddenInput("bReport", "1");
    DrawRadioButtons();
    return true;
}

void CReportChooser::DrawRadioButtons()
{
    // Called for its effect: it fills the list the field draws from.
    Series();
    if (CFormField* field = GetField(kReportField))
        field->DrawControl();
}

COptions& CReportChooser::Series()
{
    if (!m_bSeriesRead) {
        // Set before reading, so the series are enumerated once even if none turn up.
        m_bSeriesRead = true;
        EnumAvailableSeries(m_Series, Frame.GetEntType());
    }
    return m_Series;
}

void CReportChooser::StoreDefaults()
{
    // Has to run first, so that the field holds the posted value when it is read below.
    GetFormData();
    CFormField* field = GetField(kReportField);
    const std::string chosen = field ? field->GetString() : "";
    // With the marker present the choice is stored even when it is empty. Without it only a posted
    // number other than 0 is stored, so a page that lacked the chooser leaves the old default
    // alone.
    if (*GetCGIValue("bReport")) {
        SetProfileDft(kReportField, chosen.c_str());
        return;
    }
    const long posted = GetCGILong(kReportField);
    if (posted != 0)
        SetProfileDftN(kReportField, static_cast<unsigned long>(posted));
}

void CReportChooser::RestoreDefaults()
{
    if (CFormField* field = GetField(kReportField))
        field->SetString(GetProfileDft(kReportField));
}

// ---- CReportTypeSelector ---------------------------------------------------------------------------------------

CReportTypeSelector::CReportTypeSelector(CHtml* html, CReports& reports)
    : CFormField(ftRadio, 0, kReportField, kReportField, fdtChar, &reports, 32, 0, 0x31000), m_pHtml(html),
      m_pReports(&reports)
{
}

std::string CReportTypeSelector::GetRadioArgs(const char* value, const char* label)
{
    // The code fetches the three flags handed to the client script. For value "12" with flags 1, 0
    // and 2 the call reads oc_report(this,event,1,0,2).
    const long code = std::atol(value ? value : "");
    return std::string("rep_rfi=\"") + (value ? value : "") + "\" onclick=\"return oc_report(this,event," +
           std::to_string(m_pReports->GetCriteriaFlag1(code)) + "," +
           std::to_string(m_pReports->GetCriteriaFlag2(code)) + "," +
           std::to_string(m_pReports->GetCriteriaFlag3(code)) +
           ");\" onkeypress=\"return okp(this,event);\"";
}

void CReportTypeSelector::DrawControl(int part)
{
    OptionEntries& reports = m_pReports->GetValues();
    if (reports.empty()) {
        cgiouts("&nbsp;");
        return;
    }
    // Rounds up, so the first half gets the odd report: of 5, part 1 draws indexes 0 to 2 and part
    // 2 draws 3 and 4. Other part values draw the whole list.
    const size_t half = (reports.size() + 1) / 2;
    const size_t from = part == 2 ? half : 0;
    const size_t to = part == 1 ? half : reports.size();
    m_pHtml->TableBegin("DocRadio");
    for (size_t i = from; i < to; ++i) {
        m_pHtml->RowBegin();
        DrawReport(reports[i]->first, reports[i]->second);
        m_pHtml->RowEnd();
    }
    m_pHtml->TableEnd();
}

// A report's title is its translated resource key; a title that is no key is the list's name and
// the label, written as escaped text.
void CReportTypeSelector::DrawReport(const std::string& key, const std::string& label)
{
    // Such an option still takes up a row, drawn as one empty cell in place of the radio and label
    // cells.
    if (!IsReportCode(key)) {
        m_pHtml->CellBeginL(2);
        m_pHtml->CellEnd();
        return;
    }
    // May be null, since an option need not have an Entry; the label is then used.
    const CReports::Entry* entry = m_pReports->FindReport(std::atol(key.c_str()));
    std::string text, title;
    if (entry && entry->title[0] == '_') {
        text = qvString2(nullptr, entry->title.c_str());
        // The title stands inside a double-quoted attribute, so quotes in the translation have to
        // be replaced there, while the label shows the translation as it is.
        title = QuotesAsReferences(text.c_str());
    } else {
        const std::string name = m_pReports->GetName();
        text = HtmlEscaped((name.empty() ? label : name + " " + label).c_str());
        title = text;
    }
    // Compared as text, not as numbers: a selected "012" would not match the key "12".
    const bool current = key == m_pReports->m_sSelected;
    // Drops one leading underscore: _lReport becomes lReport, and the radio for key 12 gets the id
    // lReport12.
    const std::string radioName = Name()[0] == '_' ? Name() + 1 : Name();
    m_pHtml->CellBeginL(1, "DocType1");
    DivBegin("rep");
    cgiout("<input type=\"radio\" class=\"InpEdCbLst\" name=\"%s\" id=\"%s%s\" value=\"%s\" title=\"%s\"%s %s />",
           radioName.c_str(), radioName.c_str(), key.c_str(), key.c_str(), title.c_str(), current ? " checked" : "",
           GetRadioArgs(key.c_str(), label.c_str()).c_str());
    DivEnd();
    m_pHtml->CellEnd();
    m_pHtml->CellBeginL(1);
    cgiout("<label class=\"%s\" rep_rfi=\"%s\">", current ? "DocSel" : "DocType", key.c_str());
    cgiouts(text.c_str());
    cgiouts("</label>");
    m_pHtml->CellEnd();
}
