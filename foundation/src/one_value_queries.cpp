// Queries that answer one value, one text or one row, and the wildcard search text.
#include "dbcolumns.h"

#include "errors.h"
#include "mydb.h"
#include "statement_format.h"
#include "sysconfig.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kQueryLimit = 8192;
constexpr size_t kSelectStringMax = 24576;

// The object a one-value query runs on: while a transaction is open the application database, so
// that the transaction's own rows are seen; otherwise a company-database object of its own.
CQuorinDB& QueryDatabase(CMyDB& own) {
    CMyDB* application = GetDatabase();
    return CQuorinDB::m_bUnderTransaction && application ? *application : own;
}

// Opens the statement and fetches its first row; false (with a kind-0 note naming the caller when
// the query failed) when no row came. `opened` tells the caller whether it must close the result
// set: a refused Open must not close a result set that someone else holds open.
bool OpenFirstRow(CQuorinDB& database, const char* statement, const char* caller, bool& opened) {
    opened = database.Open("%s", statement);
    if (!opened) {
        TrackError(errInformation, "%s", caller);
        return false;
    }
    return database.Fetch();
}
}  // namespace

bool SearchToWildChars(std::string& text) {
    bool hadAsterisk = false;
    for (char& c : text)
        if (c == '*') {
            c = '%';
            hadAsterisk = true;
        }
    CMyDB own;
    CMyDB* application = GetDatabase();
    text = (application ? *application : own).EscapeSQLString(text);
    return hadAsterisk;
}

bool SelectSingleString(const char* statement, char* buffer, size_t size) {
    CMyDB own;
    CQuorinDB& database = QueryDatabase(own);
    bool opened;
    bool found = OpenFirstRow(database, statement ? statement : "", "SelectSingleString", opened);
    if (found && buffer && size > 0) {
        std::memset(buffer, 0, size);
        const char* value = database.GetColValue(1);
        std::memcpy(buffer, value, strnlen(value, size - 1));
    }
    if (opened) database.Close();
    return found;
}

const char* SelectString(const char* format, ...) {
    static std::string result;
    result.clear();
    std::string statement;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatementLimited(statement, kQueryLimit, format, args);
    va_end(args);
    if (!formatted) return result.c_str();
    std::vector<char> buffer(kSelectStringMax + 1);
    if (SelectSingleString(statement.c_str(), buffer.data(), buffer.size())) result = buffer.data();
    return result.c_str();
}

bool SelectStringArray(StringArray& row, const char* format, ...) {
    std::string statement;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatementLimited(statement, kQueryLimit, format, args);
    va_end(args);
    if (!formatted) return false;
    CMyDB own;
    CQuorinDB& database = QueryDatabase(own);
    bool opened;
    bool found = OpenFirstRow(database, statement.c_str(), "SelectStringArray", opened);
    if (found)
        for (unsigned column = 1; column <= database.GetColCount(); ++column) row.push_back(database.GetColValue(column));
    if (opened) database.Close();
    return found;
}
