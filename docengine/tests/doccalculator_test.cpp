// The amounts of a document: the calculator over a table of documents, the currency it rounds in,
// the stored tax lines it is given and the totals of a stored invoice, over the engine's test world.
#include "engine_fixture.h"
#include "test_doc.h"

#include "doccalculator.h"
#include "doctaxvalues.h"

#include "params.h"

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine_test::EngineTest;

// The tests compute document amounts in two ways: by feeding CDocCalculator line by line and by
// letting a document object totalize itself. The calculator is built on a header, takes the lines
// through AddRow, which writes results back into each line, and puts its totals into the header at
// Finish. Lines and expectations come from tables of cases compared by name. Further tests read
// stored tax lines, which replace a line's own rate when it refers to another document, and the
// last ones check that Totalize agrees with the calculator and sets the content flags.
class DocAmounts : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base currency of the cases: two money and two price decimals.
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    }
    // Both parameters are stored in the database and outlast a calculation, so every case saves
    // both, including the zeros; otherwise it would inherit the settings of the case before.
    static void Parameters(unsigned long netDiscount, unsigned long articlesExempt)
    {
        ASSERT_TRUE(CParams::Save("usr_netdsc", netDiscount)) << Errors();
        ASSERT_TRUE(CParams::Save("cmp_s_irsstkexpt", articlesExempt)) << Errors();
    }
};

// One line of a case; an article of quantity 1 at 23 percent unless said otherwise.
struct Line {
    // The first letter gives the kind of the line: P an article, S a service, T a text, D a
    // document. The cases name their members in initializers, which must follow the order of
    // declaration, so moving a member breaks them.
    const char* status = "P00000";
    double qty = 1;
    double up = 0;
    double tax = 23;
    // The three percentages work one after the other, each on what the previous one left, and not
    // on the full price.
    double dsc1 = 0, dsc2 = 0, dsc3 = 0;
    // The use of this amount depends on the line: the unit cost in production, the amount with tax
    // of a referenced document (100 + 23 + 50 + 3 = 176), or the cash of an advance or a payment
    // return.
    double uc = 0;
    // In a settlement the first is the discount and the second the tax within the price: (100 -
    // 18.70) x 2% = 1.626, stored as 1.63, and backwards 4.065 / 81.30 = 5%. When price and tax
    // are equal the base is 0 and the percentage stays 0. For billed documents they are the
    // shipping and its tax, 100 + 10 + 23 = 133.
    double auxp1 = 0, auxp2 = 0;
    // On a document line V adds the amount to dhd_tot_prov and U subtracts it. An advance of 50
    // gives a total of 50; a return of 30 beside an article of 123 with tax leaves 93.
    const char* label = "";
};

dit_stru MakeLine(const Line& spec)
{
    // Texts are copied into the fixed fields of the row and numbers become decimals. The
    // calculator later overwrites some of these fields, so every calculation needs a line made
    // anew from its description.
    dit_stru line = NewLine(spec.status);
    Put(line.dit_s_stt2, "000000");
    Put(line.dit_s_lbl, spec.label);
    line.dit_qty = CDecimal(spec.qty);
    line.dit_up = CDecimal(spec.up);
    line.dit_tax = CDecimal(spec.tax);
    line.dit_dsc1 = CDecimal(spec.dsc1);
    line.dit_dsc2 = CDecimal(spec.dsc2);
    line.dit_dsc3 = CDecimal(spec.dsc3);
    line.dit_uc = CDecimal(spec.uc);
    line.dit_auxp1 = CDecimal(spec.auxp1);
    line.dit_auxp2 = CDecimal(spec.auxp2);
    return line;
}

// A document of a case: its type, status (mode 2, tax excluded unless said otherwise), costing
// flag, discount, taxes, stored totals and parameters, its lines and the results expected by name
// (see Calculate).
struct Case {
    const char* name;
    const char* typcod = "Ic";
    // The last digit is the mode and the fourth tells whether prices include tax. With 000102 a
    // price of 12.30 at 23 percent is split into 10 and 2.30, and the total stays 12.30.
    const char* status = "000002";
    const char* custom = "";
    // These are percentages. The last is the stamp duty: 10 percent of 135.45 is 13.545, rounded
    // to 13.55, for a total of 149.
    double dsc = 0, irstax = 0, tax3 = 0;
    // They matter when the costing flag is 1, which keeps both. The lines give 100 + 23 - 5 = 118
    // against a kept total of 125, and the difference of 7 goes to dhd_round.
    double tot = 0, irsnet = 0;           // as stored
    // The first switches net-discount mode on with the value 1 alone; 2 counts as 0, and so does 1
    // in a transfer or in production. The second takes articles out of the withholding: 25 percent
    // of the service is 25, while 25 percent of both lines is 50.
    unsigned long netDiscount = 0, articlesExempt = 0;
    std::vector<Line> lines;
    // A case lists only the results it is about, and the others are not compared.
    std::vector<std::pair<const char*, double>> expected;
    // A total different from 0 does not by itself make this true: the cash advance has a total of
    // 50 and still answers false, having no line amount and no tax line.
    bool finished = true;                 // what Finish answers
};

