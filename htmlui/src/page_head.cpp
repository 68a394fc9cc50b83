// The page head: meta lines, title, scripts, style sheets, script variables and the error box.

#include "basicapp.h"

#include "frame_text.h"
#include "pageframe.h"
#include "pdfoutput.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Has to be set before OnHeader runs, which adds the touch scripts by it; OnFooter reads it again
// to decide on the message div.
bool g_bTouchScreen = false;

// The company's separators, read once per process.
const std::string& NumberFormat() {
    // The first call fixes the value for the life of the process, so calling it too early would
    // keep an unusable format.
    static const std::string format = GetNumFormat();
    return format;
}

// "var dftVAT=...;" takes a number; anything else would break the page's script.
std::string NumericOrZero(const char* text) {
    std::string value = text ? text : "";
    if (value.empty()) return "0";
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // The text counts as a number only if strtod consumed all of it: "7.7" is kept, while "7,7"
    // stops at the comma and gives "0".
    return *end == '\0' ? value : "0";
}

void WriteStyleSheet(const std::string& name) {
    // A name starting with "<" is taken as ready-made markup and written as it stands; others
    // become a link into the includes directory.
    if (!name.empty() && name[0] == '<') {
        cgiouts(name.c_str());
        cgiouts("\n");
    } else {
        cgiout("<link rel=\"stylesheet\" type=\"text/css\" href=\"%s/includes/%s\">", GetRootPath(), name.c_str());
    }
}

// The error list as one text: the kind's description, then every text (keys translated).
std::string ErrorText(unsigned highest, const StringArray& errors) {
    std::string text;
    const char* kind = errorKindDescription(highest);
    if (kind && *kind) text += std::string(Text(kind)) + ": ";
    // Two errors after a kind "Warning" read "Warning: One. Two. ". An empty entry is no problem
    // for the index, since std::string yields a null character there.
    for (const std::string& error : errors)
        text += std::string(error[0] == '_' ? Text(error.c_str()) : error.c_str()) + ". ";
    return text;
}

// The statement stored in "warn1"/"warn2": quotes, backslashes and markup made harmless.
std::string AlertStatement(const std::string& text) {
    // The statement ends up in a single-quoted script string inside an HTML attribute, so quotes,
    // backslashes and line breaks could end or alter it. One pass over the characters keeps the
    // added entities from being escaped again. For example, Can't open "a\b" becomes Can*t open
    // *a/b*.
    std::string safe;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the control
        // character test; the unsigned copy keeps UTF-8 text intact.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'') safe += '*';
        else if (c == '\\') safe += '/';
        else if (c == '&') safe += "&amp;";
        else if (c == '<') safe += "&lt;";
        else if (c == '>') safe += "&gt;";
        else if (byte < 0x20 || byte == 0x7f) safe += ' ';
        else safe += c;
    }
    return "return qvAlert('" + safe + "');";
}

}  // namespace

void SetTouchScreen(bool on) { g_bTouchScreen = on; }
bool IsTouchScreen() { return g_bTouchScreen; }

void CBasicApp::Header() {
    if (AjaxRunning() || m_bHeaderDone) return;
    // Set first, so that a second call cannot write another head.
    m_bHeaderDone = true;
    if (!CAppStatus::m_bIsPrinting) cgiouts("<!DOCTYPE HTML>");
    cgiouts("<html><head>\n");
    const char* meta = "<META HTTP-EQUIV=\"%s\" CONTENT=\"%s\">";
    cgiout(meta, "CONTENT-TYPE",
           IsQuorinUTF8() ? "text/html; charset=UTF-8" : "text/html; charset=ISO-8859-1");
    if (m_nBrowserVersion > 8) cgiout(meta, "X-UA-Compatible", "IE=edge");
    const char* named = "<META NAME=\"%s\" CONTENT=\"%s\">";
    cgiout(named, "CONTENT-BASE", HtmlEscaped(GetRootPath()).c_str());
    cgiout(named, "GENERATOR", HtmlEscaped((std::string("QuorinSoftware ") + GetScriptFileName()).c_str()).c_str());
    const char* copyright = GetSysConfig("KELM_COPYRIGHT");
    cgiout(named, "COPYRIGHT", HtmlEscaped(copyright ? copyright : ProductName()).c_str());
    std::string first, rest;
    BreakString(GetCompanyName(), 20, first, rest);
    cgiout("<title>%s|%s</title>", HtmlEscaped(first.c_str()).c_str(), HtmlEscaped(Name()).c_str());
    if (!CAppStatus::m_bDownloading) OnHeader();
}

