// The rows of the article list: the HTML table, the worksheet download, and the deletion of the
// free items ticked in report 112.
#include "prodbrowser.h"

#include "artimport.h"

#include "controls.h"
#include "privileges.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <string>

namespace {

// The worksheet's columns before and after the price columns.
const char* const kSheetHead[] = {"kit_id",  "kit_fam", "kit_subfam", "kit_descr", "kit_descr2",
                                  "kit_unit", "kit_kwords", "kit_bc1", "kit_bc2", "kit_obs"};
// Titles and data are both written by looping over kSheetHead and this array, so a column added or
// moved here shifts its title and its values together.
const char* const kSheetTail[] = {"kit_dsctab", "kit_cur",    "kit_tax",   "kit_tax2",   "kit_dsc1",
                                  "kit_dsc2",   "kit_mrgmin", "kit_o_days", "kit_o_qtmin", "kit_uc",
                                  "kit_uc_dft", "kit_batch",  "kit_auxp1", "kit_auxp2",  "kit_i_days",
                                  "kit_i_qtmin", "kit_s_sn",  "kit_s_blk"};

// Opens the cell and leaves it open: the caller writes the content and the closing tag.
void Cell(const char* cls, bool right)
{
    cgiout("<td class=\"%s\"%s>", cls, right ? " align=\"right\"" : "");
}

// A field of the download: the text without its leading blanks, quoted, then ";".
void SheetField(const std::string& text)
{
    // A price padded as "   7.20" goes out as "7.20". A text that is empty or all blanks has no
    // first non-blank, and npos is no offset to add, so it becomes an empty field.
    const size_t start = text.find_first_not_of(' ');
    cgiout("\"%s\";", ExportFieldText(start == std::string::npos ? "" : text.c_str() + start).c_str());
}

}  // namespace

// Draws one step of the list, chosen by the code. The header step comes first, as it settles
// m_bDeleting for the rows that follow. After it the modes are tested in order: labels, download,
// deletion, and last the HTML table.
unsigned CProdBrowser::ListRow(unsigned code)
{
    if (code == lrHeader) {
        m_nRow = 0;
        m_bDeleting = ReportState() && m_nReport == 112 && ButtonClicked("_aDelete");
        if (m_bDeleting && !CheckModulePermission('d')) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
            // Without the permission the post falls through to a plain listing of the report, with
            // the error recorded.
            m_bDeleting = false;
        }
        // A page's deletion runs once: a reload of the same post finds its action number spent.
        if (m_bDeleting && !Session.IsActionPending())
            m_bDeleting = false;
        // Marked before the first row is deleted, so the same post sent again deletes nothing,
        // even if some of these deletions fail.
        if (m_bDeleting)
            Session.SetActionDone();
        return 1;
    }
    // Skipped rows leave before the counter, so they affect neither the striping nor the total
    // given to ListingEnd.
    if (code == lrSkipped)
        return 1;
    // Tested ahead of the download, so a label run goes to LabelRow even while downloading.
    // CursorOpen makes the same exception when it sets m_bBlockDefaultPrices.
    if (m_bPrintLabels && ReportState() && m_nReport == 111)
        return LabelRow(code);
    if (CAppStatus::IsDownloading()) {
        DownloadRow(code);
        return code == lrData ? 1 : 0;
    }
    // No table is drawn while deleting. The rows come from the report's own query, run again for
    // this post, so a ticked article that has since gained a stock move or a document line is not
    // fetched and stays.
    if (m_bDeleting) {
        // The name must match the checkbox DataRow draws, "kit_" and the record number. Each
        // article has its own transaction, so one that fails does not hold back the others.
        if (code == lrData && GetFormCheckBoxSingle(strfmt("kit_%lu", m_kit.rfi)))
            DeleteFreeItem();
        return code == lrData ? 1 : 0;
    }
    switch (code) {
    case lrTitle:
        TitleRow();
        return 0;
    case lrData:
        // Counted before the row is drawn, since DataRow takes its stripe from it: the first row
        // is "ln1", the second "ln0".
        ++m_nRow;
        DataRow();
        return 1;
    case lrEnd:
        cgiouts("</table>");
        Listing().ListingEnd(static_cast<unsigned>(m_nRow), false);
        if (CAppStatus::IsPrinting())
            cgiouts("</font>");
        return 0;
    default:
        return 1;
    }
}

