// The summary listings: one row per document series (the cell CursorFetch hands out when the series
// is complete), then the grand totals; the receipts and taxes summaries also in a narrow layout for a
// receipt printer.

#include "docreport.h"

#include "docreport_text.h"

#include "numfmt.h"

#include "dockinds.h"
#include "paytypes.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"

#include <algorithm>
#include <string>

using namespace docreport_text;

namespace {

// Writes each summary as an HTML table, driven by a row code: the title code opens the table, the
// data code writes one series, and the end code writes the totals and closes the table.
// SummaryTitles, SummarySeriesCells and SummaryTotalsLabel start a row and leave it open, so the
// calling writer has to add its own cells in title order and then end the row. Series rows read
// m_cell and total rows read m_totals, so both must be filled before the matching call. The narrow
// layout shortens the series part from eight columns to two, and titles, data and totals have to
// agree on that.
const char* const kSeriesTitles[] = {"_lSeries", "_lDocument", "_lNo_of_Documents", "_lNo_of_Voids",
                                     "_lMin",    "_lMax",      "_lFrom",            "_lTo"};

}  // namespace

// Code 0 of every summary: the table, its list title row (unless left out) and the series titles.
void CDocReport::SummaryTitles(const char* id, unsigned span, bool titleRow)
{
    TableBegin(id, span, titleRow);
    RowBegin(acPlainRows);
    // The narrow layout takes the first two titles, series and document, because
    // SummarySeriesCells stops after those two cells there.
    const size_t columns = Narrow() ? 2 : 8;
    for (size_t i = 0; i < columns; ++i)
        TitleCell(1, false, nullptr, Text(kSeriesTitles[i]));
}

// Code 1 of every summary: the series cells of m_cell.
void CDocReport::SummarySeriesCells()
{
    // Cleared before the row starts, so that a link set for an earlier row is not carried into
    // this one.
    m_rowLink.clear();
    RowBegin();
    cgiouts("<td class=\"LstDat\" align=\"left\">");
    cgiData(m_cell.series.c_str());
    cgiouts("</td><td class=\"LstDat\" align=\"left\"");
    // Report 21 gives the name two columns in the narrow layout; the later cells of its rows count
    // on that width.
    if (Narrow() && m_nReport == 21)
        cgiouts(" colspan=\"2\"");
    cgiouts(">");
    cgiData(GetDocumentName(m_cell.series.c_str(), Frame.GetEntType()));
    cgiouts("</td>");
    if (Narrow())
        return;
    const std::string first = m_cell.first_dt.Format(0);
    const std::string last = m_cell.last_dt.Format(0);
    // The order follows kSeriesTitles from its third entry on: documents, voids, lowest and
    // highest number, first and last date. Changing one list means changing the other.
    for (const std::string& text : {std::to_string(m_cell.doc_count), std::to_string(m_cell.void_count),
                                    m_cell.min_sqno, m_cell.max_sqno, first, last}) {
        cgiouts("<td align=\"center\">");
        cgiData(text.c_str());
        cgiouts("</td>");
    }
}

// Code 2 of every summary: the totals label under the series columns.
void CDocReport::SummaryTotalsLabel(const char* key)
{
    m_rowLink.clear();
    RowBegin(acPlainRows);
    // The label takes the whole width of the series part, so the caller's first amount lands under
    // its first own title.
    cgiout("<td align=\"right\" colspan=\"%d\">%s</td>", Narrow() ? 2 : 8, Text(key));
}

void CDocReport::ListRow_Sales_Summary(unsigned code)
{
    if (code == lrTitle) {
        // 15 columns are the 8 of the series part and the 7 titles added next.
        SummaryTitles("LR_Sales_Summary", 15, true);
        Titles({{"_sProducts", 1}, {"_sServices", 1}, {"_sOthers", 1}, {"dhd_liq", 1}, {"dhd_sh", 1}, {"dhd_tot", 1},
                {"dhd_ok", 1}});
        RowEnd();
    } else if (code == lrData) {
        SummarySeriesCells();
        // The fourth amount is a sum with no field of its own, so this list holds values; the
        // totals further down are plain fields and are walked by pointer.
        for (const CDecimal& amount : {m_cell.articles, m_cell.services, m_cell.others,
                                       m_cell.sum_liq2 + m_cell.sum_taxes2, m_cell.sum_sh, m_cell.sum_tot, m_cell.sum_ok})
            Amount(amount, true);
        RowEnd();
    } else if (code == lrEnd) {
        SummaryTotalsLabel("_sTotals");
        for (const CDecimal* amount : {&m_totals.articles, &m_totals.services, &m_totals.others})
            Amount(*amount, true);
        for (const CDecimal* amount : {&m_totals.sum_liq, &m_totals.sum_sh, &m_totals.sum_tot, &m_totals.sum_ok})
            Amount(*amount, true, 1, nullptr, true);
        RowEnd();
        TableEnd();
    }
}

