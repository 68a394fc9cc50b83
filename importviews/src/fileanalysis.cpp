// CAnalyseData: the separator, the titles row and the preview of a delimited file held in memory.
#include "fileanalysis.h"

#include "dataimport.h"
#include "listing.h"

#include "numfmt.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "utilities.h"

#include <algorithm>
#include <cstring>

namespace {

// Works out how a delimited text held in memory is laid out and keeps its first rows for display.
// Interpreted drives the passes in a fixed order: FindSeparator samples lines and sets the
// separator and the column count, HasTitlesRow and PreviewData split lines with both, and
// ImportRows runs only once the field count matches. Each pass starts again from m_pData with its
// own cursor, and they share m_LineBuffer through ReadLine. RenderPreviewTable draws later from
// the texts copied into m_Preview.
constexpr unsigned kNoMinimum = 65535;

// Trailing blanks cut; leading blanks and tabs skipped.
std::string Trimmed(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    std::string field(text);
    TruncateString(field);
    return field;
}

}  // namespace

// The expected array is kept by pointer, so it must outlive this object and hold expectedCount
// entries.
CAnalyseData::CAnalyseData(const ImportFieldsStruct* expected, unsigned expectedCount, unsigned maxLineLength)
    : m_LineBuffer(static_cast<size_t>(maxLineLength) + 1), m_ColumnBuffer(kColumnBufferSize),
      m_nExpected(expectedCount), m_pExpected(expected)
{
    // The order settles ties: with "1,5;2,5;3" on each line, comma and semicolon both count 2, and
    // the semicolon, added later, wins.
    for (char separator : {'\t', ',', ';', '|'})
        AddSep(separator);
}

CAnalyseData::~CAnalyseData() = default;

// The minimum starts at kNoMinimum so that the first line's count replaces it; starting at 0 would
// rule out every candidate.
void CAnalyseData::AddSep(char separator) { m_Candidates.push_back({separator, 0, kNoMinimum}); }

bool CAnalyseData::ReadLine(const char*& cursor, size_t& remaining)
{
    bool overflow = false;
    const bool read = rs_scan_data(cursor, remaining, m_LineBuffer.data(), static_cast<int>(m_LineBuffer.size() - 1),
                                   overflow);
    // The flag stays set once a line was too long, so Interpreted can test it after a whole pass.
    m_bOverflow = m_bOverflow || overflow;
    return read;
}

// The bytes are borrowed and must stay alive during the call. A false return means that the file
// is unusable or, with import set, that the rows were refused or ImportRows failed.
bool CAnalyseData::Interpreted(const char* data, size_t length, const char* fileName, bool import)
{
    m_pData = data;
    m_nDataLength = data ? length : 0;
    m_cSeparator = FindSeparator();
    if (!m_bOverflow && m_cSeparator != 0) {
        m_bTitles = HasTitlesRow();
        // A long line further down the file fails it as well.
        if (PreviewData(import) && !m_bOverflow) {
            if (m_nFirstRowFields != m_nExpected) {
                SetMessage(qvString2(nullptr, "_sThe_input_file_does_not_have_the_expected_field_count"));
                // A wrong field count still succeeds as an analysis, so the user can see the
                // preview beside the message; only an import is refused.
                return !import;
            }
            return import ? ImportRows() : true;
        }
    }
    m_sMessage = HtmlEscaped(fileName) + ": " + qvString2(nullptr, "_sNot_a_valid_Text/CSV_file");
    return false;
}

bool CAnalyseData::ReadyToImport() const { return m_nFirstRowFields == m_nExpected; }

char CAnalyseData::FindSeparator()
{
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    for (unsigned line = 0; line < m_nLinesToCheck && ReadLine(cursor, remaining); ++line)
        CalcStats(m_LineBuffer.data());
    return FindSeparatorChar();
}

unsigned CAnalyseData::CountChars(const char* text, char c)
{
    unsigned count = 0;
    for (; text && *text; ++text)
        count += *text == c;
    return count;
}

// Walks from the end of the line, so an unpaired quote hides the separators before it, not those
// after: 12";a;b counts 2. A doubled quote toggles twice and changes nothing, and "x;y";z counts
// 1.
unsigned CAnalyseData::CountCharsUnquoted(const char* text, char c)
{
    if (!text)
        return 0;
    unsigned count = 0;
    bool quoted = false;
    for (size_t at = std::strlen(text); at-- > 0;) {
        if (text[at] == '"')
            quoted = !quoted;
        else if (!quoted && text[at] == c)
            ++count;
    }
    return count;
}

// Keeps the lowest and highest count per candidate over the sampled lines. A lowest count of 0
// means that some line lacks the character, which disqualifies it.
void CAnalyseData::CalcStats(const char* line)
{
    for (auto candidate = m_Candidates.rbegin(); candidate != m_Candidates.rend(); ++candidate) {
        const unsigned count = CountCharsUnquoted(line, candidate->separator);
        candidate->minimum = std::min(candidate->minimum, count);
        candidate->maximum = std::max(candidate->maximum, count);
    }
}

char CAnalyseData::FindSeparatorChar()
{
    char found = 0;
    unsigned best = 0;
    // Signed, so that an expected count of 0 gives -1 instead of wrapping to a huge number.
    const long least = static_cast<long>(m_nExpected) - 1;
    // Walked from the last: of equal maxima the candidate added last is kept.
    for (auto candidate = m_Candidates.rbegin(); candidate != m_Candidates.rend(); ++candidate) {
        // A minimum still at its start value means that no line was read.
        if (candidate->minimum == 0 || candidate->minimum == kNoMinimum ||
            static_cast<long>(candidate->maximum) < least || candidate->maximum <= best)
            continue;
        best = candidate->maximum;
        found = candidate->separator;
        // The widest sampled line sets the column count: at most 3 separators make 4 columns.
        // Later passes split no line into more fields than this.
        m_nColumnCount = candidate->maximum + 1;
    }
    return found;
}

