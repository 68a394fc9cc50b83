// CKelmTableDriver and CQuorinFormDriver: forms laid out as a grid. Each grid column is a title cell
// and a data cell, so an HTML cell spanning n grid columns spans 2n - 1 table columns.

#include "forms.h"

#include "cgi_output.h"

namespace {

// A null or an empty name marks a blank place in the grid.
bool IsNamed(const FLD_STRU& cell) { return cell.name && *cell.name; }

// A named cell spans at least one column (a span of 0 would never move the walk on).
unsigned NamedSpan(const FLD_STRU& cell) { return cell.colspan ? cell.colspan : 1; }

// The spacer cells between grid columns count as well: a span of 3 covers 3 cells and the 2
// spacers between them, 5 in all. Spans 0 and 1 pass through unchanged.
unsigned HtmlSpan(unsigned span) { return span < 2 ? span : 2 * span - 1; }

bool IsRightAlignedKind(ftType kind)
{
    // Quantities are not among these kinds, so they keep the alignment flags the caller gave.
    return kind == ftAmount || kind == ftUnitPrice || kind == ftXRate || kind == ftPercent || kind == ftTaxRate;
}

}  // namespace

// ---- CKelmTableDriver ----------------------------------------------------------------------------------------

CKelmTableDriver::CKelmTableDriver(CHtml* html, unsigned rows, unsigned cols)
    : m_pHtml(html), m_nRows(rows), m_nCols(cols)
{
    // Besides deciding who deletes the writer, m_bOwnHtml tells DoForm whether to write the table
    // tags itself.
    if (!m_pHtml) {
        m_pHtml = new CHtml();
        m_bOwnHtml = true;
    }
}

CKelmTableDriver::~CKelmTableDriver()
{
    if (m_bOwnHtml)
        delete m_pHtml;
}

void CKelmTableDriver::SetHtmlClass(CHtml* html)
{
    if (m_bOwnHtml)
        delete m_pHtml;
    // After this call m_pHtml is never null: a null argument brings back an owned writer. The swap
    // also changes what DoForm writes, since an outside writer gets no table tags from it.
    m_pHtml = html;
    m_bOwnHtml = false;
    if (!m_pHtml) {
        m_pHtml = new CHtml();
        m_bOwnHtml = true;
    }
}

unsigned CKelmTableDriver::FormRows() { return m_nRows; }
unsigned CKelmTableDriver::FormCols() { return m_nCols; }
void CKelmTableDriver::DrawBefore() {}
void CKelmTableDriver::TableJustCreated(CHtml*) {}
void CKelmTableDriver::TableAboutToBeFinished(CHtml*) {}
void CKelmTableDriver::DrawAfter() {}
const char* CKelmTableDriver::GetClassTable() { return "FORMHND"; }
const char* CKelmTableDriver::GetClassCellTitle() { return "fTtl"; }
const char* CKelmTableDriver::GetClassCellBlank() { return "fSpc"; }
const char* CKelmTableDriver::GetClassCellData() { return "fDat"; }
const char* CKelmTableDriver::GetClassCellLast() { return "fFoo"; }
unsigned CKelmTableDriver::GetAlignFlag(const char*) { return 0; }
// Asked by DrawTitlesAbove once for the title row and once for the data row; false leaves out that
// whole HTML row. DrawLeftTitles does not ask.
bool CKelmTableDriver::HasRow(unsigned, bool) { return true; }

bool CKelmTableDriver::DoFieldByName(const char*, unsigned flags)
{
    // DoField(0, 0) needs a cell to draw, so a grid without rows or columns is turned away first.
    if (FormRows() == 0 || FormCols() == 0)
        return false;
    return DoField(0, 0, flags);
}

unsigned CKelmTableDriver::CellWidth(unsigned span)
{
    // A span of 0 would wrap around to a huge unsigned number in the subtraction at the end.
    if (span == 0)
        return 1;
    unsigned cols = FormCols();
    if (cols == 0)
        cols = 1;
    // Every grid column gets an equal share plus 1 for its spacer, and the last spacer is taken
    // off again. With 4 columns (101 - 4) / 4 is 24, plus 1 makes 25: a span of 1 gives 24, a span
    // of 2 gives 49 and a span of 4 gives 99.
    return span * ((101 - cols) / cols + 1) - 1;
}

void CKelmTableDriver::DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU*)
{
    int htmlSpan = static_cast<int>(HtmlSpan(colspan));
    // Title rows and data rows alternate, so a cell reaching over several grid rows also crosses
    // the title rows between them: a rowspan of 2 becomes 3 HTML rows.
    int htmlRows = static_cast<int>(rowspan > 1 ? 2 * rowspan - 1 : rowspan);
    int width = static_cast<int>(CellWidth(colspan));
    const char* cls;
    unsigned right = 0, centre = 0;
    if (flags & cellTitle) {
        cls = GetClassCellTitle();
        // A title stays within its own HTML row, whatever rowspan was asked for.
        htmlRows = 1;
        right = flags & cellTitleRight;
        centre = flags & cellTitleCenter;
    } else if (flags & cellData) {
        cls = GetClassCellData();
        right = flags & cellDataRight;
        centre = flags & cellDataCenter;
    } else {
        cls = (flags & cellBlank) ? GetClassCellBlank() : GetClassCellLast();
    }
    // Right wins when both alignments are set, so a flag added for a numeric field overrides
    // centring.
    if (right)
        m_pHtml->CellBeginR(htmlSpan, cls, htmlRows, width);
    else if (centre)
        m_pHtml->CellBeginC(htmlSpan, cls, htmlRows, width);
    else
        m_pHtml->CellBeginL(htmlSpan, cls, htmlRows, width);
}

