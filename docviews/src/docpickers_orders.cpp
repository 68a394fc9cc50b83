// The pending order lines picker: the open lines of the entity's orders and consignments, or for a
// supplier order the replenishment list of every customer's open order lines.

#include "docpickers.h"

#include "docpickers_page.h"

#include "docprices.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"
#include "params.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include "basicapp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The first column of a one-row query on the process-wide database; "" when there is none.
std::string FirstValue(const std::string& statement)
{
    CMyDB* db = GetDatabase();
    // The statement is passed as an argument, so a percent sign in it is not taken for a format. A
    // missing database, a failed query and an empty result all give the same empty text.
    if (!db || !db->Open("%s", statement.c_str()))
        return "";
    std::string value = db->Fetch() ? db->GetColValue(1) : "";
    db->Close();
    return value;
}

// Indexed directly by m_nRowColor, which must stay between 0 and 2: 0 and 2 are the warnings, 1 is
// the normal row.
const char* const kRowClasses[] = {"redwarn", "subtil", "subwarn"};

std::string Number(const CDecimal& value) { return value.ToString(-1); }

}  // namespace

// Both tables start on the side of the picker's own document. CursorOpen builds them again,
// because a replenishment list reads customer orders from a supplier document.
COrdersSearch::COrdersSearch()
    : m_pLines(std::make_unique<CDocItems>(nullptr, HeadTable().GetLetter())),
      m_pHeads(std::make_unique<CDocHead>(nullptr, HeadTable().GetLetter())),
      m_cSide(static_cast<char>(HeadTable().GetLetter()))
{
    // The company's number of line discounts of the side decides the discount columns.
    long discounts = 0;
    if (CSysCompany* company = GetCompany())
        discounts = company->GetInt(m_cSide == 's' ? "cmp_s_s_dsc2" : "cmp_s_c_dsc2");
    // Derived from one number, so a later discount is never on without the earlier ones: 2
    // switches on the first and second and leaves the third off. Without a company the number is 0
    // and there are no discount columns.
    m_bDsc1 = discounts > 0;
    m_bDsc2 = discounts > 1;
    m_bDsc3 = discounts > 2;
}

COrdersSearch::~COrdersSearch() { CursorClose(); }

// The warehouse, the entity, the target document and the series must be set before ListItems,
// because CursorOpen builds its query from them and ReadBlock and ListRow read them for each line.
bool COrdersSearch::SelectItem()
{
    BeginPickerPage();
    m_warehouse = std::strtoul(ExportIfSet(Session, "kwh"), nullptr, 10);
    m_entityFilter = std::strtoul(ExportIfSet(Session, "ent"), nullptr, 10);
    m_target = static_cast<unsigned long>(GetCGILong("target"));
    m_State.SetState(modeSelect);

    ChoosePickerSeries(SeriesTable(), m_selSeries, m_target);
    SetListAll(true);
    // When the list does not come about, the title and end rows are drawn here, so the page still
    // has its heading and the boxes with which the user can change the choice.
    if (!CBasicBrowser::ListItems(__FILE__, __LINE__)) {
        ListRow(lrTitle);
        ListRow(lrEnd);
    }
    // The number of the last row, as used in the names item_0, item_1 and so on. None is -1,
    // because 0 is a real row.
    cgiHiddenInput("item_rowmax", Listed() ? static_cast<long>(LastListed()) : -1L);
    EndPickerPage();
    return true;
}

// Does two things for each letter: it adds an alternative to the condition and registers the type
// with m_origins. For "ON" after dhd_s_tmp='0' the result is dhd_s_tmp='0' AND (dhd_dty='O' OR
// dhd_dty='N'). At least one letter must be nonzero, or the brackets would be empty and the SQL
// invalid.
void COrdersSearch::AddDocTypesToWhereClause(std::string& condition, const char* letters, unsigned count)
{
    if (!condition.empty())
        condition += " AND ";
    condition += "(";
    bool first = true;
    for (unsigned i = 0; i < count; ++i) {
        if (!letters[i])
            continue;
        condition += strfmt("%sdhd_dty='%c'", first ? "" : " OR ", letters[i]);
        first = false;
        m_origins.AddValidType(std::string(1, letters[i]).c_str());
    }
    condition += ")";
}

bool COrdersSearch::OpenLines(const std::string& statement)
{
    // A query still open is closed first, so the flag always speaks of the latest statement.
    CursorClose();
    m_bLinesOpen = m_dbLines.Open("%s", statement.c_str());
    return m_bLinesOpen;
}

// May be called repeatedly, since the flag guards the close. The block is emptied too, so that
// CursorFetch cannot hand out lines of the previous query.
void COrdersSearch::CursorClose()
{
    if (m_bLinesOpen)
        m_dbLines.Close();
    m_bLinesOpen = false;
    m_block.clear();
    m_blockAt = 0;
}

