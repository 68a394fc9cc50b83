// The rows of the document list on the page: the standard layout, the by-status layout of the
// receivable figures, the cells, the amounts in the default currency and the running totals.

#include "docbrowser.h"

#include "listformats.h"

#include "doc_lib.h"
#include "docstorage.h"

#include "numfmt.h"
#include "querylink.h"

#include "currencies.h"
#include "dockinds.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"
#include "shortread.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The second status character '1' marks a credit note. The first character is tested beforehand,
// so an empty status is not read past its terminator: "01" is a credit, "0" is not.
bool Credit(const dhd_stru& record) { return record.dhd_s_stt[0] && record.dhd_s_stt[1] == '1'; }

const char* Money(const CDecimal& amount) { return fmtnum_Money(0, 0, amount); }

// Writes the opening tag with the current colour and then flips the flag, so the first row of a
// list takes the colour for false. The caller writes the closing tag.
void RowStart(bool& second)
{
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(second));
    second = !second;
}

// Shared by both page layouts and outside the browser object; ListRow resets it at lrHeader, so
// that each list starts with the same colour.
bool g_secondRow = false;   // alternating row colours of the current list

}  // namespace

// The column count for the title row's colspan. It has to agree with the cells StandardRow writes:
// a list with status, without selection or delivery column, gives 1 + 0 + 2 + 0 = 3, then 4 + 2
// more, 9 in all.
unsigned CDocBrowser::Layout::Columns(bool autoSelect) const
{
    // The fixed 2 stands for the document number and the date, which are drawn in every standard
    // layout.
    const unsigned first = (compact ? 0 : 1) + (autoSelect ? 1 : 0) + 2 + (orders ? 1 : 0);
    // One reference, a second one unless compact, then two columns of its own: product and
    // quantity, or the two locations.
    if (production || transfer)
        return first + 1 + (compact ? 0 : 1) + 2;
    // Four columns for origin, two references and entity, then the two amounts.
    return first + 4 + 2;
}

// Worked out anew on each call. The payment flag comes from m_bPaymentSeries, so ListRow must have
// handled lrHeader before the answer counts for the current list.
CDocBrowser::Layout CDocBrowser::CurrentLayout()
{
    const unsigned app = Frame.GetAppID();
    // The initialiser is positional: its values must stay in the order in which Layout declares
    // its members.
    return Layout{app == 78, app == 58, app == 59 || app == 55, ShowRecent() || m_State.GetState() == modeChoose,
                  m_bPaymentSeries};
}

bool CDocBrowser::ByStatusLayout() const
{
    // ListRow tests m_bDownloading first, so it asks for this layout only when it draws a page.
    return m_bStatsList && (m_nStatsType == 4 || m_nStatsType == 8 || m_nStatsType == 13);
}

std::string CDocBrowser::EntityText() const
{
    const char* id = m_entRec.ent_id;
    // The dash appears only with a code: code "C7" and name "Mill" give "C7 - Mill ", no code
    // gives "Mill ". The last space stays when the second name is empty.
    return strfmt("%s%s%s %s", id, *id ? " - " : "", m_entRec.ent_name, m_entRec.ent_name2);
}

// With a column name the value comes from the cursor's current record, otherwise from the text. A
// value changed in m_docRec must therefore be written back to HeadTable() before its cell is drawn
// by name.
void CDocBrowser::DataCell(unsigned span, bool right, const char* column, const char* text, const char* tip)
{
    if (m_bDownloading) {
        if (column)
            HeadTable().ExportData(column, false);
        else
            ExportText(text, false, ';');
        return;
    }
    // An empty m_rowLink turns linking off, which is how the end of a list drops the last row's
    // link; printed pages get no anchors either.
    const bool linked = !m_rowLink.empty() && !CAppStatus::IsPrinting();
    // The tip is plain text and is escaped here; m_rowLink already holds a complete href attribute
    // with its ampersands encoded, so it goes in as it is.
    DrawDataCell(span, right, column, text,
                 linked ? "<a class=\"Subtil\" " + m_rowLink + " title=\"" + (tip ? HtmlEscaped(tip) : "") + "\">" : "");
}

