// The lead statistics: the page of "call_cfg" 2, the charts of a period and the lead chart's rows.
#include "leadmanager.h"

#include "templates.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The customers' documents of two or four type codes (a type letter and 'c' each) in the period.
std::string CustomerDocsQuery(const CMyDateTime& from, const CMyDateTime& to, const char* types)
{
    std::string codes;
    for (const char* type = types; *type; ++type)
        codes += std::string(codes.empty() ? "" : " OR ") + "dhd_typcod='" + *type + "c'";
    return std::string("SELECT dhd_dt, SUM(dhd_liq), dhd_s_stt FROM doc_c_dhd WHERE dhd_dt BETWEEN ") +
           from.GetSQLDate() + " AND " + to.GetSQLDate() + " AND (" + codes +
           ") AND dhd_s_tmp='0' AND dhd_s_stt NOT LIKE 'n_____' GROUP BY dhd_dt";
}

}  // namespace

int CLeadManagerRender::fx(long value, long total, int scale)
{
    if (total == 0)
        return 0;
    const double exact = static_cast<double>(value) / static_cast<double>(total) * scale;
    const int length = static_cast<int>(exact);
    return length == 0 && exact > 0 ? 1 : length;
}

bool CLeadManagerRender::Stats()
{
    if (ButtonClicked("_aBack"))
        Session.SetN("call_cfg", 0);
    if (Session.GetN("call_cfg") != 2)
        return false;
    if (FormDataSubmited()) {
        m_From = Export(UserProfile, "dt1");
        m_To = Export(UserProfile, "dt2");
    } else {
        m_From = ExportIfSet(UserProfile, "dt1");
        m_To = ExportIfSet(UserProfile, "dt2");
    }
    checkDatePeriodInput(m_From, m_To);
    CGenericForm page(this, this, "crm_leads6.html", false);
    page.DoForm();
    return true;
}

void CLeadManagerRender::renderGraph(const CMyDateTime& fromDate, const CMyDateTime& to)
{
    // Both ends are the chart's first and last week, so an empty period still draws its weeks.
    CMyDateTime from = fromDate;
    if (from.GetYear() != to.GetYear())
        from.SetDate(to.GetYear(), 1, 1);

    CLeadStatsGraph leads(!m_bStandalone);
    leads.initGraph();
    leads.doGraph("_sLeads", leads.PeriodQuery(from, to).c_str(), from, to);
    if (!m_bStandalone)
        return;

    const std::string left = std::string("<p>") + qvString2(nullptr, "_sMonth") + "</p><p>" +
                             qvString2(nullptr, "_sWeek") + "</p><p>" + std::to_string(from.GetYear()) +
                             "</p><br><br>";
    cgiouts("<br /><br />");
    CDocsGraph documents;
    documents.setLeftText(left.c_str());
    documents.initGraph();
    documents.doGraph("_sQuotes", CustomerDocsQuery(from, to, "QE").c_str(), from, to);
    cgiouts("<br /><br />");
    documents.initGraph();
    documents.doGraph("_sSales", CustomerDocsQuery(from, to, "ISMW").c_str(), from, to);
}

// ---- CLeadStatsGraph ------------------------------------------------------------------------------------

// The leads of the period counted by their stored date-time and state, grouped in the order of the
// index on both (lea_dt, lea_s_stt), which holds every column the statement reads: the server streams
// the groups as it walks the index, with neither a temporary table nor a sort, and onRow folds a
// day's groups together. Grouping by DATE(lea_dt) costs a temporary table and an expression per
// lead: at 29,000 leads in the dashboard's 104 days, some 9 ms of the server's time against 4, on
// every dashboard. A new lead is dated with its day alone, so a day's leads mostly share its midnight
// and make a few groups. Leads written with many times of day would make a group of nearly each one,
// all sent to the page: kGroupsADay bounds the rows, and when the statement stops at the bound
// onFinish counts the period by day instead, at about the cost of grouping by day from the start.
// A lead's date counts up to the end of the last day: the stored value may hold a time of day.
std::string CLeadStatsGraph::PeriodQuery(const CMyDateTime& from, const CMyDateTime& to)
{
    const std::string leads = std::string("SELECT DATE(lea_dt), lea_s_stt, COUNT(*) FROM ent_leads WHERE lea_dt ") +
                              "BETWEEN " + from.GetSQLDate() + " AND '" + to.GetY4MD() + " 23:59:59'";
    m_sByDayQuery = leads + " GROUP BY DATE(lea_dt), lea_s_stt";
    const unsigned long first = static_cast<uint32_t>(from), last = static_cast<uint32_t>(to);
    m_nGroupLimit = (last >= first ? last - first + 1 : 1) * kGroupsADay;
    return leads + " GROUP BY lea_dt, lea_s_stt LIMIT " + std::to_string(m_nGroupLimit);
}

void CLeadStatsGraph::onStart()
{
    m_Days.clear();
    m_nGroups = 0;
}

void CLeadStatsGraph::onRow(CMyDB& row)
{
    CMyDateTime date(0u);
    date.SetDate(row.GetColValue(1), "yyyy-mm-dd");
    const char state = *row.GetColValue(2);   // "" for none
    const long leads = std::atol(row.GetColValue(3));
    ++m_nGroups;
    LeadDay& day = m_Days[date];
    day.all += leads;
    if (state == '2')
        day.inProgress += leads;
    else if (state == '4' || state == '6')
        day.converted += leads;
    else if (state == '9')
        day.archived += leads;
}

void CLeadStatsGraph::onFinish()
{
    if (m_nGroupLimit != 0 && m_nGroups >= m_nGroupLimit) {
        // The period's statement stopped at its limit: its leads carry many times of day. The rows
        // read are dropped and the leads counted by day instead; without them no set is made, and
        // the chart is refused rather than drawn short.
        m_Days.clear();
        CMyDB db;
        if (!db.Open("%s", m_sByDayQuery.c_str())) {
            TrackError(errProgram, "%s", m_sTitle.c_str());
            return;
        }
        while (db.Fetch())
            onRow(db);
        db.Close();
    }

    for (const char* color : {"#A00000", "#AAAAAA", "#333333", "#00AA00"})
        pushSetColor(color);
    pushSetFormat(0);
    pushCountSetTitle("_sLeads");
    if (!m_bShort) {
        for (const char* title : {"_sArchive", "_sIn_progress", "_sQuote"}) {
            pushSetFormat(1);
            pushCountSetTitle(title);
        }
    }

    // The stacked sets: archived, pending, in progress, converted; the counts: all, then (unless
    // short) archived, in progress and converted.
    std::vector<uint32_t> days;
    std::vector<std::vector<double>> amounts(4);
    std::vector<std::vector<long>> counts(m_bShort ? 1 : 4);
    days.reserve(m_Days.size());
    for (auto& values : amounts)
        values.reserve(m_Days.size());
    for (auto& values : counts)
        values.reserve(m_Days.size());
    for (const auto& [day, leads] : m_Days) {
        days.push_back(day);
        const long pending = leads.all - leads.inProgress - leads.converted - leads.archived;
        amounts[0].push_back(static_cast<double>(leads.archived));
        amounts[1].push_back(static_cast<double>(pending));
        amounts[2].push_back(static_cast<double>(leads.inProgress));
        amounts[3].push_back(static_cast<double>(leads.converted));
        counts[0].push_back(leads.all);
        if (m_bShort)
            continue;
        counts[1].push_back(leads.archived);
        counts[2].push_back(leads.inProgress);
        counts[3].push_back(leads.converted);
    }
    addWeekly(days, amounts, counts);
}
