#pragma once
// What the document screens' test programs share: a program object in the documents module that
// needs no sign-in, and the start of a request in a day-first company whose documents are in
// Portuguese, on the customer side of the documents area, with the first user signed in.

#include "basicapp.h"
#include "kelmmodule.h"

#include "appcontext.h"
#include "sysconfig.h"
#include "users.h"

#include "test_page_host.h"

#include <string>

class CDocumentTestHost : public CBasicApp {
public:
    explicit CDocumentTestHost(const char* name) : CBasicApp(name, ""), m_sScript(std::string(name) + ".cgi") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sDocuments"; }
    const char* ScriptName() override { return m_sScript.c_str(); }
    bool Authenticate() override { return true; }

private:
    std::string m_sScript;
};

// StartTestProgram and the settings above; false: the program returns cgi_exit.
inline bool StartDocumentProgram(const char* name, int argc, char** argv)
{
    if (!StartTestProgram(name, argc, argv))
        return false;
    UseDayFirstCompany();
    SetDocLangID("PT");
    Frame.SetAreaCode("D");
    Frame.SetEntType(etCustomer);
    CQuorinUser::SetUserRFI(1);
    return true;
}
