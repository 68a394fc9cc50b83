// The list pane of the currencies page: every currency with its rate of today.
#include "currencyscreen.h"

#include "currencyscreen_shared.h"

#include "numfmt.h"
#include "querylink.h"

#include "cgi_output.h"
#include "resources.h"

#include <cstring>
#include <string>

using namespace currencyscreen;

namespace {

// A title cell of a translated text ("&nbsp;" for none).
void TitleCell(CHtml& html, const char* key)
{
    html.CellBegin(1, 1, 0, "FmTtl");
    cgiData(Text(key));
    html.CellEnd();
}

}  // namespace

CCurrencyList::CCurrencyList(CKelmModule* module) : CSysCurrency(module)
{
    // Every cell of a row links to the record pane: no command column, no toolbar of its own.
    SetNoListCommands(true);
}

bool CCurrencyList::OnRSOpen()
{
    SetWhereClause("");
    SetOrderBy("cur_id");
    return CSysCurrency::OnRSOpen();
}

void CCurrencyList::ListRowTitle(CHtml* html)
{
    if (!html) {
        CSysCurrency::ListRowTitle(html);
        return;
    }
    TitleCell(*html, "");
    TitleCell(*html, GetCol("cur_id")->GetTitle(1));
    TitleCell(*html, GetCol("cur_name")->GetTitle(1));
    TitleCell(*html, "_sDisplay_as");
    const std::string base = GetDefaultCurrency();
    CDecimal rate;
    RateOfToday(m_Rates, base.c_str(), rate);
    html->CellBeginR(1, "fTtl");
    cgiout("%s<br>(%s %s =)", HtmlEscaped(Text("_sExchange_Rate")).c_str(), HtmlEscaped(base.c_str()).c_str(),
           HtmlEscaped(fmtnum(rate, 0, 6, fmtThousands | fmtCutZeros)).c_str());
    html->CellEnd();
}

unsigned CCurrencyList::ListRow(CHtml* html)
{
    if (!html)
        return CSysCurrency::ListRow(html);
    const std::string code = GetStr("cur_id");
    const bool base = code == GetDefaultCurrency();
    const std::string link = BuildQueryLine("cur:rfi=%lu&amp;cur:mode=%d", GetCurrentRFI(), static_cast<int>(modeSelect));
    // Every cell is the same link to the record, in bold for the base currency.
    auto cell = [&](int alignment, const auto& content) {
        html->CellBegin(1, 1, 0, nullptr, alignment);
        LinkBegin("subtil", link.c_str(), Text("_sEdit"));
        if (base)
            cgiouts("<B>");
        content();
        if (base)
            cgiouts("</B>");
        LinkEnd();
        html->CellEnd();
    };
    cell(caLeft, [] { cgiImage(nullptr, "view_s.png", "Select", Text("_sSelect"), nullptr); });
    cell(caLeft, [&] { cgiData(code.c_str()); });
    cell(caLeft, [&] { cgiData(GetStr("cur_name")); });

    CDecimal rate;
    const bool hasRate = RateOfToday(m_Rates, code.c_str(), rate);
    cell(caRight, [&] {
        // The rate of today written as an amount of this currency, which stays the display currency.
        if (MoneyConfig(code.c_str()))
            EscapeHTML(fmtnum(rate, 0, 0, fmtMoney | fmtSymbol | fmtThousands));
        else
            cgiouts("&nbsp;");
    });
    cell(caRight, [&] {
        if (hasRate)
            EscapeHTML(fmtnum(rate, 0, 6, fmtThousands));
        else
            cgiouts("<p class=\"warn\">n.d.</p>");
    });
    return 1;
}
