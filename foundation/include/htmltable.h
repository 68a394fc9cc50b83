// HTML table builder and the small writers of links, paragraphs, labels, check boxes, field
// labels and export fields. Everything goes to the current output target (cgi_output.h).
#pragma once

#include "kelm_types.h"

#include <vector>

// Row colouring of a CHtml table.
enum AlternatingColorControlType {
    acPlainRows = 0,      // any value other than the three below: plain rows
    acAlternate = 1,      // rows alternate between the two colours
    acKeepColor = 2,      // the next rows keep the colour of the previous one
    acAlternateOn = 3,    // back to alternating, continuing where it was
};

// Cell alignment of CHtml::CellBegin; any other value writes no alignment.
enum CellAlignment {
    caNone = 0,
    caLeft = 2,
    caCenter = 4,
    caRight = 8,
};

// Writes one HTML table with alternating row colours, column numbering and row spans.
// Copying copies everything, the reserved-cell list included.
class CHtml {
public:
    CHtml();
    ~CHtml();  // ends a table left open

    // cls is a class, or "#" followed by an id; a number of -1 leaves its attribute out.
    void TableBegin(const char* cls = nullptr, int widthPercent = -1, int cellSpacing = -1,
                    int cellPadding = -1);
    void TableEnd();

    void SetAlternatingRowColor(int mode);  // AlternatingColorControlType
    void RowBegin(const char* attributes = "");
    void RowEnd();

    // A column span of 0 or above 4,095 writes no cell (the cell number still advances).
    // A negative width is in pixels, a positive one in percent, 0 none.
    void CellBegin(int colSpan = 1, int rowSpan = 1, int width = 0, const char* cls = nullptr,
                   int alignment = caNone);
    void CellBeginL(int colSpan = 1, const char* cls = nullptr, int rowSpan = 1, int width = 0);
    void CellBeginC(int colSpan = 1, const char* cls = nullptr, int rowSpan = 1, int width = 0);
    void CellBeginR(int colSpan = 1, const char* cls = nullptr, int rowSpan = 1, int width = 0);
    void CellEnd();

    int CellCount();          // columns taken in the table's first row, 0 when none
    int CellSerialCurrent();  // number of the current cell in the row (1 for the first)
    int TableRows();          // rows closed since the table began
    bool TableBegan();

    // One menu entry: "&nbsp;" while printing, else a link with the key's text or an image.
    static void MenuItem(const char* cls, const char* textKey, const char* link, const char* image,
                         bool enabled);

private:
    void ReserveCells(int colSpan, int rowSpan);

    int m_nCell = 0;
    int m_nColorMode = acPlainRows;
    bool m_bColorToggle = false;
    bool m_bRowOpen = false;
    bool m_bTableOpen = false;
    bool m_bCellOpen = false;
    int m_nRows = 0;
    std::vector<int> m_ReservedCells;  // per row: columns taken by cells that began in it or span into it
};

// Links: nothing is written while the page is printed. cls is a class or "#" followed by an id.
// A link of the form "#\"attr=\"..." writes href="#" and passes the rest on as further attributes
// (the caller's own markup); every other text, the link included, has its '"' written as "&#34;".
void LinkBegin(const char* cls, const char* link, const char* title = nullptr, const char* id = nullptr);
void LinkEnd();

// "<p class=...>text</p>" (or id=... for "#id"); a null or empty class is "LEFT"; at most 2,999 characters.
void par(const char* cls, const char* format, ...) __attribute__((format(printf, 2, 3)));

void LabelBegin(const char* fieldId);
void LabelEnd();
void CheckBox(const char* name, const char* cls, bool checked);  // class "InpEd" when null

// Title of a form field: the date kinds translate the text as a resource key, percentages and
// tax rates get " (%)", any other kind writes the text as it is.
void cgiDrawLabel(ftType kind, const char* text);

// One field of a delimited export: the text (leading blanks skipped) between double quotes, then
// "\r\n" when last, else the separator.
void ExportText(const char* text, bool last, char separator);
void ExportString(const char* resourceKey, bool last, char separator);

// The two alternating row colours ("#" and six hexadecimal digits).
const char* GetAlternateRowBackground(bool second);
void SetAlternateRowBackground(const char* first, const char* second);

const char* GetInputCtrlBG();  // the request variable "ctrlBG"
int GetDescrLen();             // company parameter "usr_descr_length", 40 to 80, else 40
