// The totals of document listings: the split by nature, series cells, payment types and tax rates.
#include "listingtotals.h"

#include "docprocessing.h"
#include "docstatus.h"

#include "numfmt.h"
#include "companyswitches.h"
#include "currencies.h"
#include "docitems.h"
#include "mydb.h"
#include "records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

// ---- The split by nature --------------------------------------------------------------------------------------

namespace {

// Takes the tax out of an amount that includes it: 123 at 23 percent is 123 / 1.23 = 100.
CDecimal NetOfTax(const dit_stru& line) { return line.dit_tliq / (CDecimal(1) + line.dit_tax / 100); }

// Converts each amount to the default currency at the document's date and adds it to one of three
// totals that belong to the caller.
class NatureSplit {
public:
    NatureSplit(const char* currency, const CMyDateTime& date, CDecimal& articles, CDecimal& services,
                CDecimal& others)
        : m_currency(currency ? currency : ""), m_date(date), m_articles(articles), m_services(services),
          m_others(others)
    {
    }

    // One amount of a line of that kind; `others` false keeps kinds other than 'P' and 'S' out.
    void Add(char kind, const CDecimal& amount, bool anyKind)
    {
        CDecimal converted(0);
        MoneyConvert(&converted, m_currency.c_str(), amount, GetDefaultCurrency(), m_date, nullptr);
        if (kind == lkArticle)
            m_articles += converted;
        else if (kind == 'S')
            m_services += converted;
        else if (kind == 'T' || anyKind)
            m_others += converted;
    }

private:
    std::string m_currency;
    CMyDateTime m_date;
    // References to the caller's totals: amounts are added to what these already hold, and the
    // totals must outlive this object.
    CDecimal& m_articles;
    CDecimal& m_services;
    CDecimal& m_others;
};

}  // namespace

CNamedDocLines::CNamedDocLines(EntTypeEnum side, bool whole) : m_side(side), m_bWhole(whole) {}

CNamedDocLines::~CNamedDocLines() = default;

// Adds the lines that match the condition to the map, under their document's row number. Whole
// mode reads complete lines through CDocItems; otherwise seven columns are selected and the other
// fields keep their defaults.
bool CNamedDocLines::ReadWhere(const std::string& where, std::map<long, std::vector<dit_stru>>& lines)
{
    // The connection is opened at the first read and kept for the later ones, so a listing that
    // names no documents opens none.
    if (!m_db)
        m_db = std::make_unique<CMyDB>();
    if (m_bWhole) {
        CDocItems items(nullptr, m_side);
        items.SetDatabase(*m_db);
        std::vector<dit_stru> read;
        if (!docengine::ReadLines(items, where, read) || m_db->Error())
            return false;
        // ReadLines keeps each document's lines in their dit_pos, rfi order.
        for (const dit_stru& line : read)
            lines[line.dit_dhd].push_back(line);
        return true;
    }
    if (!m_db->Open("SELECT dit_dhd, dit_s_stt, dit_s_lbl, dit_itm, dit_tliq, dit_tax, dit_s_taxinc FROM doc_%c_dit "
                    "WHERE %s ORDER BY dit_dhd, dit_pos, rfi",
                    static_cast<char>(m_side), where.c_str()))
        return false;
    // One new line copied for each: a line made afresh reads the clock for each of its dates.
    const dit_stru fresh{};
    while (m_db->Fetch()) {
        dit_stru line = fresh;
        // Column numbers start at 1 and follow the order of the SELECT above; a change to one has
        // to be made in the other.
        line.dit_dhd = std::atol(m_db->GetColValue(1));
        std::snprintf(line.dit_s_stt, sizeof line.dit_s_stt, "%s", m_db->GetColValue(2));
        std::snprintf(line.dit_s_lbl, sizeof line.dit_s_lbl, "%s", m_db->GetColValue(3));
        line.dit_itm = std::atol(m_db->GetColValue(4));
        line.dit_tliq = CDecimal(m_db->GetColValue(5));
        line.dit_tax = CDecimal(m_db->GetColValue(6));
        std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", m_db->GetColValue(7));
        lines[line.dit_dhd].push_back(line);
    }
    m_db->Close();
    // The loop ends on an error as well as at the last row, so the error state tells a complete
    // read from a broken one.
    return !m_db->Error();
}

