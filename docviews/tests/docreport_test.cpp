// The listing reports over stored headers: which documents each report takes and with what sign,
// voided documents and the series summary, receipts with their settled documents and sales reps,
// the taxes listing's bands, rate summary, repeated titles and line download, and the excluded
// series matched as whole ids.
#include "docbrowser_world.h"

#include "docreport.h"

#include "paytypes.h"

#include "appstatus.h"
#include "params.h"
#include "session.h"
#include "test_text.h"
#include "numfmt.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using doclist_test::DocListTest;
using doclist_test::Header;

// The report with its totals in reach and its data rows counted.
class ReportProbe : public CDocReport {
public:
    using CDocReport::m_printedWindowRows;
    using CDocReport::m_taxList;
    using CDocReport::m_totals;
    // Counts a row by its code before handing it on unchanged, so titles, totals and other codes
    // don't enter the count. The tests compare this count, not the table rows in the text: a
    // receipt that fills three table rows still counts once.
    unsigned ListRow(unsigned code) override
    {
        if (code == lrData)
            ++rows;
        return CDocReport::ListRow(code);
    }
    unsigned rows = 0;
};

// What one run leaves behind, copied out while the listing still exists. The totals come from the
// listing's own sums (sum_tot and sum_liq), so a test can check them without reading formatted
// amounts out of the text.
struct Outcome {
    std::string text;
    unsigned rows = 0;
    CDecimal total;
    CDecimal net;
    // Taken from Listed() after the run. It tells a refused report, where it is false, from a
    // report that ran and found no documents, where rows is 0.
    bool listed = false;
};

// Criteria travel through profile defaults, not through arguments: a test sets "_lSeries",
// "_lSummary" and the like, then calls Report(), which adds the report number and runs a new
// listing. A criterion stays set for later runs in the same test until it is changed, and SetUp
// puts it back for the next test.
class DocReports : public DocListTest {
protected:
    void SetUp() override
    {
        DocListTest::SetUp();
        Create(CPaymentTypes());
        // The receipts test stores these two ids in dhd_pay_type and looks for the title "Cash" in
        // the rows after the totals.
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title) VALUES ('NU', 'Cash'), ('CH', 'Cheque')");
        // The privilege profiles the series exclusion asks.
        Sql("CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
            "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))");
        Criteria({});
        // Empty values mean no filter. They are written for each test because several tests leave
        // one of these set when they end.
        for (const char* name : {"_lSeries", "_lSales_Rep", "_lOperator", "_lSummary"})
            SetProfileDft(name, "");
        // The period covers the whole of m_year, so the dates a test gives its documents don't
        // decide whether they are listed. The bad criteria test turns the two dates round and then
        // sets them back.
        SetProfileDft("_lFrom", CMyDateTime(MkYMD(m_year, 1, 1)).FormatDate());
        SetProfileDft("_lTo", CMyDateTime(MkYMD(m_year, 12, 31)).FormatDate());
        // Messages raised while setting up would otherwise show in the tests that expect Errors()
        // to be empty.
        ClearErrors();
    }
    void TearDown() override
    {
        // Two tests save a list of excluded series. It is emptied before the base tears its world
        // down, so the next test starts with no series left out.
        CParams::Save("usr_ser_exclude", "");
        DocListTest::TearDown();
    }

    // One run of report `report`: printed (no pages) unless `paged`, downloaded with `download`.
    Outcome Report(unsigned long report, bool download = false, const std::function<void(ReportProbe&)>& before = nullptr)
    {
        SetProfileDftN("_lReport", report);
        CAppStatus::m_bDownloading = download;
        // Set before the `before` callback runs, so that a test can switch printing off again and
        // get a single page, as the windows test does for its second page.
        CAppStatus::m_bIsPrinting = true;
        Outcome outcome;
        // From here the output goes into outcome.text until the call with nullptr. The inner block
        // destroys the listing before that call, so anything written while it is destroyed is
        // still captured.
        cgiOutputToString(&outcome.text);
        {
            ReportProbe listing;
            listing.SetDocMenu(dmAll);
            listing.State().SetState(modeReport);
            // The callback runs after the mode is set and before ListItems, the one point where a
            // test can change the window size, first row or printer of this run.
            if (before)
                before(listing);
            listing.ListItems(__FILE__, __LINE__);
            outcome.listed = listing.Listed();
            outcome.rows = listing.rows;
            outcome.total = listing.m_totals.sum_tot;
            outcome.net = listing.m_totals.sum_liq;
        }
        // Capture and both flags are shared state. They are reset here so that a download or print
        // run doesn't carry over into the next one.
        cgiOutputToString(nullptr);
        CAppStatus::m_bDownloading = false;
        CAppStatus::m_bIsPrinting = false;
        return outcome;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        // A final line break adds no empty line: "a\r\nb\r\n" gives "a" and "b". The line counts
        // in the tests can therefore be read as one title line plus the documents, such as 4 for
        // three documents.
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The table rows of a page (everything between "<tr" and "</tr>").
    static std::vector<std::string> Rows(const std::string& page)
    {
        // The text of a row starts at its "<tr" and stops before the first "</tr>" after it. If
        // that end tag is missing, the length becomes huge and substr cuts it at the end of the
        // page instead of failing.
        std::vector<std::string> rows;
        for (size_t at = page.find("<tr"); at != std::string::npos; at = page.find("<tr", at + 1))
            rows.push_back(page.substr(at, page.find("</tr>", at) - at));
        return rows;
    }
    // The texts of a row's cells, tags removed.
    static std::vector<std::string> Cells(const std::string& row)
    {
        std::vector<std::string> cells;
        for (size_t at = row.find("<td"); at != std::string::npos; at = row.find("<td", at + 1)) {
            const size_t open = row.find('>', at) + 1;
            const size_t close = row.find("</td>", open);
            std::string text = WithoutTags(row.substr(open, close - open));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            // For a blank cell find_first_not_of gives npos, and substr would throw on it. The min
            // brings it down to the size, 0, so a blank cell gives an empty string and keeps its
            // place in the vector, which the tests index by column.
            cells.push_back(text.substr(std::min(text.find_first_not_of(' '), text.size())));
        }
        return cells;
    }
    // Stores one document line in doc_c_dit or doc_s_dit, as `letter` says. `values` is SQL text
    // for the thirteen columns after dit_dhd, in the order listed, with quotes round its strings.
    // In the 'D' lines of these tests dit_itm holds the record number of another document and
    // dit_unit its series.
    unsigned long Line(unsigned long document, const std::string& values, char letter = 'c')
    {
        return InsertId(std::string("INSERT INTO doc_") + letter +
                        "_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_s_lbl, dit_itm, dit_unit, dit_kit_id, "
                        "dit_descr, dit_qty, dit_up, dit_tax, dit_tliq, dit_pos) VALUES (" +
                        std::to_string(document) + ", " + values + ")");
    }
};

