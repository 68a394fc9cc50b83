// Signing in: typed credentials, the user of the session on later requests, log-off, a change of
// browser (seat), and what follows right after a sign-in.
#include "appshell.h"

#include "road_private.h"

#include "params.h"
#include "systables.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <string>

std::string CLogin::m_sSeatID;

namespace {

// The user's values that the session carries from the sign-in on.
const char* const kUserValues[] = {"unam", "U_id", "urfi", "udt", "usr_pos", "uprices", "usr_s_cac", "usr_srep",
                                   "usr_srep_id"};
// What RegisterUser leaves in request variables, kept in the session under the same names.
const char* const kRegisteredValues[] = {"usr_s_cac", "usr_srep", "usr_srep_id", "uprices", "uprices_id"};

// The first user of a new installation: only while no user exists at all, so that a setting left
// in place can never bring a user back once the users have been made.
void MakeDefaultUser()
{
    const char* password = GetSysConfig("KELM_DEFAULT_PW");
    CMyDB* db = GetDatabase();
    if (!password || !*password || !db || db->ExistAny("sys_users WHERE rfi>0"))
        return;
    std::string hash = FWEncrypt(password);
    CSysUserFile users;
    if (hash.empty() || !users.RowAdd())
        return;
    const char* code = qvString2(nullptr, "_sUser");
    users.Set("usr_code", code);
    users.Set("usr_name", code);
    users.Set("usr_pw", hash.c_str());
    users.Set("usr_disabled", "0");
    users.Set("usr_priv", 1);
    // A refused save records its error; the next request tries again while no user exists.
    (void)users.RowSave();
}

void ForgetUser()
{
    CQuorinUser::m_nUserRFI = 0;
    CQuorinUser::SetUserLogin("");
    CQuorinUser::SetUserName("");
}

void RestoreUserFromSession()
{
    CQuorinUser::m_nUserRFI = Session.GetN("urfi");
    CQuorinUser::SetUserLogin(Session.Get("U_id"));
    CQuorinUser::SetUserName(Session.Get("unam"));
    CQuorinUser::SetDepartment(Session.GetN("usr_pos"));
    VarSetBool("usr_s_cac", Session.GetN("usr_s_cac") != 0);
    for (const char* name : {"usr_srep", "usr_srep_id", "uprices", "uprices_id"})
        VarSet(name, Session.Get(name));
}

// What the request right after a sign-in does besides the page (6 of LoginDefaults).
void AfterSignIn()
{
    if (long failed = static_cast<long>(CompanyProfile.GetN("bkFail")); failed != 0) {
        TrackError(errProgram, "Code %ld - %s", failed, qvString2(nullptr, "_sBackup_not_confirmed_to_be_complete"));
        CompanyProfile.SetN("bkFail", 0);
    }
    CMyDB* db = GetDatabase();
    if (CQuorinUser::IsAdmin() && db) {
        const char* version = db->GetServerVersion();
        if (ServerNeedsUpdate(version))
            TrackError(errSystem, "CAUTION: Your database server software needs to be updated: %s %s",
                       db->GetDBMSName(), version);
    }
    CActivityRegistry activity;
    activity.RecordSignIn(CQuorinUser::GetUserLogin());
    if (DatabaseInitialization() == 0 && !AjaxRunning() && db)
        // Void: the sign-in has succeeded; the personal links of old sessions are tidied here, and a failure is in
        // the error list.
        (void)db->Execute("DELETE FROM sys_rels WHERE rel_sid IS NOT NULL AND rel_usr=%lu", CQuorinUser::m_nUserRFI);
}

// The request came as a POST: its fields are the body's alone, never the address's.
bool PostedRequest() { return strcmp_no_case(cgiGetInfo(10), "POST") == 0; }

}  // namespace

