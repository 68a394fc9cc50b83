// Validation against MariaDB: each rule of a document's validation with a document that breaks it
// and one that keeps it, the texts joined, the point of sale's shorter texts and the lenient check of
// lines; the rules of one line, the lines that name documents (their own included: no endless
// circle); serial and batch numbers; the customer's tax number and address; the default layout.
#include "work_doc.h"

#include "basicapp.h"
#include "company.h"
#include "errors.h"
#include "params.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// The sentences of a message text (split at ". ").
std::vector<std::string> Sentences(const std::string& text)
{
    // A stop without a space after it does not split, so "EUR 0.00" stays in one piece. An empty
    // text gives one empty sentence, and a text that ends in ". " gives an empty last one.
    std::vector<std::string> sentences;
    for (size_t start = 0;;) {
        size_t end = text.find(". ", start);
        // The last piece has no separator after it, so the count is npos and substr takes the rest
        // of the text.
        sentences.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return sentences;
        // Skips the stop and the space. When the text ends with them, start equals its length,
        // which substr still accepts and answers with "".
        start = end + 2;
    }
}

// Compares whole sentences and not parts of them, because some sentences contain others:
// "Expedition Date and Time" must not be found in "Please specify the date and time: Expedition
// Date and Time", nor "Invalid VAT" in "Invalid VAT: 7".
bool HasSentence(const std::string& text, const std::string& sentence)
{
    for (const std::string& s : Sentences(text)) {
        if (s == sentence)
            return true;
    }
    return false;
}

// A line of a kind with an item, quantity, price and tax 23.
dit_stru Line(const char* status, long item, const char* qty = "1", const char* up = "10", unsigned long id = 0)
{
    // The kind is the first character of the status, so the two cannot disagree: "PS0000" gives a
    // line of type "P", "T00000" one of type "T". An id of 0 is enough for tests that do not look
    // the line up by its id.
    dit_stru line = NewLine(status, id);
    Put(line.dit_type, std::string(1, status[0]).c_str());
    line.dit_itm = item;
    line.dit_qty = CDecimal(qty);
    line.dit_up = CDecimal(up);
    line.dit_tax = CDecimal(23);
    return line;
}

// A loading date and time of today moved by some days, in the form the header screen takes.
std::string Loading(int days, const char* time)
{
    // Only the date of the moved day is used; the time is the caller's text. Loading(-1, "23:59")
    // is thus the last minute of yesterday and Loading(0, "00:00:00") the first second of today,
    // whatever the hour the test runs at.
    CMyDateTime day = CMyDateTime() + days;
    return std::string(day.FormatDate()) + " " + time;
}

// Fixture of the database tests below: Invoice builds a document that passes, a test changes one
// thing in it, and Messages returns the text that the validation gives. Errors() is compared whole
// in many tests, so the helpers and loops clear it before the step under test.
class Validation : public WorkTest {
protected:
    void SetUp() override
    {
        WorkTest::SetUp();
        // A rate the company no longer charges: valid until yesterday.
        Sql("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code, tax_to) VALUES ('5', 5, '0', 'RED', '" + Day(-1) +
            "')");
        // Runs after the insert, so the expired rate of 5 is already in the table when the rates
        // are prepared. The cases with rate 5 then depend on its end date and not on a missing
        // row.
        ASSERT_TRUE(PrepareDefaultTax());   // the rates charged today, as the request began
        ClearErrors();
    }
    // A valid customer invoice in memory: FT for C1 from W1, a total of 10, one line of A1.
    void Invoice(WorkDoc& doc)
    {
        // ASSERT_TRUE needs a function returning void, so the document is an out parameter. A
        // failure here ends this helper only, and the calling test carries on.
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr)) << Errors();
        ASSERT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        doc.Head().Set("dhd_tot", "10");
        // One unit at 10 agrees with the total of 10 set above. The line id 101 is the key under
        // which rule 26 files its exemption reason.
        doc.GetRows() = {Line("PS0000", static_cast<long>(m_world.article), "1", "10", 101)};
        ClearErrors();
    }
    static void Set(WorkDoc& doc, const char* column, const std::string& value)
    {
        doc.Head().Set(column, value.c_str());
    }
    static std::string Messages(WorkDoc& doc, bool report, bool* valid = nullptr)
    {
        // The text starts with something in it, so a validation that left it untouched would show:
        // the valid invoice is expected to give "" and not "stale".
        std::string text = "stale";
        // With `report` the messages are also listed in Errors() and an invalid line makes the
        // document invalid; without it nothing is listed and lines are checked leniently.
        const bool answer = doc.IsValidDoc(report, &text);
        if (valid)
            *valid = answer;
        return text;
    }
    // Changes the company object and not the document, so the value stays for the next document of
    // the same test until it is set again.
    void CompanySwitch(const char* column, const char* value) { GetCompany()->Set(column, value); }
};

using Change = std::function<void(WorkDoc&)>;

// A rule is run twice, each time on a fresh invoice: once through `breaks`, once through `keeps`.
// Both functions must therefore do their whole set-up of the document themselves; only changes to
// tables outlive the first run.
struct Rule {
    const char* name;
    const char* typcod;        // over the invoice's
    Change breaks;             // makes the rule fail
    Change keeps;              // the same document keeping the rule
    const char* sentence;      // the rule's sentence in the text
};

