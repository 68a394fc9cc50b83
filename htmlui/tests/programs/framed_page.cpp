// A small program on the application base, run as a real CGI process by the tests: it writes a
// body chosen by the request field "case" and lets CBasicApp::Finish answer (page, download, print
// or PDF).
//
//   case=page       a page body with accented words; error=1 records an error for the error box
//   case=links      BuildQueryLine results, one per line
//   case=download   a download body; the request field "name" sets the download name, "rows" adds
//                   that many lines "<n>;<7n>" (a body past the memory limit)
//   case=print      the page printed (pdf=1: converted to PDF; keep=1: kept for a caller)
//   case=off        output disabled: nothing is answered
//   case=faults     faults whose particulars users must not read: a program fault with its source
//                   position, a refused database sign-in and a statement on a missing table
//   case=link       a link whose class, href, title and id are the request fields of those names

#include "basicapp.h"
#include "controls.h"
#include "pdfoutput.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "options.h"
#include "sysconfig.h"

#include "test_page_host.h"

#include <cstdio>
#include <string>

namespace {

class CFramedPage : public CBasicApp {
public:
    CFramedPage() : CBasicApp("framed_page", "") {}

    bool Run() override {
        std::string which = GetCGIValue("case");
        if (which == "links") return Links();
        if (which == "download") return Download();
        if (which == "print") return Print();
        if (which == "off") {
            cgiouts("nothing of this is sent");
            CAppStatus::TurnOff();
            return true;
        }
        if (which == "faults") return Faults();
        if (which == "link") return Link();
        return Page();
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Page"; }
    const char* ScriptName() override { return "framed_page.cgi"; }
    bool Authenticate() override { return true; }

private:
    bool Page() {
        cgiout("<p id=\"bodytext\">%s</p>\n", Accented("Body of the test page").c_str());
        if (GetCGILong("error") != 0) TrackError(errInvalidInput, "Test error shown in the box");
        return true;
    }

    bool Links() {
        cgiout("none=%s\n", BuildQueryLine(nullptr));
        cgiout("own=%s\n", BuildQueryLine("a=%d&b=x", 7));
        cgiout("hash=%s\n", BuildQueryLine("#top"));
        cgiout("other=%s\n", BuildQueryLine("kelm-menu.cgi?home=1"));
        cgiout("plain=%s\n", BuildQueryLine("kelm-menu.cgi"));
        return true;
    }

    bool Download() {
        const char* name = GetCGIValue("name");
        CAppStatus::SetDownloading(name);
        CAppStatus::m_sDownloadFileName = name;
        cgiouts("a;b\r\n1;2\r\n");
        for (long n = 1, rows = GetCGILong("rows"); n <= rows; ++n) cgiout("%ld;%ld\r\n", n, 7 * n);
        return true;
    }

    bool Print() {
        CAppStatus::SetPrinting(true);
        if (GetCGILong("pdf") != 0) EnablePDFOutput(true);
        if (GetCGILong("keep") != 0) VarSet("commandLinePrint", "1");
        SetPDFDownloadFileName("test listing");
        if (*GetCGIValue("size")) SetPageSize(GetCGIValue("size"));
        // Only the converter's case asks for an image: the browser's test tree serves none.
        if (GetCGILong("logo") != 0) cgiout("<img src=\"%s\">\n", GetImageFilePath("logo.gif", true));
        cgiout("<h1>%s</h1><p>PDFWORDS %s</p>\n", Accented("Printed page").c_str(), Accented("with accents").c_str());
        return true;
    }

    bool Faults() {
        COptions options;
        options.Add("1", "One");
        StringArray tips;   // one tip short
        DrawRadio("choice", nullptr, &options, false, &tips);
        CMyDB intruder;
        intruder.SetDBUser("kelm_intruder");
        intruder.SetDBUserPW("h4-Secret-Pw-2718");
        // Void: both fail on purpose; the page shows what the error list then holds.
        (void)intruder.Execute("SELECT 1");
        (void)GetDatabase()->Execute("SELECT * FROM no_such_table");
        return true;
    }

    bool Link() {
        std::string cls = GetCGIValue("class"), href = GetCGIValue("href");
        std::string title = GetCGIValue("title"), id = GetCGIValue("id");
        LinkBegin(cls.c_str(), href.c_str(), title.c_str(), id.c_str());
        cgiouts("the link");
        LinkEnd();
        return true;
    }

    // The words followed by "Conceição" in the character set of the mode.
    static std::string Accented(const char* words) {
        return std::string(words) + (IsQuorinUTF8() ? " Concei\xC3\xA7\xC3\xA3o" : " Concei\xE7\xE3o");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!StartTestProgram("framed_page", argc, argv))
        return cgi_exit;
    VarSet("ProductTitle", "_sTest_Product");
    CFramedPage app;
    SetApp(&app);
    if (app.Start()) {
        // What the application shell does at this point: the company database becomes the
        // application database.
        SetDatabase(app.GetDatabase());
        app.Run();
        app.Finish();
    }
    // A caller of the command-line print learns the kept file from this line.
    if (*VarGet("pdfFileName")) std::fprintf(stderr, "pdfFileName=%s\n", VarGet("pdfFileName"));
    SetDatabase(nullptr);
    SetApp(nullptr);
    finish_cgi();
    return 0;
}
