// The article and product pickers of the pop-up windows.
#include "artpickers.h"

#include "basicapp.h"

#include "doctypes.h"
#include "currencies.h"
#include "params.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// A number of the session value, taken from the request first; 0 for a text that is no number.
long SessionNumber(const char* name)
{
    // The first character must be a digit, so a text such as "-5" or " 5", which strtol would
    // accept, gives 0 and counts as not set.
    const std::string text = ExportIfSet(Session, name);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be the number: "12" gives 12, while "12a" stops at the "a" and gives
    // 0.
    return end && *end == '\0' ? value : 0;
}

// The search of a picker: a pressed "_aSearch" stores the form's text and order; an "item_search"
// of the request searches all columns for it. True for a search, false for the recent list.
bool PickerSearch(bool fromRequest)
{
    CBasicApp* app = GetApp();
    // The pressed button is tested first, so a text typed into the form wins over an "item_search"
    // that came with the same request.
    if (app && app->ClickedSearch()) {
        SetProfileDft("_lSearch_for", std::string(GetCGIValue("_lSearch_for")).substr(0, 60).c_str());
        const bool byId = GetFormCheckBoxSingle("_lOrder_by_ID");
        SetProfileDftN("_lOrder_by_ID", byId ? 1 : 0);
        // The order goes both to the profile and to the browser class, so the listing of this same
        // request is told of it as well.
        CProdBrowser::SetOrderByID(byId);
        return true;
    }
    const std::string text = GetCGIValue("item_search");
    // A picker that passes false ignores "item_search" even when the request carries one and falls
    // through to the recent list.
    if (fromRequest && !text.empty()) {
        SetProfileDft("_lSearch_for", text.substr(0, 60).c_str());
        SetProfileDft("_lSearch_in", "_sAll");
        return true;
    }
    // Without a search the stored text is emptied, so the words of an earlier search do not stay
    // in the profile.
    SetProfileDft("_lSearch_for", "");
    return false;
}

// Leaves a table, a row and a cell open; whatever a picker prints until PopupEnd lands inside that
// cell.
void PopupBegin()
{
    cgiouts("<table class=\"popup\"><tr><td class=\"popup\" align=\"center\">");
}

void PopupEnd() { cgiouts("</td></tr></table>"); }

// Where the item has no such column, the column's own name serves as the heading.
void TitleCell(CStockItem& item, const char* column, bool right)
{
    CCol* col = item.GetCol(column);
    cgiout("<td class=\"FmTtl\"%s>%s</td>", right ? " align=\"right\"" : "",
           HtmlEscaped(col ? Text(col->GetTitle(2)) : column).c_str());
}

// The description with the family code first when the company asks for it.
void Description(const kit_stru& kit, bool familyFirst)
{
    if (familyFirst) {
        cgiData(kit.kit_fam);
        cgiouts(" : ");
    }
    cgiData(kit.kit_descr);
}

}  // namespace

// ---- The rows both pickers share ----------------------------------------------------------------------------

void CProdBrowser::PickerTitle(unsigned span)
{
    // Restarting the count makes each listing begin with the same stripe. The heading row is left
    // open on return: the caller adds its own title cells and must then write the closing row tag.
    m_nRow = 0;
    Listing().ListingBegin();
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" colspan=\"%u\">", span);
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr><tr>");
    TitleCell(m_item, "kit_id", false);
    TitleCell(m_item, "kit_descr", false);
}

// Writes the code and description cells and leaves the table row open. PickerStockCell closes it,
// so it has to be the last cell of a row, with cells of the picker's own, such as the price, in
// between.
void CProdBrowser::PickerRow()
{
    ++m_nRow;
    // The stripe class alternates from the count: row 1 gets ln1, row 2 gets ln0, row 3 gets ln1
    // again.
    cgiout("<tr class=\"ln%u\"><td class=\"LstDat\">", m_nRow % 2);
    ItemLinkBegin(m_item);
    cgiData(m_kit.kit_id);
    ItemLinkEnd();
    cgiouts("</td><td class=\"LstDat\">");
    ItemLinkBegin(m_item);
    // The family code is put first only in a list of articles; when families themselves are
    // listed, m_bFamily switches it off.
    Description(m_kit, m_bFamilyInDescr && !m_bFamily);
    ItemLinkEnd();
    cgiouts("</td>");
}

