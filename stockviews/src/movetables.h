// What the letters of a stored movement or number mean: the tables they name and the direction of
// a movement type. The letters come from stored rows, so only the system's own letters make a table
// name; any other gives none and no SQL is run.
#pragma once

#include <cstring>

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

}  // namespace movetables
