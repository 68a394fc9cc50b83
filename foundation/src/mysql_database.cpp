// CMySQLDatabase: the database object over the MySQL client library (MariaDB Connector/C).
//
// Every connection uses the latin1 character set unless its object asks for another: it passes every
// byte through unchanged, so texts stored in ISO-8859-1 mode and in UTF-8 mode alike come back byte
// for byte (the tables are created latin1 too), and escaping follows it. The session runs without
// strict mode, because the system writes the empty date as '' and relies on the server accepting it.
// Multi-statements and automatic reconnection stay off, and so does LOAD DATA LOCAL: a statement
// the server sends back must never make this process read and send one of its own files.
#include "mydb.h"

#include "dbtraffic.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "statement_format.h"
#include "sysconfig.h"
#include "utilities.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <strings.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {
const char* const kSource = "dbmysql";
constexpr size_t kOpenLimit = 24575;
constexpr size_t kTableNameLimit = 1023;
constexpr size_t kLoggedStatementLimit = 7999;
constexpr size_t kServerVersionLimit = 127;

unsigned PortSetting() {
    const char* port = GetSysConfig("KELM_DB_PORT");
    return port ? static_cast<unsigned>(std::strtoul(port, nullptr, 10)) : 0;
}

// Internal error code of a client library error number; 0 keeps the code already set.
int InternalCodeOf(unsigned sqlError) {
    switch (sqlError) {
        case 1044: return -4115;
        case 1062: return -569;
        case 1146: return 256;
        case 1149: return -513;
        case 2006:
        case 2013: return -8198;
        default: return 0;
    }
}

DatabaseTraffic g_traffic;

// Whether `statement` begins with the keyword `word` (any case, leading blanks skipped).
bool StartsWithKeyword(const std::string& statement, const char* word) {
    size_t at = statement.find_first_not_of(" \t\r\n");
    const size_t length = std::strlen(word);
    if (at == std::string::npos || statement.size() - at < length || strncasecmp(statement.c_str() + at, word, length) != 0)
        return false;
    const size_t after = at + length;
    return after == statement.size() || !std::isalnum(static_cast<unsigned char>(statement[after]));
}

// A transaction begun or ended by a statement, whether BeginWork sent it or the caller wrote it.
bool BeginsTransaction(const std::string& statement) {
    return StartsWithKeyword(statement, "BEGIN") || StartsWithKeyword(statement, "START TRANSACTION");
}
bool EndsTransaction(const std::string& statement) {
    return StartsWithKeyword(statement, "COMMIT") ||
           (StartsWithKeyword(statement, "ROLLBACK") && statement.find(" TO ") == std::string::npos);
}

bool IsGoodNewDatabaseName(const char* name) {
    return name && std::strlen(name) <= 15 && IsGoodDBName(name);
}

}  // namespace

// ---- The request's connection ----------------------------------------------------------------------------

