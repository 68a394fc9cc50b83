#pragma once
// The answer side of a CGI run: the header block, the output target and the HTML writers.
//
// Every writer sends its text to the output target: the capture string when one is set, else
// fpOut, else cgiOut; with none of them the text is dropped. The header writer and cgioutinclude
// bypass the capture string.

#include <concepts>
#include <cstdio>
#include <string>

#include "kelm_types.h"
#include "kstring.h"

class COptions;

extern FILE* cgiOut;        // standard output (set by init_cgi)
extern FILE* fpOut;         // the current output file

// ---- Header and output target -------------------------------------------------------------------
void cgiSetCookie(const char* name, const char* value);   // queued until the header is written
// Queued the same way, for a secret that opens the user's session: it ends with the browser
// session, holds for the whole site, stays hidden from page scripts and is not sent with another
// site's posts ("Path=/; HttpOnly; SameSite=Lax", and "Secure" when the site is served over HTTPS).
void cgiSetSessionCookie(const char* name, const char* value);
// Writes the header block straight to cgiOut: with the charset flag, the queued cookies (in name
// order) and the content type with its character set; without it, the content type alone.
void cgioutHeaderContentType(const char* contentType, bool withCharset);
void cgiOutputToString(std::string* capture);        // null stops capturing
bool cgiOpen(const char* fileName);
void cgiClose();

void cgiouts(const char* text);
void cgiout(const char* format, ...) KELM_PRINTF(1, 2);
void cgioutln(const char* format, ...) KELM_PRINTF(1, 2);   // then "\n"
void cgiData(const char* text);                      // "&nbsp;" for empty; < & > escaped
void EscapeHTML(const char* text);                   // < & > escaped
void EscapeHTMLData(const char* text);               // the same
bool cgioutinclude(const char* fileName);            // copies a file to the output file
void MessageAndHeaders(const char* label, const char* value);   // plain-text diagnostics

// ---- HTML elements (names and ids marked (underscore) lose one leading "_") -------------------------
void SpanBegin(const char* classOrId = nullptr);     // "#id" gives an id, anything else a class
void SpanEnd();
void DivBegin(const char* classOrId = nullptr);
void DivEnd();
void JavaBegin();
void JavaEnd();
void cgiHiddenInput(const char* name, const char* value);
void cgiHiddenInput(const char* name, long value);
template <std::integral Number>
void cgiHiddenInput(const char* name, Number value) { cgiHiddenInput(name, static_cast<long>(value)); }
void cgiTextAreaBegin(const char* cssClass, const char* id, const char* name, bool editable, int rows,
                      int cols, const char* extra, const char* title);
void cgiTextAreaEnd();
void cgiSelectBegin(const char* cssClass, const char* id, const char* name, bool enabled, int size,
                    int unusedCount, const char* extra, const char* title);
void cgiSelectEnd();
void cgiSelectOptions(const COptions* options);
void cgiInput(ftType kind, const char* cssClass, const char* id, const char* name, bool enabled,
              int unusedCount, int size, int maxLength, const char* value, const char* extra,
              const char* title);
void cgiImage(const char* classOrId, const char* imageFile, const char* alt, const char* title,
              const char* extra);

// ---- Paths and escaping -----------------------------------------------------------------------------
void SetRootPath(const char* root);
// The installation's address, "http://server:port/dir" (the directory above cgi-bin), or the setting
// KELM_BASE_URL without its trailing "/" when set. A page made for the PDF converter never takes it
// from the request: without the setting it is the installation's web folder on disk.
const char* GetRootPath();
const char* GetScriptFileName();                     // SCRIPT_NAME after its last "/"
const char* GetImageFilePath(const char* imageFile, bool absolute);
// Copy with " as &#34;, ' as &#39;, and a newline as "\n" (JavaScript) or "&#13;"; static result.
const char* EscapeHTMLString(const char* text, bool forJavaScript);
void ValueEscapeData(std::string& text);             // for a text inside a JavaScript string
// For a text placed inside a single- or double-quoted script string: backslash, both quotes and
// line ends escaped, '<' written as \x3C so that no "</script>" can end an inline script. The
// result holds no double quote (null gives "").
std::string ScriptString(const char* text);
// For a text inside a script string that itself stands in a double-quoted attribute
// (onclick="return confirm('...')"): ScriptString, then HtmlEscaped, so that the attribute hands the
// script exactly the ScriptString text, whatever quotes, apostrophes or ampersands the text holds.
std::string ScriptStringInAttribute(const char* text);
// For element texts and double-quoted attribute values: & < > " ' as character references (null
// gives "").
std::string HtmlEscaped(const char* text);
// The text with " as &#34; and nothing else changed (null gives ""): for script code inside a
// double-quoted attribute, whose entities must reach the script decoded, and for quoted values.
std::string QuotesAsReferences(const char* text);
// A value written inside a delimited line, in the form the system's own field reader turns back:
// quotes, line ends, backslashes and "&#" would otherwise end the field, break the line or be read
// as something else ("&#34;", "&#13;", "&#10;", "&#92;", "&#38;#"). Other text is unchanged.
std::string ExportFieldText(const char* text);
void stringToJS(std::string& text);                  // HTML entities, control bytes as blanks
void URLEncodeString(std::string& text);             // percent-encodes the reserved characters
