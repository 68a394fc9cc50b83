/*
 * Turns the free texts of one message into what may stand on the wire: header values, body lines,
 * a charset label and a date. One test for valid UTF-8 steers it, picking the label of the encoded
 * words as well as that of the body. The functions keep no state between calls, and HeaderText and
 * Mailbox encode whatever they are given, so a caller must run the one-line and bare-address
 * checks first.
 */
#include "mail_message.h"

#include "httpclient.h"

#include <algorithm>
#include <cstdio>

namespace {

// Raw bytes per encoded word: 45 bytes give 60 of base64, and with "=?ISO-8859-1?B?" and "?="
// the word stays within the 75 characters RFC 2047 allows.
constexpr std::size_t kWordBytes = 45;

// A tab passes, while CR, LF, DEL and each byte from 0x80 up send the text to EncodedWords.
bool PrintableAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); });
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string EncodedWords(const std::string& text)
{
    // Decided once for the whole text, so that its words carry one label; in ISO-8859-1 each byte
    // is a character and a cut may fall anywhere.
    const bool utf8 = IsValidUtf8(text);
    const std::string start = std::string("=?") + (utf8 ? "UTF-8" : "ISO-8859-1") + "?B?";
    std::string words;
    for (std::size_t at = 0; at < text.size();) {
        // When 45 bytes are taken and a 3-byte character starts at byte 44, the byte after the cut
        // is a continuation byte, so length drops to 44 and the character opens the next word.
        std::size_t length = std::min(kWordBytes, text.size() - at);
        // a UTF-8 character stays whole inside one word
        while (utf8 && at + length < text.size() && length > 0 && Continuation(static_cast<unsigned char>(text[at + length])))
            --length;
        if (!words.empty())
            words += "\r\n ";
        words += start + base64_encode(reinterpret_cast<const unsigned char*>(text.data() + at), length) + "?=";
        at += length;
    }
    return words;
}

}  // namespace

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Number of bytes that follow the lead byte; 4 marks a byte that cannot lead. For the euro
        // sign E2 82 AC extra is 2, the mask 0x3F >> 2 leaves 2 from E2, and two shifts by six
        // bits give 0x20AC.
        std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (extra == 4 || i + extra >= text.size())
            return false;
        unsigned long value = extra == 0 ? c : c & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (!Continuation(next))
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // The least value that needs each length: C0 80 decodes to 0, below 0x80, and is refused
        // as overlong.
        static const unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

bool IsBareAddress(const std::string& address)
{
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size())
        return false;
    return std::none_of(address.begin(), address.end(), [](unsigned char c) {
        return c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',';
    });
}

std::string HeaderText(const std::string& text) { return PrintableAscii(text) ? text : EncodedWords(text); }

std::string Mailbox(const std::string& name, const std::string& address)
{
    if (name.empty())
        return address;
    // Encoded words stand outside the quotes, because RFC 2047 does not allow them inside a quoted
    // string.
    if (!PrintableAscii(name))
        return EncodedWords(name) + " <" + address + ">";
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\" <" + address + ">";
}

std::vector<std::string> BodyLines(const std::string& body)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : body) {
        if (c == '\n' || c == '\f') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // After "a\nb\n" nothing is pending, so there are two lines and no empty third; "a\nb" gives
    // the same two.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string MessageText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const char* TextCharset(const std::string& text) { return IsValidUtf8(text) ? "UTF-8" : "ISO-8859-1"; }

std::string MailDate(std::time_t when)
{
    // Written out rather than with strftime, whose names follow the process's locale.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_year counts from 1900, so 126 prints as 2026; with a four-digit year the text takes 31
    // characters.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}
