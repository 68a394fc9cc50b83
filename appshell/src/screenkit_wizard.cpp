// CWizardManager and CWizardPageRender: template pages moved through with Previous, Next and Finish.

#include "screenkit.h"

#include "controls.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Runs one request of a multi-page wizard: it restores the current index, works out which move was
// asked for, lets the page being left agree or redirect, prepares the page to show, stores its
// index and draws it with its buttons. Pages register themselves in their constructor, so
// construction order is page order. The index travels in the user profile and in a hidden input,
// both under the name in m_sRID. Page IDs are not indexes and are translated by GetPageIndexByID
// before m_Pages is accessed. HandleWizardPages returns true only when a page accepts Finish.
enum class Move { none, jump, next, back };

}  // namespace

// ---- CWizardManager -----------------------------------------------------------------------------------------------

CWizardManager::CWizardManager(const char* name) : m_sRID(std::string("cpage_") + (name ? name : "")) {}

CWizardManager::~CWizardManager() = default;

// The bare pointer is kept and the defaulted destructor deletes no page, so a page has to stay
// alive for as long as the manager is used.
void CWizardManager::AddPage(CWizardPageRender* page) { m_Pages.push_back(page); }

CWizardPageRender* CWizardManager::GetPage(int pageID)
{
    const int index = GetPageIndexByID(pageID);
    return index == kNoWizardPage ? nullptr : m_Pages[static_cast<size_t>(index)];
}

// Searches from the front, so with duplicate IDs the page added first is found.
int CWizardManager::GetPageIndexByID(int pageID)
{
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (m_Pages[i]->ID() == pageID)
            return static_cast<int>(i);
    return kNoWizardPage;
}

// The number is a zero-based index, not a page ID, because it is sent under the name
// HandleWizardPages reads the index from. For a wizard named "a" and number 2 the format gives
// cpage_a=2&w192=1.
const char* CWizardManager::goToPageLink(int number) { return BuildQueryLine("%s=%d&w192=1", m_sRID.c_str(), number); }

bool CWizardManager::HandleWizardPages(int pageID)
{
    // Has to come first: with no pages `last` would be -1, which is no valid upper bound for the
    // clamps, and there would be no page 0 to use.
    if (m_Pages.empty()) {
        TrackError(errProgram, "No pages");
        return false;
    }
    const int last = GetCount() - 1;
    // Arriving at home restarts the wizard on the first page and overwrites the stored index, so
    // an earlier visit is not resumed.
    if (AtHome()) {
        m_nCurrent = 0;
        UserProfile.SetN(m_sRID.c_str(), 0);
    } else {
        // The index may come from the page's hidden input: only pages that exist are shown.
        m_nCurrent = std::clamp(static_cast<int>(std::atol(ExportIfSet(UserProfile, m_sRID.c_str()))), 0, last);
    }

    // Starting from the current index lets "target differs" mean "a move was asked for". A jump to
    // the page already shown therefore counts as no move.
    int target = m_nCurrent;
    Move move = Move::none;
    // Page ID 0 stands for "no jump". An ID that no page has is ignored too, and the buttons are
    // then looked at.
    const int jumpIndex = pageID != 0 ? GetPageIndexByID(pageID) : kNoWizardPage;
    if (jumpIndex != kNoWizardPage) {
        target = jumpIndex;
        move = Move::jump;
    } else if (ButtonClicked("_aNext") && m_nCurrent < last) {
        target = m_nCurrent + 1;
        move = Move::next;
    } else if (ButtonClicked("_aPrevious") && m_nCurrent > 0) {
        target = m_nCurrent - 1;
        move = Move::back;
    }
    if (target != m_nCurrent) {
        CWizardPageRender& page = *m_Pages[static_cast<size_t>(m_nCurrent)];
        // The page being left is initialised so that its handlers and GetDestinationPage work on a
        // prepared page. The result is ignored, since it says whether the page may be shown, not
        // whether it may be left.
        page.OnInitializePage();
        // A jump asks nobody. Next and Previous go through only if the handler agrees, and the
        // page may then redirect: at index 1 of 4 pages Next aims at 2, but if the page skips to
        // the one at index 3, m_nCurrent becomes 3.
        if (move == Move::jump)
            m_nCurrent = target;
        else if (move == Move::next ? page.OnWizardNext() : page.OnWizardBack())
            m_nCurrent = std::clamp(page.GetDestinationPage(target), 0, last);
    }

    // Goes false when Finish is refused, so that the refusing page is itself shown again and not
    // skipped over.
    bool skipAllowed = true;
    if (ButtonClicked("_aFinish")) {
        // Asked of the page that is current after any move above. On acceptance nothing is drawn
        // or stored here; the caller carries on from the true result.
        if (m_Pages[static_cast<size_t>(m_nCurrent)]->OnWizardFinish())
            return true;
        skipAllowed = false;
    }
    if (!ShowCurrentPage(skipAllowed))
        return false;
    // Stored only now because ShowCurrentPage may have changed m_nCurrent by skipping. When no
    // page could be shown, the profile keeps the index it had.
    UserProfile.SetN(m_sRID.c_str(), m_nCurrent);

    CWizardPageRender& page = *m_Pages[static_cast<size_t>(m_nCurrent)];
    DivBegin("page");
    // A page without a template gets neither form nor buttons, but the hidden index below is still
    // written.
    if (page.GenericForm()) {
        page.DisplayPage();
        if (!page.OnDrawButtons())
            DrawButtons(page);
    }
    cgiHiddenInput(m_sRID.c_str(), static_cast<long>(m_nCurrent));
    DivEnd();
    return false;
}

