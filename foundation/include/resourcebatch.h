#pragma once
// Resource strings read a few at a time across languages (resources.h reads a language whole): for a
// page that shows a handful of keys each in a language of its own, such as a list of languages each
// named in its own words, where reading every text of each language would cost more than the page.

#include <string>
#include <utility>
#include <vector>

// Reads the texts of the keys, each in its own language (pairs of language and key), with one query,
// so that qvString2 answers them from then on without reading those languages whole, exactly as it
// would have answered (a key without a row in its language gives the English text). English,
// languages already read, keys already answered and keys without "_" are left out; nothing is kept
// when the query fails (qvString2 then reads as it always does).
void ReadTextsInLanguages(const std::vector<std::pair<std::string, std::string>>& languageKeys);
