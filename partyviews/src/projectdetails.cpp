// The project record screen: its states and rights, loading, the add, modify and delete cycles, the
// sales and account pages, the toolbar, the hosted document screen and the record page form.
#include "projectdetails.h"
#include "recordstates.h"

#include "prodanalytics.h"

#include "docdetails.h"

#include "screenkit.h"
#include "paytypes.h"
#include "topmenu.h"

#include "basicapp.h"
#include "privileges.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

using recordstates::RecordNumber;
using recordstates::RequestState;

// Details uses this to send a record that is shown, not edited, back to step 1 when its step is
// another number, such as the 0 that starts an add or a modify.
bool KnownStep(unsigned step) { return step == 1 || step == 2 || step == 3 || step == 4 || step == 9; }

// Takes leading spaces off the title, so that it sorts by its first letter. Only spaces count, not
// tabs. "  Roof" becomes "Roof", and a title of spaces alone becomes empty. Add and Modify call it
// between reading the form and saving.
void TrimLeft(CProjectFile& projects)
{
    std::string title = projects.GetStr("prj_title");
    const size_t first = title.find_first_not_of(' ');
    title.erase(0, first == std::string::npos ? title.size() : first);
    projects.Set("prj_title", title.c_str());
}

// The documents shown inside a project page are customer documents: the screen of the documents
// takes its letter from the module while it runs.
class CustomerDocuments {
public:
    // The kind in force is kept and put back by the destructor, so every way out of HostedDocument
    // restores the module's own letter.
    CustomerDocuments() : m_eKind(Frame.GetEntType()) { Frame.SetEntType(etCustomer); }
    ~CustomerDocuments() { Frame.SetEntType(m_eKind); }
    // A copy would put the kind back a second time, perhaps after someone had changed it on
    // purpose.
    CustomerDocuments(const CustomerDocuments&) = delete;
    CustomerDocuments& operator=(const CustomerDocuments&) = delete;

private:
    EntTypeEnum m_eKind;
};

}  // namespace

// ---- CProjectRecordForm -------------------------------------------------------------------------------------------

CProjectRecordForm::CProjectRecordForm(CProjectFile& projects) : m_Projects(projects)
{
    // Switched on as soon as a form exists, before Details loads or saves anything through the
    // same record object. Display writes the matching time stamp into the page.
    m_Projects.ActivateRecTimeStampCheck();
}

CProjectRecordForm::~CProjectRecordForm() = default;

const char* CProjectRecordForm::_GetFileName()
{
    // The path is kept in a member because the caller gets a bare pointer into it. The pointer
    // holds until the next call changes the text or the form is destroyed.
    m_sPath = DirPath(dirIncludes, m_bHeaderOnly ? "prj_id.html" : "prj_record.html");
    return m_sPath.c_str();
}

CCol* CProjectRecordForm::GetCol(const char* name) { return m_Projects.GetCol(name); }

// Resolves one name of the template, first in the base class and then as a column of the project.
// It works in two passes: with output off it only collects the columns in m_Cols, with output on
// it draws them too.
bool CProjectRecordForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (CTemplateParser::RenderVar(name, doubleDollar, query))
        return true;
    CCol* column = GetCol(name);
    if (!column) {
        // Reported only while drawing, so the silent collecting pass does not raise the same error
        // for a name.
        if (DoOutput())
            TrackError(errInvalidInput, "%s not found in %s", name, _GetFileName());
        return false;
    }
    bool listed = false;
    for (CCol* drawn : m_Cols)
        listed = listed || drawn == column;
    // A column named twice in the template is collected once. A double-dollar name stands for the
    // label alone, so it does not make the column a field to be read from the form.
    if (!doubleDollar && !listed)
        m_Cols.push_back(column);
    if (!DoOutput())
        return true;
    if (doubleDollar) {
        m_Projects.DrawFieldLabel(name);
        return true;
    }
    // The span goes around plain values only. While editing, the field is drawn without it.
    if (!m_bEditing)
        SpanBegin("d");
    m_Projects.DrawFieldData(name, false, false, nullptr);
    if (!m_bEditing)
        SpanEnd();
    return true;
}

void CProjectRecordForm::Display()
{
    if (!CAppStatus::IsPrinting()) {
        if (CBasicApp* app = GetApp())
            app->AddCSS("ent_record.css");
        cgiouts("<style type=\"text/css\">\n");
        if (!m_bEditing)
            cgiouts("div#Contacts { height:auto; }\n");
        cgiouts("</style>\n");
    }
    DrawBefore();
    ProcessHtmlForm(false);
    m_Projects.RenderRecTimeStamp();
}

