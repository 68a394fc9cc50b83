#pragma once
// Documents for the benchmarks, made by the server in a few set-based statements (INSERT ... SELECT
// over a table of numbers) rather than one statement per row, so that a company of 100,000
// documents is laid out in seconds. The documents are stored final invoices of one series, each of
// `lines` equal lines of one article at 10 (23 % tax): what an extraction or a list reads, not what
// the engine would check on a save.
//
// Tables written: bench_numbers (n from 1, the generator's own), doc_<side>_dhd, doc_<side>_dit,
// stk_item.
// The series must hold none of the numbers yet (the lines find their documents by number). The texts
// are the benchmarks' own constants and go into the statements as they stand.

#include <string>
#include <vector>

namespace bench_docs {

struct DocFill {
    char side = 'c';                      // the tables' letter: 'c' customers, 's' suppliers
    std::string series = "FT";            // dhd_ser, a series of type code typcod
    std::string typcod = "Ic";
    long first = 1;                       // the documents' numbers, first to last
    long last = 1;
    int lines = 3;                        // lines per document (at most the numbers table's size)
    unsigned long party = 0;              // dhd_ent
    // Beside `party`, the documents of odd numbers go in turn to the parties spreadFirst to
    // spreadFirst + spread - 1 (0: every document is party's), so that a page of a list shows many.
    unsigned long spread = 0;
    unsigned long spreadFirst = 0;
    unsigned long article = 0;            // dit_itm, with code articleCode and description articleName
    std::string articleCode = "A1";
    std::string articleName = "Parafuso";
    // The date of a document as an SQL expression over its number `n` (already quoted when literal).
    std::string date = "CURDATE()";
    std::string reference;                // dhd_ref of every document; "" none
};

// The statements that make bench_numbers hold 1 to `count` (count at most 1,000,000).
std::vector<std::string> NumbersTableSql(long count);

// The statements that add the documents of `fill` (bench_numbers must reach fill.last - fill.first + 1
// and fill.lines). The numbers are the aligned texts of stored numbers (15 characters, leading blanks).
std::vector<std::string> DocFillSql(const DocFill& fill);

// The statement that adds `count` plain articles (bench_numbers must reach count): codes "P000001"
// upwards, unit "UN", 23 % tax, and descriptions of five kinds, a fifth each ("Porca 12", ...), so
// that a search by a word of a description matches 20 % of them.
std::string ArticleFillSql(long count);

}  // namespace bench_docs
