// The reports the entity and project modules offer, their chooser, and their criteria form with the
// storing of what it posts.
#include "entreports.h"

#include "screenkit.h"
#include "templates.h"

#include "controls.h"
#include "privileges.h"
#include "querylink.h"

#include "doctypes.h"
#include "entactions.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kCriteriaFlags = 0x31000;

// One row holds the arguments of one AddReport call. The title is a text key, and the explanation
// is null where a report has none.
struct ReportRow {
    long code;
    const char* title;
    unsigned char flag1, flag2, flag3;
    const char* explanation;
};

// The codes are shared by the four tables and tested by number elsewhere, as 21, 22 and 211 are in
// CEntReportDocs. A changed code must change there too, while titles may differ freely.
const ReportRow kCustomerReports[] = {
    {11, "_sCustomers_Listing", 0, 0, 0, nullptr},
    {112, "_sMailing", 0, 0, 0, nullptr},
    {321, "_sAnnual_Sales", 1, 1, 1, nullptr},
    {33, "_sSales_Listing", 1, 0, 1, nullptr},
    {51, "_sAnnual_Margin", 1, 0, 1, nullptr},
    {53, "_sMargin_Listing", 1, 0, 1, nullptr},
    {234, "_sInvoicing", 1, 0, 0, nullptr},
    {235, "_sPending_Delivery", 1, 0, 0, "_sDelayed_Delivery_invoices_waiting_shipping"},
    {231, "_sPending_Invoice", 1, 0, 0, nullptr},
    {232, "_sPending_Credit", 1, 0, 0, nullptr},
    {233, "_sPending_Orders", 1, 0, 0, nullptr},
    {236, "_sConsignments", 1, 0, 0, nullptr},
    {21, "_sReceivable", 1, 0, 0, nullptr},
    {211, "_sReceivable_Age", 1, 0, 0, nullptr},
    {22, "_sPayment_Request", 0, 0, 0, nullptr},
    {23, "_sAccounts", 1, 0, 0, nullptr},
};

// Code 21 is the payable list here and the receivable list for customers; the entity letter, not
// the code, tells them apart. The customers' codes 112, 51, 53 and 22 have no row.
const ReportRow kSupplierReports[] = {
    {11, "_sSuppliers_Listing", 0, 0, 0, nullptr},
    {321, "_sAnnual_Purchases", 1, 1, 1, nullptr},
    {33, "_sPurchases_Listing", 1, 0, 1, nullptr},
    {234, "_sPurchasing", 0, 0, 0, nullptr},
    {235, "_sPending_Delivery", 0, 0, 0, nullptr},
    {231, "_sPending_Invoice", 0, 0, 0, nullptr},
    {232, "_sPending_Credit", 0, 0, 0, nullptr},
    {233, "_sPending_Orders", 1, 0, 0, nullptr},
    {236, "_sConsignments", 1, 0, 0, nullptr},
    {21, "_sPayable", 1, 0, 0, nullptr},
    {211, "_sPayable_Age", 0, 0, 0, nullptr},
    {23, "_sCurrent_Account", 0, 0, 0, nullptr},
};

const ReportRow kSalesRepReports[] = {
    {11, "_sSales_Reps_Listing", 0, 0, 0, nullptr},
    {321, "_sAnnual_Sales", 1, 1, 1, nullptr},
    {33, "_sSales_Listing", 1, 0, 1, nullptr},
    {51, "_sAnnual_Margin", 1, 0, 1, nullptr},
    {53, "_sMargin_Listing", 1, 0, 1, nullptr},
    {234, "_sInvoicing", 0, 0, 0, nullptr},
    {233, "_sPending_Orders", 1, 0, 0, nullptr},
};

