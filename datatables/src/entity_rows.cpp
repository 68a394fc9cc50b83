// Helpers shared by the entity, address, task and discount tables.

#include "entity_rows.h"

#include "errors.h"
#include "mydb.h"

namespace entrows {

bool IsProgramName(const char* name, const char* who)
{
    bool good = IsPlainSQLName(name, true);
    if (!good)
        TrackError(errProgram, "%s: bad name", who);
    return good;
}

}  // namespace entrows