void CProjectRecordForm::GetFormData()
{
    // Runs the template without output to learn its fields, so the columns read from the request
    // are those the template names. The header-only flag must not be set by then, or just the
    // fields of prj_id.html would be read. Details sets it after any saving is done.
    if (m_Cols.empty())
        ProcessHtmlForm(true);
    CBasicForm::GetFormData(&m_Cols);
}

// ---- CProjectDetails ----------------------------------------------------------------------------------------------

CProjectDetails::CProjectDetails(EntTypeEnum kind) : CBasicDetails("WDet"), m_eKind(kind)
{
    m_ProjectFile.SetUserLog(true);
    m_ProjectFile.SetEntity(kind);                    // the record's attributes are the kind's
}

CProjectDetails::~CProjectDetails() = default;

// Needs both the right of the user and a flag of the record. LoadRecord sets the flag, so the
// answer means something only after a load.
bool CProjectDetails::CanDelete() { return m_bCanDelete && CheckModulePermission('d'); }

bool CProjectDetails::CanEdit() { return m_bCanEdit && CheckModulePermission('e'); }

bool CProjectDetails::LoadRecord(unsigned long id)
{
    // The flags are cleared first, so a failed load cannot leave the rights of the record shown
    // before.
    m_bCanEdit = m_bCanDelete = false;
    if (id == 0 || !m_ProjectFile.RowLoad(strfmt("rfi=%lu", id))) {
        TrackError(errWarning, "LoadRecord(%ld) failed", static_cast<long>(id));
        m_ProjectFile.RowClear();
        return false;
    }
    m_bCanEdit = true;
    m_bCanDelete = m_ProjectFile.RowCanDelete();
    // Every successful load, also one made for a change, puts the project among the recently used
    // ones that the home page lists.
    SetRecentObject(m_ProjectFile.TableName(), id);
    return true;
}

void CProjectDetails::ProdAnalytics(unsigned long id)
{
    CProdAnalytics(m_eKind, static_cast<uint32_t>(id)).Overview(0);
}

void CProjectDetails::PrintRecord(CHtml&, dhd_stru&, bool) {}

void CProjectDetails::AccountRow(CHtml&, dhd_stru&, bool) {}

// Works over two or more requests. Step 0 prepares an empty row and moves on to step 1. Each later
// request builds the row anew and fills it from the form, because the record object does not
// outlive a request.
void CProjectDetails::Add(CProjectRecordForm& form, bool save)
{
    if (m_State.GetStep() == 0) {
        m_ProjectFile.SetMode(modeAdd, true);
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)m_ProjectFile.RowAdd();
        m_State.SetStep(1);
        // Drops the number of the project shown before, which the new row must not take over.
        SetRFI(0);
        return;
    }
    m_ProjectFile.SetMode(modeAdd, true);
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)m_ProjectFile.RowAdd();
    form.GetFormData();
    // Without Save the typed values stay in the row, and Details draws the form again with them. A
    // failed save below keeps modeAdd too, with the same effect.
    if (!save)
        return;
    TrimLeft(m_ProjectFile);
    if (!m_ProjectFile.RowSave()) {
        TrackError(errWarning, "Failed to save %s", m_ProjectFile.TableName());
        return;
    }
    const unsigned long id = m_ProjectFile.GetCurrentRFI();
    SetRFI(id);
    SetRecentObject(m_ProjectFile.TableName(), id);
    // In this state Details returns false, so Manager goes on to the home page, where the new
    // project stands among the recent ones.
    m_State.SetState(modeView);
    m_State.SetStep(1);
}

