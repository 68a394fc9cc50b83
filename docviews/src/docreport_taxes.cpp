// The taxes listing: one band of rows per document (one row per VAT rate), the totals, the summary
// by rate, and its downloads (one line per document with the stored amounts, or per document line).

#include "docreport.h"

#include "docreport_text.h"

#include "docstorage.h"
#include "doc_lib.h"

#include "dockinds.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using namespace docreport_text;

namespace {

// Writes the taxes listing, either as an HTML table or as download text, one call per row code.
// ListRow_Taxes first adds the document's natures to the totals and then hands a download over to
// TaxesDownload. On screen a document takes one row plus a further row for each extra tax rate,
// and the end code writes the totals and the summary by rate. The optional tax columns depend on
// three flags that titles, data and totals must all test alike. In a download by document line, a
// reference line is replaced by the lines of the document it names, through WriteReferencedLines.
void TotalCell(const char* text, unsigned span = 1)
{
    cgiouts("<td align=\"right\" class=\"total\"");
    if (span > 1)
        cgiout(" colspan=\"%u\"", span);
    cgiout(">%s</td>", text);
}

}  // namespace

// Compares the rate alone, so lines with the same rate count as equal and a stable sort leaves
// them in their earlier order.
bool TaxRateLess(const dvl_stru& first, const dvl_stru& second) { return first.dvl_pct < second.dvl_pct; }

unsigned CDocReport::TaxesExtraColumns() const
{
    // The fixed 1 is the closing amount column. With all flags set the result is 3 + 1 + 1 + 2 =
    // 7.
    return (m_bSalesTax ? 3 : 0) + 1 + (m_bEcoTax ? 1 : 0) + (m_bStampDuty ? 2 : 0);
}

void CDocReport::ListRow_Taxes_Titles(unsigned extra, bool natures, bool repeated)
{
    // The 7 are the four document columns, net, dhd_sh and third party, and the natures add 3.
    // With all flags set the title spans 7 + 7 + 3 = 17.
    cgiout("<tr><td class=\"LstTtl\" align=\"left\" colspan=\"%u\">", extra + 7 + (natures ? 3 : 0));
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td>");
    RowEnd();
    RowBegin(acPlainRows);
    // The repeated titles above the totals leave the four document columns blank, as the totals
    // row has no single document to show there.
    if (repeated)
        cgiouts("<td class=\"LstTtl\" align=\"center\" colspan=\"4\"></td>");
    else
        Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"dhd_ent_id", 1}});
    if (natures)
        Titles({{"_sProducts", 1}, {"_sServices", 1}, {"_sOthers", 1}});
    Titles({{"dhd_liq", 1}, {"dhd_sh", 1}, {"_s3rd_Party", 1}});
    if (m_bEcoTax)
        Titles({{"dhd_taxes2", 1}});
    if (m_bSalesTax)
        Titles({{"dhd_taxes", 3}});
    if (m_bStampDuty)
        Titles({{"dhd_taxes3", 2}});
    Titles({{"_sAmount", 1}});
    RowEnd();
}

// Fills the three columns under the one dhd_taxes title: base, rate and tax.
void CDocReport::TaxLineCells(const dvl_stru& line)
{
    Amount(line.dvl_amt, false);
    cgiout("<td align=\"right\">%s%%</td>", Rate(line.dvl_pct));
    Amount(line.dvl_val, false);
}