// ---- Selection and sign --------------------------------------------------------------------------------------

TEST_F(DocReports, EachReportTakesItsKindsWithTheirSign)
{
    // Each case stores a single document of total 100 and net 80, so the expected result follows
    // from the sign alone: -1 must give one row, total -100 and net -80, while 0 must give no row
    // and zero sums.
    struct Case {
        unsigned long report;
        char letter;          // 'c' customer, 's' supplier
        const char* typcod;
        const char* status;
        // Further column assignments for the stored document, separated by commas, or empty for
        // none.
        const char* more;
        int sign;             // 0: left out
    };
    // Neighbouring cases differ in one thing, to show what decides. For report 11 a return memo
    // "Rc" with status "000000" counts as -100, with "100000" it is left out, and with "102000" it
    // counts as -100 again.
    const Case cases[] = {
        {11, 'c', "Ic", "000000", "", 1},
        {11, 'c', "Cc", "010000", "", -1},
        {11, 'c', "Dc", "000000", "", 1},
        {11, 'c', "Wc", "010000", "", -1},
        {11, 'c', "Rc", "000000", "", -1},                  // a pending return memo
        {11, 'c', "Rc", "100000", "", 0},                   // closed: left out
        {11, 'c', "Rc", "102000", "", -1},                  // closed, third status '2'
        {11, 'c', "Pc", "000000", "", 0},                   // receipts are not sales
        {11, 's', "Is", "010000", "", 1},                   // a supplier invoice credits the supplier
        {11, 's', "Cs", "000000", "", 1},
        {11, 's', "Ds", "000000", "", -1},
        {11, 's', "Ws", "000000", "", -1},
        {11, 's', "Rs", "200000", "", -1},
        {21, 'c', "Rc", "000000", "", 0},                   // taxes: only with the third status set
        {21, 'c', "Rc", "001000", "", -1},
        {25, 'c', "Kc", "000000", "", 1},
        {27, 'c', "Yc", "000000", "", -1},
        {23, 'c', "Ic", "000000", "", 0},                   // no withholding
        {23, 'c', "Ic", "000000", "dhd_irsnet=5, dhd_irstax=5", 1},
        {14, 'c', "Pc", "010000", "", 1},
        {14, 'c', "Wc", "010000", "", 0},                   // nothing handed back
        {14, 'c', "Wc", "010000", "dhd_tendered=100", -1},
        {14, 'c', "Ic", "000000", "", 0},
        {29, 'c', "Ic", "000000", "", 0},                   // no co-paid service
        {11, 'c', "It", "000000", "dhd_s_tmp='1'", 0},      // a working copy
        {11, 'c', "Ic", "000000", "dhd_ser=''", 0},         // no series
    };
    // Both tables are emptied for each case, so number 1 can be used again and no earlier document
    // adds to the sums. The entity type must agree with the letter given to Add, as customer and
    // supplier documents are stored in separate tables.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.report) + " " + c.typcod + " " + c.status + " " + c.more);
        Sql("DELETE FROM doc_c_dhd");
        Sql("DELETE FROM doc_s_dhd");
        Frame.SetEntType(c.letter == 'c' ? etCustomer : etSupplier);
        Add({"FT", "1", c.typcod, 301, c.status, "100", "80", c.more}, c.letter);
        const Outcome outcome = Report(c.report);
        EXPECT_EQ(outcome.rows, c.sign ? 1u : 0u) << outcome.text;
        EXPECT_EQ(outcome.total, CDecimal(100 * c.sign));
        EXPECT_EQ(outcome.net, CDecimal(80 * c.sign));
        EXPECT_EQ(Errors(), "");
        ClearErrors();
    }
}

