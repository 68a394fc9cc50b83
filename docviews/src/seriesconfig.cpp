// The report series configuration pop-up.

#include "seriesconfig.h"

#include "topmenu.h"

#include "controls.h"
#include "params.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The document letters whose series may count as sales or purchases.
bool ListedLetter(char letter) { return letter && std::strchr("ACDIKMNORSTWY", letter); }

// Replaces the letter's parameters by the posted choices, all or nothing.
bool SaveSeriesChoices(char letter)
{
    // The letter chooses which stored parameters get deleted, so anything but 'c' or 's' stops
    // here before the database is touched.
    if (letter != 'c' && letter != 's') {
        TrackError(errInvalidInput, "rep_ety: %s", GetCGIValue("rep_ety"));
        return false;
    }
    if (!PresentInCGI("ser_max"))
        return false;   // the form had no series to list: nothing to replace
    CMyDB* db = GetDatabase();
    if (!db || !db->BeginWork())
        return false;
    // For 'c' the pattern becomes ser\_c-%, which matches ser_c-0037 and leaves ser_s-0037 alone.
    // The backslash makes the underscore literal, as LIKE would otherwise let it match any
    // character.
    bool ok = db->Execute("DELETE FROM sys_params WHERE par_name LIKE 'ser\\_%c-%%'", letter);
    const long count = GetCGILong("ser_max");
    for (long i = 0; ok && i < count; ++i) {
        const std::string rfi = strfmt("ser_%ldrfi", i), box = strfmt("ser_%ld", i);
        // Row 2 of the form posts its series number in ser_2rfi and its box in ser_2; number 37
        // under 'c' is saved as ser_c-0037. An unticked box is saved as 0, and the first failed
        // save ends the loop and rolls the delete back.
        const std::string name = strfmt("ser_%c-%04ld", letter, GetCGILong(rfi.c_str()));
        ok = CParams::Save(name.c_str(), GetFormCheckBoxSingle(box.c_str()) ? 1 : 0);
    }
    if (ok)
        return db->CommitWork();
    db->RollbackWork();
    return false;
}

}  // namespace

void SeriesConfigForm()
{
    if (!ButtonClicked("_aSave")) {
        CSeriesConfigParser parser;
        parser.ProcessHtmlForm(false);
        return;
    }
    // A failed save returns before the closing script, so the pop-up stays open.
    if (!SaveSeriesChoices(GetCGIValue("rep_ety")[0]))
        return;
    JavaBegin();
    cgiouts("window.close();");
    JavaEnd();
}

CSeriesConfigParser::CSeriesConfigParser() : m_cLetter(GetCGIValue("rep_ety")[0]) {}

const char* CSeriesConfigParser::_GetFileName()
{
    // The path is kept in a member so that the returned pointer outlives this call.
    m_sFile = DirPath(dirIncludes, "form_series.html");
    return m_sFile.c_str();
}

// Fills the four variables of the form that belong to this parser and leaves other names to the
// base class. Its own names return true even when output is off, so the base class does not see
// them.
bool CSeriesConfigParser::RenderVar(const char* name, bool doubleDollar, bool query)
{
    const std::string variable = name ? name : "";
    if (variable == "doc_series") {
        if (!DoOutput())
            return true;
        cgiouts("<table class=\"FmLst\" width=\"100%\">");
        CDocSeriesByMenu series(dmAll, static_cast<EntTypeEnum>(m_cLetter));
        unsigned k = 0;
        bool second = false;
        const bool open = (m_cLetter == 'c' || m_cLetter == 's') && series.OpenSeries();
        while (open && series.FetchSeries()) {
            // Skipped series do not advance k, so the posted names run from 0 without gaps, as the
            // loop in SaveSeriesChoices expects.
            if (!ListedLetter(series.GetStr("ser_doc")[0]))
                continue;
            const long rfi = series.GetInt("rfi");
            std::string value;
            // The name must be built exactly as SaveSeriesChoices builds it. A series with no
            // stored parameter shows unticked, just like one stored as 0.
            const bool ticked =
                CParams::Restore(std::string(strfmt("ser_%c-%04ld", m_cLetter, rfi)).c_str(), value) && std::atol(value.c_str()) != 0;
            const std::string box = strfmt("ser_%u", k);
            cgiout("<tr bgcolor=\"%s\"><td align=\"left\">", GetAlternateRowBackground(second));
            second = !second;
            cgiInput(ftCheckBox, "InpEd", box.c_str(), box.c_str(), true, 0, 0, 0, ticked ? "1" : "0", " group=1", nullptr);
            // Browsers post nothing for an unticked box, so the series number travels in a field
            // of its own.
            cgiHiddenInput((box + "rfi").c_str(), rfi);
            cgiout("</td><td align=\"left\">%s</td><td align=\"left\">%s</td></tr>",
                   HtmlEscaped(series.GetStr("ser_id")).c_str(), HtmlEscaped(series.GetStr("ser_title")).c_str());
            ++k;
        }
        cgiouts("</table>");
        if (open) {
            series.CloseSeries();
            // Written even when k is 0: the save then clears the letter's parameters and adds
            // none. If the series could not be opened the field is absent, and the save changes
            // nothing.
            cgiHiddenInput("ser_max", static_cast<long>(k));
        }
        return true;
    }
    if (variable == "submit") {
        if (DoOutput()) {
            // Sends the letter back with the post, where SeriesConfigForm reads it to know which
            // set to replace.
            cgiHiddenInput("rep_ety", std::string(1, m_cLetter).c_str());
            DrawControl("_aSave");
        }
        return true;
    }
    if (variable == "reset") {
        if (DoOutput())
            DrawControlHandled("_sUse_recommended_settings", nullptr, "onclick", nullptr, nullptr,
                               "return clrchks('group','1')");
        return true;
    }
    if (variable == "title") {
        if (DoOutput())
            EscapeHTML(Text(m_cLetter == 'c' ? "_sDocuments_to_be_treated_as_Sales" : "_sDocuments_to_be_treated_as_Purchases"));
        return true;
    }
    return CTemplateParser::RenderVar(name, doubleDollar, query);
}
