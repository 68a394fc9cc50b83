// The series chooser of the documents home page: one radio entry per series the user may use, in
// five groups by type letter, each coloured by its series class.

#include "dochome.h"

#include "topmenu.h"

#include "company.h"
#include "templates.h"

#include "dockinds.h"
#include "params.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "users.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Group { gA, gB, gC, gD, gE, kGroups };

bool In(char letter, const char* letters) { return letter && std::strchr(letters, letter); }

// The group of a type letter and whether its documents may not be imported.
Group GroupOf(char letter, bool& noImport)
{
    noImport = false;
    if (In(letter, "45BNRTW"))
        return gB;
    if (In(letter, "CDKUVY")) {
        noImport = true;
        return gC;
    }
    if (In(letter, "EFJQ"))
        return gD;
    if (In(letter, "LP")) {
        noImport = true;
        return gE;
    }
    noImport = letter == 'X';
    return gA;
}

// The class of a series entry by its type letter and side (customers or other).
const char* SeriesClass(char letter, bool customers)
{
    if (In(letter, "12456X"))
        return "series_stock";
    if (In(letter, "ARU"))
        return customers ? "series_ld" : "series_lc";
    if (In(letter, "BNTV"))
        return customers ? "series_lc" : "series_ld";
    if (In(letter, "CWY"))
        return customers ? "series_d" : "series_c";
    if (In(letter, "DIKMS"))
        return customers ? "series_c" : "series_d";
    if (In(letter, "LP"))
        return "series_fin";
    return customers ? "series_i" : "series_fin";
}

// Whether the user may use the series in this module.
bool SeriesOffered(const ser_stru& series)
{
    const char letter = series.ser_typcod[0];
    const unsigned app = Frame.GetAppID();
    if (!DocFamilyValidForThisModule(CDocumentTypes::GetDocFamily(series.ser_typcod)) && !(app == 6 && letter == 'C'))
        return false;
    if (app == 25 && !In(letter, "IMOPS"))
        return false;
    if (PrivilegeDenied('D', static_cast<long>(series.rfi), nullptr))
        return false;
    return series.ser_user == 0 || static_cast<unsigned long>(series.ser_user) == CQuorinUser::m_nUserRFI;
}

// One group: a table "DocRadio" with a row per series, or "&nbsp;" when it has none. Each entry's
// record: the code is the series' record number, flag1 its no-import flag, the explanation its
// class and the second text its id.
void DrawGroup(CReports& group)
{
    OptionEntries& entries = group.GetValues();
    if (entries.empty()) {
        cgiouts("&nbsp;");
        return;
    }
    CHtml html;
    html.TableBegin("DocRadio");
    for (const auto& entry : entries) {
        const CReports::Entry* series = group.FindReport(std::atol(entry->first.c_str()));
        if (!series)
            continue;
        const char* key = entry->first.c_str();
        const int import = series->flag1 ? 0 : 1;
        html.RowBegin();
        html.CellBeginL(1, "DocType1");
        DivBegin(series->explanation.c_str());
        cgiout("<input type=\"radio\" class=\"InpEdCbLst\" name=\"lDocument\" id=\"lDocument%s\" value=\"%s\" "
               "title=\"%s\"%s ser_rfi=\"%s\" ser_imp=\"%d\" onclick=\"return oc_doctype(this,event,%d);\" "
               "onkeypress=\"return okp(this,event);\" />",
               key, key, HtmlEscaped(entry->second.c_str()).c_str(), entry->first == group.m_sSelected ? " checked" : "",
               key, import, import);
        cgiout("<label for=\"lDocument%s\" ser_rfi=\"%s\" title=\"%s\" name=\"DocTitle\" class=\"docMenu51\">", key, key,
               HtmlEscaped(series->text2.c_str()).c_str());
        cgiData(entry->second.c_str());
        cgiouts("</label>");
        DivEnd();
        html.CellEnd();
        html.RowEnd();
    }
    html.TableEnd();
}

}  // namespace

void GetSeriesClass(const char* typcod, std::string& result)
{
    const char letter = typcod ? typcod[0] : 0;
    const bool customers = letter && typcod[1] == 'c';
    if (In(letter, "12456X"))
        result = "series_stock";
    else if (In(letter, "AR"))
        result = customers ? "series_ld" : "series_lc";
    else if (In(letter, "BNT"))
        result = customers ? "series_lc" : "series_ld";
    else if (In(letter, "CWY"))
        result = customers ? "series_d" : "series_c";
    else if (In(letter, "DIKMS"))
        result = customers ? "series_c" : "series_d";
    else if (In(letter, "LPUV"))
        result = "series_fin";
    else
        result = "series_i";
}

void RenderSeriesChooser(DocMenuEnum menu)
{
    unsigned long chosen = GetProfileDftN("_lDocument");
    std::array<CReports, kGroups> groups;
    const bool customers = Frame.GetEntType() == etCustomer;
    CSysCompany* company = GetCompany();
    const bool withId = company && company->GetInt("cmp_s_seriesid") != 0;

    unsigned long first = 0;
    bool storedShown = false;
    CDocSeriesByMenu series(menu);
    if (series.OpenSeries()) {
        while (series.FetchSeries()) {
            ser_stru record{};
            series.GetData(record);
            if (!SeriesOffered(record))
                continue;
            const std::string label =
                withId ? std::string(record.ser_title) + " (" + record.ser_id + ")" : std::string(record.ser_title);
            bool noImport = false;
            const char letter = record.ser_typcod[0];
            CReports& group = groups[GroupOf(letter, noImport)];
            group.AddReport(static_cast<long>(record.rfi), label.c_str(), noImport ? 1 : 0, 0, 0,
                            SeriesClass(letter, customers), record.ser_id);
            if (!first)
                first = record.rfi;
            storedShown = storedShown || record.rfi == chosen;
        }
        series.CloseSeries();
    }
    if (!first)
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sTo_enable_these_Documents_please_check_the_Admin_menu"));
    // A stored series this user cannot use here (deleted, reserved, of another module) counts as none.
    if (first && !storedShown) {
        chosen = first;
        SetProfileDftN("_lDocument", chosen);
    }
    const std::string selected = std::to_string(chosen);
    for (CReports& group : groups)
        group.m_sSelected = selected;

    par("DocHd1", "%s", qvString2(nullptr, "_sDocuments"));
    cgiouts("<table class=\"DocRadioDocs\"><tr><td class=\"DocRadioOut1\" width=\"50%\">");
    if (!groups[gD].GetValues().empty())
        DrawGroup(groups[gD]);
    DrawGroup(groups[gA]);
    DrawGroup(groups[gB]);
    cgiouts("</td><td class=\"DocRadioOut2\" width=\"50%\">");
    DrawGroup(groups[gE]);
    DrawGroup(groups[gC]);
    cgiouts("</td></tr></table>");
}
