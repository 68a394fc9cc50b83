// The criteria form of the stock reports and the storing of what it posts.
#include "stockreports.h"

#include "screenkit.h"

#include "controls.h"
#include "querylink.h"

#include "articles.h"
#include "doctypes.h"
#include "entities.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "params.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kCriteriaFlags = 0x31000;

// The label sheets: rows per page and labels per row.
const unsigned kLabelSheets[][2] = {{1, 1}, {2, 1}, {2, 2}, {4, 2},  {4, 3},  {4, 6},   {5, 3},  {6, 2}, {6, 4},
                                    {7, 2}, {7, 3}, {8, 2}, {8, 3}, {10, 4}, {11, 3}, {13, 5}, {14, 4}};

// strncpy adds no terminator when the text fills the space, so the last byte is set by hand and
// longer texts are cut. The size must be that of the whole buffer, and not 0.
void CopyProfile(char* buffer, size_t size, const char* name)
{
    std::strncpy(buffer, GetProfileDft(name), size - 1);
    buffer[size - 1] = '\0';
}

// Writes two bytes, the digit and its terminator, which is the size the check boxes are registered
// with. Any non-zero number becomes "1".
void CheckFromProfile(char* buffer, const char* name)
{
    std::strcpy(buffer, GetProfileDftN(name) != 0 ? "1" : "0");
}

// The report chosen last; 0 means 11.
long ChosenReport()
{
    const long code = static_cast<long>(GetProfileDftN("_lReport"));
    return code == 0 ? 11 : code;
}

}  // namespace

