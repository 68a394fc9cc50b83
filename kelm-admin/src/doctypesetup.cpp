/*
 * Rebuilds the document type table from the built-in definitions and brings the document series
 * into line with it. CheckDefaultDocumentTypes empties the table, writes a row per definition
 * through CheckDocumentType, and then has CreateDefaultSeries walk those rows, because the series
 * copy their fields from saved types. All of this goes through one connection and one unit of
 * work, with the version stored last, so a failure on the way returns before the commit. Texts
 * come from the resource table in the document language, with EN.US as the fallback.
 */
#include "doctypesetup.h"

#include "dbwork.h"

#include "doctypes.h"
#include "params.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Letter(char c)
{
    return std::string(1, c);
}

// The first series row of that filter in the document language; false when there is none.
bool LoadSeries(CDocumentSeries& series, const char* column, const char* value, const char* entLetter = nullptr)
{
    if (!series.RSDeclare(__FILE__, __LINE__))
        return false;
    series.SetFilter("ser_lang", GetDocLangID());
    series.SetFilter(column, value);
    if (entLetter)
        series.SetFilter("ser_ent", entLetter);
    return series.RowLoad(0UL);
}

// Only the text is raised to capitals, so the part must be passed in capitals: "Fatura
// simplificada" contains "SIMPLI", but a lower-case part would not be found.
bool ContainsNoCase(const std::string& text, const char* part)
{
    std::string upper;
    // toupper needs a value in the unsigned char range; passing a negative char, such as an
    // accented Latin-1 letter, would be undefined behaviour.
    for (char c : text)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find(part) != std::string::npos;
}

// Creates the series of the loaded type under that identifier.
bool CreateSeries(CDocumentTypes& types, CDocumentSeries& series, const std::string& id, bool first)
{
    series.RowReset();
    if (!series.RowAdd() || !CopyTypeToSeries(types, series) || !series.Set("ser_id", id.c_str()))
        return false;
    const char doc = *types.GetStr("dty_doc");
    if (*types.GetStr("dty_ent") == 'c') {
        // CopyTypeToSeries has already given ser_c_mnu_u the value of the type, so this can only
        // force it on; the other cases keep what was copied.
        if ((doc == 'I' || doc == 'M' || doc == 'S') && (first || ContainsNoCase(types.GetStr("dty_title"), "SIMPLI")))
            series.Set("ser_c_mnu_u", "1");
        if (doc == 'S' || doc == 'M' || doc == 'W')
            series.Set("ser_c_mnu_e", "1");
    }
    return series.RowSave();
}

// The series work of one type row; false stops the walk.
bool SeriesOfType(CDocumentTypes& types, CDocumentSeries& series, bool first)
{
    const std::string typcod = Letter(*types.GetStr("dty_doc")) + types.GetStr("dty_ent");
    const std::string ent = types.GetStr("dty_ent");
    std::string id = types.GetStr("dty_id");
    // Take a type "Ic" with identifier "FT". If a series of that type code exists, its family is
    // refreshed, and another is added only when no series answers to "FT" for that entity. If none
    // exists but "FT" is taken, the new one becomes "FT1". If neither exists, it is created as
    // "FT". On a first run the second lookup is skipped, so the identifier stays as it is.
    if (LoadSeries(series, "ser_typcod", typcod.c_str())) {
        const unsigned long rfi = static_cast<unsigned long>(series.GetInt("rfi"));
        if (!series.RowModifyLoaded() || !series.Set("ser_docfam", types.GetStr("dty_docfam")) || !series.RowSave()) {
            TrackError(errProgram, "Cannot modify current series %lu", rfi);
            return false;
        }
        if (LoadSeries(series, "ser_id", id.c_str(), ent.c_str()))
            return true;
    } else if (!first && LoadSeries(series, "ser_id", id.c_str(), ent.c_str())) {
        id += "1";   // the identifier belongs to a series of another type
    }
    if (!CreateSeries(types, series, id, first)) {
        TrackError(errProgram, "CreateDefaultSeries2");
        return false;
    }
    return true;
}

}  // namespace

