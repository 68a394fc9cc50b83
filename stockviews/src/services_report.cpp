// CServiceList: the services of the services page, or in report mode each service with its
// movements in customer and supplier documents between the criteria dates.
#include "servicescreens.h"

#include "services_shared.h"

#include "docitems.h"
#include "taxes.h"

#include "listing.h"

#include "numfmt.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lists longer than this repeat their title row at the bottom.
constexpr unsigned kTitleRepeatRows = 20;
// Without a search text the list from the home page shows this many services.
constexpr unsigned long kHomeRows = 30;
// The report reads this many services ahead, with their movements.
constexpr size_t kBlockRows = 50;
// The columns of a service the report draws.
const char* const kReportColumns[] = {"rfi", "srv_id", "srv_descr", "srv_up", "srv_unit"};

// The text goes into the markup as it is given, so ListRow passes it through HtmlEscaped first. It
// is an argument of "%s" and not the format itself, so a "%" in a description prints as a plain
// character.
void BoldCell(CHtml& html, const std::string& text)
{
    html.CellBeginL(1);
    cgiout("<b>%s</b>", text.c_str());
    html.CellEnd();
}

}  // namespace

// The table objects of both sides are built without a module. ReadMoves needs their table names,
// and Movements takes column labels from the line and party objects.
CServiceList::CServiceList(CKelmModule* module, bool report)
    : CServiceFile(module), m_bReport(report), m_Moves(nullptr), m_CustomerHeads(nullptr, etCustomer),
      m_SupplierHeads(nullptr, etSupplier), m_CustomerLines(nullptr, etCustomer), m_SupplierLines(nullptr, etSupplier),
      m_Customers(nullptr, etCustomer), m_Suppliers(nullptr, etSupplier)
{
    // The movements run on a database object of their own, because ReadMoves opens and closes its
    // statement while the cursor over the services is still open and due to fetch the next block.
    m_Moves.SetDatabase(m_MovesDB);
}

// Tells the screens of a single service from the list. OnRSOpen, OnRSFetch and OnDrawMenu all ask
// it, so a mode added here loses the search condition, the sort order and the movement check
// together.
bool CServiceList::OnRecord()
{
    const modeType mode = GetMode();
    return mode == modeDetails || mode == modeAdd || mode == modeModify || mode == modeDelete;
}

// Sets the condition, order and period of the list once the base class has opened its part.
// m_dtFrom and m_dtTo are filled here, and ReadMoves filters by them, so a list must be opened
// before movements are read.
bool CServiceList::OnRSOpen()
{
    if (!CServiceFile::OnRSOpen())
        return false;
    if (OnRecord())
        return true;
    const std::string text = UserProfile.Get("srv_search");
    const std::string pattern = services::SearchPattern(text);
    // There are three outcomes: a pattern filters by description or code, an empty text on the
    // home page limits the list, and a text that comes down to a lone "%" gives neither, because
    // its pattern is empty while the text is not. That last case lists every service the base
    // class allows.
    if (!pattern.empty())
        SetWhereClause(("(srv_descr LIKE '" + pattern + "' OR srv_id LIKE '" + pattern + "')").c_str());
    else if (text.empty() && AtHome())
        SetSearchLimit(kHomeRows);
    // Any stored value other than "1", an absent one included, sorts by description.
    SetOrderBy(std::string(UserProfile.Get("srv_byid")) == "1" ? "srv_id" : "srv_descr");
    m_dtFrom = services::CriteriaDate("srv_dt1", false);
    m_dtTo = services::CriteriaDate("srv_dt2", true);
    return true;
}

bool CServiceList::OnDrawMenu() { return OnRecord(); }

bool CServiceList::OnLookupData(CCol*, CCol*, bool) { return false; }

// Lets the base class judge the row first and adds the report's own test: a service without a
// listed movement on either side gives 2 in place of 1. Rows the base class did not answer with 1
// keep its answer.
unsigned CServiceList::OnRSFetch(bool fetched)
{
    const unsigned taken = CServiceFile::OnRSFetch(fetched);
    if (!fetched || taken != 1 || !m_bReport || OnRecord())
        return taken;
    // The report's own loop checks a block's services once their movements are read.
    if (m_bBlocks)
        return taken;
    // The supplier side is asked only when the customer side has nothing. Both calls share one
    // read, since ReadMoves fetches the two sides together.
    return Movements('c', true) || Movements('s', true) ? 1 : 2;
}