void CProdBrowser::PickerStockCell(const CDecimal& stock)
{
    cgiouts("<td class=\"LstDat\" align=\"right\">");
    ItemLinkBegin(m_item);
    // A stock that is zero when compared to six decimals shows as a blank, but stays inside the
    // link so that the cell can still be clicked. Negative stocks are printed.
    if (stock.IsEqual(CDecimal(), 6))
        cgiouts("&nbsp;");
    else
        cgiData(stock.ToString(-1));
    ItemLinkEnd();
    cgiouts("</td></tr>");
}

// The table is closed before the listing ends its own output. The 0 tells the caller, as for the
// title, that no data row was written.
unsigned CProdBrowser::PickerEnd()
{
    cgiouts("</table>");
    Listing().ListingEnd(m_State.GetRowMax(), false);
    return 0;
}

// ---- CArticleSearch ----------------------------------------------------------------------------------------

CArticleSearch::CArticleSearch()
{
    // The values of the calling document; empty texts and a warehouse of 0 mean that the document
    // gives none, and the methods below fall back to defaults.
    m_sDocCurrency = ExportIfSet(Session, "doc_cur");
    m_sDocPriceList = ExportIfSet(Session, "doc_kpl");
    m_nDocWarehouse = SessionNumber("doc_loc1");
    // The stock lookup of a single row goes through m_db2, while ReadBlockMore runs its query on
    // m_db.
    m_whStock.SetDatabase(m_db2);
}

bool CArticleSearch::SelectItem()
{
    m_bKit = SessionNumber("bKit") != 0;
    PopupBegin();
    DivBegin("ExtSearch");
    par("Stats", "%s", Text(m_bFamily ? "_sFamily_Search" : "_sArticle_Search"));
    // Has to run before the form is drawn and before Run, because it rewrites the stored search
    // text and order.
    const bool search = PickerSearch(true);
    CProdControl form;
    form.SetKit(&m_item);
    form.DoSearchForm(false);
    DivEnd();
    m_State.SetState(search ? modeSearch : modeChoose);
    // The warehouse's code is needed only for the heading of the stock column; the lookups go by
    // its record number.
    if (m_nDocWarehouse != 0)
        m_sWarehouseCode = SelectString("SELECT kwh_id FROM stk_warehouse WHERE rfi=%ld", m_nDocWarehouse);
    // Both switches must be set before Run. Without a warehouse the article's own kit_stock is
    // shown, and without the right to see prices ReadBlockMore reads nothing.
    m_bBlockStock = m_nDocWarehouse != 0;
    m_bBlockPrice = !NoSeePrices();
    const bool listed = Run();
    PopupEnd();
    return listed;
}

// Passes over unwanted records inside the loop, so the caller sees only articles that may be
// picked, and false means the result set has ended. The accepted record is left in m_kit, from
// which ListRow and the links take their values.
bool CArticleSearch::FetchOne(bool)
{
    while (m_item.RSFetch()) {
        m_item.GetData(m_kit);
        if (std::atoi(m_kit.kit_s_blk) != 0)
            continue;
        // Hidden articles are left out only in application 78 or when the session's bKit is set;
        // elsewhere they can be picked.
        if (std::atoi(m_kit.kit_s_hdn) != 0 && (Frame.GetAppID() == 78 || m_bKit))
            continue;
        return true;
    }
    return false;
}

// Called with a code for each part of the listing. The return value is the number of rows to
// count: 1 for a data row and for a skipped one, 0 for the title, the end and other codes.
unsigned CArticleSearch::ListRow(unsigned code)
{
    if (code == lrTitle) {
        PickerTitle(4);
        if (!NoSeePrices())
            TitleCell(m_item, "kit_up", true);
        if (m_nDocWarehouse != 0)
            cgiout("<td class=\"FmTtl\" align=\"right\">%s: %s</td>", HtmlEscaped(Text("_sWarehouse")).c_str(),
                   HtmlEscaped(m_sWarehouseCode.c_str()).c_str());
        else
            TitleCell(m_item, "kit_stock", true);
        cgiouts("</tr>");
        return 0;
    }
    if (code == lrEnd)
        return PickerEnd();
    if (code != lrData)
        return code == lrSkipped ? 1 : 0;
    PickerRow();
    if (!NoSeePrices())
        PriceCell();
    CDecimal stock = m_kit.kit_stock;
    if (m_nDocWarehouse != 0) {
        stock = CDecimal();
        // The block's figures are used first and save a query per row. An article that has figures
        // but no entry for this warehouse keeps zero, which PickerStockCell shows as a blank; only
        // an article without figures is looked up on its own.
        if (const BlockFigures* figures = FiguresOf(m_kit.rfi)) {
            const auto found = figures->stock.find(m_nDocWarehouse);
            if (found != figures->stock.end())
                stock = found->second;
        } else if (m_whStock.RowLoad(strfmt("kwi_kit=%lu AND kwi_kwh=%ld", m_kit.rfi, m_nDocWarehouse))) {
            stock = m_whStock.GetQty("kwi_stock");
        }
    }
    PickerStockCell(stock);
    return 1;
}

