// The record screen's life: creation, the hosting entries, the states add, modify and display, and
// the loading of the document.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"
#include "company.h"
#include "companyswitches.h"
#include "kelmmodule.h"
#include "privileges.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "currencies.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>

namespace {

// May be null, which is why the two click tests below check it and then answer false.
CBasicApp* App() { return GetApp(); }
bool ClickedCancel() { return App() && App()->ClickedCancel(); }
bool ClickedBack() { return App() && App()->ClickedBack(); }

}  // namespace

CDocDetails::CDocDetails()
    : CBasicDetails("DDet"),
      m_Doc(Frame.GetEntType(), this),
      m_Items(nullptr, Frame.GetEntType())
{
    // Without a company record the industry and auxiliary flags keep the defaults they were
    // declared with.
    if (const CSysCompany* company = GetCompany()) {
        m_bFood = company->IsFoodIndustry();
        m_bAxB = company->IsAxBIndustry();
        m_bFurniture = company->IsFurnitureIndustry();
        m_bAuxPrice1 = company->HasAuxPrice1();
        m_bAuxPrice2 = company->HasAuxPrice2();
        m_bAuxQty2 = company->HasAuxQty2();
    }
    // The flags go by position: the fourth alone follows the sales tax setting, the other eight
    // are off.
    m_Doc.SetDiscountsAndFiscalities(false, false, false, GlobalSalesTaxEnabled(), false, false, false, false, false);
    // A screen is one page: its first header-family form writes the hidden header fields.
    ResetHeaderFamily();
}

// The forms hold pointers to this screen and to m_Doc, so they go while both still exist.
CDocDetails::~CDocDetails() { ReleaseForms(); }

// The caller owns the screen and gives it back through DeleteDocDetails.
CDocDetails* AllocateDocDetails() { return new CDocDetails(); }

void DeleteDocDetails(CDocDetails* screen) { delete screen; }

// ---- Hosting entries -------------------------------------------------------------------------------------------

void CDocDetails::CancelEditing()
{
    // Runs only after a click on Cancel, which AddObject and ModifyObject test again themselves:
    // they then drop the working copy and reset the screen. State 302 has no working copy, so a
    // reset is enough.
    switch (m_State.GetState()) {
    case 201:
        AddObject();
        break;
    case 202:
        ModifyObject();
        // Set after ModifyObject, because its cancel path calls ResetState.
        m_State.SetState(static_cast<modeType>(110));
        break;
    case 302:
        ResetState();
        m_State.SetState(static_cast<modeType>(110));
        break;
    default:
        break;
    }
}

// The order matters: Cancel is settled before any button may change the state, and the buttons
// before the switch, so that the new state is served in the same request.
bool CDocDetails::BrowserClient()
{
    // DeleteObject leaves this number for the replacing document. Starting afresh drops it, so an
    // abandoned replacement isn't tied to a later document.
    if (AtHome())
        Session.SetN("voiding_rfi", 0);
    if (ClickedCancel()) {
        CancelEditing();
        return false;
    }
    if (m_Doc.GetEntType() == etCustomer && ButtonClicked("_aEDI")) {
        m_State.SetState(static_cast<modeType>(110));
    } else if (FormDataSubmited() && (ButtonClicked("_aDelete") || ButtonClicked("_aVoid"))) {
        m_State.SetState(static_cast<modeType>(302));
        // Makes DeleteObject begin with the question, whatever step was stored before.
        SetAtHome(true);
    }
    switch (m_State.GetState()) {
    case 110: {
        // Verifying may close the order, so it runs before the page is drawn; DisplayObject then
        // clears and reloads the document and shows the result.
        HandleCommandsBeforeDisplayObject();
        const bool shown = DisplayObject();
        HandleCommandsAfterDisplayObject();
        return shown;
    }
    case 201:
        return AddObject();
    case 202:
        return ModifyObject();
    case 302:
        return DeleteObject();
    default:
        return false;
    }
}

bool CDocDetails::EntityClient()
{
    if (AtHome()) {
        Reset();
        return false;
    }
    if (m_State.GetState() != 110)
        return false;
    // The flag holds only while the page is drawn, so a later call through BrowserClient doesn't
    // find it set.
    m_bEntityClient = true;
    const bool shown = DisplayObject();
    m_bEntityClient = false;
    return shown;
}

// ---- Rights ---------------------------------------------------------------------------------------------------------

