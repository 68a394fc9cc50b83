// The HTML of one touch button of the till screens.

#include "pos.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "sysconfig.h"

#include <string>

namespace {
bool Given(const char* text) { return text && *text; }
}  // namespace

void DrawPOSControl(const char* classOrId, const char* title, const char* label, const char* info1,
                    const char* info2, const char* id, const char* link)
{
    std::string linkTitle = title ? title : "";
    RemoveHTMLEntities(linkTitle);
    LinkBegin(classOrId, link ? link : "", title ? linkTitle.c_str() : nullptr, id);
    cgiouts("<table class=\"item_cell\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">");
    cgiouts("<tr><td colspan=\"2\" class=\"idescr\">");
    cgiData(label ? label : "");
    cgiouts("</td></tr>");
    if (Given(info1) || Given(info2)) {
        // The info texts may carry markup of the caller's own; they are written as given.
        cgiouts("<tr><td class=\"info\">");
        cgiouts(info1 ? info1 : "");
        cgiouts("</td><td class=\"info2\">");
        cgiouts(info2 ? info2 : "");
        cgiouts("</td></tr>");
    }
    cgiouts("</table>");
    LinkEnd();
}
