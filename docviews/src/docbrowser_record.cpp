// The record screen of a document is not part of this library yet: the list's links and its New
// button already name it (prefix "DDet"), and this is where the request is handed over.

#include "docbrowser_record.h"

#include "errors.h"
#include "resources.h"

bool RunDocumentRecord(unsigned long, bool, unsigned long)
{
    TrackError(errInformation, "%s", qvString2(nullptr, "_sFeature_under_development"));
    return true;
}