// Tries the sources in order and stops at the first that applies: the article's purchase price for
// a supplier, the price read with the block, a price load for this one article, and finally a
// blank.
void CArticleSearch::PriceCell()
{
    cgiouts("<td class=\"LstDat\" align=\"right\">");
    ItemLinkBegin(m_item);
    std::string ignore;
    const bool purchases = Frame.GetEntType() == etSupplier;
    // A purchase price of zero does not count as a price, and the parameter usr_ignVendorPrice
    // turns this source off; in both cases the sales price sources below are tried.
    if (purchases && !m_kit.kit_i_up.IsEqual(CDecimal(), 6) && !CParams::Restore("usr_ignVendorPrice", ignore)) {
        cgiout("%s %s", m_kit.kit_i_up.ToString(2), HtmlEscaped(GetDefaultCurrency()).c_str());
    } else if (const BlockFigures* figures = FiguresOf(m_kit.rfi); figures && m_bBlockPrice) {
        BlockPrice(*figures);
    } else if (m_price.LoadPrice(m_kit.rfi, m_sDocPriceList.empty() ? nullptr : m_sDocPriceList.c_str(),
                                 m_sDocCurrency.c_str(), CMyDateTime())) {
        const std::string currency = m_price.GetStr("kup_cur");
        cgiData(m_price.GetUnitPrice("kup_up").ToString(2));
        // The currency is named only when it differs from the default one, so a bare amount is in
        // the default currency.
        if (currency != GetDefaultCurrency())
            cgiout(" %s", HtmlEscaped(currency.c_str()).c_str());
    } else {
        cgiouts("&nbsp;");
    }
    ItemLinkEnd();
    cgiouts("</td>");
}

// The price of the row's block as a price load in the document's currency shows it: converted at
// today's rate through the price row, blank when it cannot be.
void CArticleSearch::BlockPrice(const BlockFigures& figures)
{
    // Example: a block price in EUR with a document in USD is converted, and the cell stays blank
    // if that fails. With both in EUR the conversion is not called at all.
    const std::string wanted = m_sDocCurrency.empty() ? GetDefaultCurrency() : m_sDocCurrency;
    CDecimal price = figures.price;
    if (!figures.priced || (wanted != figures.priceCurrency && !MoneyConvert(&price, figures.priceCurrency.c_str(),
                                                                             figures.price, wanted.c_str(), CMyDateTime(),
                                                                             nullptr))) {
        cgiouts("&nbsp;");
        return;
    }
    // Through the price column, which holds the amount to its decimals as a loaded row does.
    m_price.RowClear();
    m_price.Set("kup_up", price);
    cgiData(m_price.GetUnitPrice("kup_up").ToString(2));
    if (wanted != GetDefaultCurrency())
        cgiout(" %s", HtmlEscaped(wanted.c_str()).c_str());
}

