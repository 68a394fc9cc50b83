// Latin-1 and UTF-8 conversions: a few lines that every page may need, kept here so the programs
// need not load an XML library at start for them.
#include "kstring.h"

namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a byte that cannot start one).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(const std::string& utf8)
{
    std::string latin1;
    latin1.reserve(utf8.size());
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t size = utf8.size();
    for (std::size_t at = 0; at < size;) {
        unsigned char lead = in[at];
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            ++at;
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF fit: lead C2 or C3 and one continuation byte.
        if ((lead == 0xC2 || lead == 0xC3) && at + 1 < size && (in[at + 1] & 0xC0) == 0x80) {
            latin1 += static_cast<char>(((lead & 0x03) << 6) | (in[at + 1] & 0x3F));
            at += 2;
            continue;
        }
        std::size_t wanted = SequenceLength(lead);
        std::size_t length = 1;
        while (length < wanted && at + length < size && (in[at + length] & 0xC0) == 0x80)
            ++length;
        latin1 += '?';
        at += length;
    }
    return latin1;
}