bool CDocDetails::CanDelete() { return m_bCanDelete && CheckModulePermission('d'); }
bool CDocDetails::CanEdit() { return m_bCanEdit && CheckModulePermission('e'); }
bool CDocDetails::IsDataValid() { return false; }
bool CDocDetails::Manager() { return false; }
void CDocDetails::DisplayHome() { CBasicDetails::DisplayHome(); }
bool CDocDetails::RenderVar(const char*, bool, bool) { return false; }
bool CDocDetails::HandleRowControls() { return false; }
bool CDocDetails::EditFormFinalProcessing() { return true; }
void CDocDetails::OnDocumentEditFormData(bool) {}

void CDocDetails::ProcessFormData()
{
    FormHead()->GetFormData();
    FormTotals()->GetFormData();
}

// ---- State and document -----------------------------------------------------------------------------------------

void CDocDetails::ClearObject()
{
    // The screen's number, state and series in the session are left alone, which lets
    // DisplayObject clear first and then reload by GetRFI().
    m_nSaveStage = -1;
    m_Doc.ClearObject();
    m_Doc.EntityTable().RowClear();
    m_Series = ser_stru{};
}

void CDocDetails::ResetState()
{
    // Read before Reset and put back after it, so the screen stays in the same series when the
    // document is dropped.
    const unsigned long series = Session.GetN(m_State.VarName("ser_rfi"));
    SetRFI(0);
    SetEntRFI(0);
    Reset();
    m_State.SetStateByNameN("ser_rfi", series);
}

unsigned long CDocDetails::GetEntRFI()
{
    // A posted value goes before the one in the session. Text that is no number gives 0.
    if (PresentInCGI(m_State.VarName("entrfi")))
        return std::strtoul(ExportIfSet(Session, m_State.VarName("entrfi")), nullptr, 10);
    return Session.GetN(m_State.VarName("entrfi"));
}

void CDocDetails::SetEntRFI(unsigned long id) { m_State.SetStateByNameN("entrfi", id); }

void CDocDetails::CleanTemporary()
{
    const unsigned long id = GetRFI();
    // LoadTemporary serves as the test: a number that doesn't belong to a working copy is left
    // untouched.
    if (id != 0 && m_Doc.LoadTemporary(id))
        m_Doc.DeleteTemporary();
}

bool CDocDetails::SetDocTypeAndMode(unsigned long series)
{
    // Emptied first, so a series that can't be read leaves no data of the previous one behind.
    m_Series = ser_stru{};
    // The document reads its series once a request: when that is the series asked for, its row
    // serves here too.
    if (series != 0)
        m_Doc.InitSeries(0, series, nullptr);
    CDocumentSeries& own = m_Doc.SeriesTable();
    // The result of InitSeries isn't relied on: only a matching number shows that the document
    // holds the series asked for. Otherwise the row is read separately.
    if (series != 0 && own.GetInt("rfi") == static_cast<long>(series)) {
        own.GetData(m_Series);
    } else {
        CDocumentSeries table;
        if (!table.RowLoad(series))
            return false;
        table.GetData(m_Series);
    }
    m_State.SetStateByNameN("ser_rfi", m_Series.rfi);
    m_Doc.InitSeries(0, m_Series.rfi, nullptr);
    // Only a new document takes its type from the series; one that is loaded, or has a dhd_org,
    // keeps its own.
    if (m_Doc.HeadTable().GetInt("dhd_org") == 0 && !m_Doc.IsLoaded())
        m_Doc.SetDocMode(m_Series.ser_typcod, "", m_Series.ser_pos == 1);
    return true;
}

bool CDocDetails::LoadDocument()
{
    // Has to be set before LoadObject reads the lines.
    m_Doc.SetExpandSerialNumbers(CAppStatus::IsPrinting() || m_State.GetState() == 110);
    m_Doc.InitSeries(0, 0, nullptr);
    if (!m_Doc.LoadObject(GetRFI()))
        return false;
    // The series is now found by the code stored in the document, not by the one in the session.
    if (!m_Doc.InitSeries(0, 0, m_Doc.HeadTable().GetStr("dhd_ser")))
        return false;
    m_Doc.SeriesTable().GetData(m_Series);
    // Session and screen follow the loaded document, so ResetState and the privilege checks later
    // work with its series.
    m_State.SetStateByNameN("ser_rfi", m_Series.rfi);
    SetEntRFI(static_cast<unsigned long>(m_Doc.HeadTable().GetInt("dhd_ent")));
    // Editing needs the module right and the document's consent. For deleting only the document is
    // asked here; CanDelete() adds the right.
    SetEdit(CheckModulePermission('e') && m_Doc.CanEdit());
    SetDelete(m_Doc.CanDelete());
    return true;
}

