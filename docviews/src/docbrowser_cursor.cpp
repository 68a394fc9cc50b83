// The document list's query: the condition from the search criteria or the statistics figure, the
// row filters done by the database (temporary copies, menu family, status) so the list reads only
// the rows it shows, and the entity lookup of the "_lID" criterion.

#include "docbrowser.h"

#include "sqlcondition.h"
#include "listformats.h"
#include "transportdocs.h"

#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most rows a page of a reference search names by their numbers (see PageRows).
constexpr unsigned long kMostRowsByNumber = 1000;

std::string Quoted(CMyDB& db, const std::string& text) { return "'" + db.EscapeSQLString(text) + "'"; }

// The type codes of the catalogue that belong in the menu, as an SQL list.
std::string MenuTypeCodes(CMyDB& db, DocMenuEnum menu)
{
    std::string codes;
    for (const auto& [key, kind] : GetDocDefs()) {
        if (!CDocumentTypes::DocFamilyValidForMenu(kind.docLetter, kind.family, menu))
            continue;
        AppendToList(codes, Quoted(db, key));
    }
    return codes.empty() ? "''" : codes;
}

// The status filter, as the rows are later checked one by one.
std::string StatusCondition(CMyDB& db, const char* valid)
{
    if (!valid[0] || valid[0] == '*')
        return "";
    if (valid[0] == 'd')
        return "dhd_s_stt NOT LIKE 'n%' AND LEFT(dhd_typcod,1) IN ('I','M','S') AND dhd_f_2='1' AND "
               "(dhd_shp_dt IS NULL OR dhd_shp_dt<='1900-01-01')";
    if (valid[0] == 'p')
        return "dhd_s_stt NOT LIKE 'n%' AND (dhd_n_print IS NULL OR dhd_n_print<=0)";
    std::string letters;
    for (const char* p = valid; *p; ++p)
        AppendToList(letters, Quoted(db, std::string(1, *p)));
    return "LEFT(dhd_s_stt,1) IN (" + letters + ")";
}

// A date of the statistics query: empty, or a date the request sent; anything else is refused.
bool RequestDate(const char* name, CMyDateTime& date)
{
    const char* text = Session.Get(name);
    date = CMyDateTime(0u);
    if (!*text)
        return true;
    date.SetFormated(text);
    if (date.IsEmpty()) {
        TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_date"), text);
        return false;
    }
    return true;
}

// The page's rows come first in the order by date, so none lies after the date of the last row the
// query may return: bounding the dates lets the date index find the page instead of the database
// reading and sorting every matching row. Answers the bound as a condition, or "" when there is none
// (fewer rows than the limit) or it cannot be worked out.
std::string DateBound(CMyDB& db, const char* table, const std::string& condition, unsigned long limit)
{
    if (!db.Open("SELECT dhd_dt IS NULL, dhd_dt FROM %s WHERE %s ORDER BY dhd_dt LIMIT %lu,1", table,
                 condition.c_str(), limit - 1))
        return "";
    std::string bound;
    if (db.Fetch()) {
        if (std::strcmp(db.GetColValue(1), "1") == 0)
            bound = "dhd_dt IS NULL";
        else
            bound = "(dhd_dt IS NULL OR dhd_dt<=" + Quoted(db, db.GetColValue(2)) + ")";
    }
    db.Close();
    return bound;
}

// A text looked for inside the references may match rows anywhere in the table, so no index finds
// the page: its rows are read once (`page`, the list's query of their numbers), and the list's
// queries then read those rows by their numbers instead of testing the text again each.
// Answers the condition naming them in `rows` ("1=0" when none); false when they could not be read
// (the database's error is tracked).
bool PageRows(CMyDB& db, const std::string& page, std::string& rows)
{
    if (!db.Open("%s", page.c_str()))
        return false;
    std::string numbers;
    while (db.Fetch())
        AppendToList(numbers, db.GetColValue(1));
    db.Close();
    rows = numbers.empty() ? "1=0" : "rfi IN (" + numbers + ")";
    return !db.Error();
}

}  // namespace

