// Prints the SQL that fills scripts/bench's company with invoices of series FT: numbers FIRST to
// LAST - 1 of three lines each, dated over the current year, every other one for customer 1 and the
// others in turn for customers 1001 to 6000, and number LAST, the stored 50-line invoice (reference
// "BENCH50") for customer 1; every line of article 1. Its last statement selects the
// record number of the 50-line invoice, so that the client that runs the statements prints it.
// With "articles COUNT" it prints instead the SQL that adds COUNT articles (docfill.h), ending with
// a statement that selects the number of articles the company then holds. With "one NUMBER LINES"
// it prints the SQL that adds the one stored invoice FT NUMBER of LINES lines (reference
// "BENCH<LINES>"), ending with a statement that selects its record number.
//   usage: bench-docfill FIRST LAST | mariadb ... company
//          bench-docfill articles COUNT | mariadb ... company
//          bench-docfill one NUMBER LINES | mariadb ... company
#include "docfill.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int ArticlesMain(const char* countText)
{
    const long count = std::strtol(countText, nullptr, 10);
    if (count < 1 || count > 1000000) {
        std::fprintf(stderr, "usage: bench-docfill articles COUNT (1 <= COUNT <= 1000000)\n");
        return 2;
    }
    std::vector<std::string> statements = bench_docs::NumbersTableSql(count);
    statements.push_back(bench_docs::ArticleFillSql(count));
    statements.push_back("ANALYZE TABLE stk_item");
    statements.push_back("SELECT COUNT(*) FROM stk_item");
    for (const std::string& statement : statements)
        std::printf("%s;\n", statement.c_str());
    return 0;
}

int OneMain(const char* numberText, const char* linesText)
{
    const long number = std::strtol(numberText, nullptr, 10);
    const long lines = std::strtol(linesText, nullptr, 10);
    if (number < 1 || number > 1000000 || lines < 1 || lines > 100000) {
        std::fprintf(stderr, "usage: bench-docfill one NUMBER LINES (1 <= NUMBER <= 1000000, 1 <= LINES <= 100000)\n");
        return 2;
    }
    bench_docs::DocFill fill;
    fill.party = 1;
    fill.article = 1;
    fill.first = fill.last = number;
    fill.lines = static_cast<int>(lines);
    fill.reference = "BENCH" + std::to_string(lines);
    std::vector<std::string> statements = bench_docs::NumbersTableSql(lines);
    for (const std::string& statement : bench_docs::DocFillSql(fill))
        statements.push_back(statement);
    statements.push_back("SELECT rfi FROM doc_c_dhd WHERE dhd_ref = '" + fill.reference + "'");
    for (const std::string& statement : statements)
        std::printf("%s;\n", statement.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "articles") == 0)
        return ArticlesMain(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "one") == 0)
        return OneMain(argv[2], argv[3]);
    const long first = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long last = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (first < 1 || last <= first || last > 1000000) {
        std::fprintf(stderr, "usage: bench-docfill FIRST LAST (1 <= FIRST < LAST <= 1000000)\n");
        return 2;
    }
    bench_docs::DocFill fill;
    fill.party = 1;
    fill.article = 1;
    fill.first = first;
    fill.last = last - 1;
    // Every other invoice goes to one of 5,000 customers (1001 to 6000, those the customers' fill
    // adds later), so that a page of the document list names many; customer 1 keeps the rest.
    fill.spread = 5000;
    fill.spreadFirst = 1001;
    fill.date = "MAKEDATE(YEAR(CURDATE()), 1 + n MOD 365)";
    std::vector<std::string> statements = bench_docs::NumbersTableSql(std::max(last - first, 50L));
    for (const std::string& statement : bench_docs::DocFillSql(fill))
        statements.push_back(statement);
    fill.first = fill.last = last;
    fill.spread = 0;
    fill.lines = 50;
    fill.reference = "BENCH50";
    for (const std::string& statement : bench_docs::DocFillSql(fill))
        statements.push_back(statement);
    // The statistics the server would renew by itself a while after such a load.
    statements.push_back("ANALYZE TABLE doc_c_dhd, doc_c_dit");
    statements.push_back("SELECT rfi FROM doc_c_dhd WHERE dhd_ref = 'BENCH50'");
    for (const std::string& statement : statements)
        std::printf("%s;\n", statement.c_str());
    return 0;
}