namespace {

// The process's one connection to the company database, shared by the objects that may share it (see
// mydb.h). It lives as long as the process: objects come and go during a request, and a connection
// closed with the last of them would be a new handshake for the next. A transaction holds the
// connection it began on, whether BeginWork began it or the caller's own BEGIN / START TRANSACTION,
// until its COMMIT or ROLLBACK; its object stays on that connection meanwhile.
struct RequestConnection {
    unsigned forks = 0;                       // a forked child never uses its parent's connection
    MYSQL* handle = nullptr;
    std::string key;                          // what it was opened for: server, account, database
    unsigned objects = 0;                     // objects attached to it
    CMySQLDatabase* streaming = nullptr;      // the object whose rows are streaming on it
    CMySQLDatabase* transaction = nullptr;    // the object whose transaction holds it
    bool lost = false;                        // the server went away: a statement reconnects
    // Objects with a transaction open on a connection of their own (one begun while another's held
    // this one): they stay on theirs until it ends.
    std::vector<const CMySQLDatabase*> ownTransactions;
    // Lost connections, kept until the process ends: objects may still hold them between statements
    // (an escape, an error text) and find them dead rather than freed.
    std::vector<MYSQL*> retired;
};

// Forks of this process so far, counted in each child as it starts: every statement asks the hub,
// and asking the system for the process id each time cost a request some eighty system calls.
unsigned g_forks = 0;
void CountFork() { ++g_forks; }

// Never destroyed: objects of static lifetime may still close after the closing below.
RequestConnection& Hub() {
    static RequestConnection* hub = [] {
        pthread_atfork(nullptr, nullptr, CountFork);
        return new RequestConnection;
    }();
    if (hub->forks != g_forks) {
        // Forked: what was opened belongs to the parent, which goes on using it; left unclosed here.
        *hub = RequestConnection{};
        hub->forks = g_forks;
    }
    return *hub;
}

// Closes the connection as the process ends, so that the server sees a goodbye rather than an aborted
// client; left to the system while rows still stream on it (their object closes later).
struct RequestConnectionCloser {
    ~RequestConnectionCloser() {
        RequestConnection& hub = Hub();
        if (hub.handle && !hub.streaming) mysql_close(hub.handle);
        hub.handle = nullptr;
        for (MYSQL* lost : hub.retired) mysql_close(lost);
        hub.retired.clear();
    }
} g_requestConnectionCloser;

// The object's transaction ended: neither connection is held for it any longer.
void EndTransactionMarks(const CMySQLDatabase* object) {
    RequestConnection& hub = Hub();
    if (hub.transaction == object) hub.transaction = nullptr;
    hub.ownTransactions.erase(std::remove(hub.ownTransactions.begin(), hub.ownTransactions.end(), object),
                              hub.ownTransactions.end());
}

}  // namespace

CMySQLDatabase::~CMySQLDatabase() { CloseDatabase(); }

DatabaseTraffic ProcessDatabaseTraffic() { return g_traffic; }

// ---- Connection ---------------------------------------------------------------------------------------

namespace {

// The client library starts OpenSSL with its first handle, TLS or not, and OpenSSL's default start
// registers a clean-up at exit that frees, one by one, everything the library built (half a million
// instructions a request), which the process's end frees whole. Started first without it, it reads
// the system's configuration and its error texts as before. Once a process; a later start asks
// nothing of it.
void StartCryptoLibrary() {
    static const bool started = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)started;
}

// A new connection, with `database` selected in the handshake (none when null); null, with the
// client library's error number and message, when it cannot be made (number 0: the client library
// could not even make a handle).
MYSQL* Handshake(const char* host, const char* user, const char* password, const char* characterSet,
                 const char* database, unsigned& errorNumber, std::string& errorText) {
    errorNumber = 0;
    errorText.clear();
    StartCryptoLibrary();
    MYSQL* connection = mysql_init(nullptr);
    if (!connection) return nullptr;
    my_bool reconnect = 0;
    mysql_optionsv(connection, MYSQL_OPT_RECONNECT, &reconnect);
    unsigned int localFiles = 0;   // the option reads an unsigned int
    mysql_optionsv(connection, MYSQL_OPT_LOCAL_INFILE, &localFiles);
    mysql_optionsv(connection, MYSQL_SET_CHARSET_NAME, characterSet);
    ++g_traffic.connections;
    ++g_traffic.statements;   // the session's mode
    if (!mysql_real_connect(connection, host, user, password, database, PortSetting(), nullptr, 0) ||
        mysql_query(connection, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'") != 0) {
        errorNumber = mysql_errno(connection);
        if (errorNumber == 0) errorNumber = CR_UNKNOWN_ERROR;
        errorText = mysql_error(connection);
        mysql_close(connection);
        return nullptr;
    }
    return connection;
}

}  // namespace

MYSQL* CMySQLDatabase::Connect(unsigned& errorNumber, std::string& errorText) const {
    MYSQL* connection =
        Handshake(GetDBHost(), GetDBUser(), GetDBUserPW(), m_sCharacterSet.c_str(), nullptr, errorNumber, errorText);
    if (!connection) errorText = WithoutPassword(errorText);
    return connection;
}

bool CMySQLDatabase::MayShare() const {
    return !m_bOwnConnection && !m_bExplicitParams && m_sCharacterSet == "latin1" && !m_sDBName.empty() &&
           m_sDBName == GetDatabaseName();
}

