/*
 * Checks how IncrementString advances a code inside the caller's buffer: the last run of digits
 * goes up by one, and a code without digits gets 0001. Most rules are rows of one table, while the
 * empty code, very long numbers and refused widths have tests of their own. Results made only of
 * digits are compared right-aligned to the field width.
 */
#include "recordcodes.h"

#include "errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A null expected text skips the comparison, and ok is what the call must answer.
struct IncrementCase {
    const char* code;
    unsigned width;
    const char* mask;
    bool ok;
    const char* expected;
};

// The text must not be longer than the width, because the unsigned subtraction would wrap.
std::string RightAligned(const char* text, unsigned width)
{
    return std::string(width - strlen(text), ' ') + text;
}

TEST(IncrementString, AdvancesTheLastRunOfDigits)
{
    const IncrementCase cases[] = {
        {"1041", 15, nullptr, true, nullptr},            // right-aligned, checked below
        {"C0009", 15, nullptr, true, "C0010"},
        {"C99", 15, nullptr, true, "C100"},
        {"A7B", 15, nullptr, true, "A8B"},
        {"ABC", 15, nullptr, true, "ABC0001"},
        {"A", 15, nullptr, true, "A0001"},
        {"2024/15-A", 15, nullptr, true, "2024/16-A"},
        {"0041-XY", 15, "####-XY", true, "0042-XY"},
        {"ABCDEFGHIJKL", 15, nullptr, true, "ABCDEFGHIJ0001"},
        {"999", 3, nullptr, false, "999"},
        {"  C12", 15, nullptr, true, "C13"},              // leading blanks go
        {"A99B", 4, nullptr, true, "A100"},              // the carry pushes the last character out
    };
    for (const auto& c : cases) {
        // Refilled for every case, since the call changes the buffer.
        char code[64];
        strcpy(code, c.code);
        EXPECT_EQ(IncrementString(code, c.width, "1", c.mask), c.ok) << c.code;
        if (c.expected) {
            EXPECT_STREQ(code, c.expected) << c.code;
        }
    }
    char code[64] = "1041";
    ASSERT_TRUE(IncrementString(code, 15, "1", nullptr));
    EXPECT_EQ(code, RightAligned("1042", 15));
}

TEST(IncrementString, EmptyCodeStartsAtOne)
{
    char code[64] = "";
    ASSERT_TRUE(IncrementString(code, 15, "1", nullptr));
    EXPECT_EQ(code, RightAligned("1", 15));
}

TEST(IncrementString, CountsOnlyTheLastNineDigits)
{
    // Of these 13 digits the last nine, 567890123, are counted up, and the leading 1234 is kept.
    char code[64] = "1234567890123";
    ASSERT_TRUE(IncrementString(code, 15, "1", nullptr));
    EXPECT_EQ(code, RightAligned("1234567890124", 15));

    // Nine nines grow by one digit within the field when there is room.
    strcpy(code, "X999999999");
    ASSERT_TRUE(IncrementString(code, 15, "1", nullptr));
    EXPECT_STREQ(code, "X1000000000");
}

TEST(IncrementString, RefusesWidthsAboveForty)
{
    ClearErrors();
    char code[64] = "12";
    // A refusal leaves the code untouched and puts its reason last in the error list.
    EXPECT_FALSE(IncrementString(code, 41, "1", nullptr));
    EXPECT_STREQ(code, "12");
    unsigned highest = 0;
    StringArray errors;
    GetErrors(&highest, errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("IncrementString: invalid length: 41"), std::string::npos);
    ClearErrors();
}

}  // namespace
