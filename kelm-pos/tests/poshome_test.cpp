// The point of sale's home page through the real kelm-pos.cgi: which series buttons a user gets
// and how they are labelled, the parked sales, and the profiles offered to administrators only.

#include "pos_sale_world.h"

#include "test_text.h"

#include <string>
#include <vector>

namespace {

class POSHome : public POSSaleTest {};

// Every case starts from the fixture's series alone, adds its own rows, opens or closes the cash
// day and reads the home page as a new user. The failed sign-in assertion ends the whole test, so
// later cases do not run after it.
TEST_F(POSHome, TheSeriesButtonsAUserGets)
{
    struct SeriesRow {
        const char* id;
        const char* typcod;
        const char* title;
        const char* extra;   // further doc_series columns
    };
    struct {
        const char* what;
        std::vector<SeriesRow> series;   // besides VD "Venda a Dinheiro"
        bool journalOpen;
        // The ">" and "<" tie a text to a whole label: ">VD Venda a<" holds only if "Venda a
        // Dinheiro" was cut after "a", and ">FS Fatura<" only if both the blank and the slash of
        // "Fatura/Simplificada Loja" were cut.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"one sale series: its title", {}, true, {">Venda a Dinheiro<"}, {"VD Venda"}},
        {"two sale series: ids first",
         {{"FR", "Mc", "Fatura Recibo", ""}},
         true,
         {">VD Venda a<", ">FR Fatura Recibo<"},
         {}},
        {"a long title cut at the last blank or slash",
         {{"FS", "Sc", "Fatura/Simplificada Loja", ""}},
         true,
         {">FS Fatura<"},
         {"Simplificada"}},
        {"no credit series on the touch screen", {{"NC", "Wc", "Nota de Credito", ""}}, true, {}, {"Nota de Credito"}},
        {"another user's series", {{"OU", "Sc", "Outro Operador", "ser_user=999"}}, true, {}, {"Outro Operador"}},
        {"no cash day, no buttons", {}, false, {}, {"Venda a Dinheiro"}},
    };
    // Counts on across the cases, so the users are caixa1 to caixa6 and no code is used twice in
    // the same database.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case added; the fixture's series stays, as its record number
        // is the one spared.
        Sql("DELETE FROM doc_series WHERE rfi<>" + std::to_string(m_series));
        for (const SeriesRow& row : c.series)
            Series(row.id, row.typcod, row.title, row.extra);
        Sql(std::string("UPDATE pos_journal SET pj_closed='") + (c.journalOpen ? "0" : "1") + "'");
        // "posserchk" is decided once per session: each case signs in anew.
        CgiBrowser browser = SignedIn(AddUser("caixa" + std::to_string(++n), "va"));
        const BrowserAnswer home = browser.Get("");
        ASSERT_TRUE(Home(home)) << home.body;
        // The search is kept to the buttons' block, so a title shown elsewhere on the page neither
        // satisfies nor breaks a case.
        const std::string series = Between(home.body, "id=\"posseries\">", "</div>\n");
        for (const std::string& text : c.present)
            EXPECT_TRUE(series.find(text) != std::string::npos) << text << "\n" << series;
        for (const std::string& text : c.absent)
            EXPECT_TRUE(series.find(text) == std::string::npos) << text << "\n" << series;
        EXPECT_FALSE(Has(home, "id=\"posprofiles\"><h3>")) << "profiles for administrators only";
        EXPECT_EQ(browser.Faults(), "");
    }
}

TEST_F(POSHome, WithoutAListedSeriesTheFirstUsableSimplifiedInvoiceIsOffered)
{
    // Runs before the two series below are made, so the fixture's own series are unlisted too and
    // no listed one is left to win.
    Sql("UPDATE doc_series SET ser_c_mnu_e='0'");
    const unsigned long denied = Series("AA", "Sc", "Negada", "ser_c_mnu_e='0'");
    Series("BB", "Sc", "Permitida", "ser_c_mnu_e='0'");
    CgiBrowser cashier = SignedIn(AddUser("caixa", "va"));
    // The denial is stored by profile, not by user: the cashier's usr_priv becomes prit_priv, and
    // the series' record number becomes prit_item.
    const std::string profile = Rows("SELECT usr_priv FROM sys_users WHERE usr_code='caixa'");
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (" + profile + ", 'D', " +
        std::to_string(denied) + ", '1')");
    const std::string series = Between(cashier.Get("").body, "id=\"posseries\">", "</div>\n");
    EXPECT_TRUE(series.find(">Negada<") == std::string::npos) << series;
    // One button, for BB: AA comes first but is denied. Its label is the title without the id, as
    // with a single sale series.
    EXPECT_EQ(Count(series, "class=\"sale_ctrl\""), 1u) << series;
    EXPECT_TRUE(series.find(">Permitida<") != std::string::npos) << series;
}

TEST_F(POSHome, AdministratorsChooseAProfile)
{
    const BrowserAnswer home = m_pos.Get("");
    EXPECT_TRUE(Has(home, "usw=0&epri=1")) << home.body;
    EXPECT_TRUE(Has(home, "class=\"sale_ctrl\"")) << "the administrator may sell";
}

TEST_F(POSHome, ParkedSalesOfThePointOfSaleAreListed)
{
    Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_mod, dhd_s_tmp, dhd_ser, dhd_ref, dhd_ent_data, dt_created) VALUES "
        "('Sc', 'J', '2', 'VD', 'Mesa <b>', '', NOW()), ('Ic', 'J', '2', 'FT', 'Fatura', '', NOW()), "
        "('Sc', 'D', '2', 'VD', 'Outro modulo', '', NOW())");
    const BrowserAnswer home = m_pos.Get("");
    // Of the three rows only the first counts: the second has another document type (Ic), the
    // third another module (D). Its "<b>" must reach the page escaped.
    EXPECT_EQ(Count(home.body, "class=\"draftctrl\""), 1u) << home.body;
    EXPECT_TRUE(Has(home, "Mesa &lt;b&gt;")) << home.body;
    EXPECT_FALSE(Has(home, "Outro modulo"));
}

}  // namespace
