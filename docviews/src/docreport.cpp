// The listing reports: construction, the criteria and title, the query, the selection and sign of
// each document, the preparation of its amounts and the dispatch of the rows to the writers.

#include "docreport.h"

#include "docnumbering.h"
#include "docstatus.h"
#include "docstorage.h"

#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "topmenu.h"

#include "currencies.h"
#include "params.h"
#include "services.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The listings' orders: a detail listing's by date, a summary's by series first (each series in one run).
constexpr const char* kDetailOrder = "dhd_dt, dhd_ser, dhd_sqno, dt_created, rfi";
constexpr const char* kSummaryOrder = "dhd_ser, dhd_dt, dhd_sqno, dt_created, rfi";

const char* TitleKey(unsigned long report, bool customers)
{
    switch (report) {
    case 11: return customers ? "_sSales_Listing" : "_sPurchases_Listing";
    case 14: return customers ? "_sReceipts_Listing" : "_sPayments_Listing";
    case 21: return "_sTaxes_Listing";
    case 23: return "_sIRS_Listing";
    case 25: return "_sEco_Tax_Listing";
    case 27: return "_sStamp_Duty_Listing";
    case 29: return "_sCopayment_Listing";
    default: return nullptr;
    }
}

// The sign of a kind that is neither a return nor a memo: a credit document counts against the
// side, and a supplier's documents count the other way round.
int OrdinarySign(char kind, bool supplier, bool credit)
{
    switch (kind) {
    case 'C':
    case 'Y': return supplier ? 1 : -1;
    case 'D':
    case 'K': return supplier ? -1 : 1;
    case 'W': return -1;
    default: {
        const int sign = credit ? -1 : 1;
        return supplier ? -sign : sign;
    }
    }
}

// The rows of a line table that `where` selects, in `order`, added to `rows` by their document.
template <class Table, class Record>
bool ReadByDocument(Table& table, const std::string& where, const char* order, long Record::*document,
                    std::map<long, std::vector<Record>>& rows)
{
    if (!table.RSDeclare(__FILE__, __LINE__))
        return false;
    table.SetWhereClause(where.c_str());
    table.SetOrderBy(order);
    if (!table.RSOpen())
        return false;
    while (table.RSFetch()) {
        Record row;
        table.GetData(row);
        rows[row.*document].push_back(row);
    }
    table.RSClose();
    return true;
}

}  // namespace

bool IsListingReport(unsigned long report) { return TitleKey(report, true) != nullptr; }

bool SeriesExcluded(const std::string& list, const char* series)
{
    if (!series || !*series)
        return false;
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        size_t first = at, last = end;
        while (first < last && list[first] == ' ')
            ++first;
        while (last > first && list[last - 1] == ' ')
            --last;
        if (list.compare(first, last - first, series) == 0 && last > first)
            return true;
        at = end + 1;
    }
    return false;
}

int ListingDocumentSign(unsigned long report, const dhd_stru& header)
{
    const char kind = header.dhd_typcod[0];
    const bool supplier = header.dhd_typcod[0] && header.dhd_typcod[1] == 's';
    const char* status = header.dhd_s_stt;
    const char third = status[0] && status[1] ? status[2] : '\0';
    const bool thirdSet = third == '1' || third == '2';
    if (report == 23 && header.dhd_irsnet == CDecimal(0))
        return 0;
    if (kind == 'R' || kind == 'A') {
        const bool open = status[0] == '0' || status[0] == '2';
        const bool taken = report == 11 ? open || thirdSet : thirdSet;
        return taken ? -1 : 0;
    }
    return OrdinarySign(kind, supplier, status[0] && status[1] == '1');
}

const char* ReportAmountText(const CDecimal& amount)
{
    if (amount == CDecimal(0))
        return "&nbsp;";
    return fmtnum(amount, 0, 0, fmtMoney | fmtThousands);
}

CDocReport::CDocReport()
    : m_values(nullptr, Frame.GetEntType()), m_referencedLines(Frame.GetEntType(), true),
      m_namedLines(Frame.GetEntType())
{
    m_bSalesTax = GlobalSalesTaxEnabled();
    if (CSysCompany* company = GetCompany()) {
        m_bEcoTax = company->HasEcoTax();
        m_bStampDuty = company->HasStampDutyTax();
    }
}

CDocReport::~CDocReport() = default;

