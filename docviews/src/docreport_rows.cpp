// The detail listings of the reports: sales or purchases, receipts or payments, withholding, stamp
// duty, eco tax and co-payment, each on the page and (where it has one) as a ";"-separated download,
// and the cells they share.

#include "docreport.h"

#include "docreport_text.h"

#include "listformats.h"

#include "pdfoutput.h"
#include "querylink.h"

#include "paytypes.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"

#include <functional>
#include <string>

using namespace docreport_text;

// ---- Shared cells -------------------------------------------------------------------------------------------

void CDocReport::RowBegin(int colourMode)
{
    // Plain rows return before the colour code, so title and totals rows neither carry a
    // background nor disturb the alternation.
    if (colourMode == acPlainRows) {
        cgiouts("<tr>");
        return;
    }
    // The flag flips before it is read. TableBegin leaves it false, so the first alternating row
    // is drawn with true, the second with false, and so on. Modes other than plain and alternate
    // reuse the current colour.
    if (colourMode == acAlternate)
        m_bSecond = !m_bSecond;
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecond));
}

// Closes the row and counts it. m_rows therefore includes title, continuation and totals rows as
// well as documents, and each RowBegin needs exactly one matching call here.
void CDocReport::RowEnd()
{
    cgiouts("</tr>\n");
    ++m_rows;
}

// Opens the listing table and resets the row state, so it must run before the first RowBegin of a
// listing. With titleRow set it also writes a caption row whose titleSpan should equal the table's
// column count.
void CDocReport::TableBegin(const char* id, unsigned titleSpan, bool titleRow)
{
    SetLandscape(true);
    // The font element opened here wraps the whole table. TableEnd closes it on the same
    // IsPrinting test, so the answer must not change between the two calls or the tags no longer
    // pair up.
    if (CAppStatus::IsPrinting())
        cgiouts("<font face=\"Helvetica\" size=\"1\">");
    cgiout("<table class=\"iLst\" id=\"%s\" width=\"100%%\">\n", id);
    m_rows = 0;
    m_bSecond = false;
    if (!titleRow)
        return;
    // This row is opened by hand, without RowBegin, but closed through RowEnd, so m_rows is
    // already 1 when the column titles start.
    cgiout("<tr><td class=\"LstTtl\" align=\"left\" colspan=\"%u\">", titleSpan);
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td>");
    RowEnd();
}

void CDocReport::TableEnd()
{
    cgiouts("</table>\n");
    if (CAppStatus::IsPrinting())
        cgiouts("</font>");
}

// Writes one title cell per pair of name and column span. Page and download listings both use it,
// and in a download the caller still has to end the line itself.
void CDocReport::Titles(std::initializer_list<std::pair<const char*, unsigned>> titles)
{
    for (const auto& [name, span] : titles) {
        // A leading underscore marks a text key, which is looked up here and passed as finished
        // text. Other names, such as dhd_dt, are handed to TitleCell as column names.
        if (name[0] == '_')
            TitleCell(span, false, nullptr, Text(name));
        else
            TitleCell(span, false, name, nullptr);
    }
}

// Writes the four leading columns shared by the listings: status, series with number, date and
// entity. Their order must match the first four titles that the callers write.
void CDocReport::DocumentCells()
{
    // The download branch strips the leading padding from the number, while the page branch prints
    // it as stored. It also returns before the link is built, so m_rowLink stays untouched in a
    // download.
    if (m_bDownloading) {
        Field(ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt));
        Field(strfmt("%s %s", m_docRec.dhd_ser, TrimLeft(m_docRec.dhd_sqno)));
        HeadTable().ExportData("dhd_dt", false);
        Field(EntityCaption(m_entRec).c_str());
        return;
    }
    // The link must be set before the cells of the row are drawn. It stays in m_rowLink after this
    // method returns, so the cells a caller adds to the same row still find it, and the totals
    // branches clear it. The ampersand is written as an entity because the text lands inside an
    // HTML attribute.
    m_rowLink = strfmt("href=\"%s\"", BuildQueryLine("DDet:stt=%d&amp;DDet:rfi=%ld", 110, static_cast<long>(m_docRec.rfi)));
    DataCell(1, true, nullptr, ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt));
    DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
    DrawDataCell(1, false, "dhd_dt", nullptr, "");
    DataCell(1, false, nullptr, EntityCaption(m_entRec).c_str());
}