// The report has two title cells, matching the two bold cells that ListRow writes for a service.
// Without a report or an output table the base class handles the title.
void CServiceList::ListRowTitle(CHtml* html)
{
    if (!m_bReport || !html) {
        CServiceFile::ListRowTitle(html);
        return;
    }
    services::TitleCell(*html, services::Label(*this, "srv_id"), caLeft);
    // Description, price and unit share one title because ListRow joins their values into one cell
    // in the same pattern, "description (price / unit)".
    const std::string title = std::string(services::Label(*this, "srv_descr")) + " (" +
                              services::Label(*this, "srv_up") + " / " + services::Label(*this, "srv_unit") + ")";
    services::TitleCell(*html, title.c_str(), caLeft);
}

// Draws one service as two table rows: its code and description in bold, then one wide cell with
// the movement tables of both sides. ListLoop opens the first row and closes the second, so the
// row change in the middle must stay balanced. The result of 1 counts the service, not the table
// rows.
unsigned CServiceList::ListRow(CHtml* html)
{
    if (!m_bReport || !html)
        return CServiceFile::ListRow(html);
    html->SetAlternatingRowColor(acPlainRows);
    BoldCell(*html, HtmlEscaped(GetStr("srv_id")));
    std::string description = HtmlEscaped(GetStr("srv_descr"));
    const CDecimal price = GetUnitPrice("srv_up");
    // A zero price drops the whole bracket, the unit with it. With a price, "Repair" and the unit
    // "h" become "Repair (price / h)"; without a unit the slash is left out too.
    if (!price.IsZero()) {
        description += std::string(" (") + fmtnum(price, 0, 0, fmtMoney | fmtThousands | fmtNoPad);
        if (*GetStr("srv_unit"))
            description += " / " + HtmlEscaped(GetStr("srv_unit"));
        description += ")";
    }
    BoldCell(*html, description);
    // Ends the row the caller began and starts the second one, which the caller's RowEnd closes.
    html->RowEnd();
    html->RowBegin();
    html->CellBeginL(2);
    // Customer movements come first. Each call writes a complete table inside this cell, or
    // nothing when its side has no listed movement.
    Movements('c', false);
    Movements('s', false);
    html->CellEnd();
    return 1;
}

