// The rows of a page read a block ahead of those drawn, with the figures their cells show from other
// tables read once a block.
#include "prodbrowser.h"

#include "currencies.h"

#include "appstatus.h"
#include "kstring.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An article record is some 38 KB, nearly all of it the room of its notes and nomenclature, which
// are short or empty in most rows. A block's row keeps the record with those two texts cut at their
// ends: a block of a hundred rows then writes some 400 KB instead of 4 MB, and each page of memory
// the process touches for the first time costs it a fault. The record's members are numbers, texts,
// CDecimal and CMyDateTime, values that hold no pointers, so its bytes are the record.
constexpr size_t kObsAt = offsetof(kit_stru, kit_obs);
constexpr size_t kAfterObs = kObsAt + sizeof(kit_stru::kit_obs);
constexpr size_t kNomenAt = offsetof(kit_stru, kit_nomen);
constexpr size_t kAfterNomen = kNomenAt + sizeof(kit_stru::kit_nomen);
static_assert(kAfterObs <= kNomenAt);

void PackRow(const kit_stru& row, std::string& packed)
{
    const char* bytes = static_cast<const char*>(static_cast<const void*>(&row));
    packed.assign(bytes, kObsAt);
    packed.append(row.kit_obs, strnlen(row.kit_obs, sizeof row.kit_obs - 1)).push_back('\0');
    packed.append(bytes + kAfterObs, kNomenAt - kAfterObs);
    packed.append(row.kit_nomen, strnlen(row.kit_nomen, sizeof row.kit_nomen - 1)).push_back('\0');
    packed.append(bytes + kAfterNomen, sizeof(kit_stru) - kAfterNomen);
}

// The record PackRow kept, into `row`; the two texts' room after their ends is left as it was.
void UnpackRow(const std::string& packed, kit_stru& row)
{
    char* bytes = static_cast<char*>(static_cast<void*>(&row));
    const char* from = packed.data();
    const auto take = [&](char* to, size_t size) {
        std::memcpy(to, from, size);
        from += size;
    };
    take(bytes, kObsAt);
    take(row.kit_obs, std::strlen(from) + 1);
    take(bytes + kAfterObs, kNomenAt - kAfterObs);
    take(row.kit_nomen, std::strlen(from) + 1);
    take(bytes + kAfterNomen, sizeof(kit_stru) - kAfterNomen);
}

}  // namespace

bool CProdBrowser::FetchAhead(bool skip)
{
    if (m_aheadAt == m_aheadCount) {
        m_aheadAt = m_aheadCount = 0;
        if (skip && !m_bBlockSkipped) {
            m_figures.clear();
            return FetchOne(skip);
        }
        const unsigned rows = BlockRows();
        if (m_ahead.size() < rows)
            m_ahead.resize(rows);
        while (m_aheadCount < rows && FetchOne(skip)) {
            AheadRow& row = m_ahead[m_aheadCount++];
            row.rfi = m_kit.rfi;
            PackRow(m_kit, row.record);
        }
        if (m_aheadCount == 0)
            return false;
        ReadBlockFigures();
    }
    UnpackRow(m_ahead[m_aheadAt++].record, m_kit);
    if (!m_bRowsFromRecords)
        m_item.SetData(m_kit);   // the row's columns, for the cells drawn from the table
    if (m_bBlockListPrice)
        TakeListPrice();
    return true;
}

// The chosen list's price of the row in m_price, as its load would leave the columns the rows show;
// read alone when its block was not read.
void CProdBrowser::TakeListPrice()
{
    const BlockFigures* figures = FiguresOf(m_kit.rfi);
    if (!figures) {
        if (!m_price.LoadPrice(m_kit.rfi, m_sPriceList.c_str()))
            m_price.RowClear();
        return;
    }
    m_price.RowClear();
    if (!figures->listed)
        return;
    m_price.Set("kup_up", figures->listPrice);
    m_price.Set("kup_cur", figures->listCurrency.c_str());
}

// A page's rows and the one after them that tells whether another page follows; a list without
// pages reads a hundred at a time.
unsigned CProdBrowser::BlockRows()
{
    const unsigned rows = m_State.GetRowsPerPage();
    if (CAppStatus::IsPrinting() || m_bListAll || rows == 0 || rows > 100)
        return 100;
    return rows + 1;
}

