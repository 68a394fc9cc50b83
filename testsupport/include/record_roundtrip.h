// The round trip of a row record through its table, for the tests of every table whose rows also
// travel as a record (GetData / SetData): a row of a distinct value per column, read into the record,
// deleted and added again from the record through the table's own save, must come back whole from
// the real database. A column a record forgot, two columns crossed or a date sent back in the wrong
// form shows as a column that did not come back. Deleting and adding serves the tables whose rows
// are never modified too.
#pragma once

#include "kelmtable.h"
#include "mydb.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace record_test {

// The stamps change on every save; the row id is the row's.
inline bool Compared(CCol& column)
{
    return !column.IsRowId() && !column.IsTimeStamp() && !column.Lookup();
}

// A value for the column at position `n`, distinct from the other columns' values. Codes are all
// digits, as the creation road writes them (stored right-aligned). Texts carry a quote.
inline std::string Value(CCol& column, unsigned n)
{
    switch (column.GetDataType()) {
    case fdtLong:
    case fdtShort:
        return std::to_string(100 + n);
    case fdtDate:
        return "2024-01-" + std::string(n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1);
    case fdtDateTime:
        return "2024-02-03 04:05:" + std::string(n % 60 < 10 ? "0" : "") + std::to_string(n % 60);
    case fdtMoney:
    case fdtQty:
    case fdtPercent:
    case fdtUnitPrice:
    case fdtXRate:
        return std::to_string(n) + ".25";
    case fdtChar:
    case fdtText: {
        if (column.IsCode())
            return std::to_string(1000 + n);
        const unsigned width = column.GetBufferLength();
        std::string text(1, static_cast<char>('a' + n % 26));
        if (width >= 5)
            text += "'" + std::to_string(n);
        return text.substr(0, width ? width : text.size());
    }
    default:
        ADD_FAILURE() << column.GetName() << ": no test value for its data kind";
        return "";
    }
}

// Every compared column but the creation stamp, by Value or by `given` ("name=value ...", for
// the columns a table gives a meaning the distinct values would not have).
inline void Fill(CKelmTable& table, const std::string& given)
{
    unsigned position = 0;
    for (CCol& column : table.GetCols()) {
        ++position;
        if (!Compared(column) || column.IsCreationStamp())
            continue;
        std::string value = Value(column, position);
        const std::string key = std::string(column.GetName()) + "=";
        if (const size_t at = (" " + given).find(" " + key); at != std::string::npos)
            value = given.substr(at + key.size(), given.find(' ', at) - at - key.size());
        EXPECT_TRUE(column.Set(value.c_str())) << column.GetName();
    }
}

// The names of the stored row's columns that differ from `expected`, "" when none.
template <typename Table>
std::string Differences(Table& table, unsigned long id, const std::vector<std::string>& expected)
{
    std::string differences;
    EXPECT_TRUE(table.RowLoad(id));
    size_t i = 0;
    for (CCol& column : table.GetCols()) {
        if (Compared(column) && expected[i] != column.GetString())
            differences += std::string(differences.empty() ? "" : " ") + column.GetName();
        ++i;
    }
    return differences;
}

// The round trip of one table, `make` giving a new table object each time; the names of the
// compared columns that did not come back, "" when all did.
template <typename Table, typename Record, typename Make>
std::string RoundTrip(Make make, const std::string& given = "")
{
    std::unique_ptr<Table> writer = make();
    EXPECT_TRUE(writer->CheckSQLTable()) << ErrorText();
    EXPECT_TRUE(writer->RowAdd());
    Fill(*writer, given);
    EXPECT_TRUE(writer->RowSave()) << ErrorText();
    const unsigned long id = writer->GetCurrentRFI();

    std::unique_ptr<Table> reader = make();
    EXPECT_TRUE(reader->RowLoad(id));
    std::vector<std::string> stored;
    for (CCol& column : reader->GetCols())
        stored.push_back(column.GetString());
    auto record = std::make_unique<Record>();
    reader->GetData(*record);
    CMyDB* db = reader->GetDatabase();
    EXPECT_TRUE(db && db->Execute("DELETE FROM %s WHERE rfi=%lu", reader->TableName(), id)) << ErrorText();

    std::unique_ptr<Table> back = make();
    EXPECT_TRUE(back->RowAdd());
    back->SetData(*record);
    EXPECT_TRUE(back->RowSave()) << ErrorText();
    EXPECT_EQ(back->GetCurrentRFI(), id);

    std::unique_ptr<Table> check = make();
    return Differences(*check, id, stored);
}

}  // namespace record_test
