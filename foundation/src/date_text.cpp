// Reading typed dates by a mask and writing dates in a mask's format.
#include "datetime.h"

#include "char_kinds.h"
#include "errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns typed text into day numbers and day numbers into text, with a mask giving the field order
// one way and the layout the other. rdefmtdate trims the text, splits it into three numbers,
// orders them and lets AMDToLong judge the date. rfmtdate2k goes back through LongToAMD and copies
// the result into the caller's buffer; the forms without a size need that buffer to hold
// kDateTextMax bytes.
enum class FieldOrder { YearMonthDay, MonthDayYear, DayMonthYear };

// The order of the date fields from the mask's letters in order of first appearance.
FieldOrder OrderFromMask(const char* mask) {
    char letters[3] = {0, 0, 0};
    int found = 0;
    // Two different letters settle the order, so the search stops there: "dd/mm/yyyy" yields d and
    // m. A null mask or another pair, such as y before d, falls to day-month-year.
    for (const char* p = mask ? mask : ""; *p && found < 2; ++p) {
        if ((*p == 'd' || *p == 'm' || *p == 'y') && (found == 0 || letters[0] != *p))
            letters[found++] = *p;
    }
    if (letters[0] == 'y' && letters[1] == 'm') return FieldOrder::YearMonthDay;
    if (letters[0] == 'm' && letters[1] == 'd') return FieldOrder::MonthDayYear;
    return FieldOrder::DayMonthYear;
}

// Up to three numeric fields. A run of non-digits separates fields; a field ends after four digits,
// and once a four-digit field has been read, after two (so "20140131" is 2014, 01, 31).
void SplitFields(const std::string& text, int fields[3]) {
    fields[0] = fields[1] = fields[2] = 0;
    int count = 0;
    size_t i = 0;
    bool longFieldSeen = false;
    while (count < 3 && i < text.size()) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        size_t limit = longFieldSeen ? 2 : 4;
        size_t digits = 0;
        int value = 0;
        while (i < text.size() && IsDigit(text[i]) && digits < limit) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 4) longFieldSeen = true;
        fields[count++] = value;
    }
}

// The field as "%0<width>d" writes it, without the formatter: a long file writes a date on every
// line.
void AppendPadded(std::string& text, int value, int width) {
    if (value < 0) {
        char field[16];
        std::snprintf(field, sizeof field, "%0*d", width, value);
        text += field;
        return;
    }
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (count < width) text.append(static_cast<size_t>(width - count), '0');
    while (count > 0) text += digits[--count];
}

}  // namespace

// Returns 0 for a date, 1 for an empty one, -1 for a text that starts wrongly and -2 for a date
// AMDToLong refuses; dayNumber is written on 0 alone.
int rdefmtdate(uint32_t* dayNumber, const char* mask, const char* text) {
    if (text == nullptr) return 1;
    if (!IsDigit(*text) && *text != '\0') ++text;     // one leading non-digit is skipped

    // Ten characters hold "2014-01-31", so a time of day after it is dropped.
    std::string rest(text, strnlen(text, 10));
    while (!rest.empty() && IsTrailingSpace(rest.back())) rest.pop_back();
    if (rest.size() < 6 || std::strtol(rest.c_str(), nullptr, 10) == 0) return 1;

    // Two leading blanks end up here: one was skipped above, and strtol stepped over the other to
    // find a number.
    if (!IsDigit(rest[0])) {
        TrackError(errInvalidInput, "_sInvalid_date_format");
        return -1;
    }

    int fields[3];
    SplitFields(rest, fields);
    if (fields[0] == 0 && fields[1] == 0 && fields[2] == 0) return 1;

    int year, month, day;
    // A first field above 1000 cannot be a day or month, so "2014-01-31" is read year first under
    // any mask.
    FieldOrder order = fields[0] > 1000 ? FieldOrder::YearMonthDay : OrderFromMask(mask);
    switch (order) {
    case FieldOrder::YearMonthDay: year = fields[0]; month = fields[1]; day = fields[2]; break;
    case FieldOrder::MonthDayYear: month = fields[0]; day = fields[1]; year = fields[2]; break;
    default: day = fields[0]; month = fields[1]; year = fields[2]; break;
    }
    uint32_t n = 0;
    // Years are taken as typed: "31/01/14" means the year 14, which lies before 1900 and gives -2.
    if (!AMDToLong(year, month, day, &n)) return -2;
    if (dayNumber) *dayNumber = n;
    return 0;
}

int rfmtdate2k(uint32_t dayNumber, const char* mask, char* out, size_t outSize) {
    int year, month, day;
    if (!LongToAMD(dayNumber, &year, &month, &day)) return 1;
    if (out == nullptr || outSize == 0) return 0;

    std::string text;
    for (const char* p = mask ? mask : ""; *p;) {
        char letter = *p;
        size_t run = 1;
        while (p[run] == letter) ++run;
        // Run length matters for y alone: for 2014, "yy" gives 14 and other runs 2014, while "d"
        // and "dd" both give two digits.
        if (letter == 'd')
            AppendPadded(text, day, 2);
        else if (letter == 'm')
            AppendPadded(text, month, 2);
        else if (letter == 'y' && run == 2)
            AppendPadded(text, year % 100, 2);
        else if (letter == 'y')
            AppendPadded(text, year, 4);
        else
            run = 1, text += letter;
        p += run;
    }
    // A text too long is cut to leave room for the terminator, and the result is still 0.
    const size_t kept = std::min(text.size(), outSize - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
    return 0;
}

int rfmtdate2k(uint32_t dayNumber, const char* mask, char* out) {
    return rfmtdate2k(dayNumber, mask, out, kDateTextMax);
}

int rfmtdate(uint32_t dayNumber, const char* mask, char* out) {
    return rfmtdate2k(dayNumber, mask, out, kDateTextMax);
}