// Reads the lines of many documents in a few queries, so that Read can answer from memory. Each
// call drops what the one before had read.
bool CNamedDocLines::ReadAhead(const std::vector<unsigned long>& documents)
{
    m_ahead.clear();
    m_aheadIds.clear();
    std::vector<unsigned long> ids = documents;
    // Sorted for the binary search in Read, and without duplicates so that no document's lines are
    // read twice: 7, 3, 7 becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const std::string& list : docengine::IdLists(ids)) {
        if (!ReadWhere("dit_dhd IN (" + list + ")", m_ahead)) {
            // A partial result is thrown away. The list of known documents is still empty at this
            // point, so Read goes back to one query per document.
            m_ahead.clear();
            return false;
        }
    }
    m_aheadIds = std::move(ids);
    return true;
}

// Appends to `lines` without clearing it, so the caller passes an empty vector to get one document
// alone.
bool CNamedDocLines::Read(long document, std::vector<dit_stru>& lines)
{
    // Membership is tested on the list of documents, not on the map: a document read ahead that
    // has no lines gives success with nothing added, and no query. The sign is tested first
    // because a negative number would turn into a huge one in the cast.
    if (document > 0 && std::binary_search(m_aheadIds.begin(), m_aheadIds.end(), static_cast<unsigned long>(document))) {
        if (const auto found = m_ahead.find(document); found != m_ahead.end())
            lines.insert(lines.end(), found->second.begin(), found->second.end());
        return true;
    }
    std::map<long, std::vector<dit_stru>> read;
    if (!ReadWhere("dit_dhd=" + std::to_string(document), read))
        return false;
    if (const auto found = read.find(document); found != read.end())
        lines.insert(lines.end(), found->second.begin(), found->second.end());
    return true;
}

// Reads the document's own lines and passes them on; if that read fails the three totals stay as
// they were.
void TotalizeByNature(EntTypeEnum side, uint32_t document, const char* currency, CMyDateTime date,
                      CDecimal& articles, CDecimal& services, CDecimal& others)
{
    CDocItems items(nullptr, side);
    std::vector<dit_stru> lines;
    if (!docengine::ReadLines(items, "dit_dhd=" + std::to_string(document), lines))
        return;
    CNamedDocLines named(side);
    TotalizeLinesByNature(lines, named, currency, date, articles, services, others);
}

// A line that stands for another document is replaced by that document's lines, while any other
// line counts with its own amount. The replacement goes one level deep: lines of a named document
// are not followed further.
void TotalizeLinesByNature(const std::vector<dit_stru>& lines, CNamedDocLines& named, const char* currency,
                           CMyDateTime date, CDecimal& articles, CDecimal& services, CDecimal& others)
{
    NatureSplit split(currency, date, articles, services, others);
    const bool salesTax = GlobalSalesTaxEnabled();
    for (const dit_stru& line : lines) {
        const char kind = LineKind(line.dit_s_stt);
        if (kind != lkDocument) {
            if (line.dit_tliq.IsZero())
                continue;
            // The amount is reduced only if the line is marked as including tax and the company
            // works with sales tax: a line of 123 at 23 percent then counts as 100, and otherwise
            // as 123.
            const bool included = salesTax && line.dit_s_taxinc[0] == '2';
            split.Add(kind, included ? NetOfTax(line) : line.dit_tliq, true);
            continue;
        }
        if (line.dit_s_lbl[0] == 'V' || line.dit_s_lbl[0] == 'U')
            continue;
        // Made anew for each line, because Read appends and the lines of the previous document
        // would be counted again.
        std::vector<dit_stru> namedLines;
        if (!named.Read(line.dit_itm, namedLines))
            continue;
        for (const dit_stru& namedLine : namedLines) {
            if (namedLine.dit_tliq.IsZero())
                continue;
            const bool included = namedLine.dit_s_taxinc[0] == '2';   // whatever the company's setting
            split.Add(LineKind(namedLine.dit_s_stt), included ? NetOfTax(namedLine) : namedLine.dit_tliq, false);
        }
    }
}