// Every rule breaks the document with its sentence, and the document that keeps it has no such
// sentence (other rules may still fail for a kind the invoice is not).
TEST_F(Validation, EachRuleOfADocument)
{
    const long article = static_cast<long>(m_world.article);
    // Replaces all the lines of the invoice. The vector is captured by value because the function
    // runs long after the temporary list it was built from is gone.
    const auto rows = [](std::vector<dit_stru> lines) { return [lines](WorkDoc& doc) { doc.GetRows() = lines; }; };
    // The value is held as a std::string, since Id() and Loading() return temporaries that would
    // not last until the rule runs.
    const auto header = [](const char* column, std::string value) {
        return [column, value](WorkDoc& doc) { doc.Head().Set(column, value.c_str()); };
    };
    // Runs the two changes in the order given, so the second may overwrite a column that the first
    // has set. The loading rules use this to put a date back after `vehicle` has cleared it.
    const auto both = [](Change first, Change second) {
        return [first, second](WorkDoc& doc) {
            first(doc);
            second(doc);
        };
    };
    // Gives a change that ignores its document. The two pointers are captured as they are, so pass
    // literals only.
    const auto company = [this](const char* column, const char* value) {
        return [this, column, value](WorkDoc&) { CompanySwitch(column, value); };
    };
    // Changes the party held by the document, not its row in the database; the next document loads
    // the customer unchanged. Here too only literals may be passed.
    const auto party = [](const char* column, const char* value) {
        return [column, value](WorkDoc& doc) { doc.Entity().Set(column, value); };
    };
    // Shared by both sides of rules 13 and 14, which then differ only in dhd_loc2. The source is
    // warehouse1, set by Invoice, so warehouse1 as destination breaks rule 14 and warehouse2 keeps
    // it.
    const Change transfer = header("dhd_s_stt", "001007");
    // A new document is loaded now; the loading rules are shown with the date and place set or not.
    const Change vehicle = both(header("dhd_board", "AA-00-00"), header("dhd_board_dt", ""));
    // A text line with quantity 0: the document has a row, so "Document has no rows" does not
    // apply, but it has nothing to transport.
    const Change textOnly = rows({Line("T00000", 0, "0", "0")});
    // Where a rule has a limit, the two sides stand close to it: 100000.01 fails and 100000 passes
    // for a simplified invoice, a discount of 101 fails and 100 passes. In rule 21 a payment of 90
    // falls short of an origin of 100. The amount in the sentence of rule 19 is the document's
    // total, so a shipping of -1 is reported as "EUR 10.00".
    const std::vector<Rule> rules = {
        {"1 production close without origin", "5a", header("dhd_org", "0"), header("dhd_org", "99"), "Related Doc"},
        {"2 production without quantity", "4a", header("dhd_qty", "0"), header("dhd_qty", "2"),
         "Manufactured Quantity"},
        {"3 simplified invoice over 100000", "Sc", header("dhd_tot", "100000.01"), header("dhd_tot", "100000"),
         "Invalid amount for this Document"},
        {"3 a total no money column holds", "Ic", header("dhd_tot", "100000000000"), header("dhd_tot", "99999999999"),
         "Invalid amount for this Document"},
        {"4 customer without tax number", "Ic", party("ent_taxid", "0"), party("ent_taxid", "123456789"),
         "Invalid VAT ID"},
        {"4 address when tax numbers are required", "Ic",
         both(company("cmp_s_taxid", "1"), [](WorkDoc& doc) { doc.BillAddr().Set("adr_3", ""); }),
         company("cmp_s_taxid", "1"), "Address"},
        {"5 cash accounting paid in payment mode", "Pc", header("dhd_s_stt", "002001"), header("dhd_s_stt", "001001"),
         "Invalid mode for VAT Cash Accounting"},
        {"6 credit memo without invoice", "Rc", header("dhd_org", "0"), header("dhd_org", "99"),
         "Credit Memo must relate to an Invoice"},
        {"7 credit without reason", "Cc", [](WorkDoc&) {},
         [](WorkDoc& doc) { doc.HeadReasons().Add(std::string("C"), std::string("Acordo")); },
         "Need to specify Reason for Credit"},
        {"7 credit with a blank reason", "Cc",
         [](WorkDoc& doc) { doc.HeadReasons().Add(std::string("C"), std::string("  ")); },
         [](WorkDoc& doc) { doc.HeadReasons().Add(std::string("C"), std::string("Acordo")); },
         "Need to specify Reason for Credit"},
        {"8 no series", "Ic", header("dhd_ser", ""), header("dhd_ser", "FT"), "Document Series: "},
        {"9 no mode", "Ic", header("dhd_s_stt", "001000"), header("dhd_s_stt", "001002"), "DocMode 0"},
        {"10 discount over 100", "Ic", header("dhd_dsc", "101"), header("dhd_dsc", "100"), "Discount"},
        {"11 stock moved without quantities", "Ic", rows({Line("PS0000", article, "0")}),
         rows({Line("PS0000", article, "1")}), "Invalid quantity (0.0)"},
        {"12 articles without warehouse", "Ic", header("dhd_loc", "0"), header("dhd_loc", Id(m_world.warehouse1)),
         "Warehouse not defined: 0"},
        {"13 transfer without destination", "Xa", transfer,
         both(transfer, header("dhd_loc2", Id(m_world.warehouse2))), "Invalid destination Warehouse"},
        {"14 transfer to the same warehouse", "Xa", both(transfer, header("dhd_loc2", Id(m_world.warehouse1))),
         both(transfer, header("dhd_loc2", Id(m_world.warehouse2))), "Please specify different Warehouses"},
        {"15 invoice without party", "Ic", header("dhd_ent", "0"),
         both(header("dhd_ent", "0"), header("dhd_ent_data", "Ana Silva")), "Please specify Customer"},
        {"16 currency without rate", "Ic", header("dhd_cur", "GBP"), header("dhd_cur", "USD"),
         "Currency not defined: 'GBP'"},
        {"17 no lines", "Ic", rows({}), rows({Line("PS0000", article)}), "Document has no rows"},
        {"18 a line without item", "Ic", rows({Line("PS0000", 0)}), rows({Line("PS0000", article)}), "Invalid item"},
        {"19 invoice of 0", "Ic", header("dhd_tot", "0"), header("dhd_tot", "10"),
         "Document amount must be positive: EUR 0.00"},
        {"19 negative shipping", "Ic", header("dhd_sh", "-1"), header("dhd_sh", "0"),
         "Document amount must be positive: EUR 10.00"},
        {"20 quotation below 0", "Qc", header("dhd_tot", "-1"), header("dhd_tot", "0"),
         "Document amount must be positive: EUR -1.00"},
        {"21 payment short of its origin", "Pc",
         both(header("dhd_tot", "90"), [](WorkDoc& doc) { doc.Origin().rfi = 5, doc.Origin().dhd_tot = 100; }),
         both(header("dhd_tot", "100"), [](WorkDoc& doc) { doc.Origin().rfi = 5, doc.Origin().dhd_tot = 100; }),
         "Invalid paid amount (90.00)"},
        {"22 over the credit limit", "Ic",
         both(party("ent_s_crdlim", "1"), both(party("ent_crdlim", "1"), party("ent_crddays", "-1"))),
         party("ent_s_crdlim", "0"), "Credit limit overrun"},
        {"23 return authorisation without report", "Ac", header("dhd_f_go", "1"),
         both(header("dhd_f_go", "1"), header("dhd_obs", "Avaria")), "Technical Report"},
        {"24 an invalid line", "Ic", rows({Line("PS0000", article), Line("PS0000", article, "0")}),
         rows({Line("PS0000", article)}), "Invalid quantity: 0"},
        {"25 a rate without row", "Ic",
         [this](WorkDoc& doc) {
             // Deleted after SetUp has prepared the rates of today. The sentence expected here is
             // the bare "Invalid VAT"; the next case, with a rate of 7, expects the rate to be
             // named. The row stays deleted for the rules that follow, none of which uses 13.
             Sql("DELETE FROM doc_taxes WHERE tax=13");
             doc.GetRows()[0].dit_tax = CDecimal(13);
         },
         [](WorkDoc&) {}, "Invalid VAT"},
        {"25 and not charged either", "Ic", [](WorkDoc& doc) { doc.GetRows()[0].dit_tax = CDecimal(7); },
         [](WorkDoc&) {}, "Invalid VAT: 7"},
        {"26 exemption without reason", "Ic",
         [this](WorkDoc& doc) {
             // The kept run does not repeat this update and relies on it having been made by the
             // broken run before it. Swapping the two runs would leave the kept case proving
             // nothing.
             Sql("UPDATE doc_taxes SET tax_s_rsn='1' WHERE tax=0");
             doc.GetRows()[0].dit_tax = CDecimal(0);
         },
         [](WorkDoc& doc) {
             doc.GetRows()[0].dit_tax = CDecimal(0);
             // The key is the id of the invoice's only line, 101, as Invoice gave it. The reason
             // must be filed under the line that carries the rate of 0.
             doc.RowReasons().Add(std::string("101"), std::string("Artigo 9"));
         },
         "Missing reason for VAT exception"},
        {"27 a rate no longer charged", "Ic", [](WorkDoc& doc) { doc.GetRows()[0].dit_tax = CDecimal(5); },
         [](WorkDoc& doc) {
             doc.GetRows()[0].dit_tax = CDecimal(5);
             // SetUp ended the rate of 5 yesterday, so a document dated three days ago still falls
             // within its time. The date of the document counts, not today's.
             doc.Head().Set("dhd_dt", CMyDateTime() - 3);
         },
         "Invalid VAT: 5"},
        {"27 a credit memo keeps its invoice's rate", "Rc",
         both(header("dhd_org", "99"), [](WorkDoc& doc) { doc.GetRows()[0].dit_tax = CDecimal(5); }),
         both(header("dhd_org", "99"),
              [](WorkDoc& doc) {
                  doc.GetRows()[0].dit_tax = CDecimal(5);
                  // Both sides have an origin document, 99; only the line's own origin differs.
                  // The old rate is accepted because the line comes from another line, not because
                  // the memo relates to an invoice.
                  doc.GetRows()[0].dit_org = 7;
              }),
         "Invalid VAT: 5"},
        {"28 a loading date that is no date", "Ic", header("dhd_board_dt", "31/31/2024"), header("dhd_board_dt", ""),
         "Expedition Date and Time"},
        {"29 an arrival date that is no date", "Ic", header("dhd_unboard_dt", "nunca"),
         header("dhd_unboard_dt", ""), "Arrival Date"},
        {"30 transport without quantities", "Gc", textOnly, rows({Line("PS0000", article)}), "Invalid Quantity"},
        {"31 the loading time", "Gc", both(company("cmp_ta_lt_valid", "1"), vehicle),
         both(company("cmp_ta_lt_valid", "1"), both(vehicle, header("dhd_board_dt", Loading(1, "10:00")))),
         "Please specify the date and time: Expedition Date and Time"},
        {"31 no time, no date", "Gc", both(company("cmp_ta_lt_valid", "2"), vehicle),
         both(company("cmp_ta_lt_valid", "10"), vehicle),
         "Please specify the date and time: Expedition Date and Time"},
        {"32 loading yesterday", "Gc",
         both(company("cmp_ta_lt_valid", "1"), both(vehicle, header("dhd_board_dt", Loading(-1, "23:59")))),
         both(company("cmp_ta_lt_valid", "1"), both(vehicle, header("dhd_board_dt", Loading(0, "00:00:00")))),
         "Expedition Date and Time"},
        {"32 loading today when it must be tomorrow", "Gc",
         both(company("cmp_ta_lt_valid", "2"), both(vehicle, header("dhd_board_dt", Loading(0, "23:59")))),
         both(company("cmp_ta_lt_valid", "2"), both(vehicle, header("dhd_board_dt", Loading(1, "00:00:00")))),
         "Expedition Date and Time"},
        {"33 the loading place", "Gc", company("cmp_ta_lt_valid", "10"),
         both(company("cmp_ta_lt_valid", "10"), vehicle), "Expedition/Vehicle"},
    };
    // The name of the rule is in each failure message, as the whole table runs in a single test.
    for (const Rule& rule : rules) {
        // The broken run must come first: rule 26 changes a table there that its kept run needs.
        for (bool broken : {true, false}) {
            // The company outlives the documents, so both switches go back to "0" before each run.
            // Otherwise the value left by rule 4 or by a loading rule would add sentences to the
            // rules after it.
            CompanySwitch("cmp_s_taxid", "0");
            CompanySwitch("cmp_ta_lt_valid", "0");
            WorkDoc doc;
            Invoice(doc);
            // Set before the rule's change and over a finished invoice: the series, mode, party
            // and line remain those of an FT. That is why a kept document of another kind may
            // still fail some other rule.
            Set(doc, "dhd_typcod", rule.typcod);
            (broken ? rule.breaks : rule.keeps)(doc);
            bool valid = true;
            const std::string text = Messages(doc, true, &valid);
            // Checks both directions at once: the sentence must be there when broken and absent
            // when kept.
            EXPECT_EQ(HasSentence(text, rule.sentence), broken) << rule.name << ": [" << text << "]";
            // The answer is checked for the broken document only, since a kept one may be invalid
            // for another reason.
            if (broken) {
                EXPECT_FALSE(valid) << rule.name;
            }
            // The text is listed when reported.
            if (!text.empty()) {
                EXPECT_NE(Errors().find(text), std::string::npos) << rule.name;
            }
            ClearErrors();
        }
    }
}