// The current page, or once the page it skips to when it refuses to show. False: neither shows.
bool CWizardManager::ShowCurrentPage(bool skipAllowed)
{
    CWizardPageRender& page = *m_Pages[static_cast<size_t>(m_nCurrent)];
    if (page.OnInitializePage())
        return true;
    // -1 means the page names no page to skip to.
    if (!skipAllowed || page.GetSkipToPageID() == -1)
        return false;
    const int skipTo = GetPageIndexByID(page.GetSkipToPageID());
    if (skipTo == kNoWizardPage)
        return false;
    m_nCurrent = std::clamp(skipTo, 0, GetCount() - 1);
    // Just one skip is followed: if this page refuses as well, its own skip target is not tried,
    // so pages that point at each other cannot loop.
    return m_Pages[static_cast<size_t>(m_nCurrent)]->OnInitializePage();
}

namespace {

// A wizard button: with a click handler a handled control (labelled by its name), else a plain one.
void WizardButton(const char* name, const char* label, const char* onClick)
{
    if (onClick && *onClick)
        DrawControlHandled(name, nullptr, "onclick", nullptr, nullptr, onClick);
    else
        DrawControl2(name, label);
}

}  // namespace

void CWizardManager::DrawButtons(CWizardPageRender& page)
{
    // Both flags hold for a wizard of one page, which then gets Finish and the spacer image, but
    // neither Next nor Previous.
    const bool first = m_nCurrent == 0;
    const bool lastPage = m_nCurrent == GetCount() - 1;
    DivBegin("ctrls2");
    // The OnDraw hooks return true when the page has drawn that button itself, which suppresses
    // the standard one.
    if (!lastPage && !page.OnDrawNext())
        WizardButton("_aNext", page.WizardNextText(), page.WizardNextOnClickHandler());
    if (lastPage && !page.OnDrawFinish())
        WizardButton("_aFinish", page.WizardFinishText(), page.WizardNextOnClickHandler());
    DivEnd();
    DivBegin("ctrls1");
    if (first)
        cgiImage("spcr", "transp.gif", nullptr, nullptr, nullptr);
    else if (!page.OnDrawPrevious())
        DrawControlHandled("_aPrevious", nullptr, "onclick", nullptr, nullptr, "{bCancelPressed=1;return 1;}");
    DivEnd();
}

// ---- CWizardPageRender ------------------------------------------------------------------------------------------

CWizardPageRender::CWizardPageRender(CWizardManager& wizard) : m_Wizard(wizard) { wizard.AddPage(this); }

CWizardPageRender::~CWizardPageRender() = default;

// This is the hook the page's CGenericForm asks first. Returning false lets the form go on to its
// own buttons and columns.
bool CWizardPageRender::RenderVar(const char* name, bool, bool)
{
    if (std::strcmp(name, "title") == 0) {
        cgiouts(qvString2(nullptr, Title()));
        return true;
    }
    if (std::strcmp(name, "pageID") == 0) {
        cgiout("%d", m_nID);
        return true;
    }
    return false;
}

const char* CWizardPageRender::Title() { return m_sTitle.c_str(); }
const char* CWizardPageRender::TemplateFile() { return m_sTemplate.c_str(); }
// By default a page can be shown, left and finished; a derived page returns false from one of
// these hooks to stop that step.
bool CWizardPageRender::OnInitializePage() { return true; }
bool CWizardPageRender::OnWizardBack() { return true; }
bool CWizardPageRender::OnWizardNext() { return true; }
bool CWizardPageRender::OnWizardFinish() { return true; }
void CWizardPageRender::OnRenderForm() {}
const char* CWizardPageRender::WizardPreviousText() { return "_aPrevious"; }
const char* CWizardPageRender::WizardNextText() { return "_aNext"; }
const char* CWizardPageRender::WizardFinishText() { return "_aFinish"; }
// Used for Finish as well as Next, so an override has to suit both buttons.
const char* CWizardPageRender::WizardNextOnClickHandler() { return nullptr; }
const char* CWizardPageRender::WizardBackOnClickHandler() { return nullptr; }
bool CWizardPageRender::OnDrawButtons() { return false; }
bool CWizardPageRender::OnDrawPrevious() { return false; }
bool CWizardPageRender::OnDrawNext() { return false; }
bool CWizardPageRender::OnDrawFinish() { return false; }

void CWizardPageRender::OnFormData()
{
    if (CGenericForm* form = GenericForm())
        form->GetFormData();
}

// OnRenderForm runs before the template is processed, so what a page sets up there is in place
// when the fields are drawn.
void CWizardPageRender::DisplayPage()
{
    OnRenderForm();
    if (CGenericForm* form = GenericForm())
        form->DrawRecord(true);
}

CGenericForm* CWizardPageRender::GenericForm()
{
    // Built on first use and then kept, so a later change of template name has no effect. While
    // the name is empty no form is made and the caller gets null. The page passes itself as the
    // hook, and `false` makes the file name relative to the include directory.
    if (!m_pForm) {
        const char* file = TemplateFile();
        if (file && *file)
            m_pForm = std::make_unique<CGenericForm>(this, file, false);
    }
    return m_pForm.get();
}

// Turns a skip page ID into an index; with no skip set, or an ID no page has, the move keeps its
// ordinary target.
int CWizardPageRender::GetDestinationPage(int target)
{
    if (m_nSkipTo == -1)
        return target;
    const int index = m_Wizard.GetPageIndexByID(m_nSkipTo);
    return index == CWizardManager::kNoWizardPage ? target : index;
}

void CWizardPageRender::AddHiddenField(CKelmForm& form, const char* column)
{
    cgiHiddenInput(column, form.GetStr(column));
}