// ---- Series totals --------------------------------------------------------------------------------------------

namespace {

// The header amounts a cell sums, in the order they are added, as the header holds them (unsigned).
const std::pair<CDecimal AccumArrayStruct::*, CDecimal dhd_stru::*> kHeaderSums[] = {
    {&AccumArrayStruct::sum_liq, &dhd_stru::dhd_liq},
    {&AccumArrayStruct::sum_tot, &dhd_stru::dhd_tot},
    {&AccumArrayStruct::sum_tot_prov, &dhd_stru::dhd_tot_prov},
    {&AccumArrayStruct::sum_cred_amt, &dhd_stru::dhd_cred_amt},
    {&AccumArrayStruct::sum_dsc_f, &dhd_stru::dhd_dsc_f},
    {&AccumArrayStruct::sum_ok, &dhd_stru::dhd_ok},
    {&AccumArrayStruct::sum_sh, &dhd_stru::dhd_sh},
    {&AccumArrayStruct::sum_irsnet, &dhd_stru::dhd_irsnet},
    {&AccumArrayStruct::sum_taxes2, &dhd_stru::dhd_taxes2},
    {&AccumArrayStruct::sum_taxes3, &dhd_stru::dhd_taxes3},
    {&AccumArrayStruct::sum_liq2, &dhd_stru::dhd_liq},
    {&AccumArrayStruct::sum_taxes, &dhd_stru::dhd_taxes},
};

}  // namespace

// Adds one document to a cell. The three nature amounts must be zero on entry, because the split
// adds to them and the result is then multiplied by the sign and added to the cell. A void
// document leaves them untouched.
void CMyAccumulator::Accumulate(AccumArrayStruct& cell, const dhd_stru& header, int sign, CDecimal& articles,
                                CDecimal& services, CDecimal& others)
{
    const bool first = cell.doc_count == 0;
    ++cell.doc_count;
    // The first document sets both ends of each range, so that the empty values of a new cell
    // never take part in a comparison.
    if (first) {
        cell.first_dt = cell.last_dt = header.dhd_dt;
        cell.min_sqno = cell.max_sqno = header.dhd_sqno;
    } else {
        if (header.dhd_dt < cell.first_dt)
            cell.first_dt = header.dhd_dt;
        if (header.dhd_dt > cell.last_dt)
            cell.last_dt = header.dhd_dt;
        if (cell.min_sqno.compare(header.dhd_sqno) > 0)
            cell.min_sqno = header.dhd_sqno;
        if (cell.max_sqno.compare(header.dhd_sqno) < 0)
            cell.max_sqno = header.dhd_sqno;
    }
    // A void document still counts in doc_count and widens the ranges of dates and numbers, but
    // adds no amount.
    if (header.dhd_s_stt[0] == 'n') {
        ++cell.void_count;
        return;
    }
    for (const auto& [sum, amount] : kHeaderSums)
        cell.*sum += header.*amount;
    // Lines handed over by the caller save a query; without them the document's lines are read
    // here.
    if (m_lines && m_named)
        TotalizeLinesByNature(*m_lines, *m_named, header.dhd_cur, header.dhd_dt, articles, services, others);
    else
        TotalizeByNature(static_cast<EntTypeEnum>(header.dhd_typcod[1]), static_cast<uint32_t>(header.rfi),
                         header.dhd_cur, header.dhd_dt, articles, services, others);
    // With sign -1 a split of 80 goes back to the caller as -80 and lowers the cell by 80. The
    // sums from kHeaderSums above do not take the sign.
    articles = articles * sign;
    services = services * sign;
    others = others * sign;
    cell.articles += articles;
    cell.services += services;
    cell.others += others;
    // The map serves as a set of the warehouses seen; 0 means that the header names none.
    if (header.dhd_loc != 0)
        cell.warehouses[static_cast<uint32_t>(header.dhd_loc)] = 1;
}

void CMyAccumulator::AccumulateDoc(const dhd_stru& header, int sign, CDecimal& articles, CDecimal& services,
                                   CDecimal& others)
{
    m_lines = nullptr;
    m_named = nullptr;
    Add(header, sign, articles, services, others);
}

