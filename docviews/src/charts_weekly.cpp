// CDocsGraph: the rows of one query charted week by week; CQueryExecute: every value of a query.
#include "charts.h"

#include "errors.h"
#include "mydb.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kDaysToNextWeek = 7;

int WeekOf(uint32_t day) { return CMyDateTime(day).GetWeekNumber(); }

// A per-week value of one set; 0 for a week without one.
template <typename Value>
double ValueOfWeek(const std::map<int, Value>& weeks, int week)
{
    auto found = weeks.find(week);
    if (found == weeks.end())
        return 0;
    if constexpr (std::is_same_v<Value, CDecimal>)
        return found->second.ToDouble();
    else
        return static_cast<double>(found->second);
}

}  // namespace

// ---- CDocsGraph ------------------------------------------------------------------------------------------

CDocsGraph::CDocsGraph() = default;

bool CDocsGraph::doGraph(const char* title, const char* query, const CMyDateTime& from, const CMyDateTime& to)
{
    m_sQuery = query ? query : "";
    TakeLimit(from, m_From, m_nFromWeek);
    TakeLimit(to, m_To, m_nToWeek);
    if (title && *title)
        Title(title);
    return renderGraph();
}

void CDocsGraph::TakeLimit(const CMyDateTime& limit, CMyDateTime& kept, int& week)
{
    if (limit.IsEmpty())
        return;
    kept = limit;
    week = limit.GetWeekNumber();
    m_WeekDates[week] = static_cast<uint32_t>(limit);
}

bool CDocsGraph::renderGraph()
{
    onStart();
    CMyDB db;
    // The caller's query runs as it stands: it is an argument of the statement, never its format.
    if (!db.Open("%s", m_sQuery.c_str())) {
        TrackError(errProgram, "%s", m_sTitle.c_str());
        return false;
    }
    while (db.Fetch())
        onRow(db);
    db.Close();
    onFinish();
    return CGraphRender::renderGraph();
}

void CDocsGraph::onStart()
{
    m_FirstAmounts.clear();
    m_SecondAmounts.clear();
    m_Counts.clear();
}

void CDocsGraph::onRow(CMyDB& row)
{
    CMyDateTime date(0u);
    date.SetDate(row.GetColValue(1), "yyyy-mm-dd");
    const uint32_t day = date;
    CDecimal amount(row.GetColValue(2));
    const std::string status = row.GetColValue(3);
    if (status.size() > 1 && status[1] == '1')
        amount = -amount;   // a credit
    if (!status.empty() && status[0] != '0')
        m_SecondAmounts[day] += amount;
    else
        m_FirstAmounts[day] += amount;
    ++m_Counts[day];
}

void CDocsGraph::onFinish()
{
    pushSetColor("#A00000");
    pushSetColor("#00AA00");
    pushCountSetTitle("");
    addWeekly({&m_FirstAmounts, &m_SecondAmounts}, {&m_Counts});
}

bool CDocsGraph::addWeekly(const std::vector<const DayAmounts*>& amounts, const std::vector<const DayCounts*>& counts)
{
    m_LabelSets.clear();
    m_DataSets.clear();
    m_CountSets.clear();
    if (amounts.empty() || counts.empty()) {
        TrackError(errProgram, "addWeekly(%d == 0 || %d == 0)", static_cast<int>(amounts.size()),
                   static_cast<int>(counts.size()));
        return false;
    }

    std::vector<std::map<int, long>> weekCounts(counts.size());
    for (size_t set = 0; set < counts.size(); ++set) {
        for (const auto& [day, count] : *counts[set]) {
            const int week = WeekOf(day);
            m_nFromWeek = std::min(m_nFromWeek, week);
            m_nToWeek = std::max(m_nToWeek, week);
            weekCounts[set][week] += count;
            m_WeekDates.emplace(week, day);   // the first day met in the week, unless it has one
        }
    }
    FillMissingWeekDates();

    std::vector<std::map<int, CDecimal>> weekAmounts(amounts.size());
    for (size_t set = 0; set < amounts.size(); ++set)
        for (const auto& [day, amount] : *amounts[set])
            weekAmounts[set][WeekOf(day)] += amount;

    for (size_t set = 0; set < weekCounts.size(); ++set) {
        const bool percentage = set > 0 && set < m_SetFormats.size() && m_SetFormats[set] == 1;
        std::vector<double> values;
        for (int week = m_nFromWeek; week <= m_nToWeek; ++week) {
            double value = ValueOfWeek(weekCounts[set], week);
            const double first = ValueOfWeek(weekCounts[0], week);
            if (percentage && first != 0)
                value = value * 100 / first;
            values.push_back(value);
        }
        add_count(values);
    }
    for (const std::map<int, CDecimal>& set : weekAmounts) {
        std::vector<double> values;
        for (int week = m_nFromWeek; week <= m_nToWeek; ++week)
            values.push_back(ValueOfWeek(set, week));
        add_data(values);
    }
    add_label(WeekLabels());
    return true;
}

// A week that had no row takes its date from the week before it, a few days on.
void CDocsGraph::FillMissingWeekDates()
{
    for (int week = m_nFromWeek + 1; week <= m_nToWeek; ++week) {
        auto previous = m_WeekDates.find(week - 1);
        if (m_WeekDates.count(week) || previous == m_WeekDates.end())
            continue;
        for (int step = 1; step <= kDaysToNextWeek; ++step) {
            const uint32_t day = previous->second + static_cast<uint32_t>(step);
            if (WeekOf(day) == week) {
                m_WeekDates[week] = day;
                break;
            }
        }
    }
}

// "month<br>week", the month only where it changes (and on the first label).
StringArray CDocsGraph::WeekLabels() const
{
    StringArray labels;
    int shownMonth = 0;
    for (int week = m_nFromWeek; week <= m_nToWeek; ++week) {
        std::string label;
        auto date = m_WeekDates.find(week);
        const int month = date == m_WeekDates.end() ? 0 : CMyDateTime(date->second).GetMonth();
        if (month != 0 && (labels.empty() || month != shownMonth)) {
            label = std::to_string(month);
            shownMonth = month;
        }
        labels.push_back(label + "<br>" + std::to_string(week));
    }
    return labels;
}

// ---- CQueryExecute ---------------------------------------------------------------------------------------

CQueryExecute::CQueryExecute(const char* query, StringArray& values) : m_sQuery(query ? query : ""), m_Values(values)
{
}

bool CQueryExecute::RunQuery()
{
    CMyDB db;
    if (!db.Open("%s", m_sQuery.c_str())) {
        TrackError(errProgram, "%s", m_sQuery.c_str());
        return false;
    }
    while (db.Fetch())
        for (unsigned column = 1; column <= db.GetColCount(); ++column)
            m_Values.push_back(db.GetColValue(column));
    db.Close();
    return true;
}
