#pragma once
// Text helpers shared by the control writers, form fields, menus and toolbars.

#include <string>

namespace controltext {

// The name as written into the page: one leading '_' dropped.
const char* WithoutUnderscore(const char* name);

// The resource text of a key (a text not starting with '_' comes back as it is); "" for null.
const char* Translate(const char* key);

// For a text placed inside a single- or double-quoted script string: backslash, both quotes and
// line ends escaped, '<' written as \x3C so that no "</script>" can end an inline script. The result
// holds no double quote, so it may also sit inside a double-quoted attribute.
std::string ScriptString(const char* text);

// For a double-quoted HTML attribute value: & < > " ' as character references.
std::string AttributeText(const char* text);

// For script code placed in a double-quoted attribute: only the double quote is replaced, so the
// entities a caller already wrote ("&amp;" in addresses) reach the script decoded.
std::string AttributeScript(const char* script);

bool IsEmpty(const char* text);
inline const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace controltext
