// The print variables as printed pages show them: the computed names of the vocabulary, the column
// forms (value, label, query), the hide-prices modes and the escaped texts of users.
#include "print_world.h"

#include "numfmt.h"
#include "currencies.h"
#include "spellamount.h"

#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using print_test::PrintTest;

// Expected labels are looked up by key, as the program's own texts are, so the checks do not
// depend on the wording or language of the resources.
std::string Tr(const char* key) { return qvString2(nullptr, key); }
// An amount as the printed euro documents show it.
std::string Money(double value)
{
    // MoneyConfig sets the currency that the formatting then uses, and it stays set after the
    // call. Money and Words therefore each set their own first, and can be mixed in one expected
    // text without upsetting each other.
    MoneyConfig("EUR");
    return TrimLeft(fmtnum(CDecimal(value), 0, 0, fmtMoney | fmtThousands));
}

// The amount in words in a currency.
std::string Words(double value, const char* currency)
{
    MoneyConfig(currency);
    std::string words;
    SpellAmount2(words, CDecimal(value), 2);
    return words;
}

// The document rows of a page ("<r>...</r>"), one after the other.
std::string RowCells(const std::string& out)
{
    std::string rows;
    // Joins the rows without what stands between them, so one expected text such as
    // "<r>[1]</r><r>[2]</r>" can check the order and completeness of several lines. The 4 is the
    // length of "</r>", which keeps the closing tag.
    for (size_t at = out.find("<r>"); at != std::string::npos; at = out.find("<r>", at + 1))
        rows += out.substr(at, out.find("</r>", at) + 4 - at);
    return rows;
}

