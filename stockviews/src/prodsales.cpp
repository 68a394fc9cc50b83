// CProdSales: monthly sales or purchase series of one subject from the stock movements.
#include "prodsales.h"

#include "movetables.h"

#include "currencies.h"
#include "params.h"

#include "errors.h"
#include "kstring.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using movetables::IsEntryType;
using movetables::IsExitType;

}  // namespace

// ---- RepRowStruct -----------------------------------------------------------------------------------------------

void RepRowStruct::Clear()
{
    kind = etNone;
    std::memset(code, 0, sizeof code);
    std::memset(name, 0, sizeof name);
    // Slots 0 to 11 are the months January to December, slot 12 the total of the twelve.
    for (int i = 0; i < 13; ++i) {
        qty[i] = CDecimal();
        amount[i] = CDecimal();
    }
}

// Only figures are added. The kind, code and name stay as they are, so a sum does not take the
// label of a row in it.
void RepRowStruct::Add(const RepRowStruct& other)
{
    for (int i = 0; i < 13; ++i) {
        qty[i] += other.qty[i];
        amount[i] += other.amount[i];
    }
}

// Zeroes the whole field, then copies at most size - 1 bytes, so the text ends in a zero byte. A
// size of 0 returns before that subtraction could wrap. In UTF-8, a size of 4 and the text ab€
// (five bytes) start at length 3; the byte there is a continuation, so the cut moves to 2 and the
// field keeps ab.
void CopyRowText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (!text || size == 0)
        return;
    size_t length = std::strlen(text);
    if (length > size - 1) {
        length = size - 1;
        // A continuation byte at the cut means the character began before it: cut before its lead.
        if (IsQuorinUTF8())
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
    }
    std::memcpy(field, text, length);
}

// ---- CProdSales -------------------------------------------------------------------------------------------------

CProdSales::CProdSales(EntTypeEnum kind)
    : m_nEntType(kind), m_bByEntity(kind != etArticle), m_Entity(nullptr, etNone)
{
    m_Item.SetDatabase(m_dbItem);
    // The entity has a database object of its own because OverviewRow may load a name while the
    // movement cursor is still open.
    m_Entity.SetDatabase(m_dbEntity);
    m_bSkipUninvoiced = CParams::Restore("usr_DlvyOnSales") == 0;
    m_bSkipOrders = CParams::Restore("OrdersOnSales") == 0;
}

CProdSales::~CProdSales() = default;

void CProdSales::InitSalesSeries() { m_Series.Initialize(m_bPurchases ? 's' : 'c'); }

// A totalRow of 0 gives no total row, 1 puts it before the other rows, and another value puts it
// after them. An empty or null currency leaves the figures in the stored currency.
void CProdSales::SetParams(uint32_t record, bool summary, CMyDateTime& from, CMyDateTime& to, unsigned totalRow,
                           const char* currency, bool family)
{
    m_nRecord = record;
    m_bSummary = summary;
    m_dtFrom = from;
    m_dtTo = to;
    m_nTotalRow = totalRow;
    m_sCurrency = currency ? currency : "";
    m_bFamily = family;
}

// An index past the end yields a shared blank row, cleared at each such call: do not keep the
// reference or write to it.
RepRowStruct& CProdSales::GetRow(unsigned index)
{
    if (index < m_Rows.size())
        return m_Rows[index];
    static RepRowStruct beyond;
    beyond.Clear();
    return beyond;
}

bool CProdSales::Counts(const kmv_stru& move)
{
    // A defined series decides by itself, and the two skip settings then have no say. Without one,
    // types B, N and T need an invoice mark when m_bSkipUninvoiced is set, and O is dropped when
    // m_bSkipOrders is set.
    if (m_Series.IsDefined()) {
        if (!m_Series.Belongs(move.kmv_ser))
            return false;
    } else {
        const bool invoiced = move.kmv_chk[0] != 0 && move.kmv_chk[0] != '0';
        switch (move.kmv_doctype[0]) {
        case 'B':
        case 'N':
        case 'T':
            if (m_bSkipUninvoiced && !invoiced)
                return false;
            break;
        case 'O':
            if (m_bSkipOrders)
                return false;
            break;
        default:
            break;
        }
    }
    if (!m_bByEntity && std::strcmp(move.kmv_ety, m_bPurchases ? "s" : "c") != 0)
        return false;
    // Without an invoice date a movement has no month: it is left out of cells and totals alike.
    return !move.kmv_dt_inv.IsEmpty();
}

