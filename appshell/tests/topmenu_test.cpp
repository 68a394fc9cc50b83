// The top menu's items, the series of a document menu, and the quick-search conditions run against
// real customer and article tables (typed text that could break the SQL included).

#include "topmenu.h"

#include "template_fixture.h"

#include "test_text.h"

#include "addresses.h"
#include "articles.h"
#include "discounts.h"
#include "entities.h"

#include "appcontext.h"
#include "appstatus.h"
#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using template_test::TemplateTest;

// ---- CTopMenu --------------------------------------------------------------------------------------------------

TEST(TopMenu, AHandledItemPostsTheFormThroughItsHiddenField)
{
    EXPECT_TRUE(TopMenu.MenuItems().empty()) << "the global menu starts empty";
    CTopMenu menu;
    EXPECT_STREQ(menu.GetMenuKey(), "app");
    EXPECT_EQ(Captured([&] { menu.DrawIt(); }), "") << "no items, nothing";

    // AddHandled writes its hidden field at once, before DrawIt runs. The key "_aSave" gives the
    // field the name "aSave", the same name the item's link later passes to MySubmit.
    EXPECT_EQ(Captured([&] { menu.AddHandled("_aSave", "", false); }),
              "<input type=\"hidden\" id=\"aSave\" name=\"aSave\" value=\"0\" />");
    menu.AddHandled("_aDelete", "", false);
    // The blur goes on the item added last, so only Delete gets the class "TopMnu_off". Its
    // onclick stays as it is.
    menu.MenuItems().back().SetBlur(true);
    menu.AddMenuItem("_aHome", "kelm-app.cgi?home=1");
    const std::string bar = Captured([&] { menu.DrawIt(); });
    // A position of 0 means the bar begins with this text, which fixes the order of the items and
    // lets nothing come before the wrapper. The plain Home link has no name attribute and no
    // MySubmit call.
    EXPECT_EQ(bar.find("<div id=\"TopMnu\">"
                       "<a name=\"aSave\" class=\"TopMnu menu-item\" href=\"#\" onclick=\"return MySubmit('aSave');\">"
                       "Save</a>"
                       "<a name=\"aDelete\" class=\"TopMnu_off menu-item\" href=\"#\" "
                       "onclick=\"return MySubmit('aDelete');\">Delete</a>"
                       "<a class=\"TopMnu menu-item\""),
              0u)
        << bar;
    EXPECT_NE(bar.find("href=\"kelm-app.cgi?home=1\""), std::string::npos) << bar;
    EXPECT_NE(bar.find(">Home</a></div>"), std::string::npos) << bar;
}

// ---- CDocSeriesByMenu ------------------------------------------------------------------------------------------

class SeriesByMenu : public TemplateTest {
protected:
    // The rows differ so that one rule at a time can drop a series: TK has ser_c_mnu_u '0', SS
    // belongs to the supplier side and EN to another language than the "PT" set here. FT, of
    // letter I, stays out of a point-of-sale menu only.
    void SetUp() override
    {
        TemplateTest::SetUp();
        Create(CDocumentSeries());
        SetDocLangID("PT");
        Frame.SetEntType(etNone);
        // Point-of-sale series are the document letters M, S and W.
        Sql("INSERT INTO doc_series (ser_lang, ser_ent, ser_doc, ser_id, ser_typcod, ser_title, ser_c_mnu_u, ser_dft) "
            "VALUES ('PT', 'c', 'S', 'FS', 'Sc', 'B simplified', '1', '0'), "
            "('PT', 'c', 'I', 'FT', 'Ic', 'A invoice', '1', '1'), "
            "('PT', 'c', 'M', 'FR', 'Mc', 'C invoice-receipt', '1', '1'), "
            "('PT', 'c', 'W', 'TK', 'Wc', 'D ticket', '0', '0'), "
            "('PT', 's', 'S', 'SS', 'Ss', 'E supplier', '1', '1'), "
            "('EN', 'c', 'S', 'EN', 'Sc', 'F english', '1', '1')");
    }
    void TearDown() override
    {
        // A test may leave a supplier entity in Frame. It is put back to etNone before the base
        // fixture goes down, so that no later menu picks it up as its default.
        Frame.SetEntType(etNone);
        TemplateTest::TearDown();
    }

