// What the letters of a stored movement or number mean: the tables they name and the direction of
// a movement type. The letters come from stored rows, so only the system's own letters make a table
// name; any other gives none and no SQL is run.
#pragma once

#include "mydb.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace movetables {

// Entity tables (ent_<letter>_ent): customers, suppliers, sales representatives.
inline bool IsEntityLetter(char letter) { return letter != 0 && std::strchr("csr", letter) != nullptr; }
// Document tables (doc_<letter>_dhd, doc_<letter>_dit): customers, suppliers, articles.
inline bool IsDocumentLetter(char letter) { return letter != 0 && std::strchr("csa", letter) != nullptr; }
// A stored one-letter text that is one of those letters (a longer text never is).
inline char EntityLetterOf(const char* text)
{
    return text && text[0] && !text[1] && IsEntityLetter(text[0]) ? text[0] : 0;
}
inline char DocumentLetterOf(const char* text)
{
    return text && text[0] && !text[1] && IsDocumentLetter(text[0]) ? text[0] : 0;
}

// Movement types A to G bring stock in, M to S take it out; other letters move nothing.
inline bool IsEntryType(char type) { return type >= 'A' && type <= 'G'; }
inline bool IsExitType(char type) { return type >= 'M' && type <= 'S'; }

// The names of the entities the movements `where` selects (a condition on stk_mov), by (letter,
// record), in two statements whatever their number: the letters the movements name, then one read of
// every named table. False when a read failed (the database recorded it); `names` is then partial.
bool ReadEntityNames(CMyDB& db, const std::string& where, std::map<std::pair<char, long>, std::string>& names);

}  // namespace movetables