// Verifying recounts what was delivered against the order and closes it once all was; only closing
// by hand (the update flag) moves its pending quantities and reservations.
void CDocDetails::HandleCommandsBeforeDisplayObject()
{
    // The button is tested first, so the document isn't loaded in vain on an ordinary display.
    if (!ButtonClicked("_aVerify") || !LoadDocument())
        return;
    bool delivered = false;
    m_Doc.CheckOrder(m_Doc.GetRFI(), false, delivered);
}

// Mail is sent by the mail screen; here only the pending action is noted.
void CDocDetails::HandleCommandsAfterDisplayObject()
{
    if (ButtonClicked("_aSend_Mail") && *UserProfile.Get("usr_mailport"))
        Session.IsActionPending();
}

bool CDocDetails::DisplayObject()
{
    if (ClickedCancel() || ClickedBack()) {
        ResetState();
        return false;
    }
    m_bBatch = m_Doc.HasBatch();
    CBasicDetails::DisplayObject();
    ClearObject();
    if (GetRFI() != 0) {
        if (!LoadDocument())
            SetRFI(0);
    } else if (m_State.GetState() != 0) {
        // Without a document number only state 0 goes on to draw the form; in any other state
        // there is nothing to show.
        return false;
    }
    if (CAppStatus::IsPrinting()) {
        // The options posted with the print request are handed to the profiles before
        // printDocument runs; "prtsel" goes to the company's, the others to the user's.
        for (const char* name : {"prtopt", "prtlang", "prtlin", "hideprice"})
            ExportIfSet(UserProfile, name);
        ExportIfSet(CompanyProfile, "prtsel");
        return m_Doc.printDocument();
    }
    m_Doc.HeadTable().SetMode(static_cast<modeType>(120));
    DisplayForm();
    return true;
}

bool CDocDetails::AddObject()
{
    CBasicDetails::AddObject();
    // The toolbar offers "New" only with the module's add right; a request that asks for the add
    // state without it is refused here, before a working copy is made or stored.
    if (!CheckModulePermission('a')) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sAccess_Denied"));
        ResetState();
        return false;
    }
    const unsigned long series = Session.GetN(m_State.VarName("ser_rfi"));
    if (ClickedCancel() || PrivilegeDenied('D', static_cast<long>(series), nullptr)) {
        // Must come before ResetState, which sets to 0 the number CleanTemporary looks up.
        CleanTemporary();
        ResetState();
        return false;
    }
    // Back leaves the screen only while there is no document number yet; later it falls through to
    // EditForm.
    if (ClickedBack() && GetRFI() == 0) {
        ResetState();
        return false;
    }
    if (m_State.GetStep() == 0) {
        // Only a working copy may go: another tab of the session may have saved it meanwhile as a
        // draft or a document.
        const unsigned long previous = Session.GetN("tmpdoc");
        if (previous != 0) {
            // A separate object, so that loading the old copy doesn't overwrite m_Doc.
            CPrintableDocument copy(m_Doc.GetEntType(), nullptr);
            if (copy.LoadTemporary(previous))
                copy.DeleteTemporary();
            Session.SetN("tmpdoc", 0);
        }
        // Set only at the start, since in later steps it would replace a currency the user has
        // chosen.
        m_Doc.HeadTable().Set("dhd_cur", GetDefaultCurrency());
    }
    if (FormDataSubmited())
        OnDocumentEditFormData(true);
    return EditForm();
}

// True means that the step named a status command, even one that was refused. ModifyObject then
// stops, so that a refused command doesn't open the document for editing.
bool CDocDetails::StatusCommand(const char* step)
{
    static const struct {
        const char* step;
        CKelmDoc::enumStatusChanges change;
    } kCommands[] = {
        {"close", CKelmDoc::changeClose}, {"open", CKelmDoc::changeReopen}, {"noship", CKelmDoc::changeClearShipping}};
    for (const auto& command : kCommands) {
        if (std::strcmp(step, command.step) != 0)
            continue;
        // Offered by the toolbar and the status block to those who may edit the module's documents.
        if (!CQuorinUser::IsAdmin() && !CheckModulePermission('e'))
            TrackError(1, "%s", "_sAccess_Denied");
        else if (!Session.IsActionPending())   // the link posts; a GET of it changes nothing
            TrackError(1, "%s", "_sNot_saved");
        else
            m_Doc.ChangeStatus(command.change);
        return true;
    }
    return false;
}