// Projects reuse the customers' codes under titles of their own.
const ReportRow kProjectReports[] = {
    {11, "_sProjects", 0, 0, 0, nullptr},
    {234, "_sIncome_by_Project", 1, 0, 1, nullptr},
    {33, "_sSales_Listing_by_Project", 1, 0, 1, nullptr},
    {321, "_sSales_Summary_by_Project", 1, 1, 1, nullptr},
    {53, "_sGross_Margin_Listing_by_Project", 1, 0, 1, nullptr},
    {51, "_sGross_Margin_Summary_by_Project", 1, 0, 1, nullptr},
};

// The compiler takes the number of rows from the array, so a table can grow without a count to
// keep in step. Rows are added in table order.
template <size_t N>
void AddAll(CReports& reports, const ReportRow (&rows)[N])
{
    for (const ReportRow& row : rows)
        reports.AddReport(row.code, row.title, row.flag1, row.flag2, row.flag3, row.explanation);
}

// The chosen code of the user profile; 0 means 11.
long ChosenReport()
{
    const long code = static_cast<long>(GetProfileDftN("_lReport"));
    return code == 0 ? 11 : code;
}

// At most keep characters are copied and at most size - 1, which leaves the last byte for the
// terminator: with size 10 and keep 15, nine are taken. The size must be at least 1.
void CopyProfile(char* buffer, size_t size, const char* name, size_t keep)
{
    std::strncpy(buffer, GetProfileDft(name), keep < size ? keep : size - 1);
    buffer[size - 1] = '\0';
}

// The buffer needs two bytes, one for the digit and one for the terminator, which is also the size
// the check box fields are registered with.
void CheckFromProfile(char* buffer, const char* name) { std::strcpy(buffer, GetProfileDftN(name) != 0 ? "1" : "0"); }

}  // namespace

// The list stays empty when the privilege is 'N' or the application number has no table, so
// callers must cope with a list without reports.
void FillEntityReports(CReports& reports)
{
    if (GetPrivValue("p_gscope") == 'N')
        return;
    switch (Frame.GetAppID()) {
    case 35:
        AddAll(reports, kCustomerReports);
        break;
    case 54:
        AddAll(reports, kSupplierReports);
        break;
    case 61:
        AddAll(reports, kSalesRepReports);
        break;
    case 41:
        AddAll(reports, kProjectReports);
        break;
    default:
        break;
    }
}

// ---- CEntReportList ---------------------------------------------------------------------------------------------

CEntReportList::CEntReportList() { FillEntityReports(m_Reports); }

CEntReportList::~CEntReportList() = default;

// The chooser works on the address of m_Reports and lives only for this call, so the list outlives
// it.
void CEntReportList::DrawChooser()
{
    if (GetPrivValue("p_gscope") == 'N')
        return;
    CEntReportChooser chooser(&m_Reports);
    chooser.DoForm();
}

// A key that isn't in the list gives an empty title instead of null, so callers can print the
// result directly.
const char* CEntReportList::CurrentReportTitle()
{
    const std::string key = UserProfile.Get("_lReport");
    const char* title = m_Reports.LookupKeyUnsafe(key.c_str());
    return title ? title : "";
}

// Draws the form and has the page call CheckSelection on loading, with the chosen code and its
// three flags. A stored code of 0 is passed as 11, the same fallback as in ChosenReport, so that
// script and heading speak of the same report.
void CEntReportList::DrawCriteriaOf(const char* templateName)
{
    CAppStatus::AddClientScript("ent_report.js");
    const long code = static_cast<long>(UserProfile.GetN("_lReport")) == 0 ? 11 : static_cast<long>(UserProfile.GetN("_lReport"));
    CAppStatus::AddToOnLoadAddIns(strfmt("CheckSelection('%ld',%d,%d,%d)", code, m_Reports.GetCriteriaFlag1(code),
                                         m_Reports.GetCriteriaFlag2(code), m_Reports.GetCriteriaFlag3(code)));
    DivBegin("Criteria");
    {
        // The inner block ends the form's life before the div is closed, so whatever the form
        // writes stays inside the div.
        CEntCriteriaForm form(&m_Reports, templateName);
        form.EnableFormFields();
        form.DoForm();
    }
    DivEnd();
}

