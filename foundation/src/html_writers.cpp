// Small HTML writers that go with the table builder: links, paragraphs, labels, check boxes,
// export fields, and the row colours and sizes that screens ask for.
#include "htmltable.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "html_append.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// A row colour is "#" and six hexadecimal digits.
constexpr std::size_t kColorLength = 7;
std::string g_RowColors[2] = {"#F7f7f7", "#fDfDfD"};

constexpr int kParagraphLimit = 2999;

// Description lengths outside this range fall back to the shortest.
constexpr int kShortestDescription = 40;
constexpr int kLongestDescription = 80;

}  // namespace

void AppendLinkBegin(std::string& text, const char* cls, const char* link, const char* title, const char* id)
{
    if (CAppStatus::m_bIsPrinting)
        return;
    // Every value stays inside its quotes, whatever text it carries (a title may be a record's).
    text += "<a";
    if (cls && *cls == '#')
        text += " id=\"" + QuotesAsReferences(cls + 1) + "\"";
    else if (cls && *cls)
        text += " class=\"" + QuotesAsReferences(cls) + "\"";
    if (title)
        text += " title=\"" + QuotesAsReferences(title) + "\"";
    if (id)
        text += " id=\"" + QuotesAsReferences(id) + "\"";

    const std::string_view target = OrEmpty(link);
    if (target.size() >= 2 && target[0] == '#' && target[1] == '"') {
        // "#\"onclick=\"go()": a script link; the caller's attributes follow, their last quote is ours.
        std::size_t rest = target.find_first_not_of(' ', 2);
        text += " href=\"#\" ";
        if (rest != std::string_view::npos)
            text += target.substr(rest);
    } else {
        // "<address>\" target=\"_blank": a link that opens in a new window. Only the address is the
        // caller's text; a quote inside it stays inside href.
        static const std::string_view kNewWindow = "\" target=\"_blank";
        const bool newWindow = target.size() > kNewWindow.size() &&
                               target.compare(target.size() - kNewWindow.size(), kNewWindow.size(), kNewWindow) == 0;
        const std::string address(newWindow ? target.substr(0, target.size() - kNewWindow.size()) : target);
        text += " href=\"" + QuotesAsReferences(address.c_str());
        if (newWindow)
            text += kNewWindow;
    }
    text += "\">";
}

void LinkBegin(const char* cls, const char* link, const char* title, const char* id)
{
    std::string text;
    AppendLinkBegin(text, cls, link, title, id);
    if (!text.empty())
        cgiouts(text.c_str());
}

void LinkEnd()
{
    if (!CAppStatus::m_bIsPrinting)
        cgiouts("</a>");
}

void par(const char* cls, const char* format, ...)
{
    char text[kParagraphLimit + 1];
    va_list args;
    va_start(args, format);
    if (vsnprintf(text, sizeof text, OrEmpty(format), args) < 0)
        text[0] = '\0';
    va_end(args);

    if (cls && *cls == '#')
        cgiout("<p id=\"%s\">%s</p>\n", cls + 1, text);
    else
        cgiout("<p class=\"%s\">%s</p>\n", cls && *cls ? cls : "LEFT", text);
}

void LabelBegin(const char* fieldId) { cgioutln("<label for=\"%s\">", OrEmpty(fieldId)); }
void LabelEnd() { cgioutln("</label>"); }

void CheckBox(const char* name, const char* cls, bool checked)
{
    cgiouts(" ");
    cgiInput(ftCheckBox, cls ? cls : "InpEd", name, name, true, 0, 0, 0, checked ? "1" : "0", nullptr,
             nullptr);
}

void ExportText(const char* text, bool last, char separator)
{
    const char* start = OrEmpty(text);
    while (*start == ' ')
        ++start;
    cgiouts("\"");
    cgiouts(ExportFieldText(start).c_str());
    cgiouts("\"");
    if (last)
        cgiouts("\r\n");
    else
        cgiout("%c", separator);
}

const char* GetAlternateRowBackground(bool second) { return g_RowColors[second ? 1 : 0].c_str(); }

void SetAlternateRowBackground(const char* first, const char* second)
{
    g_RowColors[0] = std::string(OrEmpty(first)).substr(0, kColorLength);
    g_RowColors[1] = std::string(OrEmpty(second)).substr(0, kColorLength);
}

const char* GetInputCtrlBG() { return VarGet("ctrlBG"); }

int GetDescrLen()
{
    // Read once, but only once the company parameters are there to be read.
    static int length = 0;
    if (length == 0) {
        int value = static_cast<int>(std::strtol(CParameters::ParameterValue("usr_descr_length"), nullptr, 10));
        int chosen = value < kShortestDescription || value > kLongestDescription ? kShortestDescription : value;
        if (!CParameters::m_bLoaded)
            return chosen;
        length = chosen;
    }
    return length;
}