struct VarCase {
    const char* what;
    std::function<void()> setup;                            // after the invoice is stored; may be null
    // Not a copy: a text built at run time must outlive the cases that point to it.
    const char* text;                                       // the template
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Each case rewrites the invoice template and prints the same stored document again. Changes a
// setup makes to the database stay for the cases after it, so the order of a table can matter.
class PrintVariables : public PrintTest {
protected:
    // Prints the invoice through a template and checks what it holds.
    void Check(unsigned long id, const VarCase& c)
    {
        SCOPED_TRACE(c.what);
        if (c.setup)
            c.setup();
        Template("doc_template_inv.html", c.text);
        // Starts false, so a Print that does not report success fails the case.
        bool ok = false;
        const std::string out = Print(id, &ok);
        EXPECT_TRUE(ok) << ErrorText("|");
        const std::string rows = RowCells(out);
        // A text may be found in the whole page or in the joined rows, which is what lets one
        // expected text span several rows. Absent texts are looked for in the page only.
        for (const std::string& text : c.present)
            EXPECT_TRUE(out.find(text) != std::string::npos || rows.find(text) != std::string::npos)
                << text << "\n" << out;
        for (const std::string& text : c.absent)
            EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
    }
};

TEST_F(PrintVariables, LinesAndHeader)
{
    // Lines: 1 at 23 %, 1 at 13 %, then a line made a text line of quantity 0, then 1 more.
    const unsigned long id = Invoice({"1", "1", "1", "1"});
    // Turns the third line into a text line with no quantity, price or tax. The counters skip it:
    // item_no runs 1, 2, blank, 3.
    Sql("UPDATE doc_c_dit SET dit_s_stt='T00000', dit_type='T', dit_qty=0, dit_up=0, dit_tax=0, dit_itm=0 "
        "WHERE dit_pos=3 AND dit_dhd=" + Id(id));
    // The amounts belong together: 4.6 is 23 % of 20, and the second rate has a base of 20 with
    // 2.6 of tax, so dhd_tot is 20 + 4.6 + 20 + 2.6 = 47.2. The case of the blank ent_email has to
    // come before the one that stores an address, as nothing takes it back.
    const VarCase cases[] = {
        {"item_no: blank on a line of quantity 0, the count of priced lines otherwise", nullptr,
         "<!-- ROWDATA_BEGIN -->\n<r>[$item_no]</r>\n<!-- ROWDATA_END -->\n<h>$$item_no</h>\n",
         {"<r>[1]</r><r>[2]</r><r>[&nbsp;]</r><r>[3]</r>", "<h>" + Tr("_sItem_No") + "</h>"}, {}},
        {"dit_tax: the rate with a quantity; at quantity and price 0 a blank", nullptr,
         "<!-- ROWDATA_BEGIN -->\n<r>[$dit_tax]</r>\n<!-- ROWDATA_END -->\n",
         {"<r>[23]</r><r>[13]</r><r>[&nbsp;]</r><r>[13]</r>"}, {}},
        {"taxes_: the tax lines by number; beyond them a blank; no digit or 0 nothing", nullptr,
         "<t>[$taxes_tax1][$taxes_tax2][$taxes_inc3][$taxes_inc0][$taxes_incx][$taxes_amt1][$taxes_inc2]</t>\n",
         {"<t>[23][13][&nbsp;][][][" + Money(4.6) + "][" + Money(20) + "]</t>"}, {}},
        {"the label of dhd_tot is not known", nullptr, "<t>[$$dhd_tot][$$doc_totals][$dhd_tot]</t>\n",
         {"<t>[&nbsp;][&nbsp;][" + Money(47.2) + "]</t>"}, {}},
        {"dhd_totdsc: nothing without discounts; dhd_totdsc2 the zero total", nullptr,
         "<t>[$dhd_totdsc][$dhd_totdsc2]</t>\n", {"<t>[][" + Money(0) + "]</t>"}, {}},
        {"the query form of ent_email: blank without an address",
         nullptr, "<t>[$?ent_email]</t>\n", {"<t>[&nbsp;]</t>"}, {}},
        {"the query form of ent_email: the label with one",
         [this] { Sql("UPDATE ent_c_ent SET ent_email='c1@example.com'"); },
         "<t>[$?ent_email]</t>\n", {"<t>["}, {"<t>[&nbsp;]</t>", "<t>[]</t>"}},
        {"kwh_descr: nothing without a warehouse",
         [this, id] { Sql("UPDATE doc_c_dhd SET dhd_loc=0 WHERE rfi=" + Id(id)); },
         "<t>[$kwh_descr]</t>\n", {"<t>[]</t>"}, {}},
        {"kwh_descr: the warehouse's description",
         [this, id] {
             // Looks the warehouse up by its kwh_id, since its rfi is not known here, and replaces
             // the 0 left by the case before.
             Sql("UPDATE doc_c_dhd SET dhd_loc=(SELECT rfi FROM stk_warehouse WHERE kwh_id='W2') WHERE rfi=" + Id(id));
         },
         "<t>[$kwh_descr]</t>\n", {"<t>[Armazem 2]</t>"}, {}},
        {"docLineNo and the separators", nullptr,
         "<!-- ROWDATA_BEGIN -->\n<r>$docLineNo|$dsc12sep|</r>\n<!-- ROWDATA_END -->\n",
         {"<r>1| |</r>", "<r> | |</r>", "<r>3| |</r>"}, {}},
    };
    for (const VarCase& c : cases)
        Check(id, c);
}

TEST_F(PrintVariables, CopiesPagesAndSpelling)
{
    // Eleven lines at 5 rows a page make 5 + 5 + 1, hence the 3 pages expected in the issue text.
    const unsigned long id = Invoice(std::vector<const char*>(11, "1"));
    SeriesSet("ser_copies=2, ser_p_copies=1");
    const std::string issue = " (" + Tr("_sCopy_1") + " - " + Tr("_sPage") + " 2 " + Tr("_sof") + " 3)";
    // Read back from the stored row, so the words are checked against the document's own total and
    // not a figure repeated here.
    const double total = std::stod(One("SELECT dhd_tot FROM doc_c_dhd WHERE rfi=" + Id(id)));
    const std::string words = Words(total, "EUR");
    const VarCase cases[] = {
        {"issue on copy 2, page 2 of 3", nullptr,
         "<i>$issue</i>\n<!-- ROWDATA_BEGIN 5 FIXED -->\n<!-- ROWDATA_END -->\n",
         {"<i> (" + Tr("_sOriginal") + " - " + Tr("_sPage") + " 1 " + Tr("_sof") + " 3)</i>", "<i>" + issue + "</i>"},
         {}},
        {"spell in the document's currency", nullptr, "<s>[$amount_spell]</s>\n", {"<s>[(" + words + ")]</s>"},
         {"<br>EUR"}},
    };
    for (const VarCase& c : cases)
        Check(id, c);

    // A document in dollars of a company that shows the base currency too.
    Sql("UPDATE doc_c_dhd SET dhd_cur='USD' WHERE rfi=" + Id(id));
    // Has to follow the loop above: from here on the document is in dollars, and the euro case
    // would no longer hold.
    Sql("UPDATE sys_company SET cmp_s_cv_curr='1'");
    ReloadCompany();
    // The euro line expects half the dollar total, which means a rate of 2 dollars to the euro in
    // the test data. Unlike amount_spell, spell puts no brackets around the words.
    Check(id, {"spell in another currency", nullptr, "<s>[$spell]</s>\n",
               {"<s>[" + Words(total, "USD") + "<br>EUR: " + Money(total / 2) + "]</s>"}, {}});
}

TEST_F(PrintVariables, HidePricesModes)
{
    const unsigned long id = Invoice({"2"});
    // A delivery paper (letter T) of its own series: the user's "hideprice" applies to it.
    Sql("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title, "
        "ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'g', 'v', 'T', 'c', 'GT', 'Tc', 'Guia', '1', '1', '1')");
    // Moves the stored invoice to the new series; the type code, the letter and the series have to
    // change together to match the row inserted above.
    Sql("UPDATE doc_c_dhd SET dhd_typcod='Tc', dhd_dty='T', dhd_ser='GT' WHERE rfi=" + Id(id));
    const std::string text = "<!-- ROWDATA_BEGIN -->\n<r>[$dit_up][$dit_tliq][$dit_price]</r>\n<!-- ROWDATA_END -->\n"
                             "<t>[$dhd_tot][$dhd_liq][$taxes_tax1]</t>\n";
    // The net amount. Mode 0 shows the total with tax, 20 + 23 % = 24.6; mode 1 shows 20 in its
    // place and blanks the net total and the rate, so no tax can be worked out from the page.
    const std::string gross = Money(20);
    const VarCase cases[] = {
        {"0: every price", [] { UserProfile.Set("hideprice", "0"); }, text.c_str(),
         {"<t>[" + Money(24.6) + "][", "][23]</t>"}, {"[&nbsp;]"}},
        {"1: amounts only", [] { UserProfile.Set("hideprice", "1"); }, text.c_str(),
         {"<t>[" + gross + "][&nbsp;][&nbsp;]</t>", "][" + Money(20) + "]["}, {}},
        {"2: no prices", [] { UserProfile.Set("hideprice", "2"); }, text.c_str(),
         {"<r>[&nbsp;][&nbsp;][&nbsp;]</r>", "<t>[&nbsp;][&nbsp;][&nbsp;]</t>"}, {}},
    };
    for (const VarCase& c : cases)
        Check(id, c);
}

}  // namespace

