// Bound result columns: after each fetched row every binding's buffer is refilled from its column.
#include "mydb.h"

#include "datetime.h"
#include "decimal.h"
#include "utilities.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Bind codes.
constexpr unsigned kText = 1;
constexpr unsigned kSigned = 2;
constexpr unsigned kUnsigned = 3;
constexpr unsigned kDate = 6;
constexpr unsigned kDateTime = 8;
constexpr unsigned kData = 10;
constexpr unsigned kShort = 11;
constexpr unsigned kFirstDecimal = 12;
constexpr unsigned kLastDecimal = 16;

bool IsDecimalCode(unsigned code) { return code >= kFirstDecimal && code <= kLastDecimal; }

// Integers are written in the width of the caller's variable (a record's short, int or long).
void StoreInteger(void* buffer, size_t size, long long value) {
    switch (size) {
        case 1: *static_cast<int8_t*>(buffer) = static_cast<int8_t>(value); break;
        case 2: *static_cast<int16_t*>(buffer) = static_cast<int16_t>(value); break;
        case 4: *static_cast<int32_t*>(buffer) = static_cast<int32_t>(value); break;
        default:
            if (size >= 8) *static_cast<int64_t*>(buffer) = static_cast<int64_t>(value);
            break;
    }
}

// The server writes a number's text plainly: an optional "-" and digits, with a "." among them for
// a decimal. Such texts, when short enough, are read here without the library's general readers (a
// year's audit file reads some forty million bound columns); any other text takes the library's way.

// The digits of a whole text ("-" allowed when `negative` is given) as a number of at most 18
// digits; false for any other text.
bool ReadPlainInteger(const char* text, long long& value, bool* negative) {
    const char* at = text;
    if (negative) {
        *negative = *at == '-';
        if (*negative) ++at;
    }
    long long number = 0;
    const char* const first = at;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (at - first == 18) return false;
        number = number * 10 + (*at - '0');
    }
    if (at == first || *at) return false;
    value = number;
    return true;
}