bool GetDocTypeResource(const char* key, std::string& text, const char* language, const char* type)
{
    CSysResources resources;
    auto load = [&](const char* lang) {
        return resources.RSDeclare(__FILE__, __LINE__) && resources.SetFilter("res_lang", lang) &&
               resources.SetFilter("res_type", type) && resources.SetFilter("res_key", key) && resources.RowLoad(0UL);
    };
    const bool english = std::strcmp(language, "EN.US") == 0;
    if (load(language)) {
        text = english ? resources.GetStr("res_rid") : resources.GetStr("res_data");
    } else {
        // English has nothing to fall back on, so a missing EN.US row fails at once. On failure
        // text keeps its old content, which is why CheckDocumentType clears the description
        // itself.
        if (english || !load("EN.US"))
            return false;
        text = resources.GetStr("res_data");
    }
    text = qvStringToClearText(text.c_str());
    return true;
}

bool CheckDocumentType(CDocumentTypes& types, const char* id, const char* title, char docLetter, char entLetter,
                       char family, unsigned position, bool numbered)
{
    // The flag stays on for 'C' and 'D' only with entity 'c', for 'K' and 'Y' only with 's', and
    // for other letters with either. The pair 'C' and 's' is still written, but with dty_c_mnu_u
    // at "0".
    bool available = true;
    if (docLetter == 'C' || docLetter == 'D')
        available = entLetter == 'c';
    else if (docLetter == 'K' || docLetter == 'Y')
        available = entLetter == 's';
    const char* language = GetDocLangID();
    std::string seriesId;
    if (!GetDocTypeResource(Letter(docLetter).c_str(), seriesId, language, "DOC-ID")) {
        TrackError(errProgram, "Bad language source for series '%s' (%c%c) in %s", id, docLetter, entLetter, language);
        return false;
    }
    // An empty resource is accepted, unlike a missing one, and leaves the caller's identifier in
    // use.
    if (seriesId.empty())
        seriesId = id;
    std::string description;
    if (!GetDocTypeResource(id, description, language, "DOC-INFO"))
        description.clear();

    CMyDB* db = types.GetDatabase();
    const std::string typcod = Letter(docLetter) + entLetter;
    // The delete goes by the letter pair without the language, so a change of document language
    // replaces the row instead of adding a second one for the same pair.
    bool ok = types.ExecDelete(("dty_doc='" + db->EscapeSQLString(Letter(docLetter)) + "' AND dty_ent='" +
                                db->EscapeSQLString(Letter(entLetter)) + "'")
                                   .c_str());
    types.RowReset();
    ok = ok && types.RowAdd() && types.Set("dty_lang", language) && types.Set("dty_id", seriesId.c_str()) &&
         types.Set("dty_doc", Letter(docLetter).c_str()) && types.Set("dty_ent", Letter(entLetter).c_str()) &&
         types.Set("dty_typcod", typcod.c_str()) && types.Set("dty_title", qvString2(language, title)) &&
         types.Set("dty_docfam", Letter(family).c_str()) && types.Set("dty_mod", "#") &&
         types.Set("dty_numd", numbered ? "1" : "0") && types.Set("dty_c_mnu_u", available ? "1" : "0") &&
         types.Set("dty_o_sel", static_cast<unsigned long>(position)) && types.Set("dty_descr", description.c_str()) &&
         types.RowSave();
    if (ok) {
        // Series that already exist get their family here, asked by type code once the new row is
        // saved.
        const char familyNow = static_cast<char>(CDocumentTypes::GetDocFamily(typcod.c_str()));
        ok = db->Execute("UPDATE doc_series SET ser_docfam='%s' WHERE ser_typcod='%s'",
                         db->EscapeSQLString(Letter(familyNow)).c_str(), db->EscapeSQLString(typcod).c_str());
    }
    if (!ok)
        TrackError(errProgram, "Failed CheckDocumentType");
    return ok;
}

