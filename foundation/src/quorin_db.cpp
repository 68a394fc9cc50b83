// CQuorinDB: what every database implementation shares: statement formatting, bindings, error
// reporting, connection parameters and the process-wide flags.
#include "mydb.h"

#include "errors.h"
#include "resources.h"
#include "statement_format.h"
#include "sysconfig.h"

#include <cstdarg>
#include <cstring>

// These three flags are shared by all connection objects in the process, not held per connection.
bool CQuorinDB::m_bServerAvailable = false;
bool CQuorinDB::m_bDatabaseAvailable = false;
bool CQuorinDB::m_bUnderTransaction = false;

namespace {
// Longest statements each operation formats; a longer one is refused, never cut.
constexpr size_t kExecuteLimit = 65535;
constexpr size_t kDeclareLimit = 12287;
// Covers the table and condition alone; ExistAny puts "SELECT 1 FROM " in front afterwards.
constexpr size_t kExistAnyLimit = 639;

// Internal error codes.
constexpr int kNoAccess = -4115;
constexpr int kDuplicated = -569;
constexpr int kNoTable = 256;                 // a warning
constexpr int kSyntax = -513;
constexpr int kConnectionLost = -8198;
constexpr int kDatabaseNotAvailable = -128;
constexpr int kConnectionFailed = -64;

// Chooses the text shown to the user. A lost connection is split by the server's own code: 2013,
// MySQL's loss of connection during a query, points to the timeout settings, while other codes get
// the general text.
const char* ResourceKeyOf(int errorCode, int sqlErrorCode) {
    switch (errorCode) {
        case kDuplicated: return "_eDuplicated_ID";
        case kSyntax: return "_eUnexpected_SQL_Syntax";
        case kConnectionLost:
            return sqlErrorCode == 2013 ? "_ePlease_check_the_MySQL_timeout_settings"
                                        : "_eUnexpected_database_response";
        case kDatabaseNotAvailable: return "_eDatabase_not_available";
        case kConnectionFailed: return "_sDatabase_Connection_failed";
        case kNoAccess:
        case kNoTable:
        default: return "_eUnexpected_database_response";
    }
}
}  // namespace

// A null or empty name selects the company database, whose name comes from GetDatabaseName.
CQuorinDB::CQuorinDB(const char* databaseName) {
    m_bCompanyDB = !databaseName || !*databaseName;
    m_sDBName = m_bCompanyDB ? GetDatabaseName() : databaseName;
}

CQuorinDB::~CQuorinDB() = default;

void CQuorinDB::SetCreateFirstTable() { m_bCreateFirstTable = true; }

bool CQuorinDB::HasTransactions() { return true; }

// ---- Statements -------------------------------------------------------------------------------------

bool CQuorinDB::FormatStatement(std::string& statement, size_t limit, const char* format, va_list args) {
    return FormatStatementLimited(statement, limit, format, args);
}

bool CQuorinDB::Execute(const char* format, ...) {
    std::string statement;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatement(statement, kExecuteLimit, format, args);
    va_end(args);
    return formatted && ExecuteDirect(statement.c_str());
}

// The text is not used as a format, so percent signs in it stay as they are and kExecuteLimit does
// not apply.
bool CQuorinDB::ExecuteString(const std::string& statement) { return ExecuteDirect(statement.c_str()); }

std::string CQuorinDB::EscapeSQLString(const std::string& text) {
    const char* escaped = EscapeSQLBinary(text.data(), text.size());
    return escaped ? escaped : "";
}

// Only keeps the formatted statement for OpenDeclaredRS; nothing is sent yet. A refused statement
// leaves the previously declared one in place.
bool CQuorinDB::DeclareRS(const char* format, ...) {
    std::string statement;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatement(statement, kDeclareLimit, format, args);
    va_end(args);
    if (!formatted) return false;
    m_sStatement = statement;
    return !m_sStatement.empty();
}

bool CQuorinDB::OpenDeclaredRS() {
    std::string declared = m_sStatement;   // Open replaces the statement text
    // The text is already formatted; passing it through "%s" keeps a percent sign, as in LIKE
    // 'a%', from being read as a conversion.
    return Open("%s", declared.c_str());
}

