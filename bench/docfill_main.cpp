// Prints the SQL that fills scripts/bench's company with invoices of series FT: numbers FIRST to
// LAST - 1 of three lines each, dated over the current year, and number LAST, the stored 50-line
// invoice (reference "BENCH50"), for customer 1 and article 1. Its last statement selects the
// record number of the 50-line invoice, so that the client that runs the statements prints it.
// The second form adds a draft invoice of series SERIES, number NUMBER with LINES lines and the
// reference REFERENCE (letters and digits), and selects its record number likewise: a draft whose
// final save, from a working copy, the bench measures.
//   usage: bench-docfill FIRST LAST | mariadb ... company
//          bench-docfill SERIES NUMBER LINES REFERENCE | mariadb ... company
#include "docfill.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Plain(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

void Append(std::vector<std::string>& statements, const bench_docs::DocFill& fill)
{
    for (std::string& statement : bench_docs::DocFillSql(fill))
        statements.push_back(std::move(statement));
}

// The statements' end: fresh statistics (the server would renew them by itself a while after such a
// load) and the record number of the document of `reference`.
void PrintWithRecordOf(std::vector<std::string> statements, const std::string& reference)
{
    statements.push_back("ANALYZE TABLE doc_c_dhd, doc_c_dit");
    statements.push_back("SELECT rfi FROM doc_c_dhd WHERE dhd_ref = '" + reference + "'");
    for (const std::string& statement : statements)
        std::printf("%s;\n", statement.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    bench_docs::DocFill fill;
    fill.party = 1;
    fill.article = 1;
    if (argc == 5) {
        const long number = std::strtol(argv[2], nullptr, 10);
        const long lines = std::strtol(argv[3], nullptr, 10);
        if (!Plain(argv[1]) || number < 1 || lines < 1 || lines > 100000 || !Plain(argv[4])) {
            std::fprintf(stderr, "usage: bench-docfill SERIES NUMBER LINES REFERENCE (1 <= LINES <= 100000)\n");
            return 2;
        }
        fill.series = argv[1];
        fill.first = fill.last = number;
        fill.lines = static_cast<int>(lines);
        fill.reference = argv[4];
        fill.draft = true;
        std::vector<std::string> statements = bench_docs::NumbersTableSql(lines);
        Append(statements, fill);
        PrintWithRecordOf(statements, fill.reference);
        return 0;
    }
    const long first = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long last = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (first < 1 || last <= first || last > 1000000) {
        std::fprintf(stderr, "usage: bench-docfill FIRST LAST (1 <= FIRST < LAST <= 1000000)\n");
        return 2;
    }
    fill.first = first;
    fill.last = last - 1;
    fill.date = "MAKEDATE(YEAR(CURDATE()), 1 + n MOD 365)";
    std::vector<std::string> statements = bench_docs::NumbersTableSql(std::max(last - first, 50L));
    Append(statements, fill);
    fill.first = fill.last = last;
    fill.lines = 50;
    fill.reference = "BENCH50";
    Append(statements, fill);
    PrintWithRecordOf(statements, fill.reference);
    return 0;
}
