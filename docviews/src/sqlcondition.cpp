/*
 * Turns a typed reference into one equality or LIKE test, trying the narrow forms first; a lone
 * "=" or "*", or a second "*", falls through to the search anywhere.
 */
#include "sqlcondition.h"

#include "mydb.h"

std::string ReferenceCondition(CMyDB& db, const char* column, const std::string& typed)
{
    if (typed.empty())
        return "";
    if (typed.size() > 1 && typed[0] == '=')
        return std::string(column) + "='" + db.EscapeSQLString(typed.substr(1)) + "'";
    const std::string start = typed.substr(0, typed.size() - 1);
    if (typed.back() == '*' && !start.empty() && start.find('*') == std::string::npos)
        return std::string(column) + " LIKE '" + db.EscapeSQLString(start) + "%'";
    return std::string(column) + " LIKE '%" + db.EscapeSQLString(typed) + "%'";
}