bool CMySQLDatabase::OpenDatabase() {
    ClearError();
    if (m_bOpen) return true;
    if (MayShare()) {
        RequestConnection& hub = Hub();
        std::string key = std::string(GetDBHost()) + '\n' + GetDBUser() + '\n' + GetDBUserPW() + '\n' + m_sDBName +
                          '\n' + std::to_string(PortSetting());
        // Another company database (tests switch between theirs): a connection nobody uses is replaced.
        if (hub.key != key && hub.objects == 0) {
            if (hub.handle) mysql_close(hub.handle);
            hub.handle = nullptr;
            hub.key = key;
            hub.streaming = hub.transaction = nullptr;
            hub.lost = false;
        }
        if (hub.key == key) {
            if (!hub.handle) hub.handle = NewConnection();
            if (!hub.handle) return false;
            ++hub.objects;
            m_bAttached = true;
            m_pConnection = hub.handle;
            m_bOpen = true;
            if (m_bCompanyDB) m_bDatabaseAvailable = true;
            return true;
        }
    }
    m_pOwn = NewConnection();
    if (!m_pOwn) return false;
    m_pConnection = m_pOwn;
    m_bOpen = true;
    if (m_bCompanyDB) m_bDatabaseAvailable = true;
    return true;
}

bool CMySQLDatabase::ChooseConnection() {
    if (!OpenDatabase()) return false;
    RequestConnection& hub = Hub();
    const bool ownTransaction =
        std::find(hub.ownTransactions.begin(), hub.ownTransactions.end(), this) != hub.ownTransactions.end();
    if (!m_bAttached || ownTransaction) {
        m_pConnection = m_pOwn;   // where the object's own transaction is, if it has one
        return true;
    }
    if (hub.lost && !hub.streaming) {
        // A new connection for every object, as each of them reconnected after closing its own. A
        // transaction ended with the connection that held it.
        hub.retired.push_back(hub.handle);
        hub.handle = nullptr;
        hub.lost = false;
        if (hub.transaction) m_bUnderTransaction = false;
        hub.transaction = nullptr;
    }
    if (!hub.handle) hub.handle = NewConnection();
    if (!hub.handle) return false;
    if (hub.transaction && hub.transaction != this) {
        // Another object's transaction holds the request's connection: this statement stays out of
        // it, on a connection of the object's own.
        if (!m_pOwn) m_pOwn = NewConnection();
        if (!m_pOwn) return false;
        m_pConnection = m_pOwn;
        return true;
    }
    if (hub.streaming && hub.streaming != this) hub.streaming->BufferRemainingRows();
    m_pConnection = hub.handle;
    return true;
}

MYSQL* CMySQLDatabase::NewConnection() {
    unsigned errorNumber = 0;
    std::string errorText;
    // The database is named in the handshake, which spares each request the round trip of selecting
    // it. One that cannot be selected (missing, or not the user's) fails the handshake instead: the
    // connection is then made without it, so that the server counts as available and the selection
    // below reports the failure as it always did.
    const bool named = !m_sDBName.empty();
    m_pConnection = named ? Handshake(GetDBHost(), GetDBUser(), GetDBUserPW(), m_sCharacterSet.c_str(),
                                      m_sDBName.c_str(), errorNumber, errorText)
                          : nullptr;
    const bool selected = m_pConnection != nullptr;
    if (!m_pConnection) {
        if (!named || errorNumber == ER_BAD_DB_ERROR || errorNumber == ER_DBACCESS_DENIED_ERROR)
            m_pConnection = Connect(errorNumber, errorText);
        else
            errorText = WithoutPassword(errorText);
    }
    if (!m_pConnection && errorNumber == 0) {
        TrackError(errProgram, "SQL ERROR (INSTALL MYSQL)");
        return nullptr;
    }
    if (!m_pConnection) {
        m_nErrorCode = -64;
        // The client library's text names the user and the host: the user reads only that it failed.
        std::string particulars = "MySQL (ERROR CODE " + std::to_string(errorNumber) + " - " + errorText + ")";
        TrackIncident(errProgram, particulars.c_str(), "%s", qvString2(nullptr, "_sDatabase_Connection_failed"));
        return nullptr;
    }
    m_bServerAvailable = true;
    if (!selected) ++g_traffic.statements;
    if (!selected && mysql_select_db(m_pConnection, m_sDBName.c_str()) != 0) {
        CheckError(kSource, __LINE__);
        mysql_close(m_pConnection);
        m_pConnection = nullptr;
        return nullptr;
    }
    MYSQL* made = m_pConnection;
    m_pConnection = nullptr;
    return made;
}