TEST_F(DocReports, AmountsArePaidAtMostTheirTotalConvertedAtTheirDateAndFailedRatesReported)
{
    // Three ways to a paid amount: 150 settled on a total of 100 shows 100, a simplified invoice
    // with nothing settled shows its full 50, and an invoice in USD has its 200 converted to 100.
    Add({"FT", "1", "Ic", 301, "000000", "100", "80", "dhd_ok=150"});
    Add({"FS", "1", "Sc", 302, "000000", "50", "40", "dhd_ok=0"});
    Add({"FT", "2", "Ic", 303, "000000", "200", "160", "dhd_cur='USD', dhd_ok=0"});
    const std::vector<std::string> lines = Lines(Report(11, true).text);
    ASSERT_EQ(lines.size(), 4u);
    // net, charges, total, paid
    const auto amounts = [&](size_t line) {
        // Fields count from 0: 4 is the net, 6 the total and 7 the paid amount. The charges, field
        // 5, are not compared.
        const std::vector<std::string> fields = Fields(lines[line]);
        return fields[4] + "|" + fields[6] + "|" + fields[7];
    };
    const std::string hundred = fmtnum_Money(0, 0, CDecimal(100));
    EXPECT_EQ(amounts(1), std::string(fmtnum_Money(0, 0, CDecimal(80))) + "|" + hundred + "|" + hundred);
    EXPECT_EQ(Fields(lines[2])[7], fmtnum_Money(0, 0, CDecimal(50))) << "a simplified invoice is always paid";
    EXPECT_EQ(Fields(lines[3])[6], fmtnum_Money(0, 0, CDecimal(100))) << "200 USD at 0.5";
    EXPECT_EQ(Errors(), "");

    // Added after the check for no errors, because this document must raise one. The row count of
    // 4 shows that a failed conversion doesn't drop the document from the listing.
    Add({"FT", "3", "Ic", 304, "000000", "10", "8", "dhd_cur='XYZ'"});
    const Outcome outcome = Report(11);
    EXPECT_EQ(outcome.rows, 4u) << "a document without a rate is still listed";
    EXPECT_NE(Errors(), "") << "and its failed conversion reported";
    ClearErrors();
}

// ---- Voided documents and summaries ----------------------------------------------------------------------------

