// Cancelling the shown document (state 302): a draft is deleted, a final document voided after the
// user gave a reason, a voided one deleted for good, and a void may start the replacing document at
// once. Two steps: 1 asks for the reason, 2 acts.
#include "docdetails.h"

#include "templates.h"

#include "controls.h"
#include "privileges.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dockinds.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstring>
#include <string>

namespace {

// These must equal the case labels 110 and 201 in CDocDetails::BrowserClient, since DeleteObject
// moves the screen on by storing them as its state.
constexpr int kDisplay = 110, kAdd = 201;
constexpr unsigned kAsk = 1, kAct = 2;

void WriteText(const char* key) { EscapeHTML(Text(key)); }

// The posted reason without blanks at either end.
std::string PostedReason()
{
    std::string reason;
    GetCGIString("dci_reason", reason);
    const char* blanks = " \t\r\n";
    const size_t first = reason.find_first_not_of(blanks);
    // The npos test comes first because substr would throw for a reason made only of blanks, which
    // counts as empty here. "  late \n" has its first other character at 2 and its last at 5, so 5
    // - 2 + 1 = 4 characters are kept.
    return first == std::string::npos ? std::string()
                                      : reason.substr(first, reason.find_last_not_of(blanks) - first + 1);
}

// Only a signed type or an article document may be replaced by a copy of itself.
bool MayBeReplaced(CDocDetails& screen, bool signedType) { return signedType || screen.DocMode() == 2; }

void DrawCancel() { DrawControlHandled("_sCancel", nullptr, "onclick", nullptr, nullptr, "return onQuit()"); }

// The variables of "doc_delete1.html"; any other name is one of the document's.
class CVoidPageVars : public CRenderVar {
public:
    // Keeps references only, so the screen and the reason row must outlive the form drawn with
    // them; DeleteObject holds both until DoForm has returned.
    CVoidPageVars(CDocDetails& screen, CDocLineReason& reason, bool signedType)
        : m_Screen(screen), m_Reason(reason), m_bSigned(signedType)
    {
    }

    // True means the variable was dealt with here, even if nothing was written, as for "replace"
    // on a document that may not be replaced.
    bool RenderVar(const char* name, bool label, bool query) override
    {
        if (std::strcmp(name, "cancel") == 0) {
            DrawCancel();
        } else if (std::strcmp(name, "void") == 0) {
            DrawControl("_aVoid_Only");
        } else if (std::strcmp(name, "replace") == 0) {
            DrawReplace();
        } else if (std::strncmp(name, "dci_", 4) == 0) {
            if (label)
                m_Reason.DrawFieldLabel(name);
            else
                m_Reason.DrawFieldData(name, true, false, nullptr);
        } else if (std::strcmp(name, "ser_title") == 0) {
            EscapeHTML(m_Screen.Document().GetDocName());
        } else if (std::strcmp(name, "message") == 0) {
            WriteText(m_bSigned ? "_sVoiding_signed_document" : "_sVoiding_document");
        } else {
            return m_Screen.Document().RenderVar(name, label, query);
        }
        return true;
    }

private:
    void DrawReplace()
    {
        // DeleteObject repeats this test on the posted button, so a request for a button that was
        // not drawn is turned down as well.
        if (!MayBeReplaced(m_Screen, m_bSigned))
            return;
        DrawControl("_aVoid_and_replace_Document");
        cgiHiddenInput("nOrgRFI", static_cast<long>(m_Screen.Document().GetRFI()));
        cgiouts("<br />(");
        WriteText("_sNote");
        cgiouts(": ");
        WriteText("_sThe_original_document_will_be_void_even_if_the_replacing_document_isn't_created");
        cgiouts(")<br />");
    }

    CDocDetails& m_Screen;
    CDocLineReason& m_Reason;
    bool m_bSigned;
};

}  // namespace

