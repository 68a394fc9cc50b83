// Bound result columns against the private server: each data kind, over NULL, empty, extreme, negative,
// zero-date and odd texts, reads into its buffer exactly what the general readers make of the column's
// text (strtoll, strtoull, strtod, CMyDateTime::SetDate), byte for byte.
#include "datetime.h"
#include "db_test_support.h"
#include "dbcolumns.h"
#include "decimal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the table: its columns as SQL literals, in the order of kColumns.
struct RowCase {
    // The text is pasted into the INSERT as it stands, so it must hold twelve literals, quotes
    // included. The first is the key k, and the keys must rise down the table, because the test
    // walks kRows alongside a result sorted by k.
    const char* values;
};

constexpr const char* kColumns = "k, c, t, n, u, s, b, d, dt, f, m, odd";

// Typed columns take the server's own texts; "odd" holds texts no server column writes, read as each
// kind in turn. The code column is stored right-aligned, as the creation road stores codes.
const RowCase kRows[] = {
    {"1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"},
    {"2, '', '', 0, 0, 0, 0, '2026-03-10', '2026-03-10 00:00:00', '2026-03-10 00:00:00', 0, ''"},
    {"3, LPAD('2', 15, ' '), 'a text longer than its buffer', -2147483648, 4294967295, -32768, "
     "-9223372036854775808, '9999-12-31', '2026-12-31 23:59:59', '2026-12-31 23:59:59.999999', "
     "-99999999999.99999, ' 12'"},
    {"4, '123456789012345', 'short', 2147483647, 1, 32767, 9223372036854775807, '1900-01-01', "
     "'1900-01-01 00:00:01', '1900-01-01 00:00:01.5', -0.00001, '+5'"},
    {"5, 'x', 'x', -1, 7, -7, -1, '0000-00-00', '0000-00-00 00:00:00', '2026-03-10 10:30:15.25', 12.5, '-0'"},
    {"6, 'y', 'y', 42, 42, 42, 42, '2024-02-29', '2024-02-29 12:00:00', NULL, 0.1, '1e3'"},
    {"7, 'z', 'z', 3, 3, 3, 3, '1000-01-01', '1899-12-31 23:59:59', NULL, 1234567890.12345, '0x10'"},
    {"8, 'w', 'w', 8, 8, 8, 8, NULL, NULL, NULL, -0.5, 'abc'"},
    {"9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 99999999999.99999, '.5'"},
    {"10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, -0, '5.'"},
    {"11, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '-'"},
    {"12, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '99999999999999999999'"},
    {"13, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '-9223372036854775809'"},
    {"14, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '12.3456789012345678'"},
    {"15, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-02-30'"},
    {"16, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-3-10'"},
    {"17, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '20260310123000'"},
    {"18, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-10 25:00:00'"},
    {"19, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-10T10:00:00'"},
    {"20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-10 '"},
    {"21, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0.000000000000001'"},
    {"22, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '-123456789012345'"},
    {"23, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '1234567890123456789'"},
};

// What a binding's buffer must hold after a fetch, made by the general readers from the text.
template <typename Int>
std::vector<unsigned char> IntegerBytes(Int value, size_t size)
{
    // Bytes beyond the value stay zero, so a buffer wider than its value is expected to be
    // zero-filled: a 16-byte buffer holding -1 is eight bytes of 0xFF and then eight of 0x00.
    std::vector<unsigned char> bytes(size, 0);
    std::memcpy(bytes.data(), &value, sizeof value < size ? sizeof value : size);
    return bytes;
}