TEST_F(DocReports, AVoidedInvoiceListsZeroAndCountsOnlyInItsSeriesNumbers)
{
    // The series follow each other as FT, FS, FT, NC, FS, so a summary that began a new row
    // whenever the series changed would give five rows instead of three. The voided FT 2 keeps its
    // row in the detail but adds nothing: 100 + 10 - 20 + 30 = 120.
    Add({"FT", "1", "Ic", 301, "000000", "100", "80", ""});
    Add({"FS", "1", "Sc", 302, "000000", "10", "8", ""});
    Add({"FT", "2", "Ic", 303, "n00000", "50", "40", ""});
    Add({"NC", "1", "Cc", 304, "010000", "20", "16", ""});
    Add({"FS", "2", "Sc", 305, "000000", "30", "24", ""});

    const Outcome detail = Report(11);
    EXPECT_EQ(detail.rows, 5u);
    EXPECT_EQ(detail.total, CDecimal(100 + 10 - 20 + 30));

    // Stays set for the download at the end of the test, which must still give six lines: the
    // titles and the five documents.
    SetProfileDftN("_lSummary", 1);
    const Outcome summary = Report(11);
    EXPECT_EQ(summary.rows, 3u) << "three series, FS and FT interleaved by date";
    EXPECT_EQ(summary.total, detail.total);
    std::map<std::string, std::vector<std::string>> series;
    for (const std::string& row : Rows(summary.text)) {
        const std::vector<std::string> cells = Cells(row);
        // A series row is known by its 15 cells and its background colour. Other rows of the page
        // are passed over.
        if (cells.size() == 15 && row.find("bgcolor") != std::string::npos)
            series[cells[0]] = cells;
    }
    // Must stop the test on failure: the [] of the map would create an empty entry for a missing
    // series, and the indexes below would reach past its end.
    ASSERT_EQ(series.size(), 3u) << summary.text;
    // documents, voids, first and last number; then the total
    const std::vector<std::string>& ft = series["FT"];
    // Two documents, one of them void, numbered from 1 to 2. The void counts in the numbers, while
    // the total in cell 13 holds the 100 of FT 1 without the voided 50.
    EXPECT_EQ(ft[2] + "|" + ft[3] + "|" + ft[4] + "|" + ft[5], "2|1|1|2");
    EXPECT_EQ(ft[13], fmtnum_Money(0, 0, CDecimal(100)));
    EXPECT_EQ(series["FS"][2], "2");
    EXPECT_EQ(series["NC"][13], fmtnum_Money(0, 0, CDecimal(-20)));

    // A download is never a summary.
    EXPECT_EQ(Lines(Report(11, true).text).size(), 6u);
}

TEST_F(DocReports, EverySalesRowNamesItsRepShortenedAlike)
{
    const std::string rep = std::to_string(InsertId("INSERT INTO ent_r_ent (ent_id, ent_name, ent_s_blk, ent_s_lck) "
                                                    "VALUES ('V1', 'Ana Maria Ferreira da Silva', '0', '0')"));
    // Three rows with the same rep, so that a name shortened differently on its first row than on
    // later ones shows up. The stored name has 27 characters and the listed one may have at most
    // 16.
    for (const char* number : {"1", "2", "3"})
        Add({"FT", number, "Ic", 301, "000000", "100", "80", ("dhd_srep=" + rep).c_str()});
    const Outcome page = Report(11);
    ASSERT_EQ(page.rows, 3u) << page.text;
    std::vector<std::string> names;
    for (const std::string& row : Rows(page.text)) {
        const std::vector<std::string> cells = Cells(row);
        if (cells.size() > 1 && cells[1].rfind("FT ", 0) == 0)
            names.push_back(cells[4]);
    }
    ASSERT_EQ(names.size(), 3u) << page.text;
    EXPECT_EQ(names[0].rfind("Ana Maria", 0), 0u) << names[0];
    EXPECT_LE(names[0].size(), 16u) << names[0];
    EXPECT_EQ(names[1], names[0]);
    EXPECT_EQ(names[2], names[0]);
}

// ---- Receipts ---------------------------------------------------------------------------------------------------