// The powers of ten whose doubles are exact.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal text of at most 15 digits: its digits as a whole number and that number divided by the
// power of ten of its decimals are both exact doubles, and one division rounds correctly, so the
// result is the double nearest the text, as strtod's (a "-" before a zero gives -0, as there).
bool ReadPlainDecimal(const char* text, double& value) {
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    long long digits = 0;
    int count = 0;
    int decimals = -1;   // none before a "."
    for (;; ++at) {
        if (*at >= '0' && *at <= '9') {
            if (++count > 15) return false;
            digits = digits * 10 + (*at - '0');
            if (decimals >= 0) ++decimals;
        } else if (*at == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (*at || count == 0) return false;
    const double magnitude = static_cast<double>(digits) / kExactPowers[decimals < 0 ? 0 : decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The number of a whole text, as strtod and strtoll read it: the server's own texts (and NULL's "")
// take the shorter roads, anything else (blanks, a sign "+", an overflow) the C library's.
double ReadDouble(const char* text) {
    if (!*text) return 0;
    double value = 0;
    if (ReadPlainDecimal(text, value)) return value;
    const char* end = text + std::strlen(text);
    const std::from_chars_result read = std::from_chars(text, end, value);
    return read.ec == std::errc() && read.ptr == end ? value : std::strtod(text, nullptr);
}

template <typename Int>
Int ReadInteger(const char* text, Int (*fallback)(const char*, char**, int)) {
    if (!*text) return 0;
    Int value = 0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result read = std::from_chars(text, end, value);
    return read.ec == std::errc() && read.ptr == end && *text != '-' ? value : fallback(text, nullptr, 10);
}

long long ReadSigned(const char* text) {
    if (!*text) return 0;
    long long value = 0;
    bool negative = false;
    if (ReadPlainInteger(text, value, &negative)) return negative ? -value : value;
    return ReadInteger<long long>(text, std::strtoll);
}

long long ReadUnsigned(const char* text) {
    if (!*text) return 0;
    long long value = 0;
    if (ReadPlainInteger(text, value, nullptr)) return value;
    return static_cast<long long>(ReadInteger<unsigned long long>(text, std::strtoull));
}

// Two digits at `text`; -1 when either is not one.
int TwoDigits(const char* text) {
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// The server's text of a valid date, "yyyy-mm-dd", or of a date and time, "yyyy-mm-dd hh:mm:ss",
// set as SetDate(text, "yyyy-mm-dd") sets it; false, the date untouched, for any other text (a
// zero date, fractions of a second ...), which SetDate reads.
bool SetPlainDate(CMyDateTime& date, const char* text) {
    // Each test reads only characters that the ones before it found inside the text.
    const int century = TwoDigits(text);
    if (century < 0) return false;
    const int years = TwoDigits(text + 2);
    if (years < 0 || text[4] != '-') return false;
    const int month = TwoDigits(text + 5);
    if (month < 0 || text[7] != '-') return false;
    const int day = TwoDigits(text + 8);
    if (day < 0) return false;
    const bool withTime = text[10] == ' ';
    if (withTime) {
        if (TwoDigits(text + 11) < 0 || text[13] != ':' || TwoDigits(text + 14) < 0 || text[16] != ':' ||
            TwoDigits(text + 17) < 0 || text[19] != '\0')
            return false;
    } else if (text[10] != '\0') {
        return false;
    }
    uint32_t dayNumber = 0;
    if (!AMDToLong(century * 100 + years, month, day, &dayNumber)) return false;
    date.SetTime(dayNumber);
    if (withTime) date.SetHoursMinutesSeconds(text + 11);
    return true;
}

void FillData(const BindStruct& binding, const void* bytes, unsigned long length) {
    auto* holder = static_cast<CImageObject*>(binding.buffer);
    unsigned char* block = holder->GetBuffer(length + 1);
    if (!block) return;
    if (length) std::memcpy(block, bytes, length);
    block[length] = '\0';
}

// The text, at most size - 1 characters, and its NUL.
void CopyText(const BindStruct& binding, const char* text) {
    size_t kept = strnlen(text, binding.size - 1);
    std::memcpy(binding.buffer, text, kept);
    static_cast<char*>(binding.buffer)[kept] = '\0';
}

void ReadDate(const BindStruct& binding, const char* text) {
    auto* date = static_cast<CMyDateTime*>(binding.buffer);
    if (!SetPlainDate(*date, text)) date->SetDate(text, "yyyy-mm-dd");
}

// The value of a decimal's text into the first member of the CDecimal.
void ReadDecimal(const BindStruct& binding, const char* text) {
    if (IsDecimalCode(binding.code) && binding.size >= sizeof(double)) {
        double value = ReadDouble(text);
        std::memcpy(binding.buffer, &value, sizeof value);
    }
}

// StoreInteger writes the whole of a buffer of these widths.
bool IsIntegerWidth(size_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

// The bytes of a plain buffer cleared; a decimal's in a stretch of known length, which the compiler
// writes without a call (a row of a document's lines binds a score of them).
void ClearBuffer(const BindStruct& binding) {
    if (binding.size == sizeof(CDecimal))
        std::memset(binding.buffer, 0, sizeof(CDecimal));
    else
        std::memset(binding.buffer, 0, binding.size);
}
}  // namespace

void CQuorinDB::SetRSColData(const BindStruct& binding, const char* text) {
    if (!binding.buffer) return;
    if (!text) text = "";
    switch (binding.code) {
        case kText:
            CopyText(binding, text);
            break;
        case kSigned:
        case kShort:
            StoreInteger(binding.buffer, binding.size, ReadSigned(text));
            break;
        case kUnsigned:
            StoreInteger(binding.buffer, binding.size, ReadUnsigned(text));
            break;
        case kDate:
        case kDateTime:
            ReadDate(binding, text);
            break;
        case kData:
            FillData(binding, text, std::strlen(text));
            break;
        default:
            ReadDecimal(binding, text);
            break;
    }
}

// Each binding's buffer as SetRSColData fills it from the column's text, after clearing a plain
// buffer byte-wise; in one pass with one choice by the bind code, as every row of every table read
// comes through here.
void CQuorinDB::CheckBoundFields() {
    for (const BindStruct& binding : m_Bindings) {
        if (binding.isNull) *binding.isNull = false;
        if (!binding.buffer) continue;
        switch (binding.code) {
            // Objects are reset through their own members, and a text's NUL ends what is read of it
            // (a header's notes alone are 32 KB a row): neither is cleared byte-wise.
            case kText:
                CopyText(binding, GetColValue(binding.column));
                break;
            case kDate:
            case kDateTime:
                ReadDate(binding, GetColValue(binding.column));
                break;
            case kSigned:
            case kShort:
                if (!IsIntegerWidth(binding.size)) ClearBuffer(binding);
                StoreInteger(binding.buffer, binding.size, ReadSigned(GetColValue(binding.column)));
                break;
            case kUnsigned:
                if (!IsIntegerWidth(binding.size)) ClearBuffer(binding);
                StoreInteger(binding.buffer, binding.size, ReadUnsigned(GetColValue(binding.column)));
                break;
            case kData: {
                unsigned long length = GetColData(binding.column, nullptr);
                unsigned char* block = static_cast<CImageObject*>(binding.buffer)->GetBuffer(length + 1);
                if (!block) continue;
                if (length) GetColData(binding.column, block);
                block[length] = '\0';
                break;
            }
            default:
                ClearBuffer(binding);
                ReadDecimal(binding, GetColValue(binding.column));
                break;
        }
    }
}