// An empty text counts as zero. strtoll stops at the first character it cannot use, so '1e3' gives
// 1 and '0x10' gives 0, and it clamps what is out of range. The cast then keeps only the low bits:
// 2147483647 in one byte becomes 0xFF.
std::vector<unsigned char> SignedBytes(const char* text, size_t size)
{
    const long long value = *text ? std::strtoll(text, nullptr, 10) : 0;
    switch (size) {
        case 1: return IntegerBytes(static_cast<int8_t>(value), size);
        case 2: return IntegerBytes(static_cast<int16_t>(value), size);
        case 4: return IntegerBytes(static_cast<int32_t>(value), size);
        // Widths above eight land here as well; the value is taken as 64 bits and IntegerBytes
        // pads the rest with zeros.
        default: return IntegerBytes(static_cast<int64_t>(value), size);
    }
}

std::vector<unsigned char> UnsignedBytes(const char* text, size_t size)
{
    // strtoull accepts a minus sign and negates modulo 2^64, so '-9223372036854775809' becomes
    // 9223372036854775807, where strtoll would clamp it to the lowest 64-bit value.
    const unsigned long long value = *text ? std::strtoull(text, nullptr, 10) : 0;
    return size == 4 ? IntegerBytes(static_cast<uint32_t>(value), size) : IntegerBytes(value, size);
}

// A CDecimal's bytes: all zero but the value, its first member.
std::vector<unsigned char> DecimalBytes(const char* text)
{
    // strtod understands more than the integer readers: '1e3' is 1000 here, '0x10' is 16 and '.5'
    // is 0.5, while 'abc' still gives 0.
    const double value = *text ? std::strtod(text, nullptr) : 0;
    return IntegerBytes(value, sizeof(CDecimal));
}

// Folds the day value, the empty and error marks and the time into one text, so a single
// comparison covers them all and a failure prints both sides. The time is added only when the date
// has one, which keeps midnight with a time apart from a bare date.
std::string DateState(const CMyDateTime& date)
{
    return std::to_string(static_cast<uint32_t>(date)) + (date.IsEmpty() ? " empty" : "") +
           (date.Error() ? " error" : "") +
           (date.HasTime() ? " " + std::to_string(date.GetHour()) + ":" + std::to_string(date.GetMinute()) + ":" +
                                 std::to_string(date.GetSecond())
                           : "");
}

// Gives its tests a freshly filled table named kinds. The connection is made after the base class
// has set up and released before the base class tears down, so it does not outlive what the base
// prepares.
class BoundColumns : public CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        db = std::make_unique<CMyDB>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // table that was not created.
        ASSERT_TRUE(db->Execute("CREATE TABLE kinds (k INT PRIMARY KEY, c CHAR(15), t TEXT, n INT, u INT UNSIGNED, "
                                "s SMALLINT, b BIGINT, d DATE, dt DATETIME, f DATETIME(6), m DECIMAL(16,5), "
                                "odd VARCHAR(40))"))
            << AllErrors();
        for (const RowCase& row : kRows)
            ASSERT_TRUE(db->Execute("INSERT INTO kinds (%s) VALUES (%s)", kColumns, row.values)) << row.values;
    }

    void TearDown() override
    {
        db.reset();
        CompanyDatabaseTest::TearDown();
    }

    std::unique_ptr<CMyDB> db;
};

