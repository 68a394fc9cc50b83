// The queries of the entity list: the recent list, the search of the home page and the criteria of
// the report lists; the rows each of them skips; the toolbar and the printed title.
#include "entbrowser.h"
#include "entdocsreport.h"

#include "screenkit.h"
#include "topmenu.h"

#include "querylink.h"
#include "toolbar.h"

#include "params.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

// A typed text for a LIKE pattern: a backslash stays one character (LIKE would take it as its escape).
std::string LikeText(const char* typed)
{
    std::string text;
    for (const char* c = typed; c && *c; ++c) {
        if (*c == '\\')
            text += '\\';
        text += *c;
    }
    return text;
}

// A criterion of the user profile as a LIKE (`like`) or equality text: "*" becomes "%", the text is
// escaped for SQL. "" for an empty text or "%" alone (no condition).
std::string Criterion(const char* name, bool like = true)
{
    std::string text = like ? LikeText(GetProfileDft(name)) : std::string(GetProfileDft(name));
    SearchToWildChars(text);
    return text == "%" ? "" : text;
}

void Append(std::string& condition, const std::string& part)
{
    if (part.empty())
        return;
    if (!condition.empty())
        condition += " AND ";
    condition += part;
}

}  // namespace

bool CEntBrowser::RecentList() { return ShowRecent() || m_State.GetState() == modeChoose; }

bool CEntBrowser::Downloading() const { return CAppStatus::IsDownloading(); }

void CEntBrowser::ReadLabelLayout()
{
    m_nLabelRows = m_nLabelCols = 0;
    const unsigned long layout = GetProfileDftN("ent_label");
    if (m_nReport != 11 || layout == 0 || (layout & 0xFF) == 0)
        return;
    m_nLabelRows = static_cast<uint32_t>(layout / 256);
    if (m_nLabelRows > 50)
        m_nLabelRows = 50;
    m_nLabelCols = static_cast<uint32_t>(layout & 0xFF);
    if (m_nLabelRows == 0)
        m_nLabelCols = 0;
}

std::string CEntBrowser::ReportCondition()
{
    std::string condition;
    const std::string id = Criterion("match_id");
    if (!id.empty())
        Append(condition, "ent_id LIKE '%" + id + "%'");
    const std::string name = Criterion("match_name");
    if (!name.empty())
        Append(condition, "ent_name LIKE '%" + name + "%'");
    const std::string keyword = Criterion("match_pl");
    if (!keyword.empty())
        Append(condition, "ent_kword LIKE '%" + keyword + "%'");
    const std::string cls = Criterion("class_sel", false);
    if (!cls.empty())
        Append(condition, "ent_clss = '" + cls + "'");
    if (m_bOwnCustomersOnly) {
        m_nSalesRep = static_cast<int32_t>(Session.GetN("usr_srep"));
        Append(condition, "ent_rep=" + std::to_string(m_nSalesRep));
    } else if (*GetProfileDft("srep_sel")) {
        // A number, whatever was posted: a text that is none lists every representative's customers.
        m_nSalesRep = static_cast<int32_t>(std::atol(GetProfileDft("srep_sel")));
        if (m_nSalesRep != 0)
            Append(condition, "ent_rep=" + std::to_string(m_nSalesRep));
    }
    const std::string area = Criterion("geo_sel", false);
    if (!area.empty())
        Append(condition, "ent_geo = '" + area + "'");
    return condition;
}

std::string CEntBrowser::SearchCondition()
{
    const char letter = static_cast<char>(m_eKind);
    const char* typed = GetProfileDft("_lSearch_for");
    // The start of a name, a code or a tax number is answered by the indexes, when they find any; any
    // other text is looked for in every column, which reads the whole table.
    const bool paging = !CAppStatus::IsPrinting() && !m_bListAll && m_State.GetRowsPerPage() != 0;
    const std::string indexed =
        EntIndexedSearchCondition(letter, typed, paging ? m_State.GetRowFirst() + m_State.GetRowsPerPage() + 1 : 0);
    CMyDB* db = GetDatabase();
    // The page's own condition asked for one row: whether the indexes find anything at all.
    if (!indexed.empty() && db &&
        db->OpenString(std::string("SELECT 1 FROM ") + m_EntFile.TableName() + " WHERE " + indexed + " LIMIT 1")) {
        const bool found = db->Fetch();
        db->Close();
        if (found)
            return indexed;
    }
    return EntSearchCondition(letter, LikeText(typed).c_str(), false);
}

