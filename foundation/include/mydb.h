#pragma once
// The database object. Every SQL statement of the system goes through CMyDB: an object names a
// database, connects on first use, runs printf-style statements, streams one result set at a time
// and reports every failure in the error list with a readable text.
//
// CQuorinDB fixes the interface, CMySQLDatabase implements it over the MySQL client library, and
// CMyDB is the class everybody constructs. One object, the application database (SetDatabase /
// GetDatabase), carries the process's one transaction.
//
// One connection a request. A request is one process, and every object of the company database
// with the settings' parameters and character set runs its statements on the process's one
// connection to it (the request's connection): each new connection is a handshake and an
// authentication. Other databases, explicit parameters, another character set and objects that
// asked for UseOwnConnection keep a connection of their own, as before.
//   - Result sets: each object still streams its own rows. When another object sends a statement
//     while rows stream on the request's connection, the streaming object first reads its remaining
//     rows into its own memory (the protocol allows no statement in the middle of a stream) and
//     then serves them from there: a read inside another's fetch loop stays correct.
//   - Transactions: the transaction an object opens with BeginWork holds the request's connection
//     until CommitWork or RollbackWork. Meanwhile the statements of every other object run on a
//     connection of their own, outside it, exactly as they did when every object had its own: the
//     code passes the transaction's object (GetDatabase, SetDatabase of the tables) to whatever must
//     join it, and what it does not pass must neither be committed nor rolled back with it (the
//     readers that must see committed rows only, the logs that must survive a rolled-back save).
//     The users of BeginWork (document saves and cancellations, the session's and profiles' saves,
//     imports, the currency, tax and series screens, the upgrade steps) all work through the object
//     that began; none relies on another object's write joining it. An object that holds the open
//     transaction when it is closed or destroyed rolls it back, as the server did when each object's
//     connection closed with it.
//   - Session state: what a statement leaves on its connection (an insert's serial, named server
//     locks, session variables) is shared. The serial is kept by the object that inserted; a run
//     that needs a lock or a transaction of its own for longer than a request's statement asks for
//     UseOwnConnection and says why.
//
// Every value written between quotes in a statement must go through the object's escape
// (EscapeSQLTextData, EscapeSQLBinary, EscapeSQLString). A formatted statement longer than its
// operation's limit is refused as a program error and not run (it is never cut).

#include "dbcolumns.h"
#include "kelm_types.h"
#include "kstring.h"

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

class CMyDB;

class CQuorinDB {
public:
    // No name: the company database. Nothing is opened here; error checking is on.
    explicit CQuorinDB(const char* databaseName = nullptr);

    // ---- Virtual operations, in slot order ---------------------------------------------------------
    virtual ~CQuorinDB();
    virtual void SetCreateFirstTable();
    virtual bool HasTransactions();
    virtual bool IsTransactSQL() = 0;
    virtual const char* GetDBMSName() = 0;
    virtual const char* GetSQLVersion(bool client) = 0;
    virtual long GetLastSerial() = 0;
    virtual bool OpenDatabase() = 0;
    virtual void CloseDatabase() = 0;
    virtual const char* EscapeSQLTextData(const char* text) = 0;
    // Valid until the next escape on the same object.
    virtual const char* EscapeSQLBinary(const void* bytes, size_t length) = 0;
    virtual void CheckError(const char* source, int line);
    virtual unsigned GetColCount() = 0;
    virtual bool GetColTitle(unsigned column, std::string& title) = 0;   // columns count from 1
    virtual const char* GetColValue(unsigned column) = 0;   // "" for no row, out of range or NULL
    // The value's byte length (0 for no row, out of range or NULL); copies the bytes when given a buffer.
    virtual unsigned long GetColData(unsigned column, void* buffer) = 0;
    virtual bool GetCol(unsigned column, std::string& value) = 0;
    virtual bool Bind(unsigned column, unsigned code, void* buffer, size_t size, bool* isNull);
    virtual void CheckBoundFields();
    virtual bool Open(const char* format, ...) KELM_PRINTF(2, 3) = 0;
    virtual bool Fetch() = 0;
    virtual void Close() = 0;
    virtual bool DeclareRS(const char* format, ...) KELM_PRINTF(2, 3);
    virtual bool OpenDeclaredRS();
    virtual bool TableExists(const char* format, ...) KELM_PRINTF(2, 3) = 0;
    virtual bool ExistAny(const char* format, ...) KELM_PRINTF(2, 3);
    [[nodiscard]] virtual bool ExecuteDirect(const char* statement) = 0;
    virtual bool CreateDatabase(const char* name) = 0;
    virtual bool GetTableInfo(const char* table, CTableInfo& info) = 0;
    [[nodiscard]] virtual bool BeginWork() = 0;
    [[nodiscard]] virtual bool CommitWork() = 0;
    virtual bool RollbackWork() = 0;
    // SQL type for creating a column of the data kind; null for a kind without one.
    virtual const char* SQLColumnType(ftType inputKind, fdtType dataKind, unsigned length) = 0;

