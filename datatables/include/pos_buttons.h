#pragma once
// The touch buttons of pos.h built into a string, for a screen that draws a block of many (a
// family's articles) and writes it in large pieces.

#include <string>

// Adds to `html` exactly what DrawPOSControl (pos.h) writes; DrawPOSControl writes what this builds.
void AppendPOSControl(std::string& html, const char* classOrId, const char* title, const char* label,
                      const char* info1, const char* info2, const char* id, const char* link = "");
