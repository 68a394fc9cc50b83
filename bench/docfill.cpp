// The set-based document fill of the benchmarks (docfill.h).
#include "docfill.h"

namespace bench_docs {
namespace {

// The text goes between the quotes unescaped, so it must not hold a quote or a backslash.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A stored number as the engine aligns one of digits only.
std::string NumberText(const std::string& number) { return "LPAD(" + number + ", 15, ' ')"; }

// The party of document `n`: the fill's own, or every other one spread over the fill's others.
std::string Party(const DocFill& fill)
{
    // The result is an SQL expression over the document number `n`, not a value, so it only works
    // in a SELECT that has a column of that name. With spreadFirst 1001 and spread 5000, number 1
    // goes to 1001, 3 to 1002, 9999 to 6000 and 10001 to 1001 again, while even numbers stay with
    // `party`.
    const std::string own = std::to_string(fill.party);
    if (fill.spread == 0)
        return own;
    return "IF(n MOD 2 = 0, " + own + ", " + std::to_string(fill.spreadFirst) + " + (n DIV 2) MOD " +
           std::to_string(fill.spread) + ")";
}

}  // namespace

std::vector<std::string> NumbersTableSql(long count)
{
    // The numbers 1 to 10^k as sums of k digits; INSERT IGNORE lets a later, larger fill extend it.
    std::string digits = "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                         "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL "
                         "SELECT 9)";
    // The sum starts at 1 because the digits start at 0. For count 50 the loop runs twice and
    // gives 1 + d0.d * 1 + d1.d * 10, which is 1 to 100; the WHERE below cuts that to 50.
    std::string sum = "1";
    std::string from;
    long reach = 1;
    for (int k = 0; reach < count; ++k, reach *= 10) {
        const std::string name = "d" + std::to_string(k);
        sum += " + " + name + ".d * " + std::to_string(reach);
        from += std::string(from.empty() ? "" : " CROSS JOIN ") + digits + " AS " + name;
    }
    // A count of 1 needs no digit, but the SELECT still needs a source of exactly one row.
    if (from.empty())
        from = digits + " AS d0 WHERE d0.d = 0";
    return {"CREATE TABLE IF NOT EXISTS bench_numbers (n INT NOT NULL PRIMARY KEY)",
            "INSERT IGNORE INTO bench_numbers (n) SELECT n FROM (SELECT " + sum + " AS n FROM " + from +
                ") AS numbers WHERE n <= " + std::to_string(count)};
}

std::vector<std::string> DocFillSql(const DocFill& fill)
{
    const std::string side(1, fill.side);
    const std::string lines = std::to_string(fill.lines);
    // The inner SELECT shifts the numbers table onto the documents' numbers: first 101 and last
    // 200 read n 1 to 100 and give 101 to 200. The outer `n`, which the date and party expressions
    // use, is thus the document's number. The totals are those of the lines: three lines give 30,
    // 6.9 and 36.9.
    const std::string headers =
        "INSERT INTO doc_" + side + "_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, dhd_cur, "
        "dhd_liq, dhd_taxes, dhd_tot, dhd_s_tmp, dhd_s_stt, dhd_ref, dt_created) SELECT " +
        Quoted(fill.typcod) + ", " + Quoted(fill.typcod.substr(0, 1)) + ", " + Quoted(side) + ", " +
        Quoted(fill.series) + ", " + NumberText("n") + ", " + fill.date + ", " + Party(fill) +
        ", 'EUR', " + lines + " * 10, " + lines + " * 2.3, " + lines + " * 12.3, '0', '000002', " +
        Quoted(fill.reference) + ", NOW() FROM (SELECT n + " + std::to_string(fill.first - 1) +
        " AS n FROM bench_numbers WHERE n <= " + std::to_string(fill.last - fill.first + 1) + ") AS numbers ORDER BY n";
    // The join repeats each header once per n up to `lines`, and that n becomes the line's
    // position. BETWEEN compares texts, which works because both bounds are padded like the stored
    // numbers: unpadded, '9' would sort after '10'.
    const std::string items =
        "INSERT INTO doc_" + side + "_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, "
        "dit_descr, dit_qty, dit_up, dit_tax, dit_tliq, dit_cur, dit_dt, dit_unit) SELECT h.rfi, p.n, " +
        Quoted(fill.typcod) + ", 'P', 'P00000', " + std::to_string(fill.article) + ", " + Quoted(fill.articleCode) +
        ", " + Quoted(fill.articleName) + ", 1, 10, 23, 10, 'EUR', h.dhd_dt, 'UN' FROM doc_" + side +
        "_dhd AS h JOIN bench_numbers AS p ON p.n <= " + lines + " WHERE h.dhd_ser = " + Quoted(fill.series) +
        " AND h.dhd_s_tmp = '0' AND h.dhd_sqno BETWEEN " + NumberText(std::to_string(fill.first)) + " AND " +
        NumberText(std::to_string(fill.last)) + " ORDER BY h.rfi, p.n";
    // The headers must be run first, as the second statement reads their record numbers and dates
    // back from the table.
    return {headers, items};
}

std::string ArticleFillSql(long count)
{
    // ELT counts from 1, hence the 1 + n MOD 5: article 5 is "Parafuso 5" and article 11 is "Porca
    // 11", with code P000011.
    return "INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_tax) SELECT 'R', "
           "CONCAT('P', LPAD(n, 6, '0')), CONCAT(ELT(1 + n MOD 5, 'Parafuso', 'Porca', 'Anilha', 'Prego', 'Bucha'), "
           "' ', n), 'UN', 23 FROM bench_numbers WHERE n <= " + std::to_string(count) + " ORDER BY n";
}

}  // namespace bench_docs