// Writes a complete right-aligned cell, closing tag included, so nothing can be appended to it
// afterwards. The text flag selects ReportAmountText over Money. The class and colspan attributes
// appear only when cls is given and span exceeds 1.
void CDocReport::Amount(const CDecimal& amount, bool text, unsigned span, const char* cls, bool bold)
{
    cgiouts("<td align=\"right\"");
    if (cls)
        cgiout(" class=\"%s\"", cls);
    if (span > 1)
        cgiout(" colspan=\"%u\"", span);
    cgiout(">%s%s%s</td>", bold ? "<b>" : "", text ? ReportAmountText(amount) : Money(amount), bold ? "</b>" : "");
}

// The first cell of a totals row, under the four document columns.
void CDocReport::TotalsLabel(const char* key)
{
    cgiouts("<td align=\"right\" colspan=\"4\">");
    cgiouts(Text(key));
    cgiouts("</td>");
}

// Fills m_docNatures with the current document's three amounts by nature. Despite the name it adds
// nothing to the report totals; ListRow_Sales does that after the call.
void CDocReport::AddNatures()
{
    // Clearing comes first so that a document leaving at the status test below contributes three
    // zeros instead of the previous document's amounts.
    for (CDecimal& nature : m_docNatures)
        nature = CDecimal(0);
    if (m_docRec.dhd_s_stt[0] == 'n')
        return;
    // When m_windowLinesFor names this document, the amounts come from the lines held by the
    // window instead of from its record id. Zero means that no document is being shown that way.
    if (m_windowLinesFor != 0 && static_cast<long>(m_docRec.rfi) == m_windowLinesFor) {
        TotalizeLinesByNature(WindowLinesOf(m_windowLinesFor), m_namedLines, m_docRec.dhd_cur, m_docRec.dhd_dt,
                              m_docNatures[0], m_docNatures[1], m_docNatures[2]);
    } else {
        TotalizeByNature(Frame.GetEntType(), m_docRec.rfi, m_docRec.dhd_cur, m_docRec.dhd_dt, m_docNatures[0],
                         m_docNatures[1], m_docNatures[2]);
    }
    // The sign is applied once, after either source has filled the array. With m_nSign at -1,
    // amounts of 100, 20 and 0 become -100, -20 and 0.
    for (CDecimal& nature : m_docNatures)
        if (m_nSign < 0)
            nature = -nature;
}

// ---- Sales or purchases -------------------------------------------------------------------------------------

void CDocReport::ListRow_Sales(unsigned code)
{
    // Downloads leave here, before any nature amounts are computed. They carry eight columns: the
    // four document fields and the four amounts, with no sales representative, natures or totals
    // line.
    if (m_bDownloading) {
        DetailDownload(code, {"dhd_liq", "dhd_sh", "dhd_tot", "dhd_ok"}, [this] {
            for (const CDecimal* amount : {&m_docRec.dhd_liq, &m_docRec.dhd_sh, &m_docRec.dhd_tot, &m_docRec.dhd_ok})
                Field(Money(*amount));
        });
        return;
    }
    if (code == lrTitle) {
        TableBegin("LR_Sales", 12);
        RowBegin(acPlainRows);
        Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"dhd_ent_id", 1}, {"dhd_srep", 1}, {"_sProducts", 1},
                {"_sServices", 1}, {"_sOthers", 1}, {"dhd_liq", 1}, {"dhd_sh", 1}, {"dhd_tot", 1}, {"dhd_ok", 1}});
        RowEnd();
        return;
    }
    // Skipped documents get no row, yet their natures still enter m_natureTotals. The totals row
    // can therefore exceed the sum of the visible rows.
    if (code == lrData || code == lrSkipped) {
        AddNatures();
        for (int i = 0; i < 3; ++i)
            m_natureTotals[i] += m_docNatures[i];
    }
    if (code == lrData) {
        RowBegin();
        DocumentCells();
        DataCell(1, false, "dhd_srep", nullptr);
        for (const CDecimal& nature : m_docNatures)
            Amount(nature, true);
        for (const CDecimal* amount : {&m_docRec.dhd_liq, &m_docRec.dhd_sh, &m_docRec.dhd_tot, &m_docRec.dhd_ok})
            Amount(*amount, true);
        RowEnd();
        return;
    }
    if (code != lrEnd)
        return;
    // Without this, the totals cells would still have the last document's link at hand.
    m_rowLink.clear();
    RowBegin(acPlainRows);
    TotalsLabel("_sTotals");
    // Blank cell under the representative column. The row adds up to the table's 12 columns: 4 for
    // the label, 1 here, 3 natures and 4 amounts.
    cgiouts("<td>&nbsp;</td>");
    for (const CDecimal& nature : m_natureTotals)
        Amount(nature, true);
    Amount(m_totals.sum_liq, true, 1, nullptr, true);
    Amount(m_totals.sum_sh, true, 1, nullptr, true);
    // Written by hand because Amount closes its cell, and this one may need a second line. With
    // totals of 500 and a provisional 80, it shows 500 in bold and (80) beneath; a zero
    // provisional total adds nothing.
    cgiout("<td align=\"right\"><b>%s</b>", ReportAmountText(m_totals.sum_tot));
    if (m_totals.sum_tot_prov != CDecimal(0))
        cgiout("<br />(%s)", ReportAmountText(m_totals.sum_tot_prov));
    cgiouts("</td>");
    Amount(m_totals.sum_ok, true, 1, nullptr, true);
    RowEnd();
    TableEnd();
}