// Exits add and entries subtract, so goods coming back from a customer lower the sales. Purchases
// come with sign -1, which turns this round: an entry of 5 gives q = -5, and subtracting it adds
// 5. Types that are neither leave the row alone.
void CProdSales::Accumulate(RepRowStruct& row, const kmv_stru& move, int sign)
{
    const char type = move.kmv_type[0];
    if (!IsEntryType(type) && !IsExitType(type))
        return;
    const int month = move.kmv_dt_inv.GetMonth() - 1;
    if (month < 0 || month > 11)
        return;
    const CDecimal hundred(100);
    const CDecimal q = move.kmv_qty * sign;
    // With quantity 2, price 50, discount 10 and cost 30, the amount is 2 * 50 * 90 / 100 = 90 and
    // the margin 2 * (45 - 30) = 30. The discount is a percentage and does not touch the cost.
    CDecimal a;
    if (m_bProfitMargin)
        a = (move.kmv_qty * ((move.kmv_up * (hundred - move.kmv_dsc)) / hundred - move.kmv_uc)) * sign;
    else
        a = ((move.kmv_qty * move.kmv_up) * (hundred - move.kmv_dsc) / hundred) * sign;
    if (IsEntryType(type)) {
        row.qty[month] -= q;
        row.qty[12] -= q;
        row.amount[month] -= a;
        row.amount[12] -= a;
    } else {
        row.qty[month] += q;
        row.qty[12] += q;
        row.amount[month] += a;
        row.amount[12] += a;
    }
}

const char* CProdSales::SubjectColumn() const
{
    if (!m_bByEntity)
        return m_bFamily ? "kmv_fam" : "kmv_kit";
    if (m_nEntType == etSalesRep)
        return "kmv_srep";
    if (m_nEntType == etProject)
        return "kmv_prj";
    return movetables::IsEntityLetter(static_cast<char>(m_nEntType)) ? "kmv_ent" : nullptr;
}

// Has to name the same field as SubjectColumn: ProcessBlock sorts by that column and starts a new
// subject whenever this value changes.
unsigned long CProdSales::SubjectOf(const kmv_stru& move) const
{
    if (!m_bByEntity)
        return static_cast<unsigned long>(m_bFamily ? move.kmv_fam : move.kmv_kit);
    if (m_nEntType == etSalesRep)
        return static_cast<unsigned long>(move.kmv_srep);
    return static_cast<unsigned long>(m_nEntType == etProject ? move.kmv_prj : move.kmv_ent);
}

std::string CProdSales::MovesWhere(const std::string& subjects, bool list) const
{
    const char* column = SubjectColumn();
    if (!column)
        return "";   // no subject of a known kind: nothing to read
    const std::string match = std::string(column) + (list ? " IN (" + subjects + ")" : "=" + subjects);
    std::string where;
    if (!m_bByEntity)
        where = match + " AND kmv_dit_type='P'";
    else if (m_nEntType == etSalesRep)
        where = match + " AND kmv_ety='c'";
    else if (m_nEntType == etProject)
        where = match;
    else
        where = std::string("kmv_ety='") + static_cast<char>(m_nEntType) + "' AND " + match;
    SQLFilterDates(where, "kmv_dt_inv", m_dtFrom, m_dtTo, false);
    return where;
}

// AddMove only compares a movement with the key of the open row, so the order must bring the
// movements of a row together. By date, the years come in one after another.
const char* CProdSales::MovesOrder() const
{
    return m_bSummary ? "kmv_dt_inv" : m_bByEntity ? "kmv_kit_id,kmv_kit,kmv_kit_descr" : "kmv_ent_id";
}