    // ---- Statements ------------------------------------------------------------------------------------
    [[nodiscard]] bool Execute(const char* format, ...) KELM_PRINTF(2, 3);   // at most 65,535 characters
    [[nodiscard]] bool ExecuteString(const std::string& statement);       // run as it stands
    std::string EscapeSQLString(const std::string& text);

    // ---- Bindings -----------------------------------------------------------------------------------------
    void ClearBindings();
    void SetRSColData(const BindStruct& binding, const char* text);
    void SetRSColDataLen(const BindStruct& binding, const void* bytes, unsigned long length);   // does nothing

    // ---- Errors -------------------------------------------------------------------------------------------
    void ClearError();
    int ErrorCode() const { return m_nErrorCode; }
    void SetErrorCode(int code) { m_nErrorCode = code; }
    int GetSQLErrorCode() const { return m_nSQLErrorCode; }
    void SetSQLErrorCode(int code) { m_nSQLErrorCode = code; }
    const char* ErrorMessage() const { return m_sErrorMessage.c_str(); }
    void SetErrorMessage(const char* message) { m_sErrorMessage = message ? message : ""; }
    bool Error() const { return m_nErrorCode < 0; }
    bool Warning() const { return m_nErrorCode > 0; }
    bool ErrorChecking() const { return m_bErrorChecking; }
    void SetErrorChecking(bool on) { m_bErrorChecking = on; }

    // ---- State ----------------------------------------------------------------------------------------------
    bool IsOpen() const { return m_bOpen; }
    bool IsRowsetOpen() const { return m_bRowsetOpen; }
    unsigned GetRowsetFieldCount() const { return m_nColCount; }
    void CheckDatabaseLayout(bool check) { m_bCheckLayout = check; }

    // ---- Connection parameters (explicit ones override the settings) -------------------------------------
    void SetDBUser(const char* user);
    void SetDBUserPW(const char* password);
    void SetDBHost(const char* host);
    bool HasDBParams() const { return m_bExplicitParams; }
    // The character set the connection asks the server for (before it connects): "latin1" by
    // default, which passes the system's own bytes through unchanged; a reader of another
    // database whose texts must arrive as UTF-8 asks for "utf8mb4".
    void SetCharacterSet(const char* name) { m_sCharacterSet = name && *name ? name : "latin1"; }
    const char* GetCharacterSet() const { return m_sCharacterSet.c_str(); }
    const char* GetDBUser() const;
    const char* GetDBUserPW() const;
    const char* GetDBHost() const;
    const char* GetDBName() const { return m_sDBName.c_str(); }
    const char* GetServerVersion() { return GetSQLVersion(false); }
    const char* GetClientVersion() { return GetSQLVersion(true); }