// Opens the font and the table that the lrEnd step of ListRow closes. A column added here needs
// its cell in DataRow under the same condition.
void CProdBrowser::TitleRow()
{
    if (CAppStatus::IsPrinting())
        cgiouts("<font face=\"Helvetica\" size=\"1\">");
    Listing().ListingBegin();
    const bool compact = Compact();
    const bool prices = !m_bFamily && (m_nReport == 11 || m_nReport == 113);
    // List 11 with three visible price lists: 2 for code and description, 2 for family and unit, 3
    // for the lists and 1 for the discount category give 8.
    unsigned span = 2;
    if (!compact) {
        span += m_bFamily ? 0 : 2;
        span += m_nReport == 112 || (!m_bFamily && m_nReport == 111) ? 1 : 0;
        if (prices)
            span += static_cast<unsigned>(m_asListIDs.size()) + 1;
    }
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" colspan=\"%u\">", span);
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr><tr>");
    // A column m_item does not know is titled with its bare name.
    const auto title = [this](const char* cls, const char* column, bool right) {
        Cell(cls, right);
        CCol* col = m_item.GetCol(column);
        cgiouts(HtmlEscaped(col ? Text(col->GetTitle(2)) : column).c_str());
        cgiouts("</td>");
    };
    if (compact) {
        title("FmTtl", "kit_id", false);
        title("FmTtl", "kit_descr", false);
        cgiouts("</tr>");
        return;
    }
    // The link passes the class that DataRow gives the checkboxes, so the two names have to change
    // together.
    if (m_nReport == 112) {
        Cell("LstTtl", false);
        cgiout("<a href=\"#\" onclick=\"return select_all('multisel');\">%s</a></td>", HtmlEscaped(Text("_sAll")).c_str());
    }
    title("LstTtl", "kit_id", false);
    if (!m_bFamily && m_nReport != 232 && m_nReport != 235)
        title("LstTtl", "kit_fam", false);
    title("LstTtl", "kit_descr", false);
    title("LstTtl", m_bFamily ? "kit_s_dft" : "kit_unit", true);
    if (prices) {
        Cell("LstTtl", false);
        cgiout("%s</td>", HtmlEscaped(Text("_sDiscount_Category")).c_str());
        if (!NoSeePrices()) {
            for (size_t list = 0; list < m_asListIDs.size(); ++list) {
                Cell("LstTtl", true);
                cgiout("%s (%s)", HtmlEscaped(m_asListIDs[list].c_str()).c_str(),
                       HtmlEscaped(m_asListCurrencies[list].c_str()).c_str());
                // The block's fields are named by the list's position, "up_0" for the first.
                // ReadPriceUpdate finds them again by position, so both requests need the lists in
                // the same order.
                if (m_bEditPrices)
                    PriceEditBlock(list);
                cgiouts("</td>");
            }
        }
    } else if (!m_bFamily && m_nReport != 112) {
        Cell("LstTtl", true);
        cgiout("%s</td>", HtmlEscaped(m_sPriceList.c_str()).c_str());
    }
    if (!m_bFamily && m_nReport == 111) {
        Cell("LstTtl", true);
        cgiout("%s<br>", HtmlEscaped(Text("_sNumber_of_labels")).c_str());
        DrawControlHandled("_aReset", nullptr, "onclick", "ResetLabelCount", "");
        cgiouts("</td>");
    }
    cgiouts("</tr>");
}

void CProdBrowser::DataRow()
{
    const bool compact = Compact();
    cgiout("<tr class=\"ln%u\">", m_nRow % 2);
    Cell("LstDat", false);
    if (m_nReport == 112 && !compact)
        cgiout("<input type=\"checkbox\" class=\"multisel\" name=\"kit_%lu\" id=\"kit_%lu\" value=\"1\">", m_kit.rfi,
               m_kit.rfi);
    ItemLinkBegin(m_item);
    cgiData(m_kit.kit_id);
    ItemLinkEnd();
    cgiouts("</td>");
    if (!compact && !m_bFamily && m_nReport != 232 && m_nReport != 235) {
        Cell("LstDat", false);
        ItemLinkBegin(m_item);
        cgiData(m_kit.kit_fam);
        ItemLinkEnd();
        cgiouts("</td>");
    }
    // These two reports have no family column; the family can stand before the description
    // instead.
    const bool priceList = !compact && (m_nReport == 232 || m_nReport == 235);
    Cell("LstDat", false);
    ItemLinkBegin(m_item);
    if (priceList && m_bFamilyInDescr) {
        cgiData(m_kit.kit_fam);
        cgiouts(" : ");
    }
    cgiData(m_kit.kit_descr);
    if (*m_kit.kit_descr2) {
        cgiouts("&nbsp;");
        cgiData(m_kit.kit_descr2);
    }
    ItemLinkEnd();
    if (priceList && m_nReport == 235 && *m_kit.kit_obs) {
        cgiouts("<br><p class=\"obs\">");
        cgiData(m_kit.kit_obs);
        cgiouts("</p>");
    }
    cgiouts("</td>");
    if (compact) {
        cgiouts("</tr>");
        return;
    }
    Cell("LstDat", true);
    ItemLinkBegin(m_item);
    cgiData(m_bFamily ? m_kit.kit_s_dft : m_kit.kit_unit);
    ItemLinkEnd();
    cgiouts("</td>");
    if (!m_bFamily && (m_nReport == 11 || m_nReport == 113)) {
        Cell("LstDat", false);
        cgiout("%ld</td>", m_kit.kit_dsctab);
        if (!NoSeePrices())
            for (size_t list = 0; list < m_asListIDs.size(); ++list)
                PriceCell(list);
    } else if (!m_bFamily && m_nReport != 112) {
        // Nothing is loaded here: m_price must already hold this article's row in the chosen list
        // when the row is drawn.
        Cell("LstDat", true);
        if (NoSeePrices())
            cgiouts("&nbsp;");
        else
            cgiData(m_price.GetUnitPrice("kup_up").ToString(2));
        cgiouts("</td>");
    }
    if (!m_bFamily && m_nReport == 111)
        cgiout("<td class=\"LstDat\" align=\"right\">&nbsp;<input type=\"text\" class=\"InpEd\" name=\"bc_num%lu\" "
               "id=\"bc_num%lu\" value=\"1\" size=\"4\" onkeypress=\"return okp(this,event)\"></td>",
               m_kit.rfi, m_kit.rfi);
    cgiouts("</tr>");
}