TEST_F(DocReports, AReceiptDrawsOneRowPerSettledDocumentAndTakesTheirOneSalesRep)
{
    const std::string rep1 = std::to_string(InsertId("INSERT INTO ent_r_ent (ent_id, ent_name) VALUES ('V1', 'Rep One')"));
    const std::string rep2 = std::to_string(InsertId("INSERT INTO ent_r_ent (ent_id, ent_name) VALUES ('V2', 'Rep Two')"));
    std::vector<unsigned long> invoices;
    // Invoices 1 to 3 belong to the first rep and invoice 4 to the second. Receipt RC 1 settles
    // the first three, RC 2 settles 1 and 4, so RC 1 has a single rep and RC 2 has two.
    for (int n = 1; n <= 4; ++n)
        invoices.push_back(Add({"FT", std::to_string(n).c_str(), "Ic", 301, "100000", "10", "8",
                                ("dhd_srep=" + (n == 4 ? rep2 : rep1)).c_str()}));
    const unsigned long same = Add({"RC", "1", "Pc", 310, "010000", "30", "30", "dhd_pay_type='NU'"});
    const unsigned long mixed = Add({"RC", "2", "Pc", 311, "010000", "20", "20", "dhd_pay_type='CH'"});
    for (int n = 0; n < 3; ++n)
        Line(same, "'Pc', 'D', 'D00000', '', " + std::to_string(invoices[n]) + ", 'FT', '', 'x\"y', 1, 10, 0, 10, " +
                       std::to_string(n));
    Line(mixed, "'Pc', 'D', 'D00000', '', " + std::to_string(invoices[0]) + ", 'FT', '', '', 1, 10, 0, 10, 1");
    Line(mixed, "'Pc', 'D', 'D00000', '', " + std::to_string(invoices[3]) + ", 'FT', '', '', 1, 10, 0, 10, 2");
    // Renames the series on the third invoice after the receipt's line was written with 'FT'. The
    // download must show the new id, so the listing has to take it from the settled document and
    // not from the line.
    Sql("UPDATE doc_c_dhd SET dhd_ser='F\"T' WHERE rfi=" + std::to_string(invoices[2]));

    const Outcome page = Report(14);
    EXPECT_EQ(page.rows, 2u);
    EXPECT_EQ(page.total, CDecimal(50));
    const std::vector<std::string> rows = Rows(page.text);
    // 0 stands for not found. The loop keeps the last match of each kind, so "Cash" in an earlier
    // row doesn't hide the payment-type row expected after the totals.
    size_t firstReceipt = 0, totals = 0, cash = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> cells = Cells(rows[i]);
        if (cells.size() > 1 && cells[1].rfind("RC", 0) == 0 && cells[1].back() == '1')
            firstReceipt = i;
        if (rows[i].find(std::string(">") + qvString2(nullptr, "_sTotal") + "<") != std::string::npos)
            totals = i;
        if (rows[i].find("Cash") != std::string::npos)
            cash = i;
    }
    ASSERT_GT(firstReceipt, 0u) << page.text;
    // The first settled invoice shares the receipt's own row, so the next two rows hold the second
    // and the third. For the third just the end, "T 3", is compared, because the quote in its
    // series may be written as an entity.
    EXPECT_EQ(Cells(rows[firstReceipt + 1])[3], "FT 2") << "the second settled document on a row of its own";
    EXPECT_NE(Cells(rows[firstReceipt + 2])[3].find("T 3"), std::string::npos);
    EXPECT_GT(cash, totals) << "payment-type rows follow the totals";

    // The download: one field of three pairs, the quote kept inside it.
    const std::vector<std::string> lines = Lines(Report(14, true).text);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> fields = Fields(lines[1]);
    // A quote that ended the field too early would change the number of fields, so the line is
    // compared with the title line before field 3 is read.
    ASSERT_EQ(fields.size(), Fields(lines[0]).size()) << lines[1];
    EXPECT_EQ(Count(fields[3], ": "), 3u) << fields[3];
    EXPECT_NE(fields[3].find("F&#34;T 3"), std::string::npos) << fields[3];

    // Settled documents of one sales rep give it to the receipt; of two, none.
    SetProfileDft("_lSales_Rep", rep1.c_str());
    // RC 1 remains with its 30. RC 2 settles invoices of two reps, gets neither, and so drops out
    // of a listing for the first one.
    const Outcome filtered = Report(14);
    EXPECT_EQ(filtered.rows, 1u);
    EXPECT_EQ(filtered.total, CDecimal(30));

    // The narrow summary: series, title, financial discount and total.
    SetProfileDft("_lSales_Rep", "");
    SetProfileDftN("_lSummary", 1);
    const Outcome narrow = Report(14, false, [](CDocReport& report) { report.SetPOSPrinter(); });
    // Without this flag the test would pass when no title row is found, as the check of the four
    // cells would never run.
    bool titled = false;
    for (const std::string& row : Rows(narrow.text))
        if (row.find("LstTtl\" align=\"center\"") != std::string::npos) {
            EXPECT_EQ(Cells(row).size(), 4u) << row;
            titled = true;
        }
    EXPECT_TRUE(titled) << narrow.text;
    EXPECT_EQ(Errors(), "");
}