void CBasicApp::OnHeader() {
    if (g_bTouchScreen) {
        CAppStatus::AddClientScript("jquery-1.10.2.min.js");
        CAppStatus::AddClientScript("jquery.nicescroll.min.js");
        CAppStatus::AddClientScript("vex.combined.min.js");
    }
    // The order matters: effects.js and livepipe.js build on prototype.js, just as nicescroll
    // above needs jQuery.
    for (const char* script : {"prototype.js", "effects.js", "slider.js", "livepipe.js", "progressbar.js",
                               "scrollbar.js", "clijava.js", "my_submit.js"})
        CAppStatus::AddClientScript(script);

    if (CAppStatus::m_bIsPrinting) {
        std::string bodyAttributes;
        if (IsPrintToFilter()) {
            const char* image = GetPDFBodyBackgroundImage();
            // A plain file name is looked up in the images directory: "logo.png" becomes
            // "../images/logo.png".
            if (*image)
                bodyAttributes = " background=\"" + std::string(std::strstr(image, "http:") ? "" : "../images/") +
                                 HtmlEscaped(image) + "\"";
        } else if (GetCGILong("noPrinter") == 0) {
            JavaBegin();
            cgioutinclude(DirPath(dirIncludes, "print.js"));
            JavaEnd();
            bodyAttributes = "onload=\"DoPrint()\"";
        }
        AddCSSSection();
        cgiout("<title>%s</title>\n</head>\n<body leftmargin=\"0\" topmargin=\"0\" %s>\n", "",
               bodyAttributes.c_str());
        // When printing, the errors are written as a heading, so this call has to come after the
        // body tag.
        DrawErrorReportBox();
        return;
    }

    const char* viewport = VarGet("viewport");
    cgiout("<META NAME=\"%s\" CONTENT=\"%s\">", "viewport",
           HtmlEscaped(*viewport ? viewport : "width=device-width, initial-scale=1").c_str());

    char thousands = ',', decimals = '.';
    // The run level is tested first so that NumberFormat, which keeps its first answer, is not
    // called at level 0. The decimal separator is character 0 and the thousands separator
    // character 1; a shorter format leaves the defaults.
    if (m_nRunlevel != 0 && NumberFormat().size() >= 2) {
        thousands = NumberFormat()[1];
        decimals = NumberFormat()[0];
    }
    std::string url = BuildQueryLine(nullptr);
    // Browsers do not decode entities inside a script, so they have to go before the link becomes
    // a JavaScript string.
    RemoveHTMLEntities(url);
    JavaBegin();
    cgiout("var chThousands='%c';var chDecimals='%c';", thousands, decimals);
    cgiout("var sOK= '%s'; var sCancel= '%s';", ScriptString(Text("_sOK")).c_str(),
           ScriptString(Text("_sCancel")).c_str());
    cgiout("var sInvalidData='%s';", ScriptString(Text("_sInvalid_input")).c_str());
    cgiout("var dftVAT=%s;", NumericOrZero(VarGet("dftVAT")).c_str());
    cgiout("var url= '%s';", ScriptSafeUrl(url.c_str()).c_str());
    cgiout("var sSID= '%ld';", static_cast<long>(CQuorinSession::InspectSID()));
    cgiout("var sDb= '_%s';", ScriptString(GetDatabaseName()).c_str());
    cgiout("var bRightMenu=%d;", VarIsSet("LeftMenu") ? 0 : 1);
    JavaEnd();

    // Comes before WriteHandlers so that the box's onload statement is already queued by then.
    DrawErrorReportBox();
    CAppStatus::WriteHandlers();
    AddCSSSection();
    WriteStyles();
    cgiouts("</head><body>\n");
    // OnFooter closes this form under the same condition, after OnFooterApp has closed the tables
    // opened below.
    if ((m_nRunlevel == 1 || m_nRunlevel == 2) && !VarIsSet("noForm"))
        FormBegin("form1", "FORM", BuildQueryLine("form=1"));
    OnHeaderApp();
}

