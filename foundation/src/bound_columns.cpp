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

// The number of a whole text, as strtod and strtoll read it: the server's own texts (and NULL's "")
// take the shorter road, anything else (blanks, a sign "+", an overflow) the C library's.
double ReadDouble(const char* text) {
    if (!*text) return 0;
    double value = 0;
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

void FillData(const BindStruct& binding, const void* bytes, unsigned long length) {
    auto* holder = static_cast<CImageObject*>(binding.buffer);
    unsigned char* block = holder->GetBuffer(length + 1);
    if (!block) return;
    if (length) std::memcpy(block, bytes, length);
    block[length] = '\0';
}
}  // namespace

void CQuorinDB::SetRSColData(const BindStruct& binding, const char* text) {
    if (!binding.buffer) return;
    if (!text) text = "";
    switch (binding.code) {
        case kText: {
            size_t kept = strnlen(text, binding.size - 1);
            std::memcpy(binding.buffer, text, kept);
            static_cast<char*>(binding.buffer)[kept] = '\0';
            break;
        }
        case kSigned:
        case kShort:
            StoreInteger(binding.buffer, binding.size, ReadInteger<long long>(text, std::strtoll));
            break;
        case kUnsigned:
            StoreInteger(binding.buffer, binding.size,
                         static_cast<long long>(ReadInteger<unsigned long long>(text, std::strtoull)));
            break;
        case kDate:
        case kDateTime:
            static_cast<CMyDateTime*>(binding.buffer)->SetDate(text, "yyyy-mm-dd");
            break;
        case kData:
            FillData(binding, text, std::strlen(text));
            break;
        default:
            if (IsDecimalCode(binding.code) && binding.size >= sizeof(double)) {
                // The value is the first member of a CDecimal.
                double value = ReadDouble(text);
                std::memcpy(binding.buffer, &value, sizeof value);
            }
            break;
    }
}

void CQuorinDB::CheckBoundFields() {
    for (const BindStruct& binding : m_Bindings) {
        if (binding.isNull) *binding.isNull = false;
        if (!binding.buffer) continue;
        if (binding.code == kData) {
            unsigned long length = GetColData(binding.column, nullptr);
            unsigned char* block = static_cast<CImageObject*>(binding.buffer)->GetBuffer(length + 1);
            if (!block) continue;
            if (length) GetColData(binding.column, block);
            block[length] = '\0';
            continue;
        }
        // Objects are reset through their own members; plain buffers are cleared byte-wise, but for a
        // text, whose NUL ends what is read of it (a header's notes alone are 32 KB a row).
        if (binding.code != kDate && binding.code != kDateTime && binding.code != kText)
            std::memset(binding.buffer, 0, binding.size);
        SetRSColData(binding, GetColValue(binding.column));
    }
}