void CDocReport::ListRow_Receipts_Summary(unsigned code)
{
    if (code == lrHeader) {
        // The list is emptied before the helper gets it, so a second header call does not start
        // from old entries. The helper is not used afterwards: handing the list to its constructor
        // is all that is asked of it.
        m_payTypes.clear();
        CPaymentTypeHelper types(m_payTypes);
    } else if (code == lrTitle) {
        // The two amounts come after 8 series columns, or after 2 in the narrow layout: 10 or 4 in
        // all.
        SummaryTitles("LR_ReceiptsSummary", Narrow() ? 4 : 10, true);
        Titles({{"dhd_dsc_f", 1}, {"dhd_tot", 1}});
        RowEnd();
    } else if (code == lrData) {
        SummarySeriesCells();
        Amount(m_cell.sum_dsc_f, true);
        Amount(m_cell.sum_tot, true);
        RowEnd();
    } else if (code == lrEnd) {
        SummaryTotalsLabel("_sTotal");
        Amount(m_totals.sum_dsc_f, false, 1, nullptr, true);
        Amount(m_totals.sum_tot, false, 1, nullptr, true);
        RowEnd();
        // One row per payment type under the grand total. GetFirst and GetNext keep the position
        // inside m_payments, so nothing in the loop body may walk that list again.
        for (PaymentCell* cell = m_payments.GetFirst(); cell; cell = m_payments.GetNext()) {
            RowBegin(acPlainRows);
            // The filler puts the amount in the last column: 6 + 3 + 1 = 10 in the wide layout, 3
            // + 1 = 4 in the narrow one.
            if (!Narrow())
                cgiouts("<td colspan=\"6\"></td>");
            cgiouts("<td align=\"right\" colspan=\"3\">");
            cgiData(cell->pay_type.c_str());
            cgiouts("</td>");
            Amount(cell->amount, true);
            RowEnd();
        }
        TableEnd();
    }
}

void CDocReport::ListRow_IRS_Summary(unsigned code)
{
    if (code == lrTitle) {
        SummaryTitles("LR_IRS_Summary", 13, true);
        // dhd_irsnet takes two columns, so its amounts below are written with a span of 2 as well;
        // 8 + 1 + 2 + 1 + 1 gives the 13 passed above.
        Titles({{"dhd_liq", 1}, {"dhd_irsnet", 2}, {"dhd_taxes", 1}, {"dhd_tot", 1}});
        RowEnd();
    } else if (code == lrData) {
        SummarySeriesCells();
        Amount(m_cell.sum_liq, true);
        Amount(m_cell.sum_irsnet, true, 2);
        Amount(m_cell.sum_taxes, true);
        Amount(m_cell.sum_tot, true);
        RowEnd();
    } else if (code == lrEnd) {
        SummaryTotalsLabel("_sTotals");
        Amount(m_totals.sum_liq, false, 1, nullptr, true);
        Amount(m_totals.sum_irsnet, false, 2, nullptr, true);
        // The tax total is worked out from the other three and not read from sum_taxes, taking
        // sum_irsnet as already deducted from the total. With net 100, deduction 25 and total 98
        // it gives 98 - 100 + 25 = 23.
        Amount(m_totals.sum_tot - m_totals.sum_liq + m_totals.sum_irsnet, false, 1, nullptr, true);
        Amount(m_totals.sum_tot, false, 1, nullptr, true);
        RowEnd();
        TableEnd();
    }
}

// The stamp duty and eco tax summaries: net, the charge, total.
void CDocReport::ChargeSummary(unsigned code, const char* id, const char* column, CDecimal AccumArrayStruct::*charge)
{
    if (code == lrTitle) {
        SummaryTitles(id, 11, true);
        Titles({{"dhd_liq", 1}, {column, 1}, {"dhd_tot", 1}});
        RowEnd();
    } else if (code == lrData) {
        SummarySeriesCells();
        Amount(m_cell.sum_liq, true);
        // The member pointer is applied to the series cell here and to the totals at the end, so
        // one argument picks the same charge in both places.
        Amount(m_cell.*charge, true);
        Amount(m_cell.sum_tot, true);
        RowEnd();
    } else if (code == lrEnd) {
        SummaryTotalsLabel("_sTotals");
        Amount(m_totals.sum_liq, false, 1, nullptr, true);
        Amount(m_totals.*charge, false, 1, nullptr, true);
        Amount(m_totals.sum_tot, false, 1, nullptr, true);
        RowEnd();
        TableEnd();
    }
}

void CDocReport::ListRow_StampDuty_Summary(unsigned code)
{
    // The column title and the member must name the same charge, since nothing in ChargeSummary
    // ties one to the other.
    ChargeSummary(code, "LR_StampDuty_Summary", "dhd_taxes3", &AccumArrayStruct::sum_taxes3);
}

void CDocReport::ListRow_EcoTax_Summary(unsigned code)
{
    ChargeSummary(code, "EcoTax_Summary", "dhd_taxes2", &AccumArrayStruct::sum_taxes2);
}