void CDocBrowser::DrawDataCell(unsigned span, bool right, const char* column, const char* text,
                               const std::string& anchor)
{
    cgiout("<td class=\"LstDat\"%s colspan=\"%u\">", right ? " align=\"right\"" : "", span);
    cgiouts(anchor.c_str());
    if (column)
        HeadTable().DrawFieldData(column, false, false, nullptr);
    else
        cgiData(text);
    // The closing tag depends on the same anchor text as the opening one, so the two stay paired.
    if (!anchor.empty())
        cgiouts("</a>");
    cgiouts("</td>");
}

// The alignment argument is ignored: titles are centred whatever the caller passes. As in
// DataCell, a column name takes precedence over the text.
void CDocBrowser::TitleCell(unsigned span, bool, const char* column, const char* text)
{
    if (m_bDownloading) {
        if (column)
            HeadTable().ExportTitle(column, false);
        else
            ExportText(text, false, ';');
        return;
    }
    cgiout("<td class=\"LstTtl\" align=\"center\" colspan=\"%u\">", span);
    if (column)
        HeadTable().DrawFieldLabel(column);
    else
        cgiData(text);
    cgiouts("</td>");
}

// The amounts in the default currency; a voided document counts 0; purchases and credit notes
// against the side's sign. Then into the running totals.
void CDocBrowser::ConvertAndSign(bool byStatus)
{
    // A reference to the list's running totals, which ListRow clears at lrHeader; the additions
    // below change them directly.
    dhd_stru& totals = DocTotals();
    if (byStatus) {
        // The receivable figures sum in the documents' own amounts, paid part included.
        const int sign = Credit(m_docRec) ? -1 : 1;
        // Only the totals take the sign; m_docRec stays as read. An invoice of 100 with 40 paid
        // and a credit note of 30 with nothing paid sum to 70 and 40, while the credit note's own
        // row shows 30.
        totals.dhd_tot += m_docRec.dhd_tot * sign;
        totals.dhd_ok += m_docRec.dhd_ok * sign;
        return;
    }
    // The list holds pointers, so the loop changes the amounts inside m_docRec.
    for (CDecimal* amount : {&m_docRec.dhd_tot, &m_docRec.dhd_liq, &m_docRec.dhd_dsc_f}) {
        // The result goes to a separate variable that starts as the original amount, so the source
        // is not overwritten during the call, and the amount stays as it was if nothing is
        // written.
        CDecimal converted = *amount;
        MoneyConvert(&converted, m_docRec.dhd_cur, *amount, "", m_docRec.dhd_dt, nullptr);
        *amount = converted;
    }
    const Layout layout = CurrentLayout();
    if (m_docRec.dhd_s_stt[0] == 'n') {
        m_docRec.dhd_tot = CDecimal(0);
        m_docRec.dhd_liq = CDecimal(0);
    } else if (!layout.production && !layout.payment &&
               Credit(m_docRec) != (Frame.GetEntType() == etSupplier)) {
        // The sign turns when exactly one of "credit note" and "supplier side" holds. A customer
        // invoice of 100 stays 100 and its credit note becomes -100; a supplier invoice becomes
        // -100 and its credit note stays 100. Production and payment layouts keep the sign as
        // read.
        m_docRec.dhd_tot = -m_docRec.dhd_tot;
        m_docRec.dhd_liq = -m_docRec.dhd_liq;
        m_docRec.dhd_dsc_f = -m_docRec.dhd_dsc_f;
    }
    // Cells drawn by column name read the cursor, not m_docRec, so the changed amounts must be put
    // back before the row is drawn.
    if (m_bDownloading) {
        HeadTable().SetData(m_docRec);   // a download writes the record's columns
    } else {
        // The page draws of the cursor's columns only these three changed here.
        HeadTable().Set("dhd_tot", m_docRec.dhd_tot);
        HeadTable().Set("dhd_liq", m_docRec.dhd_liq);
        HeadTable().Set("dhd_dsc_f", m_docRec.dhd_dsc_f);
    }
    // Rows reported as lrSkipped come through here too, so the totals are not limited to the rows
    // drawn.
    totals.dhd_tot += m_docRec.dhd_tot;
    totals.dhd_liq += m_docRec.dhd_liq;
    totals.dhd_dsc_f += m_docRec.dhd_dsc_f;
}

