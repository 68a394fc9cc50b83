#pragma once
// The analysis of a delimited text file whose separator, titles row and field count nobody declared.
//
// The fixed-format importers (articles, customers and suppliers, leads) derive from CAnalyseData:
// they give the table of the fields they expect, import the analysed rows (ImportRows) and write a
// sample file (WriteSample). The analysis itself works on the file held in memory:
//   separator   the candidates tab, ",", ";" and "|" (AddSep appends more) are counted outside
//               double quotes on each of the first m_nLinesToCheck (300) lines; a candidate must
//               occur on every one of them and at least (expected count - 1) times on the busiest;
//               of those, the one with the most occurrences wins, ties going to the candidate added
//               last ("|", then ";", then ",", then tab). An empty line among them leaves no
//               candidate, and so does a file whose lines are all empty.
//   titles      the first line is a titles row unless it has more than one empty field or a field
//               of more than two digits.
//   preview     at most 301 rows are kept (every row of the file is counted); a line whose fields
//               are all empty is neither kept nor counted. The field count of the first kept row
//               (the titles row when there is one) decides whether the file can be imported.
// Lines are read as CSV records: a line feed or carriage return outside double quotes ends a line
// (CR LF and LF CR count as one end), a NUL byte ends the data, and a line longer than the line
// buffer makes the whole file invalid.
//
// The analysis records no error itself (but "_eMemory" when the preview is drawn before the
// importer is ready); its outcome is the result and the message, which the importer shows. The
// message is HTML: the file name in it is escaped.

#include "kstring.h"

#include <cstddef>
#include <string>
#include <vector>

class CKelmTable;
struct ImportFieldsStruct;

class CAnalyseData {
public:
    // The lines examined for the separator.
    static constexpr unsigned m_nLinesToCheck = 300;

    // `expected` (the importer's, not owned) holds `expectedCount` fields; a line may hold up to
    // `maxLineLength` characters.
    CAnalyseData(const ImportFieldsStruct* expected, unsigned expectedCount, unsigned maxLineLength);
    CAnalyseData(const CAnalyseData&) = delete;
    CAnalyseData& operator=(const CAnalyseData&) = delete;
    virtual ~CAnalyseData();

    // ---- The virtual operations, in slot order -----------------------------------------------------------
    virtual bool ImportRows() = 0;        // imports the analysed rows
    virtual void WriteSample() = 0;       // writes a sample file of the expected fields

    // Appends a separator candidate.
    void AddSep(char separator);
    // Analyses `length` bytes (the caller's, kept until the object goes) and, with `import`, imports
    // them. False with the message "<file name>: <_sNot_a_valid_Text/CSV_file>" for a file without a
    // separator, without rows or with an overlong line; with the message
    // "_sThe_input_file_does_not_have_the_expected_field_count" the result is false only with
    // `import`. Otherwise true, or with `import` the result of ImportRows.
    bool Interpreted(const char* data, size_t length, const char* fileName, bool import);
    // The first row holds as many fields as the importer expects.
    bool ReadyToImport() const;
    // The preview: the expected fields above the rows kept. With a form, each text whose position
    // names one of the form's columns is stored into that column and drawn as the column draws it.
    void RenderPreviewTable(CKelmTable* form);

    const char* Message() const { return m_sMessage.c_str(); }
    char GetSeparator() const { return m_cSeparator; }
    unsigned GetNumberOfRecords() const { return m_nRecords; }
    unsigned Created() const { return m_nCreated; }
    unsigned Updated() const { return m_nUpdated; }
    unsigned Repeated() const { return m_nRepeated; }
    bool HasTitles() const { return m_bTitles; }

protected:
    struct Candidate {
        char separator;
        unsigned maximum;
        unsigned minimum;
    };

    char FindSeparator();
    // Occurrences of the character in the text (quotes not considered).
    static unsigned CountChars(const char* text, char c);
    // Occurrences outside double quotes.
    static unsigned CountCharsUnquoted(const char* text, char c);
    void CalcStats(const char* line);
    char FindSeparatorChar();
    bool HasTitlesRow();
    // `unused` is kept for the importers that pass it.
    bool PreviewData(bool unused);
    void SetMessage(const char* text) { m_sMessage = text ? text : ""; }

    // The next line into the line buffer; false at the end of the data.
    bool ReadLine(const char*& cursor, size_t& remaining);

    const char* m_pData = nullptr;               // not owned
    size_t m_nDataLength = 0;
    bool m_bOverflow = false;
    bool m_bTitles = false;
    char m_cSeparator = 0;
    std::string m_sMessage;
    std::vector<char> m_LineBuffer;              // maximum line length + 1
    std::vector<char> m_ColumnBuffer;            // kColumnBufferSize
    unsigned m_nColumnCount = 0;
    std::vector<StringArray> m_Preview;
    unsigned m_nFirstRowFields = 0;
    unsigned m_nRecords = 0;
    unsigned m_nUpdated = 0, m_nCreated = 0, m_nRepeated = 0;
    bool m_bReady = false;                       // the importer's own objects exist
    unsigned m_nExpected;
    const ImportFieldsStruct* m_pExpected;       // not owned
    std::vector<Candidate> m_Candidates;

    static constexpr unsigned kColumnBufferSize = 16384;
    static constexpr unsigned kPreviewRows = 300;
};
