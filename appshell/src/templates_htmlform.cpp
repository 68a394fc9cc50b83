// CHtmlForm and CGenericForm: templates whose variables name the columns of a record form.
#include "templates.h"

#include "basicapp.h"
#include "controls.h"
#include "kelmtable.h"
#include "listing.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

// The record form of a generic form that was given none: it has no columns.
class CEmptyRecordForm : public CKelmForm {
public:
    CEmptyRecordForm() : CKelmForm(nullptr) {}
    const char* ID() override { return "gfm"; }
    const char* TableName() override { return ""; }
};

// A printed template: the heading with the program's name above the template.
class CTemplatePrint : public CPrintOut {
public:
    // Holds a reference, so the form has to outlive the print-out; CHtmlForm::DoForm creates the
    // print-out as a local for just one report.
    explicit CTemplatePrint(CHtmlForm& form) : m_form(form) {}
    void DrawTitle() override
    {
        CBasicApp* app = GetApp();
        cgiouts(qvString2(nullptr, app ? app->Name() : ""));
    }
    // Calls the parser directly. Going through DoForm while printing could start another print-out
    // inside this one.
    void DrawBody(const char*, int) override { m_form.ProcessHtmlForm(false); }

private:
    CHtmlForm& m_form;
};

bool Is(const char* name, const char* text) { return std::strcmp(name, text) == 0; }

// The input kinds that take the focus without having their text selected.
bool FocusWithoutSelect(ftType kind) { return kind == ftDropDown || kind == ftCheckBox || kind == ftRadio; }

}  // namespace

// ---- CHtmlForm ---------------------------------------------------------------------------------------------

CHtmlForm::CHtmlForm() = default;
CHtmlForm::~CHtmlForm() = default;

// The parser asks for its file through this method, which passes the question on to the form's own
// GetFileName.
const char* CHtmlForm::_GetFileName() { return GetFileName(); }

// One dollar draws a column's data, two dollars draw its label. The result is true on every path,
// so the parser never falls back to writing the variable's own text.
bool CHtmlForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar) {
        if (!DoOutput())
            return true;
        // Resource keys are recognised before the column lookup, so a label for a column whose
        // name starts with an underscore cannot be asked for this way.
        if (name[0] == '_') {
            cgiouts(qvString2(nullptr, name));
            return true;
        }
    }
    // A name that is no column is still answered: "db" and "dbl" give database details, and other
    // names go to cgiData.
    CCol* column = GetCol(name);
    if (!column) {
        if (!DoOutput())
            return true;
        if (Is(name, "db"))
            cgiouts(GetDBID());
        else if (Is(name, "dbl"))
            cgiouts(GetDatabaseName());
        else
            cgiData(name);
        return true;
    }
    if (doubleDollar) {
        GetForm()->DrawFieldLabel(name);
        return true;
    }
    if (DoOutput())
        DrawColumn(*column, name);
    // Runs while scanning as well as while writing, so a scan-only pass can collect the columns
    // without drawing them. This method just appends: a column placed twice is listed twice.
    // Labels return earlier and are not collected.
    m_Cols.push_back(column);
    return true;
}

void CHtmlForm::DrawColumn(CCol& column, const char* name)
{
    CKelmForm* form = GetForm();
    // The span is for values shown as text; an editable form draws its fields without it.
    const bool span = !m_bNoSpan && !m_bEditable;
    if (span)
        SpanBegin("d");
    form->DrawFieldData(name, false, false, nullptr);
    if (span)
        SpanEnd();
    // A field can take the focus only if the form is editable, the column is not read-only and at
    // least one of the two display flags is set. Drop-downs, check boxes and radios are reported
    // with `false`, as they have no text to select.
    if (m_bEditable && !column.Readonly() && (column.GetDispFlags() & (dfExplicit | dfEdit))) {
        const std::string id = form->GetColIDSuffixed(name);
        CAppStatus::SetFocusField(id.c_str(), !FocusWithoutSelect(column.GetInputType()));
    }
}

void CHtmlForm::EnableFormFields()
{
    // Two states are needed: this flag steers DrawColumn, while the record form has to enable the
    // fields themselves.
    m_bEditable = true;
    if (CKelmForm* form = GetForm())
        form->EnableAllFields();
}

void CHtmlForm::GetFormData()
{
    if (CKelmForm* form = GetForm())
        form->GetFormData();
}

// Hands out the live list, which rendering passes fill; columns appear in the order the template
// places them.
std::vector<CCol*>& CHtmlForm::GetFormCols() { return m_Cols; }

