#pragma once
// The system's own bookkeeping tables in the company database: stored session sections, the
// answered-page keys, user and company profile sections, recently used objects, the action log,
// the users, the privilege details and the directory (LDAP) authentication servers.
//
// The foundation reads and writes most of these rows with its own statements (sessions, profiles,
// sign-in, privileges, the action log); the classes here fix their schema and give the
// administration screens their hooks. Secrets never reach a page: the user screen shows a
// placeholder instead of the password hash, and the directory bind password is kept encrypted.

#include "kelmform.h"
#include "mydb.h"
#include "kstring.h"
#include "options.h"

#include <string>

class CKelmModule;

// ---- Sessions and action keys ----------------------------------------------------------------------
class CSysSID : public CKelmForm {
public:
    explicit CSysSID(CKelmModule* module = nullptr);
    const char* ID() override { return "sid"; }
    const char* TableName() override { return "sys_sid"; }
};

// The action numbers of answered pages (session.h): rfi the number, id 0 while pending and 1 once
// taken, sid the session that drew it.
class CSysKeys : public CKelmForm {
public:
    explicit CSysKeys(CKelmModule* module = nullptr);
    const char* ID() override { return "key"; }
    const char* TableName() override { return "sys_keys"; }
};

// ---- Stored profile sections -------------------------------------------------------------------------
class CSysUserProfile : public CKelmForm {
public:
    explicit CSysUserProfile(CKelmModule* module = nullptr);
    const char* ID() override { return "pfu"; }
    const char* TableName() override { return "sys_usr_profile"; }
};

class CSysCompProfile : public CKelmForm {
public:
    explicit CSysCompProfile(CKelmModule* module = nullptr);
    const char* ID() override { return "pfc"; }
    const char* TableName() override { return "sys_cmp_profile"; }
};

// ---- Recently used objects per user ----------------------------------------------------------------------
class CSysRelations : public CKelmForm {
public:
    explicit CSysRelations(CKelmModule* module = nullptr);
    const char* ID() override { return "rel"; }
    const char* TableName() override { return "sys_rels"; }
};

// ---- The action log (listed and viewed only) -----------------------------------------------------------
class CSysLog : public CKelmForm {
public:
    explicit CSysLog(CKelmModule* module = nullptr);
    const char* ID() override { return "log"; }
    const char* TableName() override { return "sys_log"; }
    const char* Title() override { return "_sSystem_Log"; }
    const char* TitleSingular() override { return "_sLog_Entry"; }

    // Xlog_user <-> log_user (user code / rfi); Xlog_descr and Xlog_objinfo show the translation
    // of the stored resource key.
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;

private:
    // The user lookups run while the list's own result set is being read: on a connection of
    // their own, opened once for all rows.
    CMyDB m_lookupDB;
};

// ---- Users ------------------------------------------------------------------------------------------------
class CSysUserFile : public CKelmForm {
public:
    explicit CSysUserFile(CKelmModule* module = nullptr);
    const char* ID() override { return "usr"; }
    const char* TableName() override { return "sys_users"; }
    const char* Title() override { return "_sUsers"; }
    const char* TitleSingular() override { return "_sUser"; }
};

// The placeholder the user screen shows in both password fields instead of the stored hash.
extern const char* const kUserPasswordPlaceholder;

// sys_users with the hooks of the user screen.
class CSysUser : public CSysUserFile {
public:
    explicit CSysUser(CKelmModule* module = nullptr);

    bool OnRowLoad() override;          // password fields get the placeholder, unmodified
    bool OnRowModify() override;        // login read-only; directory users' name, e-mail, password too
    bool OnRowSave() override;          // confirmation check; the typed password becomes its hash
    void OnRowFinish(bool saved) override;   // the action log entry
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;
    bool RowCanDelete() override;       // not while the log names the user
    unsigned OnRSFetch(bool fetched) override;   // every fetched row shows the placeholder, not the hash
    // The password columns never show the stored hash.
    void DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra) override;
};

// ---- Privilege details --------------------------------------------------------------------------------------
class CPrivDetails : public CKelmForm {
public:
    explicit CPrivDetails(CKelmModule* module = nullptr);
    const char* ID() override { return "prv"; }
    const char* TableName() override { return "sys_priv_det"; }
    const char* Title() override { return "_sPrivilege_Details"; }
    bool OnAddOptions(const char* name, COptions& options) override;   // none
};

// ---- Directory (LDAP) authentication servers ---------------------------------------------------------
// auth_pass is stored encrypted (secrets.h) in CHAR(255), which holds passwords of up to 158
// characters (older tables of CHAR(80) are widened by CheckSQLTable); it is decrypted only by
// GetBindPassword for the bind, never written into a page, and an empty post keeps the stored value.
class CAuthServerFile : public CKelmForm {
public:
    explicit CAuthServerFile(CKelmModule* module = nullptr);
    const char* ID() override { return "auth"; }
    const char* TableName() override { return "auth_server"; }
    const char* Title() override { return "_sUser_Authentication"; }

    bool OnRowAdd() override;           // the defaults of a new server
    bool OnRowSave() override;          // encrypts a typed password; an empty post keeps the old one
    bool OnAddOptions(const char* name, COptions& options) override;
    unsigned OnRSFetch(bool fetched) override;   // keeps the stored secret out of the column
    void OnRowFinish(bool saved) override;
    void DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra) override;

    // The bind password of the loaded row in clear, for the directory bind only. False, with the
    // error tracked, when it cannot be decrypted.
    bool GetBindPassword(std::string& plain);

private:
    std::string m_sStoredPass;          // the encrypted auth_pass of the loaded row
};

// ---- Helpers ----------------------------------------------------------------------------------------------
// Fills `options` with users (rfi, usr_name). With user 0 or `anyUser`: every user (or, without
// `includeHidden`, those neither hidden nor disabled) by name, and with user 0 and `anyUser` an
// empty entry after them; otherwise only that user. False when the query failed.
bool HandleUserOptions(COptions& options, unsigned long user, bool anyUser, bool includeHidden);

// Writes a message box (div id "telluser"). A text starting with "_" is a resource key and is
// written translated. The format must be the program's own text, never outside input. True.
bool TellUser(const char* format, ...) KELM_PRINTF(1, 2);
