// The file request ("sys"): the failed-rows file of the requesting session as a download, or a page
// of the html folder copied into the answer. Only plain names of those two folders are served, and
// of the temporary folder, which also holds backups, logs and other sessions' files, only the one
// file the signed-in user's own session wrote.
#include "road_private.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <string>

namespace {

// A file name without a folder or drive part and without control characters.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The failed-rows file of the request's session, open with its key and with a user signed in.
bool IsOwnFailedRowsFile(const std::string& name)
{
    CQuorinSession::SetEnvSID(ReceivedSessionNumber());
    if (!Session.IsOpen())
        return false;
    unsigned long user = Session.GetN("urfi");
    if (user == 0 || !UserRowEnabled(user))
        return false;
    return name == "dump-" + std::to_string(CQuorinSession::InspectSID()) + ".log";
}

void MissingFile() { TrackError(errProgram, "_sMissing_file"); }

}  // namespace

void ServeFileRequest()
{
    std::string dump = GetCGIValue("dump");
    if (!dump.empty()) {
        if (!IsPlainFileName(dump) || !IsOwnFailedRowsFile(dump)) {
            MissingFile();
            return;
        }
        std::string path = DirPath(dirTemp, dump.c_str());
        if (!FileExists(path.c_str())) {
            MissingFile();
            return;
        }
        CAppStatus::SetDownloading(dump.c_str());
        cgioutinclude(path.c_str());
        return;
    }
    std::string page = GetCGIValue("view_file");
    if (!IsPlainFileName(page)) {
        MissingFile();
        return;
    }
    std::string path = DirPath(dirHtml, page.c_str());
    if (!FileExists(path.c_str())) {
        // The name comes from the request: it reaches the page only escaped.
        cgiout("%s %s", qvString2(nullptr, "_sMissing_file"), HtmlEscaped(page.c_str()).c_str());
        MissingFile();
        return;
    }
    cgioutinclude(path.c_str());
}
