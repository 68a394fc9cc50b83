// The application object: members, request start and the small page services.

#include "basicapp.h"

#include "frame_text.h"
#include "menucell.h"
#include "menus.h"
#include "reportmenu.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "numfmt.h"
#include "options.h"
#include "page_action.h"
#include "pdfoutput.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstring>

namespace {

// Browser version from the user agent: 0 for anything but Internet Explorer; 9 when the first
// digit after "MSIE " is 9 or above (so version 10 reads as 1), else 1.
int BrowserVersion(const char* userAgent) {
    const char* msie = strstr_no_case(userAgent ? userAgent : "", "MSIE");
    if (!msie) return 0;
    char digit = std::strlen(msie) > 5 ? msie[5] : 0;
    return digit >= '9' ? 9 : 1;
}

}  // namespace

CBasicApp::CBasicApp(const char* identifier, const char* /*second*/)
    : m_sAppID(identifier ? identifier : ""), m_pDepartments(std::make_unique<COptions>()),
      m_pMenuCells(std::make_unique<CMenuCellList>()) {}

CBasicApp::~CBasicApp() {
    for (CReportMenu* entry : m_ReportMenu) delete entry;
    // The company record closes its result on the connection it uses: it goes before the database.
    m_pCompany.reset();
}

void CBasicApp::SetAppID(const char* identifier) { m_sAppID = identifier ? identifier : ""; }

bool CBasicApp::OnDrawSideMenu() { return false; }

bool CBasicApp::Start() {
    if (!InitCGI()) return false;
    m_bDatabaseOpened = GetDatabase()->OpenDatabase();
    if (RunningFromCommandLine()) return m_bDatabaseOpened;
    const char* userAgent = cgiGetInfo(1);
    m_nBrowserVersion = BrowserVersion(userAgent);
    if (strstr_no_case(userAgent, "iPad")) VarSetBool("iPad", true);
    m_bClickedSave = ButtonClicked("_aSave");
    m_bClickedCancel = ButtonClicked("_aCancel");
    m_bClickedContinue = ButtonClicked("_aContinue");
    m_bClickedBack = ButtonClicked("_aBack");
    m_bClickedNew = ButtonClicked("_aNew");
    m_bClickedSearch = ButtonClicked("_aSearch");
    return true;
}

bool CBasicApp::BeginAuthenticatedSession() {
    if (CQuorinUser::m_nUserRFI == 0) return false;
    m_bAdmin = CQuorinUser::IsAdmin();
    return true;
}

void CBasicApp::Finish() {
    if (CAppStatus::m_bIsPrinting)
        ProcessCGIPrint(this, nullptr);
    else
        ProcessCGI(this, CAppStatus::m_bEnable);
}

const char* CBasicApp::GetLogoFileForPrint() { return "logo1-paper.jpg"; }

// A program without a company record (a test's page host) has the name of the request, if any.
const char* CBasicApp::GetCompanyName() {
    if (m_pCompany) return m_pCompany->GetCompanyName();
    return VarGet("cmpName");
}

void CBasicApp::WriteStyles() {}
const char* CBasicApp::GetCSSFileName() { return nullptr; }
void CBasicApp::SetSideMenu(CMenuBlock* menu) { m_pSideMenu = menu; }
void CBasicApp::OnCheckTopMenu() {}

const char* CBasicApp::Name() {
    // qvString2 hands a text that is no resource key back as it is: the title must outlive the call.
    static std::string title;
    title = Session.Get("title");
    if (title.empty()) title = DefaultTitle() ? DefaultTitle() : "";
    return qvString2(nullptr, title.c_str());
}

void CBasicApp::SetLoginFailedReason(unsigned reason) { m_nLoginFailedReason = reason; }
unsigned CBasicApp::LoginFailed() { return m_nLoginFailedReason; }

void CBasicApp::Redirect(const char* url) {
    m_bRedirected = true;
    std::string target = ScriptSafeUrl(url);
    JavaBegin();
    cgiout("setTimeout('window.location.href=\"%s\"', 22)", target.c_str());
    JavaEnd();
}

void CBasicApp::SetPopup() {
    m_bPopup = true;
    if (!Session.IsSet("wPopup")) {
        Session.CloneSession();
        Session.Set("wPopup", "1");
    }
}

void CBasicApp::BlurMenus(bool blur) {
    m_bBlurredMenus = blur;
    for (CMenuBlock* menu : {m_pSideMenu, m_pTopMenu, m_pSubMenu})
        if (menu) menu->Blur(blur);
}

void CBasicApp::AddReportMenu(const char* title, const char* description, const char* reportFile,
                              const char* parameters) {
    m_ReportMenu.push_back(new CReportMenu(title, description, reportFile, parameters));
}

void CBasicApp::AddCSS(const char* styleSheet) {
    if (!styleSheet || m_ExtraCSS.Find(styleSheet)) return;
    m_ExtraCSS.push_back(styleSheet);
}

void CBasicApp::FormBegin(const char* id, const char* cssClass, const char* action) {
    m_sFormID = id ? id : "";
    cgiout("<form id=\"%s\" name=\"%s\" class=\"%s\" action=\"%s\" onsubmit=\"return ChkForm()\" "
           "method=\"POST\" enctype=\"multipart/form-data\">",
           m_sFormID.c_str(), m_sFormID.c_str(), cssClass ? cssClass : "", action ? action : "");
    cgiHiddenInput("srcElementName", "");
}

void CBasicApp::FormHiddenFields() {
    cgiouts("<span id=\"placer1\"></span>");
    cgiHiddenInput("bFmDat", "1618");
    cgiHiddenInput("db", GetDBID());
    cgiHiddenInput("sid", static_cast<long>(CQuorinSession::InspectSID()));
    cgiHiddenInput("user_lang", GetLangID());
    // The number the request drew for the page, which its links carry too: each number drawn is a
    // committed row, paid for with a write to disk.
    if (PageActionID() != 0) cgiHiddenInput("aCx", Session.GetCurrentActionField().c_str());
}

void CBasicApp::FormEnd() { cgiouts("\n</form>\n"); }

CMyDB* CBasicApp::GetDatabase() {
    if (!m_pDatabase) m_pDatabase = std::make_unique<CMyDB>();
    return m_pDatabase.get();
}

CMyDB* CBasicApp::GetStringsDB() {
    if (!m_pStringsDB) m_pStringsDB = std::make_unique<CMyDB>(GetResourcesDBName());
    return m_pStringsDB.get();
}

CCurrency* CBasicApp::GetCurrency() {
    if (!m_pCurrency) m_pCurrency = std::make_unique<CCurrency>();
    return m_pCurrency.get();
}

void CBasicApp::SetCompanyRecord(std::unique_ptr<CCompanyRecord> record) { m_pCompany = std::move(record); }