// ---- Taxes -------------------------------------------------------------------------------------------------------

TEST_F(DocReports, TaxesBandTheRatesOfADocumentAndSummariseThemAscending)
{
    const unsigned long two = Add({"FT", "1", "Ic", 301, "000000", "133", "110", "dhd_taxes=23, dhd_tax=0"});
    Add({"FT", "2", "Ic", 302, "000000", "113", "100", "dhd_taxes=13, dhd_tax=13"});
    // Stored with 23 before 13, so the ascending summary can't come from the order of storage. The
    // second document has no such rows and gives its 13 in dhd_tax. That makes three bands but two
    // summary rows, with 13 shared by both documents.
    for (const char* line : {"'TI', 100, 123, 23, 23", "'TI', 10, 11.3, 13, 1.3"})
        Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_amt, dvl_netamt, dvl_pct, dvl_val) VALUES (" +
            std::to_string(two) + ", " + line + ")");
    const Outcome page = Report(21);
    std::vector<std::string> bands;
    std::vector<std::string> summary;
    bool inSummary = false;
    for (const std::string& row : Rows(page.text)) {
        const size_t colour = row.find("bgcolor=\"");
        // 17 characters take in bgcolor=" (9) and the 8 that follow, enough for a colour such as
        // #rrggbb with its closing quote.
        if (colour != std::string::npos)
            bands.push_back(row.substr(colour, 17));
        const std::vector<std::string> cells = Cells(row);
        // Once the summary's heading has been seen this stays true, so the rows after it are read
        // as rates. The heading is accepted as the text key or as its translation.
        inSummary = inSummary || row.find("_sTaxes_Summary") != std::string::npos ||
                    (cells.size() > 1 && cells[0] == qvString2(nullptr, "_sTaxes_Summary"));
        if (inSummary && cells.size() > 2)
            summary.push_back(cells[2]);
    }
    ASSERT_EQ(bands.size(), 3u) << page.text;
    EXPECT_EQ(bands[0], bands[1]) << "both rates of the first document in one band";
    EXPECT_NE(bands[1], bands[2]);
    ASSERT_EQ(summary.size(), 2u) << page.text;
    // find gives npos when the text is missing, which is larger than any size, so the comparison
    // then fails.
    EXPECT_LT(summary[0].find("13"), summary[0].size()) << "13 % first";
    EXPECT_LT(summary[1].find("23"), summary[1].size());
    EXPECT_EQ(Count(page.text, "<td class=\"LstTtl\" align=\"center\" colspan=\"4\"></td>"), 0u)
        << "no repeated titles in a short listing";
}

TEST_F(DocReports, TaxesRepeatTheTitlesOfALongListingAndSummariseAnEmptyOne)
{
    // A voided document gets its row but brings no tax rate, so the summary is still drawn, with
    // an empty block.
    Add({"FT", "1", "Ic", 301, "n00000", "100", "80", ""});
    const Outcome voided = Report(21);
    EXPECT_EQ(voided.rows, 1u);
    EXPECT_EQ(Count(voided.text, qvString2(nullptr, "_sTaxes_Summary")), 1u) << voided.text;
    EXPECT_EQ(Count(voided.text, "<td colspan=\"3\"></td>"), 1u) << "an empty VAT block";

    // Adds 21 documents to the voided one, 22 in all, enough for the titles to be repeated once
    // within the listing.
    for (int n = 2; n <= 22; ++n)
        Add({"FT", std::to_string(n).c_str(), "Ic", 302, "000000", "123", "100", "dhd_taxes=23, dhd_tax=23"});
    const Outcome longer = Report(21);
    EXPECT_EQ(Count(longer.text, "<td class=\"LstTtl\" align=\"center\" colspan=\"4\"></td>"), 1u);
}