void CDocReport::PrepareReport()
{
    m_dtFrom = GetProfileDft("_lFrom");
    m_dtTo = GetProfileDft("_lTo");
    m_nSeries = GetProfileDftN("_lSeries");
    m_nSalesRep = GetProfileDftN("_lSales_Rep");
    m_nOperator = GetProfileDftN("_lOperator");
    m_nReport = GetProfileDftN("_lReport");
    // The co-payment listing has no summary form: it stays a detail listing.
    m_bSummary = !m_bDownloading && GetProfileDftN("_lSummary") != 0 && m_nReport != 29;
    m_totals.Clear();
    m_totalTendered = CDecimal(0);
    m_currency = GetDefaultCurrency();
    const CCurrency* currency = GetCurrency();
    m_nCurDecimals = currency ? static_cast<int>(currency->GetDecimals()) : 2;

    m_salesRepName.clear();
    m_seriesId.clear();
    m_operatorName.clear();
    CMyDB* db = GetDatabase();
    if (db && Frame.GetEntType() != etArticle && m_nSalesRep) {
        if (db->Open("SELECT ent_name FROM ent_r_ent WHERE rfi=%lu", m_nSalesRep)) {
            if (db->Fetch())
                m_salesRepName = db->GetColValue(1);
            db->Close();
        }
    }
    if (m_nSeries && SeriesTable().RowLoad(m_nSeries)) {
        ser_stru series;
        SeriesTable().GetData(series);
        m_seriesId = series.ser_id;
    }
    if (db && m_nOperator) {
        if (db->Open("SELECT rfi, usr_name FROM sys_users WHERE usr_code<>'Admin' AND usr_disabled<>'1' AND "
                     "(usr_hidden<>'1' OR usr_hidden IS NULL) ORDER BY usr_name")) {
            const std::string key = strfmt("%lu", m_nOperator);
            while (db->Fetch())
                if (key == db->GetColValue(1))
                    m_operatorName = db->GetColValue(2);
            db->Close();
        }
    }

    const char* key = TitleKey(m_nReport, Frame.GetEntType() == etCustomer);
    if (!key) {
        SetListTitle("");
        return;
    }
    std::string title = std::string(Text(VarGet("ProductTitle"))) + " - " + Text(key);
    if (m_nReport == 21)
        title += " - ";
    DescribePeriod(title, m_dtFrom, m_dtTo);
    if (!m_seriesId.empty())
        title += strfmt("  %s %s ", Text("_lSeries"), m_seriesId.c_str());
    if (!m_salesRepName.empty())
        title += strfmt("  %s %s ", Text("_lSales_Rep"), m_salesRepName.c_str());
    if (!m_operatorName.empty())
        title += strfmt("  %s %s ", Text("_lOperator"), m_operatorName.c_str());
    SetListTitle(HtmlEscaped(title.c_str()).c_str());
}

bool CDocReport::CursorOpen()
{
    CloseLines();   // a run's lines are its own
    PrepareReport();
    if (!IsListingReport(m_nReport))
        return false;
    if (!m_dtFrom.IsEmpty() && !m_dtTo.IsEmpty() && m_dtTo < m_dtFrom) {
        const std::string from = m_dtFrom.Format(0);
        const std::string to = m_dtTo.Format(0);
        TrackError(errInvalidInput, "%s: %s - %s", Text("_sInvalid_date"), from.c_str(), to.c_str());
        return false;
    }
    if (m_nReport == 21)
        m_bSearchList = m_bClientExports = true;
    const std::string letter(1, static_cast<char>(Frame.GetEntType()));
    m_relHeadTable = "doc_" + letter + "_dhd";
    m_relLinesTable = "doc_" + letter + "_dit";
    const char* kinds = "IMSRWCDKY";
    if (m_nReport == 14)
        kinds = "PLSMRW";

    m_loadedEntity = 0;
    m_bEntityCaption = false;
    m_excludedSeries.clear();
    if (m_nReport != 14)
        CParams::Restore("usr_ser_exclude", m_excludedSeries);
    CDocSeriesByMenu series(m_docMenu, Frame.GetEntType());
    if (series.OpenSeries()) {
        while (series.FetchSeries()) {
            ser_stru record;
            series.GetData(record);
            if (!PrivilegeDenied('D', static_cast<long>(record.rfi), nullptr))
                continue;
            AppendToList(m_excludedSeries, record.ser_id, ", ");
        }
        series.CloseSeries();
    }

    CMyDB& db = *HeadTable().GetDatabase();
    std::string condition;
    SQLFilterDates(condition, "dhd_dt", m_dtFrom, m_dtTo, false);
    if (!condition.empty())
        condition += " AND ";
    condition += "(";
    for (const char* kind = kinds; *kind; ++kind)
        condition += strfmt("%s dhd_dty='%c'", kind == kinds ? "" : " OR", *kind);
    condition += ") AND dhd_s_tmp='0'";
    if (!m_seriesId.empty())
        condition += " AND dhd_ser='" + db.EscapeSQLString(m_seriesId) + "'";
    if (Frame.GetEntType() != etArticle && m_nSalesRep && m_nReport != 14)
        condition += strfmt(" AND dhd_srep=%ld", static_cast<long>(m_nSalesRep));
    if (m_nOperator)
        condition += strfmt(" AND dhd_pos=%ld", static_cast<long>(m_nOperator));
    m_condition = condition;

    // A detail listing is ordered by date first, so it can be read in windows of rows: the period
    // in one query would have the database sort every document of it before the first row, and
    // reading a page's rows would still leave the rest of them to be read and dropped. A window
    // holds the rows a page needs (a printed or downloaded listing reads window after window), so
    // nothing is read for the documents after the page. Without dates the date index cannot find
    // a window (documents without a date come first), and a summary takes each series in one run:
    // those read the listing's record numbers first and take their windows from them, so that each
    // window's documents still read what they need together.
    m_bWindowed = !m_bSummary && (!m_dtFrom.IsEmpty() || !m_dtTo.IsEmpty());
    const unsigned pageEnd = m_State.GetRowFirst() + m_State.GetRowsPerPage();
    // A summary's page counts series, not documents.
    const bool paged = !m_bSummary && pageEnd != 0 && !CAppStatus::IsPrinting() && !m_bListAll;
    m_windowRows = paged && pageEnd < m_printedWindowRows ? pageEnd : m_printedWindowRows;
    return OpenWindow(true);
}

