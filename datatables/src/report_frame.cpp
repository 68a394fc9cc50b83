// Report frames: the heading with the company logo and title, the printed page's footer, and
// CPrintOut, which puts a report body between them.
#include "listing.h"

#include "basicapp.h"
#include "kelmform.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "resources.h"
#include "sysconfig.h"

#include <filesystem>
#include <string>

namespace {

// The point-of-sale program prints narrow receipts.
constexpr unsigned kPointOfSaleApp = 1020;

bool PointOfSale()
{
    CBasicApp* app = GetApp();
    // Without an application object the answer is false, so the wide layout is used.
    return app && app->AppNumber() == kPointOfSaleApp;
}

// Writes the company's "logo_<db id>.<ext>" when the folder has one; gif before jpg before png.
bool WriteCompanyLogoFrom(dirPathEnum folder)
{
    for (const char* extension : {"gif", "jpg", "png"}) {
        std::string name = std::string("logo_") + GetDBID() + "." + extension;
        std::error_code error;
        // The form with an error code does not throw: a missing folder or unreadable path counts
        // as no logo, and the next extension is tried.
        if (!std::filesystem::is_regular_file(DirPath(folder, name.c_str()), error))
            continue;
        CBasicApp* app = GetApp();
        // The company name becomes part of the image tag, so characters with a meaning in HTML are
        // escaped first.
        std::string company = EscapeHTMLString(app ? app->GetCompanyName() : "", false);
        cgiImage(nullptr, name.c_str(), company.c_str(), "", "width=\"300px\" height=\"32px\"");
        return true;
    }
    return false;
}

void WriteRule() { cgiouts("<br />\n<hr size=0>\n<br />\n"); }

// The heading table up to its title cell: the logo cell, empty on screen.
void BeginHeadingTable(CHtml& html)
{
    // Leaves the table and its row open. The caller must add the title cell and then end the
    // table, as ReportBegin and DrawReport do.
    html.TableBegin("gen-table", 100, 2, 2);
    html.RowBegin();
    html.CellBeginL(1);
    if (CAppStatus::IsPrinting())
        WriteReportLogo();
    else
        cgiouts("&nbsp;");
    html.CellEnd();
}

}  // namespace

void WriteReportLogo()
{
    // Stops at the first folder that has a logo, so at most one is written. Only when both have
    // none does the program's own picture follow, 80 pixels wide on receipts and 300 otherwise.
    if (WriteCompanyLogoFrom(dirImages) || WriteCompanyLogoFrom(dirWwwImages))
        return;
    CBasicApp* app = GetApp();
    const char* logo = app ? app->GetLogoFileForPrint() : "logo1-paper.jpg";
    cgiImage(nullptr, logo, "QUORIN", "QUORIN", PointOfSale() ? "width=\"80px\"" : "width=\"300px\" height=\"32px\"");
}

void WriteReportHeading(const char* titleKey)
{
    // Kept in a variable because the opening and closing tags must match: font for filter output,
    // a styled paragraph otherwise.
    bool pdf = IsPrintToFilter();
    cgiouts(pdf ? "<font face=\"Arial, Helvetica, Sans-Serif\" size=\"4\">" : "<p style=\"font-size:15pt; font-weight:bold;\">");
    CBasicApp* app = GetApp();
    cgiouts(qvString2(nullptr, app ? app->Name() : ""));
    cgiouts(" - ");
    cgiouts(qvString2(nullptr, titleKey ? titleKey : ""));
    cgiouts(pdf ? "</font>" : "</p>");
}

void ReportBegin(const char* titleKey)
{
    CHtml html;
    BeginHeadingTable(html);
    // On a receipt the title gets a row of its own below the logo; elsewhere it stands beside it
    // in the same row.
    if (PointOfSale())
        html.RowBegin();
    html.CellBeginR(1, "repttl");
    WriteReportHeading(titleKey);
    html.CellEnd();
    html.TableEnd();
    WriteRule();
}

void CKelmForm::PrintFooter()
{
    cgiouts("<hr size=0>\n<br />\n");
    cgiouts("<font class=\"repfoo\" face=\"Arial, Helvetica\" size=\"0.1em\"><center><span style=\"font-size:8px\">");
    CMyDateTime now;
    // The time is taken when the footer is written, so it shows the end of the report's output,
    // not its start.
    now.SetCurrentTime();
    cgiouts(now.Format(0));
    cgiouts(" </span></center></font>");
}

CPrintOut::CPrintOut() : m_bRawPrint(false) {}

void CPrintOut::DrawReport(bool footer)
{
    // Raw printing and downloads get the body alone, since heading markup would end up inside the
    // data. The footer argument has no effect then.
    if (m_bRawPrint || CAppStatus::IsDownloading()) {
        DrawBody(__FILE__, __LINE__);
        return;
    }
    BeginHeadingTable(m_Html);
    m_Html.CellBeginR(1, "repttl");
    DrawTitle();
    m_Html.CellEnd();
    m_Html.TableEnd();

    WriteRule();
    cgiouts("<center>");
    cgiouts("<font face=\"Arial, Helvetica, Sans-Serif\" size=\"2\">");
    // The star rule sets the text size for the whole page, not just the body, and is left out for
    // filter output.
    if (!IsPrintToFilter())
        cgiouts("<style type=\"text/css\">\n* {font-size:11px}\n</style>\n");
    DrawBody(__FILE__, __LINE__);
    cgiouts("</font>");
    cgiouts("</center>");
    // Comes after the font and center tags are closed, so the footer is not nested in the body's
    // formatting.
    if (footer)
        CKelmForm::PrintFooter();
}
