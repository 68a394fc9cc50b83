// One request of the session tests, run as a process of its own so that every request starts
// with fresh process-wide state, as a CGI request does.
//
// Query fields: sid (the received session number), cmd = set | get | drop, name, value, drop (the
// session number that DropSession deletes). Prints the response header (with the queued cookies),
// then "sid=", "value=" and "saved=" lines.
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (!init_cgi("test", argc, argv)) return 1;
    CMyDB database;
    SetDatabase(&database);
    database.OpenDatabase();
    CQuorinSession::SetEnvSID(static_cast<unsigned long>(GetCGILong("sid")));

    std::string command = GetCGIValue("cmd");
    std::string name = GetCGIValue("name");
    if (command == "set") Session.Set(name.c_str(), GetCGIValue("value"));
    if (command == "drop") CQuorinSession::DropSession(static_cast<unsigned long>(GetCGILong("drop")));
    std::string value = command == "drop" ? "" : Session.Get(name.c_str());
    bool saved = Session.Save();

    cgioutHeaderContentType("text/plain", true);
    std::fprintf(cgiOut, "sid=%lu\nvalue=%s\nsaved=%d\n", CQuorinSession::InspectSID(), value.c_str(), saved ? 1 : 0);
    std::fflush(cgiOut);
    SetDatabase(nullptr);
    finish_cgi();
    return 0;
}
