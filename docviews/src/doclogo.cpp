// The logo of a printed document and the tax summary table.
#include "printabledoc.h"

#include "pos.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// WriteLogo tries these in order and stops at the first file that exists, so a gif hides a jpg of
// the same name.
const char* const kLogoExtensions[] = {"gif", "jpg", "png", "bmp"};
constexpr const char kSampleLogo[] = "doclogo_sample.gif";

}  // namespace

// Settles the logo text, the footer text and the location flag, first from the company and then
// from the location of the workstation. The getters and WriteLogo call it themselves, so callers
// need no order of calls.
void CPrintableDocument::InitDocLogo()
{
    if (m_bLogoRead)
        return;
    // Set before the lookups, so an early return below also counts as read and the lookups are not
    // repeated for this document.
    m_bLogoRead = true;
    if (CSysCompany* company = GetCompany()) {
        m_sLogoText = company->GetStr("cmp_legal");
        VarSet("DocFooterText", company->GetStr("cmp_legal2"));
    }
    CPOSWorkstation workstation;
    // With no workstation, no readable location or no logo flag on it, the company's texts set
    // above stay in force.
    if (workstation.GetWorkstationRFI() == 0)
        return;
    CPOSLocation location;
    if (!location.RowLoad(workstation.GetLocationRFI()))
        return;
    if (std::atoi(location.GetStr("plo_s_logo")) != 0) {
        m_bLogoOfLocation = true;
        // The location's texts replace the company's even when they are empty; there is no mixing
        // of the two.
        m_sLogoText = location.GetStr("plo_logo_txt");
        VarSet("DocFooterText", location.GetStr("plo_footer_txt"));
    }
}

const char* CPrintableDocument::GetDocLogoText()
{
    InitDocLogo();
    // The pointer refers to the member string, so it must not be kept beyond this object.
    return m_sLogoText.c_str();
}

const char* CPrintableDocument::GetDocLogoImage()
{
    InitDocLogo();
    return m_sLogoImage.c_str();
}

bool CPrintableDocument::DocLogoUseWorkstationLocation()
{
    InitDocLogo();
    return m_bLogoOfLocation;
}

// The modifier picks the form of a picture logo: a leading 2 or "_notag" writes the address alone,
// a leading 3 or "_nowidth" drops the size, a leading 4 or "100h" fixes the height at 100.
// Otherwise the picture is 300 by 160. Address wins over height, and height over the missing size.
void CPrintableDocument::WriteLogo(const char* modifier)
{
    const std::string mod = modifier ? modifier : "";
    const char first = mod.empty() ? '\0' : mod[0];
    const bool noSize = first == '3' || mod == "_nowidth";
    const bool height100 = first == '4' || mod == "100h";
    const bool addressOnly = first == '2' || mod == "_notag";

    if (m_nLogoOption == 1 || m_nLogoOption == 3) {
        InitDocLogo();
        unsigned long location = 0;
        if (m_bLogoOfLocation) {
            CPOSWorkstation workstation;
            location = workstation.GetLocationRFI();
        }
        std::string file;
        // With database id db1 and location 7 the first name tried is doclogo_db1-7.gif; without a
        // location logo it is doclogo_db1.gif.
        for (const char* extension : kLogoExtensions) {
            const std::string name = m_bLogoOfLocation
                                         ? strfmt("doclogo_%s-%ld.%s", GetDBID(), static_cast<long>(location), extension)
                                         : strfmt("doclogo_%s.%s", GetDBID(), extension);
            if (FileExists(DirPath(dirImages, name.c_str()))) {
                file = name;
                break;
            }
        }
        // A location that has its own logo but no file gets the sample, not the company's picture.
        const bool sample = file.empty();
        if (sample)
            file = kSampleLogo;
        if (addressOnly)
            cgiout("%s/images/%s", GetRootPath(), file.c_str());
        else if (height100 && sample)
            cgiout("<img src=\"%s/images/%s\" height=\"100\" title=\"%s\">", GetRootPath(), file.c_str(), "");
        else if (height100)
            cgiout("<img src=\"%s/images/%s\" height=\"100\">", GetRootPath(), file.c_str());
        else
            cgiout("<img src=\"%s/images/%s\" %s>", GetRootPath(), file.c_str(),
                   noSize ? "" : "width=\"300\" height=\"160\"");
        return;
    }
    // The other options have no picture, so a caller that asked for an address gets no output
    // instead of stray markup inside its attribute.
    if (addressOnly)
        return;
    switch (m_nLogoOption) {
    case 2: {
        // The logo text is the company's configuration: a text that starts as markup is its own layout.
        const std::string text = GetDocLogoText();
        if (text.empty())
            return;
        if (text[0] == '<') {
            cgiouts(text.c_str());
            return;
        }
        // Plain text is set in a pre block, which keeps its line breaks.
        cgioutln("<pre>");
        cgiData(text.c_str());
        cgioutln("</pre>");
        return;
    }
    case 4: cgiouts("<br /><br /><br />"); return;
    default: cgiouts("&nbsp;"); return;
    }
}