// Eco tax, sales tax and stamp duty columns each depend on a flag. The title, data, rate and total
// rows test these flags separately, so a new column has to be added to each of them.
void CDocReport::ListRow_Taxes_Summary(unsigned code)
{
    const bool narrow = Narrow();
    if (code == lrTitle) {
        // The fixed 14 are 8 series columns, 3 natures, net, dhd_sh and total. Sales tax adds 3
        // for base, rate and tax, so with all three flags set the span is 14 + 1 + 3 + 1 = 19.
        const unsigned span = 11 + 3 + (m_bEcoTax ? 1 : 0) + (m_bSalesTax ? 3 : 0) + (m_bStampDuty ? 1 : 0);
        SummaryTitles("LR_Taxes_Summary", span, !narrow);
        if (!narrow)
            Titles({{"_sProducts", 1}, {"_sServices", 1}, {"_sOthers", 1}, {"dhd_liq", 1}, {"dhd_sh", 1}});
        if (m_bEcoTax)
            Titles({{"dhd_taxes2", 1}});
        if (m_bSalesTax)
            Titles({{"dhd_taxes", 3}});
        if (m_bStampDuty)
            Titles({{"dhd_taxes3", 1}});
        Titles({{"dhd_tot", 1}});
        RowEnd();
        return;
    }
    if (code == lrData) {
        SummarySeriesCells();
        if (narrow) {
            // The tax cell takes two columns here against three in the title. With the name
            // widened for report 21 and sales tax as the one flag set, the data row has 1 + 2 + 2
            // + 1 = 6 columns, the same as the titles with 2 + 3 + 1.
            if (m_bSalesTax)
                cgiout("<td class=\"LstDat\" align=\"right\" colspan=\"2\">%s</td>", ReportAmountText(m_cell.sum_taxes));
        } else {
            for (const CDecimal& amount : {m_cell.articles, m_cell.services, m_cell.others, m_cell.sum_liq, m_cell.sum_sh})
                Amount(amount, true);
            if (m_bEcoTax)
                Amount(m_cell.sum_taxes2, true);
            if (m_bSalesTax)
                cgiout("<td class=\"LstDat\" align=\"right\" colspan=\"3\">%s</td>", ReportAmountText(m_cell.sum_taxes));
            if (m_bStampDuty)
                Amount(m_cell.sum_taxes3, true);
        }
        Amount(m_cell.sum_tot, false);
        RowEnd();
        return;
    }
    // Title and data have returned by now, so a code other than the end code writes nothing.
    if (code != lrEnd)
        return;
    m_rowLink.clear();
    // The rates in the order they were first met.
    std::vector<dvl_stru>& rates = m_taxList.m_rates.Lines();
    // At least one row is written, so the totals label appears even when no rate was gathered. The
    // loop then runs once over an empty list, which is why the rate cells test for that before
    // indexing.
    const size_t rows = std::max<size_t>(1, rates.size());
    for (size_t i = 0; i < rows; ++i) {
        RowBegin(acPlainRows);
        if (!narrow) {
            cgiout("<td align=\"right\" colspan=\"8\">%s</td>", i == 0 ? Text("_sTotals") : "&nbsp;");
            cgiouts("<td colspan=\"3\"></td>");
        }
        if (m_bEcoTax)
            cgiouts("<td></td>");
        // In the wide layout these two columns stand for net and dhd_sh, in the narrow one for
        // series and document. Either way the rate cells that follow start under the tax title.
        cgiouts("<td colspan=\"2\"></td>");
        if (m_bSalesTax) {
            if (rates.empty()) {
                cgiouts("<td colspan=\"3\"></td>");
            } else {
                Amount(rates[i].dvl_amt, true, 1, nullptr, true);
                cgiout("<td align=\"right\"><b>%s%%</b></td>", fmtnum_Decimals(0, 2, 0, rates[i].dvl_pct));
                Amount(rates[i].dvl_val, false, 1, nullptr, true);
            }
        }
        if (m_bStampDuty)
            cgiouts("<td></td>");
        cgiouts("<td></td>");
        RowEnd();
    }
    // The amounts over all rates go in a row of their own below the rates, with the label already
    // given in the first rate row.
    RowBegin(acPlainRows);
    if (!narrow) {
        cgiouts("<td colspan=\"8\"></td>");
        for (const CDecimal* amount : {&m_totals.articles, &m_totals.services, &m_totals.others})
            Amount(*amount, true);
        Amount(m_totals.sum_liq, false, 1, nullptr, true);
        Amount(m_totals.sum_sh, false, 1, nullptr, true);
    } else {
        cgiouts("<td colspan=\"2\"></td>");
    }
    if (m_bEcoTax)
        Amount(m_totals.sum_taxes2, true, 1, nullptr, true);
    if (m_bSalesTax) {
        // The taxable base counts the eco tax in: 100 net and 2 eco tax show as 102. The cell
        // after it stays empty because a total over several rates has no single rate.
        Amount(m_totals.sum_liq2 + m_totals.sum_taxes2, false, 1, nullptr, true);
        cgiouts("<td></td>");
        Amount(m_totals.sum_taxes, false, 1, nullptr, true);
    }
    if (m_bStampDuty)
        Amount(m_totals.sum_taxes3, true, 1, nullptr, true);
    Amount(m_totals.sum_tot, false, 1, nullptr, true);
    RowEnd();
    TableEnd();
}
