// CHtml: tables with alternating row colours, cell numbering and row spans.
#include "htmltable.h"
#include "framedcell.h"

#include "cgi_output.h"
#include "html_append.h"
#include "sysconfig.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Column spans outside 1 to this write no cell.
constexpr int kMaxColumnSpan = 4095;

// Writes " id=..." for "#id", " class=..." for any other non-empty text; nothing for none.
// Gives whether a class was written.
bool WriteIdOrClass(const char* cls)
{
    if (!cls || !*cls)
        return false;
    if (*cls == '#') {
        cgiout(" id=\"%s\"", cls + 1);
        return false;
    }
    cgiout(" class=\"%s\"", cls);
    return true;
}

const char* AlignmentAttribute(int alignment)
{
    switch (alignment) {
    case caLeft: return "align=\"left\"";
    case caCenter: return "align=\"center\"";
    case caRight: return "align=\"right\"";
    default: return nullptr;
    }
}

// A row that brings its own class (a highlighted row of a report) keeps it over the alternating one.
bool HasClassAttribute(const char* attributes)
{
    for (const char* p = std::strstr(attributes, "class="); p; p = std::strstr(p + 1, "class="))
        if (p == attributes || std::isspace(static_cast<unsigned char>(p[-1])))
            return true;
    return false;
}

// The tag being put together: one buffer for the process, so that a page of thousands of cells
// allocates none.
std::string& Scratch()
{
    static std::string text;
    return text;
}

std::string& AppendNumber(std::string& text, long long number)
{
    char digits[24];
    return text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// "<tr class=\"CLASS\" EXTRA>" or, without a class, "<tr EXTRA>", and a line end.
void WriteRowTag(const char* rowClass, const char* extra)
{
    std::string& tag = Scratch();
    tag.assign("<tr ");
    if (rowClass)
        tag.append("class=\"").append(rowClass).append("\" ");
    tag.append(extra).append(">\n");
    cgiWrite(tag);
}

}  // namespace

CHtml::CHtml() = default;

CHtml::~CHtml()
{
    if (m_bTableOpen)
        TableEnd();
}

void CHtml::TableBegin(const char* cls, int widthPercent, int cellSpacing, int cellPadding)
{
    cgiouts("<table");
    WriteIdOrClass(cls);
    if (widthPercent != -1)
        cgiout(" width=\"%d%%\"", widthPercent);
    if (cellSpacing != -1)
        cgiout(" cellspacing=\"%d\"", cellSpacing);
    if (cellPadding != -1)
        cgiout(" cellpadding=\"%d\"", cellPadding);
    cgiouts(">\n");
    m_bTableOpen = true;
    m_bColorToggle = false;
    m_nRows = 0;
    m_ReservedCells.clear();
}

void CHtml::TableEnd()
{
    RowEnd();
    cgiouts("</table>\n");
    m_bTableOpen = false;
}

void FramedCell(const char* tableClass, int widthPercent, const char* cellClass, const std::function<void()>& body)
{
    CHtml html;
    html.TableBegin(tableClass, widthPercent);
    html.RowBegin();
    html.CellBeginL(1, cellClass);
    body();
    html.CellEnd();
    html.RowEnd();
    html.TableEnd();
}

void CHtml::SetAlternatingRowColor(int mode)
{
    switch (mode) {
    case acKeepColor:
        m_nColorMode = acKeepColor;
        break;
    case acAlternateOn:
        m_nColorMode = acAlternate;  // alternation goes on from the current colour
        break;
    default:
        m_bColorToggle = false;
        m_nColorMode = mode;
        break;
    }
}

