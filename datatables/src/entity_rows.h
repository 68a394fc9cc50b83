// Small helpers of the entity, address, task and discount tables: the names the program builds.
// (Row records are copied with doc_fields.h, missing tables probed with table_probe.h.)
#pragma once

#include "appcontext.h"

namespace entrows {

// A table or column name made by the program: letters, digits, "_" and ".". Anything else is
// refused (reported as a program error naming `who`) so that it never reaches a statement.
bool IsProgramName(const char* name, const char* who);

// The entity letter as a character ('c' for customers).
inline char Letter(EntTypeEnum letter) { return static_cast<char>(letter); }

}  // namespace entrows
