// The interface language of a request: the first valid choice of a fixed chain.
#include "appshell.h"

#include "languagehelper.h"
#include "params.h"

#include "cgi_input.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

namespace {

// SelectLanguage saves the choice under this key and reads it back by it, so both must build it
// here.
std::string AddressParameter() { return std::string("LANG_") + cgiGetInfo(2); }

// The language of sys_lang marked as the default, read into 16 characters.
std::string DefaultOfLanguageTable()
{
    // Without a database the buffer stays empty, and IsValidLanguage turns an empty code down.
    char language[16] = {};
    if (CQuorinDB::m_bDatabaseAvailable)
        SelectSingleString("SELECT lng_id FROM sys_lang WHERE lng_dft='1'", language, sizeof language);
    return language;
}

std::string StoredParameter(const char* name)
{
    std::string value;
    CParams::Restore(name, value);
    return value;
}

}  // namespace

bool IsValidLanguage(const char* code)
{
    // Null, empty and all-blank codes are refused before any lookup.
    const std::string text = code ? code : "";
    if (text.find_first_not_of(' ') == std::string::npos)
        return false;
    CMyDB* db = GetDatabase();
    if (CQuorinDB::m_bDatabaseAvailable && db) {
        const std::string quoted = db->EscapeSQLTextData(code);
        // A code needs both its table row and its resources here; failing either, it still gets
        // the lookup in known below.
        if (db->ExistAny("sys_lang WHERE lng_id='%s'", quoted.c_str()) && ResourceLanguageExists(code))
            return true;
    }
    COptions known;
    CLanguageHelper languages(known);
    return known.LookupKeyUnsafe(code) != nullptr;
}

void CLogin::SelectLanguage()
{
    std::string asked = GetCGIValue("lang");
    if (asked.empty())
        asked = GetCGIValue("ui_lang");
    std::string chosen;
    if (IsValidLanguage(asked.c_str())) {
        // Only a language asked for in the request is remembered under the address key.
        CParams::Save(AddressParameter().c_str(), asked.c_str());
        chosen = asked;
    } else if (IsValidLanguage(Session.Get("langID"))) {
        // The session already holds this code, so the store at the end is skipped.
        SetLangID(Session.Get("langID"));
        return;
    } else {
        // A value of "de-AT,en" gives "DE".
        const std::string accepted = ToUpper(std::string(cgiGetInfo(7)).substr(0, 2));
        // The whole list is built before the loop starts, so the default is read from the table
        // even when an earlier candidate wins.
        for (const std::string& candidate : {StoredParameter(AddressParameter().c_str()), StoredParameter("uiLanguage"),
                                             std::string(GetDocLangID()), accepted, DefaultOfLanguageTable()})
            if (IsValidLanguage(candidate.c_str())) {
                chosen = candidate;
                break;
            }
        // This last resort is taken without a check.
        if (chosen.empty())
            chosen = "EN.US";
    }
    Session.Set("langID", chosen.c_str());
    SetLangID(chosen.c_str());
}
