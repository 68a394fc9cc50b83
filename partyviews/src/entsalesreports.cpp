// The set-up and run of the entity modules' sales, series and pending reports.
#include "entsalesreports.h"

#include "entannualsales.h"
#include "entpendingorders.h"
#include "entsaleslisting.h"

#include "basicapp.h"
#include "pdfoutput.h"

#include "params.h"

#include "appcontext.h"
#include "appstatus.h"

#include <memory>

namespace {

// Picks a report class for a report code, gives it the user's stored choices and runs it.
// RunEntitySalesReport reads those choices once into a Criteria value and passes it to one of
// three helpers, which differ in the class they build and the options they set. The return value
// says only whether the code belongs here; whether the report itself ran comes back through shown.
struct Criteria {
    CMyDateTime from{GetProfileDft("dt1")};
    CMyDateTime to{GetProfileDft("dt2")};
    bool thousands = GetProfileDftN("thousd") != 0;
    std::string currency = GetProfileDft("curr");
    bool summary = GetProfileDftN("bysummary") != 0;
};

bool SalesListing(unsigned code, const std::string& title, const Criteria& c)
{
    // Sales reps have their own class, and this test comes before the download test, so a rep's
    // download runs the same class as the screen.
    if (Frame.GetEntType() == etSalesRep) {
        CSalesRepSalesListing report(code);
        report.SetDates(c.from, c.to);
        report.SetReport(title, c.thousands, c.currency);
        report.SetSummary(c.summary);
        // Code 53 is the listing with margins; 33 runs the same set-up without them.
        report.SetMargin(code == 53);
        return report.Run();
    }
    // Held by base pointer, so the set-up below serves both the screen and the export class.
    std::unique_ptr<CEntSalesListing> report = CAppStatus::IsDownloading()
                                                   ? std::make_unique<CEntSalesListingExport>(code)
                                                   : std::make_unique<CEntSalesListing>(code);
    report->SetDates(c.from, c.to);
    report->SetReport(title, c.thousands, c.currency);
    report->SetSummary(c.summary);
    report->SetMargin(code == 53);
    return report->Run();
}

bool AnnualSales(unsigned code, const std::string& title, const Criteria& c)
{
    SetLandscape(true);
    std::unique_ptr<CEntAnnualSales> report = CAppStatus::IsDownloading()
                                                  ? std::make_unique<CEntAnnualSalesExport>()
                                                  : std::make_unique<CEntAnnualSales>();
    report->SetReport(title, c.thousands, c.currency);
    report->SetDates(c.from, c.to);
    report->SetPurchases(Frame.GetEntType() == etSupplier);
    report->SetSummary(c.summary);
    // Margins are amounts: the in-units option does not apply to them.
    report->SetInUnits(code != 51 && GetProfileDftN("byqty") != 0);
    report->SetMargin(code == 51);
    return report->RunReport();
}

bool PendingOrders(unsigned code, const std::string& title, const Criteria& c)
{
    CEntPendingOrdersReport report(code);
    report.SetDates(c.from, c.to);
    report.SetReport(title, c.thousands, c.currency);
    report.SetSummary(c.summary);
    report.SetConsignments(code == 236);
    return report.Run();
}

}  // namespace

// For an unknown code the result is false and shown keeps the caller's value.
bool RunEntitySalesReport(unsigned code, const std::string& title, bool& shown)
{
    const Criteria criteria;
    switch (code) {
    case 33: case 53:
        shown = SalesListing(code, title, criteria);
        break;
    case 51: case 321:
        shown = AnnualSales(code, title, criteria);
        break;
    case 233: case 236:
        shown = PendingOrders(code, title, criteria);
        break;
    default:
        return false;
    }
    // The side menu goes only after a report that ran; a failed one leaves it in place.
    if (shown)
        if (CBasicApp* app = GetApp())
            app->SetSideMenu(nullptr);
    return true;
}
