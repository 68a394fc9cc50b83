#pragma once
// The conveniences around the database object: data kinds of columns, bindings of result columns to
// program variables (filled at each Fetch), descriptions of existing tables, a search text with
// wildcards, and three helpers that run a query and answer one value, one text or one row.

#include "kstring.h"

#include <cstddef>
#include <string>
#include <vector>

// Data kind of a column, which decides its SQL type (CQuorinDB::SQLColumnType) and its bind code.
enum fdtType {
    fdtChar = 1,
    fdtText = 2,
    fdtDate = 4,
    fdtDateTime = 5,
    fdtBigInt = 6,
    fdtLong = 7,
    fdtShort = 8,
    fdtMoney = 10,
    fdtUnitPrice = 11,
    fdtQty = 12,
    fdtPercent = 13,
    fdtXRate = 14,
    fdtRfi = 16,
    fdtImage = 17,
};

// One binding of a result column (from 1) to a buffer. Bind codes:
//   1        char array of `size` bytes: the text, at most size - 1 characters, NUL-terminated
//   2, 11    signed integer ("%d"), 3 unsigned integer ("%u"); written in the buffer's own width
//   6, 8     a CMyDateTime: SetDate(text, "yyyy-mm-dd") (a date-time text also sets the time)
//   10       a CImageObject: a new block of the value's length + 1 holding the bytes and a NUL
//   12 - 16  a CDecimal: the text read as a number and stored as its value
//   0, 4, 5, 7, 9   nothing (the buffer is only cleared)
struct BindStruct {
    unsigned column;
    unsigned code;
    void* buffer;
    size_t size;
    bool* isNull;       // may be null; set to false at each fetch
};

// One column of an existing table as the server describes it (texts of at most 63 characters).
struct ColInfoStruct {
    char name[64];
    char type[64];
};

class CTableInfo {
public:
    bool AddColInfo(const char* name, const char* type);   // each text cut to 63 characters
    unsigned GetColCount() const { return static_cast<unsigned>(m_Cols.size()); }
    bool GetColInfo(unsigned index, ColInfoStruct& info) const;   // false out of range

private:
    std::vector<ColInfoStruct> m_Cols;
};

// Every "*" becomes "%", then the text is escaped for a quoted SQL string by the application
// database. True when the text held a "*". A "%" or "_" typed by the user acts as a wildcard too.
bool SearchToWildChars(std::string& text);

// Runs `statement` (as it stands) on a company-database object of its own, or on the application
// database while a transaction is open, so that the transaction's own rows are seen. With a row,
// column 1 is copied into the buffer (cleared first, at most size - 1 characters) and the result is
// true; with no row the buffer is untouched and the result false.
bool SelectSingleString(const char* statement, char* buffer, size_t size);
// Column 1 of the first row of a printf-style query (at most 8,192 characters), cut at 24,576
// characters; "" when no row came or the query failed. Static result, overwritten by the next call.
const char* SelectString(const char* format, ...) KELM_PRINTF(1, 2);
// Appends every column of the first row to `row`; false when no row came or the query failed.
bool SelectStringArray(StringArray& row, const char* format, ...) KELM_PRINTF(2, 3);
