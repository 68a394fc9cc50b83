#pragma once
// Text helpers of the page frame.

#include "control_text.h"

#include <string>

// The page frame escapes element texts and attribute values as the controls do.
using controltext::HtmlEscaped;
// A URL safe inside a script string and an attribute: quotes, backslashes, angle brackets, blanks
// and control characters are percent-encoded ("&amp;" first becomes "&").
std::string ScriptSafeUrl(const char* url);
// A request variable counts as set when it is neither empty nor "0".
bool VarIsSet(const char* name);
// The product name shown in the banner and the head: the setting KELM_PRODUCT_NAME, else "Kelm".
const char* ProductName();
