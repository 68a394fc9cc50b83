// Import input files: encodings and the first line's names.
#include "dataimport_input.h"

#include "errors.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <string>

namespace dataimport_input {

namespace {

const unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

// Returns false in every case, so a caller can report the refusal and leave with a single return
// statement.
bool RefuseEncoding()
{
    TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sThe_input_file_is_not"),
               IsQuorinUTF8() ? "UTF-8" : "ISO-8859-1");
    return false;
}

// Feeds bytes to a UTF-8 check that survives the ends of read blocks.
class Utf8Check {
public:
    // Returns false at the first byte that cannot belong to valid text. The bytes still expected
    // are kept in members between calls, so a sequence may begin in one block and end in the next.
    bool Feed(unsigned char c)
    {
        if (m_nPending > 0) {
            if ((c & 0xC0) != 0x80 || c < m_nLow || c > m_nHigh)
                return false;
            // The narrowed range holds for the second byte only, so later bytes go back to 80..BF.
            // E0 9F is refused because E0 sets the low bound to A0, while E0 A0 80 passes.
            m_nLow = 0x80;
            m_nHigh = 0xBF;
            --m_nPending;
            return true;
        }
        if (c < 0x80)
            return true;
        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF)
            return Expect(1, 0x80, 0xBF);
        if (c == 0xE0)
            return Expect(2, 0xA0, 0xBF);
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return Expect(2, 0x80, 0xBF);
        if (c == 0xED)
            return Expect(2, 0x80, 0x9F);
        if (c == 0xF0)
            return Expect(3, 0x90, 0xBF);
        if (c >= 0xF1 && c <= 0xF3)
            return Expect(3, 0x80, 0xBF);
        if (c == 0xF4)
            return Expect(3, 0x80, 0x8F);
        // What is left is a continuation byte with no lead (80..BF), C0 or C1, and F5..FF.
        return false;
    }
    // Must be asked after the last byte: text that stops inside a sequence passes each Feed and is
    // caught only here.
    bool Complete() const { return m_nPending == 0; }

private:
    bool Expect(int count, unsigned char low, unsigned char high)
    {
        m_nPending = count;
        m_nLow = low;
        m_nHigh = high;
        return true;
    }
    int m_nPending = 0;
    unsigned char m_nLow = 0x80, m_nHigh = 0xBF;
};

}  // namespace

bool CheckEncoding(const std::string& path)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        TrackError(errInvalidInput, "%s %s", qvString2(nullptr, "_sCould_not_open_file"), path.c_str());
        return false;
    }
    unsigned char start[3] = {};
    size_t n = std::fread(start, 1, sizeof start, file.get());
    if (n >= 2 && ((start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF)))
        return RefuseEncoding();
    const bool bom = n == 3 && start[0] == kUtf8Bom[0] && start[1] == kUtf8Bom[1] && start[2] == kUtf8Bom[2];
    // In ISO-8859-1 mode no byte sequence is invalid, so the rest of the file is not read.
    if (!IsQuorinUTF8())
        return bom ? RefuseEncoding() : true;
    std::rewind(file.get());
    if (bom)
        std::fseek(file.get(), 3, SEEK_SET);
    Utf8Check check;
    unsigned char block[8192];
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) {
        for (size_t i = 0; i < n; ++i)
            if (!check.Feed(block[i]))
                return RefuseEncoding();
    }
    return check.Complete() ? true : RefuseEncoding();
}

void SkipByteOrderMark(FILE* file)
{
    unsigned char start[3] = {};
    size_t n = std::fread(start, 1, sizeof start, file);
    const bool bom = n == 3 && start[0] == kUtf8Bom[0] && start[1] == kUtf8Bom[1] && start[2] == kUtf8Bom[2];
    // Seeking from the start also clears the end-of-file state that a file shorter than three
    // bytes leaves behind.
    std::fseek(file, bom && IsQuorinUTF8() ? 3 : 0, SEEK_SET);
}

FirstLine ReadFirstLine(FILE* file, char separator, StringArray& names)
{
    names.clear();
    std::string field;
    bool quoted = false;
    int length = 0;
    for (int c; (c = std::fgetc(file)) != EOF && c != '\0' && c != '\r' && c != '\n';) {
        // Quotes and separators count too: a line of 32768 bytes passes, and one more byte gives
        // tooLong with the names found so far left in the list.
        if (++length > kLineMax)
            return FirstLine::tooLong;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            // Tested before the control characters, so a tab separator ends a field instead of
            // refusing the line. Empty fields in the middle are kept: "a;;b" gives three names,
            // "a;b;" two.
            names.push_back(field);
            field.clear();
        } else if (c >= 128 || (c >= 0x20 && c != 0x7F)) {
            field += static_cast<char>(c);
        } else {
            return FirstLine::invalidCharacter;
        }
    }
    if (!field.empty())
        names.push_back(field);
    return FirstLine::read;
}

}  // namespace dataimport_input
