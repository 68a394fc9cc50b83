// CManagedForm: a record screen over one table, driven by two session values per form.

#include "screenkit.h"

#include "controls.h"
#include "privileges.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>

namespace {

// Runs a record screen as a small state machine whose mode and record id travel through the
// session, links and hidden fields. ManageForm restores both, lets HandleButtons save, delete or
// change the mode, checks the rights for the resulting mode and stores it. It then draws either
// the list or the form, which EnterMode has filled, followed by the toolbar. Derived screens step
// in through the On... methods, whose defaults change nothing.
bool KnownMode(long mode)
{
    // ManageForm casts the stored number to modeType, so only the modes this screen can run pass;
    // any other number falls back to the initial mode.
    return mode == modeChoose || mode == modeDetails || mode == modeAdd || mode == modeModify;
}

bool Editing(modeType mode) { return mode == modeAdd || mode == modeModify; }

}  // namespace

// The id "cust" gives the session names "cust_r" for the record and "cust_s" for the mode, and
// "cust" itself marks a post. Two screens in one session therefore need different ids.
CManagedForm::CManagedForm(const char* formID, const char* templateName, CKelmForm* form, CRenderVar* hook,
                           modeType initialMode)
    : CGenericForm(hook, form, templateName, false),
      m_pRecordForm(form),
      m_sFormID(formID ? formID : ""),
      m_sTemplate(templateName ? templateName : ""),
      m_sVarRFI(m_sFormID + "_r"),
      m_sVarState(m_sFormID + "_s"),
      m_eInitialMode(initialMode),
      m_eMode(initialMode)
{
}

CManagedForm::~CManagedForm() = default;

const char* CManagedForm::GetFileName()
{
    // Kept in a member because the returned pointer refers to it; the next call replaces the text.
    m_sPath = DirPath(("www/includes/" + m_sTemplate).c_str());
    return m_sPath.c_str();
}

bool CManagedForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!doubleDollar && m_pRecordForm && std::strcmp(name, "edit") == 0) {
        // When output is off nothing is drawn, but the name still counts as handled and is not
        // passed on to the generic form.
        if (DoOutput()) {
            m_pRecordForm->LoadFieldOptions();
            m_pRecordForm->DrawRecordForm(Editing(m_eMode));
        }
        return true;
    }
    return CGenericForm::RenderVar(name, doubleDollar, query);
}

void CManagedForm::BrowseRecords(bool)
{
    const std::string title = "CManagedForm::" + m_sFormID;
    CQuorinListing listing(title.c_str());
    listing.ListingBegin();
    DivBegin("browserows");
    cgiouts("<center>");
    const unsigned rows = OnBrowseRows(listing);
    cgiouts("</center>");
    DivEnd();
    const unsigned long limit = m_pRecordForm ? m_pRecordForm->GetSearchLimit() : 0;
    // Reaching the limit suggests that more rows exist: with a limit of 100, a list of 100 rows
    // sets the flag and 99 do not. A limit of 0 means none.
    listing.ListingEnd(rows, limit != 0 && rows >= limit);
    DrawToolbar();
}

bool CManagedForm::ManageForm(bool reset)
{
    if (!m_pRecordForm) {
        DoForm();
        TrackError(errProgram, "Null m_pForm in CManagedForm::ManageForm");
        return false;
    }
    if (reset) {
        // A reset affects the mode only; the record id is still taken from the session below.
        m_eMode = m_eInitialMode;
    } else {
        const long stored = std::atol(ExportIfSet(Session, m_sVarState.c_str()));
        m_eMode = KnownMode(stored) ? static_cast<modeType>(stored) : m_eInitialMode;
    }
    m_nRFI = std::strtoul(ExportIfSet(Session, m_sVarRFI.c_str()), nullptr, 10);

    // The hidden field written at the end of this method, named after the form, shows that this
    // form was posted and not merely some other one.
    const bool posted = GetCGILong(m_sFormID.c_str()) != 0;
    bool keepInput = true;
    bool answer = true;
    if (!HandleButtons(posted, keepInput, answer))
        return answer;

    // Checked after the buttons, since they may have changed the mode. The list needs m_bBrowse,
    // adding and modifying need the module right, and details pass, which is why a refusal can
    // fall back to them.
    if (!VarGetBool("skipManagedPerms")) {
        const bool allowed = m_eMode == modeChoose ? m_bBrowse
                             : m_eMode == modeAdd  ? CheckModulePermission('a')
                             : m_eMode == modeModify ? CheckModulePermission('e')
                                                     : true;
        if (!allowed) {
            TrackError(errInvalidInput, "_sAccess_Denied");
            m_eMode = modeDetails;
        }
    }
    // Stored only now, so that a refused mode is not what the next request starts from.
    Session.SetN(m_sVarState.c_str(), m_eMode);

    if (m_eMode == modeChoose) {
        m_pRecordForm->SetMode(modeChoose);
        BrowseRecords(true);
        return true;
    }
    EnterMode(posted, keepInput);

    if (m_bBrowse)
        m_bBack = true;
    SetEditable(Editing(m_eMode));
    // With a template the record form is drawn where RenderVar meets `edit`; without one it is
    // drawn directly.
    if (!m_sTemplate.empty()) {
        DoForm();
    } else {
        OnDisplayForm();
        m_pRecordForm->Edit();
    }
    DrawToolbar();
    cgiHiddenInput(m_sVarRFI.c_str(), static_cast<long>(m_nRFI));
    cgiHiddenInput(m_sVarState.c_str(), static_cast<long>(m_eMode));
    cgiHiddenInput(m_sFormID.c_str(), "1");
    return true;
}

