// One declaration per row record: a table's columns, each with the record member that carries it.
//
// A table whose rows also travel as a plain record (prj_stru, dct_stru ...) lists its columns once,
// in table order, as an array of recbind::Column<Record>: the column as AddCol declares it (name,
// input kind, data kind, width, title, display flags by name, required, index group) and the member
// that carries it. The constructor declares the columns from the array (Declare), GetData reads the
// row into the record (Read) and SetData writes the record back (Write). A column no member carries
// is declared Unbound; it is declared like the others and never read or written.
//
// A member's type chooses its conversion, the column's data kind the text a date goes back as:
//   integers     the column's number / Set(long) or Set(unsigned long)
//   char[N]      the column's text, at most its width in characters (or the fewer the record
//                keeps, Keeps) and never more bytes than the member holds / Set(text); a member
//                larger than kLargeText holds its text and a NUL, its last byte zero, and nothing
//                said of the bytes between (a header's notes are 32 KB, zeroed on every read they
//                cost more than the rest of it)
//   CDecimal     the column's text, or the value as the column holds it with all its decimals
//                (Decimals::AsHeld: the text of an exchange rate shows five) / Set(CDecimal)
//   CMyDateTime  the date of the column's text / "yyyy-mm-dd" into a date column, the date and time
//                into a date-time column
#pragma once

#include "datetime.h"
#include "doc_fields.h"
#include "kelmtable.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace recbind {

// How Read takes a decimal column: its text, or the value as held.
enum class Decimals { AsText, AsHeld };

// Bytes of a text member above which Read writes its text and NUL only, not zeroes to its end.
inline constexpr std::size_t kLargeText = 4096;

template <typename Record>
struct Column {
    const char* name = "";
    ftType input = ftText;
    fdtType data = fdtChar;
    unsigned size = 0;                // AddCol's size: the width, or display and buffer length packed
    unsigned (*sizeNow)() = nullptr;  // a size that depends on the company, asked at each Declare
    ftType (*inputNow)() = nullptr;   // an input kind that depends on the company, asked likewise
    const char* title = nullptr;      // null: the column's name
    const char* titles[3] = {};       // title keys 2 to 4; null: the first
    unsigned flags = 0;               // display flags by name; 0 lets AddCol choose them
    unsigned required = 0;
    unsigned index = 0;               // the index group: 1 the row id, ixUnique | n a unique one
    std::size_t keep = 0;             // characters a text member keeps; 0: the column's width
    // null: unbound. The table's column comes found (null: the table has no such column, and the
    // member is read by name, which reports it).
    void (*read)(CKelmTable&, CCol*, const Column&, Record&, Decimals) = nullptr;
    // null: unbound. The table's column comes found, as for read (null: the table has no such
    // column, and the member is written by name, which refuses it).
    bool (*write)(CKelmTable&, CCol*, const Column&, const Record&) = nullptr;
    // A text member larger than kLargeText: its place in a record (null for any other member).
    std::span<char> (*large)(Record&) = nullptr;

    constexpr Column Required() const
    {
        Column column = *this;
        column.required = 1;
        return column;
    }
    constexpr Column Titles(const char* second, const char* third = nullptr, const char* fourth = nullptr) const
    {
        Column column = *this;
        column.titles[0] = second;
        column.titles[1] = third;
        column.titles[2] = fourth;
        return column;
    }
    constexpr Column SizedBy(unsigned (*size)()) const
    {
        Column column = *this;
        column.sizeNow = size;
        return column;
    }
    constexpr Column InputBy(ftType (*input)()) const
    {
        Column column = *this;
        column.inputNow = input;
        return column;
    }
    constexpr Column Index(unsigned group) const
    {
        Column column = *this;
        column.index = group;
        return column;
    }
    constexpr Column Keeps(std::size_t characters) const
    {
        Column column = *this;
        column.keep = characters;
        return column;
    }
};

