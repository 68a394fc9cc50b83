// The pieces processing and reversal share.
#include "docprocessing.h"

#include "records.h"

#include "numfmt.h"
#include "currencies.h"
#include "errors.h"
#include "kstring.h"
#include "users.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace docengine {

// Tries the given code first and turns to the default currency only when MoneyConfig refuses it.
// The result of the second call is not checked.
void UseDocumentCurrency(const char* code)
{
    if (!MoneyConfig(code))
        MoneyConfig(GetDefaultCurrency());
}

int MoneyDecimals()
{
    const CCurrency* currency = GetCurrency();
    // Two decimals stand in when no currency is set. CDocProcessor compares settled amounts at
    // this precision, so it decides when a document counts as wholly paid.
    return currency ? currency->GetDecimals() : 2;
}

int PriceDecimals()
{
    const CCurrency* currency = GetCurrency();
    return currency ? currency->GetDecCalc() : 2;
}

bool ToBaseCurrency(CDecimal& result, const char* currency, const CDecimal& amount, const CMyDateTime& date)
{
    return MoneyConvert(&result, currency, amount, "", date, nullptr);
}

namespace {

constexpr int kAddedWithholdingBit = 4;

}  // namespace

bool AddedWithholding(const char* status)
{
    const char flags = StatusAt(status, hsFlags);
    // The character holds a digit whose bits are separate flags: '5' is 4+1 and passes, '3' is 2+1
    // and does not. The digit test comes first, so any other character reads as no flags.
    return std::isdigit(static_cast<unsigned char>(flags)) && ((flags - '0') & kAddedWithholdingBit) != 0;
}

void SetAddedWithholding(char (&status)[kStatusLength + 1])
{
    const char flags = StatusAt(status, hsFlags);
    // The other bits are kept: '1' becomes '5', and '4' stays '4'. A character that is no digit
    // counts as 0 and so becomes '4'.
    const int bits = std::isdigit(static_cast<unsigned char>(flags)) ? flags - '0' : 0;
    SetStatusAt(status, hsFlags, static_cast<char>('0' + (bits | kAddedWithholdingBit)));
}

bool BalanceAmount(const dhd_stru& header, const CDecimal& extraWithholding, CDecimal& amount)
{
    CDecimal total, extra;
    if (!ToBaseCurrency(total, header.dhd_cur, header.dhd_tot, header.dhd_dt) ||
        !ToBaseCurrency(extra, header.dhd_cur, extraWithholding, header.dhd_dt))
        return false;
    // Set only after both conversions have succeeded, so a failure leaves the caller's amount as
    // it was.
    amount = total + extra;
    return true;
}

bool ReadNamedDocs(CMyDB& db, char side, const std::vector<unsigned long>& ids, std::map<unsigned long, NamedDoc>& found)
{
    for (const std::string& list : IdLists(ids)) {
        // GetColValue below counts columns from 1 in the order of this SELECT; a column added in
        // the middle shifts all the numbers after it.
        if (!db.Open("SELECT rfi, dhd_typcod, dhd_s_stt, dhd_tot, dhd_cur, dhd_dt, dhd_ent, dhd_ser, dhd_sqno "
                     "FROM doc_%c_dhd WHERE rfi IN (%s)",
                     side, list.c_str()))
            return false;
        while (db.Fetch()) {
            NamedDoc& named = found[std::strtoul(db.GetColValue(1), nullptr, 10)];
            CopyText(named.typcod, db.GetColValue(2));
            CopyText(named.status, db.GetColValue(3));
            // The first character becomes '0' whatever was stored. PrepareReference does the same
            // to the status it later copies over this one.
            SetStatusAt(named.status, 0, '0');
            named.total = CDecimal(db.GetColValue(4));
            CopyText(named.currency, db.GetColValue(5));
            named.date.SetDate(db.GetColValue(6), "yyyy-mm-dd");
            named.party = std::strtoul(db.GetColValue(7), nullptr, 10);
            CopyText(named.series, db.GetColValue(8));
            CopyText(named.number, db.GetColValue(9));
        }
        db.Close();
    }
    return true;
}