// Loads the choices and the profile's values first, then registers the fields with the addresses
// of the members that hold them. Drawing and storing both go through this constructor, so they
// work with the same set of fields.
CStockCriteriaForm::CStockCriteriaForm(CReports* reports, bool family) : m_bFamily(family), m_pReports(reports)
{
    CopyProfile(m_sMatchId, sizeof m_sMatchId, "match_id");
    CopyProfile(m_sMatchName, sizeof m_sMatchName, "match_name");
    CheckFromProfile(m_sThousands, "thousd");
    CheckFromProfile(m_sByID, "kit_byid");
    CheckFromProfile(m_sSummary, "bysummary");
    CheckFromProfile(m_sByQty, "byqty");

    m_Families.Add("*", "_sAll");
    // Constructing the helper is what fills the list; the object is not used again. It comes after
    // the "*" entry so that the choice of all stays first.
    CKitFamilyHelper families(m_Families);
    m_Families.m_sSelected = "*";
    m_Discounts.Add("*", "_sAll");
    FillOptions(m_Discounts, "SELECT rfi, dct_id FROM dsc_cat ORDER by dct_id");
    // Family, discount and warehouse open on their widest choice, whatever the profile holds,
    // unlike the lists below that select a profile value.
    m_Discounts.m_sSelected = "*";
    m_Warehouses.Add("", "_sAny");
    // The warehouse's code serves as both value and label, so what is posted is a code and not a
    // record number, as it is for discounts.
    FillOptions(m_Warehouses, "SELECT DISTINCT kwh_id, kwh_id FROM stk_warehouse ORDER BY kwh_id");
    m_Warehouses.m_sSelected = "";
    m_RowsPerPage.PopulateAsLinesPerPage();
    CCurrencyHelper currencies(m_Currencies);
    m_Currencies.m_sSelected = GetProfileDft("curr");
    PriceListOptions(m_PriceLists, nullptr);
    m_PriceLists.m_sSelected = GetProfileDft("price_list");
    PriceListOptions(m_PriceLists2, nullptr);
    m_PriceLists2.m_sSelected = GetProfileDft("price_list2");
    // One number carries both sizes, rows times 256 plus labels per row: 4 x 3 becomes 4 * 256 + 3
    // = 1027. Dividing by 256 gives the rows back and the remainder the labels, as long as a row
    // has fewer than 256.
    for (const auto& sheet : kLabelSheets)
        m_Labels.Add(std::to_string(sheet[0] * 256 + sheet[1]), strfmt("%u x %u", sheet[0], sheet[1]));
    m_Labels.m_sSelected = GetProfileDft("bc_label");
    // The digits are what the profile keeps, so renumbering them would change the meaning of
    // choices already stored.
    const char* const display[][2] = {{"0", "_sAll"},      {"1", "_sPositive"}, {"2", "_sPositive_and_Zero"},
                                      {"3", "_sNegative"}, {"4", "_sNegative_and_Zero"}, {"5", "_sZero"}};
    for (const auto& option : display)
        m_Display.Add(option[0], option[1]);
    m_Display.m_sSelected = GetProfileDft("invtopts");
    // Translated here because the brackets go around the finished text; the other labels are
    // passed as resource keys.
    m_Traceability.Add("0", strfmt("(%s)", Text("_sAll")));
    m_Traceability.Add("1", "_sSerial_Numbers_Only");
    m_Traceability.Add("2", "_sBatches_Only");
    m_Traceability.m_sSelected = GetProfileDft("sel_sn");

    // Each end of the period falls back on its own to the current year: with neither stored, it
    // runs from 1 January to 31 December.
    const int year = CMyDateTime().GetYear();
    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    if (m_dtFrom.IsEmpty())
        m_dtFrom.SetDate(year, 1, 1);
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));
    if (m_dtTo.IsEmpty())
        m_dtTo.SetDate(year, 12, 31);

    // The last argument is the field's name, and for values loaded above it matches the profile
    // name they were read from. Changing one without the other would lose the user's stored
    // choice.
    FormAddField2("_sItem_Code", ftText, m_sMatchId, fdtChar, sizeof m_sMatchId, kCriteriaFlags, "match_id");
    FormAddField2("_sDescriptions", ftText, m_sMatchName, fdtChar, sizeof m_sMatchName, kCriteriaFlags, "match_name");
    FormAddField2("_sKeywords", ftText, m_sKeywords, fdtChar, sizeof m_sKeywords, kCriteriaFlags, "keyword_sel");
    FormAddField2("_sProduct_Traceability", ftDropDown, &m_Traceability, fdtChar, 4, kCriteriaFlags, "sel_sn");
    FormAddField2("_sFamily", ftDropDown, &m_Families, fdtChar, 4, kCriteriaFlags, "fam_sel");
    FormAddField2("_sDiscount", ftDropDown, &m_Discounts, fdtChar, 4, kCriteriaFlags, "disc_sel");
    FormAddField2("_sWarehouse", ftMultiSelect, &m_Warehouses, fdtChar, 4, kCriteriaFlags, "geo_sel");
    FormAddField2("_sFrom", ftDate, &m_dtFrom, fdtDate, 4, kCriteriaFlags, "dt1");
    FormAddField2("_sTo", ftDate, &m_dtTo, fdtDate, 4, kCriteriaFlags, "dt2");
    FormAddField2("_sIn_Thousands", ftCheckBox, m_sThousands, fdtChar, 2, kCriteriaFlags, "thousd");
    FormAddField2("_sLines_per_page", ftDropDown, &m_RowsPerPage, fdtChar, 4, kCriteriaFlags, "rowspage");
    FormAddField2("_sGo", ftSubmit, nullptr, fdtChar, 4, kCriteriaFlags, "_aContinue");
    FormAddField2("_sCurrency", ftDropDown, &m_Currencies, fdtChar, 4, kCriteriaFlags, "curr");
    FormAddField2("_sOrder_by_ID", ftCheckBox, m_sByID, fdtChar, 2, kCriteriaFlags, "kit_byid");
    FormAddField2("_sSummary", ftCheckBox, m_sSummary, fdtChar, 2, kCriteriaFlags, "bysummary");
    FormAddField2("_sIn_Units", ftCheckBox, m_sByQty, fdtChar, 2, kCriteriaFlags, "byqty");
    // Both price lists carry the same label, so the names alone tell them apart.
    FormAddField2("_sPrice_List", ftDropDown, &m_PriceLists, fdtChar, 4, kCriteriaFlags, "price_list");
    FormAddField2("_sPrice_List", ftDropDown, &m_PriceLists2, fdtChar, 4, kCriteriaFlags, "price_list2");
    FormAddField2("_sLabels", ftDropDown, &m_Labels, fdtChar, 4, kCriteriaFlags, "bc_label");
    FormAddField2("_sDisplay", ftDropDown, &m_Display, fdtChar, 4, kCriteriaFlags, "invtopts");
}

CStockCriteriaForm::~CStockCriteriaForm() = default;