namespace detail {

template <typename Record, typename Field>
Record RecordOf(Field Record::*);

template <auto Member>
using RecordType = decltype(RecordOf(Member));

template <auto Member>
using FieldType = std::remove_cvref_t<decltype(std::declval<RecordType<Member>&>().*Member)>;

template <typename>
inline constexpr bool kUnsupported = false;

// The member's text into it, as docfields::CopyText would, but without filling the rest of the
// member: Read zeroed the record, and a header's observations alone are 32 KB a row.
template <size_t N>
void CopyIntoZeroed(char (&member)[N], const char* text, size_t characters)
{
    const size_t length = FittingBytes(text, characters, N - 1);
    std::memcpy(member, text, length);
}

// The member's text and its NUL, its last byte zero: the rest of a large member is never zeroed.
template <size_t N>
void CopyIntoLarge(char (&member)[N], const char* text, size_t characters)
{
    const size_t length = FittingBytes(text, characters, N - 1);
    std::memcpy(member, text, length);
    member[length] = '\0';
    member[N - 1] = '\0';
}

template <auto Member>
std::span<char> LargeMember(RecordType<Member>& record)
{
    return record.*Member;
}

template <auto Member>
void ReadMember(CKelmTable& table, CCol* col, const Column<RecordType<Member>>& column, RecordType<Member>& record,
                Decimals decimals)
{
    using Field = FieldType<Member>;
    Field& field = record.*Member;
    // The column's text, as GetStr gives it (an unknown column reported, and "").
    const auto text = [&] { return col ? col->GetString() : table.GetStr(column.name); };
    if constexpr (std::is_array_v<Field>) {
        constexpr size_t kRoom = sizeof field - 1;
        size_t characters = column.keep;
        if (!characters)
            characters = col && col->GetBufferLength() != 0 ? std::min<size_t>(col->GetBufferLength(), kRoom) : kRoom;
        const char* value = col ? col->ReadText() : text();
        if constexpr (sizeof field > kLargeText)
            CopyIntoLarge(field, value, characters);
        else
            CopyIntoZeroed(field, value, characters);
    } else if constexpr (std::is_same_v<Field, char> || std::is_same_v<Field, bool>) {
        static_assert(kUnsupported<Field>, "a column is carried by a text member or a number");
    } else if constexpr (std::is_integral_v<Field>) {
        field = static_cast<Field>(col ? col->ReadLong() : std::atol(text()));
    } else if constexpr (std::is_same_v<Field, CDecimal>) {
        void* held = decimals == Decimals::AsHeld && col ? col->Buffer() : nullptr;
        if (held)
            field = *static_cast<const CDecimal*>(held);
        else
            field = col ? col->ReadDecimal() : CDecimal(text());
    } else if constexpr (std::is_same_v<Field, CMyDateTime>) {
        if (col) {
            field = col->ReadDate();
            return;
        }
        const char* date = text();
        CMyDateTime value(0u);
        if (*date)
            value.SetDate(date, "yyyy-mm-dd");
        field = value;
    } else {
        static_assert(kUnsupported<Field>, "no conversion for this member's type");
    }
}

// The member into its column as CKelmTable::Set of the column's name would write it.
template <auto Member>
bool WriteMember(CKelmTable& table, CCol* col, const Column<RecordType<Member>>& column,
                 const RecordType<Member>& record)
{
    using Field = FieldType<Member>;
    const Field& field = record.*Member;
    if (!col)
        col = table.GetCol(column.name);
    if (!col)
        return false;
    if constexpr (std::is_array_v<Field>) {
        return col->Set(static_cast<const char*>(field));
    } else if constexpr (std::is_integral_v<Field>) {
        // An unsigned member goes as Set's unsigned long does: through long.
        return col->SetNumber(static_cast<long>(field));
    } else if constexpr (std::is_same_v<Field, CDecimal>) {
        return col->SetDecimal(field);
    } else {
        static_assert(std::is_same_v<Field, CMyDateTime>, "no conversion for this member's type");
        return col->SetDate(field, column.data != fdtDate);
    }
}

// The table's columns of a list declared in the table's order, each looked for first where the one
// before it was found, and by name (a lookup that costs more than the copy) only when it is not there.
class ColumnsInOrder {
public:
    explicit ColumnsInOrder(CKelmTable& table) : m_cols(table.GetCols()) {}
    // The column of that name after the last found; null when it is not there (look it up by name).
    CCol* Next(const char* name)
    {
        for (size_t at = m_next; at < m_cols.size(); ++at) {
            if (std::strcmp(m_cols[at].GetName(), name) == 0) {
                m_next = at + 1;
                return &m_cols[at];
            }
        }
        return nullptr;
    }

private:
    CColList& m_cols;
    size_t m_next = 0;
};

}  // namespace detail