// Draws the report itself and returns the number of services drawn. Lists and downloads go to the
// base class, where m_bBlocks is not set by this loop and OnRSFetch therefore does the movement
// check row by row.
unsigned CServiceList::ListLoop(const char* tableClass)
{
    if (!m_bReport || CAppStatus::IsDownloading())
        return CServiceFile::ListLoop(tableClass);
    CQuorinListing listing(Title());
    const bool printing = CAppStatus::IsPrinting();
    // Printed pages carry the title colour as an attribute, while the screen takes it from the
    // style class.
    const char* titleAttributes = printing ? "bgcolor=\"#E4EAEF\"" : "class=\"FmTtl\"";
    if (printing) {
        listing.TableBegin("gen-table", 99, -1, 4);
    } else {
        // The div and center opened here are closed after the table under the same printing test;
        // the two places must agree.
        cgiouts("<div class=\"FmList\"><center>");
        if (!NoListCommands())
            cgiouts("<div id=\"kelmform_tb1\">&nbsp;</div>");
        listing.TableBegin(tableClass && *tableClass ? tableClass : "FmList");
    }
    auto titleRow = [&]() {
        listing.RowBegin(titleAttributes);
        ListRowTitle(&listing);
        listing.RowEnd();
    };
    titleRow();
    unsigned count = 0;
    // A block of services is read ahead, then their movements in one statement, rather than a few
    // statements a service and a few more a movement.
    // A service's row keeps the texts of the columns the report reads, as fetched.
    m_bBlocks = true;
    std::vector<std::vector<std::string>> block;
    // Each pass fills a block, reads its movements and draws it. With 120 services the blocks hold
    // 50, 50 and 20; the failed fetch clears "more", but the last 20 are still drawn before the
    // loop ends. With exactly 100 a third, empty block follows and draws nothing.
    for (bool more = true; more;) {
        block.clear();
        std::string ids;
        // The size is tested before the fetch. The other way round, a full block would fetch one
        // more service and lose it.
        while (block.size() < kBlockRows && (more = RSFetch())) {
            std::vector<std::string>& texts = block.emplace_back();
            for (const char* column : kReportColumns)
                texts.emplace_back(GetStr(column));
            AppendToList(ids, GetInt("rfi"));
        }
        // A failed read leaves each service to read its own.
        if (!block.empty())
            ReadMoves(ids);
        // By now the cursor stands past the whole block, so each service's texts are put back into
        // the columns. Movements reads "rfi" from there and ListRow the other fields, which is why
        // a column ListRow starts to use must also be added to kReportColumns.
        for (const std::vector<std::string>& texts : block) {
            for (size_t i = 0; i < texts.size(); ++i)
                if (CCol* col = GetCol(kReportColumns[i]))
                    col->ConvertColumnValue(texts[i].c_str());
            // A service with nothing to list leaves no row and does not count. The check must come
            // before RowBegin, or an empty row would remain.
            if (!Movements('c', true) && !Movements('s', true))
                continue;
            listing.RowBegin();
            count += ListRow(&listing);
            listing.RowEnd();
        }
    }
    m_bBlocks = false;
    ListRowTrailer(&listing);
    RowClear();
    // The count is of services, so the title returns from the 21st service on, and not in print.
    if (count > kTitleRepeatRows && !printing)
        titleRow();
    listing.TableEnd();
    if (!printing)
        cgiouts("</center></div>");
    return count;
}

