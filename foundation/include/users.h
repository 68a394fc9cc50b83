// Users, privileges and the action log.
//
// Each request runs on behalf of one signed-in user, held in the static members of CQuorinUser.
// This module signs users in and out against sys_users, keeps passwords as salted one-way hashes,
// answers the privilege questions every screen asks (profile columns of sys_priv, per-item denials
// of sys_priv_items, price visibility) and writes the action log sys_log.
#pragma once

#include <map>
#include <string>

class CMyDB;

class CQuorinUser {
public:
    CQuorinUser();                      // sets the user id to 0
    ~CQuorinUser();

    static unsigned long GetUserRFI();
    static void SetUserRFI(unsigned long id);
    static const char* GetUserLogin();
    static void SetUserLogin(const char* login);
    static const char* GetUserNameA();
    static void SetUserName(const char* name);
    static unsigned long GetProfile();
    static void SetProfile(unsigned long profile);     // also forgets the IsAdmin answer
    static unsigned long GetDepartment();
    static void SetDepartment(unsigned long department);

    // "p_admin" of the user's profile; asked once until SetProfile.
    static bool IsAdmin();

    // Signs in with the user's local password; signs out when the password is null. True on success.
    static bool RegisterUser(const char* login, const char* password);
    // Signs in a directory user (usr_ldap_uid set, no local password) with the uid that the
    // directory server returned after it verified the user's credentials. Never pass a uid the
    // user typed: the directory's verification is the only proof.
    static bool RegisterDirectoryUser(const char* login, const char* verifiedUid);

    static unsigned long m_nUserRFI;     // sys_users.rfi of the signed-in user; 0 = nobody
    static std::string m_sUserLogin;     // usr_code
    static std::string m_sUserName;      // usr_name
    static unsigned long m_nUserPriv;    // usr_priv: sys_priv.rfi; 0 = no profile
    static unsigned long m_nDepartment;  // usr_pos
    static bool m_bManagerPrivilege;
    static bool m_bManagerPrivilegeChecked;
};

// --- passwords ---------------------------------------------------------------------------------
// The stored form of a new password: scheme, work factor, a fresh random salt and the hash.
// An empty password gives "". A non-empty password that gives "" means the hashing failed (the
// error is recorded).
std::string FWEncrypt(const char* password);
// True when the stored form is not empty and the typed password hashes to it (constant time).
bool VerifyPassword(const char* typed, const char* stored);
// The work of one check at the current work factor, its result thrown away: a sign-in with no
// stored hash to check (an unknown user) answers no sooner than one with a wrong password.
void SpendPasswordCheck(const char* typed);

// --- privileges ----------------------------------------------------------------------------------
// The privilege columns of the profile read last (column name -> its first character).
extern std::map<std::string, char> staticPrivs;

// The privilege columns of sys_priv as a select list, each prefixed with "alias." unless the alias
// is null or "".
std::string PrivilegeColumns(const char* alias);
// The profile's privileges from the current row of `db`, read with PrivilegeColumns from column
// `firstColumn` on (a read that joined the profile's row to another): IsUserAllowed then asks the
// database nothing for that profile. Profile 0 takes nothing.
void TakePrivileges(unsigned long profile, CMyDB& db, unsigned firstColumn);

// 1 when the named column of the user's profile holds "1", else 0.
int IsUserAllowed(const char* column);
// True when the item is denied to the user's profile; answers are cached per process.
bool PrivilegeDenied(char type, long itemId, const char* itemCode);
// True when the user may see no prices in the current area (decided once per process).
bool NoSeePrices();

// --- action log ----------------------------------------------------------------------------------
// Writes one sys_log row; never fails its caller. The mode is a modeType (modeView = 0 usually);
// the object id is a row id or, for event-log entries, a (possibly negative) error code.
// Nothing is written while the company database is unavailable or being created. True when the row
// was written.
bool LogAction(int mode, const char* description, const char* table, long objectId,
               const char* objectInfo, const char* info);
