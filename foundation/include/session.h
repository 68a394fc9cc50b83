// Sessions, profiles and action numbers.
//
// A CGI process forgets everything when it ends, so whatever a user's work needs across requests
// is kept as named text variables in the company database. Three process-wide stores share one
// interface:
//   Session         the browser session: one sys_sid row, identified by the "sid" every page
//                   carries back, and bound to a random key that travels as a cookie;
//   UserProfile     the signed-in user's settings: sys_usr_profile rows, one per section;
//   CompanyProfile  the company's settings: sys_cmp_profile rows, one per section.
// Variables are loaded on first use, changed in memory and written back as one text by Save at
// the end of the request; a store whose variables are as they were loaded is not written, except a
// session row not saved within the last minute (saving keeps it from going idle).
//
// The session key (cookie kSessionKeyCookie) is 128 random bits; sys_sid keeps only its SHA-256,
// in the row's variable text under a name no variable can take. A received "sid" counts only with
// the cookie of its key, and only while the session has not been idle (no save) for longer than
// the purge time of DropSession; an idle session is dropped when it comes back. A request that
// names a session its key cookie does not open (another or a stale "sid") never replaces the
// cookie: only a sign-in (Reset), a request naming no session or a browser without the cookie
// gets a new key.
//
// Action numbers guard against forged and repeated posts. Every answered page draws a sys_keys
// row for the current session (columns rfi = the number, id = 0 pending / 1 taken, sid = the
// session) and carries it back in the field "aCx" as "<number>-<check>", the check being a MAC of
// the number under the session key. A screen carries out a save, delete or confirmation only when
// IsActionPending takes that number: a POST, the number drawn by this very session with its
// check, still pending; taking it is one UPDATE, so two posts of one page never both win.
#pragma once

#include "options.h"   // modeType

#include <map>
#include <string>

// Name of the cookie that carries the key of the browser's session.
extern const char* const kSessionKeyCookie;

class CQuorinSession {
public:
    explicit CQuorinSession(const char* tableName = nullptr);   // none = "sys_sid"
    CQuorinSession(const CQuorinSession&) = delete;
    CQuorinSession& operator=(const CQuorinSession&) = delete;

    // --- virtual operations, in slot order -------------------------------------------------------
    virtual const char* Name() const;                  // "Session", "User" or "Company"
    virtual void CloneSession();                       // a new sys_sid row; the variables stay
    virtual bool SaveProfile(const char* text);        // store the variable text of the section
    virtual bool LoadProfile(std::string& text);       // read it; false only when the query failed
    virtual bool IsOpen();                             // there is a valid current session
    virtual bool IsDefined(const char* name);          // exact name, not reduced
    virtual void Reset();                              // drop the session and forget everything
    virtual bool Loaded();                             // load the section once; false on failure
    // Writes the section when it changed; a text of 12,288 or more is refused ("session size
    // error") and kept in memory. Without the company database the store lives in memory only.
    virtual bool Save();
    virtual ~CQuorinSession();
    // How many rows Save would write: 0 when it sends nothing; 2 for a session whose row this
    // request has yet to make or find. Counts a write Save may still refuse (a text too large).
    int PendingWrites() const;

    // --- variables -------------------------------------------------------------------------------
    // Names are reduced to letters, digits, ".", ":" and "_" and cut to 21 characters.
    const char* Get(const char* name);                 // "" when absent; valid until it changes
    // A backslash before an "&" and trailing backslashes are dropped from the value: the stored
    // text could not carry them.
    void Set(const char* name, const char* value);
    unsigned long GetN(const char* name);
    void SetN(const char* name, long number);
    void SetMode(const char* name, modeType mode);
    modeType GetMode(const char* name);
    double GetFloat(const char* name);
    void SetFloat(const char* name, double value);
    bool IsSet(const char* name);                      // neither "" nor "0"
    bool IsEqual(const char* name, const char* text);

    // --- sections and table ------------------------------------------------------------------------
    // Saves the current section first; the new one is read afresh (what the save refused is
    // dropped with the old section, never carried into the new one).
    void SetSection(const char* name);
    void SetSection(long number);
    const char* GetSection() const;
    void SetTableName(const char* table);

    // --- the session number ------------------------------------------------------------------------
    unsigned long GetSID(bool noCreate = false);       // a new session unless noCreate
    static unsigned long InspectSID();                 // current id, no check
    static void SetEnvSID(unsigned long id);           // the "sid" received with the request
    static unsigned long GetOldActionID();             // the number of the "aCx" received
    // The number alone: without its check value it is never pending.
    static void SetOldActionID(unsigned long id);
    // The "aCx" received with the request, as the page sent it ("<number>-<check>").
    static void SetOldActionField(const char* field);
    unsigned long GetCurrentActionID() const;
    // "aCx" of the page: "<number>-<check>" of the number drawn last, "0" when none was drawn.
    std::string GetCurrentActionField() const;
    void AppendCurrentActionField(std::string& text) const;   // the same, appended to `text`
    unsigned long GetRFI() const;                      // the sys_sid row allocated by this process