// ---- Receipts or payments -----------------------------------------------------------------------------------

void CDocReport::ListRow_Receipts(unsigned code)
{
    // Handled ahead of the download test, so m_payTypes is prepared for both forms. The list is
    // emptied before the helper is constructed on it.
    if (code == lrHeader) {
        m_payTypes.clear();
        CPaymentTypeHelper types(m_payTypes);
        return;
    }
    if (m_bDownloading) {
        if (code == lrTitle) {
            Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"_sPaid_Amt", 1}, {"dhd_ent_id", 1},
                    {"dhd_dsc_f", 1}, {"dhd_tot", 1}, {"dhd_pay_type", 1}, {"dhd_pay_ref", 1}});
            LineEnd();
        } else if (code == lrData) {
            Field(ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt));
            Field(strfmt("%s %s", m_docRec.dhd_ser, TrimLeft(m_docRec.dhd_sqno)));
            HeadTable().ExportData("dhd_dt", false);
            // The settled documents in one field, written like every other field so that a quote in
            // a reference cannot end it.
            std::string settled;
            // Joins the settled documents as "A 12: 100.00, A 13: 50.00". Entries with both parts
            // empty are skipped, so a receipt with only such entries yields an empty field and the
            // later columns keep their places.
            for (const RelatedDocsStru& item : m_related)
                if (!item.document.empty() || !item.amount.empty())
                    settled += (settled.empty() ? "" : ", ") + item.document + ": " + item.amount;
            Field(settled.c_str());
            Field(EntityCaption(m_entRec).c_str());
            Field(Money(m_docRec.dhd_dsc_f));
            Field(Money(m_docRec.dhd_tot));
            HeadTable().ExportData("dhd_pay_type", false);
            HeadTable().ExportData("dhd_pay_ref", false);
            LineEnd();
        }
        return;
    }
    if (code == lrTitle) {
        TableBegin("LR_Receipts", 11);
        RowBegin(acPlainRows);
        Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"dhd_orgref", 1}, {"_sPaid_Amt", 1}, {"dhd_ent_id", 1},
                {"dhd_srep", 1}, {"dhd_dsc_f", 1}, {"dhd_tot", 1}, {"dhd_pay_type", 1}, {"dhd_pay_ref", 1}});
        RowEnd();
        return;
    }
    if (code == lrData) {
        m_rowLink = strfmt("href=\"%s\"", BuildQueryLine("DDet:stt=%d&amp;DDet:rfi=%ld", 110, static_cast<long>(m_docRec.rfi)));
        bool first = true;
        // One table row is written per settled document, so m_related needs at least one entry,
        // even a blank one, for the receipt to appear.
        for (const RelatedDocsStru& item : m_related) {
            // Only the receipt's first row switches colour. Its continuation rows keep it, which
            // makes the receipt read as one block.
            RowBegin(first ? acAlternate : acKeepColor);
            if (first) {
                DataCell(1, true, nullptr, ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt));
                DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
                DrawDataCell(1, false, "dhd_dt", nullptr, "");
            } else {
                cgiouts("<td align=\"center\">&nbsp;</td><td align=\"center\">&nbsp;</td><td align=\"center\">&nbsp;</td>");
            }
            cgiouts("<td align=\"left\">");
            cgiData(item.document.c_str());
            cgiouts("</td><td align=\"right\">");
            cgiData(item.amount.c_str());
            cgiouts("</td>");
            if (first) {
                DataCell(1, false, nullptr, EntityCaption(m_entRec).c_str());
                DataCell(1, false, "dhd_srep", nullptr);
                Amount(m_docRec.dhd_dsc_f, true);
                Amount(m_docRec.dhd_tot, true);
                DataCell(1, false, "dhd_pay_type", nullptr);
                DataCell(1, false, "dhd_pay_ref", nullptr);
            } else {
                // Six blanks stand under entity, representative, discount, total, payment type and
                // reference. With three blanks before and the two settled-document cells, the row
                // keeps its 11 columns.
                for (int i = 0; i < 6; ++i)
                    cgiouts("<td align=\"right\">&nbsp;</td>");
            }
            RowEnd();
            first = false;
        }
        return;
    }
    if (code != lrEnd)
        return;
    m_rowLink.clear();
    RowBegin(acPlainRows);
    cgiout("<td>&nbsp;</td><td align=\"right\" colspan=\"6\">%s</td>", Text("_sTotal"));
    Amount(m_totals.sum_dsc_f, false, 1, nullptr, true);
    Amount(m_totals.sum_tot, false, 1, nullptr, true);
    cgiouts("<td align=\"left\" colspan=\"2\">&nbsp;</td>");
    RowEnd();
    // One row per entry of m_payments, none when it is empty. The blanks cover 1 + 7 columns, so
    // the amount falls in column 9, directly under the receipts total.
    for (PaymentCell* cell = m_payments.GetFirst(); cell; cell = m_payments.GetNext()) {
        RowBegin(acPlainRows);
        cgiouts("<td>&nbsp;</td><td colspan=\"7\">&nbsp;</td>");
        Amount(cell->amount, false);
        cgiouts("<td align=\"left\" colspan=\"2\">");
        cgiData(cell->pay_type.c_str());
        cgiouts("</td>");
        RowEnd();
    }
    TableEnd();
}