// The format starts at the table name, as in "sys_priv_items WHERE ...". One fetched row is
// enough, and the result is closed before returning. False also covers a statement that was too
// long or failed to open.
bool CQuorinDB::ExistAny(const char* format, ...) {
    std::string tableAndWhere;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatement(tableAndWhere, kExistAnyLimit, format, args);
    va_end(args);
    if (!formatted || !Open("SELECT 1 FROM %s", tableAndWhere.c_str())) return false;
    bool found = Fetch();
    Close();
    return found;
}

// ---- Bindings -----------------------------------------------------------------------------------------

bool CQuorinDB::Bind(unsigned column, unsigned code, void* buffer, size_t size, bool* isNull) {
    // Column 1 starts a new set, so columns must be bound from 1 upwards. The old set is dropped
    // even when this call is then refused.
    if (column == 1) ClearBindings();
    // Code 10 needs no buffer; other codes must be below 17 and come with a buffer of nonzero
    // size.
    if (code != 10 && (code >= 17 || !buffer || size == 0)) return false;
    // Only the pointers are kept, so the buffer and isNull must outlive the use of the binding.
    m_Bindings.push_back({column, code, buffer, size, isNull});
    return true;
}

void CQuorinDB::ClearBindings() { m_Bindings.clear(); }

void CQuorinDB::SetRSColDataLen(const BindStruct&, const void*, unsigned long) {}

// ---- Errors -----------------------------------------------------------------------------------------

void CQuorinDB::ClearError() {
    m_nErrorCode = 0;
    m_nSQLErrorCode = 0;
    m_sErrorMessage.clear();
    m_bInErrorCheck = false;
}

// Does nothing without an error or while checking is off. Otherwise the particulars, such as "text
// (2013) [a.cpp:7]", go to the incident record and the statement to the log with the password
// masked.
void CQuorinDB::CheckError(const char* source, int line) {
    if (m_nErrorCode == 0 || !m_bErrorChecking) return;
    // The server's text names users, hosts and databases: the user reads only the mapped text.
    std::string particulars = m_sErrorMessage + " (" + std::to_string(m_nSQLErrorCode) + ") [" +
                              (source ? source : "") + ":" + std::to_string(line) + "]";
    const char* text = qvString2(nullptr, ResourceKeyOf(m_nErrorCode, m_nSQLErrorCode));
    TrackIncident(errDatabase, particulars.c_str(), "%s", text);
    LogError("db", m_nSQLErrorCode, WithoutPassword(m_sStatement).c_str());
}

std::string CQuorinDB::WithoutPassword(const std::string& text) const {
    std::string password = GetDBUserPW();
    // An empty password would match at every position, and the loop below would insert asterisks
    // without end.
    if (password.empty()) return text;
    std::string result = text;
    // The search resumes after the four asterisks just written, so a password that itself consists
    // of asterisks cannot match its own mask.
    for (size_t at = result.find(password); at != std::string::npos; at = result.find(password, at + 4))
        result.replace(at, password.size(), "****");
    return result;
}

// ---- Connection parameters -----------------------------------------------------------------------------

void CQuorinDB::SetDBUser(const char* user) {
    // Setting any one of user, password or host makes both user and password explicit: after
    // SetDBUser alone, GetDBUserPW no longer looks at KELM_DB_PW.
    m_sExplicitUser = user ? user : "";
    m_bExplicitParams = true;
}

void CQuorinDB::SetDBUserPW(const char* password) {
    m_sExplicitPassword = password ? password : "";
    m_bExplicitParams = true;
}

void CQuorinDB::SetDBHost(const char* host) {
    m_sExplicitHost = host ? host : "";
    m_bExplicitParams = true;
}

namespace {
const char* SettingOr(const char* name, const char* fallback) {
    const char* value = GetSysConfig(name);
    // Only a missing setting gives the fallback; one that is present but empty is used as it is.
    return value ? value : fallback;
}
}  // namespace

const char* CQuorinDB::GetDBUser() const {
    return m_bExplicitParams ? m_sExplicitUser.c_str() : SettingOr("KELM_DB_USER", "quorin");
}

const char* CQuorinDB::GetDBUserPW() const {
    return m_bExplicitParams ? m_sExplicitPassword.c_str() : SettingOr("KELM_DB_PW", "");
}

const char* CQuorinDB::GetDBHost() const {
    // Unlike user and password, an empty explicit host still falls back to the setting and then to
    // localhost.
    if (m_bExplicitParams && !m_sExplicitHost.empty()) return m_sExplicitHost.c_str();
    return SettingOr("KELM_DB_HOST", "localhost");
}