// The invoice itself passes; a document without series and mode joins both sentences; the last
// rules append to the text without a separator; a rate the party does not pay needs no row.
TEST_F(Validation, TheTextsOfAValidation)
{
    WorkDoc doc;
    Invoice(doc);
    bool valid = false;
    EXPECT_EQ(Messages(doc, true, &valid), "");
    EXPECT_TRUE(valid);
    EXPECT_EQ(Errors(), "");

    // Nothing is set on this document, neither series nor mode, so both are reported with empty
    // values.
    WorkDoc blank;
    // rfind with position 0 can match at the start only, which makes this a prefix test. More
    // sentences may follow for a document this empty.
    EXPECT_EQ(Messages(blank, false).rfind("Document Series: . DocMode 0", 0), 0u) << Messages(blank, false);

    // From here the same document is changed step by step, and each expected text builds on the
    // columns set before it.
    Set(doc, "dhd_typcod", "Gc");
    Set(doc, "dhd_board_dt", "");
    CompanySwitch("cmp_ta_lt_valid", "1");
    // Each of the two sentences brings its own ". ", so the text ends with the separator, unlike
    // the joined sentences of the earlier rules.
    EXPECT_EQ(Messages(doc, false), "Please specify the date and time: Expedition Date and Time. Expedition/Vehicle. ");
    // A text that is no date counts twice: once as invalid, and once as missing, since no loading
    // time can be read from it.
    Set(doc, "dhd_board_dt", "nunca");
    EXPECT_EQ(Messages(doc, false),
              "Expedition Date and Time. Please specify the date and time: Expedition Date and Time. "
              "Expedition/Vehicle. ");
    // The loading date is still "nunca", yet the expected text has the arrival sentence alone: it
    // replaces what was gathered before it instead of being added.
    Set(doc, "dhd_unboard_dt", "nunca");
    EXPECT_EQ(Messages(doc, false), "Arrival Date. ");

    // A receipt may come to less than nothing.
    WorkDoc receipt;
    Invoice(receipt);
    Set(receipt, "dhd_typcod", "Pc");
    Set(receipt, "dhd_tot", "-1");
    // The same -1 gives a quotation this sentence in rule 20. Only this sentence is ruled out
    // here; the receipt may have others.
    EXPECT_FALSE(HasSentence(Messages(receipt, false), "Document amount must be positive: EUR -1.00"));
}

