// sys_batch: work records of long processes; sys_menu: menu entries added by an administrator.

#include "systables2.h"

#include "basicapp.h"
#include "company.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <string>

// Sets up two administrative tables and expands the placeholders of a menu link. The batch table
// is a plain schema that users can neither add to nor modify, while the menu table supplies its
// own drop-down choices through OnAddOptions. ParseAddress rewrites a link in place, drawing on
// the current login and on CompanyName, and passes both through PercentEncoded so that they cannot
// break the address apart.
CSysBatch::CSysBatch(CKelmModule* module) : CKelmForm(module)
{
    // pid, sid, id and text carry no table prefix: long processes address them by these names.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "pid", ftInteger, fdtLong, 0);
    AddCol(0, 0, "sid", ftText, fdtChar, 20, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "id", ftText, fdtChar, 30, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "intval", ftInteger, fdtLong, 0);
    AddCol(0, 0, "text", ftText, fdtChar, 80);
    HideFromMenus();
    NoAdd();
    NoModify();
}

CSysMenu::CSysMenu(CKelmModule* module) : CKelmForm(module)
{
    // mnu_app and mnu_priv are drop-downs whose choices come from OnAddOptions, so renaming either
    // column means changing the name tested there too.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "mnu_app", ftDropDown, fdtChar, 20, "_sApplication", nullptr, nullptr, nullptr, 2);
    AddCol(1, kDispFlagsDefaultList, "mnu_title", ftText, fdtChar, 20, "_sTitle");
    AddCol(1, kDispFlagsDefaultList, "mnu_descr", ftText, fdtChar, 254, "_sDescription");
    AddCol(1, kDispFlagsDefaultList, "mnu_link", ftText, fdtChar, 254, "_sLink");
    AddCol(0, kDispFlagsDefault, "mnu_params", ftTextArea, fdtText, 8192, "_sMenu_Parameters");
    AddCol(0, kDispFlagsDefaultList, "mnu_priv", ftDropDown, fdtLong, 0, "_sPrivileges_Profile", "_sPrivileges");
    AddCol(0, kDispFlagsDefaultList, "mnu_admin", ftCheckBox, fdtChar, 1, "_sAdministration");
    AddCol(0, kDispFlagsDefaultList, "mnu_disabled", ftCheckBox, fdtChar, 1, "_sDisabled");
}

bool CSysMenu::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "mnu_app") {
        // The blank value is a real choice here: an entry with no application stored belongs to
        // production.
        options.Add("", "_sProduction");
        options.Add("Ledger", "_sFinance");
        return true;
    }
    if (column == "mnu_priv") {
        // Profile 0 stands for everybody and is added ahead of the profiles read from sys_priv.
        const std::string all = std::string("(") + qvString2(nullptr, "_sAll") + ")";
        options.Add(std::string("0"), all);
        FillOptions(options, "SELECT rfi, pri_priv FROM sys_priv");
        return true;
    }
    // Also reached for a null name, which was turned into an empty string above.
    return false;
}

bool CSysMenu::OnLookupData(CCol*, CCol*, bool) { return false; }

namespace {

// Everything but the unreserved characters of an address is percent-encoded, so a value such as
// "Silva & Filhos" stays one query value.
std::string PercentEncoded(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Iterating as unsigned char keeps c >> 4 within 0 to 15 for bytes above 127; a signed value
    // would index kHex out of range. A space (0x20) becomes %20 and an ampersand (0x26) becomes
    // %26.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

std::string CompanyName()
{
    // A running application decides the name even if it returns an empty one; the static member
    // and then the stored variable serve only when there is none.
    if (CBasicApp* app = GetApp())
        return app->GetCompanyName();
    if (!CSysCompany::m_sCompanyName.empty())
        return CSysCompany::m_sCompanyName;
    return VarGet("cmpName");
}

}  // namespace

bool CSysMenu::ParseAddress(std::string& address)
{
    // Built apart from the input so that inserted values are not scanned again. With login "ana",
    // "x?u=%u" becomes "x?u=ana". Matching is case-sensitive, so an escape such as %C3 or %20
    // passes through unchanged.
    std::string expanded;
    for (size_t i = 0; i < address.size(); ++i) {
        // A percent sign at the very end sees '\0' here and is copied as it stands.
        const char next = i + 1 < address.size() ? address[i + 1] : '\0';
        if (address[i] == '%' && next == 'u') {
            expanded += PercentEncoded(CQuorinUser::m_sUserLogin);
            ++i;
        } else if (address[i] == '%' && next == 'c') {
            expanded += PercentEncoded(CompanyName());
            ++i;
        } else {
            expanded += address[i];
        }
    }
    address = expanded;
    return true;
}