    // Deletes a session with its sys_batch rows and its temporary file (unless a clone of the
    // session names it too); from 04:00 company time also the sessions idle for more than 10,600
    // seconds and the company's diagnostics logs older than that (PurgeTempLogs).
    static void DropSession(unsigned long id);

    // --- action numbers (forgery and double-submit guard) ----------------------------------------
    // A new number for the current session; 0 when there is none (no session is made here: the
    // page frame draws the number after the answer's header, too late for a new session's cookie)
    // or the insert failed.
    unsigned long AllocateActionID();
    // True when the request is a POST whose "aCx" was drawn by the current session, carries its
    // check and is still pending. The first true answer takes the number (id=1), so no other
    // request can take it; the request that took it keeps getting true until SetActionDone.
    bool IsActionPending();
    // Marks the received number done (for a caller that did not ask IsActionPending) and deletes
    // the numbers more than 1,000 older.
    void SetActionDone();

    // --- the session's temporary file ("tmpf77") ------------------------------------------------------
    void SetTempFileName(const char* path);
    const char* GetTempFileNameA();
    void ResetTempFileName();

    static unsigned long m_nSID;          // current session id, 0 = none
    static unsigned long s_confirmedSID;  // the id whose sys_sid row this request has already seen
    static unsigned long m_nEnvSID;       // session id received with the request
    static unsigned long m_nOldActionID;  // action number received with the request

protected:
    unsigned long AllocateSessionID(const char* section);
    bool StoreVars(const char* table, const char* section, const std::string& keyCondition,
                   const char* text);
    bool RestoreVars(const char* table, const char* section, const std::string& keyCondition,
                     std::string& text);
    bool IsSessionStore() const;          // the store is sys_sid
    bool CheckSession();                  // the IsOpen check of the current session id
    bool EnsureSession();                 // CheckSession, allocating a row when it leaves none
    bool UnchangedSinceLoad() const;      // Save would send nothing for a changed store

private:
    // The session's key is kept in its stored text under a name that no reduced name can take,
    // so Get and Set never reach it.
    static bool AcceptReceivedSession();           // the received id, when the cookie has its key
    static size_t SessionKeyTextLength();          // what the key adds to the stored total
    static std::string WithSessionKey(const char* text);
    void ForgetSessionKeyVariable();

    std::map<std::string, std::string> m_variables;   // the current section's variables
    std::map<std::string, std::string> m_loadedVariables;   // the session's variables as read
    bool m_bLoaded = false;
    bool m_bChanged = false;
    bool m_bSaved = false;
    unsigned long m_nCurrentActionID = 0;
    std::string m_sCurrentActionCheck;        // check value of m_nCurrentActionID
    unsigned long m_nRFI = 0;
    std::string m_sSection;
    std::string m_sTableName;

    static std::string s_sessionKey;          // key of the current session, "" = none known
    static bool s_mayReplaceKeyCookie;        // the request's cookie was accepted, or Reset ran
    static unsigned long s_rejectedEnvSID;    // received id already refused (key or idle time)
    static unsigned long s_freshSID;          // accepted id whose row was saved a moment ago
    static std::string s_oldActionCheck;      // check value received with m_nOldActionID
    static bool s_oldActionTaken;             // this request took m_nOldActionID
};

class CUserProfile : public CQuorinSession {
public:
    CUserProfile();
    const char* Name() const override;
    bool SaveProfile(const char* text) override;
    bool LoadProfile(std::string& text) override;
    // The stored text of the user's section as another read brought it along ("" for no row): the
    // first load of that section for that user takes it instead of reading the row again. A save
    // drops it.
    static void OfferStoredText(unsigned long user, const char* section, std::string text);
};

class CCompanyProfile : public CQuorinSession {
public:
    CCompanyProfile();
    const char* Name() const override;
    bool SaveProfile(const char* text) override;
    bool LoadProfile(std::string& text) override;
    bool IsOpen() override;                                  // the company database is available

    // "qv_%s" of the formatted text (at most 127 characters), "qv" when it is empty; static text.
    static const char* TableName(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

extern CQuorinSession Session;
extern CUserProfile UserProfile;
extern CCompanyProfile CompanyProfile;

// Page title and subtitle shown by the page frame (session values "title" and "title2").
void AppTitle(const char* text);
void AppSubtitle(const char* text);

// Sets the variable to the request field of the same name and returns the stored value.
const char* Export(CQuorinSession& store, const char* name);
// A non-empty request field goes into the store (and the second store); otherwise a value of the
// second store fills a name the first store does not define. Returns the first store's value.
const char* ExportIfSet(CQuorinSession& store, const char* name, CQuorinSession* second = nullptr);
