// What a statement's formatting gives: the text printf gives, never cut; a longer one refused.
#include "statement_format.h"

#include "errors.h"
#include "kstring.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Format(std::string& out, size_t limit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool formatted = FormatStatementLimited(out, limit, format, args);
    va_end(args);
    return formatted;
}

std::string Printed(const char* format, const char* text, int number)
{
    std::vector<char> buffer(70000);
    std::snprintf(buffer.data(), buffer.size(), format, text, number);
    return buffer.data();
}

bool RefusalListed()
{
    StringArray list;
    GetErrors(nullptr, list);
    for (const std::string& line : list)
        if (line.find("Statement too long") != std::string::npos)
            return true;
    return false;
}

// A statement put together by its caller ("%s", as every table's read is run) and one formatted from
// its parts, both sides of the buffer the short ones are written in and of the limit.
TEST(StatementFormat, TheTextIsPrintfsUpToTheLimitAndRefusedAbove)
{
    const std::string columns = "SELECT a, b FROM t WHERE c LIKE '%x%' AND d='%s'";   // '%' kept as it is
    struct Case {
        const char* format;
        std::string text;
        int number;
        size_t limit;
        bool formatted;
    } cases[] = {
        {"%s", columns, 0, 1000, true},
        {"%s", "", 0, 0, true},
        {"%s", std::string(1023, 'a'), 0, 1023, true},
        {"%s", std::string(1024, 'b'), 0, 1024, true},
        {"%s", std::string(5000, 'c'), 0, 5000, true},
        {"%s", std::string(5001, 'd'), 0, 5000, false},
        {"SELECT %s FROM t WHERE rfi=%d", "x", 7, 100, true},
        {"SELECT %s FROM t WHERE rfi=%d", std::string(996, 'e'), 12, 2000, true},    // 1,023 characters
        {"SELECT %s FROM t WHERE rfi=%d", std::string(997, 'f'), 12, 2000, true},    // 1,024
        {"SELECT %s FROM t WHERE rfi=%d", std::string(998, 'g'), 12, 2000, true},    // 1,025
        {"SELECT %s FROM t WHERE rfi=%d", std::string(60000, 'h'), -3, 65535, true},
        {"SELECT %s FROM t WHERE rfi=%d", std::string(60, 'i'), 1, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.text.size()) + " characters, limit " +
                     std::to_string(c.limit));
        ClearErrors();
        std::string out = "left over";
        const bool formatted = std::string(c.format) == "%s" ? Format(out, c.limit, c.format, c.text.c_str())
                                                             : Format(out, c.limit, c.format, c.text.c_str(), c.number);
        EXPECT_EQ(formatted, c.formatted);
        EXPECT_EQ(out, c.formatted ? Printed(c.format, c.text.c_str(), c.number) : "");
        EXPECT_EQ(RefusalListed(), !c.formatted);
    }
    ClearErrors();
}

// "%s" of a null text is what printf writes for it, as before the caller's text was taken as it is.
TEST(StatementFormat, ANullTextIsWrittenAsPrintfWritesIt)
{
    std::string out;
    const char* none = nullptr;
    ASSERT_TRUE(Format(out, 100, "%s", none));
    EXPECT_EQ(out, Printed("%s", none, 0));
}

}  // namespace