bool CEntBrowser::CursorOpen()
{
    std::string condition;
    std::string order;
    m_bSalesRepNamesRead = false;
    if (m_nPresetRFI != 0) {
        condition = "rfi=" + std::to_string(m_nPresetRFI);
    } else if (RecentList()) {
        SetListTitle(Text("_sRecently_Used"));
        SetListAll(true);
        return m_EntFile.RSOpenRecent();
    } else if (m_State.GetState() == modeReport) {
        m_pSelAttrs = std::make_unique<CSelAttrs>(m_EntFile);
        m_pSelAttrs->ListSaveData(modeAdd);
        ReadLabelLayout();
        if (m_nReport == 112 && !Downloading()) {
            SetListAll(true);
            cgiHiddenInput("mail_step", m_bMailStep2 ? "2" : "1");
        }
        condition = ReportCondition();
        // The attribute criteria in the query: the rows they pass over are never read.
        Append(condition, m_pSelAttrs->SqlCondition(std::string(m_EntFile.TableName()) + ".rfi"));
        order = GetProfileDftN("ent_byid") != 0 ? "ent_id" : "ent_name";
    } else if (m_State.GetState() == modeSearch || m_State.GetState() == modeSelect) {
        condition = SearchCondition();
        // By name, then record number: a total order, so that pages neither repeat nor skip entities
        // of the same name, and one the name index cannot give. The database so tests each entity
        // once in a plain scan and sorts the matches, rather than walking the name index with a
        // look-up per entity: some three times the scan when the matches are few or sort late.
        if (!condition.empty())
            order = "ent_name, rfi";
    } else {
        SetListAll(true);
        return m_EntFile.RSOpenRecent();
    }
    if (!m_EntFile.RSDeclare(__FILE__, __LINE__))
        return false;
    m_EntFile.SetWhereClause(condition.c_str());
    m_EntFile.SetOrderBy(order.empty() ? "ent_name" : order.c_str());
    // A page reads its rows and one more, so that the database sorts only what the page needs.
    const bool paging = !CAppStatus::IsPrinting() && !m_bListAll && m_State.GetRowsPerPage() != 0;
    m_EntFile.SetSearchLimit(paging ? m_State.GetRowFirst() + m_State.GetRowsPerPage() + 1 : 0);
    return m_EntFile.RSOpen();
}

bool CEntBrowser::FetchRow()
{
    while (m_EntFile.RSFetch()) {
        m_EntFile.GetData(m_ent);
        if (m_bOwnCustomersOnly && m_ent.ent_rep != m_nSalesRep)
            continue;
        return true;
    }
    return false;
}

void CEntBrowser::CursorClose()
{
    m_EntFile.RSClose();
    m_pSelAttrs.reset();
    m_ahead.clear();
    m_parties.clear();
}

void CEntBrowser::DrawCommands(modeType mode)
{
    if (ShowRecent())
        return;
    const char name[] = {static_cast<char>(m_eKind), '\0'};
    CProtoToolbar toolbar(name);
    if (mode != modeChoose)
        toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1"), "back.png");
    if ((mode == modeSearch || mode == modeReport) && !m_bListAll) {
        const unsigned first = m_State.GetRowFirst();
        const unsigned last = m_State.GetRowMax();
        toolbar.AddPrev(first != 0);
        toolbar.AddNext(last == kRowUnknown || first + m_State.GetRowsPerPage() < last);
    }
    if (mode == modeSearch || mode == modeReport) {
        toolbar.AddSpacer();
        if (m_nReport == 112 && mode == modeReport) {
            toolbar.AddControl("_aMailing", "print.png");
            toolbar.AddMenuItem("_aPHPList", BuildQueryLine("print=1&download=1&expcsv=0&phplist=1"), "down.png");
        } else {
            toolbar.AddPrintControl(nullptr, true);
            if (mode == modeReport && m_nReport == 11) {
                toolbar.AddMenuItem("_aWorksheet/CSV", BuildQueryLine("print=1&download=1"), "down.png");
                toolbar.AddMenuItem("_aExport", BuildQueryLine("print=1&download=1&expcsv=1"), "export.png");
            }
            if (mode == modeReport && (m_nReport == 33 || m_nReport == 51 || m_nReport == 53 || m_nReport == 321 ||
                                       (IsEntDocsReportCode(m_nReport) && m_nReport != 234)))
                toolbar.AddMenuItem("_aWorksheet/CSV", BuildQueryLine("print=1&download=1"), "down.png");
        }
    }
    toolbar.RenderToolbar();
}

void CEntBrowser::PrepareReport()
{
    std::string title = Session.Get("RepTitle");
    long rep = m_nSalesRep;
    if (!m_bOwnCustomersOnly)
        rep = std::atol(GetProfileDft("srep_sel"));
    if (rep != 0) {
        std::string name = SelectString("SELECT ent_name FROM ent_r_ent WHERE rfi=%ld", rep);
        TrimWhiteSpace(name);
        title += std::string(" - ") + Text("_sSales_Rep") + " " + name;
    }
    SetListTitle(HtmlEscaped(title.c_str()).c_str());
}

bool CEntBrowser::NoRecordsMessage()
{
    if (ShowRecent())
        return false;
    TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    return m_State.GetState() == modeChoose;
}