// Stores the choices posted with the form, decides from the series which orders are wanted, and
// opens a query that yields only record numbers. CursorFetch then does the filtering that SQL does
// not.
bool COrdersSearch::CursorOpen()
{
    m_cSide = static_cast<char>(HeadTable().GetLetter());
    const char entity = static_cast<char>(Frame.GetEntType());
    // ListItem wrote these boxes with a hidden record number beside each. The ticks are stored
    // before the list is built, so that it follows the new choice. A series document letter I,
    // entity c and record 12 give the name ord_Ic-0012, and ListItem must build the same name to
    // find the value again.
    const long saved = GetCGILong("order_max");
    for (long i = 0; i < saved; ++i) {
        const std::string rfi = strfmt("ser_%ldrfi", i), box = strfmt("ser_%ld", i);
        const std::string name = strfmt("ord_%c%c-%04ld", m_selSeries.ser_doc[0], entity, GetCGILong(rfi.c_str()));
        CParams::Save(name.c_str(), GetFormCheckBoxSingle(box.c_str()) ? 1 : 0);
    }
    std::string condition = "dhd_s_tmp='0'";
    // The type letter of the target series selects the source: I, M and S take types O and N, N
    // and T take only O. F, O and Q on the supplier side switch to replenishment, and other
    // letters are refused with an error.
    const char kind = m_selSeries.ser_typcod[0];
    const char* letters = nullptr;
    if (kind && std::strchr("IMS", kind))
        letters = "ON";
    else if (kind && std::strchr("NT", kind))
        letters = "O";
    else if (kind && std::strchr("FOQ", kind) && m_cSide == 's')
        m_bReplenish = true;
    else {
        TrackError(errInvalidInput, "%s", Text("_sDocument_Series"));
        return false;
    }
    char lineSide = m_cSide;
    std::string order = " ORDER BY dhd_dt,dhd_ser,dhd_sqno,dit_pos";
    if (m_bReplenish) {
        // A browser does not send an unticked box, so its absence means "off" only when the form
        // was submitted. On a first visit the profile's value stands.
        if (FormDataSubmited())
            UserProfile.Set("o_aggr", GetFormCheckBoxSingle("o_aggr") ? "1" : "0");
        m_bAggregate = std::atol(UserProfile.Get("o_aggr")) != 0;
        AddDocTypesToWhereClause(condition, "O", 1);
        // The lines to replenish are customer order lines, so the query and both tables use side
        // c, while m_cSide keeps the side of the target document.
        lineSide = 'c';
        // Aggregation depends on this order: CursorFetch holds one pending article and adds up
        // neighbouring lines only. Sorted by date, the same article would come out several times.
        if (m_bAggregate)
            order = " ORDER BY dit_itm,dit_kit_id";
    } else {
        AddDocTypesToWhereClause(condition, letters, static_cast<unsigned>(std::strlen(letters)));
        condition += strfmt(" AND dhd_ent=%lu", m_entityFilter);
    }
    const EntTypeEnum side = static_cast<EntTypeEnum>(lineSide);
    m_pHeads = std::make_unique<CDocHead>(nullptr, side);
    m_pLines = std::make_unique<CDocItems>(nullptr, side);
    // Only the two record numbers are selected; ReadBlock fetches the full rows in groups. In the
    // LIKE patterns each underscore matches one character, so the status must have six characters
    // and begin with 0 or 2.
    const std::string statement = strfmt("SELECT doc.rfi, item.rfi FROM doc_%c_dhd doc, doc_%c_dit item WHERE ",
                                         lineSide, lineSide) +
                                  condition +
                                  " AND (dhd_s_stt LIKE '0_____' OR dhd_s_stt LIKE '2_____') AND dit_dhd=doc.rfi" + order;
    if (!OpenLines(statement))
        return false;
    // Cleared for the new query, since an end or a pending article left from an earlier one would
    // stop CursorFetch or add a foreign row.
    m_bEnd = m_bAggregatePending = false;
    m_origins.Initialize(Frame.GetEntType());
    return true;
}

// Open demand less stock, plus the security stock, less kit_pnd_po. With 10 open, 4 in stock, a
// security stock of 2 and 3 in kit_pnd_po, 5 are needed. The result can be negative; TakeLine
// handles that.
CDecimal COrdersSearch::CalculateNeededQuantity() const
{
    return m_line.dit_qty - m_kitRec.kit_stock + m_kitRec.kit_sec - m_kitRec.kit_pnd_po;
}

