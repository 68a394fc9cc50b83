#pragma once
// The road of every request: start-up, the hand-over of database creation and upgrade to the
// administration program, sign-in, the two asynchronous field services, and the program's handler.
//
// A program's main parses the request (init_cgi), creates its application object, registers it
// with SetApp and calls StartLibApp (RunLibApp does all of it). StartLibApp checks the installation ("print.js" in the
// includes folder), registers the application object's databases, starts the page, decides whether
// this request may create the company database, runs ProcessCGIRequest, lets the application write
// the answer (CBasicApp::Finish) and only then saves the company profile, the session and the user
// profile. ProcessCGIRequest serves the file requests ("sys"), loads the company, hands a database
// that must be created or upgraded over to kelm-admin.cgi, calls the program's sign-in step
// (CBasicApp::Authenticate, for the main programs CLogin::LoginDefaults) and then either a service
// ("type" "set" or "dy1" of an asynchronous request) or the program's handler (CBasicApp::Run).
//
// Database initialization (DatabaseInitialization):
//   0   normal work
//   1   create the company database        the database is missing, holds no "VersionID" or
//                                           has "initializing" "1"
//   2   upgrade it                         "VersionID" is below GetDBVersionID()
//   3   password wizard                    "FirstTimeConfig" is non-zero
//   100 first configuration wizard         "FirstTimeConfig" is non-zero
//   4   set by the administration program's own sign-in step
// The road decides the state from the database; a "dbinit" that a request carries counts only while
// the database shows that state is due (AcceptedDatabaseInitialization), so a link cannot start a
// wizard on a working database. A state other than 0 sends every program but kelm-admin (9090) to
// kelm-admin.cgi.
//
// The user of a request (session values below, CQuorinUser):
//   none        no "urfi" in the session
//   signed in   CheckLogin accepted a code and password posted with "_aLogin"; the session is a new
//               one (new number, new key cookie) and "JustLoggedIn" is set for this request
//   restored    later requests of the session from the same seat (browser), or asynchronous or
//               printing requests, while the user's row exists and is not disabled; the privilege
//               profile is the row's on each request (the session's "uprof" is never trusted)
//   none again  after "logoff" (also on time-out), a change of seat, or a user row gone or disabled
//
// Persistent names others rely on:
//   session values   "urfi" user row, "U_id" code, "unam" name, "udt" seat at sign-in, "uprof"
//                    privilege profile at sign-in (not read back), "usr_pos" department, "usr_s_cac", "usr_srep",
//                    "usr_srep_id", "uprices", "uprices_id", "langID", "nWorkstationRFI",
//                    "diag", "sapp", "call"
//   sys_params       "VersionID", "FirstTimeConfig", "initializing", "dbcheck",
//                    "DoesntHaveTransactions", "rowspage.<user row>", "LANG_<remote address>",
//                    "uiLanguage", "<user row>-<seat>" (the browser was sent the cookie check)
//   sys_sid.config   the seat of the session's user
//   sys_activity     one row per company database in the resources database (CActivityRegistry)
//   cookie           "quorinEnabled" = "V5.0"
//   files            temp/newdb.cfg (databases that may be created, one a line), temp/EnableConfig.cfg
//                    (one database that may be created, then an interface language), each line cut to
//                    64 characters; "quorin-global.html" under the installation root (login page)
//   hand-over        <root>/cgi-bin/kelm-admin.cgi?db=<id>&sid=<n>&dbinit=<state>&call=<program>
//                    &caller=<script>, and back <menuMain>?sid=<n>&db=<id>&dbinit=<state>
//   seat             "Qv" and three groups "%04X" of 4096 + CalcCheckDigit of the user agent, the
//                    remote address and the Accept-Language header
//
// Settings: KELM_LANG (a fixed interface language), KELM_SUPPADDR, KELM_ASSISTADDR (support and
// sales addresses of the administration pages), KELM_CREATEOK (any company database may be
// created), KELM_DEFAULT_PW (the password of the first user, made while sys_users is empty).
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "forms.h"
#include "kelmform.h"
#include "company.h"
#include "mydb.h"

#include "cgi_input.h"

#include <memory>
#include <string>
#include <utility>

