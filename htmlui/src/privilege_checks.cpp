// Module privileges of the signed-in user, and the integrity flag of the request.

#include "privileges.h"

#include "appcontext.h"
#include "basicapp.h"
#include "kelmtable.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The administration program is not subject to module privileges.
constexpr unsigned kAdministrationProgram = 9090;

bool s_integrityChecking = false;

char LowerLetter(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// "p_<area>_<operation>"
bool AskModulePrivilege(char area, char operation)
{
    char name[8];
    snprintf(name, sizeof name, "p_%c_%c", LowerLetter(area), operation);
    return IsUserAllowed(name) != 0;
}

}  // namespace

char GetPrivValue(const char* name)
{
    IsUserAllowed(name);   // loads the user's privileges
    auto found = staticPrivs.find(name ? name : "");
    return found == staticPrivs.end() ? 0 : found->second;
}

void ForceAllowed(const char* name)
{
    // Loaded first, so that the first load of the request does not replace the entry.
    IsUserAllowed(name);
    staticPrivs[name ? name : ""] = '1';
}

bool CheckModulePermission(char operation)
{
    CBasicApp* app = GetApp();
    if (app && app->AppNumber() == kAdministrationProgram)
        return true;
    if (operation == 0)
        return false;
    const char* area = Frame.GetAreaCode();
    if (!area || !*area)
        return false;
    return AskModulePrivilege(area[0], operation);
}

bool CheckPermissions(const char* moduleID)
{
    if (!moduleID || !*moduleID)
        return false;
    return AskModulePrivilege(moduleID[0], 'v');
}

bool UserAccessToModule(unsigned appID)
{
    const char* area = GetFrameID(appID);
    if (!area || std::strlen(area) != 1)
        return true;
    return AskModulePrivilege(area[0], 'v');
}

void SetIntegrityChecking() { s_integrityChecking = true; }

bool IsIntegrityChecking() { return s_integrityChecking; }