void CEntReportList::SaveCriteriaOf(const char* formNumber, CQuorinSession& profile)
{
    {
        // Storing needs neither reports nor a template: the constructor turns the null template
        // name into an empty string and still registers the fields under their posted names.
        CEntCriteriaForm form(nullptr, nullptr);
        form.GetFormDataToProfile(formNumber, profile);
    }
    // The due date box is drawn by DrawDueDateBox and isn't one of the registered fields, so it is
    // stored separately. Browsers don't post an unticked box, hence the explicit 0.
    // CEntReportDocs::OpenEntity reads this value to choose its date column.
    UserProfile.SetN("UseDueDate", GetFormCheckBoxSingle("bDueDt") ? 1 : 0);
}

// ---- CEntReportChooser ------------------------------------------------------------------------------------------

void CEntReportChooser::DrawRadioButtons()
{
    // Without a list there is nothing to choose from, and the page gets no table.
    if (!m_pReports)
        return;
    // Both an unset choice and a stored "0" select report 11. The work is done on text because the
    // selection in the list is text.
    std::string chosen = GetProfileDft("_lReport");
    if (chosen.empty() || chosen == "0")
        chosen = "11";
    // The selection has to be set before the selector draws, or the buttons would come out without
    // the chosen one marked.
    m_pReports->m_sSelected = chosen;
    CHtml html;
    CReportTypeSelector selector(&html, *m_pReports);
    cgiouts("<table class=\"DocRadioOut\"><tr><td class=\"DocRadioOut1\" width=\"50%\" align=\"left\">");
    selector.DrawControl(1);
    cgiouts("</td><td class=\"DocRadioOut2\" align=\"left\">");
    selector.DrawControl(2);
    cgiouts("</td></tr></table>");
}

// ---- CEntCriteriaForm -------------------------------------------------------------------------------------------