// At the point of sale a sale without party, lines or amount is refused without those sentences.
TEST_F(Validation, ThePointOfSaleLeavesSomeSentencesOut)
{
    // Strips the party, the amount and the lines from a good invoice, so that both applications
    // judge the same document. It must be refused in both; only the text may differ.
    const auto check = [this](WorkDoc& doc) {
        Set(doc, "dhd_ent", "0");
        Set(doc, "dhd_tot", "0");
        doc.GetRows().clear();
        bool valid = true;
        const std::string text = Messages(doc, false, &valid);
        EXPECT_FALSE(valid);
        return text;
    };
    // Checked before the application is switched, to show that these sentences do exist for the
    // same document.
    WorkDoc office;
    Invoice(office);
    const std::string full = check(office);
    for (const char* sentence : {"Invalid quantity (0.0)", "Please specify Customer", "Document has no rows",
                                 "Document amount must be positive: EUR 0.00"})
        EXPECT_TRUE(HasSentence(full, sentence)) << sentence << " in " << full;

    // Declared before the sale, so it is destroyed after it.
    CTestApp pos("pos", 1020);
    SetApp(&pos);
    // Under the new application the company is loaded and initialised again before a document is
    // built on it.
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
    GetCompany()->Initialize();
    WorkDoc sale;
    Invoice(sale);
    // The document is refused with an empty text: a caller at the point of sale has to look at the
    // answer and cannot take "" for valid.
    EXPECT_EQ(check(sale), "");
    // `pos` is local to this test, so the fixture's application is put back before it goes away.
    SetApp(&m_app);
}