namespace {

// RenderDocVar without output, as the header form asks for columns: nothing is written; vocabulary
// names answer true (dhd_tot false), a few write all the same; a column is handed back.
TEST_F(PrintVariables, WithoutOutput)
{
    const unsigned long id = Invoice({"1"});
    CPrintableDocument doc(etCustomer, nullptr);
    ASSERT_TRUE(doc.LoadObject(id));
    // The answer and the column are separate results: a label request for dhd_tot answers true
    // without a column, and even an unknown name answers true, so true alone does not mean that a
    // column was found.
    struct {
        const char* name;
        bool label;
        bool answer;
        bool column;
        const char* written;
    } cases[] = {
        {"ent_name", false, true, true, ""},
        {"dhd_tot", false, false, false, ""},
        {"dhd_tot", true, true, false, ""},
        {"issue", false, true, false, ""},
        {"dsc12sep", false, true, false, " "},
        {"nosuchname", false, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null filler that is only compared, never followed: a null afterwards proves that
        // RenderDocVar cleared it.
        CCol* column = reinterpret_cast<CCol*>(&doc);
        std::string out;
        cgiOutputToString(&out);
        EXPECT_EQ(doc.RenderDocVar(c.name, c.label, false, &column, false, nullptr), c.answer);
        // Ends the capture before out goes out of scope at the end of the round; the check above
        // is an EXPECT, so a mismatch still reaches this line.
        cgiOutputToString(nullptr);
        EXPECT_EQ(column != nullptr, c.column);
        EXPECT_EQ(out, c.written);
    }
}

}  // namespace
