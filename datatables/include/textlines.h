#pragma once
// A text held as a list of lines, and the user-editable drop-down lists stored as such texts.
//
// CTextLines walks a multi-line text line by line: a line ends at a line break, except inside
// double quotes, so a quoted value may span several lines. It turns the lines into option-list
// entries and back, and checks their lengths.
//
// CSysDropdowns (sys_dropdowns) keeps one named drop-down list per row, its entries one per line.

#include "kelmform.h"
#include "options.h"

#include <string>
#include <vector>

class CKelmModule;

// ---- CTextLines ----------------------------------------------------------------------------------------
class CTextLines {
public:
    CTextLines();                                     // empty text
    explicit CTextLines(const std::string& text);
    explicit CTextLines(const char* text);            // null counts as ""
    explicit CTextLines(COptions& options);           // the labels, one per line (FromOptions)
    // A copy has its own text and line buffer and continues from the same position.
    CTextLines(const CTextLines& other);
    CTextLines& operator=(const CTextLines& other);

    const char* Data() const { return m_sText.c_str(); }

    // The first line, which may be empty; null when the text holds nothing to read. Starts the
    // walk again from the beginning.
    const char* GetFirstTextLine();
    const char* GetNextTextLine();                    // the next non-empty line; null at the end
    const char* GetNextTextLineSafe();                // as GetNextTextLine, but "" at the end
    bool AtEOF() const;                               // nothing is left to read

    // Replaces the text by the keys (keys true) or the labels of the list, each followed by "\n".
    void FromOptions(COptions& options, bool keys);
    // Adds every non-empty line as key and label; a line starting with "_" is shown translated, and
    // a repeated line replaces the earlier entry.
    void ToOptions(COptions& options);
    // Adds every non-empty line under the keys 1, 2, 3 ..., so equal lines all appear.
    void ToOptionsDups(COptions& options);

    // False when a line (without trailing white space) is longer than `max` characters; with
    // `report` the first such line is reported as invalid input "line: max Max.".
    bool CheckLineLength(unsigned max, bool report);

private:
    void Rewind();
    // Reads the next line into the buffer; false when nothing was left to read.
    bool ReadLine();
    void SizeBufferFor(size_t textLength);

    std::string m_sText;
    const char* m_pCursor = nullptr;                  // read position within m_sText
    size_t m_nRemaining = 0;                          // characters left to read
    std::vector<char> m_Line;                         // the line buffer (its size includes the NUL)
};

// ---- CSysDropdowns (sys_dropdowns) ---------------------------------------------------------------------
class CSysDropdowns : public CKelmForm {
public:
    explicit CSysDropdowns(CKelmModule* module = nullptr);

    const char* ID() override { return "drop"; }
    const char* TableName() override { return "sys_dropdowns"; }
    const char* Title() override { return "_sDropdowns"; }

    // Reads the list named `listId` (exact name) on a connection of its own; when found, adds an
    // empty entry and then every non-empty line as key and label. True when the list was found.
    bool loadDropdownData(const char* listId, COptions& options);
    // Sorts `options` by key (the caller's list stays sorted) and stores its keys, each followed by
    // "\n", as the only row of `listId`. The result of the save.
    bool saveDropdownData(const char* listId, COptions& options);
};
