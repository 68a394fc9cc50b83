// The backup file: the dump program's run, its validation, its names and its download.

#include "backupfile.h"

#include "clientoptions.h"

#include "params.h"

#include "company.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "programrun.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the MySQL dump program into a file, checks the result and sends it to the browser.
// CreateBackupFile() builds the command, runs it and hands the file to ValidateBackupFile(), which
// reads the tail first and then the head, where ScanDumpHeader() looks for the expected
// statements. The verdict is kept in the company profile under "bkFail". On success the file
// belongs to the caller, who passes its path to SendBackupDownload(), which deletes it once it has
// been sent.
constexpr size_t kTailBytes = 1024;
constexpr size_t kHeadBytes = 32768;
constexpr size_t kScannedPositions = 32688;   // a keyword beginning in the last 80 bytes is not seen
constexpr const char* kEndMarker = "Dump completed on";

bool StartsHere(const char* at, const char* word) { return strncmp_no_case(at, word, std::strlen(word)) == 0; }

bool ContainsNoCase(const std::string& bytes, const char* word)
{
    // The bound is written as a sum because the sizes are unsigned: a text shorter than the word
    // gives false instead of wrapping round.
    const size_t length = std::strlen(word);
    for (size_t at = 0; at + length <= bytes.size(); ++at)
        if (strncmp_no_case(bytes.c_str() + at, word, length) == 0) return true;
    return false;
}

// Only letters, digits, ".", "-" and "_" of a part of a file name.
std::string NamePart(const char* text)
{
    // Other characters are dropped, not replaced: "my shop" becomes "myshop", and null gives an
    // empty part. The unsigned cast matters because isalnum() is undefined for negative values.
    std::string part;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') part += *p;
    }
    return part;
}

