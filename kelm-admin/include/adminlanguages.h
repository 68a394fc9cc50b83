#pragma once
// The languages screen of the administration ("sapp" = "sys_lang") and the marks of the languages
// that have resource strings.
//
//   AdminLanguagesForm   sys_lang as a table screen: "_aCheck_Languages" in the list toolbar reloads
//                        the resource strings and marks the languages in use; the row of the
//                        document language is written in bold
//   UpdateUsedLanguages  lng_s_used = '1' exactly for the languages the resource-strings table holds
//                        strings of (also run by the backup page and the database upgrade)

#include "systables2.h"

#include <string>

class CKelmModule;

class AdminLanguagesForm : public CSysLanguages {
public:
    explicit AdminLanguagesForm(CKelmModule* module = nullptr);

    // "_aCheck_Languages": reload the strings, set the interface language again (drops the cached
    // translations), tell the user, mark the languages in use; then the table screen's own.
    bool OnHome() override;
    // Each listed column aligned by its kind; a link of class "iLnk" in a selection list; the
    // document language's row in bold; lng_name shows its translation.
    unsigned ListRow(CHtml* html) override;
    // In the list state the selecting controls are followed by "_aCheck_Languages".
    void DrawSelectingControls(CProtoToolbar& toolbar) override;

private:
    std::string m_sDocLang;                           // the document language at construction
};

// Marks every sys_lang row used when the resource-strings table holds strings of its language and
// unused otherwise. True when every statement succeeded; false when sys_lang cannot be read.
bool UpdateUsedLanguages();