// Loads the stored record on every request. Step 0 only opens the form, later steps lay the typed
// values over the loaded row, and Save writes them.
void CProjectDetails::Modify(CProjectRecordForm& form, bool save)
{
    const unsigned long id = GetRFI();
    if (!LoadRecord(id)) {
        TrackError(errProgram, "%s", Text("_eCould_not_save_your_data"));
        m_State.SetState(modeDetails);
        m_State.SetStep(1);
        return;
    }
    if (m_State.GetStep() == 0) {
        m_ProjectFile.SetMode(modeModify, true);
        m_State.SetStep(1);
        return;
    }
    m_ProjectFile.SetMode(modeModify, true);
    // The loaded row is put into modification before the form is read, so the typed values land on
    // a row that is ready to be saved.
    if (!m_ProjectFile.RowModifyLoaded()) {
        TrackError(errProgram, "%s", Text("_eCould_not_save_your_data"));
        return;
    }
    form.GetFormData();
    if (!save)
        return;
    TrimLeft(m_ProjectFile);
    CAttrs attributes(m_ProjectFile);
    // The attributes are written only after the row itself was saved. If either fails the state
    // stays modeModify, and the form comes back with the typed values.
    if (!m_ProjectFile.RowSave() || !attributes.ListSaveData(modeModify)) {
        TrackError(errProgram, "%s", Text("_eCould_not_save_your_data"));
        return;
    }
    m_State.SetState(modeDetails);
    m_State.SetStep(1);
    m_ProjectFile.SetMode(modeDetails, true);
    // Loaded again so that the page shows what was stored, not what was typed, and so that the
    // rights are worked out afresh.
    LoadRecord(id);
}

void CProjectDetails::Delete(bool confirmed)
{
    const unsigned long id = GetRFI();
    // The load must come first, because CanDelete reads the flag it sets. Without a confirmation
    // or the right to delete, the request ends on the details page.
    if (!LoadRecord(id) || !confirmed || !CanDelete()) {
        m_State.SetState(modeDetails);
        return;
    }
    CMyDB* db = ::GetDatabase();
    if (!db || !db->BeginWork()) {
        TrackError(errProgram, "%s", Text("_sError_during_processing"));
        m_State.SetState(modeDetails);
        return;
    }
    // A failed delete and a failed commit both end in the rollback, so the work begun above is not
    // left open.
    if (!m_ProjectFile.ExecDelete(strfmt("rfi=%lu", id)) || !db->CommitWork()) {
        db->RollbackWork();
        TrackError(errProgram, "%s", Text("_sError_during_processing"));
        m_State.SetState(modeDetails);
        return;
    }
    // Reached only after the commit, so a project whose delete failed keeps its place among the
    // recent ones.
    SetRecentObject(m_ProjectFile.TableName(), id, true);
    m_ProjectFile.RowClear();
    Reset();
}

// Compares with the project now loaded, so LoadRecord must have run before. A number of 0 on
// either side is refused without a query, and the table is checked first because a query on a
// missing one would fail.
bool CProjectDetails::OwnDocument(unsigned long doc)
{
    const unsigned long project = m_ProjectFile.GetCurrentRFI();
    return doc != 0 && project != 0 && m_Db.TableExists("doc_c_dhd") &&
           m_Db.ExistAny("doc_c_dhd WHERE rfi=%lu AND dhd_prj=%lu", doc, project);
}

// "docrfi" of one of this project's documents shows it inside the page; true when it did.
bool CProjectDetails::HostedDocument()
{
    // Declared before the document screen and so destroyed after it: the customer letter is in
    // force for the whole life of that screen, its constructor and destructor included.
    CustomerDocuments letter;
    CDocDetails document;
    // A request that moves the project page to another step or state closes the document kept from
    // before.
    if (PresentInCGI("WDet:step") || PresentInCGI("WDet:stt"))
        document.ResetState();
    if (PresentInCGI("docrfi")) {
        document.ResetState();
        const unsigned long doc = RecordNumber(GetCGIValue("docrfi"));
        // Only a document of this project: any other number is ignored.
        if (OwnDocument(doc)) {
            document.State().SetState(modeDetails);
            document.SetRFI(doc);
        }
    }
    // A document kept shown (or named by a crafted "DDet:rfi") must be this project's too.
    if (document.State().GetState() != modeView && !OwnDocument(document.GetRFI()))
        document.ResetState();
    return document.State().GetState() != modeView && document.EntityClient();
}