void CProdBrowser::PriceCell(size_t list)
{
    Cell("LstDat", true);
    // Stored before ListPrice reads, so the cell shows the new price. With 80 in the list, a typed
    // 20 gives 80 / 0.8 = 100, and -20 gives 80 * 80 / 100 = 64.
    if (m_bEditPrices && m_asListIDs[list] == m_sUpdateList)
        EditPrice(list);
    CDecimal price;
    if (ListPrice(list, price))
        cgiData(price.ToString(2));
    else
        cgiouts("&nbsp;");
    cgiouts("</td>");
}

// False means the article has no price in this list, which the callers show as blank rather than
// as zero.
bool CProdBrowser::ListPrice(size_t list, CDecimal& price)
{
    // The size test matters because figures may have been read ahead without prices, as during a
    // price update; the price is then loaded singly, which puts m_price on that row.
    if (const BlockFigures* figures = FiguresOf(m_kit.rfi); figures && list < figures->prices.size()) {
        price = figures->prices[list].second;
        return figures->prices[list].first;
    }
    if (!m_price.LoadPrice(m_kit.rfi, m_asListIDs[list].c_str()))
        return false;
    price = m_price.GetUnitPrice("kup_up");
    return true;
}

void CProdBrowser::DownloadRow(unsigned code)
{
    // The import layout of the article file: the download imports back as it stands.
    if (m_bExportLayout && !m_bFamily) {
        // The end step writes nothing in this layout. Families never come here: they use the plain
        // sheet even when the import layout is asked for.
        if (code == lrTitle)
            WriteImportLayoutTitles();
        else if (code == lrData)
            WriteImportLayoutRow(m_item, DefaultPrice(m_item.GetPercent("kit_tax")));
        return;
    }
    // CursorOpen loads the price lists for 11 and 113. While m_asListIDs is empty, titles and rows
    // alike have no price columns.
    const bool prices = !m_bFamily && !NoSeePrices();
    if (code == lrTitle) {
        for (const char* column : kSheetHead)
            m_item.ExportTitle(column, false);
        if (prices)
            for (const std::string& list : m_asListIDs)
                SheetField(std::string(Text("_sPrice")) + " (" + list + ")");
        for (const char* column : kSheetTail)
            m_item.ExportTitle(column, false);
        cgiouts("\r\n");
        return;
    }
    if (code != lrData)
        return;
    for (const char* column : kSheetHead)
        m_item.ExportData(column, false);
    if (prices)
        for (size_t list = 0; list < m_asListIDs.size(); ++list) {
            CDecimal price;
            // A missing price still writes its empty field, or the columns after it would slide
            // under the wrong titles.
            SheetField(ListPrice(list, price) ? price.ToString(2) : "");
        }
    for (const char* column : kSheetTail)
        m_item.ExportData(column, false);
    cgiouts("\r\n");
}

// The ticked free item with its prices and warehouse rows, all or nothing.
bool CProdBrowser::DeleteFreeItem()
{
    const unsigned long id = m_kit.rfi;
    if (!m_db2.BeginWork())
        return false;
    // The first statement that fails stops the chain, and the rollback takes back those before it,
    // so no article goes while its prices or warehouse rows remain.
    const bool deleted = m_db2.Execute("DELETE FROM stk_item WHERE rfi=%lu AND kit_type='R'", id) &&
                         m_db2.Execute("DELETE FROM stk_prices WHERE kup_kit=%lu", id) &&
                         m_db2.Execute("DELETE FROM stk_wh_stt WHERE kwi_kit=%lu", id);
    if (!deleted) {
        m_db2.RollbackWork();
        TrackError(errProgram, "%s", "");
        return false;
    }
    return m_db2.CommitWork();
}
