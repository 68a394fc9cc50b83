// Module privileges of the signed-in user, and the company-wide switches of the request.

#include "privileges.h"

#include "appcontext.h"
#include "basicapp.h"
#include "company.h"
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

enum Known : int { kUnknown = -1, kNo = 0, kYes = 1 };

Known s_portugal = kUnknown;
Known s_globalSalesTax = kUnknown;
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

bool IsPortugalLaw()
{
    if (s_portugal != kUnknown)
        return s_portugal == kYes;
    CSysCompany* company = GetCompany();
    bool newDatabase = VarGet("NewDB")[0] != '\0';
    // Asked before the company row is loaded: no answer yet, ask again later.
    if (!company || (!newDatabase && company->GetCurrentRFI() == 0))
        return false;
    s_portugal = company->InPortugal() ? kYes : kNo;
    return s_portugal == kYes;
}

void ResetCompanySwitches()
{
    s_portugal = kUnknown;
    s_globalSalesTax = kUnknown;
}

bool GlobalSalesTaxEnabled()
{
    if (s_globalSalesTax != kUnknown)
        return s_globalSalesTax == kYes;
    CSysCompany* company = GetCompany();
    if (!company)
        return false;
    bool salesTax = company->RequestsSalesTax();
    s_globalSalesTax = salesTax ? kYes : kNo;
    return salesTax;
}

void SetIntegrityChecking() { s_integrityChecking = true; }

bool IsIntegrityChecking() { return s_integrityChecking; }
