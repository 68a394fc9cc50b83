// One request of the session tests, run as a process of its own so that every request starts
// with fresh process-wide state, as a CGI request does.
//
// Request fields: sid (the received session number), aCx (the received action field), cmd = set |
// get | drop | page | act, name, value, drop (the session number that DropSession deletes);
// store=company works on CompanyProfile instead of Session, in the section "section" (when given)
// and, with "next", switches to that section after the command and reads the name there.
// Prints the response header (with the queued cookies), then "sid=", "value=", "saved=", and for
// page "action=" (the page's aCx), for act "pending=" and "again=" (IsActionPending asked twice).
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
    CQuorinSession::SetOldActionField(GetCGIValue("aCx"));

    CQuorinSession& store = std::string(GetCGIValue("store")) == "company" ? CompanyProfile : Session;
    std::string section = GetCGIValue("section");
    if (!section.empty()) store.SetSection(section.c_str());
    std::string command = GetCGIValue("cmd");
    std::string name = GetCGIValue("name");
    std::string extra;
    if (command == "set") store.Set(name.c_str(), GetCGIValue("value"));
    if (command == "drop") CQuorinSession::DropSession(static_cast<unsigned long>(GetCGILong("drop")));
    if (command == "page") {
        Session.GetSID();
        Session.AllocateActionID();
        extra = "action=" + Session.GetCurrentActionField() + "\n";
    }
    if (command == "act") {
        bool pending = Session.IsActionPending();
        extra = "pending=" + std::to_string(pending) + "\nagain=" + std::to_string(Session.IsActionPending()) + "\n";
    }
    std::string next = GetCGIValue("next");
    if (!next.empty()) store.SetSection(next.c_str());
    std::string value = command == "drop" ? "" : store.Get(name.c_str());
    bool saved = store.Save();

    cgioutHeaderContentType("text/plain", true);
    std::fprintf(cgiOut, "sid=%lu\nvalue=%s\nsaved=%d\n%s", CQuorinSession::InspectSID(), value.c_str(), saved ? 1 : 0,
                 extra.c_str());
    std::fflush(cgiOut);
    SetDatabase(nullptr);
    finish_cgi();
    return 0;
}