CEntCriteriaForm::CEntCriteriaForm(CReports* reports, const char* templateName)
    : m_cLetter(Frame.GetEntType() == etProject ? etCustomer : Frame.GetEntType()), m_pReports(reports),
      m_sTemplate(templateName ? templateName : "")
{
    // The fields start with what the profile holds, so the form reopens with the criteria last
    // stored. Class and area are the exception: they start at "*".
    CopyProfile(m_sMatchId, sizeof m_sMatchId, "match_id", 15);
    CopyProfile(m_sMatchName, sizeof m_sMatchName, "match_name", 20);
    CheckFromProfile(m_sThousands, "thousd");
    CheckFromProfile(m_sByID, "ent_byid");
    CheckFromProfile(m_sSummary, "bysummary");
    CheckFromProfile(m_sByQty, "byqty");
    // The letter picks the tables read below. A project has been mapped to the customer kind by
    // then, so its form offers the customers' classes and areas.
    const char letter = static_cast<char>(m_cLetter);

    // Added ahead of the query so that the choice of everything heads the list.
    m_Classes.Add("*", "_sAll");
    FillOptions(m_Classes, "SELECT cls_id, cls_descr FROM ent_%c_cls ORDER BY cls_descr", letter);
    m_Classes.m_sSelected = "*";
    m_Areas.Add("*", "_sAll");
    // The area is selected twice because it is both the value posted and the text shown; DISTINCT
    // leaves one option for each area.
    FillOptions(m_Areas, "SELECT DISTINCT ent_geo, ent_geo FROM ent_%c_ent ORDER BY ent_geo", letter);
    m_Areas.m_sSelected = "*";
    // For other kinds the list stays empty. Its field is registered all the same, and
    // DrawSalesRepSelect leaves the cell blank.
    if (m_cLetter == etCustomer) {
        // The value 0 matches the convention of OpenEntity, where representative 0 sets no
        // condition.
        m_SalesReps.Add("0", "_sAll");
        HandleEntityOptions(m_SalesReps, etSalesRep, "rfi", 0, true, false);
        m_SalesReps.m_sSelected = GetProfileDft("srep_sel");
    }
    // The object isn't used again here: it is created for its effect on m_Currencies, and the
    // selection is set after it.
    CCurrencyHelper currencies(m_Currencies);
    m_Currencies.m_sSelected = GetProfileDft("curr");
    m_RowsPerPage.PopulateAsLinesPerPage();
    m_Labels.Add("", "_sNo");
    // The value packs both figures of the label as first times 256 plus second: 3 * 256 + 2 = 770,
    // 6 * 256 + 2 = 1538 and 8 * 256 + 2 = 2050. A new layout must follow the same sum.
    m_Labels.Add("770", "3 x 2");
    m_Labels.Add("1538", "6 x 2");
    m_Labels.Add("2050", "8 x 2");
    m_Labels.m_sSelected = GetProfileDft("ent_label");

    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));

    // The last argument is the name the field is posted under, and it equals the profile name read
    // above, such as match_id, dt1 or curr. Renaming one side alone would lose the stored value on
    // the next visit. The fields refer to members by address, and sizeof keeps the text lengths
    // tied to the buffers.
    FormAddField2("_sIDs", ftText, m_sMatchId, fdtChar, sizeof m_sMatchId, kCriteriaFlags, "match_id");
    FormAddField2("_sNames", ftText, m_sMatchName, fdtChar, sizeof m_sMatchName, kCriteriaFlags, "match_name");
    FormAddField2("_sKeyword", ftText, m_sKeyword, fdtChar, sizeof m_sKeyword, kCriteriaFlags, "match_pl");
    FormAddField2("_sClass", ftDropDown, &m_Classes, fdtChar, 4, kCriteriaFlags, "class_sel");
    FormAddField2("_sGeographic_Area", ftDropDown, &m_Areas, fdtChar, 4, kCriteriaFlags, "geo_sel");
    FormAddField2("_sSales_Rep", ftDropDown, &m_SalesReps, fdtChar, 4, kCriteriaFlags, "srep_sel");
    FormAddField2("_sFrom", ftDate, &m_dtFrom, fdtDate, 4, kCriteriaFlags, "dt1");
    FormAddField2("_sTo", ftDate, &m_dtTo, fdtDate, 4, kCriteriaFlags, "dt2");
    FormAddField2("_sIn_Thousands", ftCheckBox, m_sThousands, fdtChar, 2, kCriteriaFlags, "thousd");
    FormAddField2("_sLines_per_page", ftDropDown, &m_RowsPerPage, fdtChar, 4, kCriteriaFlags, "rowspage");
    FormAddField2("_sGo", ftSubmit, nullptr, fdtChar, 4, kCriteriaFlags, "_aContinue");
    FormAddField2("_sCurrency", ftDropDown, &m_Currencies, fdtChar, 4, kCriteriaFlags, "curr");
    FormAddField2("_sOrder_by_ID", ftCheckBox, m_sByID, fdtChar, 2, kCriteriaFlags, "ent_byid");
    FormAddField2("_sSummary", ftCheckBox, m_sSummary, fdtChar, 2, kCriteriaFlags, "bysummary");
    FormAddField2("_sIn_Units", ftCheckBox, m_sByQty, fdtChar, 2, kCriteriaFlags, "byqty");
    FormAddField2("_sLabels", ftDropDown, &m_Labels, fdtChar, 4, kCriteriaFlags, "ent_label");
}

CEntCriteriaForm::~CEntCriteriaForm() = default;

// The path is kept in a member because the caller gets a bare pointer, which stays valid until the
// next call or the end of the form.
const char* CEntCriteriaForm::_GetFileName()
{
    m_sFile = DirPath(dirIncludes, m_sTemplate.c_str());
    return m_sFile.c_str();
}

