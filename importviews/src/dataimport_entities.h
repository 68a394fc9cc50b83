#pragma once
// What the customer and supplier importer shares with the document importer built on it.

#include "dataimport.h"

#include <string>

namespace dataimport_entities {

// Contacts one row may bring.
constexpr int kContactSlots = 8;
// ent_name and adr_1 longer than this are split into the next column (ent_name2, adr_2).
constexpr int kSplitWidth = 40;

// The row's value of the column; null when the row ends before it.
const std::string* ValueOf(const ImportColDefsStruct& definition, const StringArray& values);

// "<column>='<text>'" with the text escaped for the table's connection.
std::string Equals(CKelmTable& table, const char* column, const std::string& text);

}  // namespace dataimport_entities