// Null covers a missing form, a null name and an unknown column alike, so RenderVar needs just one
// test.
CCol* CHtmlForm::GetCol(const char* name)
{
    CKelmForm* form = GetForm();
    return form && name ? form->GetCol(name) : nullptr;
}

void CHtmlForm::DoForm()
{
    // With skipHeader set, a print request also takes the direct way and gets the template without
    // the print-out's heading.
    if (!CAppStatus::IsPrinting() || VarGetBool("skipHeader")) {
        if (CKelmForm* form = GetForm())
            form->RenderRecTimeStamp();
        ProcessHtmlForm(false);
        return;
    }
    CTemplatePrint print(*this);
    print.DrawReport(true);
}

bool CHtmlForm::OnLookupData(CCol* lookup, CCol* key, bool fetching)
{
    CKelmForm* form = GetForm();
    return form && form->OnLookupData(lookup, key, fetching);
}

void CHtmlForm::DrawRecord(bool editable)
{
    // Has to be set before DoForm, because DrawColumn reads it for each column during the pass.
    m_bEditable = editable;
    DoForm();
}

// ---- CGenericForm --------------------------------------------------------------------------------------------

CGenericForm::CGenericForm(CRenderVar* hook, CKelmForm* form, const char* name, bool absolute)
    : m_pHook(hook), m_pForm(form), m_sName(name ? name : ""), m_bAbsolute(absolute)
{
    // Fields are editable from construction here, whereas the other constructors set no editable
    // flag and leave that to DrawRecord or EnableFormFields.
    SetNoSpan(true);
    SetEditable(true);
}

CGenericForm::CGenericForm(CRenderVar* hook, const char* name, bool absolute)
    : CGenericForm(name, absolute, hook, nullptr)
{
}

CGenericForm::CGenericForm(const char* name, bool absolute, CRenderVar* hook, CKelmForm* form)
    : m_pHook(hook), m_pForm(form), m_sName(name ? name : ""), m_bAbsolute(absolute)
{
    SetNoSpan(true);
}

CGenericForm::~CGenericForm() = default;

const char* CGenericForm::GetFileName()
{
    // Kept in a member so that the returned pointer outlives the call; the next call overwrites
    // it. A relative name such as order.htm is looked up as www/includes/order.htm through
    // DirPath.
    m_sFileName = m_bAbsolute ? m_sName : DirPath(("www/includes/" + m_sName).c_str());
    return m_sFileName.c_str();
}

// Never returns null, so the inherited methods always find a form. A form passed in is borrowed;
// the empty substitute is created on first need and owned by this object.
CKelmForm* CGenericForm::GetForm()
{
    if (m_pForm)
        return m_pForm;
    if (!m_pOwnForm)
        m_pOwnForm = std::make_unique<CEmptyRecordForm>();
    return m_pOwnForm.get();
}

void CGenericForm::DoForm()
{
    // The display hook runs before the template is read, for printing as well, so values it sets
    // reach the output.
    OnDisplayForm();
    CHtmlForm::DoForm();
}

void CGenericForm::OnDisplayForm()
{
    // The hook takes precedence, and the record form's OnDisplay is then not called from here. The
    // empty substitute form is not notified either, since it is not in m_pForm.
    if (m_pHook)
        m_pHook->OnDisplayForm();
    else if (m_pForm)
        m_pForm->OnDisplay();
}

bool CGenericForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // The order gives priority: the hook can take over a button or column name, and a button name
    // hides a column of the same name.
    if (m_pHook && m_pHook->RenderVar(name, doubleDollar, query))
        return true;
    if (DrawControlVariable(name))
        return true;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

// The buttons a template may place; while scanning they are only recognised.
bool CGenericForm::DrawControlVariable(const char* name)
{
    const bool print = Is(name, "printbtn");
    if (!print && !Is(name, "stt_update") && !Is(name, "back") && !Is(name, "backsave"))
        return false;
    if (!DoOutput())
        return true;
    // Both links carry the session number: for 42 the format texts give print=42 and
    // print=42&pdf=1.
    if (print) {
        const unsigned long sid = Session.GetSID(true);
        const std::string printLink = BuildQueryLine("print=%lu", sid);
        DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", printLink.c_str());
        const std::string pdfLink = BuildQueryLine("print=%lu&pdf=1", sid);
        DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdfLink.c_str());
    } else if (Is(name, "stt_update")) {
        DrawControl("_aUpdate");
    } else if (Is(name, "back")) {
        DrawControl("_aBack", "back.png");
    } else {
        // "backsave" draws the same _aBack control as "back", but without the image.
        DrawControl("_aBack");
    }
    return true;
}