bool MarkOriginMovesInvoiced(CMyDB& db, char side, unsigned long document, const char* series, const char* number,
                             const CMyDateTime& date)
{
    const std::string escapedSeries = db.EscapeSQLString(series);
    const std::string escapedNumber = db.EscapeSQLString(number);
    // Line record numbers belong to one side's table, so kmv_ety has to go with kmv_dit: the same
    // number may exist on another side.
    return db.Execute("UPDATE stk_mov SET kmv_chk='1', kmv_ser='%s', kmv_sqno='%s', kmv_dt_inv=%s WHERE kmv_ety='%c' "
                      "AND kmv_dit IN (SELECT rfi FROM doc_%c_dit WHERE dit_dhd=%lu)",
                      escapedSeries.c_str(), escapedNumber.c_str(), date.GetSQLDate(), side, side, document);
}

bool UnmarkOriginMoves(CMyDB& db, char side, unsigned long document, const char* series, const char* number)
{
    const std::string escapedSeries = db.EscapeSQLString(series);
    const std::string escapedNumber = db.EscapeSQLString(number);
    return db.Execute("UPDATE stk_mov SET kmv_chk='0', kmv_ser='%s', kmv_sqno='%s' WHERE kmv_ety='%c' "
                      "AND kmv_dit IN (SELECT rfi FROM doc_%c_dit WHERE dit_dhd=%lu)",
                      escapedSeries.c_str(), escapedNumber.c_str(), side, side, document);
}

namespace {

// The SQL texts of the row's columns, in column order.
template <typename Table, typename Record>
std::vector<std::string> ColumnTexts(Table& table, const Record& row)
{
    // Rendering goes through the table's own current row, which this overwrites; whoever calls it
    // has to reset the table afterwards.
    std::vector<std::string> texts;
    table.SetData(row);
    for (CCol& column : table.GetCols())
        texts.push_back(column.ValueForSQL());
    return texts;
}

// The assignments of the columns that differ, the time stamp last; none when nothing differs.
template <typename Table, typename Record>
std::vector<std::pair<std::string, std::string>> Changes(Table& table, const Record& before, const Record& after)
{
    // Both rows are compared as the SQL text that would be written, so a difference that vanishes
    // in that text causes no update. The two lists share the column order, which lets one index
    // pair them.
    const std::vector<std::string> old = ColumnTexts(table, before);
    const std::vector<std::string> now = ColumnTexts(table, after);
    table.RowReset();
    std::vector<std::pair<std::string, std::string>> changes;
    std::string stamp;
    size_t i = 0;
    for (CCol& column : table.GetCols()) {
        const std::string name = column.GetName();
        // The time stamp is only remembered here; its own difference never counts as a change.
        // Lookup, row id and creation stamp columns are left out as well.
        if (column.IsTimeStamp())
            stamp = name;
        else if (!column.Lookup() && !column.IsRowId() && !column.IsCreationStamp() && now[i] != old[i])
            changes.emplace_back(name, now[i]);
        // Advances for skipped columns too, otherwise the texts would be compared against the
        // wrong column.
        ++i;
    }
    if (!changes.empty() && !stamp.empty())
        changes.emplace_back(stamp, std::string("'") + strtimestamp(0) + "'");
    return changes;
}

template <typename Table, typename Record>
bool SaveChanges(Table& table, const Record& before, const Record& after)
{
    const auto changes = Changes(table, before, after);
    // An unchanged row counts as success and sends no statement.
    if (changes.empty())
        return true;
    std::string assignments;
    for (const auto& [name, value] : changes)
        assignments += (assignments.empty() ? "" : ", ") + name + "=" + value;
    // The row is found by the record number of `after`, so both records must be the same row.
    return table.GetDatabase()->ExecuteString(std::string("UPDATE ") + table.TableName() + " SET " + assignments +
                                              " WHERE rfi=" + std::to_string(after.rfi));
}

}  // namespace

bool SaveRowChanges(CDocItems& table, const dit_stru& before, const dit_stru& after)
{
    return SaveChanges(table, before, after);
}

bool SaveRowChanges(CDocHead& table, const dhd_stru& before, const dhd_stru& after)
{
    return SaveChanges(table, before, after);
}