// Puts the purchase price terms into the current line, from the terms read with the block where
// they apply and otherwise by a lookup for this line. ListRow clears the sales prices first.
bool COrdersSearch::CalculateReorderPrices()
{
    // The second character is written below, so a shorter status is padded to six: "P" becomes P
    // with five blanks, and then PC with four.
    if (std::strlen(m_line.dit_s_stt) < 2) {
        // Padded from a copy: a text may not be formatted into itself.
        const std::string status = m_line.dit_s_stt;
        std::snprintf(m_line.dit_s_stt, sizeof m_line.dit_s_stt, "%-6s", status.c_str());
    }
    m_line.dit_s_stt[1] = 'C';   // a purchase move
    // An article of the block was asked for with the others; one of an aggregate begun in an earlier
    // block reads its own.
    const long article = static_cast<long>(m_kitRec.rfi);
    if (m_bBlockTerms && m_blockArticlesAsked.count(m_kitRec.rfi) != 0) {
        // No entry here means the completed block read found no terms for this article, so null is
        // passed on instead of asking the database again.
        const auto found = m_blockTerms.find(article);
        SetSuggestedCostPrice(m_line, m_kitRec, found == m_blockTerms.end() ? nullptr : found->second.get());
        return true;
    }
    // The line comes from a customer's order. A copy of its header gets the supplier as its
    // entity, so the price is looked up for the supplier and m_docRec keeps the customer.
    dhd_stru header = m_docRec;
    header.dhd_ent = static_cast<long>(m_entityFilter);
    SetSuggestedCostPrice(m_line, header, m_kitRec);
    return true;
}

namespace {

// The rows of `table` whose record numbers are listed in `ids` (comma-separated) into `rows` by record
// number; false when the read fails (tracked).
template <typename Table, typename Record>
bool ReadRows(Table& table, const std::string& ids, std::map<unsigned long, std::unique_ptr<Record>>& rows)
{
    if (!table.RSDeclare(__FILE__, __LINE__))
        return false;
    // The list must not be empty, because IN () is not valid SQL. ReadBlock ensures this: a
    // nonempty block has headers and lines, and it tests the articles first.
    table.SetWhereClause((std::string(table.TableName()) + ".rfi IN (" + ids + ")").c_str());
    if (!table.RSOpen())
        return false;
    while (table.RSFetch()) {
        auto row = std::make_unique<Record>();
        table.GetData(*row);
        rows[static_cast<unsigned long>(row->rfi)] = std::move(row);
    }
    table.RSClose();
    CMyDB* db = table.GetDatabase();
    // The fetch loop ends in the same way at the last row and on a failure, so only the error
    // state tells whether the rows are complete.
    return db && !db->Error();
}

// "a,b,c" of the ids, each once.
std::string IdList(const std::set<unsigned long>& ids)
{
    std::string list;
    for (unsigned long id : ids)
        AppendToList(list, id);
    return list;
}

}  // namespace

// Loads the next group of lines with what they need, so that a list costs a few queries per group
// instead of several per line. It returns false at the end of the query and also when a required
// read fails; CursorFetch stops in both cases.
bool COrdersSearch::ReadBlock()
{
    // A header record is large (its notes alone take 32 KB): a couple of dozen lines are read at a time.
    constexpr size_t kLinesAhead = 24;
    m_block.clear();
    m_blockAt = 0;
    m_blockHeads.clear();
    m_blockLines.clear();
    m_blockArticles.clear();
    m_blockArticlesAsked.clear();
    m_blockHeld.clear();
    m_blockStock.clear();
    m_blockCustomers.clear();
    m_blockTerms.clear();
    m_bBlockTerms = false;
    // The size is tested before Fetch; the other way round, a full block would fetch one more row
    // and lose it.
    while (m_block.size() < kLinesAhead && m_bLinesOpen && m_dbLines.Fetch())
        m_block.emplace_back(std::strtoul(m_dbLines.GetColValue(1), nullptr, 10),
                             std::strtoul(m_dbLines.GetColValue(2), nullptr, 10));
    if (m_block.empty())
        return false;
    // Sets, because lines often share a header: 24 lines from 3 orders load 24 lines and only 3
    // headers.
    std::set<unsigned long> heads, items;
    for (const auto& [head, item] : m_block) {
        heads.insert(head);
        items.insert(item);
    }
    const std::string lines = IdList(items);
    if (!ReadRows(*m_pHeads, IdList(heads), m_blockHeads) || !ReadRows(*m_pLines, lines, m_blockLines))
        return false;
    CMyDB* db = GetDatabase();
    if (m_target != 0 && db) {
        // A line of the target document keeps the record number of its order line in dit_order.
        // These numbers mark lines already taken over, which CursorFetch leaves out. The target is
        // on the picker's side, hence m_cSide even in replenishment.
        if (!db->Open("SELECT dit_order FROM doc_%c_dit WHERE dit_dhd=%lu AND dit_order IN (%s)", m_cSide, m_target,
                      lines.c_str()))
            return false;
        while (db->Fetch())
            m_blockHeld.insert(std::strtoul(db->GetColValue(1), nullptr, 10));
        db->Close();
    }
    for (const auto& entry : m_blockLines) {
        const dit_stru& line = *entry.second;
        // Status P with a positive number marks an article line. What is asked for is remembered
        // apart from what is found, so that a missing article can be told from one that was not
        // looked up.
        if (std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'P' && line.dit_itm > 0)
            m_blockArticlesAsked.insert(static_cast<unsigned long>(line.dit_itm));
    }
    if (!m_blockArticlesAsked.empty() && !ReadRows(m_articles, IdList(m_blockArticlesAsked), m_blockArticles))
        return false;
    // The result of the supplier terms is not tested here, because CalculateReorderPrices can read
    // them line by line. Stock and customer names have no such second way, so their failure fails
    // the block.
    ReadSupplierTerms();
    return ReadWarehouseStock() && ReadCustomers();
}