    // Runs one full cycle of open, fetch and close, and gives the ids in the order fetched. A null
    // order leaves the sorting to the menu.
    std::vector<std::string> Listed(CDocSeriesByMenu& series, const char* order = nullptr)
    {
        std::vector<std::string> ids;
        // The marker keeps a refused open apart from a list that opened and had no rows, which
        // would give an empty vector.
        if (!series.OpenSeries(order))
            return {"<not open>"};
        while (series.FetchSeries())
            ids.push_back(series.GetStr("ser_id"));
        series.CloseSeries();
        return ids;
    }
};

// Without an order of the caller, series with ser_dft '1' come first: FT and FR precede FS. FT
// before FR shows that equal defaults are not sorted by ser_id. The caller's "ser_id DESC"
// replaces the whole rule, so FS then comes before the default FR.
TEST_F(SeriesByMenu, OnlyAvailableSeriesOfTheMenusFamiliesAreListedDefaultFirst)
{
    struct {
        const char* what;
        DocMenuEnum menu;
        EntTypeEnum entity;
        char docType;
        const char* order;
        std::vector<std::string> ids;
    } cases[] = {
        {"point of sale", dmPOS, etCustomer, 0, nullptr, {"FR", "FS"}},
        {"every family", dmAll, etCustomer, 0, nullptr, {"FT", "FR", "FS"}},
        {"one document letter", dmAll, etCustomer, 'S', nullptr, {"FS"}},
        {"an order of the caller", dmAll, etCustomer, 0, "ser_id DESC", {"FT", "FS", "FR"}},
        {"the supplier side", dmAll, etSupplier, 0, nullptr, {"SS"}},
        {"no entity: an invoicing menu takes the customers", dmPOS, etNone, 0, nullptr, {"FR", "FS"}},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps the letter filter of one case out of the next. A
        // docType of 0 means no filter, as the cases listing several letters show.
        CDocSeriesByMenu series(c.menu, c.entity);
        series.SetDocTypeFilter(c.docType);
        EXPECT_EQ(Listed(series, c.order), c.ids) << c.what;
        EXPECT_EQ(Errors(), "") << c.what;
    }
}

TEST_F(SeriesByMenu, TheModulesEntityStandsInForAMissingOneAndAWarehouseMenuNeedsOne)
{
    // The menu below is made without an entity, so the supplier side set here is what limits its
    // list to SS.
    Frame.SetEntType(etSupplier);
    CDocSeriesByMenu module(dmAll);
    EXPECT_EQ(Listed(module), (std::vector<std::string>{"SS"}));

    // With no entity in the menu or in Frame, a warehouse menu has nothing to fall back on, unlike
    // the point-of-sale menu above, which takes the customers. The open fails with one tracked
    // error, and a fetch after it answers false without adding another.
    Frame.SetEntType(etNone);
    CDocSeriesByMenu warehouse(dmWarehouse);
    EXPECT_FALSE(warehouse.OpenSeries());
    EXPECT_FALSE(warehouse.FetchSeries());
    EXPECT_EQ(Errors(), "nEntType\n");
}

TEST_F(SeriesByMenu, AnOpenListIsClosedWithTheObject)
{
    {
        // The object leaves its scope after one fetched row and without CloseSeries, so the
        // destructor has to end the query. The second object must then list all three series from
        // the first one on.
        CDocSeriesByMenu series(dmAll, etCustomer);
        ASSERT_TRUE(series.OpenSeries());
        ASSERT_TRUE(series.FetchSeries());
    }
    CDocSeriesByMenu again(dmAll, etCustomer);
    EXPECT_EQ(Listed(again), (std::vector<std::string>{"FT", "FR", "FS"}));
}