bool CDocReport::ReadListDocuments()
{
    m_listDocuments.clear();
    m_listAt = 0;
    CMyDB& db = *HeadTable().GetDatabase();
    if (!db.Open("SELECT rfi FROM %s WHERE %s ORDER BY %s", HeadTable().TableName(), m_condition.c_str(),
                 m_bSummary ? kSummaryOrder : kDetailOrder))
        return false;
    while (db.Fetch())
        m_listDocuments.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    db.Close();
    return !db.Error();
}

bool CDocReport::MoreWindows() const
{
    return m_bWindowed ? !m_afterDate.empty() : m_listAt < m_listDocuments.size();
}

bool CDocReport::OpenWindow(bool first)
{
    HeadTable().RSClose();
    CMyDB& db = *HeadTable().GetDatabase();
    if (first) {
        m_afterDate.clear();
        m_afterIds.clear();
    }
    std::string condition = m_condition;
    if (!m_afterDate.empty()) {
        // After the last window: its last date without the rows of that date it held.
        condition += " AND dhd_dt>='" + db.EscapeSQLString(m_afterDate) + "'";
        if (!m_afterIds.empty())
            condition += " AND rfi NOT IN (" + m_afterIds + ")";
    }
    std::string documents;
    if (m_bWindowed) {
        // The date of the window's last row bounds the query, so the date index finds the window
        // without the database sorting the whole period; then the window's rows in the listing's
        // order, whose record numbers select its headers, lines and tax lines.
        std::string bound;
        if (!db.Open("SELECT dhd_dt FROM %s WHERE %s ORDER BY dhd_dt LIMIT %lu,1", HeadTable().TableName(),
                     condition.c_str(), m_windowRows - 1))
            return false;
        if (db.Fetch())
            bound = " AND dhd_dt<='" + db.EscapeSQLString(db.GetColValue(1)) + "'";
        db.Close();
        if (!db.Open("SELECT rfi, dhd_dt FROM %s WHERE %s%s ORDER BY %s LIMIT %lu", HeadTable().TableName(),
                     condition.c_str(), bound.c_str(), kDetailOrder, m_windowRows))
            return false;
        unsigned long rows = 0;
        std::string lastDate = m_afterDate;
        std::string lastIds = m_afterIds;
        m_windowDocuments.clear();
        m_windowAt = 0;
        while (db.Fetch()) {
            const std::string id = db.GetColValue(1);
            m_windowDocuments.push_back(std::strtoul(id.c_str(), nullptr, 10));
            if (lastDate != db.GetColValue(2)) {
                lastDate = db.GetColValue(2);
                lastIds.clear();
            }
            AppendToList(lastIds, id);
            AppendToList(documents, id);
            ++rows;
        }
        db.Close();
        if (db.Error())
            return false;
        // A full window may have rows after it.
        m_afterDate = rows == m_windowRows ? lastDate : "";
        m_afterIds = rows == m_windowRows ? lastIds : "";
        if (!documents.empty())
            condition = "rfi IN (" + documents + ")";
    } else {
        if (first && !ReadListDocuments())
            return false;
        const size_t end = std::min(m_listDocuments.size(), m_listAt + m_windowRows);
        m_windowDocuments.assign(m_listDocuments.begin() + static_cast<std::ptrdiff_t>(m_listAt),
                                 m_listDocuments.begin() + static_cast<std::ptrdiff_t>(end));
        m_windowAt = 0;
        m_listAt = end;
        for (const unsigned long document : m_windowDocuments)
            AppendToList(documents, document);
        if (!documents.empty())
            condition = "rfi IN (" + documents + ")";
    }
    // The tax lines of the window's documents with several rates, read together.
    m_windowTaxes.clear();
    m_bWindowTaxes = !documents.empty() && m_bSalesTax && ReadValueLines("dvl_dhd IN (" + documents + ")");
    // And the lines of the window's documents when the listing totals them by nature.
    m_windowLines.clear();
    m_windowLinesFor = 0;
    m_bWindowLines = !documents.empty() &&
                     (m_bSummary || (m_nReport == 11 && !m_bDownloading) || m_nReport == 21) &&
                     ReadWindowLines("dit_dhd IN (" + documents + ")");
    // And the lines of the documents their reference lines name, which the split by nature follows.
    if (m_bWindowLines)
        ReadNamedLinesAhead();
    // And the service lines of the co-payment listing's documents with their services.
    m_bWindowCopay = !documents.empty() && m_nReport == 29 && ReadWindowCopay(documents);
    // And the documents the window's rows settle, where the listing names them.
    m_windowRelated.clear();
    if (!documents.empty() && (m_nReport == 14 || (m_nReport == 21 && m_bDownloading && Session.GetN("expcsv") == 0))) {
        if (!GetRelatedDocItems(m_windowDocuments, m_windowRelated, m_dbRelLines, m_relHeadTable.c_str(),
                                m_relLinesTable.c_str()))
            m_windowRelated.clear();   // each row reads its own
    }
    // And the parties the window's rows name.
    m_windowEntities.clear();
    if (!documents.empty() && !m_bSummary)
        ReadWindowEntities(documents);
    // And the representatives' names the rows show, read (once) before the rows stream on the
    // request's connection: a read there while they stream would first copy every row still to come.
    if (!documents.empty() && !m_bSummary && !m_bDownloading && (m_nReport == 11 || m_nReport == 14)) {
        COptions representatives;
        HeadTable().OnAddOptions("dhd_srep", representatives);
    }
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    HeadTable().SetWhereClause(condition.c_str());
    HeadTable().SetOrderBy(m_bSummary ? kSummaryOrder : kDetailOrder);
    return HeadTable().RSOpen();
}