// Leaves m_bBlockTerms false when it is not needed or does not finish, which sends
// CalculateReorderPrices to its own lookup. An incomplete read therefore never passes for "this
// article has no terms".
void COrdersSearch::ReadSupplierTerms()
{
    if (!m_bReplenish || m_blockArticlesAsked.empty() || !m_supplierTerms.RSDeclare(__FILE__, __LINE__))
        return;
    const std::string where = strfmt("det_ety='s' AND det_ent=%ld AND det_kit IN (%s)", static_cast<long>(m_entityFilter),
                                     IdList(m_blockArticlesAsked).c_str());
    m_supplierTerms.SetWhereClause(where.c_str());
    if (!m_supplierTerms.RSOpen())
        return;
    while (m_supplierTerms.RSFetch()) {
        auto row = std::make_unique<det_stru>();
        m_supplierTerms.GetData(*row);
        const long article = row->det_kit;
        // The first row of an article is kept; emplace ignores further rows with the same article.
        m_blockTerms.emplace(article, std::move(row));
    }
    m_supplierTerms.RSClose();
    CMyDB* db = m_supplierTerms.GetDatabase();
    m_bBlockTerms = db && !db->Error();
}

// Without a chosen warehouse or without articles there is nothing to read, and that counts as
// success. Articles with no stock row stay out of the map and are shown as zero by
// TakeBlockValues.
bool COrdersSearch::ReadWarehouseStock()
{
    CMyDB* db = GetDatabase();
    if (m_warehouse == 0 || m_blockArticlesAsked.empty() || !db)
        return true;
    if (!db->Open("SELECT kwi_kit, kwi_stock FROM stk_wh_stt WHERE kwi_kwh=%lu AND kwi_kit IN (%s)", m_warehouse,
                  IdList(m_blockArticlesAsked).c_str()))
        return false;
    while (db->Fetch())
        m_blockStock.emplace(std::strtoul(db->GetColValue(1), nullptr, 10), CDecimal(db->GetColValue(2)));
    db->Close();
    return !db->Error();
}

bool COrdersSearch::ReadCustomers()
{
    CMyDB* db = GetDatabase();
    // Names are needed only by the replenishment list without aggregation, the one that has a
    // customer column; an aggregated row can cover several customers.
    if (!m_bReplenish || m_bAggregate || !db)
        return true;
    std::set<unsigned long> customers;
    for (const auto& entry : m_blockHeads)
        customers.insert(static_cast<unsigned long>(entry.second->dhd_ent));
    const std::string ids = IdList(customers);
    if (ids.empty())
        return true;
    if (!db->Open("SELECT rfi, ent_name FROM ent_c_ent WHERE rfi IN (%s)", ids.c_str()))
        return false;
    while (db->Fetch())
        m_blockCustomers.emplace(std::atol(db->GetColValue(1)), db->GetColValue(2));
    db->Close();
    return !db->Error();
}

// Must follow the assignment of m_line and m_docRec, whose numbers are the keys. A missing entry
// sets zero or an empty name, so nothing of the previous line remains.
void COrdersSearch::TakeBlockValues()
{
    const auto stock = m_blockStock.find(static_cast<unsigned long>(m_line.dit_itm));
    m_warehouseStock = stock == m_blockStock.end() ? CDecimal(0) : stock->second;
    const auto customer = m_blockCustomers.find(m_docRec.dhd_ent);
    m_customerName = customer == m_blockCustomers.end() ? "" : customer->second;
}

// The needed quantity of the current line, which is taken when something must be bought.
bool COrdersSearch::TakeLine()
{
    // Kept in m_needed because ListRow shows it and posts it as the quantity to buy. An open
    // quantity of 3 against a stock of 10, with no other amounts, gives -7, which becomes 0 and
    // the line is refused.
    m_needed = CalculateNeededQuantity();
    if (m_needed > CDecimal(0))
        return true;
    m_needed = CDecimal(0);
    return false;
}