bool CDocBrowser::LookupEntity(const std::string& text)
{
    m_loadedEntity = 0;
    CMyDB& db = *EntityTable().GetDatabase();
    const std::string escaped = db.EscapeSQLString(text);
    if (text.size() < sizeof m_entRec.ent_id &&
        (EntityTable().RowLoad(EntityTable().ColumnEquals("ent_id", text).c_str()) ||
         EntityTable().RowLoad(("ent_taxid='" + escaped + "'").c_str())))
        return true;
    std::string pattern = text;
    if (!SearchToWildChars(pattern))
        pattern += "%";
    if (EntityTable().RowLoad(("(ent_name LIKE '" + pattern + "' OR ent_name2 LIKE '" + pattern + "')").c_str()))
        return true;
    return EntityTable().RowLoad(("(ent_name LIKE '%" + escaped + "%' OR ent_name2 LIKE '%" + escaped + "%')").c_str());
}

bool CDocBrowser::CursorOpen()
{
    PrepareReport();
    const modeType state = m_State.GetState();
    const bool webshop = Frame.GetAppID() == 25;
    if (state == modeChoose || ShowRecent())
        SetListAll(true);
    if (ShowRecent() && !webshop)
        return HeadTable().RSOpenRecent();

    // Declaring starts the query afresh: filters, condition and order follow it.
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    CMyDB& db = *HeadTable().GetDatabase();
    std::string condition;
    std::strcpy(m_validStt, "*");
    m_bStatsQuery = m_bDueDate = false;
    StringArray& filters = GetFilterStack();
    bool withPeriod = true;
    bool voidedOut = false;
    bool columnFilters = false;
    bool textSearch = false;   // a reference criterion, which may leave no index to find the page

    if (state == modeChoose && !(webshop && ShowRecent())) {
        if (!RequestDate("sttqry.dt1", m_dtFrom) || !RequestDate("sttqry.dt2", m_dtTo))
            return false;
        // Only a condition of the fixed figure table reaches the session (SetStatsQueryFromEntry).
        const SDAParams* figure = DocStatsFigure(static_cast<int>(Session.GetN("sttqry.type")));
        if (!figure || std::strcmp(figure->filter, Session.Get("sttqry.filter")) != 0) {
            TrackError(errInvalidInput, "%s", Text("_sThere_are_no_matching_records"));
            return false;
        }
        condition = std::string("(") + figure->filter + ")";
        m_cAutoType = figure->autoCode[0];
        m_bAutoSelect = m_cAutoType != 0;
        std::snprintf(m_validStt, sizeof m_validStt, "%s", figure->validstt);
        m_bDueDate = Session.GetN("sttqry.dt_ef") != 0;
        m_bStatsQuery = true;
        voidedOut = true;
    } else if (state == modeSearch) {
        if (m_selSeries.rfi) {
            AppendCondition(condition, "dhd_ser=" + Quoted(db, m_selSeries.ser_id));
            filters.push_back(strfmt(" %s: %s", Text("_sDocument"), m_selSeries.ser_title));
        }
        std::string status = std::string(GetProfileDft("_lStatus")).substr(0, 2);
        while (!status.empty() && status.back() == ' ')
            status.pop_back();
        std::snprintf(m_validStt, sizeof m_validStt, "%s", status.c_str());
        if (status == "d") {
            m_cAutoType = 'T';
            m_bAutoSelect = true;
        }
        const std::string number = GetProfileDft("_lNumber");
        const std::string reference = GetProfileDft("_lReference");
        const std::string yourRef = GetProfileDft("_lYour_Ref");
        const std::string id = GetProfileDft("_lID");
        if (!number.empty()) {
            HeadTable().SetFilter("dhd_sqno", number.c_str());
            columnFilters = true;
            filters.push_back(strfmt(" %s: %s", Text("_sNumber"), number.c_str()));
        }
        if (!reference.empty()) {
            AppendCondition(condition, ReferenceCondition(db, "dhd_ref", reference));
            filters.push_back(strfmt(" %s: %s", Text("_sReference"), reference.c_str()));
        }
        if (Frame.GetEntType() != etArticle) {
            if (!yourRef.empty()) {
                AppendCondition(condition, ReferenceCondition(db, "dhd_yref", yourRef));
                filters.push_back(strfmt(" %s: %s", Text("_sYour_Ref"), yourRef.c_str()));
            }
            if (!id.empty()) {
                if (!LookupEntity(id)) {
                    TrackError(errInvalidInput, "%s", Text("_eEntity_record_not_found"));
                    return false;
                }
                EntityTable().GetData(m_entRec);
                HeadTable().SetFilterN("dhd_ent", m_entRec.rfi);
                columnFilters = true;
                filters.push_back(strfmt(" %s", m_entRec.ent_name));
            }
        }
        withPeriod = number.empty() && reference.empty() && yourRef.empty() && id.empty();
        textSearch = !reference.empty() || (!yourRef.empty() && Frame.GetEntType() != etArticle);
    } else {
        withPeriod = true;
    }
    if (withPeriod && (!m_dtFrom.IsEmpty() || !m_dtTo.IsEmpty())) {
        const std::string from = m_dtFrom.GetSQLDate();
        const std::string to = m_dtTo.GetSQLDate();
        const std::string shownFrom = m_dtFrom.Format(0);
        const std::string shownTo = m_dtTo.Format(0);
        if (m_bDueDate) {
            AppendCondition(condition, "(dhd_dt_ef BETWEEN " + from + " AND " + to + ")");
            filters.push_back(strfmt(" %s: %s - %s", Text("_sDue_Date"), shownFrom.c_str(), shownTo.c_str()));
        } else {
            AppendCondition(condition, "dhd_dt BETWEEN " + from + " AND " + to);
            filters.push_back(strfmt(" %s: %s - %s", Text("_sDate"), shownFrom.c_str(), shownTo.c_str()));
        }
    }
    if (voidedOut)
        AppendCondition(condition, "dhd_s_stt NOT LIKE 'n_____'");
    if (webshop)
        AppendCondition(condition, "dhd_freq<>0 AND dhd_f_1='1'");

    // The rows CursorFetch would skip are left out here, so the page never waits for them.
    AppendCondition(condition, "(dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0'))");
    if (m_docMenu != dmAll)
        AppendCondition(condition, "dhd_typcod IN (" + MenuTypeCodes(db, m_docMenu) + ")");
    AppendCondition(condition, StatusCondition(db, m_validStt));

    HeadTable().SetWhereClause(condition.c_str());
    if (webshop && ShowRecent()) {
        HeadTable().SetOrderBy("dt_created DESC");
        HeadTable().SetSearchLimit(100);
    } else {
        HeadTable().SetOrderBy("dhd_dt,dhd_ser,dhd_sqno,dt_created");
        // A page never needs more than its own last row and one more.
        const bool paging = !CAppStatus::IsPrinting() && !m_bListAll && m_State.GetRowsPerPage() != 0;
        const unsigned long limit = paging ? m_State.GetRowFirst() + m_State.GetRowsPerPage() + 1 : 0;
        HeadTable().SetSearchLimit(limit);
        // (The number and the entity filter the table's columns, outside this condition.)
        if (limit && !columnFilters) {
            std::string where = condition.empty() ? "1=1" : condition;
            // Past a thousand rows the numbers would no longer fit a statement: the page is found as
            // any other is, by its date bound.
            const bool byNumbers = textSearch && limit <= kMostRowsByNumber;
            const std::string bound = byNumbers ? "" : DateBound(db, HeadTable().TableName(), where, limit);
            if (byNumbers) {
                if (!PageRows(db, PageQuery("rfi", 0), where))
                    return false;
                HeadTable().SetWhereClause(where.c_str());
            } else if (!bound.empty()) {
                where = condition.empty() ? bound : "(" + condition + ") AND " + bound;
                HeadTable().SetWhereClause(where.c_str());
            }
            const Layout layout = CurrentLayout();
            if (m_bRelatedCells && !layout.production && !layout.transfer && !webshop)
                ReadPageRelated(db);
            if (!layout.production && !layout.transfer && !m_bDownloading)
                ReadPageEntities(db, m_State.GetRowFirst());
            if (layout.production && m_State.GetRowFirst() < limit)
                ReadRowArticles(db, PageQuery("dhd_ent", m_State.GetRowFirst()));
        }
        // A download of one line a document names each row's entity: the entities of all its rows
        // come in one statement, not one a row.
        const Layout layout = CurrentLayout();
        if (!limit && !columnFilters && m_bDownloading && Session.GetN("expcsv") == 0 && !layout.production &&
            !layout.transfer)
            ReadRowEntities(db, PageQuery("dhd_ent", 0));
        // So does a list of production documents without pages (printed, or listed whole) name each
        // row's product.
        if (!limit && !columnFilters && layout.production)
            ReadRowArticles(db, PageQuery("dhd_ent", 0));
    }
    return HeadTable().RSOpen();
}

