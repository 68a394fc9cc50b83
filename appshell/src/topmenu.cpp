// The top menu bar of the screens.
#include "topmenu.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"

#include <string>

// Constructed when the library loads: the constructor only sets its own members.
CTopMenu TopMenu;

CTopMenu::CTopMenu() : CMenuBlock("app") {}

void CTopMenu::AddHandled(const char* name, const char* link, bool flag, const char* tip)
{
    CMenuBlock::AddHandled(name, link, flag, tip);
    // The hidden field is written during this call, while the link waits for DrawIt, so where the
    // call is made decides where the field lands in the page.
    cgiHiddenInput(name, "0");
}

void CTopMenu::DrawIt()
{
    if (MenuItems().empty())
        return;
    DivBegin("#TopMnu");
    for (const CMenuItem& item : MenuItems()) {
        if (!item.IsHandled()) {
            // A blurred item is never marked current, even when it also stands out.
            const bool current = item.IsStandout() && !item.IsBlur();
            CHtml::MenuItem(current ? "TopMnu current" : "TopMnu", item.Title(), item.Link(), nullptr, !item.IsBlur());
            continue;
        }
        const char* title = item.Title();
        // A title of "_aSave" gives the name "aSave" to the anchor and MySubmit, while the text
        // below is looked up with the whole title.
        const char* name = title[0] == '_' ? title + 1 : title;
        cgiout("<a name=\"%s\" class=\"%s menu-item\" href=\"#\" onclick=\"return MySubmit('%s');\">", name,
               item.IsBlur() ? "TopMnu_off" : "TopMnu", name);
        cgiouts(qvString2(nullptr, title));
        cgiouts("</a>");
    }
    DivEnd();
}
