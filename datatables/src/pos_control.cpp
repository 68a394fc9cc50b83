// The HTML of one touch button of the till screens.

#include "pos.h"
#include "pos_buttons.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "html_append.h"
#include "htmltable.h"
#include "sysconfig.h"

#include <string>

namespace {
// Builds a touch button as a link around a small table, either appended to the caller's string or,
// through DrawPOSControl, written straight to the page. The label passes through AppendCgiData,
// and the row of info texts appears only when at least one of them has content.
bool Given(const char* text) { return text && *text; }
}  // namespace

void AppendPOSControl(std::string& html, const char* classOrId, const char* title, const char* label,
                      const char* info1, const char* info2, const char* id, const char* link)
{
    std::string linkTitle = title ? title : "";
    // A null title stays null for the link, while an empty one is passed on as an empty text.
    if (title)
        RemoveHTMLEntities(linkTitle);
    AppendLinkBegin(html, classOrId, link ? link : "", title ? linkTitle.c_str() : nullptr, id);
    html += "<table class=\"item_cell\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
            "<tr><td colspan=\"2\" class=\"idescr\">";
    AppendCgiData(html, label ? label : "");
    html += "</td></tr>";
    // One text is enough for the row; the other cell is then left empty, which keeps the two
    // columns that the label spans.
    if (Given(info1) || Given(info2)) {
        // The info texts may carry markup of the caller's own; they are written as given.
        html += "<tr><td class=\"info\">";
        html += info1 ? info1 : "";
        html += "</td><td class=\"info2\">";
        html += info2 ? info2 : "";
        html += "</td></tr>";
    }
    html += "</table>";
    // Has to agree with AppendLinkBegin on when an anchor is open.
    if (!CAppStatus::m_bIsPrinting)
        html += "</a>";
}

void DrawPOSControl(const char* classOrId, const char* title, const char* label, const char* info1,
                    const char* info2, const char* id, const char* link)
{
    std::string html;
    AppendPOSControl(html, classOrId, title, label, info1, info2, id, link);
    cgiouts(html.c_str());
}
