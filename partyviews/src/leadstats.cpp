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

// The leads of each day of the period, counted by state: the day, all of them, those in progress,
// those converted or forwarded and those archived. A lead's date in lea_dt counts up to the end of
// the last day: the stored value may hold a time of day. The database counts them, so the page
// reads one row a day instead of every lead, off the date index alone when it also holds the state.
// The states are counted with COUNT of a condition that is true or NULL: a SUM adds in decimal, which
// made the server's work per lead twice that of the count (the dashboard draws the chart each time).
std::string LeadPeriodQuery(const CMyDateTime& from, const CMyDateTime& to)
{
    return std::string("SELECT DATE(lea_dt), COUNT(*), COUNT(lea_s_stt='2' OR NULL), "
                       "COUNT(lea_s_stt IN ('4', '6') OR NULL), COUNT(lea_s_stt='9' OR NULL) "
                       "FROM ent_leads WHERE lea_dt BETWEEN ") +
           from.GetSQLDate() + " AND '" + to.GetY4MD() + " 23:59:59' GROUP BY DATE(lea_dt)";
}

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
    leads.doGraph("_sLeads", LeadPeriodQuery(from, to).c_str(), from, to);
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

void CLeadStatsGraph::onStart()
{
    m_Days.clear();
}

void CLeadStatsGraph::onRow(CMyDB& row)
{
    CMyDateTime date(0u);
    date.SetDate(row.GetColValue(1), "yyyy-mm-dd");
    LeadDay& day = m_Days[date];
    day.all += std::atol(row.GetColValue(2));
    day.inProgress += std::atol(row.GetColValue(3));
    day.converted += std::atol(row.GetColValue(4));
    day.archived += std::atol(row.GetColValue(5));
}

void CLeadStatsGraph::onFinish()
{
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
