// The documents home page as a signed-in user reaches it through the document list: the series
// chooser (groups, classes, import flags, the stored default, series reserved to a user), the
// statistics and the drafts of the module, the listing report chooser by module, the module's table
// screens, and the user reports of sys_menu with their parameter page.
#include "../../appshell/tests/road_fixture.h"
#include "doc_screen_world.h"

#include <regex>
#include <string>

namespace {

class DocHomeRoad : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        doc_screen_test::WriteScreenTemplates(m_tree);
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        m_userId = Rows("SELECT MAX(rfi) FROM sys_users");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    // A browser of the home page in a module "<application id>:<area>:<entity letter>", signed in.
    CgiBrowser Home(const std::string& module)
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/dochome_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        browser.SetEnvironment("KELM_HOME_MODULE", module);
        return browser;
    }
    void Series(int rfi, const std::string& typcod, const std::string& id, const std::string& title,
                const std::string& user = "0", const std::string& entity = "c")
    {
        Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
            "ser_title, ser_c_mnu_u, ser_user) VALUES (" + std::to_string(rfi) + ", 'PT', 'i', 'v', '" +
            typcod.substr(0, 1) + "', '" + entity + "', '" + id + "', '" + typcod + "', '" + title + "', '1', " +
            user + ")");
    }
    // The series radios of a page in page order, "<record>:<class>:<ser_imp>" joined by " ", the
    // checked one marked with "*".
    static std::string Radios(const std::string& body)
    {
        static const std::regex radio("<div class=\"([a-z_]+)\">\\s*<input type=\"radio\" [^>]*id=\"lDocument(\\d+)\""
                                      "[^>]*?( checked)? ser_rfi=\"\\d+\" ser_imp=\"(\\d)\"");
        std::string found;
        for (std::sregex_iterator at(body.begin(), body.end(), radio), end; at != end; ++at) {
            found += (found.empty() ? "" : " ") + (*at)[2].str() + ":" + (*at)[1].str() + ":" + (*at)[4].str() +
                     ((*at)[3].matched ? "*" : "");
        }
        return found;
    }
    // The record links of the drafts block, "<document>@<series>" joined by " ".
    static std::string DraftLinks(const std::string& body)
    {
        const size_t start = body.find("id=\"DraftBrowser\"");
        if (start == std::string::npos)
            return "";
        const std::string block = body.substr(start, body.find("</div>", start) - start);
        static const std::regex link("DDet:stt=110&amp;DDet:rfi=(\\d+)&amp;lDocument=(\\d+)");
        std::string found, last;
        for (std::sregex_iterator at(block.begin(), block.end(), link), end; at != end; ++at) {
            const std::string one = (*at)[1].str() + "@" + (*at)[2].str();
            if (one != last)
                found += (found.empty() ? "" : " ") + one;
            last = one;
        }
        return found;
    }
    void Draft(int rfi, const std::string& typcod, const std::string& created, const std::string& more = "")
    {
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ref, dt_created" + std::string(more.empty() ? "" : ", dhd_ent_data") +
            ") VALUES (" + std::to_string(rfi) + ", 'FT', '" + std::to_string(rfi) + "', '" + typcod + "', '" +
            typcod.substr(0, 1) + "', CURDATE(), '000000', '2', 10, 8, 'EUR', " + (more.empty() ? "1" : "0") +
            ", 'D" + std::to_string(rfi) + "', '" + created + "'" + (more.empty() ? "" : ", '" + more + "'") + ")");
    }

    CgiBrowser m_user = Home("60:B:c");
    std::string m_userId;
};