// The entity (or the article of a production document) and the row's series and link.
void CDocBrowser::LoadRowRecords()
{
    const Layout layout = CurrentLayout();
    // Rows of one customer in a row read it once: m_entRec still holds it.
    const bool kept = !layout.production && !layout.transfer && m_docRec.dhd_ent != 0 &&
                      m_docRec.dhd_ent == m_loadedEntity;
    // Starts from an empty record, so a row whose party is not found shows blanks, not the party
    // of the row before.
    if (!kept)
        m_entRec = ent_stru{};
    if (layout.production) {
        m_kitRec = kit_stru{};   // (only the production rows show it)
        // In the production layout dhd_ent holds the key of an article. The articles already read
        // for the page are tried first, and one is read singly only when it is not among them.
        if (const auto read = m_pageArticles.find(m_docRec.dhd_ent); read != m_pageArticles.end()) {
            m_kitRec.rfi = static_cast<unsigned long>(m_docRec.dhd_ent);
            std::snprintf(m_kitRec.kit_id, sizeof m_kitRec.kit_id, "%s", read->second.first.c_str());
            std::snprintf(m_kitRec.kit_descr, sizeof m_kitRec.kit_descr, "%s", read->second.second.c_str());
        } else if (ArticleTable().RowLoad(m_docRec.dhd_ent)) {
            ArticleTable().GetData(m_kitRec);
        }
    } else if (!layout.transfer) {
        // A page row, and a line of the one-line-a-document download, shows its entity's code and
        // names, read with the rows' (CursorOpen); the download of lines writes the entity and its
        // address whole.
        if (!kept && EntityOfRows(m_docRec.dhd_ent)) {
            m_loadedEntity = 0;   // EntityTable() does not hold it
            LoadRowSeries();
            // LoadRowSeries has to run before this early return as well, because it builds the
            // row's link.
            return;
        }
        // A kept entity skips both reads. Otherwise TakeBlockParty may settle the answer, and the
        // single read by key follows only when it returns false.
        bool found = kept;
        if (!kept && !TakeBlockParty(found))
            found = m_docRec.dhd_ent != 0 && EntityTable().RowLoad(m_docRec.dhd_ent);
        // Zero means that no entity can be kept, since the test above needs a nonzero dhd_ent.
        // Rows with entities 12, 12, 0, 12 read 12, keep it, reset to 0 and then read 12 again.
        m_loadedEntity = found ? m_docRec.dhd_ent : 0;
        if (found) {
            if (!kept)
                EntityTable().GetData(m_entRec);
            // A document writes its own billing address, or none: never the row before's.
            if (m_bDownloading && !TakeBlockAddress() && !(m_docRec.dhd_bil_a != 0 && AddressTable().RowLoad(m_docRec.dhd_bil_a)))
                AddressTable().RowClear();
        } else if (m_docRec.dhd_ent_data[0]) {
            // A party without a found entity record may be stored in the document itself.
            // Expanding it overwrites both tables, which is why m_loadedEntity must already be 0
            // here.
            CKelmDoc::ExpandTemporaryEntity(m_docRec.dhd_ent_data, EntityTable(), AddressTable());
            EntityTable().GetData(m_entRec);
        } else if (m_bDownloading) {
            // Nor the party of the row before.
            EntityTable().RowClear();
            AddressTable().RowClear();
        }
    }
    LoadRowSeries();
}

// Fills only the key, the code and the two names from the entities read for the page; the other
// fields stay empty. On false m_entRec is untouched and the caller reads the entity itself.
bool CDocBrowser::EntityOfRows(long entity)
{
    const auto named = m_pageEntities.find(entity);
    if (named == m_pageEntities.end())
        return false;
    m_entRec = ent_stru{};
    m_entRec.rfi = static_cast<uint32_t>(entity);
    // The size limit cuts a longer text to the field and keeps it terminated.
    std::snprintf(m_entRec.ent_id, sizeof m_entRec.ent_id, "%s", named->second.id.c_str());
    std::snprintf(m_entRec.ent_name, sizeof m_entRec.ent_name, "%s", named->second.name.c_str());
    std::snprintf(m_entRec.ent_name2, sizeof m_entRec.ent_name2, "%s", named->second.name2.c_str());
    return true;
}