// Goes through the lines until one passes the filters and leaves it in the current-line members
// for ListRow. Without replenishment each passing line is a row. With it, a row also needs
// something to buy, and with aggregation a row appears only once the next article or the end of
// the query is reached.
bool COrdersSearch::CursorFetch(bool)
{
    while (!m_bEnd && m_bLinesOpen) {
        // Position and size are both 0 after CursorOpen, so the first call reads the first block
        // through this same test. A break leads to the code below the loop, where a pending
        // article is still delivered.
        if (m_blockAt == m_block.size() && !ReadBlock())
            break;
        const auto [head, item] = m_block[m_blockAt++];
        const auto header = m_blockHeads.find(head);
        const auto read = m_blockLines.find(item);
        if (header == m_blockHeads.end() || read == m_blockLines.end())
            return false;
        m_docRec = *header->second;
        // Applies the choice of source series. The replenishment list has no such boxes and takes
        // every series.
        if (!m_bReplenish && !m_origins.Belongs(m_docRec.dhd_ser, m_selSeries.ser_typcod[0], "ord"))
            continue;
        m_line = *read->second;
        if (m_target != 0 && m_blockHeld.count(static_cast<unsigned long>(m_line.rfi)) != 0)
            continue;
        // From here on dit_qty is the open quantity, not the ordered one: 10 ordered with 4 in
        // dit_s_qty leaves 6. Lines with nothing left are skipped.
        m_line.dit_qty = m_line.dit_qty - m_line.dit_s_qty;
        if (!(m_line.dit_qty > CDecimal(0)))
            continue;
        if (m_bReplenish)
            for (const CDecimal& discount : {m_line.dit_dsc1, m_line.dit_dsc2, m_line.dit_dsc3, m_docRec.dhd_dsc})
                m_line.dit_up = CalcUnitPrice(m_line.dit_up, discount);
        // Emptied for each line, so that an article that is not found leaves rfi at 0, which is
        // tested below, and not the data of the previous article.
        m_kitRec = kit_stru{};
        const bool article = std::toupper(static_cast<unsigned char>(m_line.dit_s_stt[0])) == 'P';
        if (article) {
            // An article the block asked for and did not find is gone; any other is read on its own.
            const unsigned long id = static_cast<unsigned long>(m_line.dit_itm);
            if (const auto found = m_blockArticles.find(id); found != m_blockArticles.end())
                m_kitRec = *found->second;
            else if (m_blockArticlesAsked.count(id) == 0 && m_articles.RowLoad(m_line.dit_itm))
                m_articles.GetData(m_kitRec);
        }
        TakeBlockValues();
        if (!m_bReplenish)
            return true;
        // Nothing can be reordered for a line without an article.
        if (!article || m_kitRec.rfi == 0)
            continue;
        if (!m_bAggregate) {
            // Each line is weighed against the whole stock by itself. Two lines of 3 with a stock
            // of 5 and no other amounts are both left out, while aggregated they ask for 6 and
            // list a need of 1.
            if (TakeLine())
                return true;
            continue;
        }
        // The first line only opens the aggregate. For articles 5, 5 and 8 with quantities 2, 3
        // and 4, the second line raises article 5 to 5 pieces, the third delivers it and becomes
        // pending itself, and the code after the loop delivers article 8.
        if (!m_bAggregatePending) {
            m_aggregate = m_line;
            *m_pAggregateDoc = m_docRec;
            m_aggregateKit = m_kitRec;
            m_aggregateStock = m_warehouseStock;
            m_bAggregatePending = true;
            continue;
        }
        if (m_line.dit_itm == m_aggregate.dit_itm) {
            // Only the quantity is added up; the description, the unit and the other fields stay
            // those of the article's first line.
            m_aggregate.dit_qty += m_line.dit_qty;
            continue;
        }
        // The finished article becomes the current line, with the header and article its first line
        // read; this line starts the next one.
        std::swap(m_aggregate, m_line);
        std::swap(*m_pAggregateDoc, m_docRec);
        std::swap(m_aggregateKit, m_kitRec);
        std::swap(m_aggregateStock, m_warehouseStock);
        if (TakeLine())
            return true;
    }
    // Set before the last aggregate is delivered, so the next call skips the loop. As the pending
    // flag is cleared too, that call returns false.
    m_bEnd = true;
    if (m_bAggregate && m_bAggregatePending) {
        m_line = m_aggregate;
        m_docRec = *m_pAggregateDoc;
        m_kitRec = m_aggregateKit;
        m_warehouseStock = m_aggregateStock;
        m_bAggregatePending = false;
        return TakeLine();
    }
    return false;
}

