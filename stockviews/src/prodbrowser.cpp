// The article list: its title, record links, toolbar and "no records" answer.
#include "prodbrowser.h"

#include "screenkit.h"

#include "company.h"
#include "controls.h"
#include "querylink.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "params.h"
#include "resources.h"
#include "session.h"
#include "kstring.h"
#include "sysconfig.h"

bool CProdBrowser::m_bOrderByID = false;

namespace {

// The company flag "family code before the description", from the company row the program loaded
// for the request; read from the table only when there is none.
bool FamilyInDescription()
{
    CSysCompany* company = GetCompany();
    const std::string flag = company && company->IsRowLoaded()
                                 ? company->GetStr("cmp_s_srchfam")
                                 : SelectString("SELECT cmp_s_srchfam FROM sys_company LIMIT 1");
    // Only the text "1" turns the flag on; an empty or different value counts as off.
    return flag == "1";
}

}  // namespace

CProdBrowser::CProdBrowser() : CKELMBrowser("PBrw")
{
    // The rows stream while a row's prices, stock and the session's action number are asked.
    m_item.SetDatabase(m_dbItems);
    m_price.SetDatabase(m_db);
    m_srcPrice.SetDatabase(m_db);
    m_priceLists.SetDatabase(m_db2);
    // Read once for each browser and kept, so drawing the rows need not ask for it again.
    m_bFamilyInDescr = FamilyInDescription();
}

CProdBrowser::~CProdBrowser() = default;

// Sets the flag and the record's entity together so that they agree. It has to run before
// PrepareReport, which picks the title by the flag.
void CProdBrowser::SetFamily(bool family)
{
    m_bFamily = family;
    m_item.SetEntity(family ? kFamilyEntity : etArticle);
}

// The recent list of the home page.
bool CProdBrowser::Compact() { return m_bHomeList || m_State.GetState() == modeChoose; }

void CProdBrowser::PrepareReport()
{
    if (Compact()) {
        m_sTitle = m_bFamily ? "" : "_sRecently_Used";
    } else if (ReportState()) {
        m_sTitle = GetListTitle();
        if (m_nReport == 23 || m_nReport == 238 || m_nReport == 231) {
            // The inventory is titled with the day its stock stands at.
            const CMyDateTime day = m_nReport == 231 ? CMyDateTime() : m_dtTo;
            // This title is already complete text with a date in it, so it is set here and the
            // method returns before the lookup by name at the end. Report 231 takes the current
            // day, 23 and 238 the end date m_dtTo.
            SetListTitle(HtmlEscaped(strfmt("%s %s %s", Text("_sInventory"), Text("_son"), day.FormatDate())).c_str());
            return;
        }
        if (m_nReport == 111) {
            // The layout must be read before the suffix is built, since it sets both counts. A
            // bc_label of 2051 (8 * 256 + 3) gives " (8 x 3)": eight rows of three labels.
            ReadLabelLayout();
            m_sTitle += strfmt(" (%u x %u)", m_nLabelRows, m_nLabelCols);
        }
    } else {
        m_sTitle = m_bFamily ? "_sFamilies_Listing" : "_sArticles_Listing";
    }
    // A compact family list has an empty title, and then none is set.
    if (!m_sTitle.empty())
        SetListTitle(Text(m_sTitle.c_str()));
}

// Opens a link that ItemLinkEnd must close. The record comes from m_kit, not from the parameter,
// so m_kit has to hold the row being drawn. The ampersand is written as an entity because the
// address stands in an HTML attribute.
void CProdBrowser::ItemLinkBegin(CStockItem&)
{
    cgiout("<a class=\"Subtil\" href=\"%s\" title=\"%u\">",
           BuildQueryLine("PDet:stt=%d&amp;kitrfi=%lu", static_cast<int>(modeDetails), m_kit.rfi), m_nRow);
}

void CProdBrowser::ItemLinkEnd() { cgiouts("</a>"); }

// A compact list stays silent when empty; otherwise the answer is recorded as information, not as
// a failure.
bool CProdBrowser::NoRecordsMessage()
{
    if (Compact())
        return false;
    TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    return m_State.GetState() == modeChoose;
}

void CProdBrowser::DrawCommands(modeType mode)
{
    if (Compact() || m_bDeleting)
        return;
    CProtoToolbar toolbar("a");
    toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1"), "back.png");
    // A list shown whole has no pages, so it gets no previous and next buttons.
    if ((mode == modeSearch || mode == modeReport) && !m_bListAll) {
        const unsigned first = m_State.GetRowFirst();
        const unsigned last = m_State.GetRowMax();
        toolbar.AddPrev(first != 0);
        // With an unknown total, next stays enabled. Otherwise it needs a row beyond this page:
        // from row 20 with 20 a page, a total of 40 disables it and 41 enables it.
        toolbar.AddNext(last == kRowUnknown || first + m_State.GetRowsPerPage() < last);
    }
    if (mode == modeReport) {
        toolbar.AddSpacer();
        // The order of the tests matters: the second branch takes report 111 before its labels are
        // to be printed, which leaves the third for 111 with m_bPrintLabels set. Other reports
        // fall through to the general print button.
        if (m_nReport == 112) {
            toolbar.AddDelete("_sDelete", m_item.Title());
        } else if (m_nReport == 111 && !m_bPrintLabels) {
            toolbar.AddControl("_aPrint_Labels", "print.png");
        } else if (m_nReport == 111) {
            toolbar.AddPrintControl("aPrint_Labels=1", true);
        } else {
            toolbar.AddPrintControl();
            // Both downloads use the print request and differ only in expcsv: reports 11 and 3221
            // offer the worksheet (0), and report 11 also the export (1).
            if (m_nReport == 11 || m_nReport == 3221)
                toolbar.AddMenuItem("_aWorksheet/CSV", BuildQueryLine("print=1&download=1&expcsv=0"), "down.png");
            if (m_nReport == 11)
                toolbar.AddMenuItem("_aExport/CSV", BuildQueryLine("print=1&download=1&expcsv=1"), "export.png");
        }
    }
    toolbar.RenderToolbar();
}