// Chooses the connection on each call, because the page's connection may be idle for one row and
// busy for the next. With no page connection, or a busy one, the list's own m_dbSeries serves.
CDocumentSeries& CDocBrowser::IdleSeriesTable()
{
    CMyDB* page = GetDatabase();
    if (page && IsIdleCompanyConnection(*page))
        SeriesTable().SetDatabase(*page);
    else
        SeriesTable().SetDatabase(m_dbSeries);
    return SeriesTable();
}

// Looks in three places, cheapest first: the selected series, the last one read here, then the
// database. Consecutive rows of one series thus cost one read.
void CDocBrowser::LoadRowSeries()
{
    if (!m_selSeries.rfi || std::strcmp(m_selSeries.ser_id, m_docRec.dhd_ser) != 0) {
        if (m_rowSeries.rfi && std::strcmp(m_rowSeries.ser_id, m_docRec.dhd_ser) == 0) {
            // m_rowSeries survives a change of m_selSeries elsewhere, so the series can be
            // restored without a query.
            m_selSeries = m_rowSeries;
        } else {
            // The connection has to be chosen before the condition is built, since the same
            // connection escapes the text and runs the query. The series code alone is not enough:
            // language and entity type narrow it down.
            CMyDB& db = *IdleSeriesTable().GetDatabase();
            const std::string where = "ser_id='" + db.EscapeSQLString(m_docRec.dhd_ser) + "' AND ser_lang='" +
                                      db.EscapeSQLString(GetDocLangID()) + "' AND ser_ent='" +
                                      static_cast<char>(Frame.GetEntType()) + "'";
            if (SeriesTable().RowLoad(where.c_str())) {
                SeriesTable().GetData(m_selSeries);
                m_rowSeries = m_selSeries;
            }
        }
    }
    // Built after the series lookup because it carries the series key next to the document key.
    // State 110 shows the document, and the ampersands are encoded because the text goes into an
    // attribute.
    m_rowLink = strfmt("href=\"%s\"", BuildQueryLine("DDet:stt=%d&amp;DDet:rfi=%ld&amp;lDocument=%ld", 110,
                                                     static_cast<long>(m_docRec.rfi), static_cast<long>(m_selSeries.rfi)));
}

// The documents a payment, receipt or cash sale settles, read on the list's own row connections.
// False when they could not be read.
bool CDocBrowser::RelatedDocuments(std::vector<std::string>& references, std::vector<std::string>& amounts)
{
    // A document with a single origin needs no query. Its amount is dhd_tot as ConvertAndSign left
    // it, converted and signed, because StandardRow calls that first.
    if (m_docRec.dhd_org != 0) {
        references.emplace_back(m_docRec.dhd_orgref);
        amounts.emplace_back(Money(m_docRec.dhd_tot));
        return true;
    }
    // The entity type's letter selects the pair of tables: a letter 'x' would give doc_x_dhd and
    // doc_x_dit.
    const char letter = static_cast<char>(Frame.GetEntType());
    const std::string heads = strfmt("doc_%c_dhd", letter);
    const std::string lines = strfmt("doc_%c_dit", letter);
    const unsigned long document = static_cast<unsigned long>(m_docRec.rfi);
    // Reads a batch only when the list fetches its rows here, no batch has failed, and this
    // document was not in the last one.
    if (m_bFetchedHere && !m_bRelatedAlone && m_related.count(document) == 0)
        ReadRelatedAhead(heads.c_str(), lines.c_str());
    std::vector<RelatedDocsStru> items;
    if (const auto read = m_related.find(document); read != m_related.end())
        items = read->second;
    else if (!GetRelatedDocItems(document, items, m_dbRows, heads.c_str(), lines.c_str()))
        return false;
    // No related documents counts as a failure as well, so the caller falls back to the origin
    // reference column.
    if (items.empty())
        return false;
    // Both lists grow together; the caller uses one index for the two.
    for (const RelatedDocsStru& item : items) {
        references.push_back(item.document);
        amounts.push_back(item.amount);
    }
    return true;
}

// The count is the wanted length of the queue, not the number to fetch: with 4 rows waiting and a
// count of 10, it fetches 6 more. m_bHeadEnd keeps a finished cursor from being fetched again.
void CDocBrowser::FillRowsAhead(size_t count)
{
    while (m_rowsAhead.size() < count && !m_bHeadEnd) {
        if (!HeadTable().RSFetch()) {
            m_bHeadEnd = true;
            break;
        }
        HeadTable().GetData(m_rowsAhead.emplace_back());
    }
    // Fetching moved the cursor's columns to the last row read ahead. m_docRec already holds the
    // converted amounts, so these are restored as well.
    HeadTable().SetData(m_docRec);   // the current row's fields are written from the cursor's columns
}