// Without the report flag an invalid line is checked leniently: the document stays valid and the
// text tells the reason. The line table's row is put back afterwards.
TEST_F(Validation, LinesAreCheckedLenientlyWithoutReport)
{
    WorkDoc doc;
    Invoice(doc);
    doc.GetRows().push_back(Line("T00000", 0, "0", "0"));
    // A text line needs no item, but a code that is not found makes it fail. The position set
    // below is the one named in "(Lin.2)".
    Put(doc.GetRows()[1].dit_kit_id, "ZZ");
    doc.GetRows()[1].dit_pos = 2;
    // The check of the lines goes through this same buffer. The mark shows later that a line being
    // edited survives a validation of the document.
    doc.Items().Set("dit_descr", "being edited");
    bool valid = false;
    EXPECT_EQ(Messages(doc, false, &valid), "Item not found: 'ZZ' (Lin.2)");
    EXPECT_TRUE(valid);
    EXPECT_EQ(Errors(), "");
    EXPECT_STREQ(doc.Items().GetStr("dit_descr"), "being edited");
    // The same document again, now with report: the text does not change, but the document becomes
    // invalid and the text is listed.
    EXPECT_EQ(Messages(doc, true, &valid), "Item not found: 'ZZ' (Lin.2)");
    EXPECT_FALSE(valid);
    EXPECT_EQ(Errors(), "Item not found: 'ZZ' (Lin.2)|");
}

// A supplier over its credit limit is only told so.
TEST_F(Validation, ASupplierOverItsCreditLimitIsOnlyTold)
{
    WorkDoc doc(etSupplier);
    ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.purchaseSeries, 0, nullptr)) << Errors();
    ASSERT_TRUE(doc.SetDocEntity(m_world.supplier)) << Errors();
    Set(doc, "dhd_loc", Id(m_world.warehouse1));
    Set(doc, "dhd_tot", "10");
    doc.GetRows() = {Line("PF0000", static_cast<long>(m_world.article))};
    // The same three values give a customer the sentence "Credit limit overrun" in rule 22. For a
    // supplier the text stays empty and the document valid.
    doc.Entity().Set("ent_s_crdlim", "1");
    doc.Entity().Set("ent_crdlim", "1");
    doc.Entity().Set("ent_crddays", "-1");
    ClearErrors();
    bool valid = false;
    EXPECT_EQ(Messages(doc, true, &valid), "");
    EXPECT_TRUE(valid);
    // The notice is listed by its key, not as a translated sentence, and is absent from the
    // validation's text.
    EXPECT_EQ(Errors(), "_sCredit_limit_overrun|");

    // A supplier's service line needs no quantity.
    doc.Items().SetData(Line("S00000", static_cast<long>(m_world.service), "0"));
    std::string text;
    EXPECT_TRUE(doc.IsValidDocItem(true, &text, 0, false)) << text;
}

