#pragma once
// The backup file of the company database: the dump program's run, what counts as a valid backup,
// the names backups are given and the download of one.
//
//   CreateBackupFile     runs mysqldump for the company database into a file and validates it
//   BackupDumpArguments  the argument line of that run
//   ValidateBackupFile   the end marker, size and keyword checks; sets the company value "bkFail"
//   DumpHeaderFlags, ScanDumpHeader  the keyword scan of the head of a dump
//   BackupTimeStamp      "yyyymmddThhmmss" of the company clock
//   BackupDownloadName   the name the download is offered under
//   SendBackupDownload   the answer that holds only the file; stores "dt_backup"

#include <cstddef>
#include <string>

// What the keyword scan found; the flags are only ever set.
struct DumpHeaderFlags {
    bool innodb = false;
    bool autoIncrement = false;
    bool createTable = false;
    bool insertInto = false;
    bool databaseStatement = false;   // "CREATE DATABASE" or "USE DATABASE" before the last keyword
};

// Scans the first `positions` positions of the block (which must hold at least that many bytes plus
// the longest keyword) for the keywords, ignoring case; stops once the four keywords were found.
void ScanDumpHeader(const char* block, size_t positions, DumpHeaderFlags& flags);

// Sets "bkFail" (0; 1 no file or no end marker; 2 keyword check failed, with 4 when "INNODB" is
// missing). True when the file ends with the end marker within its last 1,024 bytes and holds more
// than 32,768 bytes, whatever the keyword check found; otherwise "%s (EMPTY)" is reported.
bool ValidateBackupFile(const char* path);

// The arguments of the dump run, after the option file's argument: KELM_MYSQLDUMPARGS and a blank
// when set, " --create-options " when asked, the host and port pieces, the result file and the
// company database name.
std::string BackupDumpArguments(const std::string& optionFileArgument, const std::string& resultPath,
                                bool createOptions);

// Runs mysqldump for the company database into `path` (a new temporary file name when empty) with
// the credentials in a private option file. True when the program ended with status 0, the file
// exists and ValidateBackupFile accepts it. A failed run or a file that is not a valid backup is
// deleted; a valid one is left for the caller.
bool CreateBackupFile(std::string& path);

std::string BackupTimeStamp();
// "kelm-<database>-<country><document language><interface language>-<time stamp>[-utf8].kbk", each
// part reduced to letters, digits, ".", "-" and "_".
std::string BackupDownloadName();

// The answer of a successful backup: a download of the file under BackupDownloadName, "dt_backup"
// stored, the file deleted. False (nothing sent, the file kept) when it cannot be copied.
bool SendBackupDownload(const std::string& path);