std::string CDocBrowser::PageQuery(const char* columns, unsigned long first)
{
    const char* where = HeadTable().GetWhereClause();
    std::string query = std::string("SELECT ") + columns + " FROM " + HeadTable().TableName() + " WHERE " + (*where ? where : "1=1");
    const unsigned long limit = HeadTable().GetSearchLimit();
    if (limit == 0)
        return query;
    if (*HeadTable().GetOrderBy())
        query += std::string(" ORDER BY ") + HeadTable().GetOrderBy();
    return query + " LIMIT " + std::to_string(first) + "," + std::to_string(limit > first ? limit - first : 0);
}

void CDocBrowser::ReadPageRelated(CMyDB& db)
{
    m_related.clear();
    if (!db.Open("%s", PageQuery("rfi, dhd_typcod, dhd_org", 0).c_str()))
        return;
    std::vector<unsigned long> documents;
    while (db.Fetch()) {
        const char kind = db.GetColValue(2)[0];
        if (std::atol(db.GetColValue(3)) == 0 && kind && std::strchr("PSIM", kind))
            documents.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    }
    db.Close();
    const char letter = static_cast<char>(Frame.GetEntType());
    const std::string heads = std::string("doc_") + letter + "_dhd";
    const std::string lines = std::string("doc_") + letter + "_dit";
    if (db.Error() || !GetRelatedDocItems(documents, m_related, db, heads.c_str(), lines.c_str()))
        m_related.clear();
}