// The rules of one line, as the line operations ask them.
TEST_F(Validation, TheRulesOfALine)
{
    // Serves the sale under the minimum: one kit against a minimum of 5. In the stock document the
    // same kit is refused as a kit, with no sentence about the minimum.
    Sql("UPDATE stk_item SET kit_o_qtmin=5 WHERE rfi=" + Id(m_world.kit));
    const long article = static_cast<long>(m_world.article);
    const long kit = static_cast<long>(m_world.kit);
    struct Case {
        const char* name;
        const char* typcod;
        char salesTax;           // 4th header status character
        dit_stru line;
        bool valid;
        const char* text;
    };
    // Takes the line by value and returns the changed copy, so a case of the table can be written
    // as one expression.
    const auto with = [](dit_stru line, const std::function<void(dit_stru&)>& change) {
        change(line);
        return line;
    };
    // The text is compared whole, so a case also shows which checks are not reached or add
    // nothing. A quantity of -2 gives two sentences, minimum and quantity, while 0 gives one, as
    // the minimum of A1 is 0. For a receipt line the item is asked first, then the status of its
    // document, then the amount.
    const std::vector<Case> cases = {
        {"a sale of an article", "Ic", '0', Line("PS0000", article), true, ""},
        {"an article that does not load", "Ic", '0',
         with(Line("PS0000", 999999), [](dit_stru& l) { Put(l.dit_kit_id, "ZZ"), l.dit_pos = 2; }), false,
         "Item not found: 'ZZ' (Lin.2)"},
        {"a kit in a stock document", "1a", '0', Line("PA0000", kit), false, "This product is a Kit/Package"},
        {"a sale under the article's minimum", "Ic", '0', Line("PS0000", kit), false,
         "Minimum quantity for KIT is 5. Invalid input: 1"},
        {"a second-hand mark on an ordinary article", "Ic", '0', Line("PS0100", article), false,
         "Work of art mishandling"},
        {"an ordinary article under the margin scheme", "Ic", '2', Line("PS0000", article), false,
         "Second-Hand/Work of Art"},
        {"a service without item", "Ic", '0', with(Line("S00000", 0), [](dit_stru& l) { l.dit_pos = 3; }), false,
         "Item not found (Lin.3)"},
        {"a text line with a code", "Ic", '0',
         with(Line("T00000", 0, "0", "0"), [](dit_stru& l) { Put(l.dit_kit_id, "ZZ"), l.dit_pos = 1; }), false,
         "Item not found: 'ZZ' (Lin.1)"},
        {"a text line with quantity and no text", "Ic", '0',
         with(Line("T00000", 0, "1", "0"), [](dit_stru& l) { l.dit_pos = 1; }), false,
         "Invalid Description Size: (Lin.1)"},
        {"an unknown kind", "Ic", '0', Line("Z00000", 1), false, "Invalid item: 'Z'"},
        {"no quantity", "Ic", '0', Line("PS0000", article, "0"), false, "Invalid quantity: 0"},
        {"a negative quantity, below the article's minimum too", "Ic", '0', Line("PS0000", article, "-2"), false,
         "Minimum quantity for A1 is 0. Invalid input: -2. Invalid quantity: -2"},
        {"a discount over 100", "Ic", '0', with(Line("PS0000", article), [](dit_stru& l) { l.dit_dsc1 = 101; }),
         false, "Invalid Unit Price or Discount"},
        {"a negative second discount", "Ic", '0',
         with(Line("PS0000", article), [](dit_stru& l) { l.dit_dsc2 = -5; }), false,
         "Invalid Unit Price or Discount"},
        {"a tax over 100", "Ic", '0', with(Line("PS0000", article), [](dit_stru& l) { l.dit_tax = 101; }), false,
         "Invalid Unit Price or Discount"},
        {"a negative price", "Ic", '0', Line("PS0000", article, "1", "-1"), false, "Invalid Unit Price or Discount"},
        {"a price no money column holds", "Ic", '0', Line("PS0000", article, "1", "200000000000"), false,
         "Invalid Unit Price or Discount"},
        {"nor a quantity", "Ic", '0', Line("PS0000", article, "100000000000"), false,
         "Invalid Unit Price or Discount"},
        {"a receipt line without document", "Pc", '0',
         with(Line("D00000", 0), [](dit_stru& l) { Put(l.dit_s_stt2, "001002"); }), false, "Invalid item"},
        {"a receipt line without status of its document", "Pc", '0', Line("D00000", 5), false,
         "Doc item with null status"},
        {"a receipt line of 0", "Pc", '0',
         with(Line("D00000", 5, "1", "0"), [](dit_stru& l) { Put(l.dit_s_stt2, "001002"); }), false,
         "Invalid amount"},
        {"a credit note's document line checks nothing more", "Cc", '0',
         with(Line("D00000", 5, "1", "0"), [](dit_stru& l) { Put(l.dit_s_stt2, "001002"); }), true, ""},
        {"a billed document of 0", "Ic", '0',
         with(Line("D00000", 5, "1", "0"), [](dit_stru& l) { Put(l.dit_s_stt2, "001002"), Put(l.dit_descr, "GT 5"); }),
         false, "Invalid amount: GT 5"},
        {"a billed document that does not exist", "Ic", '0',
         with(Line("D00000", 999999), [](dit_stru& l) { Put(l.dit_s_stt2, "001002"), Put(l.dit_descr, "GT 9"); }),
         false, "Invalid VAT amounts: GT 9 ()"},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        Invoice(doc);
        // An array and not a pointer to a literal, because its fourth character is overwritten:
        // '2' turns "001002" into "001202".
        char status[] = "001002";
        status[3] = c.salesTax;
        Set(doc, "dhd_s_stt", status);
        Set(doc, "dhd_typcod", c.typcod);
        // The line is checked here without IsValidDoc, so the columns just set are copied into the
        // header record by hand first.
        doc.Head().GetData(doc.Header());
        doc.Items().SetData(c.line);
        std::string text = "stale";
        // The last argument is the lenient flag: false here, so the answer itself tells whether
        // the line is valid.
        EXPECT_EQ(doc.IsValidDocItem(false, &text, 0, false), c.valid) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        // Lenient, the answer is true and the text the same; reported, the text is listed.
        EXPECT_TRUE(doc.IsValidDocItem(true, &text, 0, true)) << c.name;
        // The text still held the result of the first call; finding it once and not twice shows
        // that a check replaces it.
        EXPECT_EQ(text, c.text) << c.name;
        // One entry for the whole text, even when it joins two sentences, as for the quantity of
        // -2.
        EXPECT_EQ(Errors(), *c.text ? std::string(c.text) + "|" : "") << c.name;
        ClearErrors();
    }
}