bool CDocDetails::ModifyObject()
{
    CBasicDetails::ModifyObject();
    const unsigned long series = Session.GetN(m_State.VarName("ser_rfi"));
    if (ClickedCancel() || PrivilegeDenied('D', static_cast<long>(series), nullptr)) {
        CleanTemporary();
        ResetState();
        return false;
    }
    unsigned step = m_State.GetStep();
    // Steps 0 and 9 open the document and make the working copy; later requests carry on with that
    // copy.
    if (step == 0 || step == 9) {
        const unsigned long previous = Session.GetN("tmpdoc");
        // The current document's own number is spared, or reopening a working copy would delete
        // it.
        if (previous != 0 && previous != GetRFI()) {
            CPrintableDocument copy(m_Doc.GetEntType(), nullptr);
            if (copy.LoadTemporary(previous))
                copy.DeleteTemporary();
            Session.SetN("tmpdoc", 0);
        }
        m_Doc.SetModifying(true);
        if (LoadDocument()) {
            // Comes after loading, because the change acts on m_Doc, and before ModifyDoc, so that
            // no working copy is made for it.
            if (StatusCommand(GetCGIValue(m_State.VarName("step"))))
                return false;
            if (!CanEdit()) {
                step = 0;
            } else if (m_Doc.ModifyDoc()) {
                // From here the screen works on the number m_Doc has after ModifyDoc. The session
                // keeps it too, so that a later add or modify can remove an abandoned copy.
                SetRFI(m_Doc.GetRFI());
                Session.SetN("tmpdoc", static_cast<long>(m_Doc.GetRFI()));
                // Step 0 moves on to 3 while 9 stays 9. If loading, the right or ModifyDoc fails,
                // a step 0 stays 0 and is reported below as an invalid state.
                step = step == 9 ? 9 : 3;
                m_Doc.IsValidDoc(true, nullptr);
            }
            m_State.SetStep(step);
        }
    }
    if (m_State.GetStep() == 0) {
        TrackError(1, "%s", "_sInvalid_state");
        return false;
    }
    // Repeated for requests in later steps, which skip the block above.
    m_Doc.SetModifying(true);
    if (FormDataSubmited())
        OnDocumentEditFormData(false);
    return EditForm();
}

// ---- Forms --------------------------------------------------------------------------------------------------------

CDocFormHead* CDocDetails::FormHead()
{
    // Built on first use and then kept, so each call in a request gets the same form; the other
    // two forms work alike.
    if (!m_pFormHead)
        m_pFormHead = std::make_unique<CDocFormHead>(this, &m_Doc);
    return m_pFormHead.get();
}

CKelmFormTotals* CDocDetails::FormTotals()
{
    if (!m_pFormTotals)
        m_pFormTotals = std::make_unique<CKelmFormTotals>(this, &m_Doc);
    return m_pFormTotals.get();
}

CKelmFormDocRow* CDocDetails::FormDocRow()
{
    if (!m_pFormDocRow)
        m_pFormDocRow = std::make_unique<CKelmFormDocRow>(this, &m_Doc);
    return m_pFormDocRow.get();
}

void CDocDetails::ReleaseForms()
{
    // Pointers handed out earlier are invalid after this; the next call of FormHead() and its like
    // builds a new form.
    m_pFormHead.reset();
    m_pFormTotals.reset();
    m_pFormDocRow.reset();
}

bool CDocDetails::Editing()
{
    const modeType state = m_State.GetState();
    // From step 4 on the document no longer counts as being edited, even in the add and modify
    // states.
    return m_State.GetStep() < 4 && (state == 201 || state == 202);
}

unsigned CDocDetails::DocMode()
{
    const char* status = m_Doc.HeadTable().GetStr("dhd_s_stt");
    // The mode is the sixth status character: "000006" gives 6. A shorter status, a '0' or
    // anything that is no digit gives 0.
    return std::strlen(status) > 5 && status[5] > '0' && status[5] <= '9' ? static_cast<unsigned>(status[5] - '0') : 0;
}

unsigned CDocDetails::LineMode()
{
    const unsigned mode = DocMode();
    // Mode 4 lines are drawn as mode 2 when items are expanded or there are quantities; the header
    // and totals still go by DocMode().
    if (mode == 4 && (m_Doc.ExpandedDocItems() || m_Doc.HasQuantities()))
        return 2;
    return mode;
}
