// What the record screens of the entity and project modules share about a request: a record number
// typed into it, the states a screen knows, and the module right each state needs.
#pragma once

#include "privileges.h"

#include "options.h"

#include <cctype>
#include <cstdlib>

namespace recordstates {

// A record number typed into a request: digits only, else 0 (nothing is loaded).
inline unsigned long RecordNumber(const char* text)
{
    if (!text || !*text)
        return 0;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return std::strtoul(text, nullptr, 10);
}

// None, view, add, modify, delete and print; any other state a request names is taken as view.
inline bool KnownState(modeType state)
{
    return state == modeView || state == modeDetails || state == modeAdd || state == modeModify ||
           state == modeDelete || state == modePrint;
}

// Add needs the module's right 'a', modify 'e', delete 'd'; the other states need none here.
inline bool Permitted(modeType state)
{
    if (state == modeAdd)
        return CheckModulePermission('a');
    if (state == modeModify)
        return CheckModulePermission('e');
    if (state == modeDelete)
        return CheckModulePermission('d');
    return true;
}

}  // namespace recordstates
