// The user screen's table: the password is typed twice and stored as its salted hash; the stored
// hash never leaves the server (every fetched row and the form show a placeholder instead).
// Also the user option list and the message box.

#include "systables.h"

#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"
#include "users.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const kUserPasswordPlaceholder = "7305918264";

namespace {

const char* const kPassword = "usr_pw";
const char* const kConfirmation = "Xusr_pw";

bool IsPasswordColumn(const char* name)
{
    return name && (std::strcmp(name, kPassword) == 0 || std::strcmp(name, kConfirmation) == 0);
}

// An empty password field or the placeholder means: the password was not touched.
bool Untouched(const std::string& text) { return text.empty() || text == kUserPasswordPlaceholder; }

void ShowPlaceholder(CCol* column)
{
    if (!column)
        return;
    column->Set(kUserPasswordPlaceholder);
    column->SetModified(false);
}

// Marks the password as not posted: the stored hash stays as it is.
void KeepStoredPassword(CCol* password, CCol* confirmation, bool adding)
{
    if (adding || std::string(password->GetString()) == kUserPasswordPlaceholder)
        password->Set("");
    password->SetModified(false);
    confirmation->Set("");
    confirmation->SetModified(false);
}

}  // namespace

CSysUser::CSysUser(CKelmModule* module) : CSysUserFile(module) {}

unsigned CSysUser::OnRSFetch(bool fetched)
{
    unsigned answer = CSysUserFile::OnRSFetch(fetched);
    if (fetched)
        ShowPlaceholder(GetCol(kPassword));   // lists and downloads never carry the hash
    return answer;
}

bool CSysUser::OnRowLoad()
{
    if (!CSysUserFile::OnRowLoad())
        return false;
    ShowPlaceholder(GetCol(kPassword));
    ShowPlaceholder(GetCol(kConfirmation));
    return true;
}

bool CSysUser::OnRowModify()
{
    if (!CSysUserFile::OnRowModify())
        return false;
    SetReadonly("usr_code", true);
    // A directory user's name, e-mail and password belong to the directory.
    if (std::atol(GetStr("usr_ldap_uid")) != 0) {
        SetReadonly("usr_name", true);
        SetReadonly("usr_email", true);
        SetReadonly(kPassword, true);
        SetReadonly(kConfirmation, true);
    }
    return true;
}

bool CSysUser::OnRowSave()
{
    CCol* password = GetCol(kPassword);
    CCol* confirmation = GetCol(kConfirmation);
    if (!password || !confirmation)
        return false;
    if (password->IsModified() || confirmation->IsModified()) {
        std::string typed = password->GetString();
        std::string again = confirmation->GetString();
        // A read-only password (a directory user's) is never changed here, whatever was posted.
        if (password->Readonly()) {
            KeepStoredPassword(password, confirmation, RowAdding());
        } else if (typed != again) {
            TrackError(errInvalidInput, "_eConfirm_Password");
            return false;
        } else if (Untouched(typed)) {
            // The password control never carries the stored value: an empty post keeps it.
            KeepStoredPassword(password, confirmation, RowAdding());
        } else {
            std::string hash = FWEncrypt(typed.c_str());
            if (hash.empty() || !password->Set(hash.c_str()))
                return false;
            confirmation->Set("");
        }
    }
    return CSysUserFile::OnRowSave();
}

void CSysUser::OnRowFinish(bool saved)
{
    CSysUserFile::OnRowFinish(saved);
    if (!saved)
        return;
    int mode = RowAdding() ? modeAdd : RowModifying() ? modeModify : RowDeleting() ? modeDelete : 0;
    std::string code = GetStr("usr_code");
    LogAction(mode, "_sModify_User", TableName(), static_cast<long>(GetCurrentRFI()), code.c_str(), nullptr);
    ShowPlaceholder(GetCol(kPassword));
    ShowPlaceholder(GetCol(kConfirmation));
}

bool CSysUser::OnAddOptions(const char* name, COptions& options)
{
    if (!name)
        return false;
    if (std::strcmp(name, "usr_priv") == 0) {
        // Administrator profiles first.
        FillOptions(options, "SELECT rfi, pri_priv FROM sys_priv ORDER BY p_admin DESC, pri_priv");
        return true;
    }
    if (std::strcmp(name, "usr_srep") == 0) {
        options.Add(std::string("0"), std::string());
        FillOptions(options, "SELECT rfi, ent_name FROM ent_r_ent ORDER BY ent_name");
        return true;
    }
    return false;
}

bool CSysUser::OnLookupData(CCol*, CCol* key, bool)
{
    // Nothing is looked up for the confirmation: it shows the placeholder once the row is loaded.
    return key && std::strcmp(key->GetName(), kPassword) == 0;
}

bool CSysUser::RowCanDelete()
{
    if (!CSysUserFile::RowCanDelete())
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // A user named by the log stays, so that the log keeps saying who did what.
    if (!db->Open("SELECT 1 FROM sys_log WHERE log_user=%ld LIMIT 1", static_cast<long>(GetCurrentRFI())))
        return false;
    bool named = false;
    if (db->IsRowsetOpen()) {
        named = db->Fetch();
        db->Close();
    }
    return !named;
}

void CSysUser::DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra)
{
    if (IsPasswordColumn(name) && !control) {
        cgiouts("**********");
        return;
    }
    CSysUserFile::DrawFieldData(name, control, submitOnChange, extra);
}

// ---- Helpers ------------------------------------------------------------------------------------------------

bool HandleUserOptions(COptions& options, unsigned long user, bool anyUser, bool includeHidden)
{
    CShortRead db;   // the page's idle connection, when it has one
    bool opened;
    if (user == 0 || anyUser) {
        if (includeHidden)
            opened = db->Open("SELECT rfi, usr_name FROM sys_users ORDER BY usr_name");
        else
            opened = db->Open("SELECT rfi, usr_name FROM sys_users WHERE COALESCE(usr_hidden,'')<>'1' "
                             "AND COALESCE(usr_disabled,'')<>'1' ORDER BY usr_name");
    } else {
        opened = db->Open("SELECT rfi, usr_name FROM sys_users WHERE rfi=%ld", static_cast<long>(user));
    }
    if (opened && db->IsRowsetOpen()) {
        while (db->Fetch()) {
            // Added as texts: a user's name is never taken for a resource key.
            std::string id = db->GetColValue(1);
            options.Add(id, std::string(TrimLeft(db->GetColValue(2))));
        }
        db->Close();
    }
    if (user == 0 && anyUser)
        options.Add(std::string("0"), std::string());
    return opened;
}

bool TellUser(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    const char* shown = text[0] == '_' ? qvString2(nullptr, text) : text;
    cgiouts("<div id=\"telluser\">");
    cgiouts(shown);
    cgiouts("</div>");
    return true;
}