// ---- Withholding, stamp duty, eco tax, co-payment -----------------------------------------------------------

void CDocReport::DetailPage(unsigned code, const char* id, unsigned columns,
                            std::initializer_list<std::pair<const char*, unsigned>> titles,
                            const std::function<void()>& cells, const std::function<void()>& totals)
{
    // Shared frame of the detail listings: the title code opens the table, the data code adds rows
    // and the end code closes it, so they must arrive in that order. Other codes do nothing. The
    // columns count must be 4 plus the spans in titles, and both callbacks must fill that same
    // remainder; for withholding, 4 + 1 + 2 + 1 + 2 = 10.
    if (code == lrTitle) {
        TableBegin(id, columns);
        RowBegin(acPlainRows);
        Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"dhd_ent_id", 1}});
        Titles(titles);
        RowEnd();
    } else if (code == lrData) {
        RowBegin();
        DocumentCells();
        cells();
        RowEnd();
    } else if (code == lrEnd) {
        m_rowLink.clear();
        RowBegin(acPlainRows);
        TotalsLabel("_sTotals");
        totals();
        RowEnd();
        TableEnd();
    }
}

// The download of a detail listing: the document fields, then `fields` (title line: their columns).
void CDocReport::DetailDownload(unsigned code, std::initializer_list<const char*> columns,
                                const std::function<void()>& fields)
{
    if (code == lrTitle) {
        Titles({{"_sStt", 1}, {"_lDocument", 1}, {"dhd_dt", 1}, {"dhd_ent_id", 1}});
        // Names go through Titles one at a time, so the underscore rule holds here too. Their
        // order must match the order in which the fields callback writes its values.
        for (const char* column : columns)
            Titles({{column, 1}});
        LineEnd();
    } else if (code == lrData) {
        DocumentCells();
        fields();
        LineEnd();
    }
}

