// gotoCustomerLink: the link that opens a record in a pop-up.
#include "templates.h"

#include "querylink.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"
#include "sysconfig.h"

#include <string>

namespace {

// The pop-up address of a kind of record and the parameter text the client appends the record
// number to (both empty for another kind). Both are made of fixed names and numbers only: they go into a script call unescaped.
void PopupAddress(char kind, std::string& address, std::string& parameters)
{
    const std::string program = VarGet("menuMain");
    const char* main = program.c_str();
    switch (kind) {
    case 'c':
    case 's':
        address = BuildQueryLine("%s?app=%s&amp;EBrw:stt=%d&amp;EDet:stt=%d&amp;EDet:step=%d&amp;pop_up=entview"
                                 "&amp;newsession=1",
                                 main, kind == 'c' ? "C" : "V", 101, 110, 1);
        parameters = "&EDet:rfi=";
        break;
    case 'n':
        address = BuildQueryLine("%s?app=%s&amp;pop_up=entview&amp;newsession=1", main, "N");
        parameters = "&ksnsrch1=1&ksnrfi=";
        break;
    case 'p':
        address = BuildQueryLine("%s?app=%s&amp;WBrw:stt=%d&amp;WDet:stt=%d&amp;pop_up=entview&amp;newsession=1",
                                 main, "W", 101, 110);
        parameters = "&WDet:rfi=";
        break;
    case 't':
        address = BuildQueryLine("%s?app=%s&amp;pop_up=entview&amp;newsession=1", main, "D");
        parameters = "&run_ctf=230&ctf:mode=202&ctf:rfi=";
        break;
    default:
        return;
    }
    RemoveHTMLEntities(address);
}

}  // namespace

void gotoCustomerLink(char kind, unsigned long id, const char* elementId)
{
    if (id == 0)
        return;
    // One request is one process: the counter numbers the links of the page.
    static unsigned counter = 0;
    const std::string hidden = "gtent_" + std::to_string(++counter);
    cgiHiddenInput(hidden.c_str(), static_cast<long>(id));
    cgiouts("&nbsp;");

    std::string address, parameters;
    PopupAddress(kind, address, parameters);
    const std::string idAttribute = elementId && *elementId ? "id='" + std::string(elementId) + "' " : "";
    const std::string link = "#\" " + idAttribute + "onclick=\"return gotoEnt('" + hidden + "','" + address +
                             "','" + parameters + "')";
    LinkBegin(nullptr, link.c_str());
    cgiImage("sm", "view_s.png", "Customer", qvString2(nullptr, "_aGo_to_Customer_Account"), nullptr);
    LinkEnd();
}