// Reads one subject into m_Rows, adds its sum to total and returns the number of rows, a total row
// included. The result 0 stands for no rows and for a failed read alike.
unsigned CProdSales::ProcessReport(RepRowStruct& total)
{
    m_Rows.clear();
    const std::string where = MovesWhere(std::to_string(m_nRecord), false);
    if (where.empty())
        return 0;

    // A row an entity: their names come in a read of their own rather than one a row.
    m_EntityNames.clear();
    m_bNamesRead = !m_bSummary && !m_bByEntity && movetables::ReadEntityNames(m_dbEntity, where, m_EntityNames);

    CMyDB db;
    CStockMove moves;
    moves.SetDatabase(db);
    if (!moves.RSDeclare(__FILE__, __LINE__))
        return ForgetNames();
    moves.SetWhereClause(where.c_str());
    moves.SetOrderBy(MovesOrder());
    if (!moves.RSOpen())
        return ForgetNames();

    auto move = std::make_unique<kmv_stru>();
    BeginRows();
    while (moves.RSFetch()) {
        moves.GetData(*move);
        AddMove(*move);
    }
    moves.RSClose();
    // The last row has no following movement to close it, so EndRows does. The names are dropped
    // only afterwards, since that row still looks up its own.
    const unsigned rows = EndRows(total);
    ForgetNames();
    return rows;
}

bool CProdSales::ProcessBlock(const std::vector<long>& records, BlockRows& rows)
{
    rows.clear();
    std::string ids;
    for (long record : records)
        AppendToList(ids, record);
    const bool read = ProcessBlock(ids, [&rows](unsigned long record, std::vector<RepRowStruct>& subject,
                                                const RepRowStruct& sum) {
        auto& kept = rows[static_cast<long>(record)];
        kept.first.swap(subject);
        kept.second = sum;
    });
    if (!read)
        rows.clear();
    return read;
}

// Reads many subjects with one query and calls each once per subject that has rows. False may come
// after some calls were made, so a caller has to drop what it collected, as the overload above
// does.
bool CProdSales::ProcessBlock(const std::string& ids, const SubjectRows& each)
{
    m_Rows.clear();
    const std::string where = ids.empty() ? "" : MovesWhere(ids, true);
    if (where.empty())
        return false;
    // The rows of an entity subject are its articles, named by the movements themselves.
    m_EntityNames.clear();
    m_bNamesRead = !m_bSummary && !m_bByEntity && movetables::ReadEntityNames(m_dbEntity, where, m_EntityNames);
    // Without the names the block's rows would read one a row: its subjects read their own instead.
    const bool named = m_bSummary || m_bByEntity || m_bNamesRead;
    CMyDB db;
    CStockMove moves;
    moves.SetDatabase(db);
    if (!named || !moves.RSDeclare(__FILE__, __LINE__)) {
        ForgetNames();
        return false;
    }
    moves.SetWhereClause(where.c_str());
    moves.SetOrderBy(strfmt("%s, %s", SubjectColumn(), MovesOrder()));
    if (!moves.RSOpen()) {
        ForgetNames();
        return false;
    }

    const auto finish = [&](unsigned long record) {
        RepRowStruct sum;
        if (EndRows(sum) != 0)
            each(record, m_Rows, sum);
        m_Rows.clear();
    };
    auto move = std::make_unique<kmv_stru>();
    unsigned long current = 0;
    bool any = false;
    while (moves.RSFetch()) {
        moves.GetData(*move);
        const unsigned long record = SubjectOf(*move);
        if (!any || record != current) {
            if (any)
                finish(current);
            current = record;
            any = true;
            BeginRows();
        }
        AddMove(*move);
    }
    moves.RSClose();
    if (any)
        finish(current);
    ForgetNames();
    // A read that breaks off may end the loop just as the last row does; the error state tells the
    // two apart.
    return !db.Error();
}

void CProdSales::BeginRows()
{
    m_Rows.clear();
    if (!m_first)
        m_first = std::make_unique<kmv_stru>();
    m_first->rfi = 0;
    m_row.Clear();
    m_key = RowKey();
    m_bStarted = false;
}

void CProdSales::CloseRow(kmv_stru& last)
{
    if (m_bSummary) {
        if (m_key.year != 0) {
            // The year travels in kmv_kit_id, where OverviewRow picks up the code. This overwrites
            // the record passed in, which is why callers hand over a copy.
            std::snprintf(last.kmv_kit_id, sizeof last.kmv_kit_id, "%d", m_key.year);
            OverviewRow(m_row, last);
        }
    } else if (m_bStarted && m_first->rfi != 0) {
        OverviewRow(m_row, *m_first);
    }
}