bool EnabledUserProfile(unsigned long id, unsigned long& profile)
{
    CMyDB* db = GetDatabase();
    if (id == 0 || !db)
        return false;
    // Every page asks the profile's rights and reads the user's settings: they come in the same read,
    // each a round trip less. A database whose layout the read does not fit yet (one still to be
    // upgraded) is asked the user's row alone, and the rest is read when it is asked for.
    const std::string enabled = "(u.usr_disabled IS NULL OR u.usr_disabled<>'1')";
    const std::string section = db->EscapeSQLString(UserProfile.GetSection());
    const bool checking = db->ErrorChecking();
    db->SetErrorChecking(false);
    const bool joined =
        db->Open("SELECT u.usr_priv, p.rfi, up.var_data, %s FROM sys_users u LEFT JOIN sys_priv p ON p.rfi=u.usr_priv "
                 "LEFT JOIN sys_usr_profile up ON up.user_rfi=u.rfi AND up.section='%s' WHERE u.rfi=%lu AND %s",
                 PrivilegeColumns("p").c_str(), section.c_str(), id, enabled.c_str());
    db->SetErrorChecking(checking);
    if (!joined && !db->Open("SELECT u.usr_priv FROM sys_users u WHERE u.rfi=%lu AND %s", id, enabled.c_str()))
        return false;
    const bool found = db->Fetch();
    if (found) {
        const char* value = db->GetColValue(1);
        profile = std::strtoul(value ? value : "", nullptr, 10);
        if (joined) {
            if (*db->GetColValue(2))   // a profile without its row grants nothing: IsUserAllowed finds that
                TakePrivileges(profile, *db, 4);
            CUserProfile::OfferStoredText(id, UserProfile.GetSection(), db->GetColValue(3));
        }
    }
    db->Close();
    return found;
}

bool UserRowEnabled(unsigned long id)
{
    unsigned long profile = 0;
    return EnabledUserProfile(id, profile);
}

bool ServerNeedsUpdate(const char* version)
{
    const char* text = version ? version : "";
    char* end = nullptr;
    long major = std::strtol(text, &end, 10);
    return end == text || major < 5;
}

void SignOutSessionUser()
{
    CQuorinUser::RegisterUser(nullptr, nullptr);
    ForgetUser();
    Session.Reset();
}

CLogin::CLogin()
{
    FormAddField(ftText, "_lUser", fdtChar, m_sUser, sizeof m_sUser);
    FormAddField(ftPassword, "_lPassword", fdtChar, m_sPassword, sizeof m_sPassword);
    RequiredField("_lUser", true);
    RequiredField("_lPassword", true);
    EnableField(nullptr, true);
}

const char* CLogin::SeatID()
{
    if (m_sSeatID.empty()) {
        char seat[32];
        std::snprintf(seat, sizeof seat, "Qv%04X%04X%04X", 4096 + CalcCheckDigit(cgiGetInfo(1)),
                      4096 + CalcCheckDigit(cgiGetInfo(2)), 4096 + CalcCheckDigit(cgiGetInfo(7)));
        m_sSeatID = seat;
        VarSet("SeatID", seat);
    }
    return m_sSeatID.c_str();
}

bool CLogin::SeatNotChanged() { return Session.IsEqual("udt", SeatID()); }

const char* GetClientID() { return strfmt("cID%s", CLogin::SeatID()); }

void CLogin::ResetLogin()
{
    for (const char* name : kUserValues)
        Session.Set(name, "");
}

bool CLogin::SetupSession(unsigned long id, const char* code, const char* name, bool, unsigned long profile)
{
    CMyDB* db = GetDatabase();
    unsigned long sid = Session.GetSID(true);
    if (!db || sid == 0)
        return false;
    std::string seat = db->EscapeSQLString(SeatID());
    if (!db->Execute("UPDATE sys_sid SET config='%s' WHERE rfi=%lu", seat.c_str(), sid))
        return false;
    Session.Set("unam", name);
    Session.Set("U_id", code);
    Session.SetN("urfi", static_cast<long>(id));
    Session.Set("udt", SeatID());
    Session.SetN("uprof", static_cast<long>(profile));
    for (const char* value : kRegisteredValues)
        Session.Set(value, VarGet(value));
    Session.SetN("usr_pos", static_cast<long>(CQuorinUser::m_nDepartment));
    SelectLanguage();
    Session.Save();
    return true;
}