void CDocReport::ListRow_IRS(unsigned code)
{
    if (m_bDownloading) {
        DetailDownload(code, {"dhd_liq", "dhd_irstax", "dhd_irsnet", "dhd_taxes", "dhd_tot"}, [this] {
            Field(Money(m_docRec.dhd_liq));
            Field(Rate(m_docRec.dhd_irstax));
            Field(Money(m_docRec.dhd_irsnet));
            Field(Money(m_docRec.dhd_taxes));
            Field(Money(m_docRec.dhd_tot));
        });
        return;
    }
    DetailPage(
        code, "LR_IRS", 10, {{"dhd_liq", 1}, {"dhd_irsnet", 2}, {"dhd_taxes", 1}, {"dhd_tot", 2}},
        [this] {
            Amount(m_docRec.dhd_liq, false);
            // The rate and the amount after it share the two-column dhd_irsnet title. The download
            // writes the rate without the percent sign.
            cgiout("<td align=\"right\">%s%%</td>", Rate(m_docRec.dhd_irstax));
            Amount(m_docRec.dhd_irsnet, true);
            Amount(m_docRec.dhd_taxes, true);
            Amount(m_docRec.dhd_tot, false, 2, "LstDat");
        },
        [this] {
            // The withheld total spans both columns because rates are not summed. For the tax
            // column, a net of 1000, a withholding of 250 and a total of 980 give 980 - 1000 + 250
            // = 230.
            Amount(m_totals.sum_liq, false, 1, nullptr, true);
            Amount(m_totals.sum_irsnet, true, 2, nullptr, true);
            // The tax column: what the documents add over their net once the withholding is put back.
            Amount(m_totals.sum_tot - m_totals.sum_liq + m_totals.sum_irsnet, true, 1, nullptr, true);
            Amount(m_totals.sum_tot, false, 2, nullptr, true);
        });
}

void CDocReport::ListRow_StampDuty(unsigned code)
{
    if (m_bDownloading) {
        DetailDownload(code, {"dhd_liq", "dhd_tax3", "dhd_taxes3", "dhd_tot"}, [this] {
            Field(Money(m_docRec.dhd_liq));
            Field(Rate(m_docRec.dhd_tax3));
            Field(Money(m_docRec.dhd_taxes3));
            Field(Money(m_docRec.dhd_tot));
        });
        return;
    }
    DetailPage(
        code, "LR_StampDuty", 9, {{"dhd_liq", 1}, {"dhd_taxes3", 2}, {"dhd_tot", 2}},
        [this] {
            Amount(m_docRec.dhd_liq, false);
            cgiout("<td align=\"right\">%s%%</td>", Rate(m_docRec.dhd_tax3));
            Amount(m_docRec.dhd_taxes3, true);
            Amount(m_docRec.dhd_tot, false, 2, "LstDat");
        },
        [this] {
            Amount(m_totals.sum_liq, false, 1, nullptr, true);
            Amount(m_totals.sum_taxes3, true, 2, nullptr, true);
            Amount(m_totals.sum_tot, false, 2, nullptr, true);
        });
}

// The eco tax and co-payment listings have no download.
void CDocReport::ListRow_EcoTax(unsigned code)
{
    if (m_bDownloading)
        return;
    DetailPage(
        code, "LR_EcoTax", 9, {{"dhd_liq", 1}, {"dhd_taxes2", 2}, {"dhd_tot", 2}},
        [this] {
            Amount(m_docRec.dhd_liq, false);
            // No rate is shown here, so the amount itself takes both columns of its title.
            Amount(m_docRec.dhd_taxes2, true, 2, "LstDat");
            Amount(m_docRec.dhd_tot, false, 2, "LstDat");
        },
        [this] {
            Amount(m_totals.sum_liq, false, 1, nullptr, true);
            Amount(m_totals.sum_taxes2, true, 2, nullptr, true);
            Amount(m_totals.sum_tot, false, 2, nullptr, true);
        });
}

// The co-payment columns hold what CursorFetch recomputed from the service lines: the part billed to
// the co-paying entity (provisional total) and the part of the co-paid services (net).
void CDocReport::ListRow_ARSService(unsigned code)
{
    if (m_bDownloading)
        return;
    DetailPage(
        code, "LR_ARSService", 7, {{"_sEntity", 1}, {"_sCustomer", 1}, {"_sTotal", 1}},
        [this] {
            Amount(m_docRec.dhd_tot_prov, false);
            Amount(m_docRec.dhd_liq, false);
            Amount(m_docRec.dhd_tot_prov + m_docRec.dhd_liq, false);
        },
        [this] {
            // The third figure is the sum of the other two, as in the data rows: 30 for the entity
            // and 70 for the customer give 100.
            Amount(m_totals.sum_tot_prov, false, 1, nullptr, true);
            Amount(m_totals.sum_liq, true, 1, nullptr, true);
            Amount(m_totals.sum_tot_prov + m_totals.sum_liq, false, 1, nullptr, true);
        });
}
