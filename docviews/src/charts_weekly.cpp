// CDocsGraph: the rows of one query charted week by week; CQueryExecute: every value of a query.
#include "charts.h"

#include "errors.h"
#include "mydb.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kDaysToNextWeek = 7;
constexpr size_t kWeeksOfYear = 54;   // week numbers run from 0 to 53

int WeekOf(uint32_t day) { return CMyDateTime(day).GetWeekNumber(); }

// A week's sum of one set; 0 for a week the sums do not hold.
double SumOfWeek(const std::vector<double>& sums, int week)
{
    return week >= 0 && static_cast<size_t>(week) < sums.size() ? sums[static_cast<size_t>(week)] : 0;
}

// The week numbers of many days: the same as CMyDateTime::GetWeekNumber, with the start of the
// year looked up once per year met instead of once per day (a chart's days mostly share a year).
class WeekCalendar {
public:
    int Of(uint32_t day)
    {
        if (day == 0)
            return WeekOf(day);
        if (day < m_january1 || day >= m_nextJanuary1)
            TakeYearOf(day);
        const uint32_t fromMonday = (m_january1 % 7 + 6) % 7;   // 0 Monday ... 6 Sunday
        if (fromMonday <= 3)
            return static_cast<int>((day - (m_january1 - fromMonday)) / 7 + 1);
        const uint32_t firstMonday = m_january1 + (7 - fromMonday);
        if (day < firstMonday)
            return 0;
        return static_cast<int>((day - firstMonday) / 7 + 1);
    }

private:
    void TakeYearOf(uint32_t day)
    {
        const int year = CMyDateTime(day).GetYear();
        m_january1 = MkYMD(year, 1, 1);
        m_nextJanuary1 = MkYMD(year + 1, 1, 1);
        if (m_nextJanuary1 == 0)   // the last year there is
            m_nextJanuary1 = UINT32_MAX;
    }

    uint32_t m_january1 = 1;
    uint32_t m_nextJanuary1 = 0;   // nothing taken yet
};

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
    if (!StartWeekly(amounts.size(), counts.size()))
        return false;

    WeekCalendar calendar;
    std::vector<WeekSums> weekCounts(counts.size(), WeekSums(kWeeksOfYear));
    for (size_t set = 0; set < counts.size(); ++set) {
        for (const auto& [day, count] : *counts[set]) {
            const int week = calendar.Of(day);
            NoteWeek(week, day);
            weekCounts[set][week] += static_cast<double>(count);
        }
    }
    std::vector<WeekSums> weekAmounts(amounts.size(), WeekSums(kWeeksOfYear));
    for (size_t set = 0; set < amounts.size(); ++set)
        for (const auto& [day, amount] : *amounts[set])
            weekAmounts[set][calendar.Of(day)] += amount.ToDouble();
    AddWeekSets(weekCounts, weekAmounts);
    return true;
}

bool CDocsGraph::addWeekly(const std::vector<uint32_t>& days, const std::vector<std::vector<double>>& amounts,
                           const std::vector<std::vector<long>>& counts)
{
    if (!StartWeekly(amounts.size(), counts.size()))
        return false;
    auto wrongLength = [&days](const auto& sets) {
        return std::any_of(sets.begin(), sets.end(), [&days](const auto& set) { return set.size() != days.size(); });
    };
    if (wrongLength(amounts) || wrongLength(counts)) {
        TrackError(errProgram, "addWeekly: a set does not hold the %d days", static_cast<int>(days.size()));
        return false;
    }

    WeekCalendar calendar;
    std::vector<WeekSums> weekCounts(counts.size(), WeekSums(kWeeksOfYear));
    std::vector<WeekSums> weekAmounts(amounts.size(), WeekSums(kWeeksOfYear));
    for (size_t i = 0; i < days.size(); ++i) {
        const int week = calendar.Of(days[i]);
        NoteWeek(week, days[i]);
        for (size_t set = 0; set < counts.size(); ++set)
            weekCounts[set][week] += static_cast<double>(counts[set][i]);
        for (size_t set = 0; set < amounts.size(); ++set)
            weekAmounts[set][week] += amounts[set][i];
    }
    AddWeekSets(weekCounts, weekAmounts);
    return true;
}

// The chart's sets cleared for a new weekly fold; false, tracked, when either kind of set is missing.
bool CDocsGraph::StartWeekly(size_t amounts, size_t counts)
{
    m_LabelSets.clear();
    m_DataSets.clear();
    m_CountSets.clear();
    if (amounts == 0 || counts == 0) {
        TrackError(errProgram, "addWeekly(%d == 0 || %d == 0)", static_cast<int>(amounts), static_cast<int>(counts));
        return false;
    }
    return true;
}

// A day of a count set widens the chart's weeks and names its week, unless the week has a day.
void CDocsGraph::NoteWeek(int week, uint32_t day)
{
    m_nFromWeek = std::min(m_nFromWeek, week);
    m_nToWeek = std::max(m_nToWeek, week);
    m_WeekDates.emplace(week, day);   // the first day met in the week, unless it has one
}

// The weeks' sums as one column per week: the count sets (a set of format 1 after the first as a
// percentage of the first), the data sets and the labels.
void CDocsGraph::AddWeekSets(const std::vector<WeekSums>& counts, const std::vector<WeekSums>& amounts)
{
    FillMissingWeekDates();
    for (size_t set = 0; set < counts.size(); ++set) {
        const bool percentage = set > 0 && set < m_SetFormats.size() && m_SetFormats[set] == 1;
        std::vector<double> values;
        for (int week = m_nFromWeek; week <= m_nToWeek; ++week) {
            double value = SumOfWeek(counts[set], week);
            const double first = SumOfWeek(counts[0], week);
            if (percentage && first != 0)
                value = value * 100 / first;
            values.push_back(value);
        }
        add_count(values);
    }
    for (const WeekSums& set : amounts) {
        std::vector<double> values;
        for (int week = m_nFromWeek; week <= m_nToWeek; ++week)
            values.push_back(SumOfWeek(set, week));
        add_data(values);
    }
    add_label(WeekLabels());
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
