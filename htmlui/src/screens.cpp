// The list screen skeleton (CBasicBrowser) and its paging between requests.

#include "screens.h"

#include "control_text.h"

#include "appstatus.h"
#include "basicapp.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"

#include <cstring>
#include <string>

namespace {

// The modes in which Run draws a list; in others it returns false without moving the page or
// opening the cursor, unless printing.
bool IsListMode(modeType mode)
{
    return mode == modeChoose || mode == modeSearch || mode == modeSelect || mode == modeReport;
}

}  // namespace

CBasicBrowser::CBasicBrowser(const char* prefix) : m_State(prefix) {}

CBasicBrowser::~CBasicBrowser() = default;

bool CBasicBrowser::CursorOpen() { return false; }
bool CBasicBrowser::CursorFetch(bool) { return false; }
void CBasicBrowser::CursorClose() {}
void CBasicBrowser::DrawCommands(modeType) {}
unsigned CBasicBrowser::ListRow(unsigned) { return 0; }
void CBasicBrowser::PrepareReport() {}

bool CBasicBrowser::Run()
{
    // Printing skips the mode test, the page move and the commands; ListItems then lists without
    // paging.
    if (CAppStatus::IsPrinting())
        return ListItems(__FILE__, __LINE__);
    modeType mode = m_State.GetState();
    if (!IsListMode(mode))
        return false;
    // Must precede ListItems, which reads the first row that is set here.
    MovePage();
    // An empty list still counts as shown when NoRecordsMessage returns true, so its commands are
    // drawn.
    if (!ListItems(__FILE__, __LINE__) && !NoRecordsMessage())
        return false;
    DrawCommands(mode);
    return true;
}

// A new search starts at the first row with the last row unknown; "pnext" and "pprev" page.
void CBasicBrowser::MovePage()
{
    CBasicApp* app = GetApp();
    if (app && (app->ClickedSearch() || app->ClickedContinue())) {
        m_State.SetRowFirst(0);
        m_State.SetRowMax(kRowUnknown);
        return;
    }
    std::string page = GetCGIValue("page");
    if (page != "pnext" && page != "pprev")
        return;
    unsigned first = m_State.GetRowFirst();
    unsigned last = m_State.GetRowMax();
    unsigned perPage = m_State.GetRowsPerPage();
    if (page == "pnext") {
        // Moves on only if a row is known or may exist there. With 25 rows and 10 per page, 10
        // becomes 20, but 20 stays, since 30 is past the end.
        if (last == kRowUnknown || first + perPage < last)
            first += perPage;
    } else {
        // The comparison keeps the unsigned subtraction from wrapping: with 10 per page, a first
        // row of 5 goes to 0.
        first = perPage < first ? first - perPage : 0;
    }
    m_State.SetRowFirst(first);
    m_State.SetRowMax(last);
}

// Runs the cursor from open to close and passes each part of the list to ListRow. Returns whether
// at least one data row was listed.
bool CBasicBrowser::ListItems(const char*, int)
{
    m_bListed = false;
    unsigned first = m_State.GetRowFirst();
    unsigned end = first + m_State.GetRowsPerPage();
    if (!CursorOpen())
        return false;
    if (m_bHeaderAlways)
        ListRow(lrTitle);
    ListRow(lrHeader);

    bool printing = CAppStatus::IsPrinting();
    // With the first row and the page size both 0, end is 0 and the whole list is shown.
    bool paging = end != 0 && !printing && !m_bListAll;
    unsigned count = 0;
    for (;;) {
        // Stopping at the recent limit records the count as the total, so the list reads as
        // complete.
        if (m_bShowRecent && count >= kRecentRowsMax) {
            m_State.SetRowMax(count);
            break;
        }
        // Leaves before fetching beyond the page, so the total stays as it was. With 25 rows and
        // 10 per page, the first page stops at 10 and only the third, ending at 25, learns the
        // total.
        if (paging && count >= end)
            break;
        bool skip = paging && count < first;
        if (!CursorFetch(skip)) {
            m_State.SetRowMax(count);   // every row is known now
            break;
        }
        if (skip) {
            ListRow(lrSkipped);
            ++count;
            continue;
        }
        // Taken before count moves on, so it is the zero-based number of the row; WriteRecordCount
        // adds 1.
        m_nLastListed = count;
        // Unless the title is always shown, it waits for the first data row, so an empty list gets
        // none.
        if (!m_bListed) {
            m_bListed = true;
            if (!m_bHeaderAlways)
                ListRow(lrTitle);
        }
        // ListRow says how many rows this one counts for, whereas a skipped row counts as one.
        count += ListRow(lrData);
    }

    if (m_bListed) {
        ListRow(lrEnd);
        if (!m_bListAll && !printing)
            WriteRecordCount();
    }
    // Each way out of the loop is a break, so an opened cursor always gets here.
    CursorClose();
    return m_bListed;
}

// "Records 1 to 10 of 25" into the list header's count cell, by an inline script.
void CBasicBrowser::WriteRecordCount()
{
    unsigned last = m_State.GetRowMax();
    if (last == 0)
        return;
    std::string text = qvString2(nullptr, "_sRecords");
    text += strfmt(" %d %s %d", static_cast<int>(m_State.GetRowFirst() + 1), qvString2(nullptr, "_sto"),
                   static_cast<int>(m_nLastListed + 1));
    // While the total is unknown, the "of" part is left out.
    if (last != kRowUnknown)
        text += strfmt(" %s %d", qvString2(nullptr, "_sof"), static_cast<int>(last));
    JavaBegin();
    // Fills the cell that PrintListTitleAndControls writes, which must come earlier in the page;
    // without it the script does nothing. ScriptString fits the text for the single quotes.
    cgiout("var x= document.getElementById('RecCnt'); if (x) x.innerHTML='%s';",
           controltext::ScriptString(text.c_str()).c_str());
    JavaEnd();
    if (!CAppStatus::IsDownloading())
        cgiouts("<br /><br />");
}

bool CBasicBrowser::NoRecordsMessage()
{
    // Reached from Run after an empty list: choose mode goes on, search mode reports that nothing
    // matched, and other modes end quietly.
    modeType mode = m_State.GetState();
    if (mode == modeChoose)
        return true;   // an empty choose list still shows its commands
    if (mode == modeSearch)
        TrackError(errInformation, "%s", qvString2(nullptr, "_sThere_are_no_matching_records"));
    return false;
}

void CBasicBrowser::PrintListTitleAndControls(const char*, int)
{
    if (CAppStatus::IsPrinting())
        return;
    cgiouts("<table class=\"gen-table\" width=\"100%\">\n<tr>");
    cgiouts("<td class=\"LstHd1\" align=\"left\">");
    cgiouts(m_sListTitle.c_str());
    // Left empty because the count is known only after the rows are listed; WriteRecordCount finds
    // the cell by this id.
    cgiouts("</td><td class=\"LstHd2\" id=\"RecCnt\" align=\"right\"></td>");
    cgiouts("</tr>\n</table>\n");
}