TEST_F(BoundColumns, EachKindReadsWhatTheGeneralReadersMakeOfItsText)
{
    // Buffers filled with a pattern first: what a fetch leaves of them shows.
    char code[16], text[8];
    // tiny8 has four bytes, but only one of them is bound; the other three are there to show a
    // write that goes too far.
    int32_t number, tiny8;
    uint32_t unsignedNumber;
    int16_t shortNumber;
    int64_t big, oddSigned;
    uint64_t oddUnsigned;
    // Twice as wide as the largest integer, to show what a fetch does with the bytes beyond the
    // value.
    unsigned char wide[16];
    CMyDateTime date(0u), stamp(0u), fraction(0u), oddDate(0u);
    CDecimal amount, oddAmount;
    bool isNull = true;
    struct Binding {
        unsigned code;
        void* buffer;
        size_t size;
    };
    // The place in this array is the column number, so the entries must follow the SELECT list
    // below. Entries 11 to 14 read the same odd text as four different kinds, and 15 and 16 read n
    // and b again at unusual widths.
    const Binding bindings[] = {
        {1, code, sizeof code},           {1, text, sizeof text},
        {2, &number, sizeof number},      {3, &unsignedNumber, sizeof unsignedNumber},
        {11, &shortNumber, sizeof shortNumber}, {2, &big, sizeof big},
        {6, &date, sizeof date},          {8, &stamp, sizeof stamp},
        {8, &fraction, sizeof fraction},  {12, &amount, sizeof amount},
        {2, &oddSigned, sizeof oddSigned}, {3, &oddUnsigned, sizeof oddUnsigned},
        {13, &oddAmount, sizeof oddAmount}, {6, &oddDate, sizeof oddDate},
        {2, &tiny8, 1},                    {2, wide, sizeof wide},
    };
    // A recognisable pattern tells untouched bytes from bytes that were written as zero.
    std::memset(&tiny8, 0x5A, sizeof tiny8);
    std::memset(wide, 0x5A, sizeof wide);
    ASSERT_TRUE(db->Open("SELECT c, t, n, u, s, b, d, dt, f, m, odd, odd, odd, odd, n, b FROM kinds ORDER BY k"));
    unsigned column = 1;
    for (const Binding& binding : bindings) {
        // Only column 3 gets a null indicator; the others pass null and go without one.
        ASSERT_TRUE(db->Bind(column, binding.code, binding.buffer, binding.size, column == 3 ? &isNull : nullptr));
        ++column;
    }

    // The general readers' dates, each set from the same texts in turn as its bound twin.
    CMyDateTime dates[4] = {CMyDateTime(0u), CMyDateTime(0u), CMyDateTime(0u), CMyDateTime(0u)};
    // Column numbers in the order of bound below: the three date columns and the odd text read as
    // a date. Both arrays must change together with the SELECT list.
    const unsigned dateColumns[4] = {7, 8, 9, 14};
    const CMyDateTime* bound[4] = {&date, &stamp, &fraction, &oddDate};
    for (const RowCase& row : kRows) {
        SCOPED_TRACE(row.values);
        // Set before the fetch, so that the false expected afterwards can only come from the fetch
        // itself.
        isNull = true;
        ASSERT_TRUE(db->Fetch());
        EXPECT_FALSE(isNull);   // cleared at each fetch, NULL or not
        // Copies the column's text into a string; in the calls below that temporary lives until
        // the end of the whole expression, so its c_str() stays valid for the reader.
        const auto value = [&](unsigned at) { return std::string(db->GetColValue(at)); };
        // Fifteen characters and the terminator fill the 16-byte buffer exactly, so the code must
        // arrive whole.
        EXPECT_EQ(std::string(code), value(1));
        // The 8-byte buffer keeps seven characters and a terminator: 'a text longer than its
        // buffer' becomes "a text ".
        EXPECT_EQ(std::string(text), value(2).substr(0, sizeof text - 1));
        // The length comes from the expected bytes, so the builder's size argument decides how
        // much of a buffer is checked.
        const auto sameBytes = [](const void* buffer, const std::vector<unsigned char>& expected) {
            return std::memcmp(buffer, expected.data(), expected.size()) == 0;
        };
        EXPECT_TRUE(sameBytes(&number, SignedBytes(value(3).c_str(), 4))) << number;
        EXPECT_TRUE(sameBytes(&unsignedNumber, UnsignedBytes(value(4).c_str(), 4))) << unsignedNumber;
        EXPECT_TRUE(sameBytes(&shortNumber, SignedBytes(value(5).c_str(), 2))) << shortNumber;
        EXPECT_TRUE(sameBytes(&big, SignedBytes(value(6).c_str(), 8))) << big;
        EXPECT_TRUE(sameBytes(&amount, DecimalBytes(value(10).c_str()))) << value(10);
        EXPECT_TRUE(sameBytes(&oddSigned, SignedBytes(value(11).c_str(), 8))) << oddSigned;
        EXPECT_TRUE(sameBytes(&oddUnsigned, UnsignedBytes(value(12).c_str(), 8))) << oddUnsigned;
        EXPECT_TRUE(sameBytes(&oddAmount, DecimalBytes(value(13).c_str()))) << value(13);
        EXPECT_TRUE(sameBytes(&tiny8, SignedBytes(value(15).c_str(), 1)));
        EXPECT_EQ(reinterpret_cast<unsigned char*>(&tiny8)[1], 0x5A);   // nothing past the bound width
        // All 16 bytes are compared, so the pattern in the upper half must be replaced by zeros,
        // for negative numbers too: there is no sign extension past the eighth byte.
        EXPECT_TRUE(sameBytes(wide, SignedBytes(value(16).c_str(), sizeof wide)));
        for (size_t i = 0; i < 4; ++i) {
            // The same four objects are reused from row to row, so anything SetDate keeps from the
            // previous text affects the expected side as it does the bound side.
            dates[i].SetDate(db->GetColValue(dateColumns[i]), "yyyy-mm-dd");
            EXPECT_EQ(DateState(*bound[i]), DateState(dates[i])) << "column " << dateColumns[i] << " '"
                                                                << value(dateColumns[i]) << "'";
        }
    }
    // The loop took one row per entry of kRows, so a further row would mean the table and the
    // array differ.
    EXPECT_FALSE(db->Fetch());
    db->Close();
}