// The buttons of the request, the first that was clicked. False when ManageForm must answer
// `answer` at once.
bool CManagedForm::HandleButtons(bool posted, bool& keepInput, bool& answer)
{
    if (ButtonClicked("_aBack") || ButtonClicked("_aCancel")) {
        // There is no earlier step inside the screen: the list is the top, and without browsing so
        // are details and add. The false answer tells the caller that the user left.
        if (m_eMode == modeChoose || ((m_eMode == modeDetails || m_eMode == modeAdd) && !m_bBrowse)) {
            answer = false;
            return false;
        }
        // Details and add return to the list, modify to the initial mode.
        m_eMode = m_eMode == modeDetails || m_eMode == modeAdd ? modeChoose : m_eInitialMode;
    } else if (ButtonClicked("_aSave")) {
        // A save click counts only in an edit mode and with this form's marker in the post.
        if (Editing(m_eMode) && posted)
            Save(keepInput);
    } else if (ButtonClicked("_aModify")) {
        if (m_pRecordForm->RowCanModify() && OnEditBegin()) {
            m_eMode = modeModify;
            // The form opens with the row's own data; the fields posted along with the button are
            // not read over it.
            keepInput = false;
        }
    } else if (ButtonClicked("_aNew")) {
        if (m_pRecordForm->CanAdd() && OnEditBegin()) {
            m_eMode = modeAdd;
            keepInput = false;
        }
    } else if (ButtonClicked("_aDelete")) {
        Delete(keepInput);
    }
    return true;
}

// Rights are asked before anything is written: a refused save or delete leaves the table as it was.
bool CManagedForm::Allowed(char operation)
{
    if (VarGetBool("skipManagedPerms") || CheckModulePermission(operation))
        return true;
    TrackError(errInvalidInput, "_sAccess_Denied");
    // ManageForm goes on after a refusal and then shows the record read-only.
    m_eMode = modeDetails;
    return false;
}

void CManagedForm::Save(bool& keepInput)
{
    CKelmForm& form = *m_pRecordForm;
    if (!Allowed(m_nRFI != 0 ? 'e' : 'a'))
        return;
    bool ready;
    if (m_nRFI != 0) {
        // The stored row is loaded first and the posted fields are laid over it below.
        ready = form.RowLoad(m_nRFI) && form.RowModifyLoaded();
        form.SetMode(modeModify);
    } else {
        ready = form.RowAdd();
        form.SetMode(modeAdd);
    }
    bool saved = false;
    if (ready) {
        OnGetFormData();
        form.GetFormData();
        // A page posted again finds its action number taken: it counts as saved, written once.
        saved = true;
        if (Session.IsActionPending()) {
            saved = form.RowSave();
            // The action number is used up only by a successful save, so a failed one can be sent
            // again.
            if (saved)
                Session.SetActionDone();
        }
    }
    // The mode and keepInput stay as they were, so EnterMode shows the form again with what the
    // user typed.
    if (!saved) {
        TrackError(errProgram, "_sCould_not_save_your_data");
        return;
    }
    // Runs before m_nRFI takes the id of a new record, so an override must ask the record form for
    // it.
    OnRowSave();
    m_eMode = m_eInitialMode;
    // A new record brings its id from the form; 0 keeps the id the screen already had.
    if (form.GetCurrentRFI() != 0)
        m_nRFI = form.GetCurrentRFI();
    Session.SetN(m_sVarRFI.c_str(), static_cast<long>(m_nRFI));
    form.SetMode(modeDetails);
    keepInput = false;
}

void CManagedForm::Delete(bool& keepInput)
{
    CKelmForm& form = *m_pRecordForm;
    // No record, a row that cannot be loaded or one that may not be deleted ends here without a
    // message.
    if (m_nRFI == 0 || !form.RowLoad(m_nRFI) || !form.RowCanDelete())
        return;
    if (!Allowed('d'))
        return;
    keepInput = false;
    if (form.RowDelete(m_nRFI) && form.RowSave()) {
        Session.SetActionDone();
        OnRowDelete();
        // Cleared here and in the session, or the next request would try to load the deleted row.
        m_nRFI = 0;
        Session.SetN(m_sVarRFI.c_str(), 0);
        m_eMode = m_eInitialMode;
    }
}

