// The reports the articles module offers a user, and their chooser.
#include "stockreports.h"

#include "paytypes.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "params.h"
#include "resources.h"
#include "users.h"

#include <string>

namespace {

// An inventory title with the stock start date, when one is set.
std::string InventoryTitle(const char* key)
{
    std::string title = Text(key);
    const CMyDateTime start = DateZero();
    if (!start.IsEmpty())
        title += std::string(" (") + Text("_sFrom") + " " + start.FormatDate() + ")";
    return title;
}

}  // namespace

// StockReportOffered searches the list built here, so a report left out for a missing right, or
// because families are shown, is refused as well as not drawn. Report 11 is added on both paths,
// which DrawStockReportChooser relies on.
CStockReportOptions::CStockReportOptions(bool family) : m_bFamily(family)
{
    const bool prices = !NoSeePrices();
    const bool unitCosts = !PrivilegeDenied('M', 0, "_sUnit_Cost");
    if (family) {
        AddReport(11, "_sFamilies_Listing", 0, 0, 0);
        if (prices) {
            AddReport(322, "_sSales_Listing", 1, 0, 1);
            AddReport(321, "_sAnnual_Sales", 1, 1, 1);
            AddReport(51, "_sAnnual_Margin", 1, 0, 1);
        }
        return;
    }
    AddReport(11, "_sItems_Listing", 0, 0, 0);
    // Without the right to see prices the list ends after the two inventory reports, which here do
    // not depend on the unit cost right. A user who sees prices but not unit costs gets neither of
    // them, because below they are added only with that right.
    if (!prices) {
        AddReport(231, InventoryTitle("_sWarehouse_Inventory").c_str(), 0, 0, 0);
        AddReport(23, InventoryTitle("_sInventory_by_Date").c_str(), 0, 0, 0);
        return;
    }
    AddReport(113, "_sEdit_Prices", 0, 0, 0);
    AddReport(232, "_sPrice_List", 0, 0, 0);
    AddReport(235, (std::string(Text("_sPrice_List")) + " (" + Text("_sLong") + ")").c_str(), 0, 0, 0);
    AddReport(111, "_sBar_Codes", 0, 0, 0);
    AddReport(112, "_sFree_Items", 0, 0, 0);
    AddReport(33, "_sPending_Orders", 1, 0, 0);
    AddReport(43, "_sPurchase_Orders", 1, 0, 0);
    AddReport(322, "_sSales_Listing", 1, 0, 1);
    AddReport(3221, "_sSales_by_Warehouse", 0, 0, 1);
    AddReport(321, "_sAnnual_Sales", 1, 1, 1);
    AddReport(51, "_sAnnual_Margin", 1, 0, 1);
    if (unitCosts) {
        AddReport(421, "_sAnnual_Purchases", 1, 1, 1);
        AddReport(231, InventoryTitle("_sWarehouse_Inventory").c_str(), 0, 0, 0);
        AddReport(23, InventoryTitle("_sInventory_by_Date").c_str(), 0, 0, 0);
        AddReport(34, "_sReplenishment", 0, 0, 0);
    }
}

bool StockReportOffered(const CStockReportOptions& reports, long code)
{
    // Code 238 is not in the list itself; it is looked up as 23, so it is offered exactly when 23
    // is.
    return reports.FindReport(code == 238 ? 23 : code) != nullptr;
}

CStockReportChooser::CStockReportChooser(CReports* reports, bool family) : m_pReports(reports), m_bFamily(family) {}

void CStockReportChooser::DrawRadioButtons()
{
    if (!m_pReports)
        return;
    CHtml html;
    CReportTypeSelector selector(&html, *m_pReports);
    selector.DrawControl(0);
}

void DrawStockReportChooser(CStockReportOptions& reports)
{
    CAppStatus::AddClientScript("stock_report.js");
    long code = static_cast<long>(GetProfileDftN("_lReport"));
    // The profile's code may not be on offer now: a stored 113 is missing from the family list, so
    // 11 is selected instead. The selection must be set before the form is drawn.
    if (!reports.FindReport(code))
        code = 11;
    reports.m_sSelected = std::to_string(code);
    CStockReportChooser chooser(&reports, reports.IsFamily());
    chooser.DoForm();
}
