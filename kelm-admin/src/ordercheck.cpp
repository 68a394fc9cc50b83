// The check of orders and consignments: their moves, served quantities, closing and the pending
// quantities of the articles.

#include "integritycheck.h"

#include "dockinds.h"

#include "cgi_output.h"
#include "sysconfig.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rebuilds the stock moves of orders ('O') and consignments ('N') for one side, 'c' or 's', and
// derives from them what is served and what is pending. CheckOrdersAndConsignments deletes the old
// moves, then walks the documents and their lines, has ServedQuantity recompute each line, saves a
// fresh move and closes documents that are fully served. The two pending updates come last,
// because they sum the rebuilt moves. The row objects, database connections and report all belong
// to the CStockCheck passed through every step.
bool Side(char letter) { return letter == 'c' || letter == 's'; }

// "Checking [<title of the type>]", the two letters when the type has no title.
std::string Heading(char kind, char letter)
{
    std::string title = strfmt("%c%c", kind, letter);
    if (const DocDefsStruct* defs = GetDocDefs().GetDefs(kind, static_cast<EntTypeEnum>(letter)))
        if (defs->title && *defs->title)
            title = qvStringToClearText(defs->title);
    return std::string("<h2>") + HtmlEscaped(qvStringToClearText("_sChecking")) + " [" + HtmlEscaped(title.c_str()) +
           "]</h2>";
}

// The family of an article for a move that has none: the article's family record, else the article
// whose code is the article's family code.
long ArticleFamily(CStockCheck& check, long article)
{
    CMyDB& db = check.m_dbItems;
    long family = 0;
    // The left join still returns the article when no article carries its family code. If several
    // do, the lowest rfi wins. The result stays 0 when neither source gives a family.
    if (db.Open("SELECT i.kit_f_rfi, f.rfi FROM stk_item i LEFT JOIN stk_item f ON f.kit_id=i.kit_fam "
                "WHERE i.rfi=%ld ORDER BY f.rfi LIMIT 1",
                article)) {
        if (db.Fetch()) {
            family = std::strtol(db.GetColValue(1), nullptr, 10);
            if (!family)
                family = std::strtol(db.GetColValue(2), nullptr, 10);
        }
        db.Close();
    }
    return family;
}

// Reads the whole first column and closes the query, so the caller can reuse the same connection
// while looping over the numbers. ok tells a failed query from an empty result.
std::vector<unsigned long> Numbers(CMyDB& db, const std::string& query, bool& ok)
{
    std::vector<unsigned long> numbers;
    // The query goes in as an argument, not as the format, so a percent sign in it is not taken as
    // a placeholder.
    ok = db.Open("%s", query.c_str());
    if (!ok)
        return numbers;
    while (db.Fetch())
        numbers.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    db.Close();
    return numbers;
}

// Per article the sum a query answers (article, amount), stored in the article's column.
bool StorePerArticle(CStockCheck& check, const std::string& query, const char* column)
{
    // The sums are collected and the query closed before the first update. Only articles the query
    // returns are written, and the first failed update ends the run.
    CMyDB& db = check.m_dbMoves;
    if (!db.Open("%s", query.c_str()))
        return false;
    std::vector<std::pair<unsigned long, std::string>> sums;
    while (db.Fetch())
        sums.emplace_back(std::strtoul(db.GetColValue(1), nullptr, 10), CDecimal(db.GetColValue(2)).ToString(5));
    db.Close();
    for (const auto& [article, sum] : sums)
        if (!check.m_dbItems.Execute("UPDATE stk_item SET %s=%s WHERE rfi=%lu", column, sum.c_str(), article))
            return false;
    return true;
}

std::string MoveFilter(char type, char letter, const CMyDateTime& from, const CMyDateTime& to, unsigned long article)
{
    std::string where = strfmt("kmv_doctype='%c%c' AND kmv_dit_type='P'", type, letter);
    // With an article the dates are left out, so its pending quantity sums its moves of any date;
    // without one the date range applies.
    if (article)
        where += strfmt(" AND kmv_kit=%lu", article);
    else
        SQLFilterDates(where, "kmv_dt", from, to, false);
    return where;
}

}  // namespace