// Reads the movements of a comma-separated, non-empty list of service ids in one statement and
// groups them by service and side. The caches are emptied first, so they hold just the latest
// block. On failure m_movesRead stays empty, which makes Movements ask again for its single
// service and not trust a partly filled m_moves.
bool CServiceList::ReadMoves(const std::string& ids)
{
    m_moves.clear();
    m_movesRead.clear();
    std::string where = "kmv_kit IN (" + ids + ") AND kmv_ety IN ('c','s') AND kmv_dit_type='S'";
    // The period is tested on kmv_dt_inv, while the rows are sorted by and show kmv_dt. Where the
    // two differ, a printed date may lie outside the criteria period.
    SQLFilterDates(where, "kmv_dt_inv", m_dtFrom, m_dtTo, false);
    if (!m_Moves.RSDeclare(__FILE__, __LINE__))
        return false;
    m_Moves.SetWhereClause(where.c_str());
    // Rows are stored in fetch order and drawn without another sort, so this order is the one the
    // reader sees.
    m_Moves.SetOrderBy("kmv_kit, kmv_ety, kmv_dt, rfi");
    // The header, line and party of both sides, under names of their own; the document's side picks.
    std::vector<std::string> columns;
    std::string joins;
    // Each side adds ten columns, customers at 0 to 9 and suppliers at 10 to 19. The names are
    // built from the side, for example "sv_cdescr" and "sv_sdescr". The joins are LEFT JOINs so
    // that a movement whose document is gone still comes back, with blank values, and Movements
    // can report it.
    for (const char side : {'c', 's'}) {
        const bool suppliers = side == 's';
        const std::string p = std::string("sv_") + side;
        // The order of these names fixes the offsets passed to CompanionValue below. Changing the
        // list means changing the offsets and the step of 10 with it.
        for (const char* column : {"h", "l", "descr", "tliq", "up", "d1", "d2", "d3", "n", "n2"})
            columns.push_back(p + column);
        joins += " LEFT JOIN (SELECT rfi AS " + p + "h FROM " + (suppliers ? m_SupplierHeads : m_CustomerHeads).TableName() +
                 ") " + p + "ht ON " + p + "h=kmv_dhd";
        joins += " LEFT JOIN (SELECT rfi AS " + p + "l, dit_descr AS " + p + "descr, dit_tliq AS " + p + "tliq, dit_up AS " +
                 p + "up, dit_dsc1 AS " + p + "d1, dit_dsc2 AS " + p + "d2, dit_dsc3 AS " + p + "d3 FROM " +
                 (suppliers ? m_SupplierLines : m_CustomerLines).TableName() + ") " + p + "lt ON " + p + "l=kmv_dit";
        // The entity's key "e" serves the join alone and is not among the columns read. For entity
        // 0 nothing joins and the names stay blank.
        joins += " LEFT JOIN (SELECT rfi AS " + p + "e, ent_name AS " + p + "n, ent_name2 AS " + p + "n2 FROM " +
                 (suppliers ? m_Suppliers : m_Customers).TableName() + ") " + p + "et ON " + p + "e=kmv_ent AND kmv_ent<>0";
    }
    m_Moves.AddCompanionColumns(columns, joins);
    if (!m_Moves.RSOpen())
        return false;
    // One line structure serves all rows. Each row overwrites the unit price and the three
    // discounts, which carry the joined values into NetPrice.
    auto line = std::make_unique<dit_stru>();
    while (m_Moves.RSFetch()) {
        ServiceMove row;
        row.service = m_Moves.GetInt("kmv_kit");
        row.letter = m_Moves.GetStr("kmv_ety")[0];
        row.doctype = m_Moves.GetStr("kmv_doctype");
        row.series = m_Moves.GetStr("kmv_ser");
        row.number = m_Moves.GetStr("kmv_sqno");
        row.type = m_Moves.GetStr("kmv_type");
        row.date = m_Moves.GetDateTime("kmv_dt");
        row.header = m_Moves.GetInt("kmv_dhd");
        row.entity = m_Moves.GetInt("kmv_ent");
        row.quantity = m_Moves.GetQty("kmv_qty");
        const std::string& doctype = row.doctype;
        // The second letter of the document type picks the side: with "s" the description is read
        // at 10 + 2 = 12, otherwise at 2. The same ids may exist in both sides' tables, so the
        // joined values of the other side must not be used.
        const size_t at = doctype.size() > 1 && doctype[1] == 's' ? 10 : 0;
        // True when both the header and the line were found; either one missing makes the document
        // incomplete.
        row.document = *m_Moves.CompanionValue(at) && *m_Moves.CompanionValue(at + 1);
        row.description = m_Moves.CompanionValue(at + 2);
        row.amount = CDecimal(m_Moves.CompanionValue(at + 3));
        line->dit_up = CDecimal(m_Moves.CompanionValue(at + 4));
        line->dit_dsc1 = CDecimal(m_Moves.CompanionValue(at + 5));
        line->dit_dsc2 = CDecimal(m_Moves.CompanionValue(at + 6));
        line->dit_dsc3 = CDecimal(m_Moves.CompanionValue(at + 7));
        row.netPrice = NetPrice(*line);
        row.name = m_Moves.CompanionValue(at + 8);
        row.name2 = m_Moves.CompanionValue(at + 9);
        // The group follows the movement's own letter from kmv_ety, whereas the joined columns
        // followed the document type.
        m_moves[{row.service, row.letter}].push_back(std::move(row));
    }
    m_Moves.RSClose();
    // A fetch that fails ends the loop just as the last row does. This test tells them apart
    // before the ids are marked as read.
    if (m_MovesDB.Error())
        return false;
    // Every requested id is marked, so a service without movements is not read again. For "12,7"
    // the first pass takes 12 and moves to position 3, the second takes 7 and moves to 5, past the
    // size of 4, which ends the loop.
    for (size_t from = 0; from <= ids.size();) {
        const size_t comma = std::min(ids.find(',', from), ids.size());
        m_movesRead.insert(std::atol(ids.c_str() + from));
        from = comma + 1;
    }
    return true;
}