void ReportDumpFailure(int number, const std::string& program, const std::string& arguments)
{
    const char* text = qvString2(nullptr, "_eFailed_to_create_the_Backup");
    par("BIG", "%s", text);
    TrackError(errSystem, "Operating System Error %d - %s (%s %s)", number, text, program.c_str(), arguments.c_str());
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void ScanDumpHeader(const char* block, size_t positions, DumpHeaderFlags& flags)
{
    // Flags are only ever set here, so the caller starts with clear ones. The scan stops once the
    // four wanted words are found, and databaseStatement covers only the text up to there. Words
    // match at any position, not just at line starts.
    for (size_t at = 0; at < positions; ++at) {
        if (flags.innodb && flags.autoIncrement && flags.createTable && flags.insertInto) return;
        const char* here = block + at;
        if (*here == '\0') continue;
        if (!flags.databaseStatement && (StartsHere(here, "CREATE DATABASE") || StartsHere(here, "USE DATABASE")))
            flags.databaseStatement = true;
        if (!flags.innodb && StartsHere(here, "INNODB")) flags.innodb = true;
        if (!flags.autoIncrement && StartsHere(here, "AUTO_INCREMENT")) flags.autoIncrement = true;
        if (!flags.createTable && StartsHere(here, "CREATE TABLE")) flags.createTable = true;
        if (!flags.insertInto && StartsHere(here, "INSERT INTO")) flags.insertInto = true;
    }
}

bool ValidateBackupFile(const char* path)
{
    // Cleared first so that an earlier verdict cannot survive. Afterwards 1 means unreadable or
    // without the end marker, 2 a header without the expected statements, and 6 the same with
    // INNODB missing too.
    CompanyProfile.SetN("bkFail", 0);
    std::ifstream file(path ? path : "", std::ios::binary);
    bool passes = false;
    if (!file) {
        CompanyProfile.SetN("bkFail", 1);
    } else {
        // The size and the last kilobyte: the end marker is looked for there and nowhere else.
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        // A file of 40000 bytes is read from 38976 on; one of 500 bytes is read whole from 0.
        const std::streamoff tailStart = size > static_cast<std::streamoff>(kTailBytes) ? size - kTailBytes : 0;
        std::string tail(size > 0 ? static_cast<size_t>(size - tailStart) : 0, '\0');
        file.seekg(tailStart);
        file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        if (size <= 0 || !file || !ContainsNoCase(tail, kEndMarker))
            CompanyProfile.SetN("bkFail", 1);
        else
            passes = size > static_cast<std::streamoff>(kHeadBytes);   // too small leaves "bkFail" at 0
    }
    if (!passes) {
        TrackError(errProgram, "%s (EMPTY)", qvString2(nullptr, "_sThe_backup_is_not_valid"));
        return false;
    }
    DumpHeaderFlags flags;
    file.clear();
    file.seekg(0);
    std::vector<char> head(kHeadBytes + 1, '\0');
    file.read(head.data(), static_cast<std::streamsize>(kHeadBytes));
    // A short read skips the scan and leaves the flags clear. The longest word has 15 letters, so
    // a comparison at the last position, 32687, still ends inside the block.
    if (file.gcount() == static_cast<std::streamsize>(kHeadBytes)) ScanDumpHeader(head.data(), kScannedPositions, flags);
    // The header verdict is only recorded; the function still answers true, and the caller keeps
    // the file.
    if (!(flags.innodb && flags.autoIncrement && flags.createTable && flags.insertInto && !flags.databaseStatement))
        CompanyProfile.SetN("bkFail", 2 | (flags.innodb ? 0 : 4));
    return true;
}

std::string BackupDumpArguments(const std::string& optionFileArgument, const std::string& resultPath,
                                bool createOptions)
{
    // The option file argument leads because MySQL programs accept one only in first place. The
    // database name stands last, without "--databases", so mysqldump by itself writes no CREATE
    // DATABASE or USE statement.
    std::string arguments = optionFileArgument;
    const char* extra = GetSysConfig("KELM_MYSQLDUMPARGS");
    if (extra && *extra) arguments += std::string(extra) + " ";
    if (createOptions) arguments += " --create-options ";
    arguments += ClientConnectionPieces();
    arguments += " --result-file=\"" + resultPath + "\" ";
    arguments += GetDatabaseName();
    return arguments;
}

bool CreateBackupFile(std::string& path)
{
    // The runner starts the program without a shell: the path stands unquoted.
    const std::string program = MySQLClientProgram("mysqldump");
    // An empty path receives a temporary name, which the caller reads back from the same string.
    if (path.empty()) path = TempFileNameExt("tmp");
    // The old "4.1" rule, compared over four bytes: a "10.x" server compares smaller.
    CMyDB* database = GetDatabase();
    const char* server = database ? database->GetServerVersion() : "";
    const bool createOptions = std::strncmp(server ? server : "", "4.1", 4) >= 0;

    CMyDB company;
    ClientOptionFile options;
    if (!options.Create(company)) {
        ReportDumpFailure(EINVAL, program, "");
        return false;
    }
    const std::string arguments = options.FirstArgument() + BackupDumpArguments("", path, createOptions);
    // The umask below affects only newly created files; an old file would keep its permissions
    // when overwritten.
    if (FileExists(path)) unlink(path.c_str());

    // The dump holds every row of the company: readable by the running account alone.
    const mode_t oldMask = umask(077);
    // Starts as a failure, so a run that sets no status is not taken for success.
    int status = -1;
    const bool ran = ExecuteFileWithStatus(program.c_str(), arguments.c_str(), DirPath(dirTemp), status);
    // Copied at once, before the clean-up calls can overwrite errno.
    const int runError = errno;
    umask(oldMask);
    options.Remove();

    const bool exists = FileExists(path);
    if (ran && status == 0 && exists) {
        // Validation records its own error, so ReportDumpFailure() is not called for a rejected
        // file.
        if (ValidateBackupFile(path.c_str())) return true;
        unlink(path.c_str());
        return false;
    }
    if (ran && status == 0) TrackError(errSystem, "%s", qvString2(nullptr, "_sThe_backup_file_is_not_available"));
    // A partial dump is no backup: nothing of it stays behind.
    if (exists) unlink(path.c_str());
    // The number is the program's exit status if it ran, otherwise the errno of the failed start.
    ReportDumpFailure(ran ? status : runError, program, arguments);
    return false;
}

std::string BackupTimeStamp()
{
    struct tm now = GetQuorinTime(nullptr);
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024, 14:07:09 gives "20240305T140709".
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    return stamp;
}

std::string BackupDownloadName()
{
    CSysCompany* company = GetCompany();
    // With database "shop", country "ES" and languages "en" and "es" the name starts
    // "kelm-shop-ESenes-", followed by the time stamp.
    return "kelm-" + NamePart(GetDatabaseName()) + "-" + NamePart(company ? company->GetStr("cmp_country") : "") +
           NamePart(GetDocLangID()) + NamePart(GetLangID()) + "-" + BackupTimeStamp() + (IsQuorinUTF8() ? "-utf8" : "") +
           ".kbk";
}

bool SendBackupDownload(const std::string& path)
{
    if (!FileExists(path)) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_sThe_backup_file_is_not_available"));
        return false;
    }
    CAppStatus::SetDownloading(BackupDownloadName().c_str());
    if (!cgioutinclude(path.c_str())) {
        // The download state is withdrawn because RunBackupPage() goes on to draw its page after a
        // failure.
        CAppStatus::SetDownloading(nullptr);
        return false;
    }
    // Saved only after the file went out, so a failed download does not count as a backup.
    CParams::Save("dt_backup", strtimestamp(0));
    unlink(path.c_str());
    return true;
}