// Every result by name: the header totals by column, "tax lines" their number, "dvl_pct#n" and
// "dvl_val#n" the n-th tax line, line fields and values as "name#n" for the n-th line and as "name"
// for the first; "finished" is 1 when Finish answered true.
using Results = std::map<std::string, CDecimal>;

Results Calculate(const Case& c)
{
    auto header = NewHeader(c.typcod, c.status);
    // The header is filled completely before the calculator is built on it. It must also live
    // until the totals have been read, because Finish leaves them there.
    Put(header->dhd_cur, "EUR");
    Put(header->dhd_s_custom, c.custom);
    header->dhd_dsc = CDecimal(c.dsc);
    header->dhd_irstax = CDecimal(c.irstax);
    header->dhd_tax3 = CDecimal(c.tax3);
    header->dhd_tot = CDecimal(c.tot);
    header->dhd_irsnet = CDecimal(c.irsnet);
    CDocCalculator calculator(*header);
    Results results;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        // The line is a copy, since AddRow changes it: it receives its net amount and, in
        // production, its price and cost. Without a second argument the line is taxed at its own
        // rate.
        dit_stru line = MakeLine(c.lines[i]);
        calculator.AddRow(line, nullptr);
        // The values belong to the last line added, so they are collected before the next AddRow.
        // The line fields are also taken here, which shows that they are ready before Finish.
        const doclinevalues_stru& values = calculator.GetValuesForLastAddedRow();
        const std::pair<const char*, CDecimal> fields[] = {
            {"dit_tliq", line.dit_tliq},         {"dit_up", line.dit_up},
            {"dit_uc", line.dit_uc},             {"dit_auxp1", line.dit_auxp1},
            {"dit_dsc1", line.dit_dsc1},         {"qty", values.qty},
            {"unit_price", values.unit_price},   {"net_unit_price", values.net_unit_price},
            {"dsc1_amt", values.dsc1_amt},       {"dsc2_amt", values.dsc2_amt},
            {"dsc3_amt", values.dsc3_amt},       {"tax_amt", values.tax_amt},
            {"gross_amt", values.gross_amt},     {"base_amt", values.base_amt},
            {"hdr_dsc_amt", values.hdr_dsc_amt},
        };
        for (const auto& [name, value] : fields) {
            results[std::string(name) + "#" + std::to_string(i + 1)] = value;
            if (i == 0)
                results[name] = value;
        }
    }
    // Finish comes after the last line and before the totals are read. The tax of a rate is
    // rounded over all its lines there, so earlier the header would not hold the final amounts.
    results["finished"] = CDecimal(calculator.Finish() ? 1 : 0);
    const std::pair<const char*, CDecimal> totals[] = {
        {"dhd_dsc_i", header->dhd_dsc_i},       {"dhd_dsc_f", header->dhd_dsc_f},
        {"dhd_liq", header->dhd_liq},           {"dhd_taxes", header->dhd_taxes},
        {"dhd_tax", header->dhd_tax},           {"dhd_taxes3", header->dhd_taxes3},
        {"dhd_sh", header->dhd_sh},             {"dhd_sh_tax", header->dhd_sh_tax},
        {"dhd_irsnet", header->dhd_irsnet},     {"dhd_cred_amt", header->dhd_cred_amt},
        {"dhd_tot_prov", header->dhd_tot_prov}, {"dhd_round", header->dhd_round},
        {"dhd_tot", header->dhd_tot},
    };
    for (const auto& [name, value] : totals)
        results[name] = value;
    const std::vector<dvl_stru>& taxes = calculator.GetTaxes().Lines();
    results["tax lines"] = CDecimal(static_cast<long>(taxes.size()));
    // The tax lines are numbered in the calculator's own order, and the cases rely on it: with the
    // net discount the rate met last comes first, 6 before 23.
    for (size_t i = 0; i < taxes.size(); ++i) {
        results["dvl_pct#" + std::to_string(i + 1)] = taxes[i].dvl_pct;
        results["dvl_val#" + std::to_string(i + 1)] = taxes[i].dvl_val;
    }
    return results;
}

