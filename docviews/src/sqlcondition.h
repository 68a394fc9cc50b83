// The condition of a list query, built part by part.
#pragma once

#include <string>

class CMyDB;

// Joins a part to the condition with " AND "; an empty part adds nothing.
inline void AppendCondition(std::string& condition, const std::string& part)
{
    if (part.empty())
        return;
    if (!condition.empty())
        condition += " AND ";
    condition += part;
}

// The test of a document reference column against a typed text, escaped for SQL. A text after a
// leading "=" asks for the references that are that text, and a text ending in one "*" for those that
// begin with the rest: the column's index finds either. Any other text is looked for anywhere in the
// reference, which no index can answer; the search form's hint beside the field tells them apart.
// "" for an empty text.
std::string ReferenceCondition(CMyDB& db, const char* column, const std::string& typed);
