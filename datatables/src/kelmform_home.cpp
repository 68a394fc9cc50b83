// CKelmForm::Home, the screen dispatcher: reads the table's mode and the request's buttons, carries
// out a posted save or delete once per page, and draws the screen of the mode.
#include "kelmform.h"

#include "basicapp.h"
#include "listing.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

namespace {

// The printed list: the program's name and the table's title as heading, the list as body.
class CListPrintOut : public CPrintOut {
public:
    explicit CListPrintOut(CKelmForm& form) : m_Form(form) {}

    void DrawTitle() override { WriteReportHeading(m_Form.Title()); }
    void DrawBody(const char*, int) override { m_Form.List(); }

private:
    CKelmForm& m_Form;
};

}  // namespace

bool CKelmForm::OnHome()
{
    AppSubtitle("");
    std::string modeVar = VarName("mode");
    std::string rfiVar = VarName("rfi");
    ExportIfSet(Session, modeVar.c_str());
    ExportIfSet(Session, rfiVar.c_str());

    // A posted field may put any number there: what is not a screen mode shows the list.
    modeType mode = ModeFromNumber(static_cast<long>(Session.GetN(modeVar.c_str())), modeChoose);
    if (AtHome())
        mode = modeChoose;
    else if (GetCGILong("new") != 0)
        mode = modeAdd;
    if (mode == modeView)
        mode = modeChoose;
    SetMode(mode);

    CBasicApp* app = GetApp();
    m_bClickedSave = app && app->ClickedSave() && FormDataSubmited();
    m_bClickedCancel = app && app->ClickedCancel();
    m_bClickedBack = ButtonClicked("_sBack");
    m_bClickedDel = ButtonClicked("_aConfirm_Delete") && FormDataSubmited();
    m_bFormDataDone = false;
    return true;
}

// A crafted request may name a mode the table switched off: only the modes its flags allow are
// carried out, whatever the links on the page offered.
bool CKelmForm::ModeAllowed(modeType mode)
{
    bool allowed = true;
    switch (mode) {
    case modeAdd:
        allowed = UserCanAdd();
        break;
    case modeModify:
        allowed = UserCanModify();
        break;
    case modeDelete:
        allowed = UserCanDelete();
        break;
    case modeDetails:
        allowed = UserCanView() && (!RowLoad(0UL) || RowCanView());
        break;
    case modeSelect:
        // The select screen shows the record too: the links to it need the detail right.
        allowed = UserCanView() && UserCanDetail() && (!RowLoad(0UL) || (RowCanView() && RowCanDetail()));
        break;
    case modeImport:
        allowed = UserCanImport();
        break;
    case modeExport:
        allowed = UserCanExport();
        break;
    default:
        break;
    }
    if (!allowed)
        TrackError(errProgram, "_sBad_form_state");
    return allowed;
}

// The save of a new or modified row. False when Home must return `result` at once.
bool CKelmForm::HomeSave(modeType& mode, bool& result)
{
    m_bSaving = true;
    if (mode == modeSelect) {
        if (EditSelect()) {
            result = true;
            return false;
        }
        mode = modeChoose;
        return true;
    }
    if (mode != modeAdd && mode != modeModify) {
        TrackError(errProgram, "_sBad_form_state");
        return true;
    }
    if (!ModeAllowed(mode)) {
        mode = modeChoose;
        return true;
    }
    bool started;
    if (mode == modeAdd) {
        started = RowAdd();
    } else {
        ActivateRecTimeStampCheck();
        started = RowModify();
    }
    if (!started) {
        TrackError(errProgram, "_sBad_form_state");
        return true;
    }
    m_bFormDataDone = true;
    GetFormData();
    if (RowSave()) {
        Session.SetActionDone();
        mode = modeChoose;
        RSFilter(nullptr, false);
    }
    return true;
}

// The confirmed delete. False when Home must return `result` at once.
bool CKelmForm::HomeDelete(modeType& mode, bool& result)
{
    m_bSaving = true;
    if (mode == modeSelect) {
        if (EditSelect()) {
            result = false;
            return false;
        }
        return true;
    }
    if (mode != modeDelete) {
        TrackError(errProgram, "_sBad_form_state");
        return true;
    }
    if (!ModeAllowed(mode)) {
        mode = modeChoose;
        return true;
    }
    if (RowDelete(0) && RowSave()) {
        Session.SetActionDone();
        mode = modeChoose;
        RSFilter(nullptr, false);
    }
    return true;
}

bool CKelmForm::Home()
{
    if (!OnHome())
        return true;

    std::string rfiVar = VarName("rfi");
    unsigned long rfi = Session.GetN(rfiVar.c_str());
    modeType mode = GetMode();
    bool result = true;
    // Saves, deletes and buttons of the select screen all show it: refused before any of them.
    if (mode == modeSelect && !ModeAllowed(mode)) {
        mode = modeChoose;
        SetMode(mode);
    }

    if (m_bClickedSave && Session.IsActionPending()) {
        if (!HomeSave(mode, result)) {
            m_bSaving = false;
            return result;
        }
    } else if (m_bClickedDel && Session.IsActionPending()) {
        if (!HomeDelete(mode, result)) {
            m_bSaving = false;
            return result;
        }
    }
    m_bSaving = false;

    SetMode(mode, true);
    Session.SetN(rfiVar.c_str(), static_cast<long>(rfi));

    if (m_bClickedCancel || m_bClickedBack) {
        if (mode == modeSelect) {
            if (EditSelect())
                return true;
        } else if (mode == modeChoose) {
            return false;
        } else {
            mode = modeChoose;
            OnRowFinish(false);
        }
    }

    if (!ModeAllowed(mode))
        mode = modeChoose;
    SetMode(mode, true);

    switch (mode) {
    case modeDetails:
        if (EditView())
            return true;
        mode = modeChoose;
        SetMode(mode, true);
        break;
    case modeModify:
        ActivateRecTimeStampCheck();
        if (EditModify())
            return true;
        mode = modeChoose;
        SetMode(mode, true);
        break;
    case modeAdd:
        if (!EditNew()) {
            mode = modeChoose;
            SetMode(mode, true);
        }
        break;
    case modeDelete:
        if (!EditDelete()) {
            mode = modeChoose;
            SetMode(mode, true);
        }
        break;
    default:
        break;
    }

    switch (mode) {
    case modeSelect:
        return EditSelect();
    case modeImport:
        EditImport();
        return true;
    case modeExport:
        EditExport();
        return true;
    default:
        break;
    }
    if (CAppStatus::IsDownloading() && !m_bCSVAllowed) {
        // The worksheet link is not offered; a crafted request for it gets the list page instead.
        TrackError(errProgram, "_sBad_form_state");
        CAppStatus::SetDownloading(nullptr);
        CAppStatus::SetPrinting(false);
    }
    if (CAppStatus::IsDownloading() || !CAppStatus::IsPrinting()) {
        List();
    } else {
        CListPrintOut report(*this);
        report.DrawReport(true);
    }
    return true;
}