void CDocReport::ListRow_Taxes(unsigned code)
{
    // A skipped document still counts in the nature totals though it gets no row. This comes
    // before the download test, so the totals grow in both kinds of output. AddNatures has to run
    // before m_docNatures is read.
    if (code == lrData || code == lrSkipped) {
        AddNatures();
        m_totals.articles += m_docNatures[0];
        m_totals.services += m_docNatures[1];
        m_totals.others += m_docNatures[2];
        if (code == lrSkipped)
            return;
    }
    if (m_bDownloading) {
        TaxesDownload(code);
        return;
    }
    const unsigned extra = TaxesExtraColumns();
    if (code == lrTitle) {
        // The table is opened without its own title row because ListRow_Taxes_Titles writes one
        // with the controls.
        TableBegin("LR_Taxes", 0, false);
        ListRow_Taxes_Titles(extra, true, false);
        return;
    }
    if (code == lrData) {
        RowBegin(acAlternate);
        DocumentCells();
        for (const CDecimal& nature : m_docNatures)
            Amount(nature, true);
        Amount(m_docRec.dhd_liq, false);
        Amount(m_docRec.dhd_sh, true);
        Amount(m_docRec.dhd_tot_prov, true);
        if (m_bEcoTax)
            Amount(m_docRec.dhd_taxes2, true);
        if (m_bSalesTax) {
            // A document without tax lines gets one blank cell over the three columns, which also
            // keeps front() from being called on an empty list.
            if (m_docTaxes.empty())
                cgiouts("<td class=\"LstDat\" colspan=\"3\"></td>");
            else
                TaxLineCells(m_docTaxes.front());
        }
        if (m_bStampDuty) {
            cgiout("<td align=\"right\">%s</td>", Rate(m_docRec.dhd_tax3));
            Amount(m_docRec.dhd_taxes3, true);
        }
        Amount(m_docRec.dhd_tot, false);
        RowEnd();
        // The further rates of the same document, in its colour band.
        for (size_t i = 1; i < m_docTaxes.size(); ++i) {
            RowBegin(acKeepColor);
            cgiouts("<td class=\"LstDat\" colspan=\"4\"></td>");
            // With the four document columns before and the single cell after, these five make up
            // the 10 columns ahead of the taxes: document, natures, net, dhd_sh and third party.
            for (int cell = 0; cell < 5; ++cell)
                cgiouts("<td></td>");
            cgiouts("<td></td>");
            if (m_bEcoTax)
                cgiouts("<td></td>");
            TaxLineCells(m_docTaxes[i]);
            if (m_bStampDuty)
                cgiouts("<td class=\"LstDat\" colspan=\"2\"></td>");
            cgiouts("<td></td>");
            RowEnd();
        }
        return;
    }
    if (code != lrEnd)
        return;
    m_rowLink.clear();
    // Past 20 rows the titles are written again, so the totals can be read without scrolling back
    // to the top.
    if (m_rows > 20)
        ListRow_Taxes_Titles(extra, true, true);
    RowBegin(acPlainRows);
    TotalCell(Text("_sTotals"), 4);
    for (const CDecimal* nature : {&m_totals.articles, &m_totals.services, &m_totals.others})
        Amount(*nature, false);
    TotalCell(Money(m_totals.sum_liq));
    TotalCell(Money(m_totals.sum_sh));
    TotalCell(Money(m_totals.sum_tot_prov));
    if (m_bEcoTax)
        TotalCell(ReportAmountText(m_totals.sum_taxes2));
    if (m_bSalesTax) {
        // The base is the net amount plus the eco tax, the same sum the taxes summary shows. The
        // rate column next to it stays empty.
        TotalCell(Money(m_totals.sum_taxes2 + m_totals.sum_liq2));
        TotalCell("");
        TotalCell(Money(m_totals.sum_taxes));
    }
    if (m_bStampDuty) {
        TotalCell("");
        TotalCell(ReportAmountText(m_totals.sum_taxes3));
    }
    TotalCell(Money(m_totals.sum_tot));
    RowEnd();

    // An extra row, written when there are third party amounts: their sum in brackets, then the
    // total without them. A total of 123 with 23 for third parties shows (23) and 100.
    if (m_totals.sum_tot_prov != CDecimal(0)) {
        RowBegin(acPlainRows);
        cgiout("<td colspan=\"9\"></td><td align=\"right\">(%s)</td>", Money(m_totals.sum_tot_prov));
        // The 10 columns before end with the third party column, so this span covers the rest:
        // amount, eco tax, sales tax and stamp duty. With all flags set it is 2 + 3 + 2 = 7.
        const unsigned span = (m_bEcoTax ? 2 : 1) + (m_bSalesTax ? 3 : 0) + (m_bStampDuty ? 2 : 0);
        cgiout("<td align=\"right\" colspan=\"%u\">%s</td>", span, Money(m_totals.sum_tot - m_totals.sum_tot_prov));
        RowEnd();
    }

    // A copy is sorted, so the order in which m_taxList met the rates stays as it was.
    std::vector<dvl_stru> rates = m_taxList.m_rates.Lines();
    std::stable_sort(rates.begin(), rates.end(), TaxRateLess);
    const size_t rows = std::max<size_t>(1, rates.size());
    for (size_t i = 0; i < rows; ++i) {
        RowBegin(acPlainRows);
        // Here too one row is written when there are no rates, so the heading still shows; it
        // spans the 10 columns before the taxes and the eco tax column if there is one.
        TotalCell(i == 0 ? Text("_sTaxes_Summary") : "&nbsp;", 10 + (m_bEcoTax ? 1 : 0));
        if (m_bSalesTax) {
            if (rates.empty()) {
                cgiouts("<td colspan=\"3\"></td>");
            } else {
                TotalCell(Money(rates[i].dvl_amt));
                TotalCell(strfmt("%s%%", Rate(rates[i].dvl_pct)));
                TotalCell(Money(rates[i].dvl_val));
            }
        }
        if (m_bStampDuty)
            cgiouts("<td colspan=\"2\"></td>");
        cgiouts("<td></td>");
        RowEnd();
    }
    TableEnd();
}

