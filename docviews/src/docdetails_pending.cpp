// The parts of the record screen that the toolbar and the void and delete commands fill: until then
// the screen answers with the least that keeps a page whole.
#include "docdetails.h"

#include "cgi_output.h"
#include "errors.h"
#include "querylink.h"
#include "resources.h"

// A plain way back to the list.
void CDocDetails::DrawCommands(modeType)
{
    cgiout("<p class=\"doc-commands\"><a href=\"%s\">%s</a></p>", BuildQueryLine("DDet:stt=0"),
           qvString2(nullptr, "_aBack"));
}

void CDocDetails::DrawCommandsForThisDocument(modeType) {}
bool CDocDetails::DeleteObject() { return false; }