void CProdBrowser::ReadBlockFigures()
{
    m_figures.clear();
    std::string ids;
    for (size_t n = 0; n < m_aheadCount; ++n)
        AppendToList(ids, m_ahead[n].rfi);
    std::map<unsigned long, BlockFigures> read;
    for (size_t n = 0; n < m_aheadCount; ++n)
        if (m_bBlockPrices)
            read[m_ahead[n].rfi].prices.assign(m_asListIDs.size(), {false, CDecimal()});
        else
            read[m_ahead[n].rfi];
    if (m_bBlockPrices && !m_asListIDs.empty()) {
        // The database compares the list codes as a row load would; the CASE names the column they fill.
        std::string which = "CASE kup_id", lists;
        for (size_t i = 0; i < m_asListIDs.size(); ++i) {
            const std::string code = "'" + m_db.EscapeSQLString(m_asListIDs[i]) + "'";
            which += strfmt(" WHEN %s THEN %zu", code.c_str(), i);
            AppendToList(lists, code);
        }
        which += " END";
        if (!m_db.Open("SELECT kup_kit, %s, kup_up FROM stk_prices WHERE kup_kit IN (%s) AND kup_id IN (%s)",
                       which.c_str(), ids.c_str(), lists.c_str()))
            return;
        while (m_db.Fetch()) {
            const auto row = read.find(std::strtoul(m_db.GetColValue(1), nullptr, 10));
            const size_t list = std::strtoul(m_db.GetColValue(2), nullptr, 10);
            if (row != read.end() && list < row->second.prices.size())
                row->second.prices[list] = {true, CDecimal(m_db.GetColValue(3))};
        }
        m_db.Close();
        if (m_db.Error())
            return;
    }
    if (m_bBlockListPrice) {
        if (!m_db.Open("SELECT kup_kit, kup_up, kup_cur FROM stk_prices WHERE kup_kit IN (%s) AND %s", ids.c_str(),
                       m_price.ColumnEquals("kup_id", m_sPriceList).c_str()))
            return;
        while (m_db.Fetch()) {
            const auto row = read.find(std::strtoul(m_db.GetColValue(1), nullptr, 10));
            if (row == read.end() || row->second.listed)
                continue;   // the first row of an article, as its load takes
            row->second.listed = true;
            row->second.listPrice = CDecimal(m_db.GetColValue(2));
            row->second.listCurrency = m_db.GetColValue(3);
        }
        m_db.Close();
        if (m_db.Error())
            return;
    }
    if (m_bBlockStock) {
        if (!m_db.Open("SELECT kwi_kit, kwi_kwh, kwi_stock FROM stk_wh_stt WHERE kwi_kit IN (%s)", ids.c_str()))
            return;
        while (m_db.Fetch()) {
            const auto row = read.find(std::strtoul(m_db.GetColValue(1), nullptr, 10));
            if (row != read.end())
                row->second.stock[std::atol(m_db.GetColValue(2))] = CDecimal(m_db.GetColValue(3));
        }
        m_db.Close();
        if (m_db.Error())
            return;
    }
    if (m_bBlockDefaultPrices)
        ReadDefaultPrices(ids);
    if (!ReadBlockMore(ids, read))
        return;
    m_figures = std::move(read);
}

void CProdBrowser::ReadDefaultPrices(const std::string& ids)
{
    m_defaultPrices.clear();
    m_bDefaultPricesRead = ReadDefaultPriceRows(m_db, ids, m_defaultPrices);
}

CDecimal CProdBrowser::DefaultPrice(const CDecimal& rate)
{
    if (m_bDefaultPricesRead && FiguresOf(m_kit.rfi)) {
        const auto row = m_defaultPrices.find(m_kit.rfi);
        if (row != m_defaultPrices.end() && row->second.currency == GetDefaultCurrency())
            return DefaultPriceOfRow(row->second, rate, false);
        // No price row and no kit or package (whose price is its parts'): none.
        if (row == m_defaultPrices.end() && std::atoi(m_kit.kit_s_hdn) != 2)
            return CDecimal();
    }
    return GetDefaultPrice(m_kit.rfi, rate, false);
}

const CProdBrowser::BlockFigures* CProdBrowser::FiguresOf(unsigned long article) const
{
    const auto found = m_figures.find(article);
    return found == m_figures.end() ? nullptr : &found->second;
}