TEST_F(DocAmounts, CalculatorTable)
{
    // The amounts are 20 - 2 = 18, then 18 - 1.80 = 16.20, then 16.20 - 1.62 = 14.58, with 5.42 of
    // discounts in all. The tax is 3.3534, rounded to 3.35. A header discount of 5 percent takes
    // off 0.729, kept unrounded, while the line shows 13.85.
    const std::vector<Line> cascade{{.qty = 2, .up = 10, .dsc1 = 10, .dsc2 = 10, .dsc3 = 10}};
    const std::vector<Line> serviceAndArticle{{.status = "S00000", .up = 100}, {.up = 100}};
    // With a header discount of 10 percent the taxes are 90 x 23% = 20.70 and 45 x 6% = 2.70,
    // together 23.40, in either mode. Net-discount mode differs in leaving discount and tax of the
    // single lines at 0.
    const std::vector<Line> twoRates{{.up = 100}, {.up = 50, .tax = 6}};
    // Without net-discount mode each line takes the header discount and its tax on its own.
    const std::vector<std::pair<const char*, double>> twoRatesPerLine{
        {"hdr_dsc_amt#1", 10}, {"tax_amt#2", 2.7}, {"dhd_dsc_f", 15}, {"dhd_liq", 135}, {"dhd_taxes", 23.4},
        {"dhd_tot", 158.4},    {"dvl_pct#1", 23},  {"dvl_pct#2", 6},  {"dhd_tax", 0},
    };
    // Some numbers need their path. Two lines of 10.02 have 2.3046 of tax each: the sum 4.6092
    // gives 4.61, where rounding each line first would give 4.60. Production takes 60 + 2 x 40 =
    // 140 of components over 4 pieces, a cost of 35, so the produced article must come after them.
    // A credit line of 30 stays out of the net amount and the tax but enters the total: 100 + 23 +
    // 30 = 153. The free text line counts as quantity 1 although 0 was given, and puts its tax of
    // 23 into dit_uc.
    const Case cases[] = {
        {.name = "line discounts in cascade",
         .lines = cascade,
         .expected = {{"dsc1_amt", 2}, {"dsc2_amt", 1.8}, {"dsc3_amt", 1.62}, {"dit_tliq", 14.58}, {"dhd_dsc_i", 5.42},
                      {"gross_amt", 20}, {"dhd_taxes", 3.35}, {"dhd_tot", 17.93}, {"dhd_tax", 23}}},
        {.name = "header discount unrounded",
         .dsc = 5,
         .lines = cascade,
         .expected = {{"hdr_dsc_amt", 0.729}, {"dit_tliq", 13.85}, {"dhd_dsc_f", 0.729}, {"dhd_taxes", 3.19},
                      {"dhd_tot", 17.04}}},
        {.name = "tax once per rate",
         .lines = {{.up = 10.02}, {.up = 10.02}},
         .expected = {{"tax_amt#1", 2.3046}, {"tax_amt#2", 2.3046}, {"dhd_taxes", 4.61}, {"dhd_tot", 24.65},
                      {"tax lines", 1}}},
        {.name = "tax included",
         .status = "000102",
         .lines = {{.up = 12.30}},
         .expected = {{"unit_price", 10}, {"dit_tliq", 12.30}, {"dhd_taxes", 2.30}, {"dhd_liq", 10},
                      {"dhd_tot", 12.30}}},
        {.name = "tax included summing to zero",
         .status = "000102",
         .lines = {{.up = 0.10, .tax = 0}, {.up = 0.20, .tax = 0}, {.up = -0.30, .tax = 0}},
         .expected = {{"dhd_tot", 0}},
         .finished = false},
        {.name = "net discount per rate, last rate first",
         .dsc = 10,
         .netDiscount = 1,
         .lines = twoRates,
         .expected = {{"hdr_dsc_amt#1", 0}, {"tax_amt#1", 0}, {"dhd_dsc_f", 15}, {"dhd_liq", 135},
                      {"dhd_taxes", 23.4}, {"dhd_tot", 158.4}, {"dvl_pct#1", 6}, {"dvl_pct#2", 23}, {"dvl_val#1", 2.7},
                      {"dvl_val#2", 20.7}}},
        {.name = "net discount 0", .dsc = 10, .lines = twoRates, .expected = twoRatesPerLine},
        {.name = "net discount 2 as 0", .dsc = 10, .netDiscount = 2, .lines = twoRates, .expected = twoRatesPerLine},
        {.name = "net discount 1 in a transfer as 0",
         .typcod = "Xc",
         .status = "000007",
         .dsc = 10,
         .netDiscount = 1,
         .lines = twoRates,
         .expected = twoRatesPerLine},
        {.name = "net discount 1 in production as 0",
         .typcod = "6a",
         .status = "000006",
         .dsc = 10,
         .netDiscount = 1,
         .lines = {{.uc = 100}, {.tax = 6, .uc = 50}},
         .expected = twoRatesPerLine},
        {.name = "produced article at the cost of its components",
         .typcod = "6a",
         .status = "000006",
         .lines = {{.uc = 60}, {.qty = 2, .uc = 40}, {.status = "P00001", .qty = 4}},
         .expected = {{"dit_tliq#2", 80}, {"dit_up#3", 35}, {"dit_uc#3", 35}, {"dit_tliq#3", 0}, {"dhd_liq", 140}}},
        {.name = "withholding spares articles",
         .irstax = 25,
         .articlesExempt = 1,
         .lines = serviceAndArticle,
         .expected = {{"dhd_irsnet", 25}, {"dhd_taxes", 46}, {"dhd_tot", 221}}},
        {.name = "withholding on every line",
         .irstax = 25,
         .lines = serviceAndArticle,
         .expected = {{"dhd_irsnet", 50}, {"dhd_tot", 196}}},
        {.name = "kept total and withholding",
         .custom = "1",
         .irstax = 10,
         .tot = 125,
         .irsnet = 5,
         .lines = {{.status = "S00000", .up = 100}},
         .expected = {{"dhd_irsnet", 5}, {"dhd_tot", 125}, {"dhd_round", 7}}},
        {.name = "stamp duty",
         .tax3 = 10,
         .lines = {{.up = 135.45, .tax = 0}},
         .expected = {{"dhd_taxes3", 13.55}, {"dhd_tot", 149}}},
        {.name = "credit line",
         .lines = {{.status = "S00020", .up = 30}, {.up = 100}},
         .expected = {{"dit_tliq#1", 30}, {"dhd_cred_amt", 30}, {"dhd_liq", 100}, {"tax lines", 1}, {"dhd_tot", 153}}},
        {.name = "settlement discount from its percentage",
         .typcod = "Pc",
         .status = "000001",
         .lines = {{.status = "D00000", .up = 100, .dsc1 = 2, .auxp2 = 18.70}},
         .expected = {{"dit_auxp1", 1.63}, {"dit_dsc1", 2}, {"dhd_dsc_f", 1.63}, {"dhd_taxes", 18.70},
                      {"dhd_tot", 98.37}, {"qty", 1}, {"gross_amt", 100}, {"base_amt", 100}, {"net_unit_price", 100}}},
        {.name = "settlement percentage from its amount",
         .typcod = "Pc",
         .status = "000001",
         .lines = {{.status = "D00000", .up = 100, .auxp1 = 4.065, .auxp2 = 18.70}},
         .expected = {{"dit_auxp1", 4.065}, {"dit_dsc1", 5}, {"dhd_dsc_f", 4.065}}},
        {.name = "settlement without a base",
         .typcod = "Pc",
         .status = "000001",
         .lines = {{.status = "D00000", .up = 18.70, .auxp1 = 1, .auxp2 = 18.70}},
         .expected = {{"dit_auxp1", 1}, {"dit_dsc1", 0}, {"dhd_dsc_f", 1}, {"dhd_tot", 17.70}}},
        {.name = "free line of a financial document",
         .typcod = "Cc",
         .status = "000008",
         .lines = {{.status = "T00000", .qty = 0, .up = 100}, {.up = 50}},
         .expected = {{"dit_tliq", 100}, {"dit_uc", 23}, {"qty", 1}, {"gross_amt", 100}, {"dit_tliq#2", 0},
                      {"dhd_taxes", 23}, {"dhd_tot", 123}}},
        {.name = "shipping from billed documents",
         .status = "000004",
         .lines = {{.status = "D00000", .up = 100, .auxp1 = 10, .auxp2 = 23}},
         .expected = {{"dhd_sh", 10}, {"dhd_sh_tax", 23}, {"dhd_taxes", 23}, {"dhd_tot", 133}}},
        {.name = "cash advance",
         .lines = {{.status = "D00000", .uc = 50, .label = "V"}},
         .expected = {{"dhd_tot_prov", 50}, {"dit_tliq", 0}, {"tax lines", 0}, {"dhd_tot", 50}},
         .finished = false},
        {.name = "payment return",
         .lines = {{.status = "D00000", .up = 80, .uc = 30, .label = "U"}, {.up = 100}},
         .expected = {{"dhd_tot_prov", -30}, {"dit_tliq#1", 0}, {"dhd_tot", 93}}},
        {.name = "quantity 0",
         .lines = {{.qty = 0, .up = 10}},
         .expected = {{"dit_tliq", 0}, {"net_unit_price", 0}, {"tax lines", 0}, {"dhd_tot", 0}},
         .finished = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parameters are saved before Calculate builds its calculator, so the case runs under
        // its own settings.
        Parameters(c.netDiscount, c.articlesExempt);
        Results results = Calculate(c);
        EXPECT_EQ(results["finished"] == 1, c.finished);
        for (const auto& [name, value] : c.expected) {
            // The name is looked up first because indexing a map adds a missing entry with a zero
            // value. A misspelt name with an expected 0 would otherwise pass unnoticed.
            ASSERT_TRUE(results.count(name)) << name;
            // Six decimals are compared, enough to tell an unrounded 0.729 from a rounded 0.73.
            EXPECT_TRUE(results[name].IsEqual(CDecimal(value), 6)) << name << " " << results[name].ToString(6);
        }
    }
    // Cases that answer false at Finish are included here: an empty or zero document is a result
    // and reports no error.
    EXPECT_EQ(Errors(), "");
}

// The currency of the document decides the rounding; a code the company does not know falls back
// to the base currency, whatever the document before left current. No exchange rate is needed.
TEST_F(DocAmounts, RoundsInTheDocumentsCurrencyOrTheBaseOne)
{
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc) VALUES ('JPY', 'Yen', 0, 0)");
    Parameters(0, 0);
    // JPY stands before both the unknown and the empty code. If either kept the currency left by
    // the document before it, 10.40 would come out as 10.
    const std::pair<const char*, double> documents[] = {
        {"JPY", 10}, {"XXX", 10.40}, {"JPY", 10}, {"", 10.40}, {"USD", 10.40},
    };
    for (const auto& [currency, total] : documents) {
        SCOPED_TRACE(currency);
        auto header = NewHeader("Ic", "000002");
        Put(header->dhd_cur, currency);
        // The code is in the header before the calculator is built, and each document gets a
        // calculator of its own.
        CDocCalculator calculator(*header);
        dit_stru line = MakeLine({.up = 10.40, .tax = 0});
        calculator.AddRow(line, nullptr);
        EXPECT_TRUE(calculator.Finish());
        EXPECT_TRUE(header->dhd_tot.IsEqual(CDecimal(total), 6)) << header->dhd_tot.ToString(6);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(DocAmounts, TaxValuesAreTheDocumentsOwnTaxLines)
{
    // The rows of document 5 are split by one of another document, and one of them has another
    // type. The expected sum is 23 + 0.6 = 23.6: the 99 of type XX and the 3 of document 6 must
    // stay out.
    Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_pct, dvl_amt, dvl_val) VALUES (5, 'TI', 23, 100, 23), "
        "(5, 'XX', 23, 100, 99), (6, 'TI', 6, 50, 3), (5, 'TI', 6, 10, 0.6)");
    std::vector<dvl_stru> values;
    // One call answers the sum and fills the list with the lines behind it.
    EXPECT_TRUE(GetDocTaxValues(values, etCustomer, 5).IsEqual(CDecimal(23.6), 2));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].dvl_pct.IsEqual(CDecimal(23), 2));
    EXPECT_TRUE(values[1].dvl_amt.IsEqual(CDecimal(10), 2));

    // The list still holds the two lines of document 5, so this call shows that it is emptied and
    // not just left alone when nothing is found.
    EXPECT_TRUE(GetDocTaxValues(values, etCustomer, 7).IsZero());   // none: emptied
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(GetDocTaxValues(values, etSupplier, 5).IsZero());   // another letter's table
    EXPECT_EQ(Errors(), "");
}

