// The signed-in user and signing in and out.
#include "users.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "dbcolumns.h"

#include <cstdlib>
#include <string>

unsigned long CQuorinUser::m_nUserRFI = 0;
std::string CQuorinUser::m_sUserLogin;
std::string CQuorinUser::m_sUserName;
unsigned long CQuorinUser::m_nUserPriv = 0;
unsigned long CQuorinUser::m_nDepartment = 0;
bool CQuorinUser::m_bManagerPrivilege = false;
bool CQuorinUser::m_bManagerPrivilegeChecked = false;

namespace {
// The columns a sign-in reads, in this order.
const char* const kUserColumns =
    "SELECT rfi,usr_name,usr_priv,usr_pos,usr_s_cac,usr_kup,usr_srep,usr_pw FROM sys_users WHERE ";

struct UserRow {
    unsigned long rfi = 0;
    std::string name, storedPassword;
    unsigned long profile = 0, department = 0;
    long cashFlag = 0, priceList = 0, salesRep = 0;
};

long Number(const char* text) { return std::strtol(text ? text : "", nullptr, 10); }

// The first row of sys_users matching the condition (already escaped); false when none.
bool ReadUserRow(CMyDB& db, const std::string& condition, UserRow& row) {
    if (!db.Open("%s%s", kUserColumns, condition.c_str())) return false;
    bool found = db.Fetch();
    if (found) {
        row.rfi = static_cast<unsigned long>(Number(db.GetColValue(1)));
        row.name = db.GetColValue(2);
        row.profile = static_cast<unsigned long>(Number(db.GetColValue(3)));
        row.department = static_cast<unsigned long>(Number(db.GetColValue(4)));
        row.cashFlag = Number(db.GetColValue(5));
        row.priceList = Number(db.GetColValue(6));
        row.salesRep = Number(db.GetColValue(7));
        row.storedPassword = db.GetColValue(8);
    }
    db.Close();
    return found && row.rfi != 0;
}

// One code column of a row, without leading blanks; "" when the id is 0 or no row exists.
std::string CodeOf(const char* column, const char* table, long id) {
    if (id == 0) return "";
    return TrimLeft(SelectString("SELECT %s FROM %s WHERE rfi=%ld", column, table, id));
}

void ClearUser() {
    CQuorinUser::m_nUserRFI = 0;
    CQuorinUser::m_sUserLogin.clear();
    CQuorinUser::m_sUserName.clear();
}

bool AcceptUser(const UserRow& row, const char* login) {
    CQuorinUser::m_nUserRFI = row.rfi;
    CQuorinUser::m_sUserName = row.name;
    CQuorinUser::SetProfile(row.profile);
    CQuorinUser::m_nDepartment = row.department;
    VarSetBool("usr_s_cac", row.cashFlag != 0);
    VarSetN("uprices", row.priceList);
    VarSetString("uprices_id", CodeOf("kpl_id", "stk_pricelist", row.priceList));
    VarSetN("usr_srep", row.salesRep);
    VarSetString("usr_srep_id", CodeOf("ent_id", "ent_r_ent", row.salesRep));
    CQuorinUser::m_sUserLogin = login ? login : "";
    LogAction(modeView, "_sLog_in", "sys_users", static_cast<long>(row.rfi), row.name.c_str(), nullptr);
    return true;
}

bool SignOut() {
    CQuorinUser::m_sUserLogin.clear();
    CQuorinUser::m_sUserName.clear();
    unsigned long id = Session.GetN("urfi");
    if (id == 0) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eLogout_failed"));
        return false;
    }
    std::string name;
    CMyDB* db = GetDatabase();
    if (db && db->Open("SELECT usr_code, usr_name FROM sys_users WHERE rfi=%lu", id)) {
        if (db->Fetch()) name = db->GetColValue(2);
        db->Close();
    }
    unsigned long sid = Session.GetSID(true);
    // Void: the process's user is cleared above whatever the row says; a failure is in the error list.
    if (db && sid) (void)db->Execute("UPDATE sys_sid SET config='/' WHERE rfi=%lu", sid);
    std::string sessionText = sid ? std::to_string(sid) : "";
    LogAction(modeView, "_sLog_out", "sys_users", static_cast<long>(id), name.c_str(), sessionText.c_str());
    return true;
}
}  // namespace

CQuorinUser::CQuorinUser() { m_nUserRFI = 0; }
CQuorinUser::~CQuorinUser() = default;

unsigned long CQuorinUser::GetUserRFI() { return m_nUserRFI; }
void CQuorinUser::SetUserRFI(unsigned long id) { m_nUserRFI = id; }
const char* CQuorinUser::GetUserLogin() { return m_sUserLogin.c_str(); }
void CQuorinUser::SetUserLogin(const char* login) { m_sUserLogin = login ? login : ""; }
const char* CQuorinUser::GetUserNameA() { return m_sUserName.c_str(); }
void CQuorinUser::SetUserName(const char* name) { m_sUserName = name ? name : ""; }
unsigned long CQuorinUser::GetProfile() { return m_nUserPriv; }
unsigned long CQuorinUser::GetDepartment() { return m_nDepartment; }
void CQuorinUser::SetDepartment(unsigned long department) { m_nDepartment = department; }

void CQuorinUser::SetProfile(unsigned long profile) {
    m_nUserPriv = profile;
    m_bManagerPrivilegeChecked = false;
}

bool CQuorinUser::IsAdmin() {
    if (!m_bManagerPrivilegeChecked) {
        m_bManagerPrivilege = IsUserAllowed("p_admin") != 0;
        m_bManagerPrivilegeChecked = true;
    }
    return m_bManagerPrivilege;
}

bool CQuorinUser::RegisterUser(const char* login, const char* password) {
    if (!password) return SignOut();
    ClearUser();
    CMyDB* db = GetDatabase();
    if (!db || !db->OpenDatabase()) return false;
    std::string code = db->EscapeSQLString(login ? login : "");
    UserRow row;
    // Unknown, disabled or without a local password: the same hashing as a wrong password, so that
    // the answer's time does not tell which users exist.
    if (!ReadUserRow(*db, "usr_code='" + code + "' AND (usr_disabled IS NULL OR usr_disabled<>'1')", row) ||
        row.storedPassword.empty()) {
        SpendPasswordCheck(password);
        return false;
    }
    if (!VerifyPassword(password, row.storedPassword.c_str())) return false;
    return AcceptUser(row, login);
}

bool CQuorinUser::RegisterDirectoryUser(const char* login, const char* verifiedUid) {
    ClearUser();
    if (!verifiedUid || Number(verifiedUid) == 0) return false;
    CMyDB* db = GetDatabase();
    if (!db || !db->OpenDatabase()) return false;
    std::string code = db->EscapeSQLString(login ? login : "");
    std::string uid = db->EscapeSQLString(verifiedUid);
    UserRow row;
    if (!ReadUserRow(*db,
                     "usr_code='" + code + "' AND usr_ldap_uid='" + uid +
                         "' AND usr_disabled='0' AND (usr_pw IS NULL OR usr_pw='')",
                     row))
        return false;
    return AcceptUser(row, login);
}