void CMyAccumulator::AccumulateDoc(const dhd_stru& header, int sign, const std::vector<dit_stru>& lines,
                                   CNamedDocLines& named, CDecimal& articles, CDecimal& services, CDecimal& others)
{
    // The pointers are valid only during this call. They are cleared afterwards so that nothing
    // refers to the caller's lines once those are gone.
    m_lines = &lines;
    m_named = &named;
    Add(header, sign, articles, services, others);
    m_lines = nullptr;
    m_named = nullptr;
}

// Puts the document in the cell of its series. A series not held yet closes the last cell and
// opens a new one: with documents of series A, A, B, the third makes A's totals ready.
void CMyAccumulator::Add(const dhd_stru& header, int sign, CDecimal& articles, CDecimal& services, CDecimal& others)
{
    // Totals not collected since the previous document are given up here, so TotalsAvailable has
    // to be asked after each one.
    m_bCompleted = false;
    for (AccumArrayStruct& cell : m_cells) {
        if (cell.series == header.dhd_ser) {
            Accumulate(cell, header, sign, articles, services, others);
            return;
        }
    }
    // While the last series was blank its cell is not closed, but stays until the end of the
    // listing.
    if (!m_series.empty() && !m_cells.empty()) {
        m_completed = m_cells.back();
        m_bCompleted = true;
        m_cells.pop_back();
    }
    AccumArrayStruct cell;
    Accumulate(cell, header, sign, articles, services, others);
    cell.series = header.dhd_ser;
    m_series = header.dhd_ser;
    m_cells.push_back(std::move(cell));
}

// Ask after each document with `end` false, and after the last one with `end` true until the
// answer is false. A series closed by the last document comes first, then the remaining cells from
// the back, each removed as it is given out.
bool CMyAccumulator::TotalsAvailable(AccumArrayStruct& cell, bool end)
{
    if (m_bCompleted) {
        cell = m_completed;
        m_bCompleted = false;
        return true;
    }
    if (!end || m_cells.empty())
        return false;
    m_completed = m_cells.back();
    cell = m_completed;
    m_cells.pop_back();
    return true;
}

// ---- Payment types --------------------------------------------------------------------------------------------

void CPaymentAccum::AccumulatePaiment(const char* payType, CDecimal amount)
{
    // A null type is treated as the empty one, so both add to the same cell. Cells keep the order
    // in which their types first appeared.
    const std::string type = payType ? payType : "";
    for (PaymentCell& cell : m_cells) {
        if (cell.pay_type == type) {
            cell.amount += amount;
            return;
        }
    }
    m_cells.push_back({type, amount});
}

// Starts the walk that GetNext continues; null when nothing was added. The pointers lead into the
// vector, so adding a new payment type during the walk can make them invalid.
PaymentCell* CPaymentAccum::GetFirst()
{
    m_cursor = 0;
    return m_cells.empty() ? nullptr : &m_cells.front();
}

PaymentCell* CPaymentAccum::GetNext()
{
    // The cursor stops at the end, so further calls go on answering null until GetFirst starts
    // again.
    if (m_cursor < m_cells.size())
        ++m_cursor;
    return m_cursor < m_cells.size() ? &m_cells[m_cursor] : nullptr;
}

// ---- Tax rates ----------------------------------------------------------------------------------------------

CListingTaxes::CListingTaxes()
{
    const CCurrency* currency = GetCurrency();
    // Two decimals are used when no currency is set.
    m_decimals = currency ? currency->GetDecimals() : 2;
}

void CListingTaxes::AddItem(CDecimal base, CDecimal rate, CDecimal tax)
{
    dvl_stru& line = m_rates.GetRecord(rate);
    // Each amount is rounded before it is added, so the total is the sum of the rounded amounts:
    // with two decimals, 10.004 twice gives 20.00, while rounding only the sum would give 20.01.
    base.ToPrecision(m_decimals);
    tax.ToPrecision(m_decimals);
    line.dvl_s_net[0] = '0';
    line.dvl_s_net[1] = '\0';
    line.dvl_amt += base;
    line.dvl_val += tax;
    // Built from the rounded values, so that the net amount stays equal to base plus tax on the
    // line of each rate.
    line.dvl_netamt += base + tax;
}