    // ---- Process-wide flags -----------------------------------------------------------------------------
    static bool IsServerAvailable() { return m_bServerAvailable; }
    static bool IsDatabaseAvailable() { return m_bDatabaseAvailable; }
    static bool UnderTransaction() { return m_bUnderTransaction; }
    static void SetUnderTransaction(bool on) { m_bUnderTransaction = on; }

    static bool m_bServerAvailable;      // some connection succeeded in this process
    static bool m_bDatabaseAvailable;    // the company database was opened
    static bool m_bUnderTransaction;     // the one transaction of the process is open

protected:
    // Formats into `statement`; refuses (program error, false) a text longer than `limit` characters.
    static bool FormatStatement(std::string& statement, size_t limit, const char* format, va_list args);
    // Replaces the database password, wherever it appears, before a text is shown or logged.
    std::string WithoutPassword(const std::string& text) const;

    std::string m_sErrorMessage;         // the client library's message of the last error
    int m_nSQLErrorCode = 0;             // the client library's number of the last error
    int m_nErrorCode = 0;                // internal code: < 0 error, > 0 warning, 0 none
    bool m_bCreateFirstTable = false;
    bool m_bOpen = false;
    bool m_bRowsetOpen = false;
    std::string m_sStatement;            // last statement sent, or the declared one
    bool m_bCheckLayout = false;
    bool m_bErrorChecking = true;
    bool m_bInErrorCheck = false;        // an error is being reported: do not report another
    std::vector<BindStruct> m_Bindings;
    unsigned m_nColCount = 0;
    std::string m_sEscapeBuffer;
    bool m_bCompanyDB = false;
    std::string m_sDBName;
    bool m_bExplicitParams = false;
    std::string m_sExplicitUser, m_sExplicitPassword, m_sExplicitHost;
    std::string m_sCharacterSet = "latin1";
    unsigned long* m_pRowLengths = nullptr;
};

struct st_mysql;
struct st_mysql_res;

class CMySQLDatabase : public CQuorinDB {
public:
    explicit CMySQLDatabase(const char* databaseName = nullptr) : CQuorinDB(databaseName) {}
    ~CMySQLDatabase() override;
    CMySQLDatabase(const CMySQLDatabase&) = delete;
    CMySQLDatabase& operator=(const CMySQLDatabase&) = delete;

    bool HasTransactions() override;
    bool IsTransactSQL() override { return false; }
    const char* GetDBMSName() override { return "MYSQL"; }
    const char* GetSQLVersion(bool client) override;
    long GetLastSerial() override;
    bool OpenDatabase() override;
    void CloseDatabase() override;
    const char* EscapeSQLTextData(const char* text) override;
    const char* EscapeSQLBinary(const void* bytes, size_t length) override;
    void CheckError(const char* source, int line) override;
    unsigned GetColCount() override;
    bool GetColTitle(unsigned column, std::string& title) override;
    const char* GetColValue(unsigned column) override;
    unsigned long GetColData(unsigned column, void* buffer) override;
    bool GetCol(unsigned column, std::string& value) override;
    KELM_PRINTF(2, 3) bool Open(const char* format, ...) override;
    // Open for a statement the caller built (values escaped), run as it stands: a multi-row write
    // that returns its rows (INSERT ... RETURNING) is longer than Open's formatting limit.
    [[nodiscard]] bool OpenString(const std::string& statement);
    bool Fetch() override;
    void Close() override;
    KELM_PRINTF(2, 3) bool TableExists(const char* format, ...) override;
    [[nodiscard]] bool ExecuteDirect(const char* statement) override;
    bool CreateDatabase(const char* name) override;
    bool GetTableInfo(const char* table, CTableInfo& info) override;
    [[nodiscard]] bool BeginWork() override;
    [[nodiscard]] bool CommitWork() override;
    bool RollbackWork() override;
    const char* SQLColumnType(ftType inputKind, fdtType dataKind, unsigned length) override;

