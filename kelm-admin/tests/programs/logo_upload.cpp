// A CGI program that stores the file posted in "upload" as the company's logo of the prefix posted in
// "prefix", run as a real process by the logo tests. It answers in plain text: "stored" or "refused",
// the request variable "logoFile" and the error list, one line each.

#include "printheader.h"

#include "formfield.h"

#include "cgi_input.h"
#include "errors.h"
#include "kstring.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (!init_cgi("logo_upload", argc, argv))
        return cgi_exit;
    CFormField field(ftFile, 0, "upload", "upload", fdtChar, nullptr, 255, 0, 0x31000);
    field.SetTitle("_sCompany_Logo");
    const std::string prefix = GetCGIValue("prefix");
    const bool stored = SaveLogoFile(field, prefix.c_str());
    StringArray errors;
    GetErrors(nullptr, errors);
    std::string text;
    for (const std::string& error : errors)
        text += error + "|";
    std::fprintf(cgiOut, "Content-Type: text/plain\r\n\r\n%s\n%s\n%s\n", stored ? "stored" : "refused",
                 VarGet("logoFile"), text.c_str());
    finish_cgi();
    return 0;
}
