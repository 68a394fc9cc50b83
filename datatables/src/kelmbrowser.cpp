// CKELMBrowser: the framework's paged list, drawn in a report frame when the page is printed.
#include "listing.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"

namespace {

class CBrowserPrintOut : public CPrintOut {
public:
    explicit CBrowserPrintOut(CKELMBrowser& browser) : m_Browser(browser) {}

    void DrawTitle() override
    {
        m_Browser.PrepareReport();
        cgiouts("<font class=\"repttl\" face=\"Arial, Helvetica, Sans-Serif\" size=\"4\">");
        const char* title = m_Browser.GetListTitle();
        CBasicApp* app = GetApp();
        if (!*title && app)
            title = app->Name();
        cgiouts(qvString2(nullptr, title));
        cgiouts("</font>");
    }
    void DrawBody(const char* source, int line) override { m_Browser.ListItems(source, line); }

private:
    CKELMBrowser& m_Browser;
};

}  // namespace

CKELMBrowser::CKELMBrowser(const char* titleKey) : CBasicBrowser(titleKey), m_Listing(titleKey) {}

CKELMBrowser::~CKELMBrowser() = default;

bool CKELMBrowser::ListItems(const char* source, int line)
{
    if (!CAppStatus::IsPrinting() || m_bInsidePrint)
        return CBasicBrowser::ListItems(source, line);
    m_bInsidePrint = true;
    CBrowserPrintOut report(*this);
    report.SetRawPrint(m_bRawPrint || CAppStatus::IsDownloading());
    report.DrawReport(m_bFooter);
    return true;
}

void CKELMBrowser::DrawCommands(modeType mode) { CBasicBrowser::DrawCommands(mode); }