// ---- Download ---------------------------------------------------------------------------------------------

void CDocReport::TaxesDownload(unsigned code)
{
    // Layout 0 writes one line per document and 1 writes one per document line; from 2 up the base
    // class handles every code, titles included.
    const unsigned long layout = Session.GetN("expcsv");
    if (layout >= 2) {
        // The client firm's fixed layouts are the document list's own.
        CDocBrowser::ListRow(code);
        return;
    }
    // Chosen once, so the title and the data use the same date column.
    const char* dateColumn = m_bDueDate ? "dhd_dt_ef" : "dhd_dt";
    if (code == lrTitle) {
        if (layout == 0) {
            // These seven titles and the two amounts below have to match, in number and order, the
            // nine fields the data branch writes.
            for (const char* column : {"dhd_ser", "dhd_sqno", dateColumn, "dhd_orgref", "dhd_ref", "dhd_yref", "dhd_ent_id"})
                HeadTable().ExportTitle(column, false);
            ExportString("_sAmount", false, ';');
            ExportString("_sTotal", false, ';');
        } else {
            ExportDocumentLineTitles(ItemsTable(), HeadTable(), EntityTable());
        }
        LineEnd();
        return;
    }
    if (code != lrData)
        return;
    if (layout == 0) {
        HeadTable().ExportData("dhd_ser", false);
        HeadTable().ExportData("dhd_sqno", false);
        HeadTable().ExportData(dateColumn, false);
        bool origin = false;
        // The first test is needed because strchr also finds the closing null of its set, so an
        // empty type code would otherwise pass as a match.
        if (m_docRec.dhd_typcod[0] && std::strchr("PSIM", m_docRec.dhd_typcod[0])) {
            std::vector<std::string> references;
            // A recorded origin is used as it is; related documents are looked up when there is
            // none, and several become one field such as "A 1, A 2".
            if (m_docRec.dhd_org != 0) {
                references.emplace_back(m_docRec.dhd_orgref);
            } else {
                std::vector<RelatedDocsStru> items;
                if (RelatedOf(m_docRec, items))
                    for (const RelatedDocsStru& item : items)
                        references.push_back(item.document);
            }
            if (!references.empty()) {
                std::string joined;
                for (const std::string& reference : references)
                    joined += (joined.empty() ? "" : ", ") + reference;
                Field(joined.c_str());
                origin = true;
            }
        }
        // The flag makes sure that one origin field is written either way. Writing none or two
        // would shift the remaining columns of the line.
        if (!origin)
            HeadTable().ExportData("dhd_orgref", false);
        HeadTable().ExportData("dhd_ref", false);
        HeadTable().ExportData("dhd_yref", false);
        const char* id = m_entRec.ent_id;
        // Id 100 gives "100 - Name Name2"; without an id the dash is dropped as well.
        Field(strfmt("%s%s%s %s", id, *id ? " - " : "", m_entRec.ent_name, m_entRec.ent_name2));
        // The amounts as stored: neither converted nor signed.
        HeadTable().ExportData("dhd_liq", false);
        HeadTable().ExportData("dhd_tot", false);
        LineEnd();
        return;
    }
    // One line per document line: the party's tables as the document holds them.
    if (m_docRec.dhd_ent != 0 && m_entRec.rfi != 0) {
        // The billing address is loaded when the block has none to give. If that fails too the
        // table is cleared, or the address of an earlier document would be written with this one.
        if (!TakeBlockAddress() && (m_docRec.dhd_bil_a == 0 || !AddressTable().RowLoad(m_docRec.dhd_bil_a)))
            AddressTable().RowClear();
    } else {
        CKelmDoc::ExpandTemporaryEntity(m_docRec.dhd_ent_data, EntityTable(), AddressTable());
    }
    // The document's lines in their order, from its block's read.
    while (NextLineOf(static_cast<unsigned long>(m_docRec.rfi))) {
        dit_stru line;
        ItemsTable().GetData(line);
        // A reference line is written by WriteReferencedLines, which decides whether the line
        // itself appears, so it must not be exported here too. The cast is needed because toupper
        // is undefined for negative char values.
        if (std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'D') {
            WriteReferencedLines(line);
            continue;
        }
        ExportDocumentLine(ItemsTable(), HeadTable(), EntityTable(), AddressTable(), m_docRec, false);
        LineEnd();
    }
}

