// Readable record codes: the next code is made by adding a step to the code's last run of digits.
#include "recordcodes.h"

#include "errors.h"
#include "kstring.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kMaxCodeWidth = 40;
constexpr size_t kMaxRunDigits = 9;          // longer runs count only their last nine digits

// Characters after the last '#' of a number mask: a fixed suffix that holds no counter.
size_t MaskSuffixLength(const char* mask)
{
    if (!mask || !*mask)
        return 0;
    const char* lastHash = strrchr(mask, '#');
    return lastHash ? strlen(lastHash + 1) : 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned DecimalDigits(unsigned long long n)
{
    unsigned digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Writes the work text back into the caller's buffer (width characters and a terminator), aligned.
void StoreCode(char* code, const std::string& text, unsigned width)
{
    size_t length = text.size() < width ? text.size() : width;
    memcpy(code, text.data(), length);
    code[length] = '\0';
    TrimAdjust(code, static_cast<int>(width));
}

// Adds the step to the last run of digits. False when there is no run or the grown number does
// not fit in the width; the text is then left as it was.
bool AddToDigitRun(std::string& text, unsigned width, const char* step, size_t suffix)
{
    if (text.empty())
        return false;
    size_t last = text.size() - 1;
    if (suffix > 0 && suffix < last)
        last -= suffix;

    size_t end = last + 1;                   // one past the run
    while (end > 0 && !IsDigit(text[end - 1]))
        --end;
    if (end == 0)
        return false;
    size_t start = end - 1;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    if (end - start > kMaxRunDigits)
        start = end - kMaxRunDigits;

    size_t runLength = end - start;
    unsigned long long n = strtoull(std::string(text, start, runLength).c_str(), nullptr, 10) +
                           strtoull(step ? step : "0", nullptr, 10);
    size_t digits = DecimalDigits(n);
    size_t fieldWidth = digits > runLength ? digits : runLength;
    if (start + fieldWidth > width)
        return false;

    std::string number = std::to_string(n);
    number.insert(0, fieldWidth - number.size(), '0');
    // A carry ("99" to "100") takes one more place: what follows the run moves right, within the width.
    std::string tail = text.substr(end);
    std::string grown = text.substr(0, start) + number + tail;
    if (grown.size() > width)
        grown.resize(width);
    text = grown;
    return true;
}

}  // namespace

bool IncrementString(char* code, unsigned width, const char* step, const char* mask)
{
    size_t suffix = MaskSuffixLength(mask);
    if (width > kMaxCodeWidth) {
        TrackError(2, "IncrementString: invalid length: %d", static_cast<int>(width));
        return false;
    }
    std::string text = TrimLeft(static_cast<const char*>(code));
    // A code of blanks only counts as empty, as a right-aligned column reads back.
    if (slen(text.c_str()) == 0) {
        StoreCode(code, "1", width);
        return true;
    }

    if (AddToDigitRun(text, width, step, suffix)) {
        StoreCode(code, text, width);
        return true;
    }

    // No counter in the code, or it cannot grow: start a new one at the end.
    if (text.size() + 4 <= width) {
        text += "0001";
    } else {
        if (width <= 4)
            return false;
        text = text.substr(0, width - 5) + "0001";
    }
    StoreCode(code, text, width);
    return true;
}
