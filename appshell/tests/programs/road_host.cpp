// A CGI program that runs the application shell's road as a program of the system does: a main
// program (1010), or kelm-admin (9090) when its environment holds ROAD_APP_NUMBER=9090. Its sign-in
// step is the main programs' (CLogin::LoginDefaults). Run as a real process by the tests and served
// to the browser tests.
//
// Its handler writes <p id="handler"> with what the road left for it: the signed-in user's code,
// the rows-per-page default, the interface language and the database initialization state.
//   page=doc          before that, the reference of customer document 1 as a record view shows
//                     it, editable in place (the "dy1" service); setup=1 first lays out the
//                     document tables and adds the pending invoice FT 1 with the reference "first"
//
// With ROAD_TRAFFIC in its environment it writes, last on standard error, the connections it opened
// and the statements it sent ("traffic: connections=N statements=N").

#include "appshell.h"

#include "dochead.h"
#include "docsignature.h"

#include "basicapp.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "dbtraffic.h"
#include "mydb.h"
#include "options.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void DocumentPage()
{
    CDocHead head(nullptr, etCustomer);
    if (GetCGILong("setup") != 0) {
        CDocSignature signatures(nullptr, etCustomer);
        if (!head.CheckSQLTable() || !signatures.CheckSQLTable())
            return;
        if (!head.RowLoad(1ul))
            // Void: a failure is in the error list, which the page shows, and the row then misses from it.
            (void)GetDatabase()->Execute("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_s_stt, "
                                         "dhd_ref) VALUES (1, 'Ic', 'FT', '1', '0', 'first')");
    }
    head.SetEntity(etCustomer);   // the letter the in-place editing posts
    head.AddDyn("dhd_ref");
    if (!head.RowLoad(1ul))
        return;
    head.SetMode(modeDetails);
    cgiouts("<div id=\"doc\">");
    head.DrawFieldData("dhd_ref", false, false, nullptr);
    cgiouts("</div>");
}

class CRoadHost : public CBasicApp {
public:
    explicit CRoadHost(unsigned number) : CBasicApp("road", "Road"), m_number(number) {}

    bool Run() override
    {
        if (std::strcmp(GetCGIValue("page"), "doc") == 0)
            DocumentPage();
        cgiout("<p id=\"handler\">user=%s rows=%u lang=%s state=%d</p>",
               HtmlEscaped(CQuorinUser::GetUserLogin()).c_str(), CRowsPerPageOptions::GetDefault(), GetLangID(),
               DatabaseInitialization());
        return true;
    }
    unsigned AppNumber() override { return m_number; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "road_host.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }

private:
    unsigned m_number;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* number = std::getenv("ROAD_APP_NUMBER");
    const int status =
        RunLibApp<CRoadHost>("road", argc, argv, number ? static_cast<unsigned>(std::atoi(number)) : 1010);
    if (std::getenv("ROAD_TRAFFIC")) {
        const DatabaseTraffic traffic = ProcessDatabaseTraffic();
        std::fprintf(stderr, "traffic: connections=%lu statements=%lu\n", traffic.connections, traffic.statements);
    }
    return status;
}
