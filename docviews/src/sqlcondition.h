// The condition of a list query, built part by part.
#pragma once

#include <string>

// Joins a part to the condition with " AND "; an empty part adds nothing.
inline void AppendCondition(std::string& condition, const std::string& part)
{
    if (part.empty())
        return;
    if (!condition.empty())
        condition += " AND ";
    condition += part;
}