void CProdSales::AddMove(kmv_stru& move)
{
    if (!Counts(move))
        return;
    if (!m_sCurrency.empty()) {
        const char* base = GetDefaultCurrency();
        if (std::strcmp(base, m_sCurrency.c_str()) != 0) {
            // A failed conversion keeps the stored figure; MoneyConvert reports it.
            MoneyConvert(&move.kmv_up, base, move.kmv_up, m_sCurrency.c_str(), move.kmv_dt_inv, nullptr);
            // The cost is converted at the same date as the price, or the margin would subtract
            // one currency from another.
            MoneyConvert(&move.kmv_uc, base, move.kmv_uc, m_sCurrency.c_str(), move.kmv_dt_inv, nullptr);
        }
    }
    RowKey key;
    if (m_bSummary) {
        key.year = move.kmv_dt_inv.GetYear();
    } else if (m_bByEntity) {
        key.lineType = move.kmv_dit_type;
        key.article = move.kmv_kit;
        key.description = move.kmv_kit_descr;
    } else {
        key.entity = move.kmv_ent;
    }
    if (!m_bStarted || !(key == m_key)) {
        if (m_bStarted) {
            // The closing movement carries the year of the row being closed in summary mode.
            auto closing = std::make_unique<kmv_stru>(move);
            CloseRow(*closing);
        }
        // Changed only after CloseRow, which still needs the old key and figures.
        m_key = key;
        *m_first = move;
        m_bStarted = true;
        m_row.Clear();
    }
    Accumulate(m_row, move, m_bPurchases ? -1 : 1);
}

unsigned CProdSales::EndRows(RepRowStruct& total)
{
    if (m_bStarted) {
        auto closing = std::make_unique<kmv_stru>(*m_first);
        CloseRow(*closing);
    }
    if (m_Rows.empty())
        return 0;

    // Summed before the total row goes in, which would otherwise be counted too.
    RepRowStruct sum;
    for (const RepRowStruct& each : m_Rows)
        sum.Add(each);
    total.Add(sum);
    // A summary within one year has a single row equal to the total, so none is added: 2023 alone
    // gives 1 row, while movements in 2022 and 2023 give 2 and the total, 3 in all.
    // CProdSalesSummary::DataRow repeats this test and must change with it.
    if (m_nTotalRow != 0 && (!m_bSummary || m_dtFrom.GetYear() != m_dtTo.GetYear())) {
        if (m_nTotalRow == 1)
            m_Rows.insert(m_Rows.begin(), sum);
        else
            m_Rows.push_back(sum);
    }
    return static_cast<unsigned>(m_Rows.size());
}

// The names read for a report's rows serve that report alone; a row built afterwards reads its own.
unsigned CProdSales::ForgetNames()
{
    m_bNamesRead = false;
    m_EntityNames.clear();
    return 0;
}

void CProdSales::OverviewRow(RepRowStruct& row, kmv_stru& move)
{
    row.kind = m_bByEntity && !m_bSummary ? etArticle : etNone;
    const char* name = "";
    if (m_bSummary) {
        CopyRowText(row.code, sizeof row.code, move.kmv_kit_id);
    } else if (m_bByEntity) {
        CopyRowText(row.code, sizeof row.code, move.kmv_kit_id);
        name = move.kmv_kit_descr;
    } else {
        CopyRowText(row.code, sizeof row.code, move.kmv_ent_id);
        const char letter = movetables::EntityLetterOf(move.kmv_ety);
        bool found = false;
        if (m_bNamesRead) {
            // The names came in one read: an entity missing from it gets an empty name and no load
            // of its own.
            const auto named = m_EntityNames.find({letter, static_cast<long>(move.kmv_ent)});
            CopyRowText(row.name, sizeof row.name, named == m_EntityNames.end() ? "" : named->second.c_str());
            m_Rows.push_back(row);
            return;
        }
        if (letter != 0 && move.kmv_ent != 0) {
            m_Entity.SetLetter(static_cast<EntTypeEnum>(letter));
            found = m_Entity.RowLoad(static_cast<unsigned long>(move.kmv_ent));
        }
        if (found)
            name = m_Entity.GetStr("ent_name");
        else
            m_Entity.RowClear();
    }
    CopyRowText(row.name, sizeof row.name, name);
    m_Rows.push_back(row);
}
