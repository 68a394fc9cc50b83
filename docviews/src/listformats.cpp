/*
 * Builds the short texts that list rows show: a status label, translated once and then kept for
 * the life of the process, and a one-line entity caption.
 */
#include "listformats.h"

#include "dockinds.h"
#include "kstring.h"
#include "resources.h"

#include <map>
#include <string>

const char* ShortStatusLabel(const char* typcod, const char* status)
{
    // Lists ask for the same few labels on every row; the translation costs a lookup each time.
    static std::map<std::string, std::string> cache;
    const char letter = status ? status[0] : '\0';
    std::string key = typcod ? typcod : "";
    key += letter;
    auto found = cache.find(key);
    if (found == cache.end()) {
        std::string label;
        if (letter != '1') {
            const char shortStatus[2] = {letter, '\0'};
            std::string rest;
            BreakString(qvString2(nullptr, GetDocStatus(shortStatus, false)), 5, label, rest);
        }
        found = cache.emplace(key, label).first;
    }
    // The pointer stays valid after later calls, because a map never moves its entries and nothing
    // erases them.
    return found->second.c_str();
}

std::string EntityCaption(const ent_stru& entity)
{
    std::string caption = TrimLeft(entity.ent_id);
    // An id of blanks trims to nothing and then gets no dash.
    if (!caption.empty())
        caption += " - ";
    caption += entity.ent_name;
    caption += ' ';
    caption += entity.ent_name2;
    if (entity.ent_taxid[0])
        caption += strfmt(" (%s)", entity.ent_taxid);
    return caption;
}