// ---- Quick searches -----------------------------------------------------------------------------------------------

class QuickSearch : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        Create(CEntityFile(nullptr, etCustomer));
        Create(CEntityContact(nullptr, etCustomer));
        Create(CStockItem());
        Create(CDscCat());
        // C1 has the tax number 123456789 without blanks, while C2 has the same digits with blanks
        // in its name. The backslashes pass through C++ and then SQL, so C3's stored name holds a
        // single one.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid, ent_phone) VALUES "
            "(1, 'C1', 'O''Brien & Filhos', '123456789', '217000000'), "
            "(2, 'C2', 'Loja 123 456 789', '999999990', ''), "
            "(3, 'C3', 'Back\\\\Slash, Lda', '500000000', ''), "
            "(4, 'C4', 'Cem por cento', '', '')");
        Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (4, 'Ana 100% Silva')");
        Sql("INSERT INTO dsc_cat (rfi, dct_id) VALUES (1, 'GROSS')");
        // The code 42 is stored right-aligned in 15 characters, 13 blanks and two digits, while
        // the others have no padding. Only abc points to the discount category GROSS, through
        // kit_dsctab 1.
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_dsctab) VALUES "
            "(1, 'R', '             42', 'Bolt', 0), (2, 'R', 'abc', 'Nut', 1), (3, 'R', 'xab', 'Washer', 0), "
            "(4, 'R', '421', 'Big bolt', 0)");
    }

    // The ids of the rows the condition selects; "<error>" when the statement fails.
    std::string Customers(const char* text, bool exact)
    {
        std::string condition, order;
        bool join = false;
        BuildEntSearch(condition, order, join, text, exact);
        // An empty condition means there is no search to run. Returning here also skips the checks
        // of order and join, which hold only when a condition was built.
        if (condition.empty())
            return "<none>";
        EXPECT_EQ(order, "ent_name");
        EXPECT_TRUE(join);
        // The outer join keeps customers without contacts, and DISTINCT gives a customer once
        // however many of its contacts match.
        return Rows("SELECT DISTINCT ent_id FROM ent_c_ent LEFT OUTER JOIN ent_c_cnt ON ent_c_ent.rfi=ent_c_cnt.cnt_ent "
                    "WHERE " + condition + " ORDER BY ent_id");
    }
    std::string Articles(const char* text, bool exact, std::string* condition = nullptr)
    {
        std::string where;
        BuildArticleSearch(where, text, exact);
        if (condition)
            *condition = where;
        // The statement reads stk_item alone, so a condition on dct_id has to bring its own access
        // to the discount categories.
        return Rows("SELECT TRIM(kit_id) FROM stk_item WHERE " + where + " ORDER BY rfi");
    }
};

