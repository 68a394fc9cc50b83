#pragma once
// Bar charts in plain HTML (no images, no scripts) for the dashboards, and the one-query collector.
//
//   CGraphRender  the renderer: one column per period, the data sets of a column stacked as
//                 coloured bars whose heights follow the values, labels above the columns and the
//                 count sets in a line below them. In PDF output the bars are table cells with a
//                 height and a bgcolor, which the HTML-to-PDF converter draws.
//   CDocsGraph    a chart of one query (a date, an amount and a status per row), week by week:
//                 amounts of rows with an empty status or one beginning with "0" in the first set
//                 ("#A00000"), the others in the second ("#00AA00"), the number of rows below.
//   CQueryExecute every value one query answers, row after row.
//
// Life of a chart (a CGraphRender is drawn once per initGraph):
//   constructed or initGraph     needs init false: the sets may be filled
//   add_data, add_count, add_label, pushSetColor, pushSetFormat, pushCountSetTitle
//   renderGraph                  draws and sets needs init, so that a second renderGraph
//                                without initGraph is refused; a broken precondition is refused
//                                with its error (kind 2) and nothing is drawn.
// A CDocsGraph may draw several charts in turn: initGraph, doGraph, initGraph, doGraph. Its limits
// and week range stay from one chart to the next; totals are those of each render.
//
// Weeks are the week numbers of the year (CMyDateTime::GetWeekNumber), so a chart covers the weeks
// between the smallest and the largest week number met: data across New Year mixes two years.
//
// The class names written are those of the style sheet (www/includes/kelm.css): "diagram" (the
// table), "top" (the title cell), "t4" (the title), "subttl" (label and count cells), "data" (a
// column of bars), "data1" (one bar), "sleft" (the count titles) and "t0" (one count title).

#include "screens.h"

#include "datetime.h"
#include "decimal.h"
#include "kstring.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMyDB;

// Per-day values of a chart query: day number to amount, day number to a number of rows.
using DayAmounts = std::map<uint32_t, CDecimal>;
using DayCounts = std::map<uint32_t, long>;

// ---- CGraphRender ------------------------------------------------------------------------------------
class CGraphRender : public CRenderVar {
public:
    CGraphRender();                      // empty sets, height 120, PDF mode from IsPrintToFilter
    ~CGraphRender() override;

    // The virtual operations after CRenderVar's, in slot order: a chart over rows starts, takes each
    // row (a database object positioned on it), and turns what it gathered into sets.
    virtual void onStart() = 0;
    virtual void onRow(CMyDB& row) = 0;
    virtual void onFinish() = 0;

    // Clears the label, data and count sets, the set colours and formats, and the needs-init flag.
    // Title, left text, height, count-set titles and totals stay.
    void initGraph();

    void add_data(const std::vector<double>& values);    // one value per column; stacked in order
    void add_count(const std::vector<double>& values);   // one number per column, below the chart
    void add_label(const StringArray& labels);           // one label per column
    void pushSetColor(const char* color);                // an HTML colour, one per data set
    void pushCountSetTitle(const char* title);           // a resource key, one per count set
    void pushSetFormat(unsigned format);                 // one per count set; 1: a percentage

    void setHeight(int pixels) { m_nHeight = pixels; }   // of the bar area
    void setLeftText(const char* html) { m_sLeftText = html ? html : ""; }   // written as it stands
    void Title(const char* key) { m_sTitle = key ? key : ""; }               // translated when drawn
    // Presentation settings kept for callers; the drawing does not use them.
    void setClassOffset(unsigned offset) { m_nClassOffset = offset > 3 ? 3 : offset; }
    unsigned getClassOffset() const { return m_nClassOffset; }
    void setClassInverted(bool inverted) { m_bClassInverted = inverted; }
    bool getClassInverted() const { return m_bClassInverted; }

    // The pixel height of a bar: value / maximum × height truncated toward zero, 1 when that gives
    // 0 for a positive value; 0 for a value or a maximum that is not positive; never above height.
    static int fx(double value, double maximum, int height);

