// CTextLines: a cursor over the lines of a text. Lines are read as delimited records, so a line
// break inside double quotes belongs to the line.

#include "textlines.h"

#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "utilities.h"

#include <algorithm>

namespace {
// The buffer of an object not built from a text: 16,384 characters and the terminating zero.
constexpr size_t kDefaultLineBuffer = 16385;
}  // namespace

CTextLines::CTextLines() : m_Line(kDefaultLineBuffer, '\0') { Rewind(); }

CTextLines::CTextLines(const std::string& text) : m_sText(text)
{
    m_Line.assign(2 * m_sText.size() + 1, '\0');
    Rewind();
}

CTextLines::CTextLines(const char* text) : CTextLines(std::string(text ? text : "")) {}

CTextLines::CTextLines(COptions& options) : m_Line(kDefaultLineBuffer, '\0')
{
    FromOptions(options, false);
}

CTextLines::CTextLines(const CTextLines& other) { *this = other; }

CTextLines& CTextLines::operator=(const CTextLines& other)
{
    if (this == &other)
        return *this;
    const size_t position = other.m_pCursor ? static_cast<size_t>(other.m_pCursor - other.m_sText.c_str()) : 0;
    m_sText = other.m_sText;
    m_Line = other.m_Line;
    m_pCursor = m_sText.c_str() + std::min(position, m_sText.size());
    m_nRemaining = other.m_nRemaining;
    return *this;
}

void CTextLines::Rewind()
{
    m_pCursor = m_sText.c_str();
    m_nRemaining = m_sText.size();
}

// A line can never be longer than the text, so a buffer of twice the text keeps every line whole
// even after the text was replaced.
void CTextLines::SizeBufferFor(size_t textLength)
{
    if (m_Line.size() < 2 * textLength + 1)
        m_Line.assign(2 * textLength + 1, '\0');
}

bool CTextLines::ReadLine()
{
    bool overflow = false;
    return rs_scan_data(m_pCursor, m_nRemaining, m_Line.data(), static_cast<int>(m_Line.size() - 1), overflow);
}

bool CTextLines::AtEOF() const { return m_nRemaining == 0 || !m_pCursor || *m_pCursor == '\0'; }

const char* CTextLines::GetFirstTextLine()
{
    Rewind();
    if (AtEOF() || !ReadLine())
        return nullptr;
    return m_Line.data();
}

const char* CTextLines::GetNextTextLine()
{
    while (!AtEOF()) {
        if (!ReadLine())
            return nullptr;
        if (m_Line[0] != '\0')
            return m_Line.data();
    }
    return nullptr;
}

// Never null: a text that ends in empty lines also gives "" rather than nothing.
const char* CTextLines::GetNextTextLineSafe()
{
    const char* line = GetNextTextLine();
    return line ? line : "";
}

void CTextLines::FromOptions(COptions& options, bool keys)
{
    std::string text;
    for (const OptionEntry* entry : options.GetValues()) {
        text += keys ? entry->first : entry->second;
        text += "\n";
    }
    m_sText = text;
    SizeBufferFor(m_sText.size());
    Rewind();
}

void CTextLines::ToOptions(COptions& options)
{
    Rewind();
    for (const char* line = GetNextTextLine(); line; line = GetNextTextLine())
        options.Add(line, line);
}

void CTextLines::ToOptionsDups(COptions& options)
{
    Rewind();
    long key = 0;
    for (const char* line = GetNextTextLine(); line; line = GetNextTextLine())
        options.Add(++key, line);
}

bool CTextLines::CheckLineLength(unsigned max, bool report)
{
    Rewind();
    for (const char* line = GetNextTextLine(); line; line = GetNextTextLine()) {
        if (slen(line) <= max)
            continue;
        if (report)
            TrackError(errInvalidInput, "%s: %d %s.", line, static_cast<int>(max), qvString2(nullptr, "_sMax"));
        return false;
    }
    return true;
}
