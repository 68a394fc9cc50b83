// The frame around the page body: page table, banner, menus' places and canvas.

#include "basicapp.h"

#include "frame_text.h"
#include "menus.h"
#include "pageframe.h"
#include "querylink.h"

#include "cgi_output.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Up to four numbers of the build text "major.minor.release.build".
struct BuildNumbers {
    // Parts that the text does not supply stay 0.
    int major = 0, minor = 0, release = 0, build = 0;
};

// Each number is read up to the next dot and stored through the pointer array in order: "7.2.15"
// gives 7, 2, 15 and 0. Null or empty text gives four zeros, and anything after a fourth number is
// ignored.
BuildNumbers ParseBuild(const char* text) {
    BuildNumbers numbers;
    int* parts[] = {&numbers.major, &numbers.minor, &numbers.release, &numbers.build};
    const char* p = text ? text : "";
    for (int* part : parts) {
        if (!*p) break;
        *part = std::atoi(p);
        p = std::strchr(p, '.');
        if (!p) break;
        ++p;
    }
    return numbers;
}

void Image(const char* cssClass, const char* file, const char* alt) {
    std::string escaped = HtmlEscaped(alt);
    // A null alt is passed on as null rather than as empty text, so the callee can tell the two
    // apart.
    cgiImage(cssClass, file, alt ? escaped.c_str() : nullptr, nullptr, nullptr);
}

}  // namespace

// Leaves a table, a row and a cell open for the page body; CanvasEnd closes exactly these.
// OnHeaderApp and OnFooterApp both test m_bCanvas, so the flag must keep its value between them.
void CanvasBegin(const char* attributes) {
    cgiout("<table %s cellpadding=\"0\" cellspacing=\"0\">", attributes ? attributes : "");
    cgiout("<tr><td valign=\"top\" class=\"canvas\" id=\"frame%s\"><!--CANVAS_BEGIN-->",
           HtmlEscaped(Session.Get("title")).c_str());
}

void CanvasEnd() { cgiouts("<!--CANVAS_END--></td></tr></table>"); }

// Opens the nested tables and stops inside the content cell, where the page body follows.
// OnFooterApp closes the same elements in reverse order, so a table or div added here needs its
// counterpart there.
void CBasicApp::OnHeaderApp() {
    cgiout("<table class=\"Main\" id=\"%s\" width=\"100%%\" cellpadding=\"0\" cellspacing=\"0\">",
           m_bPopup ? "mPopup" : "mMain");
    cgiout("<tr><td class=\"mainCell %s\" id=\"totalFrame\" align=\"center\"><div class=\"App\">",
           HtmlEscaped(VarGet("addClassMain")).c_str());
    OnCheckTopMenu();
    std::string menuLink;
    // Without a side menu, and in kelm-admin.cgi, the link stays empty and the company name in the
    // banner leads to no menu page.
    if (m_pSideMenu && std::strcmp(GetScriptFileName(), "kelm-admin.cgi") != 0)
        menuLink = BuildQueryLine("app=/0&home=1");
    DrawAppBanner(menuLink.c_str());

    bool leftMenu = VarIsSet("LeftMenu");
    cgiouts("<table class=\"AppBlock\" width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr>");
    if (m_pSideMenu && !m_bPopup) {
        cgiouts("<td id=\"leftmnu\" valign=\"top\">");
        // The side menu is drawn once, either here or in OnFooterApp, depending on "LeftMenu". The
        // cell itself is written in both places and stays empty on the unused side.
        if (leftMenu) m_pSideMenu->DrawIt();
        cgiouts("</td>");
    }
    cgiout("<td class=\"%s\" id=\"%s\" width=\"100%%\" valign=\"top\">", leftMenu ? "leftmnu" : "rightmnu",
           m_pSideMenu ? "appleft" : "appleft2");
    if (m_bCanvas) CanvasBegin("id=\"MLBorder\"");
    if ((m_nRunlevel == 1 || m_nRunlevel == 2) && !m_bLoginDialogOn) {
        if (m_pTopMenu && !m_bBlurredMenus) {
            cgiouts("<div id=\"TbarPlacerMnu\">");
            m_pTopMenu->DrawIt();
            cgiouts("</div>");
        }
        if (m_bToolbarDrawn) cgiouts("<div id=\"tbc1\"></div>");
        if (*GetCustomerDisplayBuffer(false)) {
            const char* classId = GetSysConfig("KELM_CUSTOMER_DISPLAY_CLSID");
            cgiout("\n<OBJECT id=\"ctrl1\" classid=\"%s\" VIEWASTEXT></OBJECT>\n",
                   HtmlEscaped(classId ? classId : "").c_str());
        }
    }
}