    // Writes the chart into the page output. False, with the reason tracked (kind 2) and nothing
    // written, when the sets break a precondition (see the life above).
    bool renderGraph();

protected:
    // Grey colours, format 0 and "set %d" titles for the data sets, where none were pushed.
    void prepareSetsColors();

    // The sets, for the charts that build them from their own rows.
    std::vector<StringArray> m_LabelSets;
    std::vector<std::vector<double>> m_DataSets;
    std::vector<std::vector<double>> m_CountSets;
    std::vector<double> m_Totals;
    std::string m_sTitle;
    std::string m_sLeftText;
    StringArray m_SetColors;
    StringArray m_CountSetTitles;
    std::vector<unsigned> m_SetFormats;
    int m_nHeight = 120;
    unsigned m_nClassOffset = 0;
    bool m_bClassInverted = false;
    bool m_bPDF;
    bool m_bNeedsInit = true;

private:
    bool Preconditions();
    double Maximum() const;
    void WriteTitleRow(size_t columns, double maximum);
    void WriteBarRow(size_t columns, double maximum);
    void WriteBar(double value, double maximum, const std::string& color);
    void WriteCountRow(size_t columns);
};

// ---- CDocsGraph ------------------------------------------------------------------------------------
class CDocsGraph : public CGraphRender {
public:
    CDocsGraph();                        // empty maps and limits, from week 99, to week 0

    // Runs the query (its first three columns: a date, an amount, a status text) and draws its
    // chart. A limit that is not empty makes its week the first or the last column (rows beyond
    // it widen the range again). The query is the caller's and runs as it stands. The title (a
    // resource key), when given, becomes the chart's.
    // False when the query failed (its title tracked, kind 2) or the chart was refused.
    bool doGraph(const char* title, const char* query, const CMyDateTime& from = CMyDateTime(0u),
                 const CMyDateTime& to = CMyDateTime(0u));

protected:
    // onStart, the query on a connection of its own (each row to onRow), onFinish, then the chart.
    bool renderGraph();
    void onStart() override;             // empties the three day maps
    void onRow(CMyDB& row) override;     // a status whose second character is "1" is a credit
    void onFinish() override;            // the two colours, an empty count title, addWeekly
    // Turns per-day maps into one column per week: each count map becomes a count set, each amount
    // map a data set, and the labels give the month where it changes and the week number. False,
    // with the error tracked and no set added, when either list is empty.
    bool addWeekly(const std::vector<const DayAmounts*>& amounts, const std::vector<const DayCounts*>& counts);
    // The same from one table of days, for a chart whose sets all hold every day: `days` ascending,
    // each once, and amounts[set][i], counts[set][i] the values of days[i]. Every set must hold a
    // value for every day; a set of another length is tracked and nothing is added.
    bool addWeekly(const std::vector<uint32_t>& days, const std::vector<std::vector<double>>& amounts,
                   const std::vector<std::vector<long>>& counts);

private:
    // Per-week sums of one set, indexed by week number (0 .. 53).
    using WeekSums = std::vector<double>;
    bool StartWeekly(size_t amounts, size_t counts);
    void NoteWeek(int week, uint32_t day);
    void AddWeekSets(const std::vector<WeekSums>& counts, const std::vector<WeekSums>& amounts);
    void TakeLimit(const CMyDateTime& limit, CMyDateTime& kept, int& week);
    void FillMissingWeekDates();
    StringArray WeekLabels() const;

    DayAmounts m_FirstAmounts;
    DayAmounts m_SecondAmounts;
    DayCounts m_Counts;
    CMyDateTime m_From{0u};
    CMyDateTime m_To{0u};
    int m_nFromWeek = 99;
    int m_nToWeek = 0;
    std::map<int, uint32_t> m_WeekDates;   // week number to a day of that week
    std::string m_sQuery;
};

// ---- CQueryExecute ---------------------------------------------------------------------------------
class CQueryExecute {
public:
    // The values are appended to `values`, which must outlive the object.
    CQueryExecute(const char* query, StringArray& values);

    // Runs the query as it stands on a connection of its own and appends the text of every column
    // of every row, in order. False, with the query tracked (kind 2), when it did not run.
    bool RunQuery();

private:
    std::string m_sQuery;
    StringArray& m_Values;
};