unsigned COrdersSearch::CountCols() const
{
    // The seven fixed columns are the box, order, date, article code, description, unit and
    // quantity. The sum must match the cells ListRow draws, because the full-width rows span it.
    // Replenishment without aggregation, with stock columns, a warehouse and two discounts gives 7
    // + 1 + 4 + 1 + 3 = 16.
    unsigned n = 7;
    if (m_bReplenish && !m_bAggregate)
        ++n;
    if (m_bStockCols)
        n += 1 + (m_warehouse != 0 ? 1 : 0) + (m_bReplenish ? 2 : 0);
    const unsigned discounts = m_bDsc1 ? (m_bDsc2 ? (m_bDsc3 ? 3 : 2) : 1) : 0;
    if (!m_bAggregate)
        n += 1 + (m_bReplenish ? 0 : discounts);
    if (m_bReplenish)
        n += 1 + discounts;
    return n;
}

// Draws a cell from a table field when a column is named, and from the text otherwise. Names
// beginning with dit go to the lines table and others to the headers, so ListRow must have called
// SetData on both. It must also have set m_rowLink and m_nRowColor, which each cell uses for its
// link and class.
void COrdersSearch::DataCell(unsigned span, bool right, const char* column, const char* text)
{
    cgiout("<td class=\"LstDat\"%s colspan=\"%u\">", right ? " align=\"right\"" : "", span);
    cgiout("<a class=\"%s\" title=\"%ld\" onclick=\"oc_selorders('%s', true)\">", kRowClasses[m_nRowColor],
           static_cast<long>(LastListed()) + 1, ScriptStringInAttribute(m_rowLink.c_str()).c_str());
    if (column && std::strncmp(column, "dit", 3) == 0)
        m_pLines->DrawFieldData(column, false, false, nullptr);
    else if (column)
        m_pHeads->DrawFieldData(column, false, false, nullptr);
    else
        cgiData(text);
    cgiouts("</a></td>");
}

void COrdersSearch::TitleCell(unsigned span, bool, const char* column, const char* text)
{
    cgiout("<td class=\"LstTtl\" align=\"center\" colspan=\"%u\">", span);
    if (column && std::strncmp(column, "dit", 3) == 0)
        m_pLines->DrawFieldLabel(column);
    else if (column)
        m_pHeads->DrawFieldLabel(column);
    else
        cgiData(text);
    cgiouts("</td>");
}

void COrdersSearch::ListItem()
{
    const unsigned n = CountCols();
    const char entity = static_cast<char>(Frame.GetEntType());
    // The two cells divide the full width and always add up to it: 7 columns give 4 and 3, 8 give
    // 4 and 4.
    cgiout("<tr bgcolor=\"#E4EAEF\"><td class=\"LstTtl\" align=\"right\" colspan=\"%u\">", (n + 1) / 2);
    if (m_bReplenish) {
        SpanBegin("MiniCtrl");
        cgiInput(ftCheckBox, "MiniCtrl", "o_aggr", "o_aggr", true, 0, 0, 0, m_bAggregate ? "1" : "0",
                 " onclick=\"document.form1.submit()\"", nullptr);
        cgiData(Text("_sAggregate"));
        SpanEnd();
    } else {
        cgiouts("&nbsp;");
    }
    cgiout("</td><td class=\"LstTtl\" align=\"right\" colspan=\"%u\">", n - (n + 1) / 2);
    if (m_bReplenish) {
        cgiouts("&nbsp;</td></tr>");
    } else {
        CMyDB* db = SeriesTable().GetDatabase();
        unsigned k = 0;
        for (const OptionEntry* entry : m_origins.GetSeries().m_Values) {
            const std::string where = "ser_id='" + db->EscapeSQLString(TrimLeft(entry->first.c_str())) +
                                      "' AND ser_ent='" + entity + "' AND ser_lang='" +
                                      db->EscapeSQLString(GetDocLangID()) + "'";
            // A series that cannot be loaded is passed over without raising k, so the box numbers
            // have no gaps. CursorOpen relies on this when it counts from 0 up to order_max.
            if (!SeriesTable().RowLoad(where.c_str()))
                continue;
            ser_stru series{};
            SeriesTable().GetData(series);
            if (k == 0)
                cgiout("%s: ", HtmlEscaped(Text("_sInclude")).c_str());
            std::string value;
            const std::string param = strfmt("ord_%c%c-%04lu", m_selSeries.ser_doc[0], entity, series.rfi);
            const bool stored = CParams::Restore(param.c_str(), value);
            // A series with no stored choice counts as ticked, so a new series is included until
            // the user removes it.
            const bool ticked = !stored || std::atol(value.c_str()) != 0;
            const std::string box = strfmt("ser_%u", k);
            SpanBegin("MiniCtrl");
            cgiInput(ftCheckBox, "MiniCtrl", box.c_str(), box.c_str(), true, 0, 0, 0, ticked ? "1" : "0",
                     " onclick=\"document.form1.submit()\"", nullptr);
            cgiout("%s - %s", HtmlEscaped(series.ser_id).c_str(), HtmlEscaped(series.ser_title).c_str());
            SpanEnd();
            // The box sends only its tick, so the series' record number travels beside it under
            // the same name with rfi added.
            cgiHiddenInput((box + "rfi").c_str(), static_cast<long>(series.rfi));
            ++k;
        }
        cgiHiddenInput("order_max", static_cast<long>(k));
        cgiouts("</td></tr>");
    }
    cgiout("<tr bgcolor=\"#E4EAEF\"><td class=\"LstTtl\" align=\"left\" colspan=\"%u\">", n);
    DrawControlHandled("_aSelect_All", nullptr, "onclick", "sel_orders", "1");
    cgiouts(" &nbsp; ");
    DrawControlHandled("_aSelect", nullptr, "onclick", "sel_orders", "0");
    cgiouts("</td></tr>");
}