void CHtml::RowBegin(const char* attributes)
{
    m_nCell = 0;
    if (!m_bTableOpen)
        TableBegin();
    RowEnd();
    m_bRowOpen = true;

    const char* extra = OrEmpty(attributes);
    if (m_nColorMode == acAlternate)
        m_bColorToggle = !m_bColorToggle;
    if (m_nColorMode == acAlternate || m_nColorMode == acKeepColor) {
        // The PDF converter knows no style sheet: it gets the colour itself.
        if (IsPrintToFilter())
            cgioutln("<tr bgcolor=\"%s\" %s>", GetAlternateRowBackground(m_bColorToggle), extra);
        else if (HasClassAttribute(extra))
            WriteRowTag(nullptr, extra);  // a second class attribute would be ignored by browsers
        else
            WriteRowTag(m_bColorToggle ? "ln0" : "ln1", extra);
    } else {
        WriteRowTag(nullptr, extra);
    }
}

void CHtml::RowEnd()
{
    CellEnd();
    if (!m_bRowOpen)
        return;
    cgiouts("</tr>\n");
    m_bRowOpen = false;
    ++m_nRows;
}

void CHtml::CellBegin(int colSpan, int rowSpan, int width, const char* cls, int alignment)
{
    ++m_nCell;  // a skipped cell still takes its number
    if (colSpan <= 0 || colSpan > kMaxColumnSpan)
        return;
    // Every cell of every list passes here: its tag, after the end of the cell before it, is put
    // together and written at once.
    bool endCell = false;
    if (!m_bRowOpen) {
        RowBegin("");
        m_nCell = 1;  // the row began with this cell
    } else {
        endCell = m_bCellOpen;
    }
    std::string& tag = Scratch();
    tag.assign(endCell ? "</td>\n<td" : "<td");
    if (cls && *cls) {
        if (*cls == '#') {
            tag.append(" id=\"").append(cls + 1).append("\"");
        } else {
            tag.append(" class=\"").append(cls).append("\" col_snum=\"col-");
            AppendNumber(tag, m_nCell).append("\"");
        }
    }
    if (const char* align = AlignmentAttribute(alignment))
        tag.append(" ").append(align);
    if (colSpan > 1)
        AppendNumber(tag.append(" colspan=\""), colSpan).append("\"");
    if (rowSpan > 1)
        AppendNumber(tag.append(" rowspan=\""), rowSpan).append("\"");
    if (width < 0)
        AppendNumber(tag.append(" width=\""), std::abs(width)).append("\"");
    else if (width > 0)
        AppendNumber(tag.append(" width=\""), width).append("%\"");
    tag.append(">");
    cgiWrite(tag);
    m_bCellOpen = true;

    ReserveCells(colSpan, rowSpan);
}

void CHtml::ReserveCells(int colSpan, int rowSpan)
{
    for (int i = 0; i < rowSpan; ++i) {
        std::size_t row = static_cast<std::size_t>(m_nRows) + static_cast<std::size_t>(i);
        if (m_ReservedCells.size() <= row)
            m_ReservedCells.resize(row + 1, 0);
        m_ReservedCells[row] += colSpan;
    }
}

void CHtml::CellBeginL(int colSpan, const char* cls, int rowSpan, int width)
{
    CellBegin(colSpan, rowSpan, width, cls, caLeft);
}

void CHtml::CellBeginC(int colSpan, const char* cls, int rowSpan, int width)
{
    CellBegin(colSpan, rowSpan, width, cls, caCenter);
}

void CHtml::CellBeginR(int colSpan, const char* cls, int rowSpan, int width)
{
    CellBegin(colSpan, rowSpan, width, cls, caRight);
}

void CHtml::CellEnd()
{
    if (!m_bCellOpen)
        return;
    cgiWrite("</td>\n");
    m_bCellOpen = false;
}

int CHtml::CellCount() { return m_ReservedCells.empty() ? 0 : m_ReservedCells.front(); }
int CHtml::CellSerialCurrent() { return m_nCell; }
int CHtml::TableRows() { return m_nRows < 0 ? 0 : m_nRows; }
bool CHtml::TableBegan() { return m_bTableOpen; }