// Settles which project is meant, carries out the requested action, then draws the page. False
// means that nothing was drawn and the caller must show something else.
bool CProjectDetails::Details()
{
    CProjectRecordForm form(m_ProjectFile);
    // "entrfi" goes before "WDet:rfi". When neither gives a number, the one already kept stays in
    // force.
    if (const unsigned long id = RecordNumber(GetCGIValue("entrfi")); id != 0)
        SetRFI(id);
    else if (const unsigned long rfi = RecordNumber(GetCGIValue("WDet:rfi")); rfi != 0)
        SetRFI(rfi);
    m_bRFIRead = true;

    CBasicApp* app = GetApp();
    const bool save = ButtonClicked("_aSave") || (app && app->ClickedSave());
    bool confirmed = false;
    modeType state = RequestState(m_State, confirmed);
    if (state == modeView)
        return false;

    bool editing = false;
    if (state == modeAdd) {
        editing = true;
        Add(form, save);
    } else if (state == modeModify) {
        editing = true;
        Modify(form, save);
    } else if (state == modeDelete) {
        Delete(confirmed);
    } else if (!LoadRecord(GetRFI())) {
        m_State.SetState(modeView);
    }
    // Read again because the actions change it. A saved add or a finished delete leads out of the
    // screen, while a saved change comes back as modeDetails and is shown as a plain record in
    // this same request.
    state = m_State.GetState();
    if (state == modeView)
        return false;
    editing = editing && (state == modeAdd || state == modeModify);
    if (!editing && !KnownStep(m_State.GetStep()))
        m_State.SetStep(1);

    // Stands after the load, since ownership is checked against the loaded project, and before the
    // first output, since the document fills the page in place of the record.
    if (HostedDocument())
        return true;
    if (CAppStatus::IsPrinting())
        return true;

    if (editing) {
        if (app)
            app->SetSideMenu(nullptr);
        CAppStatus::SetFocusField("prj_id", false);
        form.SetEditing(true);
        m_ProjectFile.EnableAllFields();
        AppSubtitle(strfmt("%s %s", Text(state == modeAdd ? "_sNew" : "_sModify"), Text(m_ProjectFile.TitleSingular())));
    } else {
        AppSubtitle(Text("_sDetails"));
    }
    cgiouts("<table class=\"EDet\" width=\"100%\"><tr><td colspan=\"2\">\n");
    // The sales and account pages send Back as a button, and it must be handled before the step is
    // read on the next line.
    if (ButtonClicked("_aBack"))
        m_State.SetStep(1);
    // Editing uses the full record form whatever step is kept.
    const unsigned step = editing ? 1 : m_State.GetStep();
    if (!editing) {
        Session.Set("sapp", "");
        TopMenu.AddMenuItem(Text(strfmt("%s_Record", m_ProjectFile.TitleSingular())),
                            BuildQueryLine("WDet:step=%d", 1), step == 1);
        if (app)
            app->SetTopMenu(&TopMenu);
    }
    if (step == 1) {
        form.Display();
    } else if (step == 2 || step == 3) {
        // The sales and account pages show the short header template above their own content.
        form.SetHeaderOnly(true);
        form.Display();
        if (step == 2)
            ProdAnalytics(m_ProjectFile.GetCurrentRFI());
        AppSubtitle(Text(step == 2 ? "_sSales" : "_sAccount"));
    }
    cgiouts("</td></tr></table>\n");
    DrawCommands(state);
    return true;
}

// Chooses the commands by state and step. On the record page Back is a link that leaves the
// record. On the other steps it is a button, which Details turns into a return to step 1.
void CProjectDetails::DrawCommands(modeType mode)
{
    CToolbar toolbar(strfmt("%c", static_cast<char>(m_eKind)));
    const unsigned step = m_State.GetStep();
    if (mode == modePrint)
        return;
    if (mode == modeAdd || mode == modeModify) {
        toolbar.DrawCancel();
        toolbar.DrawSpacer();
        toolbar.DrawControl("_aSave", "save.png");
    } else if (mode == modeDetails && step == 1) {
        toolbar.MenuItem(nullptr, "_aHome", BuildQueryLine("home=1"), "home.png");
        toolbar.MenuItem(nullptr, "_aBack", BuildQueryLine("WDet:stt=%d", 0), "back.png");
        if (CanEdit()) {
            // Both links carry step 0, so Add and Modify open a fresh form instead of reading one
            // from the request.
            toolbar.MenuItem(nullptr, "_aNew", BuildQueryLine("WDet:stt=%d&amp;WDet:step=0", 201), "new.png");
            toolbar.MenuItem(nullptr, "_aModify", BuildQueryLine("WDet:stt=%d&amp;WDet:step=0", 202), "edit.png");
        }
        if (CanDelete())
            toolbar.DrawDelete("_sDelete", m_ProjectFile.TitleSingular());
        toolbar.DrawSpacer();
    } else if (mode == modeDetails) {
        toolbar.DrawControl("_aBack", "back.png");
    } else {
        toolbar.MenuItem(nullptr, "_aBack", BuildQueryLine("WDet:stt=%d", 0), "back.png");
    }
    toolbar.Draw();
}
