// CGraphRender: the bar chart drawn from its sets, on screen and for the PDF converter.
#include "charts.h"

#include "numfmt.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "sysconfig.h"

#include <cmath>
#include <cstdio>

namespace {

// The grey of the n-th data set (from 1) when the caller chose no colours: 238 less 32 per set,
// two hex digits per channel and never below 0, so that every set has a valid colour.
std::string GreyOfSet(size_t number)
{
    // Set 1 gets #EEEEEE, set 2 #CECECE (206), set 8 #0E0E0E, and from set 9 on the drop of 256 or
    // more gives black.
    const size_t drop = 32 * (number - 1);
    // The drop is compared before it is subtracted: the types are unsigned, so a difference below
    // zero would wrap to a huge number.
    const unsigned level = drop < 238 ? static_cast<unsigned>(238 - drop) : 0;
    char color[16];
    std::snprintf(color, sizeof color, "#%02X%02X%02X", level, level, level);
    return color;
}

}  // namespace

// The output kind is asked once here; the table's padding and the shape of the bars both follow
// this answer.
CGraphRender::CGraphRender() : m_bPDF(IsPrintToFilter()) {}

CGraphRender::~CGraphRender() = default;

// Makes the object ready for another chart. renderGraph sets the flag as soon as its checks pass,
// and Preconditions refuses a chart while the flag is set, so a second rendering needs this call
// first.
void CGraphRender::initGraph()
{
    m_LabelSets.clear();
    m_DataSets.clear();
    m_CountSets.clear();
    m_SetColors.clear();
    m_SetFormats.clear();
    m_bNeedsInit = false;
}

void CGraphRender::add_data(const std::vector<double>& values) { m_DataSets.push_back(values); }

void CGraphRender::add_count(const std::vector<double>& values) { m_CountSets.push_back(values); }

void CGraphRender::add_label(const StringArray& labels) { m_LabelSets.push_back(labels); }

// A null colour is kept as an empty entry, so the colours that follow stay at the positions of
// their data sets. Even an empty entry counts as a choice and stops the greys from being filled
// in.
void CGraphRender::pushSetColor(const char* color) { m_SetColors.push_back(color ? color : ""); }

void CGraphRender::pushCountSetTitle(const char* title) { m_CountSetTitles.push_back(title ? title : ""); }

void CGraphRender::pushSetFormat(unsigned format) { m_SetFormats.push_back(format); }

// Scales a value to the height of its bar in pixels, from 0 to height. With a maximum of 120 and a
// height of 200, a value of 30 gives 50.
int CGraphRender::fx(double value, double maximum, int height)
{
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through to the
    // division and the cast.
    if (!(maximum > 0) || !(value > 0) || height <= 0)
        return 0;
    double pixels = std::trunc(value / maximum * height);
    // A small positive value stays visible: 1 of 1000 at height 200 comes to 0.2 pixels and is
    // drawn as 1.
    if (pixels < 1)
        return 1;
    // A value can exceed the maximum when another set is negative in its column: 100 and -40 total
    // 60, so the bar of 100 is cut to the full height. The comparison is made before the cast,
    // which keeps the number within an int.
    return pixels > height ? height : static_cast<int>(pixels);
}

void CGraphRender::prepareSetsColors()
{
    // The three flags are read before the loop, because the first push would make a list look
    // filled by the caller. A list is completed from nothing or left as it is; a colour list that
    // is too short is then refused by Preconditions.
    const bool noColors = m_SetColors.empty();
    const bool noFormats = m_SetFormats.empty();
    const bool noTitles = m_CountSetTitles.empty();
    for (size_t number = 1; number <= m_DataSets.size(); ++number) {
        if (noColors)
            m_SetColors.push_back(GreyOfSet(number));
        if (noFormats)
            m_SetFormats.push_back(0);
        if (noTitles)
            m_CountSetTitles.push_back(strfmt("set %d", static_cast<int>(number)));
    }
}

bool CGraphRender::Preconditions()
{
    // WriteBarRow indexes the colours by data set, so the two counts must agree.
    if (m_bNeedsInit || m_DataSets.size() != m_SetColors.size()) {
        TrackError(errProgram, "Initialize needed: %d. Datasets: %d <> Colorsets: %d", m_bNeedsInit ? 1 : 0,
                   static_cast<int>(m_DataSets.size()), static_cast<int>(m_SetColors.size()));
        return false;
    }
    // Just the first set of each kind is measured. Later sets may be shorter, which is why the
    // loops that read them test the column against each set's size.
    size_t dataValues = m_DataSets.empty() ? 0 : m_DataSets.front().size();
    size_t countValues = m_CountSets.empty() ? 0 : m_CountSets.front().size();
    if (m_DataSets.empty() || m_CountSets.empty() || dataValues != countValues) {
        TrackError(errProgram, "renderGraph(%d == 0 || %d == 0 || %d != %d)", static_cast<int>(m_DataSets.size()),
                   static_cast<int>(m_CountSets.size()), static_cast<int>(dataValues), static_cast<int>(countValues));
        return false;
    }
    return true;
}