bool CAnalyseData::HasTitlesRow()
{
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    if (!ReadLine(cursor, remaining))
        return false;
    if (m_nColumnCount == 0)
        return true;
    unsigned empty = 0;
    unsigned mostDigits = 0;
    const char* field = m_LineBuffer.data();
    for (unsigned column = 0; column < m_nColumnCount; ++column) {
        // Fields missing at the end of the line are empty.
        m_ColumnBuffer[0] = '\0';
        if (*field)
            DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
        std::string text(m_ColumnBuffer.data());
        TruncateString(text);
        if (text.empty()) {
            ++empty;
            continue;
        }
        const auto digits = static_cast<unsigned>(std::count_if(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }));
        mostDigits = std::max(mostDigits, digits);
    }
    return empty <= 1 && mostDigits <= 2;
}

bool CAnalyseData::PreviewData(bool)
{
    m_nRecords = 0;
    m_Preview.clear();
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    while (ReadLine(cursor, remaining)) {
        StringArray texts;
        bool allEmpty = true;
        const char* field = m_LineBuffer.data();
        // Stops at the end of the line, so a short row keeps fewer texts than m_nColumnCount and
        // the table pads it when drawing.
        for (unsigned column = 0; column < m_nColumnCount && *field; ++column) {
            DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
            texts.push_back(Trimmed(m_ColumnBuffer.data()));
            allEmpty = allEmpty && texts.back().empty();
        }
        if (allEmpty)
            continue;
        // The test precedes the increment, so kPreviewRows + 1 rows are kept, leaving room for a
        // titles row. Later rows are only counted.
        if (m_nRecords <= kPreviewRows)
            m_Preview.push_back(std::move(texts));
        ++m_nRecords;
    }
    // The first row that is not blank stands for the whole file in the field count check.
    m_nFirstRowFields = m_Preview.empty() ? 0 : static_cast<unsigned>(m_Preview.front().size());
    return m_nFirstRowFields > 0;
}

void CAnalyseData::RenderPreviewTable(CKelmTable* form)
{
    if (!m_bReady) {
        TrackError(errProgram, "_eMemory");
        return;
    }
    if (m_nRecords == 0 || m_nFirstRowFields == 0)
        return;
    std::string title = qvString2(nullptr, "_sImport_File");
    if (form)
        title += std::string(" ") + qvString2(nullptr, form->Title());
    CQuorinListing listing(title.c_str());
    listing.TableBegin("iLst");
    listing.SetAlternatingRowColor(acAlternate);

    // Wide enough for whichever is longer, the expected fields or the first row, so missing and
    // surplus columns both show.
    const unsigned width = std::max(m_nExpected, m_nFirstRowFields);
    listing.RowBegin("class=\"ttl1\"");
    listing.CellBeginL();
    cgiouts(qvString2(nullptr, "_sExpected_Fields"));
    listing.CellEnd();
    for (unsigned column = 0; column < width; ++column) {
        listing.CellBeginL();
        cgiouts(column < m_nExpected ? qvString2(nullptr, m_pExpected[column].title.c_str()) : "&nbsp;");
        listing.CellEnd();
    }
    listing.RowEnd();

    size_t first = 0;
    if (m_bTitles) {
        listing.RowBegin("class=\"ttl1\"");
        listing.CellBeginL();
        cgiouts(qvString2(nullptr, "_sHeader_Found"));
        listing.CellEnd();
        // The front row is the titles row: a first line with only empty fields has at least two of
        // them and fails HasTitlesRow, so blank-line skipping cannot shift it.
        for (const std::string& text : m_Preview.front()) {
            listing.CellBeginL(1, "pre_ttl");
            cgiData(text.c_str());
            listing.CellEnd();
        }
        listing.RowEnd();
        first = 1;
    }

    for (size_t row = first; row < m_Preview.size(); ++row) {
        const StringArray& texts = m_Preview[row];
        listing.RowBegin();
        listing.CellBeginL();
        cgiout("%zu", row - first + 1);
        listing.CellEnd();
        const size_t cells = std::max<size_t>(width, texts.size());
        for (unsigned column = 0; column < cells; ++column) {
            if (column >= texts.size()) {
                listing.CellBeginL();
                cgiouts("&nbsp;");
                listing.CellEnd();
                continue;
            }
            CCol* target = form && column < m_nExpected ? form->GetCol(m_pExpected[column].name.c_str()) : nullptr;
            // The form serves as scratch space: each text overwrites the column's value and is
            // drawn in the field's own format. Text that the column does not take is shown as it
            // was read.
            if (target && form->Set(target->GetName(), texts[column].c_str())) {
                if (FieldTypeIsNumeric(target->GetDataType()))
                    listing.CellBeginR();
                else
                    listing.CellBeginL();
                form->DrawFieldData(target->GetName(), false, false, nullptr);
            } else {
                listing.CellBeginL();
                cgiData(texts[column].c_str());
                cgiouts("&nbsp;");
            }
            listing.CellEnd();
        }
        listing.RowEnd();
    }
    listing.TableEnd();
    listing.ListingEnd(std::min(m_nRecords, kPreviewRows), m_nRecords > kPreviewRows - 1);
}
