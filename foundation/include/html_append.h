#pragma once
// The HTML writers' texts added to a string instead of written out, for a page that builds a block
// of many similar elements (a family's thousands of touch buttons) and writes it in large pieces.
// Each gives exactly what its writer of cgi_output.h or htmltable.h writes; those writers are built
// on these.

#include <string>
#include <string_view>

void AppendHtmlEscaped(std::string& out, const char* text);               // HtmlEscaped
void AppendScriptStringInAttribute(std::string& out, const char* text);   // ScriptStringInAttribute
void AppendCgiData(std::string& out, const char* text);                   // cgiData
// LinkBegin (nothing while the page is printed).
void AppendLinkBegin(std::string& out, const char* cls, const char* link, const char* title = nullptr,
                     const char* id = nullptr);
// Writes a text so built (or any other) to the output target as it is, in one write.
void cgiWrite(std::string_view text);
