#pragma once
// Strings and small text helpers used everywhere in the system.
//
// Everything works on bytes: no character set is assumed. Several functions answer with a text held
// in one process-wide buffer that the next call of the same function overwrites (strfmt, FmtLong,
// HeadWords, LeftString, AdjustedCode); a caller that needs two results at once copies the first.
//
// White space comes in three flavours, and callers rely on the exact edges:
//   trailing white space  (slen, Truncate, TruncateString, trailing side of AutoString::TrimWhiteSpace):
//                         blank, tab, carriage return, line feed;
//   leading white space   (TrimLeft, TrimAdjust, leading side of AutoString::TrimWhiteSpace): blank, tab;
//   free TrimWhiteSpace   blanks only, at both ends.
//
// Every separated list (record numbers or codes for SQL, saved code lists) grows by AppendToList.

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#define KELM_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// ---- AutoString: std::string with numeric constructors and substring helpers --------------------
class AutoString : public std::string {
public:
    AutoString() = default;
    AutoString(const char* text);                       // null gives the empty string
    AutoString(const std::string& text) : std::string(text) {}
    AutoString(const AutoString&) = default;
    AutoString(AutoString&&) noexcept = default;
    explicit AutoString(char c) : std::string(1, c) {}
    // A number printed with a printf format ("%ld", "%d", "%.2f" ...); at most 63 characters.
    AutoString(long number, const char* format);
    AutoString(unsigned long number, const char* format);
    AutoString(int number, const char* format) : AutoString(static_cast<long>(number), format) {}
    AutoString(unsigned number, const char* format)
        : AutoString(static_cast<unsigned long>(number), format) {}
    AutoString(double number, const char* format);

    AutoString& operator=(const AutoString&) = default;
    AutoString& operator=(AutoString&&) noexcept = default;
    AutoString& operator=(const std::string& text);
    AutoString& operator=(const char* text);           // null gives the empty string

    using std::string::operator+=;
    AutoString& operator+=(const char* text);          // null appends nothing
    AutoString& operator+=(char c);
    AutoString& operator+=(long number);               // decimal text, "%ld"
    AutoString& operator+=(int number) { return *this += static_cast<long>(number); }

    operator const char*() const { return c_str(); }

    size_t GetLength() const { return size(); }
    size_t Find(char c, size_t start = 0) const;       // npos when absent
    size_t ReverseFind(char c) const;                  // npos when absent
    void Truncate(size_t n);                           // keeps the first n characters
    AutoString Left(size_t n) const;
    AutoString Right(size_t n) const;                  // n must not exceed the length
    AutoString Mid(size_t start, size_t count) const;
    AutoString SubStr(size_t start, size_t count) const { return Mid(start, count); }
    AutoString LeftEx(char c, size_t k) const;         // text before the k-th c (all when fewer)
    AutoString RightEx(char c, size_t k) const;        // text after the k-th c (empty when fewer)
    AutoString Rightmost(char c) const;                // after the last c; empty when none
    AutoString LeftOfRightmost(char c) const;          // before the last c; empty when none
    static AutoString CommaDelimitNumber(const char* numberText);   // "1234567.8" -> "1,234,567.8"
    void TrimWhiteSpace();                             // trailing blank/tab/CR/LF, leading blank/tab
    bool IsDecimal() const;
    bool IsNumber();                                   // trims in place first
};

// ---- StringArray: a list of strings with an exact search ----------------------------------------
class StringArray : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    bool Find(const char* text) const;                 // exact, case-sensitive
};

// ---- Formatting into process-wide buffers ----------------------------------------------------------
// printf into one 12,288-byte buffer (at most 12,287 characters; a longer text is cut, and the cut is
// recorded as a program error). The same buffer is returned by every call.
const char* strfmt(const char* format, ...) KELM_PRINTF(1, 2);
// The text a format of "%s" alone prints (its one argument), which a caller may take as it stands
// instead of printing it; null for any other format or a null argument.
const char* WholeTextArgument(const char* format, va_list args);
const char* FmtLong(unsigned long number);             // "%ld" in a static buffer

// ---- Trimming ----------------------------------------------------------------------------------------
size_t slen(const char* text);                         // length without trailing white space
char* Truncate(char* text);                            // cuts trailing white space in place; returns text
const char* TrimLeft(const char* text);                // first character that is neither blank nor tab
char* TrimLeft(char* text);
void TruncateString(std::string& text);                // cuts trailing white space in place
void TrimWhiteSpace(std::string& text);                // cuts blanks (only blanks) at both ends

// ---- Case --------------------------------------------------------------------------------------------
std::string ToUpper(const std::string& text);          // ASCII letters only
std::string ToLower(const std::string& text);
int strcmp_no_case(const char* a, const char* b);      // -1, 0 or 1
int strncmp_no_case(const char* a, const char* b, size_t n);   // 0 = both have n chars that agree; else 1
const char* strstr_no_case(const char* text, const char* pattern);   // null when not found
const char* rs_strstr(const char* text, const char* pattern);        // case-sensitive form

// ---- Length as read ----------------------------------------------------------------------------------
// Characters, not bytes, in the UTF-8 build (a euro sign is one); bytes otherwise.
size_t CharacterCount(const std::string& text);
// The text cut or padded with blanks on the right to exactly `width` characters, counted as
// CharacterCount counts them: in the UTF-8 build a character is never cut in two.
std::string CutAndPad(const std::string& text, size_t width);
// Bytes of the longest start of `text` that holds at most `characters` characters (as CharacterCount
// counts them) in at most `bytes` bytes, never ending inside a character.
size_t FittingBytes(const char* text, size_t characters, size_t bytes);
// Bytes a text of `characters` characters may take in either build (a UTF-8 character takes up to
// four), and the terminating zero: the size of a buffer that holds a column of that width.
constexpr size_t TextBytes(size_t characters) { return characters * 4 + 1; }

// ---- Character sets ----------------------------------------------------------------------------------
// ISO-8859-1 to UTF-8: every byte is one character, so nothing can fail.
std::string Latin1ToUtf8(const std::string& latin1);
// UTF-8 to ISO-8859-1: a character outside Latin-1, a malformed or a cut-off sequence becomes one
// "?" (a faulty sequence covers its lead byte and the continuation bytes that follow it, at most as
// many as the lead announces).
std::string Utf8ToLatin1(const std::string& utf8);

// ---- Cutting and aligning ----------------------------------------------------------------------------
const char* HeadWords(const char* text, int n);        // leading words that fit in n characters
const char* LeftString(const char* text, int n);       // the text itself, or a static copy of n characters
void TrimAdjust(char* code, int width);                // trims; an all-digit code is right-aligned
const char* AdjustedCode(const char* code, int width); // TrimAdjust of a copy (width at most 31)
// Splits a text into a first line of about n characters and the rest; false only when n is 1 and the
// text cannot be split.
bool BreakString(const char* text, int n, std::string& first, std::string& second);

// ---- Separated lists -----------------------------------------------------------------------------
// The lists of "column IN (...)" and of saved code lists: `item` is appended after `separator`, which
// only an empty list goes without ("1,2,3", "'FT', 'FS'"). A number is written as std::to_string
// writes it; a char or a bool is refused at compile time rather than listed as a number.
void AppendToList(std::string& list, std::string_view item, const char* separator = ",");
template <std::integral Number>
    requires(!std::same_as<Number, char> && !std::same_as<Number, bool>)
void AppendToList(std::string& list, Number number, const char* separator = ",") {
    AppendToList(list, std::to_string(number), separator);
}
