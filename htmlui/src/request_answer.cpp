// The body file of a request and the answer of a page or download.

#include "basicapp.h"

#include "answer_files.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

namespace {
std::string g_bodyFileName;   // at most one body file per process
}

bool InitCGI() {
    std::string name = TempFileNameExt("tmp");
    if (!cgiOpen(name.c_str())) {
        std::string temp = DirPath(dirTemp);
        MessageAndHeaders(strfmt("Kelm %s: Cannot write on '%s' (%s)", VarGet("build"), temp.c_str(),
                                 name.c_str()),
                          "");
        return false;
    }
    g_bodyFileName = name;
    VarSet("szGlobBodyFileName", name.c_str());
    return true;
}

const char* GetCGIGlobBodyFileName() { return g_bodyFileName.c_str(); }

void ProcessCGI(CBasicApp* app, bool outputEnabled) {
    cgiClose();
    if (!outputEnabled) {
        if (!g_bodyFileName.empty()) std::remove(g_bodyFileName.c_str());
        return;
    }
    bool download = CAppStatus::m_bDownloading;
    if (download) {
        std::string name = CAppStatus::m_sDownloadFileName;
        if (name.empty()) {
            name = VarGet("output-file");
            if (name.empty()) name = "quorin-data";
            name += ".csv";
        }
        name = SafeDispositionName(name, true);
        if (cgiOut) std::fprintf(cgiOut, "Content-Disposition: attachment; filename=\"%s\";\r\n", name.c_str());
        cgioutHeaderContentType("binary/octet-stream", false);
    } else {
        cgioutHeaderContentType("text/html", true);
        app->Header();
    }
    if (cgiOut) std::fflush(cgiOut);
    if (CopyFileTo(g_bodyFileName.c_str(), cgiOut)) std::remove(g_bodyFileName.c_str());
    if (!download) app->Footer();
    if (cgiOut) std::fflush(cgiOut);
}