bool CDocReport::RelatedOf(const dhd_stru& header, std::vector<RelatedDocsStru>& items)
{
    const unsigned long document = static_cast<unsigned long>(header.rfi);
    if (const auto read = m_windowRelated.find(document); read != m_windowRelated.end()) {
        items.insert(items.end(), read->second.begin(), read->second.end());
        return !read->second.empty();
    }
    // On the report's own connection for them, not one opened for each row.
    const std::string letter(1, static_cast<char>(Frame.GetEntType()));
    const std::string heads = m_relHeadTable.empty() ? "doc_" + letter + "_dhd" : m_relHeadTable;
    const std::string lines = m_relLinesTable.empty() ? "doc_" + letter + "_dit" : m_relLinesTable;
    return GetRelatedDocItems(document, items, m_dbRelLines, heads.c_str(), lines.c_str());
}

void CDocReport::CursorClose()
{
    CloseLines();
    HeadTable().RSClose();
}

bool CDocReport::LinesDownload() const { return m_bDownloading && m_nReport == 21 && Session.GetN("expcsv") == 1; }

std::vector<unsigned long> CDocReport::DocumentsAhead(unsigned long document)
{
    // A couple of dozen documents a block: their parties' records are large (the notes alone take 32 KB).
    constexpr size_t kDocumentsAhead = 24;
    std::vector<unsigned long> ahead;
    if (m_windowAt >= m_windowDocuments.size() || m_windowDocuments[m_windowAt] != document) {
        const auto found = std::find(m_windowDocuments.begin(), m_windowDocuments.end(), document);
        if (found == m_windowDocuments.end())
            return ahead;
        m_windowAt = static_cast<size_t>(found - m_windowDocuments.begin());
    }
    for (size_t at = m_windowAt + 1; at < m_windowDocuments.size() && ahead.size() < kDocumentsAhead; ++at)
        ahead.push_back(m_windowDocuments[at]);
    return ahead;
}

bool CDocReport::SelectReceipt()
{
    const char kind = m_docRec.dhd_typcod[0];
    m_nSign = 1;
    if (kind == 'W') {
        // A credit/return memo counts among the receipts only when money was handed back.
        if (m_docRec.dhd_tendered == CDecimal(0))
            return false;
        m_nSign = -1;
    }
    if (kind == 'P') {
        if (m_docRec.dhd_org != 0) {
            m_related.push_back({m_docRec.dhd_srep, m_docRec.dhd_orgref, "", fmtnum_Money(0, 0, m_docRec.dhd_tot)});
        } else if (RelatedOf(m_docRec, m_related)) {
            // The receipt belongs to the one sales rep of the documents it settles, or to none.
            long salesRep = 0;
            for (const RelatedDocsStru& item : m_related) {
                if (!item.salesRep)
                    continue;
                if (!salesRep) {
                    salesRep = item.salesRep;
                } else if (item.salesRep != salesRep) {
                    salesRep = 0;
                    break;
                }
            }
            m_docRec.dhd_srep = salesRep;
            HeadTable().SetData(m_docRec);
        }
    }
    if (Frame.GetEntType() != etArticle && m_nSalesRep && static_cast<long>(m_nSalesRep) != m_docRec.dhd_srep)
        return false;
    if (m_related.empty())
        m_related.push_back(RelatedDocsStru{});
    return true;
}