void COrdersSearch::WarehouseCell(const char* text, bool right) { DataCell(1, right, nullptr, text); }

// Draws the part of the list that the code names. The title opens the table and any code not
// handled before the data row closes it, so the two must be used as a pair, as SelectItem does for
// a list that failed.
unsigned COrdersSearch::ListRow(unsigned code)
{
    const bool discounts[] = {m_bDsc1, m_bDsc1 && m_bDsc2, m_bDsc1 && m_bDsc2 && m_bDsc3};
    if (code == lrHeader) {
        DocTotals() = dhd_stru{};
        return 1;
    }
    if (code == lrSkipped)
        return 0;
    if (code == lrTitle) {
        const unsigned n = CountCols();
        cgiouts("<table class=\"iLst\" width=\"100%\">");
        cgiout("<tr><td class=\"LstTtl\" align=\"left\" colspan=\"%u\">", n);
        SetListTitle(Text("_sPending_Orders"));
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr>");
        ListItem();
        cgiouts("<tr>");
        cgiouts("<td class=\"LstTtl\" align=\"center\" colspan=\"1\">");
        DrawControlHandled("_sAll", nullptr, "onclick", "select_all", "");
        cgiouts("</td>");
        TitleCell(1, false, nullptr, Text("_sOrder"));
        TitleCell(1, false, "dhd_dt", nullptr);
        if (m_bReplenish && !m_bAggregate)
            TitleCell(1, false, nullptr, Text("_sCustomer"));
        TitleCell(1, false, "dit_kit_id", nullptr);
        TitleCell(1, false, nullptr, Text("_sDescription"));
        if (!m_bAggregate) {
            TitleCell(1, false, nullptr, Text("_sPrice"));
            if (!m_bReplenish)
                for (bool shown : discounts)
                    if (shown)
                        TitleCell(1, false, nullptr, "%");
        }
        TitleCell(1, false, nullptr, Text("_sUnit"));
        TitleCell(1, false, nullptr, Text(m_bReplenish ? "_sSales_Orders" : "_sQty"));
        if (m_bStockCols) {
            if (m_warehouse != 0)
                TitleCell(1, false, nullptr, FirstValue(strfmt("SELECT kwh_id FROM stk_warehouse WHERE rfi=%lu", m_warehouse)).c_str());
            TitleCell(1, false, nullptr, Text("_sStock"));
            if (m_bReplenish) {
                TitleCell(1, false, nullptr, Text("_sSecurity"));
                TitleCell(1, false, nullptr, Text("_sNeeded"));
            }
        }
        if (m_bReplenish) {
            // This is the purchase price with the supplier's discounts. The price column further
            // left holds the customer's price, and aggregation drops that one because the orders
            // may differ.
            TitleCell(1, false, nullptr, Text("_sPrice"));
            for (bool shown : discounts)
                if (shown)
                    TitleCell(1, false, nullptr, "%");
        }
        cgiouts("</tr>");
        m_bSecondRow = false;
        return 1;
    }
    if (code != lrData) {
        cgiouts("</table>");
        return 1;
    }

    // One line.
    m_nRowColor = 1;
    const bool article = std::toupper(static_cast<unsigned char>(m_line.dit_s_stt[0])) == 'P';
    int quantityColor = 1;
    const CDecimal warehouseStock = article ? m_warehouseStock : CDecimal(0);
    if (article) {
        // A chosen warehouse is compared by its own stock, otherwise the article's total counts.
        // With 5 open, a stock of 8 stays normal, 3 gives the second warning and 0 gives the red
        // one.
        const CDecimal stock = m_warehouse != 0 ? warehouseStock : m_kitRec.kit_stock;
        if (m_line.dit_qty > stock)
            quantityColor = stock == CDecimal(0) ? 0 : 2;
    }
    // All inputs of a row start with this name: row 0 has the box item_0_sel and the values
    // item_0, item_0_type and so on.
    const std::string row = strfmt("item_%u", LastListed());
    m_rowLink = row + "_sel";
    // Both tables need the current records before the cells, because the date cell is drawn from
    // the headers table.
    m_pLines->SetData(m_line);
    m_pHeads->SetData(m_docRec);
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecondRow));
    m_bSecondRow = !m_bSecondRow;
    cgiouts("<td class=\"LstDat\" align=\"center\">");
    cgiInput(ftCheckBox, "multisel", m_rowLink.c_str(), m_rowLink.c_str(), true, 0, 0, 0, "0",
             (" onclick=\"oc_selorders('" + ScriptStringInAttribute(m_rowLink.c_str()) + "', false)\"").c_str(), nullptr);
    cgiouts("</td>");
    DataCell(1, false, nullptr, std::string(strfmt("%s %s", m_docRec.dhd_ser, TrimLeft(static_cast<const char*>(m_docRec.dhd_sqno)))).c_str());
    DataCell(1, false, "dhd_dt", nullptr);
    if (m_bReplenish && !m_bAggregate)
        DataCell(1, false, nullptr, m_customerName.c_str());
    DataCell(1, false, nullptr, m_line.dit_kit_id);
    DataCell(1, false, nullptr, std::string(strfmt("%s %s", m_line.dit_descr, m_line.dit_descr2)).c_str());
    // These point into m_line, so after CalculateReorderPrices the same array shows the supplier's
    // discounts in place of the customer's.
    const CDecimal* lineDiscounts[] = {&m_line.dit_dsc1, &m_line.dit_dsc2, &m_line.dit_dsc3};
    if (!m_bAggregate) {
        DataCell(1, true, nullptr, fmtnum_Money(fmtCalcDecimals, 0, m_line.dit_up));
        if (!m_bReplenish)
            for (int i = 0; i < 3; ++i)
                if (discounts[i])
                    DataCell(1, true, nullptr, fmtnum_Decimals(0, 2, 0, *lineDiscounts[i]));
    }
    DataCell(1, false, nullptr, m_line.dit_unit);
    // Changed only now, so the warning colours the quantity and the cells after it but not the
    // start of the row. Supplier documents keep the normal colour throughout.
    if (m_cSide == 'c')
        m_nRowColor = quantityColor;
    DataCell(1, true, nullptr, fmtnum_Quantity(0, 0, m_line.dit_qty));
    if (m_bStockCols) {
        // A zero stock in the warehouse is left blank, while the article's total stock below is
        // shown even at zero.
        if (m_warehouse != 0)
            WarehouseCell(article && !(warehouseStock == CDecimal(0)) ? fmtnum_Quantity(0, 0, warehouseStock) : "", true);
        WarehouseCell(article ? fmtnum_Quantity(0, 0, m_kitRec.kit_stock) : "", true);
        if (m_bReplenish) {
            WarehouseCell(article ? fmtnum_Quantity(0, 0, m_kitRec.kit_sec) : "", true);
            WarehouseCell(article ? fmtnum_Quantity(0, 0, m_needed) : "", true);
        }
    }
    if (!m_bReplenish) {
        // An existing order line is identified by its record number alone. A replenishment row
        // posts # in the same input and sends its type, article, quantity and prices in inputs of
        // their own.
        cgiHiddenInput(row.c_str(), static_cast<long>(m_line.rfi));
    } else {
        // The customer's prices and taxes are cleared before the purchase terms are filled in, so
        // a value the terms do not set is posted as zero and not as the sales value.
        for (CDecimal* value : {&m_line.dit_up, &m_line.dit_dsc1, &m_line.dit_dsc2, &m_line.dit_dsc3, &m_line.dit_tax,
                                &m_line.dit_tax2})
            *value = CDecimal(0);
        CalculateReorderPrices();
        DataCell(1, true, nullptr, fmtnum_Money(fmtCalcDecimals, 0, m_line.dit_up));
        for (int i = 0; i < 3; ++i)
            if (discounts[i])
                DataCell(1, true, nullptr, fmtnum_Decimals(0, 2, 0, *lineDiscounts[i]));
        cgiHiddenInput(row.c_str(), "#");
        cgiHiddenInput((row + "_type").c_str(), m_line.dit_type);
        cgiHiddenInput((row + "_itm").c_str(), m_line.dit_itm);
        // The posted quantity is the needed one, which takes stock into account, and not the open
        // quantity shown in the sales orders column.
        const std::pair<const char*, const CDecimal*> numbers[] = {
            {"_qty", &m_needed},          {"_up", &m_line.dit_up},   {"_dsc1", &m_line.dit_dsc1},
            {"_dsc2", &m_line.dit_dsc2},  {"_dsc3", &m_line.dit_dsc3}, {"_tax", &m_line.dit_tax},
            {"_tax2", &m_line.dit_tax2}};
        for (const auto& [suffix, value] : numbers)
            cgiHiddenInput((row + suffix).c_str(), Number(*value).c_str());
    }
    cgiouts("</tr>");
    m_nRowColor = 1;
    return 1;
}
