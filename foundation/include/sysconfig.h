#pragma once
// Settings, installation paths, version, languages and the small process-wide state of a request.
//
// Settings come from three sources, in this order: the process environment, the installation's
// read-only settings file (fixed at build time), and the hidden file ".htquorin" in the working
// directory. The installation root comes from "../../quorin.cfg", else "../.." or KELM_PATH.
// Paths are native ("/"-separated).

#include <cstddef>
#include <string>

class CMyDB;

// ---- Settings ------------------------------------------------------------------------------------
// The value of a setting, or null when no source has it. A missing setting is an answer, not an error.
const char* GetSysConfig(const char* name);
// True once ".htquorin" has been read and holds no "KELM_CREATEOK" line.
extern bool bGlobHasHiddenQuorinProfile;
// The number that starts at the first digit after the first white space of `text`; `def` otherwise.
unsigned GetTokenArg(const char* text, unsigned def);
const char* GetMySQLDir();                           // KELM_MYSQLDIR, else "/usr" when mysqldump is there
const char* my_gethostname();

// ---- Installation paths ------------------------------------------------------------------------------
enum dirPathEnum {
    dirRoot = 0,
    dirWww = 1,
    dirCgiBin = 2,
    dirTemp = 3,
    dirIncludes = 4,
    dirWwwImages = 5,
    dirHtml = 6,
    dirCompany = 7,
    dirImages = 8,
    dirCompanyDocuments = 9,
    dirImageUrl = 10,      // URL kinds: these two keep "/" whatever the platform
    dirRootImages = 11,
};

void InitPath(const char* programTag);              // called by init_cgi
void SetDirPath(const char* root);
// The directory of a kind, plus "/fileName" when a name is given; static result (256 bytes).
const char* DirPath(dirPathEnum kind, const char* fileName = nullptr);
// A file under the installation ("www/..." and "temp/..." follow their settings); static result.
const char* DirPath(const char* relativeName);
const char* GetDBID();                               // company database name without "kelm_"
// A fresh, not yet existing temporary file path "temp/<kind>-<dbid>-<script>-<n>.tmp"; static result.
// The file is created empty (exclusively) so that no other request can take the same name.
const char* TempFileNameExt(const char* kind);
// Writes the bytes to `fileName` (a fresh TempFileNameExt("tmp") when empty). False, with a system
// error tracked, when nothing could be written in full.
bool SaveTempFile(const void* bytes, size_t count, std::string& fileName);
// A regular file directly inside the temporary directory, once both paths are resolved.
bool IsFileInTempDirectory(const std::string& path);
// Deletes the request files of this company database older than `seconds` from the temporary
// directory: the diagnostics logs ("log-<dbid>-..."). Called by the idle-session purge.
void PurgeTempLogs(long seconds);

// ---- Version and languages ---------------------------------------------------------------------------
void SetVersionInfo(const char* build, const char* dbBuild, const char* unused = nullptr);
const char* GetBuildID();
const char* GetDBBuildID();
const char* GetVersionID();                          // "5.1.01.023"
unsigned GetVersionInt();                            // 50101018
void SetLangID(const char* languageId);
const char* GetLangID();                             // "EN.US" by default
void SetDocLangID(const char* languageId);
const char* GetDocLangID();
bool IsQuorinUTF8();
const char* GetDateFormatA();
const char* GetNumFormat();

// ---- Request flags -----------------------------------------------------------------------------------
bool AjaxRunning();
void SetAjaxRunning(bool on);
bool AtHome();
void SetAtHome(bool on);
bool FormDataSubmited();
void SetFormDataSubmited(bool on);
void EnablePDFOutput(bool on);
bool IsPrintToFilter();
int DatabaseInitialization();
void SetDatabaseInitialization(int state);
void SetDatabase(CMyDB* database);                   // the caller keeps ownership
CMyDB* GetDatabase();

// ---- Request variables (name to text, for one request) ---------------------------------------------
void VarSet(const char* name, const char* value);
void VarSetString(const char* name, const std::string& value);
void VarSetN(const char* name, long value);
void VarSetBool(const char* name, bool value);
const char* VarGet(const char* name);                // "" when never set; valid until set again
long VarGetN(const char* name);
bool VarGetBool(const char* name);

// ---- Text helpers and the customer display ---------------------------------------------------------
const char* QuoteValueArg(const char* text);         // ' " and newline as character references
void RemoveHTMLEntities(std::string& text);          // "&amp;" -> "&"
// Keeps the first text a request sends to each line of the customer display, at most 40 characters
// of it (CharacterCount's characters); an empty first line becomes one blank.
void SendToCustomerDisplay(const char* text, bool secondLine);
const char* GetCustomerDisplayBuffer(bool secondLine);
void ResetCustomerDisplay();   // both lines empty again, as at the start of a request