// Thousands of long ids would make one statement longer than the database object accepts: they are
// read in several, and every document still gets its own lines in stored order.
TEST_F(DocAmounts, TaxLinesOfManyDocumentsComeInSeveralStatements)
{
    // The lines of document 7 stand around the one of document 3, so grouping by document has to
    // keep the stored order within each: 23 first, then 6.
    Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_pct, dvl_amt, dvl_val) VALUES (7, 'TI', 23, 100, 23), "
        "(3, 'TI', 6, 50, 3), (7, 'TI', 6, 10, 0.6), (7, 'XX', 0, 1, 1), (9, 'TI', 0, 5, 0)");
    // The list contains a document twice and a row number of 0. Neither is an error, and the
    // repeated 7 must not double its lines.
    std::vector<unsigned long> documents{7, 0, 3, 7};
    // Each id has thirteen digits, so with separators 2000 of them take about 28000 characters.
    // Document 9 follows them all, which places it in the last part of the reading.
    for (unsigned long id = 1; id <= 2000; ++id)
        documents.push_back(1000000000000 + id);
    documents.push_back(9);
    docengine::TaxLinesByDocument byDocument;
    ASSERT_TRUE(docengine::ReadDocTaxValues(etCustomer, documents, byDocument)) << Errors();
    // Documents without tax lines get no entry, which leaves 7, 3 and 9. The size is checked
    // before indexing, as a map adds an entry for a missing key.
    ASSERT_EQ(byDocument.size(), 3u);
    ASSERT_EQ(byDocument[7].size(), 2u);
    EXPECT_TRUE(byDocument[7][0].dvl_pct.IsEqual(CDecimal(23), 2));
    EXPECT_TRUE(byDocument[7][1].dvl_pct.IsEqual(CDecimal(6), 2));
    EXPECT_EQ(byDocument[3].size(), 1u);
    // A tax line of rate 0 is a line like the others and is kept.
    EXPECT_EQ(byDocument[9].size(), 1u);
    EXPECT_EQ(Errors(), "");
}