// The record form in the screen's mode, with the row it shows; an edit form shown again keeps
// what the user typed.
void CManagedForm::EnterMode(bool posted, bool keepInput)
{
    CKelmForm& form = *m_pRecordForm;
    form.SetMode(m_eMode);
    if (m_eMode == modeAdd) {
        // Void: a refused add leaves nothing pending, so the form's save is refused later with its error.
        (void)form.RowAdd();
    } else if (m_nRFI != 0 && form.RowLoad(m_nRFI)) {
        // Set again so that the screen's mode holds whatever the load left behind.
        form.SetMode(m_eMode);
        if (m_eMode == modeModify)
            form.RowModifyLoaded();
    }
    // Comes after the load, which would otherwise overwrite the typed values. It applies after a
    // failed save, for instance, as a successful one clears keepInput.
    if (keepInput && posted && Editing(m_eMode)) {
        form.GetFormData();
        OnGetFormData();
    }
}

unsigned CManagedForm::OnBrowseRows(CQuorinListing& listing)
{
    CKelmForm& form = *m_pRecordForm;
    if (!form.RSDeclare(__FILE__, __LINE__))
        return 0;
    OnPrepareFilters(form);
    // The first row is fetched before anything is drawn, so an empty or failed search returns 0
    // without a table. The loop below therefore fetches at its end.
    if (!form.RSOpen() || !form.RSFetch()) {
        form.RSClose();
        return 0;
    }
    const std::string table = std::string("#mgflist_") + form.ID();
    listing.TableBegin(table.c_str());
    listing.RowBegin("class=\"ttl1\"");
    // Headings and cells both follow this list, which keeps them aligned.
    std::vector<CCol*> columns;
    for (CCol& column : form.GetCols()) {
        if (!column.ShowList() || !form.HandleColInForm(column.GetName()))
            continue;
        columns.push_back(&column);
        listing.CellBeginL();
        form.DrawFieldLabel(column.GetName());
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.SetAlternatingRowColor(acAlternate);
    unsigned rows = 0;
    // Without a visible column no cell is drawn, and the loop ends after one row instead of
    // writing empty rows for the whole table.
    bool drewCell = true;
    do {
        RowBeginForThisRecord(listing, true);
        drewCell = false;
        for (CCol* column : columns) {
            listing.CellBeginL();
            // An override that returns true has drawn the cell itself; otherwise the standard
            // drawing is used.
            if (!form.OnListRowDrawFieldData(column))
                form.DrawFieldData(column->GetName(), false, false, nullptr);
            form.OnListRow(&listing, *column);
            listing.CellEnd();
            drewCell = true;
        }
        listing.RowEnd();
        ++rows;
    } while (drewCell && form.RSFetch());
    listing.TableEnd();
    form.RSClose();
    return rows;
}

std::string CManagedForm::DisplayLink(unsigned long id) const
{
    // For the form "cust" and record 12 the link sets "cust_r" to 12 and "cust_s" to the number of
    // modeDetails, so a click on a list row opens the details.
    return BuildQueryLine("%s=%d&%s=%ld", m_sVarState.c_str(), static_cast<int>(modeDetails), m_sVarRFI.c_str(),
                          static_cast<long>(id));
}

void CManagedForm::RowBeginForThisRecord(CHtml& html, bool clickable)
{
    if (!clickable || !m_pRecordForm) {
        html.RowBegin();
        return;
    }
    // The link is already written for an attribute ("&amp;" between parameters) and holds no quote.
    const std::string attributes =
        "onclick=\"javascript:window.location.href='" + DisplayLink(m_pRecordForm->GetCurrentRFI()) + "'\"";
    html.RowBegin(attributes.c_str());
}

void CManagedForm::DrawToolbar()
{
    // An override that returns true replaces the whole toolbar.
    if (OnRenderToolbar() || !m_pRecordForm)
        return;
    CKelmForm& form = *m_pRecordForm;
    CProtoToolbar toolbar("proTB");
    form.DrawMenuPrepare(toolbar);
    switch (m_eMode) {
    case modeChoose:
        if (m_bBack)
            toolbar.AddControl("_aBack", "back.png");
        if (form.CanAdd())
            toolbar.AddControl("_aNew", "new.png");
        break;
    case modeDetails:
        if (m_bBack)
            toolbar.AddControl("_aBack", "back.png");
        if (form.RowCanModify())
            toolbar.AddControl("_aModify", "edit.png");
        if (form.RowCanDelete())
            toolbar.AddDelete("_sDelete", form.TitleSingular());
        break;
    case modeAdd:
    case modeModify:
        toolbar.AddCancel();
        toolbar.AddSpacer();
        if (form.RowCanModify())
            toolbar.AddControl("_aSave", "save.png");
        break;
    default:
        break;
    }
    form.DrawMenuPrepareFinish(toolbar);
    // Counted after DrawMenuPrepareFinish, since the record form may add controls of its own
    // there.
    if (toolbar.Count() != 0)
        toolbar.RenderToolbar();
}

void CManagedForm::OnPrepareFilters(CKelmForm&) {}
void CManagedForm::OnRowSave() {}
void CManagedForm::OnRowDelete() {}
void CManagedForm::OnGetFormData() {}
// Returning false keeps the screen in its present mode when Modify or New is clicked.
bool CManagedForm::OnEditBegin() { return true; }
bool CManagedForm::OnRenderToolbar() { return false; }