// A column carried by `Member` (&prj_stru::prj_id).
template <auto Member>
constexpr Column<detail::RecordType<Member>> Col(const char* name, ftType input, fdtType data, unsigned size,
                                                 const char* title = nullptr, unsigned flags = 0)
{
    Column<detail::RecordType<Member>> column;
    column.name = name;
    column.input = input;
    column.data = data;
    column.size = size;
    column.title = title;
    column.flags = flags;
    column.read = &detail::ReadMember<Member>;
    column.write = &detail::WriteMember<Member>;
    if constexpr (std::is_array_v<detail::FieldType<Member>> && sizeof(detail::FieldType<Member>) > kLargeText)
        column.large = &detail::LargeMember<Member>;
    return column;
}

// A column of the table that no member of the record carries.
template <typename Record>
constexpr Column<Record> Unbound(const char* name, ftType input, fdtType data, unsigned size,
                                 const char* title = nullptr, unsigned flags = 0)
{
    Column<Record> column;
    column.name = name;
    column.input = input;
    column.data = data;
    column.size = size;
    column.title = title;
    column.flags = flags;
    return column;
}

// Appends the columns to the table, in the array's order (the table's).
template <typename Record>
void Declare(CKelmTable& table, std::span<const Column<Record>> columns)
{
    for (const Column<Record>& column : columns)
        table.AddCol(column.required, column.flags, column.name, column.inputNow ? column.inputNow() : column.input,
                     column.data, column.sizeNow ? column.sizeNow() : column.size,
                     column.title, column.titles[0], column.titles[1], column.titles[2], column.index);
}

namespace detail {

// Zeroes the record but for the large text members the columns carry (a record has one or two;
// with more, the whole record is zeroed).
template <typename Record>
void ZeroAroundLarge(Record& record, std::span<const Column<Record>> columns)
{
    constexpr size_t kMost = 4;
    std::span<char> large[kMost];
    size_t count = 0;
    for (const Column<Record>& column : columns) {
        if (!column.large || !column.read)
            continue;
        if (count == kMost)
            return docfields::Zero(record);
        large[count++] = column.large(record);
    }
    for (size_t i = 1; i < count; ++i) {   // in the record's order
        for (size_t j = i; j > 0 && large[j].data() < large[j - 1].data(); --j)
            std::swap(large[j], large[j - 1]);
    }
    char* at = reinterpret_cast<char*>(&record);
    for (size_t i = 0; i < count; ++i) {
        if (large[i].data() > at)
            std::memset(at, 0, static_cast<size_t>(large[i].data() - at));
        at = std::max(at, large[i].data() + large[i].size());
    }
    char* const end = reinterpret_cast<char*>(&record) + sizeof record;
    if (end > at)
        std::memset(at, 0, static_cast<size_t>(end - at));
}

}  // namespace detail

namespace detail {

// The table's column of each bound entry of the list (null for an unbound one or one the table
// lacks), found once a table and kept by it (CKelmTable::FoundColumns): every row read or written
// asked for them by name again.
template <typename Record>
CCol* const* FoundColumns(CKelmTable& table, std::span<const Column<Record>> columns)
{
    if (CCol* const* found = table.FoundColumns(columns.data(), columns.size()))
        return found;
    std::vector<CCol*> found(columns.size(), nullptr);
    ColumnsInOrder inOrder(table);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].read && !columns[i].write)
            continue;
        CCol* col = inOrder.Next(columns[i].name);
        found[i] = col ? col : table.GetCol(columns[i].name);
    }
    table.KeepFoundColumns(columns.data(), std::move(found));
    return table.FoundColumns(columns.data(), columns.size());
}

}  // namespace detail

// Zeroes the record (but for its large text members), then copies every bound column of the
// current row into its member.
template <typename Record>
void Read(CKelmTable& table, std::span<const Column<Record>> columns, Record& record,
          Decimals decimals = Decimals::AsText)
{
    detail::ZeroAroundLarge(record, columns);
    CCol* const* found = detail::FoundColumns(table, columns);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].read)
            columns[i].read(table, found[i], columns[i], record, decimals);
    }
}

// Every bound member into its column; false when a column refused its value (the others are set).
template <typename Record>
bool Write(CKelmTable& table, std::span<const Column<Record>> columns, const Record& record)
{
    bool ok = true;
    CCol* const* found = detail::FoundColumns(table, columns);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].write)
            ok &= columns[i].write(table, found[i], columns[i], record);
    }
    return ok;
}

}  // namespace recbind