// Fills a series row that the caller has added and will save. ser_id is left out, because
// CreateSeries may have to give one that differs from the type's.
bool CopyTypeToSeries(CDocumentTypes& type, CDocumentSeries& series)
{
    const bool numbered = *type.GetStr("dty_numd") == '1';
    const std::string typcod = Letter(*type.GetStr("dty_doc")) + type.GetStr("dty_ent");
    return series.Set("ser_lang", GetDocLangID()) && series.Set("ser_dty", type.GetInt("rfi")) &&
           series.Set("ser_doc", type.GetStr("dty_doc")) && series.Set("ser_mod", type.GetStr("dty_mod")) &&
           series.Set("ser_ent", type.GetStr("dty_ent")) && series.Set("ser_typcod", typcod.c_str()) &&
           series.Set("ser_title", type.GetStr("dty_title")) && series.Set("ser_descr", type.GetStr("dty_descr")) &&
           series.Set("ser_docfam", type.GetStr("dty_docfam")) && series.Set("ser_sqno", "1") &&
           series.Set("ser_numd", type.GetStr("dty_numd")) && series.Set("ser_copies", numbered ? 2L : 1L) &&
           series.Set("ser_o_sel", type.GetInt("dty_o_sel")) && series.Set("ser_c_mnu_u", type.GetStr("dty_c_mnu_u")) &&
           series.Set("ser_p_loading", "0") && series.Set("ser_p_lang", ".") && series.Set("ser_p_lines", "999") &&
           series.Set("ser_p_copies", "1") && series.Set("ser_p_model", "99") && series.Set("ser_p_logo", "9") &&
           series.Set("ser_dft", "0");
}

bool CreateDefaultSeries(bool first, CMyDB* database)
{
    CDocumentTypes types;
    CDocumentSeries series;
    // On the caller's connection both tables can see type rows that its work has written but not
    // yet committed.
    if (database) {
        types.SetDatabase(*database);
        series.SetDatabase(*database);
    }
    if (!types.RSDeclare(__FILE__, __LINE__) || !types.RSOpen()) {
        TrackError(errProgram, "CreateDefaultSeries");
        return false;
    }
    // The rows first: the series work runs queries on the same connection.
    std::vector<unsigned long> rows;
    while (types.RSFetch())
        rows.push_back(static_cast<unsigned long>(types.GetInt("rfi")));
    types.RSClose();
    // The first type that fails ends the walk, and the types after it get no series.
    for (unsigned long rfi : rows)
        if (!types.RowLoad(rfi) || !SeriesOfType(types, series, first))
            return false;
    return true;
}

bool CheckDefaultDocumentTypes(bool first)
{
    CMyDB db;
    if (!db.OpenDatabase())
        return false;
    // Declared after db, so it is destroyed before the connection it works on. The early returns
    // below leave without Commit.
    DatabaseWork work(db);
    if (!work.Open())
        return false;
    CDocumentTypes types;
    types.SetDatabase(db);
    // Emptying the table also drops types that are no longer among the definitions.
    if (!db.ExecuteString("DELETE FROM doc_types"))
        return false;
    for (const auto& [key, defs] : GetDocDefs()) {
        if (!CheckDocumentType(types, defs.code, defs.title, defs.docLetter, defs.entLetter,
                               static_cast<char>(defs.family), defs.order, defs.flag)) {
            TrackError(errProgram, "CheckDefaultDocumentTypes");
            return false;
        }
    }
    if (!CreateDefaultSeries(first, &db))
        return false;
    // Only on a first run, so that a later check does not overwrite what ser_c_mnu_u was set to
    // since. It must follow CreateDefaultSeries, which copies the type's value into that column.
    if (first && !db.ExecuteString("UPDATE doc_series SET ser_c_mnu_u='0' WHERE ser_typcod='Ec'"))
        return false;
    // Written through the same connection, so the version is committed together with the tables it
    // describes.
    CSysParams parameters;
    parameters.SetDatabase(db);
    if (!parameters.SaveParam("docs_ver", static_cast<unsigned long>(GetVersionInt())) || !work.Commit())
        return false;
    CParams::Save("docs_ver", static_cast<unsigned long>(GetVersionInt()));   // the process's map in step
    return true;
}
