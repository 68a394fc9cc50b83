#pragma once
// JSON string contents: a backslash before backslashes and double quotes, \n \r \t for the line
// ends and tabs, \u00XX for the other control characters and \u003c for "<".

#include <string>

std::string JsonStringText(const std::string& text);