    // Rows changed by the last statement that Execute ran successfully. Lets one UPDATE claim a
    // row: of two connections running it at once, only one sees 1.
    unsigned long long AffectedRows() const { return m_nAffectedRows; }

    // Before the first statement: this object never runs on the request's connection, for a
    // separate transaction or server lock that must not be the request's.
    void UseOwnConnection() { m_bOwnConnection = true; }
    // The object's statements run (or would run) on the request's connection.
    bool SharesRequestConnection() const { return m_bAttached; }

protected:
    // A new connection with this object's parameters and no database selected; null, with the
    // client library's error number and message, when it cannot be made (number 0: the client
    // library could not even make a handle).
    st_mysql* Connect(unsigned& errorNumber, std::string& errorText) const;
    void LogStatement() const;                           // the diagnostics trace of a statement
    void FreeResult();

    st_mysql* m_pConnection = nullptr;   // the connection of the object's current statement
    st_mysql_res* m_pResult = nullptr;
    char** m_Row = nullptr;
    bool m_bLastWasInsert = false;
    unsigned long long m_nAffectedRows = 0;
    bool m_bOwnConnection = false;       // never the request's connection

private:
    // A new connection with the database selected; null, the failure recorded, when it cannot be made.
    st_mysql* NewConnection();
    bool MayShare() const;
    // Points m_pConnection at the connection the next statement runs on (see the header's top).
    bool ChooseConnection();
    // Reads the rows still streaming into memory, so that the connection is free for another object.
    void BufferRemainingRows();
    void PointAtBufferedRow(size_t row);

    st_mysql* m_pOwn = nullptr;          // the connection of the object's own, opened when first needed
    bool m_bAttached = false;            // counted among the request connection's objects
    long m_nLastSerial = -1;             // the serial of the object's last insert
    bool m_bBuffered = false;            // the rows come from the cells below, not the connection
    unsigned m_nBufferedColumns = 0;
    size_t m_nBufferedNext = 0;
    std::vector<std::string> m_BufferedCells;
    std::vector<unsigned char> m_BufferedNulls;
    std::vector<char*> m_BufferedRow;
    std::vector<unsigned long> m_BufferedLengths;
};

// The database object of the system, connected on first use (the request's connection or one of its
// own, see above). A copy is a new, unopened object for the same database (and the same explicit
// parameters): result sets are never shared.
class CMyDB : public CMySQLDatabase {
public:
    explicit CMyDB(const char* databaseName = nullptr) : CMySQLDatabase(databaseName) {}
    CMyDB(const CMyDB& other);
    CMyDB& operator=(const CMyDB& other);
};

// ---- Escaping without a connection ------------------------------------------------------------------------
// The database object's escaping rules (NUL, line ends, backslash, both quotes and Ctrl-Z), for a
// value that has no database object to ask.
std::string EscapeSQLWithoutConnection(const char* bytes, size_t length);

// ---- Databases of the installation -----------------------------------------------------------------------
// The company database: "rorududaze", or the setting KELM_DB_NAME, or the name given to SetDatabaseName.
const char* GetDatabaseName();
void SetDatabaseName(const char* name);
const char* GetResourcesDBName();                    // "kelm50free" (set by InitPath)
void SetResourcesDBName(const char* name);
CMyDB* GetStringsDB();                               // the object resource lookups use; may be null
void SetStringsDB(CMyDB* database);                  // the caller keeps ownership
const char* GetResourcesTable();                     // "sys_res_utf8" in UTF-8 mode, else "sys_resources"
bool IsGoodDBName(const char* name);                 // 1 to 19 letters, digits or "_"
// A name the program writes into a statement as it stands (a table or column name): one or more
// ASCII letters, digits or "_"; with `qualified`, "." as well (table.column).
bool IsPlainSQLName(const char* name, bool qualified = false);
const char* MySQLGetClientInfo();