bool CDocReport::ReadWindowCopay(const std::string& documents)
{
    m_windowCopay.clear();
    m_copayAlone.clear();
    // The columns the recomputation reads of each line and of its service.
    CServiceFile services;
    if (!m_dbRows.Open("SELECT l.dit_dhd, l.dit_itm, l.dit_tliq, s.rfi IS NOT NULL, IFNULL(s.rfi, 0), "
                       "IFNULL(s.srv_co_ent1, 0), IFNULL(s.srv_co_srv11, 0) FROM doc_%c_dit l LEFT JOIN %s s ON "
                       "s.rfi=l.dit_itm WHERE l.dit_dhd IN (%s) AND l.dit_type='S' ORDER BY l.dit_dhd, l.rfi",
                       static_cast<char>(Frame.GetEntType()), services.TableName(), documents.c_str()))
        return false;
    while (m_dbRows.Fetch()) {
        const long document = std::atol(m_dbRows.GetColValue(1));
        if (std::atol(m_dbRows.GetColValue(2)) <= 0)
            m_copayAlone.insert(document);
        CopayLine line;
        line.net = CDecimal(m_dbRows.GetColValue(3));
        line.found = std::strcmp(m_dbRows.GetColValue(4), "1") == 0;
        line.service = std::atol(m_dbRows.GetColValue(5));
        line.coEntity = std::atol(m_dbRows.GetColValue(6));
        line.coService = std::atol(m_dbRows.GetColValue(7));
        m_windowCopay[document].push_back(line);
    }
    m_dbRows.Close();
    if (m_dbRows.Error()) {
        m_windowCopay.clear();
        return false;
    }
    for (long document : m_copayAlone)
        m_windowCopay.erase(document);
    return true;
}

bool CDocReport::CopayLinesOf(long document, std::vector<CopayLine>& lines)
{
    if (m_bWindowCopay && !m_copayAlone.count(document)) {
        if (const auto found = m_windowCopay.find(document); found != m_windowCopay.end())
            lines = found->second;
        return true;
    }
    CMyDB serviceDb;
    CServiceFile services;
    services.SetDatabase(serviceDb);
    CDocItems items(nullptr, Frame.GetEntType());
    items.SetDatabase(m_dbRows);
    if (!items.RSDeclare(__FILE__, __LINE__))
        return false;
    items.SetFilterN("dit_dhd", document);
    items.SetFilter("dit_type", "S");
    items.SetOrderBy("rfi");
    if (!items.RSOpen())
        return false;
    while (items.RSFetch()) {
        dit_stru item;
        items.GetData(item);
        CopayLine line;
        line.net = item.dit_tliq;
        line.found = services.RowLoad(item.dit_itm);
        if (line.found) {
            srv_stru service;
            services.GetData(service);
            line.service = static_cast<long>(service.rfi);
            line.coEntity = service.srv_co_ent1;
            line.coService = service.srv_co_srv11;
        }
        lines.push_back(line);
        if (!line.found)
            break;
    }
    items.RSClose();
    return true;
}

bool CDocReport::SelectCopayment()
{
    if (m_docRec.dhd_liq == CDecimal(0))
        return false;
    std::vector<CopayLine> lines;
    if (!CopayLinesOf(static_cast<long>(m_docRec.rfi), lines))
        return false;
    // The co-paid services' part (net) and the part of the co-payment service each names.
    CDecimal copaid(0), coPayer(0);
    long coService = 0;
    for (const CopayLine& line : lines) {
        if (!line.found)
            return false;
        if (line.coEntity != 0) {
            coService = line.coService;
            if (coService)
                copaid += line.net;
        } else if (line.service == coService) {
            coPayer += line.net;
        }
    }
    if (coService == 0)
        return false;
    m_docRec.dhd_liq = copaid;
    m_docRec.dhd_tot_prov = coPayer;
    HeadTable().SetData(m_docRec);
    m_nSign = 1;
    return true;
}

