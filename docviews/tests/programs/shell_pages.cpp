// A CGI program hosting the currencies page and a chart page, run as a real process by the tests
// and served to the browser tests. It does what the request road does around a module's screen
// (session id, action number, submitted-form, print and PDF flags), then draws the page.
//
// Request fields of the test itself:
//   page=chart       the chart of tst_docs (doc_dt, doc_amount, doc_stt) under the title "_sSales";
//                    print=1 prints it, pdf=1 answers the print as a PDF
//   (any other)      the currencies page (CCurrenciesHome)
//   seed=1           before the page: the currencies EUR (the base, rate 1), USD (1.1 from
//                    2024-01-01) and GBP (no rate), and translations of the language "PT.PT"
//                    whose texts hold apostrophes, quotes and ampersands
//   lang=<id>        this and the later pages of the session in that language, its texts read from
//                    the company database
//
// The company writes dates day first and numbers with a decimal comma.

#include "charts.h"
#include "currencyscreen.h"

#include "params.h"
#include "systables.h"

#include "basicapp.h"
#include "company.h"
#include "pdfoutput.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include "test_page_host.h"

#include <cstdio>
#include <string>

namespace {

bool Flag(const char* name) { return GetCGILong(name) != 0; }

// The words of the language "PT.PT" that the currencies page writes into its client scripts.
const char* const kTranslations[][2] = {
    {"Delete", "Apagar"},
    {"Currency", "moeda"},
    {"You_will_loose_data", "Os dados d'esta moeda perdem-se: \"tudo\" & mais"},
    {"Any_changes_will_be_ignored", "As alteracoes nao ficam d'aqui & \"nunca\""},
};

// The tables the page reads and writes, as an installation has them.
void CreateTables()
{
    CSysParams().CheckSQLTable();
    CSysLog().CheckSQLTable();
    CSysCompany().CheckSQLTable();
    CSysCurrency().CheckSQLTable();
    CSysExchange().CheckSQLTable();
}

// The profile of the page's user (profile 1): every module right, as a company's first user has.
bool CreateProfile(CMyDB& db)
{
    std::string columns = "rfi INT PRIMARY KEY, p_admin CHAR(1) DEFAULT '1', p_gscope CHAR(1) DEFAULT '1'";
    for (const char* area = "casbvopgmnwhkfeixl4rdjq6"; *area; ++area)
        for (const char* operation = "vaed"; *operation; ++operation)
            columns += std::string(", p_") + *area + "_" + *operation + " CHAR(1) DEFAULT '1'";
    return db.Execute("CREATE TABLE IF NOT EXISTS sys_priv (%s)", columns.c_str()) &&
           db.Execute("INSERT IGNORE INTO sys_priv (rfi) VALUES (1)");
}

// False when a row or table of the seed could not be stored.
bool Seed(CMyDB& db)
{
    if (!db.Execute("INSERT INTO sys_company (cmp_name, cmp_cur) VALUES ('Test Company', 'EUR')") ||
        !db.Execute("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents, ndec_disp, ndec_calc, cur_dft) VALUES "
                    "('EUR', 'Euro', 'cents', 2, 2, 1), ('USD', 'Dollar', 'cents', 2, 2, 0), "
                    "('GBP', 'Pound', 'pence', 2, 2, 0)") ||
        !db.Execute("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', NULL, 1), "
                    "('USD', '2024-01-01', 1.1)") ||
        !db.Execute("CREATE TABLE %s (res_lang CHAR(10), res_rid CHAR(200), res_data TEXT)", GetResourcesTable()))
        return false;
    for (const auto& [identifier, text] : kTranslations)
        if (!db.Execute("INSERT INTO %s VALUES ('PT.PT', '%s', '%s')", GetResourcesTable(), identifier,
                        db.EscapeSQLString(text).c_str()))
            return false;
    return true;
}

class CShellPages : public CBasicApp {
public:
    CShellPages() : CBasicApp("shell_pages", "") {}

    bool Run() override
    {
        if (std::string(GetCGIValue("page")) == "chart")
            return Chart();
        // The currencies module, as the program's dispatch places it, for a user of every right:
        // the page takes the module's rights.
        Frame.SetAreaCode("M");
        CQuorinUser::m_nUserPriv = 1;
        CCurrenciesHome home;
        home.Run();
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "shell_pages.cgi"; }
    bool Authenticate() override { return true; }

private:
    bool Chart()
    {
        if (Flag("print"))
            CAppStatus::SetPrinting(true);
        if (Flag("pdf"))
            EnablePDFOutput(true);
        SetPDFDownloadFileName("chart");
        CDocsGraph chart;
        chart.initGraph();
        chart.setLeftText("<p>Weeks</p>");
        chart.doGraph("_sSales", "SELECT doc_dt, doc_amount, doc_stt FROM tst_docs ORDER BY doc_dt");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("shell_pages", argc, argv))
        return cgi_exit;
    UseDayFirstCompany();

    // What the application shell's dispatcher does for every request.
    CQuorinSession::SetEnvSID(static_cast<unsigned long>(GetCGILong("sid")));
    CQuorinSession::SetOldActionField(GetCGIValue("aCx"));
    SetFormDataSubmited(std::string(GetCGIValue("bFmDat")) == "1618");

    CShellPages app;
    SetApp(&app);
    if (app.Start()) {
        CMyDB* db = app.GetDatabase();
        SetDatabase(db);
        CreateTables();
        if (!CreateProfile(*db) || (Flag("seed") && !Seed(*db))) {
            // The page's tests then fail on the exit status, not on a page drawn over missing rows.
            std::fprintf(stderr, "shell_pages: the database could not be prepared\n");
            SetDatabase(nullptr);
            SetApp(nullptr);
            finish_cgi();
            return 1;
        }
        Session.GetSID();
        // The language chosen once stays for the session, as a user's language does.
        if (const char* language = ExportIfSet(Session, "lang"); *language) {
            SetLangID(language);
            SetStringsDB(db);
            qvStringAvailable(true);
        }
        app.Run();
        app.Finish();
        Session.Save();
    }
    SetStringsDB(nullptr);
    SetDatabase(nullptr);
    SetApp(nullptr);
    finish_cgi();
    return 0;
}