bool CLogin::CheckLogin(const char* user, const char* password)
{
    if (Session.IsSet("urfi") && (AjaxRunning() || SeatNotChanged() || CAppStatus::m_bIsPrinting)) {
        RestoreUserFromSession();
        if (GetCGILong("logoff") != 0) {
            if (GetCGILong("timeout") != 0)
                TrackError(errInformation, "%s", qvString2(nullptr, "_sSession_expired"));
            SignOutSessionUser();
            return false;
        }
        // The profile comes from the user's row on every request, never from the session: a user
        // demoted or given other rights has them from the next request on.
        unsigned long profile = 0;
        if (!EnabledUserProfile(CQuorinUser::m_nUserRFI, profile)) {
            // A user removed or disabled since: this session can never be the user's again, and
            // the login form it gets must be able to sign someone in.
            ForgetUser();
            Session.Reset();
            return false;
        }
        CQuorinUser::SetProfile(profile);
        SetLangID(Session.Get("langID"));
        return true;
    }

    bool signedIn = false;
    if (!Session.IsSet("urfi")) {
        // The users table is checked (made, its missing columns added) while the database is not at this
        // program's version; at it, its version step laid the table out, and the sign-in form, the first
        // page of every new browser, does not ask the server's catalogue about it again.
        if (DatabaseInitialization() == 0 || CSysUserFile().CheckSQLTable())
            MakeDefaultUser();
        if (user && *user) {
            if (SignInWaitSeconds(user) > 0) {
                // Inside the wait the password is not even looked at, and the attempt not counted.
                m_bFailed = m_bDelayed = true;
            } else if (!CQuorinUser::RegisterUser(user, password ? password : "")) {
                m_bFailed = true;
                RecordSignInFailure(user);
                CSysUser().CheckSQLTable();
            } else {
                ForgetSignInFailures(user);
                // A new session, number and key: whatever knew the old one opens nothing now.
                Session.Reset();
                Session.GetSID();
                signedIn = SetupSession(CQuorinUser::m_nUserRFI, user, CQuorinUser::GetUserNameA(), false,
                                        CQuorinUser::GetProfile());
                if (signedIn) {
                    SetAtHome(true);
                    VarSetBool("JustLoggedIn", true);
                } else {
                    ForgetUser();
                }
            }
        }
    } else {
        // The session's number and key came from another browser.
        LogAction(modeView, "_sSeat_changed", "sys_users", static_cast<long>(Session.GetN("urfi")), SeatID(), nullptr);
        Session.Reset();
    }
    if (CParams::Restore("FirstTimeConfig") != 0 || DatabaseInitialization() != 0)
        AppTitle(DatabaseInitialization() == 1 ? "_sDatabase_Initialization" : "_sCustomize_the_Software_for_your_Company");
    return signedIn;
}

bool CLogin::LoginDefaults()
{
    CLogin login;
    bool signedIn;
    // Credentials count only in the body of a post: a link never signs anybody in.
    if (ButtonClicked("_aLogin") && PostedRequest()) {
        login.GetFormData();
        signedIn = login.CheckLogin(login.m_sUser, login.m_sPassword);
    } else {
        signedIn = login.CheckLogin(nullptr, nullptr);
    }
    RunningApp().SetLoginFailedReason(login.Delayed() ? 2 : login.Failed() ? 1 : 0);
    if (*GetCGIValue("lang"))
        SelectLanguage();
    if (!signedIn) {
        login.Run();
        return false;
    }
    if (VarGetBool("JustLoggedIn"))
        AfterSignIn();
    return true;
}
