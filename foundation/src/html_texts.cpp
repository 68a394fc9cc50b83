// Writers that show translated texts: menu entries, field labels and export titles.
#include "htmltable.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"

#include <string>

// Turns resource keys into translated text with qvString2 and writes it to the output. A menu
// entry whose key has no translation still gets its link, with empty text, while a date label
// without one writes nothing.
void CHtml::MenuItem(const char* cls, const char* textKey, const char* link, const char* image,
                     bool enabled)
{
    // Leaves before LinkBegin, which writes nothing while printing; the "</a>" below would
    // otherwise close a link that was never opened.
    if (CAppStatus::m_bIsPrinting) {
        cgiouts("&nbsp;");
        return;
    }
    const char* text = textKey ? qvString2(nullptr, textKey) : nullptr;
    if (!text)
        text = "";
    std::string itemClass = cls ? cls : "";
    // A disabled entry keeps its link and differs by class: "btn" becomes "btn_off menu-item".
    if (!enabled)
        itemClass += "_off";
    itemClass += " menu-item";
    std::string id = textKey ? textKey : "";
    if (!id.empty() && id[0] == '_')
        id.erase(0, 1);

    LinkBegin(itemClass.c_str(), link, nullptr, id.c_str());
    if (image)
        cgiImage("sLnk", image, text, text, nullptr);
    else
        cgiData(text);
    cgiouts("</a>");
}

void cgiDrawLabel(ftType kind, const char* text)
{
    const char* label = text ? text : "";
    switch (kind) {
    case ftDate:
    case ftDate2:
    case ftDateTime:
        if (const char* translated = qvString2(nullptr, label))
            cgiouts(translated);
        break;
    case ftPercent:
    case ftTaxRate:
        // A label "Rate" comes out as "Rate (%)".
        cgiout("%s (%%)", label);
        break;
    default:
        cgiouts(label);
        break;
    }
}

void ExportString(const char* resourceKey, bool last, char separator)
{
    ExportText(resourceKey ? qvString2(nullptr, resourceKey) : "", last, separator);
}