void CDocBrowser::ReadPageEntities(CMyDB& db, unsigned long first)
{
    m_pageEntities.clear();
    if (first < HeadTable().GetSearchLimit())
        ReadRowEntities(db, PageQuery("dhd_ent", first));
}

void CDocBrowser::ReadRowArticles(CMyDB& db, const std::string& rows)
{
    m_pageArticles.clear();
    if (!db.Open("SELECT DISTINCT k.rfi, k.kit_id, k.kit_descr FROM (%s) p JOIN %s k ON k.rfi=p.dhd_ent", rows.c_str(),
                 ArticleTable().TableName()))
        return;
    while (db.Fetch())
        m_pageArticles[std::atol(db.GetColValue(1))] = {db.GetColValue(2), db.GetColValue(3)};
    db.Close();
    if (db.Error())
        m_pageArticles.clear();
}

void CDocBrowser::ReadRowEntities(CMyDB& db, const std::string& rows)
{
    m_pageEntities.clear();
    const char letter = static_cast<char>(Frame.GetEntType());
    if (!db.Open("SELECT DISTINCT e.rfi, e.ent_id, e.ent_name, e.ent_name2 FROM (%s) p JOIN ent_%c_ent e ON e.rfi=p.dhd_ent",
                 rows.c_str(), letter))
        return;
    while (db.Fetch())
        m_pageEntities[std::atol(db.GetColValue(1))] = {db.GetColValue(2), db.GetColValue(3), db.GetColValue(4)};
    db.Close();
    if (db.Error())
        m_pageEntities.clear();
}

bool CDocBrowser::NextHeadRow()
{
    m_bFetchedHere = true;
    if (!m_rowsAhead.empty()) {
        m_docRec = m_rowsAhead.front();
        m_rowsAhead.pop_front();
        HeadTable().SetData(m_docRec);   // the cursor's columns hold the row, as when it is fetched
        return true;
    }
    if (m_bHeadEnd || !HeadTable().RSFetch())
        return false;
    HeadTable().GetData(m_docRec);
    return true;
}

bool CDocBrowser::CursorFetch(bool)
{
    while (NextHeadRow()) {
        if (std::atoi(m_docRec.dhd_s_tmp) != 0)
            continue;
        if (m_docMenu != dmAll &&
            !CDocumentTypes::DocFamilyValidForMenu(m_docRec.dhd_typcod[0],
                                                   CDocumentTypes::GetDocFamily(m_docRec.dhd_typcod), m_docMenu))
            continue;
        const char first = m_validStt[0];
        const bool voided = m_docRec.dhd_s_stt[0] == 'n';
        if (first == 'd') {
            if (voided || !IsShippingPending(m_docRec.dhd_typcod, m_docRec.dhd_f_2, m_docRec.dhd_shp_dt))
                continue;
        } else if (first == 'p') {
            if (voided || m_docRec.dhd_n_print > 0)
                continue;
        } else if (first && first != '*' && !std::strchr(m_validStt, m_docRec.dhd_s_stt[0] ? m_docRec.dhd_s_stt[0] : 1)) {
            continue;
        }
        return true;
    }
    return false;
}

void CDocBrowser::CursorClose()
{
    CloseLines();
    HeadTable().RSClose();
    m_bFetchedHere = m_bRelatedAlone = m_bHeadEnd = false;
    m_rowsAhead.clear();
    m_related.clear();
}