void CDocReport::LoadEntity()
{
    const unsigned long document = static_cast<unsigned long>(m_docRec.rfi);
    if (LinesDownload() && !InLineBlock(document)) {
        ReadReferencedAhead(document);
        OpenLinesAhead(document, true);
    }
    // Documents of one customer in a row read it once: m_entRec still holds it.
    if (m_docRec.dhd_ent != 0 && m_docRec.dhd_ent == m_loadedEntity)
        return;
    if (const auto read = m_windowEntities.find(m_docRec.dhd_ent); read != m_windowEntities.end()) {
        // The caption alone in a record otherwise new: the record is large and its dates read the
        // clock, so it is made new once and a later row of the window clears the caption only.
        if (m_bEntityCaption) {
            std::memset(m_entRec.ent_id, 0, sizeof m_entRec.ent_id);
            std::memset(m_entRec.ent_name, 0, sizeof m_entRec.ent_name);
            std::memset(m_entRec.ent_name2, 0, sizeof m_entRec.ent_name2);
            std::memset(m_entRec.ent_taxid, 0, sizeof m_entRec.ent_taxid);
        } else {
            m_entRec = ent_stru{};
            m_bEntityCaption = true;
        }
        m_entRec.rfi = static_cast<uint32_t>(m_docRec.dhd_ent);
        std::snprintf(m_entRec.ent_id, sizeof m_entRec.ent_id, "%s", read->second.id.c_str());
        std::snprintf(m_entRec.ent_name, sizeof m_entRec.ent_name, "%s", read->second.name.c_str());
        std::snprintf(m_entRec.ent_name2, sizeof m_entRec.ent_name2, "%s", read->second.name2.c_str());
        std::snprintf(m_entRec.ent_taxid, sizeof m_entRec.ent_taxid, "%s", read->second.taxid.c_str());
        m_loadedEntity = m_docRec.dhd_ent;
        return;
    }
    m_bEntityCaption = false;
    m_entRec = ent_stru{};
    bool found = false;
    if (!TakeBlockParty(found))
        found = m_docRec.dhd_ent != 0 && EntityTable().RowLoad(m_docRec.dhd_ent);
    if (found) {
        m_loadedEntity = m_docRec.dhd_ent;
        EntityTable().GetData(m_entRec);
        return;
    }
    m_loadedEntity = 0;
    EntityTable().RowClear();
    if (!m_docRec.dhd_ent_data[0])
        return;
    // A one-off party: its name and tax id out of the packed record.
    std::snprintf(m_entRec.ent_name, sizeof m_entRec.ent_name, "%s",
                  OneOffPartyValue(m_docRec.dhd_ent_data, "ent_name").c_str());
    std::snprintf(m_entRec.ent_taxid, sizeof m_entRec.ent_taxid, "%s",
                  OneOffPartyValue(m_docRec.dhd_ent_data, "ent_taxid").c_str());
}

bool CDocReport::CursorFetch(bool skip)
{
    for (;;) {
        if (!HeadTable().RSFetch(skip)) {
            // The window is read: the next one starts after its last row.
            if (MoreWindows()) {
                if (!OpenWindow(false))
                    return false;
                continue;
            }
            return m_bSummary && m_acc.TotalsAvailable(m_cell, true);
        }
        HeadTable().GetData(m_docRec);
        m_nSign = 1;
        m_related.clear();
        if (!m_docRec.dhd_ser[0] || SeriesExcluded(m_excludedSeries, m_docRec.dhd_ser))
            continue;
        if (m_nReport == 14) {
            if (!SelectReceipt())
                continue;
        } else if (m_nReport == 29) {
            if (!SelectCopayment())
                continue;
        } else {
            m_nSign = ListingDocumentSign(m_nReport, m_docRec);
            if (m_nSign == 0)
                continue;
        }
        m_windowTaxesFor = m_bWindowTaxes ? static_cast<long>(m_docRec.rfi) : 0;
        m_windowLinesFor = m_bWindowLines ? static_cast<long>(m_docRec.rfi) : 0;
        TreatDocAmounts(m_docRec, m_nSign);
        m_windowTaxesFor = 0;
        if (m_bSummary) {
            CDecimal articles, services, others;
            if (m_windowLinesFor != 0 && m_docRec.dhd_typcod[0] &&
                m_docRec.dhd_typcod[1] == static_cast<char>(Frame.GetEntType())) {
                m_acc.AccumulateDoc(m_docRec, m_nSign, WindowLinesOf(m_windowLinesFor), m_namedLines, articles, services,
                                    others);
            } else {
                m_acc.AccumulateDoc(m_docRec, m_nSign, articles, services, others);
            }
            m_totals.articles += articles;
            m_totals.services += services;
            m_totals.others += others;
            if (m_acc.TotalsAvailable(m_cell, false))
                return true;
            continue;
        }
        LoadEntity();
        return true;
    }
}

