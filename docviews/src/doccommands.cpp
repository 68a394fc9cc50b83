// The record screen's toolbar: the navigation, change, cancel and status items of the shown document,
// its follow-up documents and printing; on the edit page Cancel, Back, copy, verify, Save and Draft.
#include "docdetails.h"

#include "doctoolbar.h"

#include "basicapp.h"
#include "company.h"
#include "privileges.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "dockinds.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kNone = 0, kDisplay = 110, kSelect = 120, kAdd = 201, kModify = 202, kVoidOrDelete = 302;

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool InPopup()
{
    const CBasicApp* app = GetApp();
    return app && app->IsPopup();
}

// The modules whose document screens are reached from the documents home: their Back returns there.
bool FromDocumentsHome()
{
    const unsigned app = Frame.GetAppID();
    return (app == 6 || app == 58 || app == 78) && Session.IsEqual("DBrw:stt", "101");
}

void AddBackTo(CProtoToolbar& toolbar, const char* query)
{
    toolbar.AddMenuItem("_aBack", query, "back.png");
}

// The query of a status command: the change state of the document shown, with the step.
std::string StatusStep(const char* step)
{
    return "DDet:stt=" + std::to_string(kModify) + "&DDet:step=" + step;
}

// The status commands of administrators: reopening and closing orders and the like, and clearing the
// shipping date of an invoice whose delivery was postponed.
void AddStatusCommands(CProtoToolbar& toolbar, const dhd_stru& head)
{
    const char letter = head.dhd_typcod[0];
    const char state = head.dhd_s_stt[0];
    if (OneOf(letter, "OQGEF") || (letter == 'A' && OneOf(head.dhd_f_go[0], "SR"))) {
        if (state != '1')
            toolbar.AddMenuItem("_aClose", BuildPostLink(StatusStep("close")).c_str(), "doc_stt_close.png");
        else if (!DocClosing(head.dhd_typcod))   // reopened it would close its sources a second time
            toolbar.AddMenuItem("_aOpen", BuildPostLink(StatusStep("open")).c_str(), "doc_stt_open.png");
    }
    const bool postponed = *head.dhd_f_2 && std::strcmp(head.dhd_f_2, "0") != 0;
    if (OneOf(letter, "MIS") && postponed && static_cast<uint32_t>(head.dhd_shp_dt) > MkYMD(1900, 1, 1))
        toolbar.AddMenuItem("_aClose", BuildPostLink(StatusStep("noship")).c_str(), "doc_stt_close.png");
}

}  // namespace

void CDocDetails::AddSaveOnceValid(CDocToolbar& toolbar, const char* typcod)
{
    if (m_nSaveStage != 1 && !(m_nSaveStage == -1 && m_Doc.IsValidDoc(false) && m_Doc.IsValidDocSN(false)))
        return;
    m_nSaveStage = 1;
    CSysCompany* company = GetCompany();
    if (company && std::atol(company->GetStr("cmp_s_docpw")) != 0)
        toolbar.AddPassword();
    toolbar.AddControlHandled("_aSave", "save.png", "onclick", nullptr, nullptr, SaveClickCode(typcod).c_str());
    CAppStatus::AddClientScript(m_bAxB ? "on_article_chemical.js" : "on_article.js");
}