// A reference line stands for the lines of the document it names: 'N' those lines alone, 'U' and
// 'V' a title line and those lines with their gross amount only, any other label those lines and
// then the reference line itself.
void CDocReport::WriteReferencedLines(const dit_stru& reference)
{
    const char label = reference.dit_s_lbl[0];
    const bool gross = label == 'U' || label == 'V';
    const EntTypeEnum side = static_cast<EntTypeEnum>(m_docRec.dhd_typcod[0] ? m_docRec.dhd_typcod[1] : 0);
    // The named lines pass through a table of their own, so ItemsTable keeps the reference line
    // that may have to be written last.
    CDocItems lines(nullptr, side);
    if (gross) {
        const char* title = GetDocumentName(reference.dit_unit, Frame.GetEntType());
        if (title && *title) {
            // All other fields start at zero or empty, so the title line carries a description and
            // nothing else of its own.
            dit_stru name{};
            std::snprintf(name.dit_descr, sizeof name.dit_descr, "%s", title);
            lines.SetData(name);
            ExportDocumentLine(lines, HeadTable(), EntityTable(), AddressTable(), m_docRec, false);
            LineEnd();
        }
    }
    // The named document's lines, from the block's read when the document is of the listing's side.
    std::vector<dit_stru> named;
    // On a reference line dit_itm holds the number of the named document, not of an article.
    const long document = static_cast<long>(reference.dit_itm);
    // The result of the read is dropped in both branches: the loop below writes whatever lines it
    // delivered, and with none it writes nothing.
    if (side == Frame.GetEntType()) {
        static_cast<void>(m_referencedLines.Read(document, named));
    } else {
        CNamedDocLines other(side, true);
        static_cast<void>(other.Read(document, named));
    }
    for (dit_stru& line : named) {
        if (gross) {
            line.dit_kit_id[0] = '\0';
            // Worked out before quantity, price and tax are set to zero below. Quantity 2 at 50
            // with 23 percent gives 2 * 50 * 123 / 100 = 123.
            line.dit_tliq = line.dit_qty * line.dit_up * (line.dit_tax + CDecimal(100)) / CDecimal(100);
            line.dit_qty = CDecimal(0);
            line.dit_up = CDecimal(0);
            line.dit_tax = CDecimal(0);
        }
        lines.SetData(line);
        ExportDocumentLine(lines, HeadTable(), EntityTable(), AddressTable(), m_docRec, false);
        LineEnd();
    }
    // Comes after the named lines, so the reference line closes its group.
    if (label != 'N' && !gross) {
        ExportDocumentLine(ItemsTable(), HeadTable(), EntityTable(), AddressTable(), m_docRec, false);
        LineEnd();
    }
}
