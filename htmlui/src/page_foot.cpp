// The page foot: warning icons, session time-out, reload check, page form and trailer.

#include "basicapp.h"

#include "controls.h"
#include "frame_text.h"
#include "pageframe.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "resources.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <string>

namespace {

// Rows of one store's header in the diagnostics table.
void DiagnosticsStore(CQuorinSession& store) {
    cgiout("<tr><td colspan=\"2\">Session %s.%s</td></tr>", HtmlEscaped(store.Name()).c_str(),
           HtmlEscaped(store.GetSection()).c_str());
}

}  // namespace

void CBasicApp::Footer() {
    if (AjaxRunning() || CAppStatus::m_bDownloading || m_bFooterDone) return;
    // Set before any output, so a further call, even one made from within the footer, writes
    // nothing.
    m_bFooterDone = true;
    if (!CAppStatus::m_bIsPrinting && DiagnosticsMode() > 0) {
        cgiouts("<table class=\"diag\">");
        DumpCGIEntries();
        if (DiagnosticsMode() == 1 && CQuorinDB::m_bDatabaseAvailable && m_nRunlevel != 0) {
            DiagnosticsStore(Session);
            DiagnosticsStore(UserProfile);
            DiagnosticsStore(CompanyProfile);
        }
        cgiouts("</table>");
    }
    if (!CAppStatus::m_bIsPrinting) OnFooter();
    cgiout("<!-- Kelm VersionID %s %s called from %s time %.3lfs (+%.3lfs) -->", GetBuildID(), strtimestamp(0),
           HtmlEscaped(cgiGetInfo(2)).c_str(), m_dTime1, m_dTime2);
    cgiouts("</body>\n</html>\n");
}

void CBasicApp::OnFooter() {
    if (!CAppStatus::m_bIsPrinting) {
        cgiouts("<div class=\"Warning\">");
        // DrawErrorReportBox fills "warn1" or "warn2" with a complete onclick statement while the
        // head is written; an empty value means there is no icon to draw.
        if (*VarGet("warn1")) DrawControlHandled("Warning", "info.gif", "onclick", nullptr, nullptr, VarGet("warn1"));
        if (*VarGet("warn2"))
            DrawControlHandled("Warning", "warning.gif", "onclick", nullptr, nullptr, VarGet("warn2"));
        cgiouts("</div>");
    }
    OnFooterApp();

    // A missing or non-numeric setting reads as 0 and leaves the timer out. The script wants
    // milliseconds, so 20 minutes become 1200000.
    long minutes = DatabaseInitialization() ? 0 : std::atol(CParameters::ParameterValue("cmp_timeout"));
    if (minutes != 0 && AppNumber() != 9090 && !m_bLoginDialogOn) {
        std::string target = BuildQueryLine("%s?logoff=1&amp;timeout=1", VarGet("menuMain"));
        JavaBegin();
        cgiout("function sessionexit(sURI) { window.location.href=\"%s\"; }", ScriptSafeUrl(target.c_str()).c_str());
        cgiout("setTimeout(\"sessionexit()\", %ld)", minutes * 60000);
        JavaEnd();
    }
    if (!IsTouchScreen()) cgiouts("<div id=\"message\"></div>");
    CAppStatus::WriteHandlers();
    if (!FormDataSubmited() && !DatabaseInitialization()) {
        // At most 31 characters are kept, and a text shorter than 4 is padded: "7.2" becomes
        // "7.2.00", while "7.25" stays. The script compares this with sVersionID, which a script
        // loaded earlier has to define.
        std::string build = std::string(VarGet("build")).substr(0, 31);
        if (build.size() < 4) build += ".00";
        std::string version = ScriptString(build.c_str());
        std::string reload = BuildQueryLine("reload=1");
        JavaBegin();
        cgiout("if(sVersionID!='%s')CheckReload2('%s ('+sVersionID+')','%s','%s');", version.c_str(),
               ScriptString(Text("_sPress_F5_or_Cmd+R_to_reload_this_page")).c_str(), version.c_str(),
               ScriptString(reload.c_str()).c_str());
        JavaEnd();
    }
    // This is the condition under which OnHeader opened the form, so the run level and "noForm"
    // must not change in between. The hidden fields have to be written before the form is closed,
    // or they would not be submitted.
    if ((m_nRunlevel == 1 || m_nRunlevel == 2) && !VarIsSet("noForm")) {
        FormHiddenFields();
        cgiouts("\n</form>\n");
    }
}