TEST_F(DocHomeRoad, SalesSeriesComeInTheirGroupsWithClassesImportFlagsAndTheStoredDefault)
{
    Series(7, "Ic", "FT", "Fatura");
    Series(8, "Cc", "NC", "Nota <b>\"C\"");
    Series(9, "Rc", "GR", "Guia");
    Series(10, "Ic", "EX", "Exclusiva", "999");
    Series(11, "Ic", "MY", "Minha", m_userId);
    Series(12, "Oc", "EN", "Encomenda");   // a sales order: another module's family
    Series(14, "Ic", "ND", "Negada");       // denied to the user's profile
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) SELECT usr_priv, 'D', 14, '1' "
        "FROM sys_users WHERE rfi=" + m_userId);
    const BrowserAnswer first = m_user.Get("home=1");
    // Left: group A (invoices), group B (deliveries); right: group E (none), group C (credit notes).
    EXPECT_EQ(Radios(first.body), "7:series_c:1* 11:series_c:1 9:series_ld:1 8:series_d:0") << first.body;
    EXPECT_NE(first.body.find("Nota &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(first.body.find("Nota <b>"), std::string::npos);
    EXPECT_NE(first.body.find("<p class=\"Stats\">"), std::string::npos);

    // The first series shown was stored: a default series shown before it later leaves the choice.
    Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title, "
        "ser_c_mnu_u, ser_dft) VALUES (13, 'PT', 'i', 'v', 'I', 'c', 'AA', 'Ic', 'Abertura', '1', '1')");
    Sql("UPDATE sys_company SET cmp_s_seriesid='1'");
    const BrowserAnswer second = m_user.Get("home=1");
    EXPECT_EQ(Radios(second.body), "13:series_c:1 7:series_c:1* 11:series_c:1 9:series_ld:1 8:series_d:0");
    EXPECT_NE(second.body.find(">Fatura (FT)</label>"), std::string::npos) << second.body;

    // A stored series that is gone counts as none: the first one shown is chosen and stored.
    Sql("DELETE FROM doc_series WHERE rfi=7");
    EXPECT_EQ(Radios(m_user.Get("home=1").body), "13:series_c:1* 11:series_c:1 9:series_ld:1 8:series_d:0");
    EXPECT_EQ(Radios(m_user.Get("home=1").body), "13:series_c:1* 11:series_c:1 9:series_ld:1 8:series_d:0");
}

TEST_F(DocHomeRoad, TheWebshopModuleOffersOnlyItsDocumentTypes)
{
    Series(7, "Ic", "FT", "Fatura");
    Series(8, "Cc", "NC", "Nota");
    Series(9, "Rc", "GR", "Guia");
    Series(10, "Oc", "EN", "Encomenda");
    Series(11, "Pc", "RC", "Recibo");
    Series(12, "Sc", "VD", "Venda");
    CgiBrowser shop = Home("25:B:c");
    SignIn(shop);
    const std::string radios = Radios(shop.Get("home=1").body);
    for (const char* absent : {"8:", "9:"})
        EXPECT_EQ(radios.find(absent), std::string::npos) << radios;
    for (const char* shown : {"7:", "10:", "11:", "12:"})
        EXPECT_NE(radios.find(shown), std::string::npos) << radios;
    EXPECT_EQ(shop.Faults(), "");
}

TEST_F(DocHomeRoad, WithoutSeriesThePageAsksForThemAndStillDraws)
{
    const BrowserAnswer home = m_user.Get("home=1");
    EXPECT_NE(home.body.find("DocRadioDocs"), std::string::npos);
    EXPECT_EQ(Radios(home.body), "");
    EXPECT_NE(home.body.find("name=\"bDocSrch\""), std::string::npos);
}

TEST_F(DocHomeRoad, DraftsOfTheModuleNewestFirstAndNothingWithoutThem)
{
    Series(7, "Ic", "FT", "Fatura");
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente Um')");
    const BrowserAnswer none = m_user.Get("home=1");
    EXPECT_EQ(none.body.find("DraftBrowser"), std::string::npos);
    EXPECT_EQ(none.body.find("class=\"drafts\""), std::string::npos);

    Draft(21, "Ic", "2020-01-01 10:00:00");
    Draft(22, "Ic", "2020-01-02 10:00:00",
          "Cliente Ocasional Com Um Nome Muito Comprido Demais Para Caber");
    Draft(23, "Oc", "2020-01-03 10:00:00");   // a sales order: another module's draft
    Sql("UPDATE doc_c_dhd SET dhd_s_tmp='0' WHERE rfi=21");
    Draft(24, "Ic", "2019-12-31 10:00:00");
    // A stored series id holding a quote is looked up as text.
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_ent, "
        "dt_created) VALUES (25, 'F''T', '1', 'Ic', 'I', CURDATE(), '000000', '2', 1, '2019-01-01 10:00:00')");
    const BrowserAnswer drafts = m_user.Get("home=1");
    EXPECT_EQ(DraftLinks(drafts.body), "22@7 24@7 25@7") << drafts.body;
    EXPECT_EQ(drafts.body.find("Incident"), std::string::npos);
    // The one-off customer's name, in the words that fit the column.
    EXPECT_NE(drafts.body.find(">Cliente Ocasional</a>"), std::string::npos);
    EXPECT_NE(drafts.body.find(">C1 - Cliente Um</a>"), std::string::npos);

    // A long history shows only the recent ones.
    for (int n = 30; n < 60; ++n)
        Draft(n, "Ic", "2021-01-01 10:00:" + std::to_string(n));
    const std::string many = DraftLinks(m_user.Get("home=1").body);
    EXPECT_EQ(many.substr(0, 12), "59@7 58@7 57") << many;
    EXPECT_LT(std::count(many.begin(), many.end(), '@'), 30);
}

