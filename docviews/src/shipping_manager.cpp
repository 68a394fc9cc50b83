// The shipping manager: the batches of the chosen courier account, a new picking list, the view of
// one batch and its download as the courier's import file.

#include "shipping.h"

#include "params.h"

#include "basicapp.h"
#include "querylink.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

namespace {

// Writes the batch's rows with the table's own export, in record order. False when the batch has
// no row (nothing is written then).
template <class Table>
bool ExportBatch(Table& table, unsigned long account, const std::string& escapedBatch, const std::string& fileName)
{
    // The rows are looked for before anything is opened or sent, because a false result lets
    // Manage go on to draw the batch list as an ordinary page. The batch text must arrive already
    // escaped, as it goes between quotes in both conditions below.
    CMyDB* db = table.GetDatabase();
    if (!db || !db->ExistAny("%s WHERE shp1_cfg=%lu AND shp1_id='%s'", table.TableName(), account,
                             escapedBatch.c_str()))
        return false;
    if (!table.RSDeclare(__FILE__, __LINE__))
        return false;
    table.SetWhereClause(strfmt("shp1_cfg=%lu AND shp1_id='%s'", account, escapedBatch.c_str()));
    table.SetOrderBy("rfi");
    table.SetSearchLimit(0);
    if (!table.RSOpen())
        return false;
    // The response becomes a download only once a row is known to exist and the query has opened,
    // so each earlier exit leaves the page free for HTML.
    CAppStatus::SetDownloading(fileName.c_str());
    // A row that fails to export ends the loop, yet the result stays true: the response is already
    // a file and the caller must not add a page to it.
    while (table.RSFetch())
        if (!table.RowExport(nullptr))
            break;
    table.RSClose();
    return true;
}

}  // namespace

// The three couriers add their accounts to one option list, which serves both as the drop list of
// DrawCommands and as the check in TakePostedConfig.
CShippingManagerBrowser::CShippingManagerBrowser() : CKELMBrowser("SBrw")
{
    CShippingConfigCHRONO::ShippingOptions(m_configs);
    CShippingConfigCTT::ShippingOptions(m_configs);
    CShippingConfigDHL::ShippingOptions(m_configs);
}

CShippingManagerBrowser::~CShippingManagerBrowser() = default;

bool HandleShippingManager()
{
    CShippingManagerBrowser manager;
    return manager.Manage();
}

void CShippingManagerBrowser::PrepareReport()
{
    const CourierEnum courier = CourierOfConfig(m_config);
    SetListTitle(courier == courierChrono ? "CHRONOPOST" : courier == courierDHL ? "DHL" : "CTT");
}

// The result is a fixed literal, so CursorOpen can put it into its SQL as it is. For example,
// configuration 3000012 gives courier number 3 and so "shipping_dhl", while 0 takes the default.
const char* CShippingManagerBrowser::ShipmentTable() const
{
    switch (CourierOfConfig(m_config)) {
    case courierChrono:
        return "shipping_chr";
    case courierDHL:
        return "shipping_dhl";
    default:
        return "shipping_ctt";
    }
}

// Only an account the list offers is taken: any other number would name another courier's table
// or an account that does not exist.
void CShippingManagerBrowser::TakePostedConfig()
{
    // A request without the field keeps the account stored in the user's profile.
    if (!PresentInCGI("shpmod"))
        return;
    const std::string posted = GetCGIValue("shpmod");
    if (m_configs.LookupKeyUnsafe(posted.c_str()))
        ExportIfSet(UserProfile, "shpmod");
    else
        TrackError(errInvalidInput, "%s: %s", Text("_sShipping"), posted.c_str());
}

// Answers one request and returns false only in print mode. A state that ends up drawing nothing
// is turned into modeChoose, so the user gets the batch list instead of an empty page.
bool CShippingManagerBrowser::Manage()
{
    UserProfile.SetSection("SHP");
    CompanyProfile.SetSection("SHP");
    // The batch of a clicked link is put into the session because Download reads it from there,
    // not from the request.
    ExportIfSet(Session, "shp1_id");
    TakePostedConfig();
    // Read after TakePostedConfig, so an account chosen in this request already decides the title,
    // the table and the batches below.
    m_config = UserProfile.GetN("shpmod");
    m_configs.m_sSelected = std::to_string(m_config);
    PrepareReport();

    CBasicApp* app = GetApp();
    if (AtHome() || ButtonClicked("_aBack"))
        m_State.Reset();
    else if (app && app->ClickedSearch())
        m_State.SetState(modeSearch);
    else if (ButtonClicked("_aNew_Picking_List"))
        m_State.SetState(modeAdd);
    modeType state = m_State.GetState();
    if (state == modeView)
        m_State.SetState(state = modeSearch);
    if (state == modePrint)
        return false;

    // modeAdd comes from the toolbar button and modeDetails from the batch links that ListRow
    // writes. Both are handed to the picking list of the account's courier, which may be absent.
    if (state == modeAdd || state == modeDetails) {
        std::unique_ptr<CShippingBrowserCHRONO> list = MakePickingList(CourierNumberOf(m_config));
        if (list) {
            list->State().SetState(modeSearch);
            if (list->ProcessShipping())
                return true;
        }
        // Nothing was drawn (a failed batch, no account): the batches are listed instead.
        m_State.SetState(state = modeChoose);
    }
    // The state is changed before the download is tried, so a batch without rows falls through to
    // the list in the right mode.
    if (state == modeSelect) {
        m_State.SetState(state = modeChoose);
        if (Download())
            return true;
    }
    // When the list did not run, one data row and the end are drawn by hand. The batch text is
    // empty then, so ListRow prints its line saying that there are no records, and the toolbar
    // still appears.
    if (!Run()) {
        ListRow(lrData);
        ListRow(lrEnd);
        DrawCommands(state);
    }
    return true;
}