void CMySQLDatabase::CloseDatabase() {
    Close();
    if (m_bAttached) {
        RequestConnection& hub = Hub();
        if (hub.transaction == this) {
            // The connection outlives the object: end its transaction as closing its connection did.
            hub.transaction = nullptr;
            m_bUnderTransaction = false;
            if (hub.handle) {
                ++g_traffic.statements;
                mysql_query(hub.handle, "ROLLBACK");
            }
        }
        if (hub.objects) --hub.objects;
        m_bAttached = false;
    }
    if (m_pOwn) mysql_close(m_pOwn);
    m_pOwn = nullptr;
    m_pConnection = nullptr;
    EndTransactionMarks(this);
    m_bOpen = false;
    m_bLastWasInsert = false;
}

bool CMySQLDatabase::HasTransactions() {
    static const bool switchedOff = std::strtol(CParameters::ParameterValue("DoesntHaveTransactions"), nullptr, 10) != 0;
    return !switchedOff;
}

const char* CMySQLDatabase::GetSQLVersion(bool client) {
    static std::string version;
    if (client) return mysql_get_client_info();
    version.clear();
    if (m_pConnection) {
        version = mysql_get_server_info(m_pConnection);
    } else {
        unsigned errorNumber;
        std::string errorText;
        if (MYSQL* temporary = Connect(errorNumber, errorText)) {
            version = mysql_get_server_info(temporary);
            mysql_close(temporary);
        }
    }
    if (version.size() > kServerVersionLimit) version.resize(kServerVersionLimit);
    if (version.empty()) version = "0";
    return version.c_str();
}

long CMySQLDatabase::GetLastSerial() {
    if (m_bLastWasInsert) return m_nLastSerial;
    TrackError(errProgram, "%s", qvString2(nullptr, "_sSerialized_insertion_failed"));
    return -1;
}

// ---- Escaping -------------------------------------------------------------------------------------------

std::string EscapeSQLWithoutConnection(const char* bytes, size_t length) {
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        char c = bytes[i];
        switch (c) {
            case '\0': out += "\\0"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '"': out += "\\\""; break;
            case '\032': out += "\\Z"; break;
            default: out += c;
        }
    }
    return out;
}

const char* CMySQLDatabase::EscapeSQLTextData(const char* text) {
    return EscapeSQLBinary(text ? text : "", text ? std::strlen(text) : 0);
}

const char* CMySQLDatabase::EscapeSQLBinary(const void* bytes, size_t length) {
    const char* from = static_cast<const char*>(bytes ? bytes : "");
    if (!bytes) length = 0;
    if (!m_pConnection) OpenDatabase();
    if (!m_pConnection) {
        m_sEscapeBuffer = EscapeSQLWithoutConnection(from, length);
        return m_sEscapeBuffer.c_str();
    }
    m_sEscapeBuffer.assign(length * 2 + 1, '\0');
    unsigned long written = mysql_real_escape_string(m_pConnection, m_sEscapeBuffer.data(), from, length);
    m_sEscapeBuffer.resize(written);
    return m_sEscapeBuffer.c_str();
}

// ---- Errors -----------------------------------------------------------------------------------------------

void CMySQLDatabase::CheckError(const char* source, int line) {
    if (m_bInErrorCheck || !m_pConnection) return;
    unsigned sqlError = mysql_errno(m_pConnection);
    if (sqlError == 0) return;
    m_bInErrorCheck = true;
    int internal = InternalCodeOf(sqlError);
    if (internal == 0) internal = m_nErrorCode != 0 ? m_nErrorCode : -2457;
    m_nSQLErrorCode = static_cast<int>(sqlError);
    m_nErrorCode = internal;
    if ((sqlError == CR_SERVER_GONE_ERROR || sqlError == CR_SERVER_LOST) && m_pConnection == Hub().handle)
        Hub().lost = true;
    m_sErrorMessage = WithoutPassword(mysql_error(m_pConnection));
    LogError("mysql", m_nSQLErrorCode, m_sErrorMessage.c_str());
    CQuorinDB::CheckError(source, line);
    m_bInErrorCheck = false;
}