TEST_F(DocReports, TaxesLineDownloadWritesAGrossReferenceAsItsTitleLineAndLines)
{
    const unsigned long invoice = Add({"FT", "1", "Ic", 301, "100000", "123", "100", ""});
    Line(invoice, "'Ic', 'P', 'P00000', '', 0, 'UN', 'A1', 'Parafuso', 2, 50, 23, 100, 1");
    const unsigned long cash = Add({"VD", "1", "Mc", 302, "100000", "123", "100", ""});
    // The cash sale refers to the invoice by record number, and its line has price, tax and amount
    // 0. The article, quantity and amounts expected below must therefore be read from the
    // invoice's own line: 2 x 50 = 100, and with 23 % 123.
    Line(cash, "'Mc', 'D', 'D00000', 'U', " + std::to_string(invoice) + ", 'FT', '', '', 1, 0, 0, 0, 1");
    Sql("UPDATE doc_series SET ser_title='Fatura Teste' WHERE ser_id='FT'");
    Session.SetN("expcsv", 1);
    std::vector<std::string> cashLines;
    for (const std::string& line : Lines(Report(21, true).text))
        if (line.find("\"VD\"") == 0)
            cashLines.push_back(line);
    // Reset before the assertions: a failed ASSERT leaves the test at once and would keep the
    // setting on.
    Session.SetN("expcsv", 0);
    ASSERT_EQ(cashLines.size(), 2u);
    const std::vector<std::string> title = Fields(cashLines[0]);
    const std::vector<std::string> gross = Fields(cashLines[1]);
    ASSERT_EQ(title.size(), 69u);
    EXPECT_NE(title[45], "") << "the invoice's series title";
    EXPECT_EQ(gross[44], "") << "no article code";
    EXPECT_EQ(gross[45], "Parafuso");
    EXPECT_NE(gross[57].find("123"), std::string::npos) << "2 x 50 with 23 %: " << gross[57];
}

// ---- Windows of the query ----------------------------------------------------------------------------------------

TEST_F(DocReports, ListingsReadInWindowsOfDatesAsInOne)
{
    // Two to three documents a day, one of them left out by its series and one by its kind; two
    // rates, lines of two natures, a reference line and a voided document.
    const unsigned long invoice = Add({"FT", "1", "Ic", 301, "000000", "133", "110", "dhd_taxes=23, dhd_tax=0"});
    for (const char* line : {"'TI', 100, 123, 23, 23", "'TI', 10, 11.3, 13, 1.3"})
        Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_amt, dvl_netamt, dvl_pct, dvl_val) VALUES (" +
            std::to_string(invoice) + ", " + line + ")");
    Line(invoice, "'Ic', 'P', 'P00000', '', 0, 'UN', 'A1', 'Parafuso', 2, 50, 23, 100, 1");
    Line(invoice, "'Ic', 'S', 'S00000', '', 0, 'UN', 'S1', 'Servico', 1, 10, 13, 10, 2");
    Add({"FT", "2", "Ic", 301, "000000", "50", "40", ""});
    Add({"XX", "1", "Ic", 302, "000000", "70", "60", ""});
    // A closed return memo without its third status set is left out by both reports compared here,
    // 11 and 21, so one set of expected sums serves both.
    Add({"DV", "1", "Rc", 302, "100000", "20", "16", ""});
    const unsigned long debit = Add({"ND", "1", "Dc", 302, "000000", "30", "24", ""});
    Line(debit, "'Dc', 'D', 'D00000', '', " + std::to_string(invoice) + ", 'FT', '', '', 1, 0, 0, 0, 1");
    Add({"FT", "3", "Ic", 303, "n00000", "10", "8", ""});
    Add({"FT", "4", "Ic", 304, "000000", "10", "8", ""});
    Add({"FT", "5", "Ic", 304, "000000", "10", "8", ""});
    ASSERT_TRUE(CParams::Save("usr_ser_exclude", "XX"));
    // Two rows a window is less than the three documents dated 302, of which two are left out. The
    // reading must therefore get past a crowded date and past documents that give no row.
    const auto windowsOfTwo = [](ReportProbe& report) { report.m_printedWindowRows = 2; };

    for (const unsigned long report : {11ul, 21ul}) {
        for (const bool download : {false, true}) {
            SCOPED_TRACE(std::to_string(report) + (download ? " downloaded" : " printed"));
            // The run with the normal window size is the model. Comparing the whole text, not just
            // the sums, also finds a document lost or repeated at a window's edge and titles or
            // totals drawn more than once.
            const Outcome one = Report(report, download);
            const Outcome windows = Report(report, download, windowsOfTwo);
            EXPECT_EQ(windows.rows, 6u);
            EXPECT_EQ(windows.total, CDecimal(133 + 50 + 30 + 10 + 10));
            EXPECT_EQ(windows.text, one.text);
        }
    }
    EXPECT_EQ(Errors(), "");

    // The second page of two rows: the third and fourth documents listed, the totals from the first.
    const unsigned perPage = CRowsPerPageOptions::GetDefault();
    // The default is shared by later tests, so the old value is put back right after the run,
    // before any assertion can end the test.
    CRowsPerPageOptions::SetDefault(2);
    const Outcome page = Report(11, false, [](ReportProbe& report) {
        CAppStatus::m_bIsPrinting = false;
        report.State().SetRowFirst(2);
    });
    CRowsPerPageOptions::SetDefault(perPage);
    EXPECT_EQ(page.rows, 2u);
    // The listed order is FT 1, FT 2, ND 1, FT 3, FT 4, FT 5. Skipping two leaves ND 1 and FT 3 on
    // this page, but the sums run from the first document to the end of the page: 133 + 50 + 30,
    // with 0 for the voided FT 3.
    EXPECT_EQ(page.total, CDecimal(133 + 50 + 30));
    std::vector<std::string> listed;
    for (const std::string& row : Rows(page.text))
        if (row.find("DDet:rfi=") != std::string::npos)
            listed.push_back(Cells(row)[1]);
    ASSERT_EQ(listed.size(), 2u) << page.text;
    // Compares the series letters and the last digit, so any padding between series and number
    // doesn't matter.
    EXPECT_EQ(listed[0].substr(0, 2) + listed[0].back(), "ND1");
    EXPECT_EQ(listed[1].substr(0, 2) + listed[1].back(), "FT3");
}