bool CShippingManagerBrowser::Download()
{
    const unsigned long account = AccountOfConfig(m_config);
    const std::string batch = Session.Get("shp1_id");
    if (!m_config || batch.empty())
        return false;
    const std::string escaped = m_dbBatches.EscapeSQLString(batch);
    // Only the file name is shortened to ten characters; the query uses the whole batch text.
    const std::string head = batch.substr(0, 10);
    switch (CourierOfConfig(m_config)) {
    case courierChrono: {
        CShippingCHRONO table;
        return ExportBatch(table, account, escaped, "Chronopost-" + head + ".csv");
    }
    case courierDHL: {
        CShippingDHL table;
        return ExportBatch(table, account, escaped, "DHL-" + head + ".exp");
    }
    default: {
        CShippingCTT table;
        return ExportBatch(table, account, escaped, "CTT-" + head + ".exp");
    }
    }
}

// Without an account there is nothing to query, and the false result leads Manage to the line for
// an empty list. Batches are sorted by their text in descending order, each with its number of
// rows.
bool CShippingManagerBrowser::CursorOpen()
{
    if (!m_config)
        return false;
    return m_dbBatches.Open("SELECT DISTINCT shp1_id, COUNT(*) FROM %s WHERE shp1_cfg=%lu GROUP BY shp1_id ORDER BY "
                            "shp1_id DESC",
                            ShipmentTable(), AccountOfConfig(m_config));
}

bool CShippingManagerBrowser::CursorFetch(bool)
{
    if (m_dbBatches.Fetch()) {
        m_batch = m_dbBatches.GetColValue(1);
        m_count = m_dbBatches.GetColValue(2);
        return true;
    }
    // Cleared at the end so that ListRow cannot repeat the last batch when it is called without a
    // record.
    m_batch.clear();
    m_count.clear();
    return false;
}

void CShippingManagerBrowser::CursorClose() { m_dbBatches.Close(); }

unsigned CShippingManagerBrowser::ListRow(unsigned code)
{
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrData) {
        // The table is opened by the first data row instead of a title code, so the direct calls
        // in Manage also get a complete table.
        if (!m_bTableOpen) {
            m_bTableOpen = true;
            cgiouts("<center>");
            if (printing)
                cgiouts("<font face=\"Helvetica\" size=\"1\">");
            cgiouts("<table class=\"Shipping\" id=\"batches\"><tr><td colspan=\"2\">");
            PrintListTitleAndControls(__FILE__, __LINE__);
            cgiout("</td></tr><tr><td class=\"LstTtl\">%s</td><td class=\"LstTtl\">%s</td></tr>",
                   HtmlEscaped(Text("_sDate")).c_str(), HtmlEscaped(Text("_sRecord_Count")).c_str());
            m_bSecondRow = false;
        }
        cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecondRow));
        m_bSecondRow = !m_bSecondRow;
        if (!m_batch.empty()) {
            // The link needs a URL-encoded copy, while the visible cell shows the original text
            // escaped for HTML.
            std::string batch = m_batch;
            URLEncodeString(batch);
            const std::string link = BuildQueryLine("SBrw:stt=%d&amp;shp1_id=%s&amp;shpview=1",
                                                    static_cast<int>(modeDetails), batch.c_str());
            const std::string anchor = "<a class=\"Subtil\" href=\"" + link + "\">";
            cgiout("<td class=\"LstDat\">%s%s</a></td><td class=\"LstDat\" align=\"right\">%s%s</a></td>",
                   anchor.c_str(), HtmlEscaped(m_batch.c_str()).c_str(), anchor.c_str(),
                   HtmlEscaped(m_count.c_str()).c_str());
        } else {
            cgiout("<td class=\"LstDat\" align=\"center\" colspan=\"2\">(%s)</td>",
                   HtmlEscaped(Text("_sThere_are_no_records")).c_str());
        }
        cgiouts("</tr>");
    } else if (code == lrEnd && m_bTableOpen) {
        m_bTableOpen = false;
        cgiouts("</table>");
        if (printing)
            cgiouts("</font>");
        cgiouts("</center>");
    }
    return 1;
}

bool CShippingManagerBrowser::NoRecordsMessage() { return false; }

void CShippingManagerBrowser::DrawCommands(modeType mode)
{
    CToolbar toolbar("n");
    if (mode == modeChoose || mode == modeSearch) {
        toolbar.AddControl("_aRefresh", "update.png");
        // A new picking list is offered only while some document of this courier account has no
        // shipping date. The column is compared with the whole configuration identifier, not with
        // the account part used for the shipment tables.
        if (m_config && m_dbBatches.ExistAny("doc_c_dhd WHERE dhd_courier=%lu AND (dhd_shp_dt IS NULL OR dhd_shp_dt=0)",
                                             m_config))
            toolbar.AddControl("_aNew_Picking_List", "new.png");
    }
    // Added in every mode, so another account can be chosen even when the present one has no
    // batches.
    toolbar.AddDropList("shpmod", &m_configs, "_sShipping");
    toolbar.Draw();
}