// ---- Statements ------------------------------------------------------------------------------------------

void CMySQLDatabase::LogStatement() const {
    char mode = DiagnosticsMode();
    if (mode == 0 || (mode == 4 && !m_bUnderTransaction)) return;
    std::string line = "TR" + std::to_string(m_bUnderTransaction ? 1 : 0) + ": " + WithoutPassword(m_sStatement);
    if (line.size() > kLoggedStatementLimit) line.resize(kLoggedStatementLimit);
    LogError(kSource, __LINE__, line.c_str());
}

void CMySQLDatabase::FreeResult() {
    if (m_pResult) mysql_free_result(m_pResult);   // reads and drops any rows not fetched
    m_pResult = nullptr;
}

bool CMySQLDatabase::ExecuteDirect(const char* statement) {
    if (m_bRowsetOpen) {
        TrackError(errProgram, "Handle in use (%s:%d)", kSource, __LINE__);
        return false;
    }
    m_sStatement = statement ? statement : "";
    m_bLastWasInsert = false;
    LogStatement();
    if (!ChooseConnection()) return false;
    ++g_traffic.statements;
    if (mysql_real_query(m_pConnection, m_sStatement.data(), m_sStatement.size()) != 0) {
        CheckError(kSource, __LINE__);
        return false;
    }
    // Read now: the next statement on the connection may be another object's.
    m_nLastSerial = static_cast<long>(mysql_insert_id(m_pConnection));
    m_nAffectedRows = mysql_affected_rows(m_pConnection);
    if (MYSQL_RES* unread = mysql_store_result(m_pConnection)) mysql_free_result(unread);
    if (mysql_errno(m_pConnection) != 0) {
        CheckError(kSource, __LINE__);
        return false;
    }
    if (BeginsTransaction(m_sStatement)) {
        if (m_bAttached && m_pConnection == Hub().handle) Hub().transaction = this;
        if (m_bAttached && m_pConnection == m_pOwn) Hub().ownTransactions.push_back(this);
    } else if (EndsTransaction(m_sStatement)) {
        EndTransactionMarks(this);
    }
    m_bLastWasInsert = m_sStatement.compare(0, 3, "INS") == 0;
    return true;
}

bool CMySQLDatabase::Open(const char* format, ...) {
    std::string statement;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatement(statement, kOpenLimit, format, args);
    va_end(args);
    if (!formatted) return false;
    return OpenString(statement);
}

bool CMySQLDatabase::OpenString(const std::string& statement) {
    m_sStatement = statement;
    LogStatement();
    if (m_bRowsetOpen) {
        TrackError(errProgram, "Handle in use (%s:%d): {%s}", kSource, __LINE__, WithoutPassword(m_sStatement).c_str());
        return false;
    }
    m_bLastWasInsert = false;
    if (!ChooseConnection()) return false;
    ++g_traffic.statements;
    if (mysql_real_query(m_pConnection, m_sStatement.data(), m_sStatement.size()) != 0) {
        CheckError(kSource, __LINE__);
        return false;
    }
    m_pResult = mysql_use_result(m_pConnection);
    if (!m_pResult) {
        if (mysql_errno(m_pConnection) != 0) {
            CheckError(kSource, __LINE__);
            return false;
        }
        return true;   // the statement gave no result set: there is nothing to fetch
    }
    m_nColCount = mysql_num_fields(m_pResult);
    m_bRowsetOpen = true;
    if (m_bAttached && m_pConnection == Hub().handle) Hub().streaming = this;
    return true;
}

