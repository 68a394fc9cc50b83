#pragma once
// Text helpers shared by the control writers, form fields, menus and toolbars.

#include "cgi_output.h"

#include <string>

namespace controltext {

// The name as written into the page: one leading '_' dropped.
const char* WithoutUnderscore(const char* name);

// The resource text of a key (a text not starting with '_' comes back as it is); "" for null.
const char* Translate(const char* key);

// For a text placed inside a single- or double-quoted script string: the foundation's escaper.
using ::ScriptString;

// For element text and double-quoted attribute values: the foundation's escaper.
// (Script code in an attribute takes the foundation's QuotesAsReferences instead, so that the
// entities a caller already wrote, "&amp;" in addresses, reach the script decoded.)
using ::HtmlEscaped;

bool IsEmpty(const char* text);
inline const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace controltext