// Tax number and phone are compared without the typed blanks, so "123 456 789" finds C1 by its tax
// number, while the name comparison keeps them and finds C2. Typed wildcards work even with exact:
// "Lo*789" spans the middle of C2's name, and "C_" takes any one character after C, hence all four
// ids.
TEST_F(QuickSearch, EntityTextsReachTheConditionEscapedAndRunAsTyped)
{
    const std::string longText(200, 'z');
    struct {
        const char* what;
        std::string text;
        bool exact;
        const char* found;
    } cases[] = {
        {"an apostrophe", "O'Brien", false, "C1"},
        {"a tax number typed with blanks, and names holding the blanks", "123 456 789", false, "C1;C2"},
        {"a phone typed with blanks", "217 000", false, "C1"},
        {"exact compares the whole value", "C2", true, "C2"},
        {"exact does not take a part", "C", true, ""},
        {"a backslash escapes the next character of the pattern", "k\\S", false, ""},
        {"a backslash before a wildcard", "Back\\*", false, ""},
        {"a percent sign in a contact's name", "100%", false, "C4"},
        {"an asterisk is the wildcard", "Lo*789", true, "C2"},
        {"a text ending in a backslash", "Slash\\", false, ""},
        {"200 characters", longText, false, ""},
        {"an underscore", "C_", true, "C1;C2;C3;C4"},
        {"an empty text changes nothing", "", false, "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Customers(c.text.c_str(), c.exact), c.found) << c.what;
        EXPECT_EQ(Errors(), "") << c.what;
        // Clearing here keeps an error of one case from failing the cases after it.
        ClearErrors();
    }
}

TEST_F(QuickSearch, TheConditionNamesEveryColumnOnce)
{
    std::string condition, order;
    bool join = false;
    // Exact search puts no percent signs around the text. The blank tells the columns apart:
    // ent_taxid, ent_phone and ent_fax get 'ab', while ent_mobile and the contact's phone columns
    // keep 'a b'.
    BuildEntSearch(condition, order, join, "a b", true);
    EXPECT_EQ(condition, "(ent_id LIKE 'a b' OR ent_name LIKE 'a b' OR ent_name2 LIKE 'a b' OR ent_taxid LIKE 'ab' "
                         "OR ent_phone LIKE 'ab' OR ent_mobile LIKE 'a b' OR ent_fax LIKE 'ab' OR ent_www LIKE 'a b' "
                         "OR ent_kword LIKE 'a b' OR ent_obs LIKE 'a b' OR ent_email LIKE 'a b' OR cnt_name LIKE 'a b' "
                         "OR cnt_phone LIKE 'a b' OR cnt_mobile LIKE 'a b' OR cnt_email LIKE 'a b' )");
}

// An exact text of up to 15 characters is trimmed and padded on the left to 15, so "42" finds the
// code 42 but not 421. At 15 characters no blank is added, and at 16 the text is used as typed.
// With "ab*" the code xab stays out, since no blank stands before its "ab".
TEST_F(QuickSearch, ArticleTextsUseTheCodeFormTheWildcardOrAContainsTest)
{
    struct {
        const char* what;
        std::string text;
        bool exact;
        const char* found;
        std::string part;   // of the condition
    } cases[] = {
        {"an exact code is right-aligned in 15", "42", true, "42", "kit_id LIKE '" + std::string(13, ' ') + "42'"},
        {"typed with blanks around it", " 42 ", true, "42", "kit_fam LIKE '" + std::string(13, ' ') + "42'"},
        {"a contains search", "42", false, "42;421", "kit_id LIKE '%42%'"},
        {"a trailing asterisk is the wildcard", "ab*", false, "abc", "kit_id LIKE '% ab%'"},
        {"the wildcard ignores exact", "ab*", true, "abc", "kit_subfam LIKE '%ab%%'"},
        {"the discount category", "GROSS", true, "abc", "dct_id LIKE 'GROSS'"},
        {"15 characters ending in a backslash", "abcdefghijklmn\\", true, "", "kit_id LIKE 'abcdefghijklmn\\\\'"},
        {"an apostrophe", "bolt'", false, "", "kit_descr LIKE '%bolt\\'%'"},
        {"16 characters: no code form", "0123456789012345", true, "", "kit_id LIKE '0123456789012345'"},
        {"200 characters", std::string(200, '9'), false, "", "kit_obs LIKE '%999"},
    };
    for (const auto& c : cases) {
        std::string condition;
        EXPECT_EQ(Articles(c.text.c_str(), c.exact, &condition), c.found) << c.what;
        // Checking a part of the condition as well as the rows shows which form was built, since
        // several cases find no row at all.
        EXPECT_NE(condition.find(c.part), std::string::npos) << c.what << "\n" << condition;
        EXPECT_EQ(Errors(), "") << c.what;
        ClearErrors();
    }
}

}  // namespace