void CMySQLDatabase::BufferRemainingRows() {
    Hub().streaming = nullptr;
    if (!m_pResult || m_bBuffered) return;
    m_nBufferedColumns = m_nColCount;
    m_BufferedCells.clear();
    m_BufferedNulls.clear();
    const auto keep = [this](char** row, const unsigned long* lengths) {
        for (unsigned column = 0; column < m_nBufferedColumns; ++column) {
            const char* cell = row[column];
            m_BufferedNulls.push_back(cell == nullptr);
            m_BufferedCells.emplace_back(cell ? std::string(cell, lengths ? lengths[column] : std::strlen(cell)) : "");
        }
    };
    // The current row's bytes live in the connection's buffer, which the next read overwrites.
    const bool current = m_Row != nullptr;
    if (current) keep(m_Row, m_pRowLengths);
    while (MYSQL_ROW row = mysql_fetch_row(m_pResult)) keep(row, mysql_fetch_lengths(m_pResult));
    if (mysql_errno(m_pConnection) != 0) CheckError(kSource, __LINE__);
    m_bBuffered = true;
    m_BufferedRow.assign(m_nBufferedColumns, nullptr);
    m_BufferedLengths.assign(m_nBufferedColumns, 0);
    m_nBufferedNext = 0;
    if (current) {
        PointAtBufferedRow(m_nBufferedNext++);
    } else {
        m_Row = nullptr;
        m_pRowLengths = nullptr;
    }
}

void CMySQLDatabase::PointAtBufferedRow(size_t row) {
    for (unsigned column = 0; column < m_nBufferedColumns; ++column) {
        const size_t at = row * m_nBufferedColumns + column;
        m_BufferedRow[column] = m_BufferedNulls[at] ? nullptr : m_BufferedCells[at].data();
        m_BufferedLengths[column] = m_BufferedCells[at].size();
    }
    m_Row = m_BufferedRow.data();
    m_pRowLengths = m_BufferedLengths.data();
}

bool CMySQLDatabase::Fetch() {
    if (!m_bRowsetOpen || !m_pResult) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eRowset_is_void"));
        return false;
    }
    if (m_bBuffered) {
        if (m_nBufferedColumns == 0 || (m_nBufferedNext + 1) * m_nBufferedColumns > m_BufferedCells.size()) {
            m_Row = nullptr;
            m_pRowLengths = nullptr;
            return false;
        }
        PointAtBufferedRow(m_nBufferedNext++);
        CheckBoundFields();
        return true;
    }
    m_Row = mysql_fetch_row(m_pResult);
    m_pRowLengths = m_Row ? mysql_fetch_lengths(m_pResult) : nullptr;
    if (!m_Row) {
        if (mysql_errno(m_pConnection) != 0) CheckError(kSource, __LINE__);
        if (Hub().streaming == this) Hub().streaming = nullptr;   // the last row read frees the connection
        return false;
    }
    CheckBoundFields();
    return true;
}

void CMySQLDatabase::Close() {
    if (Hub().streaming == this) Hub().streaming = nullptr;
    FreeResult();
    m_bBuffered = false;
    m_BufferedCells.clear();
    m_BufferedNulls.clear();
    m_bRowsetOpen = false;
    m_Row = nullptr;
    m_pRowLengths = nullptr;
    m_nColCount = 0;
    ClearBindings();
}

bool CMySQLDatabase::TableExists(const char* format, ...) {
    std::string table;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatement(table, kTableNameLimit, format, args);
    va_end(args);
    if (!formatted) return false;
    bool checking = m_bErrorChecking;
    m_bErrorChecking = false;   // a missing table is an answer here, not an error
    std::string statement = "SELECT 1 FROM " + table + " LIMIT 1";
    bool exists = ExecuteDirect(statement.c_str());
    m_bErrorChecking = checking;
    return exists;
}

// ---- Columns of the current row ----------------------------------------------------------------------

unsigned CMySQLDatabase::GetColCount() { return m_Row ? m_nColCount : 0; }

bool CMySQLDatabase::GetColTitle(unsigned column, std::string& title) {
    if (!m_Row || column < 1 || column > m_nColCount) return false;
    MYSQL_FIELD* field = mysql_fetch_field_direct(m_pResult, column - 1);
    title = field && field->name ? std::string(field->name).substr(0, 63) : "";
    return true;
}