void CDocReport::TreatDocAmounts(dhd_stru& header, int sign)
{
    m_docTaxes.clear();
    CDecimal* const amounts[] = {&header.dhd_liq,    &header.dhd_dsc_f, &header.dhd_sh,
                                 &header.dhd_tot,    &header.dhd_ok,    &header.dhd_irsnet,
                                 &header.dhd_taxes,  &header.dhd_taxes2, &header.dhd_taxes3};
    if (header.dhd_s_stt[0] == 'n') {
        for (CDecimal* amount : amounts)
            *amount = CDecimal(0);
        return;
    }
    const char kind = header.dhd_typcod[0];
    if (kind == 'S' || kind == 'M' || header.dhd_ok > header.dhd_tot)
        header.dhd_ok = header.dhd_tot;
    const bool foreign = header.dhd_cur[0] && m_currency != header.dhd_cur;
    if (foreign) {
        // A missing rate is reported by the conversion; the document stays listed as stored.
        for (CDecimal* amount : amounts) {
            CDecimal converted = *amount;
            if (!MoneyConvert(&converted, header.dhd_cur, *amount, "", header.dhd_dt, nullptr))
                break;
            *amount = converted;
        }
    }
    if (sign < 0)
        for (CDecimal* amount : amounts)
            *amount = -*amount;

    m_totals.sum_liq += header.dhd_liq;
    m_totals.sum_tot += header.dhd_tot;
    m_totals.sum_tot_prov += header.dhd_tot_prov;
    m_totals.sum_cred_amt += header.dhd_cred_amt;
    m_totals.sum_dsc_f += header.dhd_dsc_f;
    m_totals.sum_ok += header.dhd_ok;
    m_totals.sum_sh += header.dhd_sh;
    m_totals.sum_irsnet += header.dhd_irsnet;
    m_totals.sum_taxes2 += header.dhd_taxes2;
    m_totals.sum_taxes3 += header.dhd_taxes3;
    m_totals.sum_liq2 += header.dhd_liq;
    m_totals.sum_taxes += header.dhd_taxes;
    m_totalTendered += header.dhd_tendered;
    if (m_nReport == 14)
        m_payments.AccumulatePaiment(m_payTypes.LookupKey(header.dhd_pay_type), header.dhd_tot);
    if (!m_bSalesTax)
        return;

    if (header.dhd_taxes == CDecimal(0) || header.dhd_tax != CDecimal(0)) {
        dvl_stru line{};
        line.dvl_amt = header.dhd_liq + header.dhd_taxes2;
        line.dvl_pct = header.dhd_tax;
        line.dvl_val = header.dhd_taxes;
        m_docTaxes.push_back(line);
        m_taxList.AddItem(line.dvl_amt, line.dvl_pct, line.dvl_val);
        return;
    }
    // Several rates: the document's own tax lines.
    std::vector<dvl_stru> lines;
    if (!ReadTaxLines(static_cast<long>(header.rfi), lines))
        return;
    const bool lineForeign = header.dhd_cur[0] && m_currency != header.dhd_cur;
    for (dvl_stru& line : lines) {
        for (CDecimal* amount : {&line.dvl_netamt, &line.dvl_amt, &line.dvl_val}) {
            amount->ToPrecision(static_cast<unsigned>(m_nCurDecimals));
            if (lineForeign) {
                CDecimal converted = *amount;
                if (MoneyConvert(&converted, header.dhd_cur, *amount, "", header.dhd_dt, nullptr))
                    *amount = converted;
            }
            if (sign < 0)
                *amount = -*amount;
        }
        m_docTaxes.push_back(line);
        m_taxList.AddItem(line.dvl_amt, line.dvl_pct, line.dvl_val);
    }
}

bool CDocReport::ReadTaxLines(long document, std::vector<dvl_stru>& lines)
{
    if (m_windowTaxesFor == 0 || document != m_windowTaxesFor) {
        m_windowTaxes.clear();
        m_bWindowTaxes = false;
        if (!ReadValueLines(strfmt("dvl_dhd=%ld", document)))
            return false;
    }
    const auto found = m_windowTaxes.find(document);
    if (found != m_windowTaxes.end())
        lines = found->second;
    return true;
}

bool CDocReport::ReadWindowLines(const std::string& documents)
{
    // Only the columns the split by nature reads (TotalizeLinesByNature), as the line table's
    // record takes them: a line record is large, and a window holds hundreds of lines.
    CMyDB* db = GetDatabase();
    if (!db || !db->Open("SELECT dit_dhd, dit_s_stt, dit_tliq, dit_tax, dit_s_taxinc, dit_s_lbl, dit_itm FROM doc_%c_dit "
                         "WHERE %s ORDER BY dit_dhd, dit_pos, rfi",
                         static_cast<char>(Frame.GetEntType()), documents.c_str()))
        return false;
    // The records are made at their use from one new line: a line made new reads the clock for each
    // of its dates.
    m_windowFresh = dit_stru{};
    while (db->Fetch()) {
        WindowLine line{};
        std::snprintf(line.dit_s_stt, sizeof line.dit_s_stt, "%s", db->GetColValue(2));
        line.dit_tliq = CDecimal(db->GetColValue(3));
        line.dit_tax = CDecimal(db->GetColValue(4));
        std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", db->GetColValue(5));
        std::snprintf(line.dit_s_lbl, sizeof line.dit_s_lbl, "%s", db->GetColValue(6));
        line.dit_itm = std::atol(db->GetColValue(7));
        m_windowLines[std::atol(db->GetColValue(1))].push_back(line);
    }
    db->Close();
    return !db->Error();
}

