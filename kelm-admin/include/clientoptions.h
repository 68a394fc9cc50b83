#pragma once
// The credentials and connection pieces the MySQL client programs (mysqldump, mysql) are run with.
//
//   ClientOptionFile        a private option file with the database user and password, deleted
//                           when the object goes
//   ClientConnectionPieces  " -h <host>" and " -P <port>" from the settings, each only when set
//   MySQLClientProgram      the path of a client program under GetMySQLDir

#include <string>

class CQuorinDB;

// An option file of the client programs ("[client]" with a user and a password line) in the
// temporary directory, created exclusively and readable by the running account alone, so that no
// secret stands on a command line. The file is deleted when the object is destroyed or Remove runs.
class ClientOptionFile {
public:
    ClientOptionFile() = default;
    ~ClientOptionFile();
    ClientOptionFile(const ClientOptionFile&) = delete;
    ClientOptionFile& operator=(const ClientOptionFile&) = delete;

    // Writes the file for the user and password a database object connects with (its explicit ones,
    // else the settings KELM_DB_USER and KELM_DB_PW). False, with an error recorded that names
    // neither value, when a value holds a line break or a NUL or the file cannot be written.
    bool Create(const CQuorinDB& database);
    bool Create(const std::string& user, const std::string& password);
    // The client programs take the option only as their first argument: "--defaults-extra-file=",
    // the quoted path and a blank. "" before Create succeeded.
    std::string FirstArgument() const;
    const std::string& Path() const { return m_path; }
    void Remove();

    // A value as the file holds it: in double quotes, with backslash and double quote escaped.
    static std::string QuotedValue(const std::string& value);

private:
    std::string m_path;
};

// " -h <KELM_DB_HOST>" when that setting is present and not empty, then " -P <KELM_DB_PORT>" likewise.
std::string ClientConnectionPieces();

// "<GetMySQLDir>/bin/<name>" with the platform's separators.
std::string MySQLClientProgram(const char* name);