CDecimal ServedQuantity(CStockCheck& check, char letter, const dit_stru& line, const CMyDateTime& from,
                        const CMyDateTime& to)
{
    // The letter becomes part of the table names, and a line without a number would otherwise
    // match on dit_org=0.
    if (!line.rfi || !Side(letter))
        return CDecimal();
    const bool consignment = line.dit_typcod[0] == 'N';
    const char* kinds = letter == 's' ? "'B','F','R'" : "'D','Q','S'";
    // A serving line points back to the served one through dit_org. Temporary documents and those
    // whose status starts with n do not count; the doubled percent sign reaches SQL as a single
    // one.
    std::string query = strfmt("SELECT SUM(i.dit_qty) FROM doc_%c_dit i JOIN doc_%c_dhd h ON h.rfi=i.dit_dhd "
                               "WHERE i.dit_org=%lu AND h.dhd_s_tmp='0' AND h.dhd_s_stt NOT LIKE 'n%%' "
                               "AND LEFT(i.dit_typcod, 1) IN ('I','S','M','N','T','G','R','W') "
                               "AND SUBSTRING(i.dit_s_stt, 2, 1) IN (%s) ",
                               letter, letter, line.rfi, kinds);
    // A capital first status letter counts under any document type, hence the case-sensitive
    // BINARY. For side 'c', a line with status "AD" always passes this test, while "aD" needs a
    // document of type G, I, M or S, and for a consignment G is not enough.
    query += strfmt("AND (BINARY LEFT(i.dit_s_stt, 1) BETWEEN 'A' AND 'Z' OR LEFT(h.dhd_typcod, 1) IN (%s))",
                    consignment ? "'I','M','S'" : "'G','I','M','S'");
    SQLFilterDates(query, "i.dit_dt", from, to, false);
    CMyDB& db = check.m_dbLines;
    CDecimal served;
    if (db.Open("%s", query.c_str())) {
        if (db.Fetch())
            served = CDecimal(db.GetColValue(1));
        db.Close();
    }
    return served;
}

// The side picks the target column: kit_pnd_so for 'c', kit_pnd_po for 's'. Moves count with their
// full kmv_qty.
bool UpdatePendingOrders(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                         unsigned long article)
{
    check.m_report.m_sHtml += Heading('O', letter);
    return StorePerArticle(check,
                           "SELECT kmv_kit, SUM(kmv_qty) FROM stk_mov WHERE " + MoveFilter('O', letter, from, to, article) +
                               " AND kmv_type IN ('B','C','P','Q') GROUP BY kmv_kit ORDER BY kmv_kit",
                           letter == 'c' ? "kit_pnd_so" : "kit_pnd_po");
}

bool UpdatePendingConsignments(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                               unsigned long article)
{
    // Pending is the moved quantity less the served one, so 10 moved and 4 served leaves 6. This
    // relies on dit_s_qty having been refreshed first. The kmv_ety condition is needed because
    // each side has its own line table, so a line number alone does not identify the line.
    check.m_report.m_sHtml += Heading('N', letter);
    return StorePerArticle(check,
                           strfmt("SELECT kmv_kit, SUM(kmv_qty - COALESCE(i.dit_s_qty, 0)) FROM stk_mov, doc_%c_dit i "
                                  "WHERE i.rfi=kmv_dit AND kmv_ety='%c' AND ",
                                  letter, letter) +
                               MoveFilter('N', letter, from, to, article) + " GROUP BY kmv_kit ORDER BY kmv_kit",
                           letter == 'c' ? "kit_pnd_cc" : "kit_pnd_sc");
}

