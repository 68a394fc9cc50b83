/*
 * Turns a text into the typed value that a buffer holds, choosing the conversion by data kind.
 * Store handles the date kinds itself and passes the rest to StoreNonDate, which writes through an
 * untyped pointer cast to the type of that kind, so the buffer must match the kind. Character data
 * ends in StoreText, which cuts and terminates it.
 */
#include "field_value.h"

#include "datetime.h"
#include "decimal.h"
#include "kstring.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fieldvalue {

bool StoreText(char* buffer, unsigned bufferLength, const char* text, unsigned characters)
{
    if (!buffer || bufferLength == 0)
        return false;
    if (!text)
        text = "";
    // With bufferLength 11 and characters 0 both limits are 10; with characters 4 the text ends
    // after four characters even if bytes remain.
    const size_t length = FittingBytes(text, characters != 0 ? characters : bufferLength - 1, bufferLength - 1);
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
    Truncate(buffer);
    return true;
}

static bool StoreDate(const char* text, bool& dateError, CMyDateTime* target)
{
    CMyDateTime parsed(0u);
    parsed = text;
    if (parsed.Error()) {
        // Only ever raised here, never cleared, so the caller has to start it at false.
        dateError = true;
        return false;
    }
    *target = parsed;
    return true;
}

bool Store(const char* text, fdtType dataKind, bool& dateError, void* target, unsigned bufferLength,
           unsigned characters)
{
    if (!target)
        return false;
    if (!text)
        text = "";
    if (dataKind == fdtDate || dataKind == fdtDateTime)
        return StoreDate(text, dateError, static_cast<CMyDateTime*>(target));
    return StoreNonDate(text, dataKind, target, bufferLength, characters);
}

bool StoreNonDate(const char* text, fdtType dataKind, void* target, unsigned bufferLength, unsigned characters)
{
    if (!target)
        return false;
    if (!text)
        text = "";
    switch (dataKind) {
    case fdtChar:
    case fdtText:
        return StoreText(static_cast<char*>(target), bufferLength, text, characters);
    case fdtBigInt:
        *static_cast<int64_t*>(target) = std::strtoll(text, nullptr, 10);
        return true;
    // A text without leading digits gives 0 and still counts as stored; "12abc" gives 12.
    case fdtLong:
    case fdtShort:
    case fdtRfi:
        *static_cast<int32_t*>(target) = std::atoi(text);
        return true;
    case fdtMoney:
    case fdtUnitPrice:
    case fdtQty:
    case fdtPercent:
    case fdtXRate:
        static_cast<CDecimal*>(target)->InitFromString(text, -1);
        return true;
    case fdtImage:
        static_cast<CImageObject*>(target)->GetBuffer(0);
        return true;
    default:
        return false;
    }
}

}  // namespace fieldvalue
