#pragma once
// The request side of a CGI run: the captured environment, the submitted form and the cookies.
//
// init_cgi is the first call of every program, finish_cgi the last (it deletes uploaded files).
// Readers marked (underscore) drop one leading "_" of the name, so a screen may ask for "_aSave"
// and find the field "aSave" (controls are written without it).

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class COptions;

extern FILE* cgiOut;        // the response stream (standard output), set by init_cgi
extern int cgi_argc;
extern char** cgi_argv;
extern int cgi_exit;        // what a program returns when init_cgi fails (0)

// ---- Request life --------------------------------------------------------------------------------
// Captures the environment, parses the form and sets up the installation paths. False when the
// request could not be parsed (nothing is kept then); the program ends at once. A form past the
// limits KELM_FORM_MAX_ENTRIES (fields) or KELM_FORM_MAX_BYTES (bytes besides uploaded files) has
// then been answered "400 Bad Request" with the reason; any other failure has no answer.
bool init_cgi(const char* programTag, int argc, char** argv);
void finish_cgi();                                   // frees the entries and deletes uploaded files

bool RunningFromCommandLine();
void ConfirmRunningFromCommandLine();
void CheckEnvironment(const char* unused);

// 1 user agent, 2 remote address, 3 remote host, 4 server name, 5 query string, 6 referer,
// 7 accept-language, 8 protocol, 9 port, 10 method; "" otherwise.
const char* cgiGetInfo(int what);
const char* GetScriptName();

// ---- Form fields -------------------------------------------------------------------------------------
bool PresentInCGI(const char* name);                 // exact name, no underscore rule
bool GetFormCheckBoxSingle(const char* name);        // (underscore)
bool ButtonClicked(const char* name);                // (underscore) name or name + ".x"
// (underscore) First value with line breaks removed; false when absent or longer than 32,767.
bool GetCGIString(const char* name, std::string& value);
const char* GetCGIValue(const char* name);           // (underscore) trimmed; "" when absent
long GetCGILong(const char* name);                   // (underscore)
// (underscore) First value with line breaks kept; false when absent or cut to fit.
bool GetFormString(const char* name, char* buffer, size_t size);
bool GetCGIMultipe(const char* name, COptions& values);   // every value of exactly that name
// (underscore) Client file name, content type and size of an upload.
bool GetFormFile(const char* name, char* fileName, size_t fileNameSize, char* contentType,
                 size_t contentTypeSize, size_t& fileSize);
// (underscore) The temporary file that holds an upload's bytes (deleted by finish_cgi): a reader
// that wants only part of a large upload, or a copy of it, works on the file. False, `path` emptied,
// when the field is no upload.
bool GetFormFileTempPath(const char* name, std::string& path);
// (underscore) Reads at most `size` bytes of an upload; the count read (0 with a system error tracked).
size_t GetFormFileData(const char* name, void* buffer, size_t size);

// The cookie's value is assigned to `value` when found (and at most 1,023 characters); the text of
// `value` is returned in every case.
const char* GetCookie(const char* name, std::string& value);
// Every value of the cookies of that name, in the order the browser sent them (it sends one per
// path the cookie was set for, the most specific first); values longer than 1,023 are left out.
std::vector<std::string> GetCookieValues(const char* name);

void EscapeCGIValue(const char* text);               // writes the text with " as &#34;
void DumpCGIEntries();                               // diagnostics rows of the request
