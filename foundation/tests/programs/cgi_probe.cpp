// A small CGI program for the tests: it starts like every program of the system (init_cgi), then
// answers the questions given as arguments, one line each, and ends with finish_cgi.
//   value:NAME  string:NAME  file:NAME  tempfile:NAME  cookie:NAME  setting:NAME  dirpath:KIND[:FILE]  relpath:NAME
//   tempname:KIND  header  header-download  diag:MODE:TEXT  uploads  finish
// When init_cgi fails the program returns at once, as the real programs do (init_cgi itself has
// answered a form past the limits).
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace {

// Files in the upload directory, sorted by nothing in particular; the tests count them.
void ListUploads() {
    const char* tmp = std::getenv("TMPDIR");
    int count = 0;
    if (DIR* dir = opendir(tmp ? tmp : "/tmp")) {
        while (dirent* e = readdir(dir))
            if (std::strncmp(e->d_name, "kelm", 4) == 0) ++count;
        closedir(dir);
    }
    std::printf("uploads %d\n", count);
}

void Answer(const std::string& question) {
    size_t colon = question.find(':');
    std::string verb = question.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : question.substr(colon + 1);
    if (verb == "value") {
        std::printf("value %s=[%s]\n", arg.c_str(), GetCGIValue(arg.c_str()));
    } else if (verb == "string") {
        char buffer[256];
        bool fitted = GetFormString(arg.c_str(), buffer, sizeof buffer);
        std::printf("string %s=[%s] %d\n", arg.c_str(), buffer, fitted);
    } else if (verb == "file") {
        char name[256], type[256];
        size_t size = 0;
        if (GetFormFile(arg.c_str(), name, sizeof name, type, sizeof type, size)) {
            std::string data(size, '\0');
            size_t read = size ? GetFormFileData(arg.c_str(), data.data(), size) : 0;
            std::printf("file %s name=[%s] type=[%s] size=%zu data=[%.*s]\n", arg.c_str(), name, type, size,
                        static_cast<int>(read), data.c_str());
        } else {
            std::printf("file %s none\n", arg.c_str());
        }
    } else if (verb == "tempfile") {
        std::string path;
        if (GetFormFileTempPath(arg.c_str(), path)) {
            std::string data;
            if (FILE* file = std::fopen(path.c_str(), "rb")) {
                for (int c; (c = std::fgetc(file)) != EOF;) data += static_cast<char>(c);
                std::fclose(file);
            }
            std::printf("tempfile %s=[%s]\n", arg.c_str(), data.c_str());
        } else {
            std::printf("tempfile %s none\n", arg.c_str());
        }
    } else if (verb == "cookie") {
        std::string value = "(unset)";
        std::printf("cookie %s=[%s]\n", arg.c_str(), GetCookie(arg.c_str(), value));
    } else if (verb == "setting") {
        const char* value = GetSysConfig(arg.c_str());
        std::printf("setting %s=%s\n", arg.c_str(), value ? ("[" + std::string(value) + "]").c_str() : "none");
    } else if (verb == "dirpath") {
        size_t second = arg.find(':');
        int kind = std::atoi(arg.substr(0, second).c_str());
        std::string file = second == std::string::npos ? "" : arg.substr(second + 1);
        std::printf("dirpath [%s]\n", DirPath(static_cast<dirPathEnum>(kind), file.empty() ? nullptr : file.c_str()));
    } else if (verb == "relpath") {
        std::printf("relpath [%s]\n", DirPath(arg.c_str()));
    } else if (verb == "tempname") {
        std::printf("tempname [%s]\n", TempFileNameExt(arg.c_str()));
    } else if (verb == "header") {
        cgiSetCookie("b", "2");
        cgiSetCookie("a", "1");
        cgioutHeaderContentType("text/html", true);
    } else if (verb == "header-download") {
        cgiSetCookie("a", "1");
        cgioutHeaderContentType("binary/octet-stream", false);
    } else if (verb == "diag") {
        size_t second = arg.find(':');
        SetDiagnosticsMode(static_cast<char>(std::atoi(arg.substr(0, second).c_str())));
        LogError("probe.cpp", 12, arg.substr(second + 1).c_str());
        std::printf("fileLog [%s]\n", VarGet("fileLog"));
    } else if (verb == "uploads") {
        ListUploads();
    } else if (verb == "finish") {
        finish_cgi();
        ListUploads();
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!init_cgi("quorin", argc, argv)) return cgi_exit;
    for (int i = 1; i < argc; ++i) Answer(argv[i]);
    finish_cgi();
    return 0;
}