// A document line naming its own document, or a document that names this one back, fails with
// "_sInvalid_item" instead of validating in a circle; nothing is stored.
TEST_F(Validation, DocumentsNamingEachOtherDoNotValidateInACircle)
{
    WorkDoc doc;
    Invoice(doc);
    Set(doc, "dhd_s_tmp", "1");
    // Stored without lines, so the count of 0 below proves that the refused line left no row.
    doc.GetRows().clear();
    // The document has to be stored first to have an id that its line can name.
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
    Sql("UPDATE doc_c_dhd SET dhd_liq=10 WHERE rfi=" + Id(doc.GetRFI()));
    doc.Items().RowReset();
    doc.Items().Set("dit_type", "D");
    // The line bills the very document it is being added to.
    doc.Items().Set("dit_itm", doc.GetRFI());
    EXPECT_FALSE(doc.BulkAddItem(false));
    EXPECT_EQ(Errors(), "Invalid item|");
    EXPECT_EQ(Count("doc_c_dit"), "0");
    ClearErrors();

    // Two final invoices that bill each other.
    const auto invoice = [this]() {
        // Written straight into the tables, so no validation stands in the way of building the
        // circle.
        return InsertId("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, dhd_s_stt, dhd_cur, "
                        "dhd_tot, dhd_ent, dhd_bil_a, dhd_loc) VALUES ('FT', '1', '" + Day() +
                        "', '0', 'Ic', '001004', 'EUR', 10, " + Id(m_world.customer) + ", " +
                        Id(m_world.customerBilling) + ", " + Id(m_world.warehouse1) + ")");
    };
    // Both headers must exist before the lines, since each line needs the id of the other
    // document.
    const unsigned long first = invoice(), second = invoice();
    // Two passes, one line each: the first invoice bills the second, then the second bills the
    // first.
    for (auto [from, to] : {std::pair{first, second}, std::pair{second, first}})
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_s_stt, dit_s_stt2, dit_s_lbl, dit_itm, dit_descr, dit_qty, "
            "dit_up, dit_uc) VALUES (" + Id(from) + ", 'D', 'D00000', '001004', 'I', " + Id(to) + ", 'FT 1', 1, 10, "
            "10)");
    WorkDoc loaded;
    ASSERT_TRUE(loaded.LoadObject(first)) << Errors();
    std::string text;
    // at() throws if the line was not loaded, so the test cannot go on with an empty buffer.
    loaded.Items().SetData(loaded.GetRows().at(0));
    // The answer is not looked at. That the call returns at all, and with this sentence in its
    // text, is what counts.
    loaded.IsValidDocItem(false, &text, 0, false);
    EXPECT_NE(text.find("Invalid item"), std::string::npos) << text;
    // The whole document takes the same path through its line, so it must come back too. The
    // sentence is searched for anywhere in the text, as other messages may surround it.
    loaded.IsValidDoc(true, &text);
    EXPECT_NE(text.find("Invalid item"), std::string::npos) << text;
}

// The serial and batch numbers of the article lines, as the buffer holds them.
TEST_F(Validation, SerialAndBatchNumbers)
{
    const long serialArticle = static_cast<long>(m_world.serialArticle);
    struct Number {
        const char* id;
        const char* date;
        const char* expiry;
    };
    struct Case {
        const char* name;
        const char* typcod;
        const char* traced;        // dit_s_stt2
        const char* quantity;
        std::vector<Number> numbers;
        bool valid;
        // Serial cases have '1' as first character of dit_s_stt2 and need one number per whole
        // unit, so 1.5 needs one. Batch cases have '2' and need a single batch with both dates,
        // whatever the quantity: one for 7 passes, two fail.
        const char* errors;
    } const cases[] = {
        {"two serial numbers for two", "Ic", "100000", "2", {{"S1", "", ""}, {"S2", "", ""}}, true, ""},
        {"one for two", "Ic", "100000", "2", {{"S1", "", ""}}, false, "Enter Serial Number|"},
        {"a quantity counts whole", "Ic", "100000", "1.5", {{"S1", "", ""}}, true, ""},
        {"a batch with its dates", "Ic", "200000", "7", {{"L1", "2024-01-01", "2026-01-01"}}, true, ""},
        {"a batch without expiry", "Ic", "200000", "7", {{"L1", "2024-01-01", ""}}, false,
         "Enter Batch Number and Date|"},
        {"two batches", "Ic", "200000", "7",
         {{"L1", "2024-01-01", "2026-01-01"}, {"L2", "2024-01-01", "2026-01-01"}}, false,
         "Enter Batch Number and Date|"},
        {"a line not traced", "Ic", "000000", "2", {}, true, ""},
        {"a quotation moves no numbers", "Qc", "100000", "2", {}, true, ""},
    };
    // Each case gets a line id of its own, from 501 on, so the numbers inserted for one case are
    // not found by the next.
    unsigned long line = 500;
    for (const Case& c : cases) {
        WorkDoc doc;
        Invoice(doc);
        Set(doc, "dhd_typcod", c.typcod);
        dit_stru row = Line("PS0000", serialArticle, c.quantity, "10", ++line);
        Put(row.dit_s_stt2, c.traced);
        doc.GetRows() = {row};
        // An empty date is written as NULL without quotes; any other is quoted here, so the
        // statement below must not quote it again.
        const auto date = [](const char* day) { return *day ? "'" + std::string(day) + "'" : std::string("NULL"); };
        // The numbers belong to the line through snb_dit, which must equal the id given to the row
        // above.
        for (const Number& n : c.numbers)
            Sql("INSERT INTO doc_c_snb (snb_dit, snb_kit, snb_id, snb_dt, snb_dt2) VALUES (" + Id(line) + ", " +
                Id(m_world.serialArticle) + ", '" + n.id + "', " + date(n.date) + ", " + date(n.expiry) + ")");
        EXPECT_EQ(doc.IsValidDocSN(true), c.valid) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
        ClearErrors();
        // An invoice made from a delivery takes the delivery's numbers.
        Put(doc.Origin().dhd_typcod, "Tc");
        // The origin is set in memory only, with its kind and an id. Even the cases that have just
        // failed must now pass, such as one serial number for a quantity of two.
        doc.Origin().rfi = 3;
        EXPECT_TRUE(doc.IsValidDocSN(true)) << c.name;
    }

    // A production close checks the lines of what it produces (an odd 6th character) only.
    WorkDoc close;
    Invoice(close);
    Set(close, "dhd_typcod", "5a");
    dit_stru produced = Line("PE0001", serialArticle, "1", "10", 900);
    dit_stru consumed = Line("PE0002", serialArticle, "1", "10", 901);
    Put(produced.dit_s_stt2, "100000");
    Put(consumed.dit_s_stt2, "100000");
    close.GetRows() = {consumed};
    EXPECT_TRUE(close.IsValidDocSN(false));
    // The consumed line comes first, which shows that passing over it does not end the check of
    // the lines after it.
    close.GetRows() = {consumed, produced};
    EXPECT_FALSE(close.IsValidDocSN(false));
    // The failure was asked without report, so only the answer tells of it and nothing is listed.
    EXPECT_EQ(Errors(), "");
}