// The drafts block costs the same statements for two drafts of one customer as for a block of
// drafts of as many customers: their customers are read with the block, a row reads none, and the
// query stops at the block's last row.
TEST_F(DocHomeRoad, TheDraftsOfManyCustomersCostTheStatementsOfOne)
{
    Series(7, "Ic", "FT", "Fatura");
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente Um')");
    Draft(21, "Ic", "2020-01-01 10:00:00");
    Draft(22, "Ic", "2020-01-02 10:00:00");
    const auto statements = [this](std::string& body) {
        return TracedStatements(m_tree, [&] { body = m_user.Get("home=1&diag=1").body; });
    };
    std::string few, many;
    statements(few);   // the session's first page reads what later ones keep
    const int small = statements(few);
    // Customers as their creation stores them: all-digit codes, right-aligned; a draft each, and
    // more drafts than the block shows.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
        "CONCAT('Cliente ', 100 + seq) FROM seq_1_to_40");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
        "dhd_liq, dhd_cur, dhd_ent, dhd_ref, dt_created) SELECT 100 + seq, 'FT', LPAD(100 + seq, 15, ' '), 'Ic', 'I', "
        "CURDATE(), '000000', '2', 10, 8, 'EUR', 100 + seq, CONCAT('D', seq), '2021-01-01 10:00:00' + INTERVAL seq "
        "MINUTE FROM seq_1_to_40");
    const int large = statements(many);
    EXPECT_NE(few.find(" - Cliente Um</a>"), std::string::npos) << few;
    for (int n = 140; n > 120; --n)   // the newest twenty
        EXPECT_NE(many.find(std::to_string(n) + " - Cliente " + std::to_string(n) + "</a>"), std::string::npos)
            << n << many;
    EXPECT_GT(small, 0);
    EXPECT_EQ(large, small);
}

// A page of the purchases is found among the purchases' own dates: sales documents of earlier dates
// that would pass the same criteria take no part.
TEST_F(DocHomeRoad, APageOfPurchasesIsBoundedByThePurchasesDates)
{
    Series(9, "Is", "FC", "Fatura de compra", "0", "s");
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    for (const auto& [side, month] : {std::pair{"s", "02"}, std::pair{"c", "01"}})
        Sql(std::string("INSERT INTO doc_") + side + "_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, "
            "dhd_s_stt, dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent) SELECT seq, 'FC', LPAD(seq, 15, ' '), 'Is', 'I', "
            "CONCAT('" + year + "-" + month + "-0', seq), '000000', '0', 10, 8, 'EUR', 1 FROM seq_1_to_3");
    CgiBrowser purchases = Home("53:P:s");
    SignIn(purchases);
    const BrowserAnswer page = purchases.Post({{"bDocSrch", "1"}, {"aSearch", "Search"}, {"lDocument", "9"},
                                               {"lBetween", ""}, {"lAnd", ""}, {"lStatus", "*"},
                                               {"lLines_per_page", "2"}});
    for (const char* row : {"DDet:rfi=1&", "DDet:rfi=2&"})
        EXPECT_NE(page.body.find(row), std::string::npos) << row << page.body;
    EXPECT_EQ(page.body.find("DDet:rfi=3&"), std::string::npos);
    EXPECT_EQ(purchases.Faults(), "");
}