// A stored invoice, as the document object holds it once loaded.
class StoredInvoice : public DocAmounts {
protected:
    unsigned long StoreHeader(const char* typcod, const char* status)
    {
        auto header = NewHeader(typcod, status);
        Put(header->dhd_cur, "EUR");
        Put(header->dhd_ser, "FT");
        header->dhd_ent = static_cast<long>(m_world.customer);
        // Each stored header has a discount of 5 percent, so the totals of the invoice also cover
        // the header discount.
        header->dhd_dsc = CDecimal(5);
        CDocHead head(nullptr, etCustomer);
        // The row is added, then filled from the structure, then saved; the row number can be
        // asked for after the save. The other storing helpers keep the same order.
        EXPECT_TRUE(head.RowAdd());
        EXPECT_TRUE(head.SetData(*header));
        EXPECT_TRUE(head.RowSave()) << Errors();
        return head.GetCurrentRFI();
    }
    // Answers the line as stored.
    dvl_stru StoreTaxLine(unsigned long document, double rate, double base, double tax)
    {
        dvl_stru line;
        // The structure is cleared first so that the fields not set below are stored with a
        // definite value.
        std::memset(static_cast<void*>(&line), 0, sizeof line);
        line.dvl_dhd = static_cast<long>(document);
        Put(line.dvl_type, "TI");
        Put(line.dvl_s_net, "0");
        line.dvl_pct = CDecimal(rate);
        line.dvl_amt = CDecimal(base);
        line.dvl_val = CDecimal(tax);
        // The last amount is base plus tax, as 100 + 23 = 123, so the caller cannot give values
        // that contradict each other.
        line.dvl_netamt = CDecimal(base + tax);
        CDocValue values(nullptr, etCustomer);
        EXPECT_TRUE(values.RowAdd());
        EXPECT_TRUE(values.SetData(line));
        EXPECT_TRUE(values.RowSave()) << Errors();
        return line;
    }
    void StoreLine(unsigned long document, long position, Line spec, long referenced = 0)
    {
        dit_stru line = MakeLine(spec);
        line.dit_dhd = static_cast<long>(document);
        line.dit_pos = position;
        // A document line points at the referenced document through this field. The default 0
        // means that the line refers to none.
        line.dit_itm = referenced;
        Put(line.dit_typcod, "Ic");
        CDocItems lines(nullptr, etCustomer);
        ASSERT_TRUE(lines.RowAdd());
        ASSERT_TRUE(lines.SetData(line));
        ASSERT_TRUE(lines.RowSave()) << Errors();
    }
    // The stored lines of the document in stored order.
    std::vector<dit_stru> StoredLines(unsigned long document)
    {
        std::vector<dit_stru> rows;
        CDocItems lines(nullptr, etCustomer);
        // The recordset is declared before filter and order are set, opened after them and closed
        // once the rows are read.
        EXPECT_TRUE(lines.RSDeclare(__FILE__, __LINE__));
        lines.SetFilterN("dit_dhd", document);
        // The row number decides between lines at the same position, so two readings of a document
        // give the same order and can be compared index by index.
        lines.SetOrderBy("dit_pos, rfi");
        EXPECT_TRUE(lines.RSOpen()) << Errors();
        while (lines.RSFetch()) {
            dit_stru line;
            lines.GetData(line);
            rows.push_back(line);
        }
        lines.RSClose();
        return rows;
    }
};