const char* CMySQLDatabase::GetColValue(unsigned column) {
    if (!m_Row || column < 1 || column > m_nColCount || !m_Row[column - 1]) return "";
    return m_Row[column - 1];
}

unsigned long CMySQLDatabase::GetColData(unsigned column, void* buffer) {
    if (!m_Row || !m_pRowLengths || column < 1 || column > m_nColCount || !m_Row[column - 1]) return 0;
    unsigned long length = m_pRowLengths[column - 1];
    if (buffer && length) std::memcpy(buffer, m_Row[column - 1], length);
    return length;
}

bool CMySQLDatabase::GetCol(unsigned column, std::string& value) {
    value = GetColValue(column);
    return true;
}

// ---- Databases and transactions ---------------------------------------------------------------------------

bool CMySQLDatabase::CreateDatabase(const char* name) {
    if (!IsGoodNewDatabaseName(name)) {
        TrackError(errInvalidInput, "DB name max length: 15 (%s)", name ? name : "");
        return false;
    }
    std::string statement = std::string("CREATE DATABASE ") + name;
    unsigned errorNumber;
    std::string errorText;
    if (MYSQL* separate = Connect(errorNumber, errorText)) {
        ++g_traffic.statements;
        if (mysql_query(separate, statement.c_str()) != 0) LogError(kSource, static_cast<int>(mysql_errno(separate)), statement.c_str());
        mysql_close(separate);
    } else {
        LogError(kSource, static_cast<int>(errorNumber), statement.c_str());
    }
    return OpenDatabase();
}

bool CMySQLDatabase::BeginWork() {
    if (m_bUnderTransaction) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_sAlready_on_transaction"));
        return false;
    }
    if (!HasTransactions() || !ExecuteDirect("BEGIN WORK")) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_sCannot_start_new_transaction"));
        return false;
    }
    m_bUnderTransaction = true;
    return true;
}

bool CMySQLDatabase::CommitWork() {
    if (!m_bUnderTransaction) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_sNot_on_transaction"));
        return false;
    }
    if (!ExecuteDirect("COMMIT")) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_sCannot_commit_transaction"));
        return false;
    }
    m_bUnderTransaction = false;
    return true;
}

bool CMySQLDatabase::RollbackWork() {
    if (!m_bUnderTransaction) return false;
    m_bUnderTransaction = false;
    const bool rolledBack = ExecuteDirect("ROLLBACK");
    EndTransactionMarks(this);
    return rolledBack;
}

// ---- Table descriptions and column types -------------------------------------------------------------------

bool CMySQLDatabase::GetTableInfo(const char* table, CTableInfo& info) {
    if (!Open("SHOW COLUMNS FROM %s", table ? table : "")) return false;
    while (Fetch()) info.AddColInfo(GetColValue(1), GetColValue(2));
    Close();
    return info.GetColCount() > 0;
}

const char* CMySQLDatabase::SQLColumnType(ftType, fdtType dataKind, unsigned length) {
    static char charType[32];
    switch (dataKind) {
        case fdtChar: {
            // The tables are latin1 and count bytes: in the UTF-8 build a column keeps room for its
            // characters at four bytes each (CHAR stops at 255).
            const unsigned bytes = IsQuorinUTF8() ? static_cast<unsigned>(TextBytes(length) - 1) : length;
            std::snprintf(charType, sizeof charType, bytes <= 255 ? "CHAR(%u)" : "VARCHAR(%u)", bytes);
            return charType;
        }
        case fdtText:
        case fdtImage: return "BLOB";
        case fdtDate: return "DATE";
        case fdtDateTime: return "DATETIME";
        case fdtBigInt: return "BIGINT";
        case fdtLong: return "INT";
        case fdtShort: return "SMALLINT";
        case fdtMoney:
        case fdtUnitPrice:
        case fdtQty: return "DECIMAL(16,5)";
        case fdtPercent: return "DECIMAL(12,3)";
        case fdtXRate: return "DECIMAL(16,6)";
        case fdtRfi: return "INT AUTO_INCREMENT NOT NULL PRIMARY KEY";
    }
    if (static_cast<int>(dataKind) == 15) return "DECIMAL(16,5)";   // the unnamed decimal kind
    return nullptr;
}
