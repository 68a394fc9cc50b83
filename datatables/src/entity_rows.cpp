// Helpers shared by the entity, address, task and discount tables.

#include "entity_rows.h"

#include "errors.h"
#include "options.h"

#include <cctype>

namespace entrows {

CMyDateTime DateOf(CKelmTable& table, const char* column)
{
    std::string text = table.GetStr(column);
    CMyDateTime value(0u);
    if (!text.empty())
        value = table.GetDateTime(column);
    return value;
}

bool IsProgramName(const char* name, const char* who)
{
    bool good = name && *name;
    for (const char* p = name; good && *p; ++p)
        good = std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '.';
    if (!good)
        TrackError(errProgram, "%s: bad name", who);
    return good;
}

std::string Escaped(CMyDB& db, const char* text) { return std::string(db.EscapeSQLTextData(text ? text : "")); }

bool TableThere(CMyDB& db, const char* table) { return db.TableExists("%s", table); }

bool FillIfTable(COptions& options, const char* table, const std::string& query)
{
    CMyDB own;
    if (!TableThere(own, table))
        return false;
    return FillOptions2(&own, options, query.c_str());
}

}  // namespace entrows