// ---- Start-up -------------------------------------------------------------------------------------------
// Runs one request of the registered application (SetApp); 0, or 1 when the installation check
// failed (then the plain answer "Invalid path" with the includes folder was written and no database
// was touched).
int StartLibApp(int argc, char** argv);
// A program's whole main: the request parsed (init_cgi under `name`; a refused request answers
// cgi_exit), the application object App(args...) made and registered, StartLibApp, the answer
// finished, then the object destroyed and unregistered. Answers StartLibApp's status.
template <typename App, typename... Args>
int RunLibApp(const char* name, int argc, char** argv, Args&&... args)
{
    if (!init_cgi(name, argc, argv))
        return cgi_exit;   // answered 400 when refused, else not at all
    auto app = std::make_unique<App>(std::forward<Args>(args)...);
    SetApp(app.get());
    const int status = StartLibApp(argc, argv);
    finish_cgi();
    app.reset();
    SetApp(nullptr);
    return status;
}
// SetVersionInfo with the program's version, the database version and the stored "VersionID".
void SetVersionInfo2();
const char* GetDBVersionID();                         // "51.01.023"
// The company's document language and print settings into the print layer.
void InitCompany();
// The signed-in user's rows per page: a positive "_lLines_per_page" of the request is stored
// ("rowspage.<user row>") and taken; else the stored number; else 100.
unsigned DefaultRowsPerPage();
// Whether the company database rolls a transaction back (on a connection of its own).
bool CheckHasTransactions();

// ---- The road ---------------------------------------------------------------------------------------------
// The initialization state a request's "dbinit" asks for when the database shows it is due (see
// the table above), else 0: the request's value is then ignored.
int AcceptedDatabaseInitialization(long requested);
void ProcessCGIRequest();
// "_sPlease_wait", then the browser goes to kelm-admin.cgi with the hand-over fields and `extra`
// appended as it stands.
void RedirectToAdministration(const char* extra);
// The message of a database server that does not answer, with the recorded errors.
void DatabaseEngineDownMessage();

// ---- Sign-in ---------------------------------------------------------------------------------------------
class CLogin : public CQuorinForm {
public:
    CLogin();                                         // the fields "_lUser" and "_lPassword"

    // The sign-in step of the main programs: true when a user is signed in; otherwise the login
    // form has been drawn. Credentials are taken only from the body of a POST with "_aLogin".
    static bool LoginDefaults();
    // True when a user is signed in after the call: with a code (and password) a new sign-in,
    // without one the session's user restored.
    bool CheckLogin(const char* user, const char* password);
    // Marks the session row with the seat and keeps the user in the session; false when the
    // session row cannot be marked. The fourth argument is not used.
    bool SetupSession(unsigned long id, const char* code, const char* name, bool unused, unsigned long profile);
    bool Failed() const { return m_bFailed; }         // typed credentials were refused
    // Refused unchecked: their user name failed too often from this address (login_throttle.cpp).
    bool Delayed() const { return m_bDelayed; }

    static const char* SeatID();                      // computed once; also the request variable "SeatID"
    static bool SeatNotChanged();                     // the session's "udt" is this request's seat
    static void ResetLogin();                         // empties the user's session values
    // The interface language: the request's "lang" or "ui_lang", the session's, the remote address's,
    // "uiLanguage", the document language, Accept-Language, the default of sys_lang, "EN.US".
    static void SelectLanguage();

    virtual void Run();                               // the login form

    static std::string m_sSeatID;

private:
    bool m_bFailed = false;
    bool m_bDelayed = false;
    char m_sUser[64] = {};
    char m_sPassword[256] = {};
};

const char* GetClientID();                            // "cID" and the seat (strfmt buffer)
// A language of sys_lang with resource strings, or (without them) one of the known languages.
bool IsValidLanguage(const char* code);
// Right after a sign-in: the cookie check and the workstation of this browser. True when the
// request goes on to the handler; false when the page is the workstation chooser or the user was
// signed out.
bool ChooseWorkstation();
// Draws the template (a name under the installation root) in a div "global" with the company's
// columns as variables; nothing when the file does not exist.
void RenderLoginTemplate(const char* name);

// sys_activity in the resources database: one row per company database with the sign-ins.
class CActivityRegistry : public CKelmForm {
public:
    explicit CActivityRegistry(CKelmModule* module = nullptr);
    CActivityRegistry(const CActivityRegistry&) = delete;
    CActivityRegistry& operator=(const CActivityRegistry&) = delete;

    const char* ID() override { return "reg"; }
    const char* TableName() override { return "sys_activity"; }
    const char* Title() override { return "_sActivity"; }
    CMyDB* GetDatabase() override { return &m_db; }

    // Counts a sign-in of `user` into the row of the company database; false when it is not stored.
    bool RecordSignIn(const char* user);

private:
    CMyDB m_db;                                       // the resources database
};

// The company record as a form of its own, so that a template shows company columns as variables.
// Identifier, table name, titles, options and the drawing of each column are the company record's.
class CCompanyTemplateForm : public CKelmForm {
public:
    CCompanyTemplateForm();
    CCompanyTemplateForm(const CCompanyTemplateForm&) = delete;
    CCompanyTemplateForm& operator=(const CCompanyTemplateForm&) = delete;

    const char* ID() override { return m_Company.ID(); }
    const char* TableName() override { return m_Company.TableName(); }
    const char* Title() override { return m_Company.Title(); }
    const char* TitleSingular() override { return m_Company.TitleSingular(); }
    bool OnAddOptions(const char* name, COptions& options) override;
    void DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra) override;

private:
    CSysCompany m_Company;
};