// Variables with a handler here take precedence over the base class; the rest fall through to it.
// To add a variable, give it a handler and a row in the table.
bool CEntCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CEntCriteriaForm;
    // Built at the first call and shared by later forms, which works because it holds member
    // pointers and no object.
    static const CVarHandlers<Self> kVariables = {
        {"Report", &Self::DrawReportLabel},
        {"title1", &Self::DrawCriteriaTitle},
        {"title2", &Self::DrawMatchingTitle},
        {"help", &Self::DrawBlank},
        {"RepTitle", &Self::DrawReportTitle},
        {"Date", &Self::DrawDateLabel},
        {"Attrs", &Self::DrawAttributes},
        {"hasmore", &Self::DrawFilterLink},
        {"srep_sel", &Self::DrawSalesRepSelect},
        {"class_sel", &Self::DrawClassSelect},
        {"bDueDt", &Self::DrawDueDateBox},
    };
    // The handlers write straight to the page, so they are bypassed while output is off.
    if (!DoOutput())
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    bool drawn = false;
    // Render's own result tells whether the name has a handler, and drawn carries what that
    // handler answered.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CCriteriaForm::RenderVar(name, doubleDollar, query);
}

bool CEntCriteriaForm::DrawReportLabel(const char*, bool, bool)
{
    cgiouts(Text("_sReport"));
    return true;
}

bool CEntCriteriaForm::DrawCriteriaTitle(const char*, bool, bool)
{
    cgiouts(Text("_sReport_Criteria"));
    return true;
}

bool CEntCriteriaForm::DrawMatchingTitle(const char*, bool, bool)
{
    cgiouts(Text("_sDocument_Matching"));
    return true;
}

bool CEntCriteriaForm::DrawBlank(const char*, bool, bool)
{
    cgiouts("&nbsp;");
    return true;
}

bool CEntCriteriaForm::DrawReportTitle(const char*, bool, bool)
{
    // The form made by SaveCriteriaOf has no reports. The variable still counts as handled, so the
    // base class isn't asked for it.
    if (m_pReports) {
        const char* title = m_pReports->LookupKeyUnsafe(std::to_string(ChosenReport()).c_str());
        cgiouts(HtmlEscaped(title ? title : "").c_str());
    }
    return true;
}

bool CEntCriteriaForm::DrawDateLabel(const char*, bool, bool)
{
    cgiouts(Text("_sDate"));
    return true;
}

bool CEntCriteriaForm::DrawAttributes(const char*, bool, bool)
{
    CSelAttrs attributes(static_cast<EntTypeEnum>(m_cLetter));
    attributes.ListEdit(modeAdd);
    return true;
}

bool CEntCriteriaForm::DrawFilterLink(const char*, bool, bool)
{
    const char letter = static_cast<char>(m_cLetter);
    const std::string link = BuildQueryLine("wSeries=1");
    // The query line ends up in a script string inside an HTML attribute, so it is escaped for
    // both before it goes into the call.
    DrawControlHandled("filter", nullptr, "onclick", nullptr, nullptr,
                       strfmt("return onFilter('%c','%s')", letter, ScriptStringInAttribute(link.c_str()).c_str()));
    cgiout("<span class=\"filter\">%s</span>", Text(letter == 'c' ? "_sSales_Filter" : "_sPurchases_Filter"));
    return true;
}

// Sales representatives are the customers' only: other kinds leave the cell blank.
bool CEntCriteriaForm::DrawSalesRepSelect(const char* name, bool doubleDollar, bool query)
{
    // The base class draws the drop-down registered in the constructor. Projects carry the
    // customer letter and get it as well.
    if (static_cast<char>(m_cLetter) == 'c')
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    cgiouts("&nbsp;");
    return true;
}

// Representatives' reports have no classes.
bool CEntCriteriaForm::DrawClassSelect(const char* name, bool doubleDollar, bool query)
{
    if (static_cast<char>(m_cLetter) != 'r')
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    cgiouts("&nbsp;");
    return true;
}

bool CEntCriteriaForm::DrawDueDateBox(const char*, bool, bool)
{
    // The posted name must stay the one SaveCriteriaOf asks for, since no registered field links
    // the two.
    CheckBox("bDueDt", "InpEdChk", UserProfile.GetN("UseDueDate") != 0);
    return true;
}