// ---- Excluded series --------------------------------------------------------------------------------------------

TEST_F(DocReports, ExcludedSeriesAreWholeIds)
{
    // The list is split at commas and the blank after one is ignored. "A" and "B" are parts of the
    // listed "AB" and must not match, and an empty list excludes nothing.
    EXPECT_TRUE(SeriesExcluded("AB, C", "AB"));
    EXPECT_TRUE(SeriesExcluded("AB, C", "C"));
    EXPECT_FALSE(SeriesExcluded("AB, C", "A"));
    EXPECT_FALSE(SeriesExcluded("AB, C", "B"));
    EXPECT_FALSE(SeriesExcluded("", "A"));

    // Four documents of 10, of which AB and C drop out, leaving two rows and a total of 20.
    for (const char* series : {"A", "B", "AB", "C"})
        Add({series, "1", "Ic", 301, "000000", "10", "8", ""});
    ASSERT_TRUE(CParams::Save("usr_ser_exclude", "AB, C"));
    const Outcome outcome = Report(21);
    EXPECT_EQ(outcome.rows, 2u);
    EXPECT_EQ(outcome.total, CDecimal(20));
}

// ---- Bad criteria -------------------------------------------------------------------------------------------------

TEST_F(DocReports, BadCriteriaListNothingOrAreDropped)
{
    Add({"FT", "1", "Ic", 301, "000000", "10", "8", ""});
    // A number that isn't a listing report must leave Listed() false, even though a document
    // exists in the period.
    EXPECT_FALSE(Report(12).listed);
    EXPECT_FALSE(IsListingReport(0));
    SetProfileDft("_lFrom", CMyDateTime(MkYMD(m_year, 12, 31)).FormatDate());
    SetProfileDft("_lTo", CMyDateTime(MkYMD(m_year, 1, 1)).FormatDate());
    EXPECT_FALSE(Report(11).listed);
    EXPECT_NE(Errors(), "") << "a from date after the to date is refused";
    ClearErrors();
    SetProfileDft("_lFrom", CMyDateTime(MkYMD(m_year, 1, 1)).FormatDate());
    SetProfileDft("_lTo", CMyDateTime(MkYMD(m_year, 12, 31)).FormatDate());
    // Unknown criteria are treated in two ways. A missing series, and a sales rep of 0, are
    // dropped and the document is listed. A missing operator, set further down, still filters and
    // leaves no rows. Neither raises an error.
    SetProfileDft("_lSeries", "999");
    SetProfileDft("_lSales_Rep", "0");
    EXPECT_EQ(Report(11).rows, 1u) << "a series that no longer exists filters nothing";
    EXPECT_EQ(Errors(), "");
    SetProfileDft("_lOperator", "999");
    EXPECT_EQ(Report(11).rows, 0u) << "an operator that no longer exists has no documents";
    EXPECT_EQ(Errors(), "");
}

}  // namespace