// The customer's tax number and address.
TEST_F(Validation, TheCustomersTaxNumberAndAddress)
{
    struct Case {
        const char* name;
        const char* country;       // adr_4
        const char* taxid;
        const char* required;      // cmp_s_taxid
        unsigned long siVatId;     // "usr_si_vatid"
        const char* line1;
        const char* postalCode;
        bool valid;
        const char* text;
    } const cases[] = {
        {"a Portuguese customer with a tax number", "PT", "123456789", "0", 0, "", "", true, "Antes"},
        {"a Portuguese tax number of 0", "PT", "0", "0", 0, "Rua", "1000", false, "Antes. Invalid VAT ID"},
        {"or none", "PT", "", "0", 0, "Rua", "1000", false, "Antes. Invalid VAT ID"},
        {"the company's country when none is given", "", "", "0", 0, "Rua", "1000", false, "Antes. Invalid VAT ID"},
        {"a foreign customer needs none", "ES", "", "0", 0, "", "", true, "Antes"},
        {"unless the company requires it", "ES", "", "1", 0, "", "", false, "Antes. Invalid VAT ID"},
        {"required: a Portuguese address", "PT", "123456789", "1", 0, "Rua", "", false, "Antes. Address"},
        {"with street and postal code", "PT", "123456789", "1", 0, "Rua", "1000", true, "Antes"},
        {"a foreign address is not asked", "ES", "B123", "1", 0, "", "", true, "Antes"},
        {"unless simplified invoices ask it", "ES", "B123", "1", 1, "", "", false, "Antes. Address"},
    };
    auto header = NewHeader("Ic");
    for (const Case& c : cases) {
        // The switch and the parameter below keep their values between cases, so both are written
        // for every case, the zeros included.
        CompanySwitch("cmp_s_taxid", c.required);
        ASSERT_TRUE(CParams::Save("usr_si_vatid", c.siVatId));
        auto entity = std::make_unique<ent_stru>();
        Put(entity->ent_taxid, c.taxid);
        // The address is filled in memory, column by column; only adr_4, adr_1 and adr_3 matter to
        // these cases.
        CEntityAddr address(nullptr, etCustomer);
        address.Set("adr_4", c.country);
        address.Set("adr_1", c.line1);
        address.Set("adr_3", c.postalCode);
        std::string text = "Antes";
        EXPECT_EQ(CheckCustomerVATAddress(*header, *entity, address, text), c.valid) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// A plain TEST: the answer depends on the kind alone, so neither a document nor the fixture is
// needed.
TEST(DocLayout, DefaultLayoutByKind)
{
    struct Case {
        const char* typcod;
        bool layout;
    } const cases[] = {{"1a", true}, {"2c", true}, {"4a", true}, {"5a", true}, {"6a", true}, {"Cc", false},
                       {"Ds", false}, {"Xa", false}, {"Ic", false}, {"Tc", false}, {"Is", true}, {"Ta", true}};
    // The kinds here that begin with a digit all use the default layout. For the others the second
    // character alone does not decide: "Is" does and "Ds" does not, "Ta" does and "Xa" does not.
    for (const Case& c : cases)
        EXPECT_EQ(DocUsesDefaultLayout(c.typcod), c.layout) << c.typcod;
}

}  // namespace
}  // namespace engine_test