void CDocBrowser::ReadRelatedAhead(const char* heads, const char* lines)
{
    // Ten rows at a time, so a page of a hundred costs ten statements: a header record is large
    // (its notes alone take 32 KB), and the memory of rows kept by the hundred costs a short-lived
    // program more than the statements it saves. The records of rows given to the list are reused.
    constexpr size_t kRowsAhead = 10;
    FillRowsAhead(kRowsAhead);
    // The current document leads the batch, so with ten rows waiting a statement asks for at most
    // eleven documents.
    std::vector<unsigned long> documents{static_cast<unsigned long>(m_docRec.rfi)};
    for (const dhd_stru& row : m_rowsAhead)
        if (row.dhd_org == 0 && row.dhd_typcod[0] && std::strchr("PSIM", row.dhd_typcod[0]))
            documents.push_back(static_cast<unsigned long>(row.rfi));
    // The previous batch is dropped, which keeps the map down to the rows about to be drawn.
    m_related.clear();
    if (!GetRelatedDocItems(documents, m_related, m_dbRows, heads, lines)) {
        // Each row then reads its own, as a list fetching its own rows does.
        m_related.clear();
        m_bRelatedAlone = true;
    }
}

void CDocBrowser::SelectButton()
{
    // State 201 adds a document; the row's document goes along as its origin and m_cAutoType as
    // the new kind.
    const std::string link = BuildQueryLine("DDet:stt=%d&newmod=%s&type=%c&nOrgRFI=%ld&urfi=%ld", 201,
                                            Frame.GetAreaCode(), m_cAutoType, static_cast<long>(m_docRec.rfi),
                                            static_cast<long>(CQuorinUser::m_nUserRFI));
    cgiout("<a class=\"btn_sm\" href=\"%s\"><img class=\"Sm\" src=\"%s/images/go_s.png\" alt=\"Go\" title=\"%s\" /></a>",
           link.c_str(), GetRootPath(), HtmlEscaped(Text("_aSelect")).c_str());
}

// Called once for each step of the list: header, title, rows, end. It returns 1 only for a data
// row drawn on the page, and 0 for skipped rows and all steps of a download.
unsigned CDocBrowser::ListRow(unsigned code)
{
    if (code == lrHeader) {
        DocTotals() = dhd_stru{};
        // Fixed once at the start, because LoadRowSeries changes m_selSeries while rows are drawn.
        // Taking the type from there for each row could change the columns in the middle of the
        // table.
        m_bPaymentSeries = m_selSeries.rfi && m_selSeries.ser_typcod[0] == 'P';
        g_secondRow = false;
        return 0;
    }
    if (m_bDownloading) {
        DownloadRow(code);
        return 0;
    }
    if (ByStatusLayout())
        ByStatusRow(code);
    else
        StandardRow(code);
    return code == lrData ? 1 : 0;
}