// The largest column total; columns whose sets add up to nothing or less draw no bars, and a
// negative total must not stretch the others.
double CGraphRender::Maximum() const
{
    // Needs at least one data set, which Preconditions has established. Sets {10, 20} and {30, 5}
    // have column totals of 40 and 25, so the result is 40; with no positive total it stays 0 and
    // fx gives every bar height 0.
    double maximum = 0;
    for (size_t column = 0; column < m_DataSets.front().size(); ++column) {
        double total = 0;
        for (const std::vector<double>& set : m_DataSets)
            if (column < set.size())
                total += set[column];
        if (total > maximum)
            maximum = total;
    }
    return maximum;
}

bool CGraphRender::renderGraph()
{
    prepareSetsColors();
    // The checks come before the first output, so a refused chart leaves no half-written table on
    // the page.
    if (!Preconditions())
        return false;
    m_bNeedsInit = true;
    const size_t columns = m_DataSets.front().size();
    const double maximum = Maximum();

    cgiout("<table class=\"diagram\" cellspacing=\"0\" cellpadding=\"%d\">\n", m_bPDF ? 2 : 0);
    WriteTitleRow(columns, maximum);
    WriteBarRow(columns, maximum);
    // The totals must be complete before WriteCountRow, which reads one for each count set.
    m_Totals.clear();
    for (const std::vector<double>& set : m_CountSets) {
        double total = 0;
        for (double value : set)
            total += value;
        m_Totals.push_back(total);
    }
    WriteCountRow(columns);
    cgiouts("</table>\n");
    return true;
}

void CGraphRender::WriteTitleRow(size_t columns, double maximum)
{
    // This cell spans the title row and the bar row, so WriteBarRow writes no left cell of its
    // own; the count row has one again.
    cgiouts("<tr><td class=\"top\" align=\"left\" rowspan=\"2\">");
    cgiouts(m_sLeftText.c_str());
    cgiout("<span class=\"t4\">%s</span>", HtmlEscaped(qvString2(nullptr, m_sTitle.c_str())).c_str());
    if (maximum != 0)
        cgiout("<p>(max %.0lf)</p>", maximum);
    cgiouts("</td>\n");
    for (size_t column = 0; column < columns; ++column) {
        cgiouts("<td class=\"subttl\" align=\"center\">");
        // Each label set adds a paragraph to the column's heading. Labels are written as markup,
        // since the weekly chart's contain a line break between month and week.
        for (const StringArray& labels : m_LabelSets)
            if (column < labels.size())
                cgiout("<p>%s</p>", labels[column].c_str());
        cgiouts("</td>\n");
    }
    cgiouts("</tr>\n");
}

void CGraphRender::WriteBarRow(size_t columns, double maximum)
{
    cgiouts("<tr>");
    for (size_t column = 0; column < columns; ++column) {
        cgiouts("<td class=\"data\" align=\"center\" valign=\"bottom\">");
        // The bars of all sets share the column's cell, one below the other, which is why the
        // scale is the largest column total: 30 and 10 with a maximum of 40 and a height of 200
        // give bars of 150 and 50.
        for (size_t set = 0; set < m_DataSets.size(); ++set)
            if (column < m_DataSets[set].size())
                WriteBar(m_DataSets[set][column], maximum, m_SetColors[set]);
        cgiouts("</td>\n");
    }
    cgiouts("</tr>\n");
}

void CGraphRender::WriteBar(double value, double maximum, const std::string& color)
{
    const int height = fx(value, maximum, m_nHeight);
    const std::string safeColor = HtmlEscaped(color.c_str());
    // On screen a bar is a styled block with the amount as its tooltip, written even at height 0.
    // The PDF branch below uses a nested table with plain attributes and skips zero values.
    if (!m_bPDF) {
        std::string amount = fmtnum(CDecimal(value), 0, 0, fmtMoney | fmtThousands);
        cgiout("<div class=\"data1\" title=\"%s\" style=\"height:%dpx;background-color:%s\">&nbsp;</div>",
               HtmlEscaped(amount.c_str()).c_str(), height, safeColor.c_str());
        return;
    }
    if (value == 0)
        return;
    cgiout("<table width=\"10\" cellpadding=\"0\" cellspacing=\"0\"><tr><td height=\"%d\" bgcolor=\"%s\">"
           "<font size=\"0\">&nbsp;</font></td></tr></table>",
           height, safeColor.c_str());
}

void CGraphRender::WriteCountRow(size_t columns)
{
    cgiouts("<tr><td class=\"sleft\" align=\"left\">");
    for (size_t set = 0; set < m_CountSets.size(); ++set) {
        // There may be fewer titles than count sets; a set without one gets an empty title.
        const char* key = set < m_CountSetTitles.size() ? m_CountSetTitles[set].c_str() : "";
        cgiout("<span class=\"t0\">%s", HtmlEscaped(qvString2(nullptr, key)).c_str());
        // Format 1 marks a set of percentages. It changes just the title here; the values must
        // already be percentages, as AddWeekSets makes them.
        if (set < m_SetFormats.size() && m_SetFormats[set] == 1)
            cgiouts(" (%)");
        if (m_Totals[set] != 0)
            cgiout(" %.0lf", m_Totals[set]);
        cgiouts("</span><br />");
    }
    cgiouts("</td>\n");
    for (size_t column = 0; column < columns; ++column) {
        cgiouts("<td class=\"subttl\" align=\"center\">");
        // Values are rounded to whole numbers for display, so 33.6 appears as 34.
        for (const std::vector<double>& set : m_CountSets)
            if (column < set.size())
                cgiout("%.0lf<br>", set[column]);
        cgiouts("</td>\n");
    }
    cgiouts("</tr>\n");
}
