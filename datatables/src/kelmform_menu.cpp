// The command toolbar of the table screens, by mode, and the selecting columns put on it.
#include "kelmform.h"

#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"

#include <string>

namespace {

// The entity letter as a one-character text, or "n" when the frame has no entity type.
std::string ToolbarText()
{
    EntTypeEnum letter = Frame.GetEntType();
    return letter == etNone ? std::string("n") : std::string(1, static_cast<char>(letter));
}

// Takes a resource key; the text shown is the key's translation.
void Subtitle(const char* key) { AppSubtitle(qvString2(nullptr, key)); }

// Display flags of a column that puts a selecting control on the toolbar, and of one drawn as a
// drop-down there (the others travel as hidden inputs).
constexpr unsigned kSelectingControl = 0x1000000;
// Tested only on columns that also carry kSelectingControl: flags 0x1010000 give a drop-down,
// 0x1000000 alone a hidden input.
constexpr unsigned kSelectingDropDown = 0x10000;

}  // namespace

// The toolbar text is a temporary that lives only until the base constructor returns. A null form
// gives a toolbar without selecting controls.
CKelmFormToolbar::CKelmFormToolbar(CKelmForm* form) : CProtoToolbar(ToolbarText().c_str()), m_pForm(form)
{
    if (m_pForm)
        m_pForm->DrawSelectingControls(*this);
}

void CKelmFormToolbar::AddBack() { AddControl("_sBack", "back.png"); }

void CKelmForm::DrawSelectingControls(CProtoToolbar& toolbar)
{
    for (CCol& column : GetCols()) {
        unsigned flags = column.GetDispFlags();
        if (!(flags & kSelectingControl))
            continue;
        COptions& options = column.GetOptions();
        if (flags & kSelectingDropDown) {
            // The hook fills the options first and the selection is set after it, so the column's
            // current value wins over a selection the hook made.
            OnAddOptions(column.GetName(), options);
            options.m_sSelected = column.GetString();
            toolbar.AddDropList(column.GetName(), &options, column.GetTitle(1), nullptr);
        } else {
            // Sends the selection the options already hold; neither the hook nor the column's
            // current value is consulted here.
            cgiHiddenInput(column.GetName(), options.m_sSelected.c_str());
        }
    }
}

void CKelmForm::DrawMenu(const char* printArgument)
{
    // Printed and downloaded output has no toolbar, and the menu hooks are not called for it
    // either.
    if (CAppStatus::IsPrinting() || CAppStatus::IsDownloading())
        return;
    // Construction already draws the selecting controls, so they precede whatever DrawMenuPrepare
    // and the mode add.
    CKelmFormToolbar toolbar(this);
    DrawMenuPrepare(toolbar);
    // Here the hook's answer is ignored and the local toolbar is dropped without being rendered.
    if (NoListCommands() && !m_bReducedMenu) {
        OnDrawMenu();
        return;
    }
    // A hook that answers false ends the menu: no standard buttons, no DrawMenuPrepareFinish, no
    // rendering.
    if (!OnDrawMenu())
        return;

    switch (GetMode()) {
    case modeChoose:
    case modeSearch:
    case modeReport:
        if (BackButton())
            toolbar.AddBack();
        if (UserCanAdd())
            toolbar.AddMenuItem("_aNew", GetURL(modeAdd, 0), "new.png", true);
        // Leaves only the switch, so a reduced menu with its Back and New buttons is still
        // finished and rendered below.
        if (m_bReducedMenu)
            break;
        toolbar.AddSpacer();
        toolbar.AddPrintControl(printArgument, true);
        if (m_bCSVAllowed) {
            const char* link = BuildQueryLine("print=1&download=1");
            toolbar.AddMenuItem("_aWorksheet/CSV", link ? link : "", "down.png", true);
        }
        break;
    case modeDetails:
        Subtitle("_sView_Details");
        toolbar.AddBack();
        break;
    case modeAdd:
    case modeModify:
        Subtitle(GetMode() == modeAdd ? "_sNew" : "_sModify");
        toolbar.AddCancel();
        toolbar.AddSpacer();
        toolbar.AddControl("_aSave", "save.png");
        break;
    case modeDelete:
        Subtitle("_sDelete");
        toolbar.AddControl("_aCancel", "cancel.png");
        toolbar.AddControl("_aConfirm_Delete", "delete.png");
        break;
    default:
        toolbar.AddBack();
        break;
    }
    DrawMenuPrepareFinish(toolbar);
    toolbar.RenderToolbar();
}