void CKelmTableDriver::DoForm()
{
    DrawBefore();
    // The table tags and the two table hooks depend on the owned writer; DrawBefore and DrawAfter
    // run in either case.
    if (m_bOwnHtml) {
        m_pHtml->TableBegin(GetClassTable(), m_nTableSize ? static_cast<int>(m_nTableSize) : -1, 0, 1);
        TableJustCreated(m_pHtml);
    }
    if (m_bLeftTitles)
        DrawLeftTitles();
    else
        DrawTitlesAbove();
    if (m_bOwnHtml) {
        TableAboutToBeFinished(m_pHtml);
        m_pHtml->TableEnd();
    }
    DrawAfter();
}

// Each row holds label and value side by side. An outside writer gets the cells only.
void CKelmTableDriver::DrawLeftTitles()
{
    unsigned rows = FormRows();
    for (unsigned row = 0; row < rows; ++row) {
        if (m_bOwnHtml)
            m_pHtml->RowBegin();
        for (unsigned col = 0; col < FormCols();) {
            FLD_STRU& cell = FieldData(row, col);
            if (!IsNamed(cell)) {
                // A blank cell writes nothing in this layout. The step is at least 1, or the loop
                // would stand still on a colspan of 0.
                col += cell.colspan ? cell.colspan : 1;
                continue;
            }
            unsigned span = NamedSpan(cell);
            // DoCell opens a cell and DoField fills it, so each pair must stay together, the label
            // pair before the value pair.
            DoCell(span, 1, cellTitle | cellTitleRight, &cell);
            DoField(row, col, cellTitle | cellTitleRight);
            DoCell(span, 1, cellData, &cell);
            DoField(row, col, cellData);
            col += span;
        }
        if (m_bOwnHtml)
            m_pHtml->RowEnd();
    }
}

void CKelmTableDriver::DrawSpacerCell(unsigned rowspan)
{
    // The gap has to reach as far down as the cell before it: a rowspan of 3 gives 5 HTML rows,
    // while 0 and 1 both give 1.
    int rows = static_cast<int>(rowspan > 1 ? 2 * rowspan - 1 : 1);
    m_pHtml->CellBegin(1, rows, 1, GetClassCellBlank());
    cgiouts("&nbsp;");
}

// Each grid row is a title row above a data row.
void CKelmTableDriver::DrawTitlesAbove()
{
    unsigned rows = FormRows();
    for (unsigned row = 0; row < rows; ++row) {
        // Both passes walk the same grid cells, first for the titles and then for the data, and
        // must advance by the same spans to keep the columns in line.
        for (int pass = 0; pass < 2; ++pass) {
            bool titleRow = pass == 0;
            if (!HasRow(row, titleRow))
                continue;
            m_pHtml->RowBegin();
            for (unsigned col = 0; col < FormCols();) {
                FLD_STRU& cell = FieldData(row, col);
                unsigned rowspan = 1;
                if (IsNamed(cell)) {
                    unsigned span = NamedSpan(cell);
                    unsigned align = GetAlignFlag(cell.name);
                    if (titleRow) {
                        DoCell(span, 1, align | cellTitle, &cell);
                        DoField(row, col, cellTitle);
                    } else {
                        // Kept for the spacer below as well, so that cell and gap cover the same
                        // rows. In the title pass it stays 1.
                        rowspan = cell.rowspan;
                        DoCell(span, rowspan, align | cellData, &cell);
                        DoField(row, col, cellData);
                    }
                    col += span;
                } else if (cell.colspan) {
                    DoCell(cell.colspan, 1, cellBlank, &cell);
                    if (titleRow)
                        cgiouts("&nbsp;");
                    rowspan = titleRow ? 1 : cell.rowspan;
                    col += cell.colspan;
                } else {
                    // An unnamed cell with a colspan of 0 writes neither a cell nor a spacer.
                    ++col;
                    continue;
                }
                // No spacer follows the last column: four single cells come with three spacers, 7
                // HTML columns, which is what HtmlSpan(4) gives.
                if (col < FormCols())
                    DrawSpacerCell(rowspan);
            }
            m_pHtml->RowEnd();
        }
    }
}

// ---- CQuorinFormDriver ----------------------------------------------------------------------------------------

CQuorinFormDriver::CQuorinFormDriver(CHtml* html, unsigned rows, unsigned cols) : CKelmTableDriver(html, rows, cols) {}

CQuorinFormDriver::~CQuorinFormDriver() = default;

void CQuorinFormDriver::EnableFormFields()
{
    m_bEditable = true;
    // The null name addresses the whole form; EnableField then passes over the read-only fields.
    EnableField(nullptr, true);
}

void CQuorinFormDriver::GetFormData() { CFormFields::GetFormData(); }

bool CQuorinFormDriver::DoField(unsigned row, unsigned col, unsigned flags)
{
    FLD_STRU& cell = FieldData(row, col);
    // A blank cell draws nothing and still counts as done.
    if (!IsNamed(cell))
        return true;
    if (flags & cellTitle)
        DrawFieldLabel(cell.name);
    else
        DrawFieldData(cell.name);
    return true;
}

void CQuorinFormDriver::DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU* cell)
{
    if (cell && IsNamed(*cell)) {
        CFormField* field = GetField(cell->name);
        // Both bits can be set at once because the base class reads only the one that belongs to
        // the cell being drawn, title or data.
        if (field && IsRightAlignedKind(field->GetInputType()))
            flags |= cellTitleRight | cellDataRight;
    }
    CKelmTableDriver::DoCell(colspan, rowspan, flags, cell);
}