TEST_F(DocHomeRoad, ListingsByModuleAndTheModulesTableScreens)
{
    const BrowserAnswer sales = m_user.Get("home=1");
    EXPECT_NE(sales.body.find("id=\"lReport11\""), std::string::npos) << sales.body;
    // The eleven is chosen when no listing was stored.
    EXPECT_NE(sales.body.find("id=\"lReport11\" value=\"11\" title=\"Sales Listing\" checked"), std::string::npos);

    CgiBrowser purchases = Home("53:P:s");
    SignIn(purchases);
    const BrowserAnswer bought = purchases.Get("home=1");
    EXPECT_NE(bought.body.find("title=\"Purchases Listing\""), std::string::npos) << bought.body;
    EXPECT_NE(bought.body.find("title=\"Payments Listing\""), std::string::npos);
    EXPECT_EQ(purchases.Faults(), "");

    CgiBrowser orders = Home("59:S:c");
    SignIn(orders);
    const BrowserAnswer none = orders.Get("home=1");
    EXPECT_NE(none.body.find("DocRadioDocs"), std::string::npos);
    EXPECT_EQ(none.body.find("name=\"bReport\""), std::string::npos);
    EXPECT_EQ(orders.Faults(), "");

    // The top menu opens the comments screen, which then answers in place of the home page.
    EXPECT_NE(sales.body.find("sapp=doc_c_dcm"), std::string::npos);
    const BrowserAnswer comments = m_user.Get("sapp=doc_c_dcm&home=1");
    EXPECT_EQ(comments.body.find("DocRadioDocs"), std::string::npos) << comments.body;
    EXPECT_NE(comments.body.find("Notes/Comments"), std::string::npos);
}

TEST_F(DocHomeRoad, UserReportsOfferTheEnabledRowsAndKeepTheLastValues)
{
    Sql("INSERT INTO sys_menu (mnu_title, mnu_descr, mnu_link, mnu_params, mnu_admin, mnu_disabled) VALUES "
        "('Vendas & <b>', 'Por região & mês', ' report: vendas.php ', 'dt1 date _sFrom\nregiao text \"Região\"\n"
        "module invoicing', '0', '0'), "
        "('Desligado', 'x', 'report: off.php', 'module invoicing', '0', '1'), "
        "('Gestor', 'x', 'report: adm.php', 'module invoicing', '1', '0')");
    const BrowserAnswer home = m_user.Get("home=1");
    EXPECT_NE(home.body.find("repmenu=Vendas%20%26%20%3Cb%3E"), std::string::npos) << home.body;
    EXPECT_EQ(home.body.find("repmenu=Desligado"), std::string::npos);
    EXPECT_EQ(home.body.find("repmenu=Gestor"), std::string::npos);

    const BrowserAnswer page = m_user.Get("repmenu=Vendas%20%26%20%3Cb%3E&regiao=%27%3B%3C%2Fscript%3E%26x");
    EXPECT_EQ(page.body.find("DocRadioDocs"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Vendas &amp; &lt;b&gt; - Por região &amp; mês"), std::string::npos) << page.body;
    const std::string script = Between(page.body, "function submit_req(obj,ev){", "}");
    EXPECT_NE(script.find("&report=" + m_tree.Root() + "/documents/reports/vendas.php&"), std::string::npos) << script;
    EXPECT_NE(script.find("&title=Por%20regi"), std::string::npos) << script;
    EXPECT_NE(script.find("encodeURIComponent(document.getElementById('regiao').value)"), std::string::npos);
    EXPECT_NE(script.find("UpdateServer('set', 'regiao', '\\';\\x3C/script>&x');"), std::string::npos) << script;
    EXPECT_EQ(script.find("module"), std::string::npos);
    EXPECT_EQ(page.body.find("id=\"module\""), std::string::npos);
    EXPECT_NE(page.body.find("id=\"dt1\""), std::string::npos);

    // The next visit shows the value used last.
    const BrowserAnswer again = m_user.Get("repmenu=Vendas%20%26%20%3Cb%3E");
    const std::string input = Between(again.body, "id=\"regiao\"", "/>");
    EXPECT_NE(input.find("value=\"';</script>&x\""), std::string::npos) << input;
    EXPECT_NE(again.body.find("UpdateServer('set', 'regiao', '\\';\\x3C/script>&x');"), std::string::npos);

    // An entry nobody has, however long, leaves the home page.
    for (const std::string& unknown : {std::string("Nenhum"), std::string(300, 'V')})
        EXPECT_NE(m_user.Get("repmenu=" + unknown).body.find("DocRadioDocs"), std::string::npos) << unknown;
    // Without a readable menu table there are no reports, and the home page still draws.
    Sql("DROP TABLE sys_menu");
    const BrowserAnswer unreadable = m_user.Get("repmenu=Vendas%20%26%20%3Cb%3E");
    EXPECT_NE(unreadable.body.find("DocRadioDocs"), std::string::npos);
}

}  // namespace
