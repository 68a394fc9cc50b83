// The action log: one sys_log row per user action (sign-in, records changed, documents stored,
// events of the error list).
#include "users.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "mydb.h"
#include "sysconfig.h"

#include <string>

namespace {
// Column widths of sys_log; texts are cut to them before escaping, so that no escape sequence is
// split and no statement fails for a value that is too long.
constexpr size_t kDescriptionWidth = 60;
constexpr size_t kTableWidth = 16;
constexpr size_t kObjectInfoLength = 40;
constexpr size_t kObjectInfoWidth = 80;
constexpr size_t kAddressWidth = 40;
constexpr size_t kBrowserWidth = 127;
constexpr size_t kModuleWidth = 40;
constexpr size_t kInfoLength = 8191;

std::string Cut(const char* text, size_t length) { return std::string(text ? text : "").substr(0, length); }

// The escaped text followed by blanks up to `width` characters of the unescaped text.
std::string EscapedPadded(CMyDB& db, const std::string& text, size_t width) {
    return db.EscapeSQLString(text) + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

std::string BrowserText() {
    std::string agent = cgiGetInfo(1);
    std::string text = std::string("X DOC=") + GetDocLangID() + " USR=" + GetLangID() + " UA=" +
                       (agent.empty() ? GetScriptFileName() : agent);
    return text.substr(0, kBrowserWidth);
}
}  // namespace

bool LogAction(int mode, const char* description, const char* table, long objectId, const char* objectInfo,
               const char* info) {
    // A failing insert reports itself through the error list, which logs serious errors here again.
    static bool writing = false;
    if (writing || !CQuorinDB::m_bDatabaseAvailable || DatabaseInitialization() == 1) return false;
    writing = true;
    CMyDB db;
    std::string stamp = strtimestamp(0);
    std::string descr = EscapedPadded(db, Cut(description, kDescriptionWidth), kDescriptionWidth);
    std::string tableName = db.EscapeSQLString(Cut(table, kTableWidth));
    std::string objInfo = EscapedPadded(db, Cut(objectInfo, kObjectInfoLength), kObjectInfoWidth);
    std::string address = db.EscapeSQLString(Cut(cgiGetInfo(2), kAddressWidth));
    std::string browser = db.EscapeSQLString(BrowserText());
    std::string module = db.EscapeSQLString(Cut(Frame.GetAreaCode(), kModuleWidth));
    std::string infoText = db.EscapeSQLString(Cut(info, kInfoLength));
    bool written =
        db.Execute("INSERT INTO sys_log(log_user, log_dt, log_mode, log_descr, log_objtab, log_objrfi, log_objinfo, "
                   "log_addr, log_browser, log_module, log_info) "
                   "VALUES(%ld, '%s', %d, '%s', '%s', %ld, '%s', '%s', '%s', '%s','%s')",
                   static_cast<long>(CQuorinUser::m_nUserRFI), stamp.c_str(), mode, descr.c_str(), tableName.c_str(),
                   objectId, objInfo.c_str(), address.c_str(), browser.c_str(), module.c_str(), infoText.c_str());
    writing = false;
    return written;
}