const std::vector<dit_stru>& CDocReport::WindowLinesOf(long document)
{
    m_documentLines.clear();
    const auto found = m_windowLines.find(document);
    if (found == m_windowLines.end())
        return m_documentLines;
    m_documentLines.assign(found->second.size(), m_windowFresh);
    for (size_t n = 0; n < found->second.size(); ++n) {
        const WindowLine& kept = found->second[n];
        dit_stru& line = m_documentLines[n];
        line.dit_dhd = document;
        std::memcpy(line.dit_s_stt, kept.dit_s_stt, sizeof line.dit_s_stt);
        line.dit_tliq = kept.dit_tliq;
        line.dit_tax = kept.dit_tax;
        std::memcpy(line.dit_s_taxinc, kept.dit_s_taxinc, sizeof line.dit_s_taxinc);
        std::memcpy(line.dit_s_lbl, kept.dit_s_lbl, sizeof line.dit_s_lbl);
        line.dit_itm = kept.dit_itm;
    }
    return m_documentLines;
}

void CDocReport::ReadNamedLinesAhead()
{
    std::vector<unsigned long> named;
    for (const auto& [document, lines] : m_windowLines)
        for (const WindowLine& line : lines)
            if (LineKind(line.dit_s_stt) == lkDocument && line.dit_s_lbl[0] != 'V' && line.dit_s_lbl[0] != 'U' &&
                line.dit_itm > 0)
                named.push_back(static_cast<unsigned long>(line.dit_itm));
    // A failed read (its fault in the error list) leaves each reference line to read its own document.
    static_cast<void>(m_namedLines.ReadAhead(named));
}

void CDocReport::ReadReferencedAhead(unsigned long document)
{
    std::string block = std::to_string(document);
    for (const unsigned long ahead : DocumentsAhead(document))
        AppendToList(block, ahead);
    std::vector<unsigned long> named;
    CMyDB& db = m_dbRows;
    if (db.Open("SELECT DISTINCT dit_itm FROM doc_%c_dit WHERE dit_dhd IN (%s) AND (dit_s_stt LIKE 'D%%' OR "
                "dit_s_stt LIKE 'd%%') AND dit_itm>0",
                static_cast<char>(Frame.GetEntType()), block.c_str())) {
        while (db.Fetch())
            named.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
        db.Close();
    }
    // A failed read (its fault in the error list) leaves each reference line to read its own document.
    if (!db.Error())
        static_cast<void>(m_referencedLines.ReadAhead(named));
}

void CDocReport::ReadWindowEntities(const std::string& documents)
{
    // The download of one line a document line writes the party's whole record (ExportDocumentLine),
    // which only the party's own read fills.
    if ((m_bDownloading && m_nReport == 21 && Session.GetN("expcsv") != 0) || Frame.GetEntType() == etArticle)
        return;
    CMyDB& db = *HeadTable().GetDatabase();
    if (!db.Open("SELECT DISTINCT e.rfi, e.ent_id, e.ent_name, e.ent_name2, e.ent_taxid FROM %s d JOIN %s e ON "
                 "e.rfi=d.dhd_ent WHERE d.rfi IN (%s)",
                 HeadTable().TableName(), EntityTable().TableName(), documents.c_str()))
        return;
    while (db.Fetch())
        m_windowEntities[std::atol(db.GetColValue(1))] = {db.GetColValue(2), db.GetColValue(3), db.GetColValue(4),
                                                          db.GetColValue(5)};
    db.Close();
    if (db.Error())
        m_windowEntities.clear();
}

bool CDocReport::ReadValueLines(const std::string& documents)
{
    return ReadByDocument(m_values, documents + " AND dvl_type='TI'", "dvl_dhd, rfi", &dvl_stru::dvl_dhd, m_windowTaxes);
}

unsigned CDocReport::ListRow(unsigned code)
{
    if (m_bSummary) {
        switch (m_nReport) {
        case 11: ListRow_Sales_Summary(code); break;
        case 14: ListRow_Receipts_Summary(code); break;
        case 21: ListRow_Taxes_Summary(code); break;
        case 23: ListRow_IRS_Summary(code); break;
        case 25: ListRow_EcoTax_Summary(code); break;
        case 27: ListRow_StampDuty_Summary(code); break;
        default: break;
        }
        return 1;
    }
    switch (m_nReport) {
    case 11: ListRow_Sales(code); break;
    case 14: ListRow_Receipts(code); break;
    case 21: ListRow_Taxes(code); break;
    case 23: ListRow_IRS(code); break;
    case 25: ListRow_EcoTax(code); break;
    case 27: ListRow_StampDuty(code); break;
    case 29: ListRow_ARSService(code); break;
    default: break;
    }
    return 1;
}
