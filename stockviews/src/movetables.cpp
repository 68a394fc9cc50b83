// The names of the entities a set of stored movements names, read a table at a time.
#include "movetables.h"

#include "kstring.h"

#include <cstdlib>

namespace movetables {

bool ReadEntityNames(CMyDB& db, const std::string& where, std::map<std::pair<char, long>, std::string>& names)
{
    // Only the letters the movements name: a module whose entities the company does not use has no
    // table of them.
    std::string letters;
    if (!db.Open("SELECT DISTINCT kmv_ety FROM stk_mov WHERE (%s)", where.c_str()))
        return false;
    while (db.Fetch())
        if (const char letter = EntityLetterOf(db.GetColValue(1)))
            letters += letter;
    db.Close();
    if (db.Error())
        return false;
    std::string query;
    for (const char letter : letters)
        query += strfmt("%sSELECT '%c', rfi, ent_name FROM ent_%c_ent WHERE rfi IN (SELECT kmv_ent FROM stk_mov WHERE "
                        "(%s) AND kmv_ety='%c')",
                        query.empty() ? "" : " UNION ALL ", letter, letter, where.c_str(), letter);
    if (query.empty())
        return true;
    if (!db.Open("%s", query.c_str()))
        return false;
    while (db.Fetch())
        names[{db.GetColValue(1)[0], std::atol(db.GetColValue(2))}] = db.GetColValue(3);
    db.Close();
    return !db.Error();
}

}  // namespace movetables