void CBasicApp::AddCSSSection() {
    long prid = VarGetN("prid");
    // A prid of 12 selects "kelm12.css", 0 the plain "kelm.css".
    std::string main = prid != 0 ? "kelm" + std::to_string(prid) + ".css" : "kelm.css";
    if (!CAppStatus::m_bIsPrinting) {
        WriteStyleSheet(main);
        if (VarIsSet("iPad")) WriteStyleSheet("kelm_ipad.css");
        const char* own = GetCSSFileName();
        if (own && *own) WriteStyleSheet(own);
        // Written from the back, so the sheet added last comes first and earlier ones override it
        // at equal specificity. Emptying the list keeps a second call from repeating them.
        while (!m_ExtraCSS.empty()) {
            WriteStyleSheet(m_ExtraCSS.back());
            m_ExtraCSS.pop_back();
        }
        if (m_nBrowserVersion >= 1 && m_nBrowserVersion <= 8) WriteStyleSheet("kelm_ie.css");
        WriteStyleSheet("vex.css");
        WriteStyleSheet("vex-theme-top.css");
    } else if (!IsPrintToFilter()) {
        if (!CAppStatus::m_bIsPrintingDoc) {
            // The base sheet goes first so that the prid sheet can override it; the test avoids
            // loading "kelm.css" twice.
            if (main != "kelm.css") WriteStyleSheet("kelm.css");
            WriteStyleSheet(main);
        }
        WriteStyleSheet("kelmprint.css");
    }
}

// Turns the collected errors into a heading when printing, otherwise into a footer icon and a box
// shown on load. The icon's statement gets the whole text, the box and the mail only the first
// part that BreakString cuts at 200. Nothing is written if there are no errors or errNotListed is
// set.
void CBasicApp::DrawErrorReportBox() {
    unsigned highest = 0;
    StringArray errors;
    if (!GetErrors(&highest, errors) || (highest & errNotListed)) return;
    std::string text = ErrorText(highest, errors);
    std::string first, rest;
    BreakString(text.c_str(), 200, first, rest);
    if (CAppStatus::m_bIsPrinting) {
        if (highest != errInformation) cgiout("<h3>%s</h3>", HtmlEscaped(first.c_str()).c_str());
        return;
    }
    VarSetString(highest == errInformation ? "warn1" : "warn2", AlertStatement(text));

    std::string mail = std::string("mailto:") + VarGet("suppaddr") + "?subject=KELM-Report " + VarGet("build") +
                       " - " + Frame.GetTitle() + "&body=" + first + " - - - - - " + GetCompanyName();
    RemoveHTMLEntities(mail);
    char numbers[64];
    // The second number is 1 for errors other than information and invalid input. Both go into the
    // tb call unquoted, as its last two arguments.
    std::snprintf(numbers, sizeof numbers, "%u,%d", highest,
                  highest != errInformation && highest != errInvalidInput ? 1 : 0);
    std::string statement = "tb('" + ScriptString(first.c_str()) + "','" + ScriptString(Text("_sContinue")) +
                            "','" + ScriptString(mail.c_str()) + "','" + ScriptString(Text("_sSend_report")) +
                            "'," + numbers + ")";
    CAppStatus::AddToOnLoadAddIns(statement.c_str());
}
