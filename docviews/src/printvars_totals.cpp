// Print variables of the document's totals, transport, payment, logo and pictures.
#include "printvars.h"

#include "articles.h"
#include "params.h"

#include "kelmtable.h"

#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"
#include "company.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Writes the variables that concern the document as a whole: sums over its lines, withholding,
// payment, the transport block, pictures and the logo. Handlers take their data from the head, the
// lines of GetRows() or an article loaded for each line, and write straight to the page. Optional
// parts that are not set are skipped, and the variable still counts as rendered. A line counts as
// an article when its status starts with 'P' in either case, a test that the country list and the
// weight and volume sums share.
bool IsArticleLine(const dit_stru& line)
{
    return std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'P';
}

}  // namespace

// Caption and value are written together, so m_bLabel plays no part and an empty field leaves no
// stray caption.
CPrintVariables::Outcome CPrintVariables::Freight()
{
    if (*Head("dhd_board")) {
        Label(m_doc.m_Head, "dhd_board");
        cgiouts(": ");
        Data(m_doc.m_Head, "dhd_board");
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Volumes()
{
    if (*Head("dhd_unboard")) {
        Label(m_doc.m_Head, "dhd_unboard");
        cgiouts(": ");
        Data(m_doc.m_Head, "dhd_unboard");
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::ShipDate()
{
    if (m_bLabel) {
        Text("_sShip");
        return Outcome::Rendered;
    }
    // The date belongs to the origin document, so it is written only when dhd_org says there is
    // one.
    if (m_doc.m_Head.GetInt("dhd_org") != 0)
        EscapeHTML(m_doc.GetOriginDoc().dhd_dt_ef.FormatDate());
    return Outcome::Rendered;
}

// Collects the article countries in order of first appearance, separated by spaces: lines from PT,
// ES and PT give "PT ES". Articles that cannot be loaded or have no country are passed over.
CPrintVariables::Outcome CPrintVariables::CountryOfOrigin()
{
    std::string countries;
    CStockItem article;
    for (const dit_stru& line : m_doc.GetRows()) {
        if (!IsArticleLine(line) || !article.RowLoad(line.dit_itm))
            continue;
        const std::string country = TrimLeft(article.GetStr("kit_country"));
        if (country.empty() || countries.find(country) != std::string::npos)
            continue;
        countries += (countries.empty() ? "" : " ") + country;
    }
    if (countries.empty())
        return Blank();
    EscapeHTML(countries.c_str());
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::LineSums()
{
    // Any name other than the first three sums kit_unitvol, so a new total needs its own test
    // here.
    const char* column = NameIs("tot_vols")   ? "kit_vols"
                         : NameIs("tot_netw") ? "kit_netw"
                         : NameIs("tot_grossw") ? "kit_grossw"
                                                : "kit_unitvol";
    CDecimal sum(0);
    CStockItem article;
    // Each article's figure is per unit and is multiplied by the line quantity: 3 units at 2.5 add
    // 7.5. A line whose article does not load adds nothing.
    for (const dit_stru& line : m_doc.GetRows())
        if (IsArticleLine(line) && article.RowLoad(line.dit_itm))
            sum += line.dit_qty * CDecimal(std::atof(article.GetStr(column)));
    Quantity(sum);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::TotalQuantity()
{
    CDecimal sum(0);
    for (const dit_stru& line : m_doc.GetRows()) {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])));
        // This total is wider than IsArticleLine: lines of status 'S' and 'T' count along with
        // 'P'. An empty document prints zero rather than a blank.
        if ((kind == 'P' || kind == 'S' || kind == 'T') && line.dit_qty != 0)
            sum += line.dit_qty;
    }
    Quantity(sum);
    return Outcome::Rendered;
}

// Headings and values come from separate calls that test the same two amounts, so both cells get
// the same number of rows and stay level.
CPrintVariables::Outcome CPrintVariables::Withholding()
{
    bool written = false;
    if (HeadAmount("dhd_sh") != 0) {
        if (m_bLabel)
            Label(m_doc.m_Head, "dhd_sh");
        else
            Data(m_doc.m_Head, "dhd_sh");
        written = true;
    }
    if (HeadAmount("dhd_irsnet") != 0) {
        // The break is needed only when the first amount was written; otherwise the second would
        // start on an empty row.
        if (written)
            cgiouts("<br />");
        if (m_bLabel) {
            Label(m_doc.m_Head, "dhd_irsnet");
            // The rate is part of the heading only; the value cell shows the amount behind a minus
            // sign.
            if (m_doc.m_Head.GetPercent("dhd_irstax") != 0) {
                cgiouts("&nbsp;");
                Data(m_doc.m_Head, "dhd_irstax");
                cgiouts("%");
            }
        } else {
            cgiouts("-");
            Data(m_doc.m_Head, "dhd_irsnet");
        }
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Payment()
{
    // strchr also finds the terminating zero of its string, so a document without a type letter
    // would pass the first test. The second test keeps it out.
    if (!std::strchr("PLSM", TypeLetter()) || TypeLetter() == '\0')
        return Outcome::Rendered;
    cgiouts("<font size=\"1\"><br>");
    Label(m_doc.m_Head, "dhd_pay_type");
    cgiouts(" ");
    Data(m_doc.m_Head, "dhd_pay_type");
    cgiouts("&nbsp;");
    Data(m_doc.m_Head, "dhd_pay_ref");
    CSysCompany* company = GetCompany();
    // Tendered amount and change appear only when the company has the option on and an amount was
    // tendered.
    if (company && std::atoi(company->GetStr("cmp_s_doc_change")) != 0 && HeadAmount("dhd_tendered") != 0) {
        cgiouts(": ");
        Data(m_doc.m_Head, "dhd_tendered");
        cgiouts("<br />");
        Label(m_doc.m_Head, "dhd_change");
        cgiouts(": ");
        Data(m_doc.m_Head, "dhd_change");
    }
    cgiouts("</font>");
    return Outcome::Rendered;
}

// Writes the transport block unless one of three things rules it out: the series does not ask for
// loading data, a document of type I, M or S has '1' in dhd_f_2, or a line has status 'D'. All
// three are tested before any output, so no half-open markup is left behind.
CPrintVariables::Outcome CPrintVariables::Transportation()
{
    if (std::atoi(m_doc.m_Series.GetStr("ser_p_loading")) == 0)
        return Outcome::Rendered;
    if (std::strchr("IMS", TypeLetter()) && TypeLetter() != '\0' && Head("dhd_f_2")[0] == '1')
        return Outcome::Rendered;
    for (const dit_stru& line : m_doc.GetRows())
        if (std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'D')
            return Outcome::Rendered;

    CDocHeadForm& head = m_doc.m_Head;
    cgiouts("<font size=\"1\"><span class=\"transp\">");
    if (*Head("dhd_board_dt")) {
        cgiouts("<b>");
        Label(head, "dhd_board_dt");
        cgiouts(":</b> ");
        Data(head, "dhd_board_dt");
        // Only Portuguese document languages, whose identifier starts with PT, add the note that
        // the arrival date is not known.
        if (std::strncmp(GetDocLangID(), "PT", 2) == 0)
            cgiout(" &nbsp; <b>%s:</b> %s", qvString2(nullptr, "_sArrival_Date"), qvString2(nullptr, "_sNot_known"));
        cgiouts("<br />");
    }
    // Kept for the line break further down: both fields share one row, which is closed once, by
    // whichever of them comes last.
    const bool board = *Head("dhd_board") != '\0';
    if (board) {
        cgiouts("<b>");
        Label(head, "dhd_board");
        cgiouts(":</b> ");
        Data(head, "dhd_board");
    }
    if (*Head("dhd_unboard")) {
        cgiouts("&nbsp;<b>");
        Label(head, "dhd_unboard");
        cgiouts(":</b> ");
        Data(head, "dhd_unboard");
        cgiouts("<br />");
    } else if (board) {
        cgiouts("<br />");
    }
    cgiout("<b>%s:</b> ", qvString2(nullptr, "_sLoading_Place"));
    std::string place;
    // The stored loading place wins; without one, the translated text for the company's own
    // premises is used.
    if (CParams::Restore("usr_loading_place", place))
        EscapeHTML(place.c_str());
    else
        Text("_sOur_facilities");
    cgiout("<br><b>%s:</b>", qvString2(nullptr, "_sUnloading_Place"));
    // Joins adr_1 to adr_4 of the billing address with spaces. Empty parts are skipped, so they
    // leave no double gaps.
    for (int n = 1; n <= 4; ++n) {
        const char* line = m_doc.m_BillAddr.GetStr(strfmt("adr_%d", n));
        if (*line) {
            cgiouts(" ");
            EscapeHTML(line);
        }
    }
    cgiouts("</span></font>\n");
    CSysCompany* company = GetCompany();
    const char* code = m_doc.m_Signature.GetStr("dsg_idcode");
    // The code is shown unless the company has switched it off; with no company record it is
    // shown.
    if ((!company || std::atoi(company->GetStr("cmp_ta_no_id")) == 0) && *code)
        cgiout("<p align=\"right\">%s %s</p>", qvString2(nullptr, "_sAT_ID"), HtmlEscaped(code).c_str());
    return Outcome::Rendered;
}

// The footer text is the company's (or location's) configuration and is written as configured.
CPrintVariables::Outcome CPrintVariables::FooterLogoText()
{
    // Only logo option 1 carries a footer. InitDocLogo runs before DocFooterText is read, and that
    // order should be kept.
    if (m_doc.m_nLogoOption != 1)
        return Outcome::Rendered;
    m_doc.InitDocLogo();
    const char* footer = VarGet("DocFooterText");
    if (*footer)
        cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td>%s</td></tr></table>", footer);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Picture()
{
    // The rest of the name after the prefix is the file: "signature_x.png" gives images/x.png
    // under the root path. The prefix is skipped by length without a test, so the handler must be
    // reached only for names that start with it.
    cgiout("%s/images/%s", GetRootPath(), m_sName.c_str() + std::strlen("signature_"));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Logo()
{
    // What follows "doclogo" selects the logo: "doclogo2" passes "2", and the bare name passes an
    // empty string. As in Picture, the name must start with the prefix.
    m_doc.WriteLogo(m_sName.c_str() + std::strlen("doclogo"));
    return Outcome::Rendered;
}