// Goes through one side's movements of the current service. With checkOnly it stops at the first
// listed movement and writes nothing; otherwise it draws them all with a total. The result is
// whether there was one, and a failed read also gives false.
bool CServiceList::Movements(char letter, bool checkOnly)
{
    const long service = GetInt("rfi");
    // A service outside the last block read, or one whose block failed, is read alone here. That
    // read replaces the cached block.
    if (!m_movesRead.count(service) && !ReadMoves(std::to_string(service)))
        return false;
    const auto read = m_moves.find({service, letter});
    const bool customers = letter == 'c';
    bool found = false;
    CDecimal total;
    CHtml table;
    // An empty list to loop over when the service has no entry for this side, so the range stays a
    // reference and no rows are copied.
    static const std::vector<ServiceMove> none;
    for (const ServiceMove& row : read == m_moves.end() ? none : read->second) {
        const std::string& doctype = row.doctype;
        if (!services::ListedDocument(doctype.c_str()))
            continue;
        const bool supplierDocument = doctype.size() > 1 && doctype[1] == 's';
        // The line and entity objects supply only the column titles below; the values come from
        // the stored row.
        CDocItems& line = supplierDocument ? m_SupplierLines : m_CustomerLines;
        CEntityFile& entity = supplierDocument ? m_Suppliers : m_Customers;
        // Such a row is reported and skipped before "found" is set, so a service with no other
        // movements stays out of the report.
        if (!row.document) {
            TrackError(errProgram, "%s: %s %s", qvString2(nullptr, "_sNo_contents"), row.series.c_str(),
                       row.number.c_str());
            continue;
        }
        found = true;
        if (checkOnly)
            break;
        const long entityId = row.entity;

        const bool outgoing = services::OutgoingMove(row.type.c_str()[0]);
        const CDecimal& amount = row.amount;
        // Outgoing moves add and the others subtract: 100 outgoing and 30 incoming give 70. The
        // incoming amount is printed with a "-" in front, while the total carries its own sign.
        total = outgoing ? total + amount : total - amount;
        const char* sign = outgoing ? "" : "-";

        // The table starts with the first row to be drawn, so a side without rows leaves no empty
        // table. Its titles are those of that first row's document side.
        if (!table.TableBegan()) {
            table.TableBegin("gen-table", 100);
            table.SetAlternatingRowColor(acAlternate);
            table.RowBegin();
            services::TitleCell(table, services::Label(line, "dit_descr"), caLeft, 25);
            services::TitleCell(table, services::Label(m_Moves, "kmv_dt"), caLeft, 10);
            services::TitleCell(table, qvString2(nullptr, "_sDocument"), caLeft, 8);
            services::TitleCell(table, services::Label(entity, "ent_name"), caLeft, 25);
            services::TitleCell(table, services::Label(m_Moves, "kmv_qty"), caRight);
            services::TitleCell(table, services::Label(line, "dit_up"), caRight);
            services::TitleCell(table, services::Label(line, "dit_tliq"), caRight);
            table.RowEnd();
        }
        table.RowBegin();
        table.CellBeginL(1);
        cgiData(row.description.c_str());
        table.CellEnd();
        table.CellBeginL(1);
        cgiouts(row.date.FormatDate());
        table.CellEnd();
        services::DocumentCell(table, doctype.c_str(), row.header, row.series.c_str(), row.number.c_str());
        services::EntityCell(table, entityId, customers ? "C" : "V", row.name.c_str(), row.name2.c_str());
        services::AmountCell(table, row.quantity, sign);
        // The net price has no sign of its own; the direction shows in the quantity and the
        // amount.
        services::AmountCell(table, row.netPrice, "");
        services::AmountCell(table, amount, sign);
        table.RowEnd();
    }
    if (table.TableBegan()) {
        table.SetAlternatingRowColor(acPlainRows);
        table.RowBegin();
        // The label spans six of the seven columns, leaving the last for the total under the
        // amounts.
        table.CellBeginR(6);
        cgiouts(qvString2(nullptr, "_sItem_Total"));
        table.CellEnd();
        services::AmountCell(table, total, "");
        table.RowEnd();
        table.TableEnd();
        // Adds this side to the report's running total. A checkOnly pass begins no table and so
        // cannot count a movement twice.
        m_decTotal = m_decTotal + total;
    }
    return found;
}