void CDocDetails::DrawCommands(modeType mode)
{
    const int state = static_cast<int>(mode);
    if (state == kVoidOrDelete)
        return;   // the reason page has its own buttons
    CDocToolbar toolbar(m_Series, m_Doc);
    dhd_stru head;
    m_Doc.HeadTable().GetData(head);
    const bool home = FromDocumentsHome();

    // The edit page: the series' type decides, the document may not have one yet.
    const auto addEditCommands = [&] {
        const char* typcod = m_Series.ser_typcod;
        const unsigned long entity = GetEntRFI();
        if (m_State.GetStep() > 3) {
            toolbar.AddBack();
        } else {
            if (DocMode() == 2 && m_Doc.GetRows().empty() && !m_bPOS) {
                CAppStatus::AddClientScript("selectdoc.js");
                toolbar.AddControlHandled(
                    "_aCopy", "copy.png", "onclick", "on_document",
                    BuildQueryLine("wDoc=1&amp;typcod=%s&amp;ent=%ld&amp;target=0&amp;wOrgRef=2", typcod,
                                   static_cast<long>(entity)));
            }
            if (typcod[0] != 'S' && entity == 0 && !*head.dhd_ent_data && DocMode() != 7) {
                CAppStatus::AddClientScript("selectent.js");
                toolbar.AddControlHandled("_aVerify", "verify.png", "onclick", "on_entity", BuildQueryLine("wEnt=1"));
            } else {
                toolbar.AddControl("_aVerify", "verify.png");
            }
        }
        AddSaveOnceValid(toolbar, typcod);
        // A draft of a signed type may be set aside only while nothing about it is final yet: no line
        // naming a document, no origin, not the copy of a final document.
        if (IsDocSigned(typcod) && DocMode() == 2 && !m_Doc.GetRows().empty() && !m_Doc.HasDoc() &&
            head.dhd_org == 0 && (m_Doc.HeadTable().IsDraft() || head.dhd_r_4 == 0))
            toolbar.AddControl("_aDraft", "savedraft.png");
    };

    if (state == kDisplay) {
        if (home)
            AddBackTo(toolbar, BuildQueryLine("home=1"));
        else if (!InPopup())
            AddBackTo(toolbar, BuildQueryLine("DDet:stt=%d", kNone));
        if (Session.IsSet("billing")) {
            toolbar.RenderToolbar();
            return;
        }
        if (!m_bEntityClient) {
            if (InPopup())
                AddBackTo(toolbar, BuildQueryLine("DDet:stt=%d", kNone));
            else if (CheckModulePermission('a'))
                toolbar.AddMenuItem("_aNew", BuildQueryLine("DDet:stt=%d&DDet:step=1&aNew=1", kAdd), "new.png");
            if (CanEdit())
                toolbar.AddMenuItem("_aModify",
                                    BuildQueryLine("DDet:stt=%d&DDet:step=0&doc_rfi=%ld", kModify,
                                                   static_cast<long>(m_Doc.GetRFI())),
                                    "edit.png");
            const bool draft = m_Doc.HeadTable().IsDraft();
            if (CanDelete()) {
                if (draft) {
                    const std::string confirm = std::string("return window.confirm('") +
                                                ScriptString(qvString2(nullptr, "_sDelete_this_Draft")) + "')";
                    toolbar.AddControlHandled("_aDelete", "delete.png", "onclick", nullptr, nullptr, confirm.c_str());
                } else {
                    toolbar.AddDelete(head.dhd_s_stt[0] == 'n' ? "_sDelete" : "_sVoid", m_Doc.GetDocName());
                }
            }
            if (CQuorinUser::IsAdmin() && CheckModulePermission('d') && !draft && head.dhd_s_stt[0] != 'n')
                AddStatusCommands(toolbar, head);
        }
        DrawCommandsForThisDocument(toolbar);
        toolbar.AddSpacer();
        if (m_Doc.CanPrint()) {
            toolbar.AddPrintControl(nullptr, true);
            toolbar.AddPrintOptions();
        }
        if (OneOf(head.dhd_typcod[0], "NO"))
            toolbar.AddControl("_aVerify", "verify.png");
    } else if (state == kSelect) {
        if (GetRFI() != 0) {
            toolbar.AddCancel();
            toolbar.AddSpacer();
        } else {
            toolbar.AddControl("_sBack", "back.png");
        }
    } else if (state == kAdd || state == kModify) {
        toolbar.AddCancel();
        toolbar.AddSpacer();
        if (home)
            cgiHiddenInput("home", "0");
        if (!m_bEntityClient)
            addEditCommands();
    } else if (state != kNone) {
        AddBackTo(toolbar, BuildQueryLine("DDet:stt=%d", kNone));
    }
    toolbar.RenderToolbar();
}

namespace {

// The follow-up documents, in the order the toolbar shows them.
enum FollowUp { fuPayment, fuInvoice, fuCashSale, fuOrder, fuDelivery, fuCredit, fuReturn, kFollowUps };

struct FollowUpItem {
    const char* title;
    const char* image;
    char kind;          // the new document's kind letter
    bool appLink;       // the link names the module to open it in
};
const FollowUpItem kFollowUpItems[kFollowUps] = {
    {"_aPayment", "go_paymt.png", 'P', false}, {"_aInvoice", "go_inv.png", 'I', true},
    {"_aCash_Sale", "go_sale.png", 'S', true}, {"_aOrder", "go_order.png", 'O', false},
    {"_aDelivery", "go_order.png", 'T', false}, {"_aCredit", "go_ret.png", 'W', false},
    {"_aReturn", "go_ret.png", 'R', false},
};

// What may follow a document of kind `kind`: everything only while it is open, except the delivery of
// an invoice whose shipping is still pending.
void ChooseFollowUps(char kind, bool open, bool shippingPending, bool (&shown)[kFollowUps])
{
    if (open) {
        shown[fuPayment] = OneOf(kind, "CDRWI");
        shown[fuInvoice] = shown[fuCashSale] = OneOf(kind, "BNTEJQO");
        shown[fuOrder] = OneOf(kind, "EJQ");
        shown[fuCredit] = kind == 'I';
        shown[fuReturn] = OneOf(kind, "BNT");
    }
    shown[fuDelivery] = OneOf(kind, "IMS") && shippingPending;
}

}  // namespace

void CDocDetails::DrawCommandsForThisDocument(CProtoToolbar& toolbar)
{
    dhd_stru head;
    m_Doc.HeadTable().GetData(head);
    if (m_Doc.HeadTable().IsDraft() || head.dhd_s_stt[0] == 'n')
        return;
    bool shown[kFollowUps] = {};
    ChooseFollowUps(head.dhd_typcod[0], head.dhd_s_stt[0] != '1',
                    IsShippingPending(head.dhd_typcod, head.dhd_f_2, head.dhd_shp_dt), shown);
    const bool customer = m_Doc.GetEntType() == etCustomer;
    bool first = true;
    for (int item = 0; item < kFollowUps; ++item) {
        if (!shown[item])
            continue;
        if (first)
            toolbar.AddSpacer();
        first = false;
        const FollowUpItem& followUp = kFollowUpItems[item];
        const char* module = item == fuOrder ? (customer ? "S" : "O") : (customer ? "B" : "P");
        std::string link = BuildQueryLine("DDet:stt=%d&amp;newmod=%s&amp;type=%c&amp;nOrgRFI=%ld&amp;urfi=%ld", kAdd,
                                          module, followUp.kind, static_cast<long>(m_Doc.GetRFI()),
                                          static_cast<long>(CQuorinUser::m_nUserRFI));
        if (followUp.appLink)
            link += std::string("&amp;app=") + module;
        toolbar.AddMenuItem(followUp.title, link.c_str(), followUp.image);
    }
}