// The rows of the block's articles in the document's list and in the list a price load falls back
// to (the user's, else the default row), the first of each by record number as a load finds it.
bool CArticleSearch::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures)
{
    // Nothing to read is a success; false is kept for a failed query.
    if (!m_bBlockPrice)
        return true;
    const long own = VarGetN("uprices");
    const std::string fallback =
        own != 0 ? strfmt("kup_id=(SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld)", own) : std::string("kup_s_dft='1'");
    const std::string list = m_sDocPriceList.empty() ? "" : "'" + m_db.EscapeSQLString(m_sDocPriceList) + "'";
    // Without a price list in the document the condition becomes the constant 0, which matches no
    // row, so only the fallback condition selects rows.
    const std::string listed = list.empty() ? "0" : "kup_id=" + list;
    // The two conditions are also selected as columns 2 and 3, so each row tells which of the two
    // lists it belongs to; it can belong to both. The order by rfi is what makes the first match
    // the lowest record number.
    if (!m_db.Open("SELECT kup_kit, %s, %s, kup_cur, kup_up FROM stk_prices WHERE kup_kit IN (%s) AND (%s OR %s) "
                   "ORDER BY rfi",
                   listed.c_str(), fallback.c_str(), ids.c_str(), listed.c_str(), fallback.c_str()))
        return false;
    std::map<unsigned long, BlockFigures> fallbacks;
    while (m_db.Fetch()) {
        const unsigned long article = std::strtoul(m_db.GetColValue(1), nullptr, 10);
        const auto row = figures.find(article);
        if (row == figures.end())
            continue;
        BlockFigures& inList = row->second;
        BlockFigures& other = fallbacks[article];
        // Once a figure is priced, later rows leave it alone. Example: rows 10 (fallback), 12 and
        // 15 (document's list) give the list price from row 12 and the fallback from row 10.
        for (auto [column, figure] : {std::pair{2u, &inList}, std::pair{3u, &other}}) {
            if (std::atoi(m_db.GetColValue(column)) == 0 || figure->priced)
                continue;
            figure->priced = true;
            m_db.GetCol(4, figure->priceCurrency);
            figure->price = CDecimal(m_db.GetColValue(5));
        }
    }
    m_db.Close();
    // The fetch loop ends in the same way on an error as after the last row, so the error is asked
    // for separately before the figures are used.
    if (m_db.Error())
        return false;
    for (auto& [article, figure] : figures) {
        const BlockFigures& other = fallbacks[article];
        // The fallback fills only articles without a row in the document's list. A list row with a
        // price of 0 counts as priced and stays.
        if (!figure.priced && other.priced) {
            figure.priced = true;
            figure.priceCurrency = other.priceCurrency;
            figure.price = other.price;
        }
    }
    return true;
}

// Hands the picked article to the page's sel_itm. Texts stand in a script string inside an
// attribute and need the escaping for both; the two tax values are written as bare numbers. The
// values come from m_kit, not from the parameter, so FetchOne must have filled it.
void CArticleSearch::ItemLinkBegin(CStockItem&)
{
    cgiout("<a class=\"Subtil\" href='#' onclick='return sel_itm(\"P\",%lu,\"%s\",\"%s\",\"\",\"%s\",%s,%s)'>\n",
           m_kit.rfi, ScriptStringInAttribute(m_kit.kit_id).c_str(), ScriptStringInAttribute(m_kit.kit_descr).c_str(),
           ScriptStringInAttribute(m_kit.kit_unit).c_str(), m_kit.kit_tax.ToString(-1),
           m_kit.kit_tax2.ToString(-1));
}

void CArticleSearch::ItemLinkEnd() { cgiouts("</a>\n"); }

// ---- CProductSearch ----------------------------------------------------------------------------------------

bool CProductSearch::SelectItem()
{
    PopupBegin();
    const bool search = PickerSearch(false);
    CProdControl form;
    form.SetKit(&m_item);
    form.DoSearchForm(false);
    m_State.SetState(search ? modeSearch : modeChoose);
    // FetchOne reads this flag, so it must be set before Run.
    m_bKit = SessionNumber("bKit") != 0;
    const bool listed = Run();
    PopupEnd();
    return listed;
}

bool CProductSearch::FetchOne(bool)
{
    while (m_item.RSFetch()) {
        m_item.GetData(m_kit);
        if (std::atoi(m_kit.kit_s_blk) != 0)
            continue;
        // The reverse of the article picker: with bKit set, only hidden articles are kept here,
        // whereas CArticleSearch drops them.
        if (m_bKit && std::atoi(m_kit.kit_s_hdn) != 1)
            continue;
        return true;
    }
    return false;
}

unsigned CProductSearch::ListRow(unsigned code)
{
    if (code == lrTitle) {
        // Three columns, as this picker shows no price: code, description and stock.
        PickerTitle(3);
        TitleCell(m_item, "kit_stock", true);
        cgiouts("</tr>");
        return 0;
    }
    if (code == lrEnd)
        return PickerEnd();
    if (code != lrData)
        return code == lrSkipped ? 1 : 0;
    PickerRow();
    PickerStockCell(m_kit.kit_stock);
    return 1;
}

// Only the record number is handed over, so unlike the article picker's link no text needs
// escaping.
void CProductSearch::ItemLinkBegin(CStockItem&)
{
    cgiout("<a class=\"Subtil\" href='#' onclick='return sel_prod(%lu)'>\n", m_kit.rfi);
}

void CProductSearch::ItemLinkEnd() { cgiouts("</a>\n"); }
