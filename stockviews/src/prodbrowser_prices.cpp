// Price editing (report 113): a percentage applied to one price list, from its own prices or from
// those of a source list converted into its currency.
#include "prodbrowser.h"

#include "controls.h"
#include "privileges.h"

#include "currencies.h"
#include "entities.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The typed percentage; false for a text that is no number, or one that would make a price negative
// or zero (at most 100, more than -100).
bool ParseFactor(std::string text, double& factor)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    factor = 0;
    if (text.empty())
        return true;
    char* end = nullptr;
    errno = 0;
    factor = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(factor) && factor > -100 && factor <= 100;
}

}  // namespace

// The pressed "Update n" button of a price column: its list, source and percentage, kept only when
// the user may edit articles and the page's action number is still pending (a reload applies
// nothing twice).
void CProdBrowser::ReadPriceUpdate()
{
    m_sUpdateList.clear();
    m_sSourceList.clear();
    m_updateFactor = CDecimal();
    if (!m_bEditPrices)
        return;
    for (size_t list = 0; list < m_asListIDs.size(); ++list) {
        if (!ButtonClicked(strfmt("%s %zu", Text("_sUpdate"), list + 1)))
            continue;
        double factor = 0;
        if (!ParseFactor(GetCGIValue(strfmt("up_%zu_val", list)), factor)) {
            TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_value"), GetCGIValue(strfmt("up_%zu_val", list)));
            return;
        }
        if (!CheckModulePermission('e')) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
            return;
        }
        if (!Session.IsActionPending())
            return;
        Session.SetActionDone();
        m_sUpdateList = m_asListIDs[list];
        m_sSourceList = GetCGIValue(strfmt("up_%zu", list));
        m_updateFactor = CDecimal(factor, 6);
        return;
    }
}

// The new price of the current article in the list of column `list`, stored.
void CProdBrowser::EditPrice(size_t list)
{
    const std::string& target = m_asListIDs[list];
    const bool hasRow = m_price.LoadPrice(m_kit.rfi, target.c_str());
    CDecimal price;
    if (!m_sSourceList.empty()) {
        if (!m_srcPrice.LoadPrice(m_kit.rfi, m_sSourceList.c_str()))
            return;
        // Into the currency of the edited row, or of the list for a row still to be made.
        const std::string currency = hasRow ? m_price.GetStr("kup_cur") : m_asListCurrencies[list];
        if (!MoneyConvert(&price, m_srcPrice.GetStr("kup_cur"), m_srcPrice.GetUnitPrice("kup_up"), currency.c_str(),
                          CMyDateTime(), nullptr))
            return;
    } else if (hasRow) {
        price = m_price.GetUnitPrice("kup_up");
    }
    if (price.IsEqual(CDecimal(), 6))
        return;
    const double p = m_updateFactor.ToDouble();
    if (p < 0)
        price = price * CDecimal(100 + p, 6) / 100;
    else if (p > 0 && !m_updateFactor.IsEqual(CDecimal(100), 2))
        price = price / CDecimal(1 - p / 100, 6);
    if (!m_priceLists.UpdatePrice(m_kit.rfi, target.c_str(), price))
        return;
}

// The editing block of a price column's title: source list, percentage, button.
void CProdBrowser::PriceEditBlock(size_t list)
{
    COptions sources;
    sources.Add("", "");
    PriceListOptions(sources, strfmt("rfi<>%lu", std::strtoul(m_asListRFIs[list].c_str(), nullptr, 10)));
    const std::string name = strfmt("up_%zu", list);
    const std::string valueName = strfmt("up_%zu_val", list);
    sources.m_sSelected = ExportIfSet(Session, name.c_str());
    const std::string factor = ExportIfSet(Session, valueName.c_str());
    cgiouts("<br>");
    DivBegin("up_edit");
    DropList(name.c_str(), name.c_str(), &sources, 12, 0, -1);
    cgiout("<input type=\"text\" class=\"InpEd\" name=\"%s\" id=\"%s\" size=\"5\" value=\"%s\">%% ", valueName.c_str(),
           valueName.c_str(), HtmlEscaped(factor.c_str()).c_str());
    const std::string button = strfmt("%s %zu", Text("_sUpdate"), list + 1);
    cgiout("<input type=\"submit\" class=\"btn\" name=\"%s\" value=\"%s\">", HtmlEscaped(button.c_str()).c_str(),
           HtmlEscaped(button.c_str()).c_str());
    DivEnd();
}