// Writes one of three layouts: bare rows for a table the caller has open, a complete table with
// titles, or running text. In each, a tax gives its taxable amount, rate and tax amount, though
// the bare rows put the rate first.
void DrawTaxResume(const std::vector<dvl_stru>& taxes, bool table, const char* style)
{
    const std::string kind = style ? style : "";
    const auto money = [](const CDecimal& value) { return TrimLeft(fmtnum(value, 0, 0, fmtMoney | fmtThousands)); };
    const auto rate = [](const CDecimal& value) { return TrimLeft(fmtnum(value, 0, 2, fmtThousands | fmtCutZeros)); };

    // Only the first nine characters are compared, so a tenth can carry an option: "tax_info30"
    // leaves out the font tags, while "tax_info3" keeps them. The full style still names the rows,
    // so the second row of "tax_info30" has the id tax_info30-2.
    if (kind.compare(0, 9, "tax_info3") == 0) {
        const bool fonts = !(kind.size() > 9 && kind[9] == '0');
        const auto cell = [fonts](const std::string& value) {
            if (fonts)
                cgiout("<font size=0>%s</font>", value.c_str());
            else
                cgiouts(value.c_str());
        };
        int i = 0;
        for (const dvl_stru& tax : taxes) {
            cgiout("<tr class=\"%s\" id=\"%s-%d\">", kind.c_str(), kind.c_str(), ++i);
            cgiouts("<td>");
            cell(std::string(rate(tax.dvl_pct)) + "%");
            cgiouts("</td><td align=\"right\">");
            cell(money(tax.dvl_amt));
            cgiouts("</td><td align=\"right\">");
            cell(money(tax.dvl_val));
            cgiouts("</td></tr>");
        }
        cgiouts("\n");
        return;
    }
    // Placed after the bare rows, which end with a line break even without taxes; the two other
    // layouts write nothing for an empty list.
    if (taxes.empty())
        return;
    const bool fonts = CAppStatus::IsPrinting() && table && kind != "tax_info2";
    const int size = kind == "doc_taxes2" ? 2 : 1;
    // Must be paired with close around each text. Both test the same flag, so the tags stay
    // balanced and disappear together outside printing.
    const auto open = [&] {
        if (fonts)
            cgiout("<font size=\"%d\">", size);
    };
    const auto close = [&] {
        if (fonts)
            cgiouts("</font>");
    };
    const auto title = [&](const char* key) {
        open();
        cgiouts(qvString2(nullptr, key));
        close();
    };
    const auto value = [&](const char* text) {
        open();
        cgiouts(text);
        close();
    };
    if (table) {
        cgiouts("<table width=\"100%\" class=\"tax_info\" cellpadding=\"1\" cellspacing=\"1\">");
        cgiouts("<tr><td align=\"right\" class=\"tax_title\">");
        title("_sTaxable_Amount");
        cgiouts("</td>\n<td align=\"right\" class=\"tax_title\">");
        open();
        cgiDrawLabel(ftTaxRate, qvString2(nullptr, "_sST"));
        close();
        cgiouts("</td><td align=\"right\" class=\"tax_title\">");
        title("_sST_Amount");
        cgiouts("</td></tr>");
        if (kind == "doc_taxinfo")
            cgiouts("<tr><td height=\"3\" colspan=\"3\"><hr size=\"1\"></td></tr>");
        for (const dvl_stru& tax : taxes) {
            cgiouts("<tr>\n<td align=\"right\">");
            value(money(tax.dvl_amt));
            cgiouts("</td>\n<td align=\"right\">");
            value(rate(tax.dvl_pct));
            cgiouts("</td>\n<td align=\"right\">");
            value(money(tax.dvl_val));
            cgiouts("</td></tr>");
        }
        cgiouts("</table>");
    } else {
        for (const dvl_stru& tax : taxes) {
            cgiouts(money(tax.dvl_amt));
            cgiouts("&nbsp;");
            cgiDrawLabel(ftTaxRate, qvString2(nullptr, "_sST"));
            cgiouts("&nbsp;");
            cgiouts(rate(tax.dvl_pct));
            cgiouts("&nbsp;");
            SpanBegin("SubTot");
            cgiouts(money(tax.dvl_val));
            SpanEnd();
        }
    }
    cgiouts("\n");
}