// Totalize over a stored tax-included invoice of every line kind equals the calculator fed by hand
// with each referenced document's stored tax lines, and leaves its results in the document.
TEST_F(StoredInvoice, TotalizeEqualsTheCalculatorFedByHand)
{
    Parameters(0, 0);
    const unsigned long delivered = StoreHeader("Tc", "000002");   // taxed by its own tax lines
    // The values in braces are evaluated from left to right, so the 23 percent line is stored
    // before the 6 percent one. The list given to the calculator therefore has the stored order.
    const std::vector<dvl_stru> delivery{StoreTaxLine(delivered, 23, 100, 23), StoreTaxLine(delivered, 6, 50, 3)};
    const unsigned long untaxed = StoreHeader("Tc", "000002");     // no tax lines: taxed at the line's rate
    const unsigned long invoice = StoreHeader("Ic", "000102");
    StoreLine(invoice, 1, {.qty = 2, .up = 12.345, .dsc1 = 10});
    StoreLine(invoice, 2, {.status = "S00000", .up = 24.60, .tax = 6});
    StoreLine(invoice, 3, {.status = "T00000", .qty = 0});
    // The two amounts fit the stored tax lines of the delivery: 100 + 50 = 150 without tax and 150
    // + 23 + 3 = 176 with it. The next line has no such lines behind it, and 40 x 1.13 = 45.20.
    StoreLine(invoice, 4, {.status = "D00000", .up = 150, .uc = 176}, static_cast<long>(delivered));
    StoreLine(invoice, 5, {.status = "D00000", .up = 40, .tax = 13, .uc = 45.20}, static_cast<long>(untaxed));

    TestDoc doc;
    ASSERT_TRUE(doc.Head().RowLoad(invoice)) << Errors();
    // The rows are handed to the document in memory, and Totalize rewrites them there.
    doc.GetRows() = StoredLines(invoice);
    ASSERT_EQ(doc.GetRows().size(), 5u);
    ASSERT_TRUE(doc.Totalize()) << Errors();

    auto header = std::make_unique<dhd_stru>();
    CDocHead head(nullptr, etCustomer);
    // Header and lines are read from the database again for the calculation by hand. Taking them
    // from the document would start from amounts Totalize has already rewritten, and the
    // comparison would prove little.
    ASSERT_TRUE(head.RowLoad(invoice));
    head.GetData(*header);
    std::vector<dit_stru> lines = StoredLines(invoice);
    CDocCalculator calculator(*header);
    // The loop goes by reference because AddRow writes its results into the line, and these are
    // compared below. Only the line of the taxed delivery gets a list; the other document line
    // passes none and is taxed at 13 percent.
    for (dit_stru& line : lines)
        calculator.AddRow(line, line.dit_itm == static_cast<long>(delivered) ? &delivery : nullptr);
    EXPECT_TRUE(calculator.Finish());

    EXPECT_TRUE(doc.HasArticle() && doc.HasService() && doc.HasText() && doc.HasDoc() && doc.HasQuantities());
    EXPECT_FALSE(doc.HasOther());
    for (size_t i = 0; i < lines.size(); ++i) {
        const dit_stru& rewritten = doc.GetRows()[i];
        EXPECT_TRUE(rewritten.dit_tliq.IsEqual(lines[i].dit_tliq, 6)) << i << " " << rewritten.dit_tliq.ToString(6);
        EXPECT_TRUE(rewritten.dit_up.IsEqual(lines[i].dit_up, 6)) << i;
        EXPECT_STREQ(rewritten.dit_s_taxinc, lines[i].dit_s_taxinc) << i;
    }
    EXPECT_STREQ(doc.GetRows()[0].dit_s_taxinc, "2");   // tax-included prices are marked on the lines
    // The price is rounded before it is multiplied: 12.345 becomes 12.35, then 24.70 less 10
    // percent is 22.23, and less the header's 5 percent 21.1185, shown as 21.12. From the
    // unrounded price the line would end at 21.11.
    EXPECT_TRUE(doc.GetRows()[0].dit_up.IsEqual(CDecimal(12.35), 6));   // at the price decimals
    EXPECT_TRUE(doc.GetRows()[0].dit_tliq.IsEqual(CDecimal(21.12), 6));

    // Names and values stand in two arrays with the same order, so a total added to one needs its
    // partner at the same place in the other.
    const char* totals[] = {"dhd_gross", "dhd_liq", "dhd_dsc_i", "dhd_dsc_f", "dhd_taxes", "dhd_tot"};
    const CDecimal expected[] = {header->dhd_gross, header->dhd_liq,   header->dhd_dsc_i,
                                 header->dhd_dsc_f, header->dhd_taxes, header->dhd_tot};
    for (size_t i = 0; i < std::size(totals); ++i)
        EXPECT_TRUE(doc.Head().GetMoney(totals[i]).IsEqual(expected[i], 2)) << totals[i];
    // Agreement alone would also hold if both calculations gave nothing, so the total must differ
    // from 0.
    EXPECT_FALSE(header->dhd_tot.IsEqual(CDecimal(), 2));

    const std::vector<dvl_stru>& taxes = doc.Taxes().Lines();
    const std::vector<dvl_stru>& byHand = calculator.GetTaxes().Lines();
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(taxes.size(), byHand.size());
    ASSERT_EQ(taxes.size(), 3u);   // 23 and 6 from the lines and the delivery, 13 from the untaxed one
    for (size_t i = 0; i < taxes.size(); ++i) {
        EXPECT_TRUE(taxes[i].dvl_pct.IsEqual(byHand[i].dvl_pct, 6));
        EXPECT_TRUE(taxes[i].dvl_val.IsEqual(byHand[i].dvl_val, 6));
    }
    EXPECT_EQ(Errors(), "");
}

