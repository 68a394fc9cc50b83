#pragma once
// Links shared by the side menu and the home page's task alerts (private to kelmapp).

#include <string>

// The item link that opens another program of the installation in a window of its own (the client
// function open_app); the address is escaped for a script string inside the onclick attribute.
std::string OpenAppLink(const char* address);
// A link of BuildQueryLine with its "&amp;" turned into "&", for a script rather than an attribute.
std::string PlainQueryLine(const std::string& built);