// A fixed layout of nine columns; the title, the data rows and the total row, with its span of 6
// plus three amounts, must all keep to that number.
void CDocBrowser::ByStatusRow(unsigned code)
{
    dhd_stru& totals = DocTotals();
    if (code == lrTitle) {
        cgiouts("<table class=\"iLst\" id=\"docByStatus\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"9\">");
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr>");
        // The selection column is present even when no button is drawn, unlike in StandardRow.
        TitleCell(1, false, nullptr, "");
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, m_bDueDate ? "dhd_dt_ef" : "dhd_dt", nullptr);
        TitleCell(1, false, "dhd_ref", nullptr);
        TitleCell(1, false, "dhd_yref", nullptr);
        TitleCell(1, false, "dhd_ent_id", nullptr);
        TitleCell(1, true, nullptr, Text("_sAmount"));
        TitleCell(1, true, "dhd_ok", nullptr);
        TitleCell(1, true, nullptr, strfmt("%s (%s)", Text("_sPending"), GetDefaultCurrency()));
        cgiouts("</tr>");
        return;
    }
    // Skipped rows add to the totals without being drawn.
    if (code == lrSkipped || code == lrData)
        ConvertAndSign(true);
    if (code == lrData) {
        LoadRowRecords();
        RowStart(g_secondRow);
        cgiouts("<td align=\"center\">");
        if (m_bAutoSelect)
            SelectButton();
        cgiouts("</td>");
        DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
        DataCell(1, false, m_bDueDate ? "dhd_dt_ef" : "dhd_dt", nullptr);
        DataCell(1, false, "dhd_ref", nullptr);
        DataCell(1, false, "dhd_yref", nullptr);
        DataCell(1, false, nullptr, EntityText().c_str());
        DataCell(1, true, nullptr, Money(m_docRec.dhd_tot));
        DataCell(1, true, nullptr, Money(m_docRec.dhd_ok));
        // The open part is worked out from the unsigned record: 100 with 40 paid shows 60.
        DataCell(1, true, nullptr, Money(m_docRec.dhd_tot - m_docRec.dhd_ok));
        cgiouts("</tr>");
    } else if (code == lrEnd) {
        m_rowLink.clear();
        cgiout("<tr><td class=\"LstTot\" colspan=\"6\" align=\"right\">%s</td>", Text("_sTotal"));
        cgiout("<td class=\"LstTot\" align=\"right\">%s</td>", Money(totals.dhd_tot));
        cgiout("<td class=\"LstTot\" align=\"right\">%s</td>", Money(totals.dhd_ok));
        cgiout("<td class=\"LstTot\" align=\"right\">%s</td></tr></table>", Money(totals.dhd_tot - totals.dhd_ok));
    }
}