void SaveRowChanges(CDocItems& table, const dit_stru& before, const dit_stru& after, CRowUpdates& batch)
{
    // Nothing reaches the database here; in ProcessLines the changes wait until lineChanges.Store,
    // after every line has been applied.
    batch.Add(after.rfi, Changes(table, before, after));
}

void SortUnique(std::vector<unsigned long>& ids)
{
    std::sort(ids.begin(), ids.end());
    // std::unique drops only equal neighbours, hence the sort before it: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool ReadLines(CDocItems& table, const std::string& where, std::vector<dit_stru>& lines)
{
    if (!table.RSDeclare(__FILE__, __LINE__))
        return false;
    table.SetWhereClause(where.c_str());
    // The record number settles the order of lines that share a position.
    table.SetOrderBy("dit_pos,rfi");
    if (!table.RSOpen())
        return false;
    // One record read into and copied: GetData sets every member, and a line made afresh reads the
    // clock for each of its dates.
    dit_stru line;
    while (table.RSFetch()) {
        table.GetData(line);
        // Rows are appended, so anything already in `lines` stays; ReadLinesById passes a new
        // vector for each list.
        lines.push_back(line);
    }
    table.RSClose();
    return true;
}

bool ReadLinesById(CDocItems& table, const std::vector<unsigned long>& ids, std::map<unsigned long, dit_stru>& found)
{
    for (const std::string& list : IdLists(ids)) {
        std::vector<dit_stru> lines;
        if (!ReadLines(table, "rfi IN (" + list + ")", lines))
            return false;
        // An id without a row gets no entry, which PrepareDeliveredLine then reports as a line it
        // cannot load.
        for (const dit_stru& line : lines)
            found[line.rfi] = line;
    }
    return true;
}

bool FirstValue(CMyDB& db, const std::string& query, std::string& value)
{
    value.clear();
    // The finished query goes through "%s" so that a percent sign inside it is not taken as a
    // format directive.
    if (!db.Open("%s", query.c_str()))
        return false;
    if (db.Fetch())
        value = db.GetColValue(1);
    db.Close();
    return true;
}

unsigned long FindCloser(CMyDB& db, char side, unsigned long named, const char* typcod, unsigned long self,
                         bool finalOnly)
{
    const std::string letter(1, side);
    std::string made, naming;
    // The lowest record number wins when several documents fit. `finalOnly` narrows this query
    // alone, where the pattern matches a six-character status beginning with 'n'.
    FirstValue(db,
               "SELECT rfi FROM doc_" + letter + "_dhd WHERE dhd_org=" + std::to_string(named) + " AND dhd_typcod='" +
                   db.EscapeSQLString(typcod) + "'" +
                   (finalOnly ? " AND dhd_s_tmp='0' AND dhd_s_stt NOT LIKE 'n_____'" : "") + " AND rfi<>" +
                   std::to_string(self) + " ORDER BY rfi LIMIT 1",
               made);
    if (made.empty())
        FirstValue(db,
                   "SELECT dit_dhd FROM doc_" + letter + "_dit WHERE dit_itm=" + std::to_string(named) +
                       " AND dit_type='D' AND dit_dhd<>" + std::to_string(self) + " ORDER BY rfi LIMIT 1",
                   naming);
    // With neither query giving a row, the text is empty and strtoul turns it into 0.
    return std::strtoul((made.empty() ? naming : made).c_str(), nullptr, 10);
}

void CActionLog::Add(int mode, const char* description, const char* table, unsigned long id, const std::string& info)
{
    // The values follow the member order of Entry, where the id comes last. The texts are copied,
    // so the caller's pointers need not live until Write.
    m_entries.push_back({mode, description, table, info, id});
}

void CActionLog::Write() const
{
    // Entries go out in the order they were added and are kept, so a second call would log them
    // again.
    for (const Entry& entry : m_entries)
        LogAction(entry.mode, entry.description.c_str(), entry.table.c_str(), static_cast<long>(entry.id),
                  entry.info.c_str(), nullptr);
}

}  // namespace docengine