// Asking and acting can fall in one request: a reason posted in step 1 moves the step to 2 and the
// code runs straight on to the void.
bool CDocDetails::DeleteObject()
{
    // A post repeated with the same action number must neither void twice nor save a second reason.
    if (!Session.IsActionPending())
        return false;
    // BrowserClient sets AtHome when Delete or Void is clicked, so a step 2 left over from an
    // earlier cancel can't act on this document unasked.
    if (AtHome())
        m_State.SetStep(kAsk);
    // Whatever stops the cancel shows the document again with its toolbar.
    const auto showDocument = [this] {
        // The state changes first because LoadDocument expands serial numbers only for state 110
        // or printing, and DisplayForm hands the state to DrawCommands.
        m_State.SetState(static_cast<modeType>(kDisplay));
        return DisplayObject();
    };
    const auto refuse = [&](const char* key) {
        TrackError(errInvalidInput, "%s", Text(key));
        return showDocument();
    };
    if (!LoadDocument())
        return showDocument();

    dhd_stru head;
    m_Doc.HeadTable().GetData(head);
    const bool voided = head.dhd_s_stt[0] == 'n';
    // The toolbar offers neither of these; a post may still ask.
    if (!CheckModulePermission('d'))
        return refuse("_sAccess_Denied");
    // Only the second cancel is barred: a fiscal customer document passes here while it is not yet
    // voided, but once voided it has to stay.
    if (voided && m_Doc.GetEntType() == etCustomer && IsDocFiscal(head.dhd_typcod))
        return refuse("_sFiscal_documents_cannot_be_deleted");

    // A draft needs no reason and skips both steps.
    if (m_Doc.HeadTable().IsDraft() && CanDelete()) {
        if (!m_Doc.DeleteObject())
            return showDocument();
        ClearObject();
        Session.SetActionDone();
        TrackError(errInformation, "%s", Text("_sDocument_voided"));
        ResetState();
        return false;
    }
    // The module right was checked above, so what stops the cancel here is the document's own flag
    // from LoadDocument. A draft that may not be deleted ends here too.
    if (!CanDelete())
        return showDocument();

    const bool signedType = IsDocSigned(head.dhd_typcod);
    const bool replace = ButtonClicked("_aVoid_and_replace_Document");
    const bool asked = replace || ButtonClicked("_aVoid_Only") || ButtonClicked("_aVoid");
    CDocLineReason reason(nullptr, m_Doc.GetEntType());
    std::string text = PostedReason();
    CCol* column = reason.GetCol("dci_reason");
    // An overlong reason is refused rather than cut; the field comes back empty and the step
    // returns to asking, so nothing is voided with it.
    if (!column->TextFits(text)) {
        TrackError(errInvalidInput, "%s: %s", Text("_sData_too_long"), Text("_sReason"));
        text.clear();
        m_State.SetStep(kAsk);
    } else if (replace && !MayBeReplaced(*this, signedType)) {
        TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_input"), Text("_aVoid_and_replace_Document"));
        m_State.SetStep(kAsk);
    } else if (m_State.GetStep() == kAsk) {
        if (ButtonClicked("sCancel"))
            return showDocument();
        // The first click on the toolbar posts no reason field and must not be answered with an
        // error; only a field that was posted blank is. A voided document needs no reason at all.
        if (asked && text.empty() && !voided && PresentInCGI("dci_reason"))
            TrackError(errInvalidInput, "%s: %s", Text("_sRequired_data_missing"), Text("_sReason"));
        else if ((asked && !text.empty()) || voided) {
            Session.Set("dci_reason", text.c_str());
            m_State.SetStep(kAct);
        }
    }

    if (m_State.GetStep() == kAsk) {
        reason.RowClear();
        reason.Set("dci_reason", text.c_str());
        reason.EnableAllFields();
        if (signedType) {
            CVoidPageVars vars(*this, reason, true);
            CGenericForm page(&vars, &reason, "doc_delete1.html", false);
            page.DoForm();
        } else {
            cgiouts("<h4>");
            WriteText("_sVoiding_document");
            cgiouts("</h4>");
            reason.DrawFieldLabel("dci_reason");
            cgiouts("&nbsp;");
            reason.DrawFieldData("dci_reason", true, false, nullptr);
            DrawControl("_aVoid");
            DrawCancel();
            cgiouts("<br /><br />");
        }
        DisplayObject();
        CAppStatus::SetFocusField("dci_reason", false);
        return true;
    }

    // Reached when step 2 was already stored but this request carries none of the void buttons.
    if (!asked && !voided)
        return showDocument();
    if (!voided) {
        reason.RowClear();
        reason.Set("dci_reason", text.c_str());
        // The reason is stored before the document is touched, so a failed save leaves it
        // unvoided.
        if (!reason.SaveReason(m_Doc.GetRFI(), 0, CDocLineReason::reasonVoided))
            return showDocument();
    }
    // Taken now because the number is still needed after m_Doc has been deleted and cleared.
    const unsigned long id = m_Doc.GetRFI();
    if (!m_Doc.DeleteObject())
        return showDocument();
    Session.SetActionDone();
    TrackError(errInformation, "%s", Text("_sDocument_voided"));
    if (voided) {
        ResetState();   // the document is gone: the host lists
        return false;
    }
    // Clears what was read before the void; the screen keeps its number, so DisplayObject loads
    // the document again as voided.
    ClearObject();
    if (!replace)
        return showDocument();
    // The new document starts in the same request, and the session carries the voided one's number
    // until BrowserClient next starts at home.
    m_State.SetState(static_cast<modeType>(kAdd));
    Session.SetN("voiding_rfi", static_cast<long>(id));
    return AddObject();
}
