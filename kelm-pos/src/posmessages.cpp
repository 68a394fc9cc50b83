// The stage of a touch-screen sale and the messages of its answers.
#include "postouch.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

namespace {

// The working copy of the stage. SetSaleStage also stores it in the session, while
// SetCurrentSaleStage changes this copy alone and leaves the session's value.
unsigned g_stage = 100;

}  // namespace

void SetSaleStage(unsigned stage)
{
    g_stage = stage;
    Session.SetN("editstage", static_cast<long>(stage));
}

unsigned SaleStage() { return g_stage; }

void SetCurrentSaleStage(unsigned stage) { g_stage = stage; }

void GetPOSMessageText(std::string& text)
{
    text.clear();
    unsigned highest = 0;
    StringArray errors;
    if (!GetErrors(&highest, errors) || errors.empty())
        return;
    // The lowest bit of the highest error code picks the heading: 3 gives the invalid input text,
    // 2 the warning.
    text = qvString2(nullptr, (highest & 1) ? "_sInvalid_input" : "_sWarning");
    text += ": ";
    for (const std::string& message : errors) {
        // A message that starts with "_" is looked up as a resource name; a lone "_" is shown as
        // it stands.
        text += message.size() > 1 && message[0] == '_' ? qvString2(nullptr, message.c_str()) : message.c_str();
        text += ". ";
    }
}

void WriteErrorReply()
{
    std::string text;
    GetPOSMessageText(text);
    // The "#" is sent even when there is no message text.
    cgiouts("#");
    cgiouts(text.c_str());
}

void WriteMessageScript(bool ownBlock)
{
    std::string text;
    GetPOSMessageText(text);
    if (ownBlock)
        JavaBegin();
    if (text.empty())
        cgiouts("dspMsg();");
    else
        cgiout("dspMsg('%s');", ScriptString(text.c_str()).c_str());
    if (ownBlock)
        JavaEnd();
}

void DrawImageLink(const char* cls, const char* image, const char* handler)
{
    // The quote inside this text ends the handler's attribute and starts onmousedown, whose
    // closing quote is left to LinkBegin.
    std::string link = std::string(handler) + "\" onmousedown=\"if (event.preventDefault) event.preventDefault()";
    RemoveHTMLEntities(link);
    LinkBegin(cls, link.c_str());
    cgiImage(nullptr, image, nullptr, nullptr, nullptr);
    LinkEnd();
}
