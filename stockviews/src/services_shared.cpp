// The criteria, search pattern and row cells that the services page and the other-items page share.
#include "services_shared.h"

#include "templates.h"

#include "numfmt.h"
#include "controls.h"
#include "kelmtable.h"
#include "privileges.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>

namespace services {

CMyDateTime CriteriaDate(const char* key, bool end)
{
    CMyDateTime date(0u);
    const char* stored = UserProfile.Get(key);
    // A stored text that SetFormated does not accept is treated like an empty one and gives way to
    // the default below.
    if (*stored && date.SetFormated(stored))
        return date;
    const CMyDateTime today;
    // In 2024, for example, the default period runs from 1 January to 31 December 2024.
    date.SetDate(today.GetYear(), end ? 12 : 1, end ? 31 : 1);
    return date;
}

bool MayAddServices() { return CheckModulePermission('a') && CheckModulePermission('e'); }

bool ReportMode()
{
    // A posted criteria form decides first, even on the home page: any button other than
    // "_aReport" turns the report off. Requests without the form, outside the home page, keep the
    // stored value, so later pages of a report stay in report mode.
    if (*GetCGIValue("bSrvCriteria"))
        Session.SetN("srv_report", ButtonClicked("_aReport") ? 1 : 0);
    else if (AtHome())
        Session.SetN("srv_report", 0);
    return Session.GetN("srv_report") != 0;
}

std::string SearchPattern(const std::string& text)
{
    std::string pattern = text;
    // SearchToWildChars changes the pattern in place, and its result tells whether the text had
    // wildcards of its own. "clean" has none and becomes "%clean%".
    if (!SearchToWildChars(pattern))
        pattern = "%" + pattern + "%";
    // An empty text has become "%%" by now. Both forms would match anything, so they are returned
    // as no condition.
    return pattern == "%" || pattern == "%%" ? std::string() : pattern;
}

void AddSearchField(CCriteriaForm& form, char* text, unsigned size)
{
    form.FormAddField2("_sSearch", ftText, text, fdtChar, size, 0x31000, "srv_search");
}

void AddDateFields(CCriteriaForm& form, CMyDateTime& from, CMyDateTime& to)
{
    // The dates are set before the fields are bound to their addresses, so the form starts with
    // the stored period. Both objects must live as long as the form.
    from = CriteriaDate("srv_dt1", false);
    to = CriteriaDate("srv_dt2", true);
    form.FormAddField2("_sBetween", ftDate, &from, fdtDate, 0, 0x31000, "srv_dt1");
    form.FormAddField2("_sAnd", ftDate, &to, fdtDate, 0, 0x31000, "srv_dt2");
}

const char* TemplatePath(std::string& path, const char* name)
{
    // The returned pointer is into the caller's string and holds only while that string exists
    // unchanged.
    path = DirPath(dirIncludes, name);
    return path.c_str();
}

// The result tells the caller whether the name was drawn here, so each page can go on to test its
// own names after a false.
bool RenderCommonVar(const std::string& name)
{
    if (name == "go_search") {
        DrawControl("_aSearch");
    } else if (name == "go_report") {
        DrawControl("_aReport");
    } else if (name == "print") {
        const unsigned long sid = Session.GetSID(true);
        // Both links carry the same session id; the PDF link differs by its extra pdf=1.
        const std::string printLink = BuildQueryLine("print=%lu", sid);
        DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", printLink.c_str());
        const std::string pdfLink = BuildQueryLine("print=%lu&pdf=1", sid);
        DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdfLink.c_str());
    } else {
        return false;
    }
    return true;
}

void DrawExportButton(const char* query)
{
    // The query is passed as an argument of "%s", so percent signs in it are not read as format
    // directives.
    std::string link = BuildQueryLine("%s", query);
    RemoveHTMLEntities(link);
    const std::string script = "window.location.href=\"" + link + "\"; return false;";
    DrawControlHandled("_aExport_Services", "export.png", "onclick", nullptr, nullptr, script.c_str());
}

// The first letter decides alone. The test for an empty text is needed because strchr also finds
// the terminating zero of its list and would accept it.
bool ListedDocument(const char* typcod) { return typcod && *typcod && std::strchr("BIMNRSTW", typcod[0]); }

// The zero character is ruled out first for the same reason: strchr would find it at the end of
// the list.
bool OutgoingMove(char moveType) { return moveType && std::strchr("SRPQOMN", moveType); }

const char* Label(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    // A column the table does not have is labelled with its own name, put through the same
    // translation.
    return qvString2(nullptr, col ? col->GetTitle(1) : column);
}

void TitleCell(CHtml& html, const char* text, int align, int width)
{
    html.CellBegin(1, 1, width, nullptr, align);
    cgiouts(text);
    html.CellEnd();
}

void DocumentCell(CHtml& html, const char* typcod, long header, const char* series, const char* number, int width)
{
    html.CellBegin(1, 1, width, nullptr, caLeft);
    const std::string link = BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", typcod, header);
    // The link sits in a script string inside an HTML attribute, so it needs the quoting of both,
    // which ScriptStringInAttribute provides; the visible texts need HTML escaping alone.
    cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"return qvWindow('%s')\">%s&nbsp;%s</a>",
           ScriptStringInAttribute(link.c_str()).c_str(), HtmlEscaped(series).c_str(), HtmlEscaped(number).c_str());
    html.CellEnd();
}

void EntityCell(CHtml& html, long entity, const char* app, const char* name, const char* name2, int width)
{
    html.CellBegin(1, 1, width, nullptr, caLeft);
    if (entity != 0) {
        const std::string link =
            BuildQueryLine("EDet:rfi=%ld&app=%s&EBrw:stt=%d&EDet:stt=%d&EDet:step=%d&pop_up=ent_view", entity, app, 101,
                           110, 1);
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"return qvWindow('%s')\">%s",
               ScriptStringInAttribute(link.c_str()).c_str(), HtmlEscaped(name).c_str());
        // The second name follows after a space, inside the same link, and may be null or empty.
        if (name2 && *name2)
            cgiout("&nbsp;%s", HtmlEscaped(name2).c_str());
        cgiouts("</a>");
    } else {
        cgiouts("&nbsp;");
    }
    html.CellEnd();
}

void AmountCell(CHtml& html, const CDecimal& value, const char* sign, int width)
{
    html.CellBegin(1, 1, width, nullptr, caRight);
    std::string text = fmtnum(value, 0, 0, fmtBlankZero | fmtMoney | fmtThousands);
    // The padding in front is cut so that the sign stands directly before the digits: "  15.00"
    // with "-" prints as "-15.00". A zero formatted as blanks leaves an empty text, and then the
    // sign is dropped too.
    const size_t start = text.find_first_not_of(' ');
    text = start == std::string::npos ? std::string() : text.substr(start);
    if (text.empty())
        cgiouts("&nbsp;");
    else
        cgiout("%s%s", sign, text.c_str());
    html.CellEnd();
}

}  // namespace services