bool CheckOrdersAndConsignments(const CMyDateTime& from, const CMyDateTime& to, CStockCheck& check, char letter,
                                unsigned long article)
{
    if (!Side(letter))
        return false;
    std::string where = strfmt("(kmv_doctype='O%c' OR kmv_doctype='N%c')", letter, letter);
    SQLFilterDates(where, "kmv_dt", from, to, false);
    if (article)
        where += strfmt(" AND kmv_kit=%lu AND kmv_dit_type='%c'", article, 'P');
    // The loop below adds a new move for each line, so the old ones must go first or quantities
    // would count twice.
    if (!check.m_dbMoves.Execute("DELETE FROM stk_mov WHERE %s", where.c_str()))
        return false;

    // Orders are taken only with status 0 or 2, so other orders lose their moves and get none
    // back. Consignments are taken whatever their status.
    std::string heads = strfmt("SELECT rfi FROM doc_%c_dhd WHERE (dhd_typcod='O%c' OR dhd_typcod='N%c') "
                               "AND dhd_s_tmp='0' AND (LEFT(dhd_typcod, 1)<>'O' OR LEFT(dhd_s_stt, 1) IN ('0','2'))",
                               letter, letter, letter);
    SQLFilterDates(heads, "dhd_dt", from, to, false);
    bool ok = true;
    const std::vector<unsigned long> headers = Numbers(check.m_dbHeads, heads + " ORDER BY rfi", ok);
    if (!ok)
        return false;
    CDocHead& head = check.m_heads;
    CDocItems& lines = check.m_lines;
    head.SetLetter(static_cast<EntTypeEnum>(letter));
    lines.SetLetter(static_cast<EntTypeEnum>(letter));
    auto header = std::make_unique<dhd_stru>();
    auto line = std::make_unique<dit_stru>();
    for (const unsigned long id : headers) {
        head.RowClear();
        if (!head.RowLoad(id))
            continue;
        head.GetData(*header);
        // A run for one article sees only part of a document's lines and so can never close it.
        bool allServed = !article && (header->dhd_s_stt[0] == '0' || header->dhd_s_stt[0] == '2');
        std::string query = strfmt("SELECT rfi FROM doc_%c_dit WHERE dit_dhd=%lu AND dit_qty<>0", letter, id);
        if (article)
            query += strfmt(" AND dit_itm=%lu AND dit_type='P'", article);
        // The line numbers are read in advance because m_dbLines is used again inside the loop.
        const std::vector<unsigned long> ids = Numbers(check.m_dbLines, query + " ORDER BY rfi", ok);
        if (!ok)
            return false;
        for (const unsigned long lineId : ids) {
            lines.RowClear();
            if (!lines.RowLoad(lineId))
                continue;
            lines.GetData(*line);
            const CDecimal served = ServedQuantity(check, letter, *line, from, to);
            // Compared as text with five decimals, so unchanged lines cause no write. The copy in
            // memory is updated too, since SetMovData works from it.
            if (std::string(served.ToString(5)) != line->dit_s_qty.ToString(5)) {
                line->dit_s_qty = served;
                if (!check.m_dbLines.Execute("UPDATE doc_%c_dit SET dit_s_qty=%s WHERE rfi=%lu", letter,
                                             served.ToString(5), lineId))
                    return false;
            }
            // Three decimals decide here: 10.0004 served of 10 counts as complete, while 9.5 or 12
            // keeps the document open.
            if (std::string(served.ToString(3)) != line->dit_qty.ToString(3))
                allServed = false;
            std::string message;
            CStockMove& moves = check.m_moves;
            // Cleared for each line so that a flag left by an earlier one cannot trigger the
            // family lookup.
            VarSetBool("famNeedsChecking", false);
            if (!moves.RowAdd() || !moves.SetMovData(*line, *header, &message)) {
                TrackError(errProgram, "SetMovData fail: %s", message.c_str());
                return false;
            }
            // The family goes into both the line and the move, before the move is saved, so the
            // two agree.
            if (VarGetBool("famNeedsChecking")) {
                const long family = ArticleFamily(check, line->dit_itm);
                if (!check.m_dbLines.Execute("UPDATE doc_%c_dit SET dit_fam=%ld WHERE rfi=%lu", letter, family, lineId) ||
                    !moves.Set("kmv_fam", family))
                    return false;
            }
            if (!moves.RowSave()) {
                TrackError(errProgram, "%s", "stk_mov.add fail");
                return false;
            }
        }
        if (allServed) {
            // Only the first character changes, so "0A" becomes "1A" and the rest of the status
            // survives.
            std::string status = header->dhd_s_stt;
            if (status.empty())
                status = "1";
            else
                status[0] = '1';
            if (!check.m_dbHeads.Execute("UPDATE doc_%c_dhd SET dhd_s_stt='%s' WHERE rfi=%lu", letter,
                                         check.m_dbHeads.EscapeSQLString(status).c_str(), id))
                return false;
        }
    }
    if (headers.empty())
        return true;
    return UpdatePendingOrders(from, to, check, letter, article) &&
           UpdatePendingConsignments(from, to, check, letter, article);
}