// A few of the results above stated outright, so that the readers compared against cannot drift
// together unnoticed.
TEST_F(BoundColumns, TheServersTextsGiveTheirOwnValues)
{
    CMyDateTime date(0u), stamp(0u);
    CDecimal amount;
    int64_t big = 0;
    char code[16];
    // The checks below go by position, so the result must come as rows 3, 5 and 6 in that order.
    ASSERT_TRUE(db->Open("SELECT d, dt, m, b, c FROM kinds WHERE k IN (3, 5, 6) ORDER BY k"));
    ASSERT_TRUE(db->Bind(1, 6, &date, sizeof date, nullptr));
    ASSERT_TRUE(db->Bind(2, 8, &stamp, sizeof stamp, nullptr));
    ASSERT_TRUE(db->Bind(3, 12, &amount, sizeof amount, nullptr));
    ASSERT_TRUE(db->Bind(4, 2, &big, sizeof big, nullptr));
    ASSERT_TRUE(db->Bind(5, 1, code, sizeof code, nullptr));

    ASSERT_TRUE(db->Fetch());   // row 3
    EXPECT_STREQ(date.GetY4MD(), "9999-12-31");
    EXPECT_STREQ(stamp.GetDateTime(), "2026-12-31 23:59:59");
    EXPECT_STREQ(amount.ToString(5), "-99999999999.99999");
    EXPECT_EQ(big, INT64_MIN);
    // LPAD filled '2' up to 15 characters, so fourteen spaces come first, and the binding must
    // keep them.
    EXPECT_STREQ(code, "              2");

    ASSERT_TRUE(db->Fetch());   // row 5: the zero date is the empty date, without an error
    // The buffer still held 9999-12-31 from row 3, so this also shows that the old date is
    // replaced.
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_FALSE(date.Error());
    EXPECT_TRUE(stamp.IsEmpty());
    EXPECT_EQ(amount.ToDouble(), 12.5);
    EXPECT_EQ(big, -1);

    ASSERT_TRUE(db->Fetch());   // row 6
    EXPECT_STREQ(date.GetY4MD(), "2024-02-29");
    EXPECT_FALSE(date.HasTime());
    EXPECT_STREQ(stamp.GetDateTime(), "2024-02-29 12:00:00");
    // Exact equality holds because the column's decimal text and the literal both round to the
    // same nearest double.
    EXPECT_EQ(amount.ToDouble(), 0.1);
    db->Close();
}

}  // namespace