void CBasicApp::DrawAppBanner(const char* menuLink) {
    cgiouts("<div class=\"header_sep\">&nbsp;</div>");
    cgiouts("<table class=\"AppTtl\" width=\"100%\"><tr><td colspan=\"2\" align=\"left\">");
    cgiouts("<table id=\"hdr2\" width=\"100%\"><tr>");

    cgiouts("<td id=\"flour_cell\"><a class=\"Subtil\" href=\"#\">");
    Image(nullptr, "quorin-menu.png", ProductName());
    cgiouts("</a></td>");

    BuildNumbers build = ParseBuild(VarGet("build"));
    cgiout("<td class=\"f\" id=\"vid\"><a class=\"ver\" href=\"#\">%s %d.%d<span class=\"sv\">",
           HtmlEscaped(ProductName()).c_str(), build.major, build.minor);
    if (build.release > 1 || build.build != 0) cgiout(".%d", build.release);
    if (build.build != 0) cgiout(".%d", build.build);
    cgiouts("</span></a>&nbsp;");
    cgiouts(HtmlEscaped(Text(VarGet("ProductTitle"))).c_str());
    if (Session.IsSet("title")) {
        cgiouts(" - ");
        cgiouts(HtmlEscaped(Text(Session.Get("title"))).c_str());
    }
    if (Session.IsSet("title2")) {
        cgiouts(" | ");
        cgiouts(HtmlEscaped(Text(Session.Get("title2"))).c_str());
    }
    cgiouts("</td>");

    if (!m_bPopup) {
        cgiout("<td class=\"comp\" align=\"right\"><a class=\"fnttl\" href=\"%s\" title=\"Menu\">%s</a></td>",
               menuLink ? menuLink : "", HtmlEscaped(GetCompanyName()).c_str());
        cgiouts("<td class=\"w20p\" align=\"center\">");
        DrawUserAlerts();
        cgiouts("</td>");
    }

    cgiouts("<td class=\"w20p\" align=\"center\">");
    if (CQuorinUser::m_nUserRFI != 0) {
        // A popup or a window opened as a new session gets a close icon, other pages get the new
        // window link. A new session that is not a popup gets both.
        if (m_bPopup || Session.IsEqual("newsession", "1")) {
            // The quote after "#" ends the href attribute and the template's closing quote ends
            // onclick, so this value must not be HTML-escaped.
            cgiout("<a class=\"log-off Off\" href=\"%s\">", BuildQueryLine("#\" onclick=\"window.close()"));
            Image(nullptr, "close16.png", Text("_sClose"));
            cgiouts("</a>");
            if (!m_bPopup && !DatabaseInitialization()) {
                // Ends the current cell and opens another, so each icon has its own; the cell end
                // after the block then closes whichever is open.
                cgiouts("</td><td class=\"w20p\" align=\"center\">");
                DrawNewWindowLink();
            }
        } else if (!DatabaseInitialization()) {
            DrawNewWindowLink();
        }
    }
    cgiouts("</td>");

    cgiout("<td class=\"w20p\" align=\"center\"><a class=\"Off\" href=\"#\" onclick=\"return reloadQuorin()\" "
           "title=\"%s\">",
           HtmlEscaped(Text("_sRefresh")).c_str());
    Image(nullptr, "refresh.png", nullptr);
    cgiouts("</a></td>");

    cgiouts("</tr></table></td></tr></table><div class=\"header_sep\">&nbsp;</div>");
    cgiouts("\n<!--/appbannerV5-->");
}

void CBasicApp::DrawUserAlerts() {
    if (m_bPopup || CQuorinUser::m_nUserRFI == 0 || DatabaseInitialization() || !m_pSideMenu) return;
    // Copying the flag and its address into the session lets later pages show the icon without
    // setting the variable themselves.
    if (VarIsSet("UserAlerts")) {
        Session.Set("UserAlerts", "1");
        Session.Set("AlertURL", VarGet("AlertURL"));
    }
    if (VarIsSet("UserAlerts") || Session.IsSet("UserAlerts")) {
        cgiout("<a href=\"%s\" title=\"%s\">", HtmlEscaped(Session.Get("AlertURL")).c_str(),
               HtmlEscaped(Text("_sPending_Tasks")).c_str());
        Image("flag", "flag-problem.png", nullptr);
        cgiouts("</a>");
    }
}

void CBasicApp::DrawNewWindowLink() {
    char marker[64];
    // The marker carries the session number, for example "nsss_1234"; when the session holds it,
    // no link is offered. The buffer leaves ample room for the prefix and a 64-bit number.
    std::snprintf(marker, sizeof marker, "nsss_%ld", static_cast<long>(CQuorinSession::InspectSID()));
    if (Session.IsSet(marker)) return;
    // The "newsession=1" passed here is the name and value that DrawAppBanner looks for in the
    // session when it chooses the close icon.
    std::string link = BuildQueryLine("%s?home=1&newsession=1", ScriptName());
    std::string title = HtmlEscaped(Text("_sNew_Window"));
    cgiout("<a class=\"Off\" href=\"#new\" onclick=\"javascript: window.open('%s','','titlebar=no,toolbar=no,"
           "location=no,directories=no,status=0,menubar=no,scrollbars=1,resizable=yes,copyhistory=0,"
           "width=960,height=600')\" title=\"%s\">",
           ScriptSafeUrl(link.c_str()).c_str(), title.c_str());
    Image(nullptr, "window_new.png", Text("_sNew_Window"));
    cgiouts("</a>");
}

// Closes what OnHeaderApp left open, innermost first: the canvas, the content cell, then the
// tables. The right menu cell belongs to the AppBlock row and so must come before that table ends.
void CBasicApp::OnFooterApp() {
    if (m_bCanvas) CanvasEnd();
    cgiouts("</td>");
    if (m_pSideMenu && !m_bPopup) {
        cgiouts("<td id=\"rightmnu\" valign=\"top\">");
        if (!VarIsSet("LeftMenu")) m_pSideMenu->DrawIt();
        cgiouts("</td>");
    }
    cgiouts("</tr></table>");   // AppBlock
    cgiouts("</div>");           // App
    cgiouts("</td></tr></table>\n");
}