// The title, data and end steps each test the same layout flags; a column added to one must be
// added to the others and to Layout::Columns.
void CDocBrowser::StandardRow(unsigned code)
{
    const Layout layout = CurrentLayout();
    const bool neither = !layout.production && !layout.transfer;
    const bool webshop = Frame.GetAppID() == 25;
    const char* dateColumn = m_bDueDate ? "dhd_dt_ef" : "dhd_dt";
    if (code == lrTitle) {
        // This element stays open over the whole table and is closed at lrEnd under the same
        // condition.
        if (CAppStatus::IsPrinting())
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        // This text passes through a format, so the percent sign is doubled; cgiouts takes its
        // text as it is.
        cgiout("<table class=\"iLst\" id=\"LR_DocBrowser\" width=\"100%%\"><tr><td class=\"LstTtl\" colspan=\"%u\">",
               layout.Columns(m_bAutoSelect));
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr>");
        if (!layout.compact)
            TitleCell(1, true, nullptr, Text("_sStt"));
        if (m_bAutoSelect)
            TitleCell(1, false, nullptr, "");
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, dateColumn, nullptr);
        if (layout.orders)
            TitleCell(1, false, nullptr, Text("_sDelivery"));
        if (!neither) {
            TitleCell(1, false, "dhd_ref", nullptr);
            if (!layout.compact)
                TitleCell(1, false, "dhd_yref", nullptr);
        } else {
            if (webshop)
                TitleCell(1, false, nullptr, Text("_sWebshop_Request"));
            else
                TitleCell(1, false, "dhd_orgref", nullptr);
            TitleCell(1, false, "dhd_ref", nullptr);
            TitleCell(1, false, "dhd_yref", nullptr);
            TitleCell(1, false, "dhd_ent_id", nullptr);
        }
        if (layout.transfer) {
            TitleCell(1, false, "dhd_loc", nullptr);
            TitleCell(1, false, nullptr, Text("_sDestination"));
        } else if (layout.production) {
            TitleCell(1, false, nullptr, Text("_sProduct"));
            TitleCell(1, true, nullptr, Text("_sQty"));
        } else {
            TitleCell(1, true, nullptr, Text(layout.payment ? "_sDiscount" : "_sAmount"));
            TitleCell(1, true, nullptr, Text("_sTotal"));
        }
        cgiouts("</tr>");
        return;
    }
    if (code == lrSkipped) {
        ConvertAndSign(false);
        return;
    }
    if (code == lrData) {
        // The amounts come first, since cells and related documents use the changed values.
        // LoadRowRecords then sets the link and the party that the cells show.
        ConvertAndSign(false);
        LoadRowRecords();
        RowStart(g_secondRow);
        if (!layout.compact)
            cgiout("<td class=\"LstDat\" align=\"right\">%s</td>",
                   HtmlEscaped(ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt)).c_str());
        if (m_bAutoSelect) {
            cgiouts("<td align=\"center\">");
            SelectButton();
            cgiouts("</td>");
        }
        DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
        DataCell(1, false, dateColumn, nullptr);
        if (layout.orders)
            DataCell(1, false, "dhd_dt_ef", nullptr);
        if (!neither) {
            DataCell(1, false, "dhd_ref", nullptr);
            if (!layout.compact)
                DataCell(1, false, "dhd_yref", nullptr);
        } else {
            if (webshop) {
                DataCell(1, false, "dhd_freq", nullptr);
            } else if (std::strchr("PSIM", m_docRec.dhd_typcod[0]) && m_docRec.dhd_typcod[0]) {
                std::vector<std::string> references, amounts;
                if (!RelatedDocuments(references, amounts)) {
                    DataCell(1, false, "dhd_orgref", nullptr);
                } else {
                    // One inner row for each settled document, with its reference and amount.
                    // These cells bypass DataCell and so carry no link to the row's document.
                    cgiouts("<td><table class=\"gen-table\" width=\"100%\">");
                    for (size_t i = 0; i < references.size(); ++i) {
                        cgiouts("<tr><td class=\"LstDat\" align=\"left\" width=\"36%\">");
                        cgiData(references[i].c_str());
                        cgiouts("&nbsp;</td><td class=\"LstDat\" align=\"right\" width=\"36%\">");
                        cgiData(amounts[i].c_str());
                        cgiouts("</td></tr>");
                    }
                    cgiouts("</table></td>");
                }
            } else {
                DataCell(1, false, "dhd_orgref", nullptr);
            }
            DataCell(1, false, "dhd_ref", nullptr);
            DataCell(1, false, "dhd_yref", nullptr);
            DataCell(1, false, nullptr, EntityText().c_str());
        }
        if (layout.transfer) {
            DataCell(1, false, "dhd_loc", nullptr);
            DataCell(1, false, "dhd_loc2", nullptr);
        } else if (layout.production) {
            DataCell(1, false, nullptr, strfmt("%s - %s", m_kitRec.kit_id, m_kitRec.kit_descr));
            DataCell(1, true, "dhd_qty", nullptr);
        } else {
            // Must follow the title's choice: the discount for payments, otherwise the amount,
            // with the total after it.
            DataCell(1, true, layout.payment ? "dhd_dsc_f" : "dhd_liq", nullptr);
            DataCell(1, true, "dhd_tot", nullptr);
        }
        cgiouts("</tr>");
        return;
    }
    if (code != lrEnd)
        return;
    m_rowLink.clear();
    // Production and transfer lists have no amount columns and therefore no total row.
    if (neither) {
        // The totals replace the cursor's record so that they are drawn like the fields of a row.
        // This is possible here because no row is drawn after it.
        HeadTable().SetData(DocTotals());
        const char* blank = "<td class=\"LstTot\">&nbsp;</td>";
        cgiouts("<tr>");
        if (!layout.compact)
            cgiouts(blank);
        if (m_bAutoSelect)
            cgiouts("<td>&nbsp;</td>");
        for (int i = 0; i < 4; ++i)   // document, date, origin, reference
            cgiouts(blank);
        // The second reference, widened by one when there is a delivery column. With status and
        // delivery but no selection this makes 1 + 4 + 2 + 1 + 2 = 10 columns, as Layout::Columns
        // counts.
        cgiout("<td class=\"LstTot\"%s>&nbsp;</td>", layout.orders ? " colspan=\"2\"" : "");
        cgiout("<td class=\"LstTot\" align=\"right\">%s</td>", Text("_sTotals"));
        cgiouts("<td class=\"LstTot\" align=\"right\">");
        HeadTable().DrawFieldData(layout.payment ? "dhd_dsc_f" : "dhd_liq", false, false, nullptr);
        cgiouts("</td><td class=\"LstTot\" align=\"right\">");
        HeadTable().DrawFieldData("dhd_tot", false, false, nullptr);
        cgiouts("</td></tr>");
    }
    cgiouts("</table>");
    if (CAppStatus::IsPrinting())
        cgiouts("</font>");
}