const char* CStockCriteriaForm::_GetFileName()
{
    // Kept in a member because the returned pointer must outlive this call; the next call replaces
    // the text.
    m_sFile = DirPath(m_bFamily ? "www/includes/fam_criteria.html" : "www/includes/stock_criteria.html");
    return m_sFile.c_str();
}

bool CStockCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // With output off, the handlers below must not run, since they write to the page directly.
    if (!DoOutput())
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    using Self = CStockCriteriaForm;
    // Static, so the table is built once, on the first call that gets here, and shared by all
    // forms.
    static const CVarHandlers<Self> kVariables = {
        {"help", &Self::DrawHelp},
        {"RepTitle", &Self::DrawReportTitle},
        {"Date", &Self::DrawDateLabel},
        {"Attrs", &Self::DrawAttributes},
        {"hasmore", &Self::DrawSeriesFilter},
    };
    // Two answers come back: Render tells whether the name is in the table, and drawn holds what
    // its handler returned. A known name therefore never reaches the base class, even if its
    // handler returns false.
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CCriteriaForm::RenderVar(name, doubleDollar, query);
}

// Handling the name here, with just a space, keeps the base class from drawing its own version.
bool CStockCriteriaForm::DrawHelp(const char*, bool, bool)
{
    cgiouts("&nbsp;");
    return true;
}

bool CStockCriteriaForm::DrawReportTitle(const char*, bool, bool)
{
    // Without a report list, or with a code the list does not know, the title stays empty and the
    // variable still counts as drawn.
    if (m_pReports) {
        const CReports::Entry* entry = m_pReports->FindReport(ChosenReport());
        if (entry)
            cgiouts(HtmlEscaped(Text(entry->title.c_str())).c_str());
    }
    return true;
}

bool CStockCriteriaForm::DrawDateLabel(const char*, bool, bool)
{
    cgiouts(Text("_sDate"));
    return true;
}

bool CStockCriteriaForm::DrawAttributes(const char*, bool, bool)
{
    CSelAttrs attributes(etArticle);
    attributes.ListEdit(modeAdd);
    return true;
}

// The filter of the sales (or, for the purchase reports, the purchases) series.
bool CStockCriteriaForm::DrawSeriesFilter(const char*, bool, bool)
{
    // Reads the profile directly, without the default of 11; a stored 0 ends up as sales, just as
    // 11 would.
    const long code = static_cast<long>(GetProfileDftN("_lReport"));
    const bool purchases = code == 41 || code == 43 || code == 421 || code == 422;
    // Report 421 gives 's' and the purchases label, while 11 gives 'c' and the sales label. The
    // letter is posted as rep_ety along with the form.
    const char letter[2] = {purchases ? 's' : 'c', '\0'};
    cgiHiddenInput("rep_ety", letter);
    const std::string link = BuildQueryLine("wSeries=1");
    // The link is escaped because it stands in a quoted script string inside the onclick
    // attribute.
    DrawControlHandled("filter", nullptr, "onclick", nullptr, nullptr,
                       strfmt("return onFilter(null,'%s')", ScriptStringInAttribute(link.c_str()).c_str()));
    cgiout("<span class=\"filter\">%s</span>", Text(purchases ? "_sPurchases_Filter" : "_sSales_Filter"));
    return true;
}

void DrawStockCriteria(CStockReportOptions& reports)
{
    CAppStatus::AddClientScript("stock_report.js");
    const long code = ChosenReport();
    // The script gets the chosen report and its three criteria flags once the page has loaded.
    // ChosenReport supplies the code here and in the title, so the two agree.
    CAppStatus::AddToOnLoadAddIns(strfmt("CheckSelection('%ld',%d,%d,%d)", code, reports.GetCriteriaFlag1(code),
                                         reports.GetCriteriaFlag2(code), reports.GetCriteriaFlag3(code)));
    DivBegin("Criteria");
    {
        CStockCriteriaForm form(&reports, reports.IsFamily());
        form.EnableFormFields();
        form.DoForm();
    }
    DivEnd();
}

// Builds the form without drawing it, because its registered fields define which posted values go
// to the profile. The empty report list is enough, as the title is the one thing that reads it.
void StoreStockCriteria(CStockReportOptions& reports, CQuorinSession& profile)
{
    CReports none;
    CStockCriteriaForm form(&none, reports.IsFamily());
    form.GetFormDataToProfile("1", profile);
}
