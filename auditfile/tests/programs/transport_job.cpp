// A CGI program that runs one transport-documents job per request, as the transport-document screen
// does, run as a real process by the tests. Every request continues the session named by "sid" (with
// its cookie); the company is the database's first company row.
//
//   (no "from")      a page that says "ready": the session's first request
//   from=, to=       the period (yyyy-mm-dd): the job of that period, whose answer is its download
//   docs=c12,s5      the documents the user picked (side letter and record), registered in this order
//   end=0            the job begun and its documents registered, but never ended
//   limit=<bytes>    no file may grow beyond that while the job ends (a disk that fills up)
//   user=<n>         the signed-in user (sys_users.rfi)

#include "auditfile.h"

#include "basicapp.h"
#include "company.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include "test_page_host.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class CTransportJobPage : public CBasicApp {
public:
    CTransportJobPage() : CBasicApp("transport_job", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTransport_Documents"; }
    const char* ScriptName() override { return "transport_job.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CSysCompany* company = GetCompany();
        if (!company->RowLoad("rfi>0"))
            return false;
        company->Initialize();
        CQuorinUser::m_nUserRFI = static_cast<unsigned long>(GetCGILong("user"));
        const std::string from = GetCGIValue("from");
        if (from.empty()) {
            cgiouts("<p id=\"ready\">ready</p>\n");
            return true;
        }

        CShippingDocsExtractor job{CMyDateTime(from.c_str()), CMyDateTime(GetCGIValue("to"))};
        job.BeginSAFTJob();
        std::istringstream docs(GetCGIValue("docs"));
        for (std::string doc; std::getline(docs, doc, ',');) {
            if (doc.size() > 1)
                job.RegisterDocPointer(static_cast<EntTypeEnum>(doc[0]), std::strtoul(doc.c_str() + 1, nullptr, 10));
        }
        if (std::string(GetCGIValue("end")) == "0")
            return true;

        const long limit = GetCGILong("limit");
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        if (limit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = before;
            small.rlim_cur = static_cast<rlim_t>(limit);
            setrlimit(RLIMIT_FSIZE, &small);
        }
        job.EndSAFTJob();
        setrlimit(RLIMIT_FSIZE, &before);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!init_cgi("transport_job", argc, argv))
        return cgi_exit;
    fpOut = cgiOut;
    SetVersionInfo("51.01.001", "51.01.001");
    VarSet("menuMain", "transport_job.cgi");
    CTransportJobPage app;
    return ServeTestPage(app);
}
