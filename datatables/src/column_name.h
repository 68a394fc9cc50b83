#pragma once
// The test the tables' hooks (OnAddOptions, OnDrawField ...) make on the column they are called for.

#include <cstring>

namespace columnname {

// True when the hook's column `name`, which may be null, is `column`.
inline bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }

}  // namespace columnname