// The content flags follow the kinds of the lines; quantities count on articles, services and free
// lines wherever they stand.
TEST_F(DocAmounts, TotalizeSetsTheContentFlags)
{
    struct FlagCase {
        std::vector<Line> lines;
        const char* flags;   // a article, s service, t text, d document, o other, q quantities
    };
    // A quantity on one line is enough, even when a later article has 0, and 0.001 on a text line
    // counts. The 3 and 2 on a document and an unknown kind do not. A lower-case s is a service
    // like the capital one, and a document without lines totalizes with no flag set.
    const FlagCase cases[] = {
        {{{.qty = 5, .up = 1}, {.qty = 0, .up = 1}}, "aq"},
        {{{.status = "s00000", .qty = 0}, {.status = "T00000", .qty = 0.001}}, "stq"},
        {{{.status = "D00000", .qty = 3}, {.status = "X00000", .qty = 2}}, "do"},
        {{}, ""},
    };
    Parameters(0, 0);
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        TestDoc doc;
        Put(doc.Header().dhd_typcod, "Ic");
        // The header structure is copied into the head object before Totalize, so the type of the
        // document is known there.
        ASSERT_TRUE(doc.Head().SetData(doc.Header()));
        for (const Line& line : c.lines)
            doc.GetRows().push_back(MakeLine(line));
        ASSERT_TRUE(doc.Totalize()) << Errors();
        std::string flags;
        // The pairs are in the order of the letters in the table, so the collected text can be
        // compared as a whole, and a flag set too many fails like a missing one.
        for (const auto& [on, letter] : {std::pair{doc.HasArticle(), 'a'}, {doc.HasService(), 's'},
                                         {doc.HasText(), 't'}, {doc.HasDoc(), 'd'}, {doc.HasOther(), 'o'},
                                         {doc.HasQuantities(), 'q'}}) {
            if (on)
                flags += letter;
        }
        EXPECT_EQ(flags, c.flags);
    }
}

}  // namespace
