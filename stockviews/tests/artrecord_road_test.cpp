// The article record screen as a signed-in user reaches it through the host program: view, modify
// and add with their rights, the stale-edit refusal, the family made for an article without one, the
// shown margin, deletion with its rules, one transaction per save, the prices per list, the blocks of
// the template and the printed record.
#include "articles_host_fixture.h"

#include <string>

namespace {

class ArticleRecord : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The tests address these rows by their fixed rfi: 1 and 2 are articles, 5 and 6 families.
        // An article holds its family twice, as the code in kit_fam and as the row number in
        // kit_f_rfi.
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_fam, kit_f_rfi, kit_s_sn) VALUES "
            "(1, 'R', 'A1', 'Bolt', 'UN', 'FAM1', 5, '0'), (2, 'R', 'B2', 'Nut', 'UN', 'FAM1', 5, '0'), "
            "(5, 'F', 'FAM1', 'Family one', '', '', 0, '0'), (6, 'F', 'FAM2', 'Family two', '', '', 0, '0')");
        // The default list Z1 would come after A2 by name, so the price tests can tell an order
        // that puts the default first from a plain alphabetical one.
        Sql("INSERT INTO stk_pricelist (rfi, kpl_id, kpl_cur, kpl_s_dft) VALUES (1, 'Z1', 'EUR', '1'), "
            "(2, 'A2', 'USD', '0')");
    }
    BrowserAnswer View(CgiBrowser& browser, const std::string& id, const std::string& family = "")
    {
        // The record opened here stays the current one of the browser's session: later requests
        // such as PDet:stt=202 carry no id and act on it. The family argument is a further piece
        // of the query, for example "&fam=1".
        return browser.Get("PDet:stt=110&kitrfi=" + id + family);
    }
    // The modify form of the record, then its post with the fields and the page's stale-edit stamp.
    BrowserAnswer Modify(CgiBrowser& browser, const std::string& id, FormFields fields)
    {
        // Needed first, because the request for the form does not say which record is meant.
        View(browser, id);
        const BrowserAnswer form = browser.Get("PDet:stt=202&PDet:step=0");
        fields.push_back({"aSave", "1"});
        // The stamp comes from the form just drawn, so the save counts as up to date unless the
        // row changes in between.
        fields.push_back({"stk_item_recdt_0", form.Hidden("stk_item_recdt_0")});
        return browser.Post(fields);
    }
    static bool Has(const BrowserAnswer& answer, const std::string& text)
    {
        return answer.body.find(text) != std::string::npos;
    }
};

TEST_F(ArticleRecord, AnArticleIsViewedModifiedAndSavedBackIntoView)
{
    // In view the description is plain text; an input named kit_descr appears in the form. The
    // tests use that input to tell the two states apart.
    const BrowserAnswer view = View(m_user, "1");
    EXPECT_TRUE(Has(view, "Bolt")) << view.body;
    EXPECT_FALSE(Has(view, "name=\"kit_descr\""));
    EXPECT_TRUE(Has(view, "PDet:stt=202"));   // the toolbar's Modify

    const BrowserAnswer saved = Modify(m_user, "1", {{"kit_descr", "Bolt M8"}, {"kit_unit", "KG"}});
    EXPECT_EQ(Rows("SELECT kit_descr, kit_unit FROM stk_item WHERE rfi=1"), "Bolt M8|KG") << saved.body;
    EXPECT_TRUE(Has(saved, "Bolt M8"));
    EXPECT_FALSE(Has(saved, "name=\"kit_descr\"")) << saved.body;   // back in view

    // A row changed after the form was drawn is not overwritten.
    View(m_user, "1");
    // The form is fetched here without the Modify helper, because the row has to change between
    // drawing the form and posting it.
    const BrowserAnswer form = m_user.Get("PDet:stt=202&PDet:step=0");
    // The time is set a day ahead so that it differs from the form's stamp even when the whole
    // test runs within one second.
    Sql("UPDATE stk_item SET kit_descr='Changed', dt_modified=NOW() + INTERVAL 1 DAY WHERE rfi=1");
    m_user.Post({{"kit_descr", "Stale"}, {"aSave", "1"}, {"stk_item_recdt_0", form.Hidden("stk_item_recdt_0")}});
    EXPECT_EQ(Rows("SELECT kit_descr FROM stk_item WHERE rfi=1"), "Changed");
}

TEST_F(ArticleRecord, NewArticlesAndFamiliesAreAdded)
{
    m_user.Get("home=1");
    const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
    EXPECT_TRUE(Has(form, "name=\"kit_descr\"")) << form.body;
    m_user.Post({{"aSave", "1"}, {"kit_id", "N1"}, {"kit_descr", "Washer"}, {"kit_fam", "FAM2"}});
    // The form posted just the family's code; the row number 6 was looked up from FAM2 on saving.
    EXPECT_EQ(Rows("SELECT kit_type, kit_fam, kit_f_rfi FROM stk_item WHERE TRIM(kit_id)='N1'"), "R|FAM2|6");
    // Without a code, or with a family that does not exist, nothing is added.
    for (const FormFields& bad : {FormFields{{"kit_id", ""}, {"kit_descr", "Refused"}},
                                  FormFields{{"kit_id", "N2"}, {"kit_descr", "Refused"}, {"kit_fam", "NOFAM"}},
                                  FormFields{{"kit_id", "N3"}, {"kit_descr", ""}, {"kit_fam", "FAM2"}}}) {
        m_user.Get("home=1");
        m_user.Post({{"aNew", "1"}});
        FormFields fields = bad;
        fields.push_back({"aSave", "1"});
        m_user.Post(fields);
        // The first two cases are found by their description. The third has an empty one, so it is
        // looked for by its code N3.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_descr='Refused' OR kit_id='N3'"), "0") << bad[0].second;
    }

    // With fam=1 the same steps and fields as for an article make a row of type F.
    m_user.Get("home=1&fam=1");
    m_user.Post({{"aNew", "1"}});
    m_user.Post({{"aSave", "1"}, {"kit_id", "FAM3"}, {"kit_descr", "Family three"}});
    EXPECT_EQ(Rows("SELECT kit_type, kit_descr FROM stk_item WHERE kit_id='FAM3'"), "F|Family three");
}

TEST_F(ArticleRecord, AnArticleWithoutFamilyIsFiledUnderOneGeneralFamily)
{
    // Two articles are needed: the first causes the family to be made, the second must find and
    // reuse it.
    for (const char* code : {"G1", "G2"}) {
        m_user.Get("home=1");
        m_user.Post({{"aNew", "1"}});
        m_user.Post({{"aSave", "1"}, {"kit_id", code}, {"kit_descr", "Loose"}, {"kit_fam", ""}});
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_type='F' AND kit_id='General'"), "1");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(kit_fam ORDER BY kit_id) FROM stk_item WHERE kit_id IN ('G1', 'G2')"),
              "General,General");

    // A family's notes: its lines, then the subfamilies of its articles, each once.
    Sql("UPDATE stk_item SET kit_subfam='B' WHERE rfi=1");
    Sql("UPDATE stk_item SET kit_subfam='A' WHERE rfi=2");
    // The doubled backslash reaches the database as \n, which it stores as a line break, so the
    // notes start as the two lines X and A.
    Sql("UPDATE stk_item SET kit_obs='X\\nA' WHERE rfi=5");
    m_user.Get("home=1&fam=1");
    View(m_user, "5", "&fam=1");
    const BrowserAnswer form = m_user.Get("PDet:stt=202&PDet:step=0");
    // Nothing but the stamp is posted, so any line added to the notes comes from the program and
    // not from the browser. A is already there and is not repeated; B is new, which gives X, A, B.
    m_user.Post({{"aSave", "1"}, {"stk_item_recdt_0", form.Hidden("stk_item_recdt_0")}});
    EXPECT_EQ(Rows("SELECT REPLACE(TRIM(TRAILING '\\n' FROM kit_obs), '\\n', '/') FROM stk_item WHERE rfi=5"), "X/A/B");
}

// The new-article form submitted as a browser submits it: the family list's empty entry posts "0",
// which names no family; both articles are filed under the one "General" family, and no family "0"
// (named after the first article) is made. The codes are those the form proposes: all digits, stored
// right-aligned.
TEST_F(ArticleRecord, TheFamilyListsEmptyEntryFilesTheArticleUnderGeneral)
{
    for (const char* descr : {"Loose one", "Loose two"}) {
        SCOPED_TRACE(descr);
        m_user.Get("home=1");
        const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
        const FormFields posted = PageForm(form.body);
        // Checks that the page itself posts "0" for the family. Without that the test could pass
        // without ever reaching the case it is meant for.
        bool emptyFamily = false;
        for (const auto& field : posted)
            emptyFamily = emptyFamily || (field.first == "kit_fam" && field.second == "0");
        EXPECT_TRUE(emptyFamily) << form.body;
        const BrowserAnswer saved = m_user.Submit(form, {{"kit_descr", descr}, {"aSave", "1"}});
        EXPECT_EQ(Rows(std::string("SELECT COUNT(*) FROM stk_item WHERE kit_descr='") + descr + "'"), "1") << saved.body;
    }
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(kit_fam ORDER BY rfi) FROM stk_item WHERE kit_descr LIKE 'Loose%'"),
              "General,General");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_descr LIKE 'Loose%' AND kit_id REGEXP '^ +[0-9]+$' "
                   "AND kit_f_rfi=(SELECT rfi FROM stk_item WHERE kit_type='F' AND kit_id='General')"),
              "2");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_type='F'"), "3") << "FAM1, FAM2 and General";
}

TEST_F(ArticleRecord, TheShownMarginAndTheRecordsOfTheOtherKind)
{
    // The cost price 10 less the discount of 20% is 8, and against the selling price 16 the margin
    // is (16 - 8) / 16 = 50%. Measured on the cost it would be 100%. The unit cost is zero, so the
    // result has to come from the cost price and its discount.
    Sql("UPDATE stk_item SET kit_uc=0, kit_i_up=10, kit_i_dsc1=20, kit_tax=0 WHERE rfi=1");
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_dft) VALUES (1, 'Z1', 'EUR', 16, '1')");
    const BrowserAnswer view = View(m_user, "1");
    EXPECT_TRUE(Has(view, ">50")) << Between(view.body, "id=\"mrg\"", "</tr>");
    // COALESCE lets both NULL and 0 count as not stored.
    EXPECT_EQ(Rows("SELECT COALESCE(kit_mrg, 0) = 0 FROM stk_item WHERE rfi=1"), "1");   // not stored

    // Record 5 is a family but is asked for without fam=1, so the article screen refuses it.
    const BrowserAnswer family = View(m_user, "5");
    EXPECT_TRUE(Has(family, "Family mismatch")) << family.body;
    EXPECT_TRUE(Has(family, "Failed to load item"));
    // A number without a row, a text that is no number and a negative number all end in the same
    // message.
    for (const char* bad : {"999", "x1", "-3"}) {
        const BrowserAnswer missing = View(m_user, bad);
        EXPECT_TRUE(Has(missing, "Failed to load item")) << bad;
    }
    // An unknown state shows the record.
    View(m_user, "1");
    EXPECT_TRUE(Has(m_user.Get("PDet:stt=999"), "Bolt"));
    m_user.Get("PDet:stt=-1");   // answered without a fault
}

TEST_F(ArticleRecord, TabsFollowTraceabilityAndAFamilyShowsItsFormOnly)
{
    const BrowserAnswer plain = View(m_user, "1");
    EXPECT_TRUE(Has(plain, "PDet:step=6")) << plain.body;   // suppliers
    EXPECT_TRUE(Has(plain, "PDet:step=3"));                  // purchases
    EXPECT_FALSE(Has(plain, "PDet:step=4"));
    // The flag kit_s_sn is what brings in the tab of step 4; the same article had no such tab a
    // moment before.
    Sql("UPDATE stk_item SET kit_s_sn='1' WHERE rfi=1");
    EXPECT_TRUE(Has(View(m_user, "1"), "PDet:step=4"));
    // The suppliers tab: the record's header and the terms of this article only.
    Sql("INSERT INTO stk_det (det_kit, det_ety, det_kit_id) VALUES (1, 's', 'SUP-A1'), (2, 's', 'SUP-B2')");
    // The request names no article and relies on the view of article 1 just above. SUP-B2 belongs
    // to article 2 and would show if the terms were not limited to the current one.
    const BrowserAnswer suppliers = m_user.Get("PDet:step=6");
    EXPECT_TRUE(Has(suppliers, "stock_id.html")) << suppliers.body;
    EXPECT_TRUE(Has(suppliers, "SUP-A1"));
    EXPECT_FALSE(Has(suppliers, "SUP-B2"));
    // Unit costs denied to the user's profile: neither tab.
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_id, prit_deny) VALUES (1, 'M', '_sUnit_Cost', '1')");
    // The denial was written while the user was signed in, and it already holds for the next
    // request.
    const BrowserAnswer denied = View(m_user, "1");
    EXPECT_FALSE(Has(denied, "PDet:step=6")) << denied.body;
    EXPECT_FALSE(Has(denied, "PDet:step=3"));

    // The family screen needs fam=1 both on the start page and in the view, otherwise record 5 is
    // refused as a mismatch.
    m_user.Get("home=1&fam=1");
    const BrowserAnswer family = View(m_user, "5", "&fam=1");
    EXPECT_TRUE(Has(family, "Family one")) << family.body;
    EXPECT_FALSE(Has(family, "PDet:step=6"));
    EXPECT_TRUE(Has(family, "fam_record.html"));
}

TEST_F(ArticleRecord, DeletionKeepsUsedArticlesAndTakesTheRestWhole)
{
    // One stock movement is enough to make article 1 a used one.
    Sql("INSERT INTO stk_mov (kmv_kit, kmv_dit_type, kmv_type) VALUES (1, 'P', 'A')");
    const BrowserAnswer used = View(m_user, "1");
    EXPECT_FALSE(Has(used, "aDelete")) << used.body;
    // The delete is posted although the page offers no button for it, so the rule must also be
    // checked when the request arrives, not just when the page is drawn.
    const BrowserAnswer refused = m_user.Post({{"aDelete", "1"}});
    EXPECT_TRUE(Has(refused, "Cannot be deleted")) << refused.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE rfi=1"), "1");

    // Gives article 2 one row in each of three dependent tables; together with the article itself
    // that makes the four counts below.
    const auto seedFree = [this]() {
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (2, 'Z1', 'EUR', 3)");
        Sql("INSERT INTO stk_opt_items (opt_kit) VALUES (2)");
        Sql("INSERT INTO img_data (img_tab, img_rfi, img_no) VALUES ('stk_item', 2, 1)");
    };
    // The counts come in the order article, prices, options, images: 1|1|1|1 means nothing was
    // deleted, 0|0|0|0 that everything was.
    const auto left = [this]() {
        return Rows("SELECT (SELECT COUNT(*) FROM stk_item WHERE rfi=2), (SELECT COUNT(*) FROM stk_prices WHERE "
                    "kup_kit=2), (SELECT COUNT(*) FROM stk_opt_items WHERE opt_kit=2), (SELECT COUNT(*) FROM img_data "
                    "WHERE img_rfi=2)");
    };
    seedFree();
    // A failure on the last step leaves every row.
    Sql("CREATE TRIGGER refuse_img BEFORE DELETE ON img_data FOR EACH ROW SIGNAL SQLSTATE '45000'");
    // The button is still offered, since the trigger makes itself felt only when an image row is
    // deleted.
    EXPECT_TRUE(Has(View(m_user, "2"), "aDelete"));
    const BrowserAnswer failed = m_user.Post({{"aDelete", "1"}});
    EXPECT_TRUE(Has(failed, "Cannot be deleted")) << failed.body;
    EXPECT_EQ(left(), "1|1|1|1");

    // No new seeding is needed: the failed deletion was rolled back, so the same four rows are
    // there for the second attempt.
    Sql("DROP TRIGGER refuse_img");
    View(m_user, "2");
    m_user.Post({{"aDelete", "1"}});
    EXPECT_EQ(left(), "0|0|0|0");
}

TEST_F(ArticleRecord, AFailedPriceSaveRollsTheArticleBack)
{
    // The article row is written without trouble and its price is refused, so the old description
    // can be there afterwards only if both belong to one transaction.
    Sql("CREATE TRIGGER refuse_price BEFORE INSERT ON stk_prices FOR EACH ROW SIGNAL SQLSTATE '45000'");
    const BrowserAnswer failed =
        Modify(m_user, "1", {{"kit_descr", "Lost"}, {"kup_max", "2"}, {"kup_up_1", "4"}});
    EXPECT_EQ(Rows("SELECT kit_descr FROM stk_item WHERE rfi=1"), "Bolt") << failed.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_prices"), "0");
    EXPECT_TRUE(Has(failed, "name=\"kit_descr\""));   // the form stays
}

TEST_F(ArticleRecord, PricesAreStoredPerListAndOnlyIntoTheArticlesOwnRows)
{
    // Row 7 belongs to article 2 while every post below edits article 1. It must come through the
    // whole test unchanged, which is why each full listing starts with it.
    Sql("INSERT INTO stk_prices (rfi, kup_kit, kup_id, kup_cur, kup_up) VALUES (7, 2, 'Z1', 'EUR', 9)");
    // Lists in order: Z1 (default) is 1, A2 is 2.
    Modify(m_user, "1", {{"kup_max", "2"}, {"kup_up_1", "4.50"}, {"kup_up_2", "0"}});
    // The zero posted for A2 makes no row, so article 1 has a price in Z1 alone.
    EXPECT_EQ(Rows("SELECT kup_kit, kup_id, CAST(kup_up AS DECIMAL(8,2)) FROM stk_prices ORDER BY rfi"),
              "2|Z1|9.00;1|Z1|4.50");
    const std::string own = Rows("SELECT rfi FROM stk_prices WHERE kup_kit=1");
    // A zero for a price that already has its row, named by kup_rfi_1, deletes that row instead of
    // storing 0.
    Modify(m_user, "1", {{"kup_max", "2"}, {"kup_up_1", "0"}, {"kup_rfi_1", own}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_prices WHERE kup_kit=1"), "0");

    // Another article's row, a price that is no number: nothing changes.
    for (const FormFields& bad : {FormFields{{"kup_max", "2"}, {"kup_up_1", "1"}, {"kup_rfi_1", "7"}},
                                  FormFields{{"kup_max", "2"}, {"kup_up_1", "abc"}}}) {
        // Row 7 is a real price row but of the wrong article, so its number must not be accepted
        // from the form. Article 1 has no price at this point, so a listing with row 7 alone shows
        // that neither case stored anything.
        Modify(m_user, "1", bad);
        EXPECT_EQ(Rows("SELECT kup_kit, CAST(kup_up AS DECIMAL(8,2)) FROM stk_prices ORDER BY rfi"), "2|9.00");
    }

    // A user bound to list A2 sees and saves that list alone.
    SignInClerk("p_a_v, p_a_e", 2);
    const BrowserAnswer form = [this]() {
        View(m_clerk, "1");
        return m_clerk.Get("PDet:stt=202&PDet:step=0");
    }();
    // The positions count the lists this user can see, so A2, second for the other user, is now
    // field 1 and there is no field 2.
    EXPECT_TRUE(Has(form, "name=\"kup_up_1\"")) << form.body;
    EXPECT_FALSE(Has(form, "name=\"kup_up_2\""));
    m_clerk.Post({{"aSave", "1"}, {"kup_max", "1"}, {"kup_up_1", "8"},
                  {"stk_item_recdt_0", form.Hidden("stk_item_recdt_0")}});
    // The 8 posted in position 1 must land in A2. Numbering over all the lists would have put it
    // into Z1.
    EXPECT_EQ(Rows("SELECT kup_kit, kup_id, CAST(kup_up AS DECIMAL(8,2)) FROM stk_prices ORDER BY rfi"),
              "2|Z1|9.00;1|A2|8.00");
}

TEST_F(ArticleRecord, TheBlocksOfTheTemplate)
{
    // A kit of two components with model quantities 2 and 1.
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_s_hdn, kit_stock) VALUES "
        "(10, 'R', 'K1', 'Kit', '2', 0), (11, 'R', 'C1', 'Part one', '0', 10), (12, 'R', 'C2', 'Part two', '0', 3)");
    // The kit's composition is stored as a document of type 6a whose dhd_ent is the kit; its lines
    // name the components and the quantity of each in one kit.
    Sql("INSERT INTO doc_a_dhd (rfi, dhd_typcod, dhd_ent, dhd_s_tmp, dhd_s_stt) VALUES (20, '6a', 10, '0', '000000')");
    Sql("INSERT INTO doc_a_dit (dit_dhd, dit_type, dit_itm, dit_qty) VALUES (20, 'P', 11, 2), (20, 'P', 12, 1)");
    struct Case {
        const char* partTwoStock;
        const char* shown;
    };
    // Ten of C1 at two per kit would make 5 kits and three of C2 at one per kit make 3, so the
    // scarcer part decides: 3. With no C2 in stock no kit can be made, whatever there is of C1.
    for (const Case& c : {Case{"3", "Potential Stock:<br />3<"}, Case{"0", "Potential Stock:<br />0<"}}) {
        Sql(std::string("UPDATE stk_item SET kit_stock=") + c.partTwoStock + " WHERE rfi=12");
        const BrowserAnswer kit = View(m_user, "10");
        EXPECT_TRUE(Has(kit, c.shown)) << Between(kit.body, "class=\"t2\"", "</div>");
    }

    // Stock 10, less 4 pending out, plus 2 pending in and 1 in production, gives 9.
    Sql("UPDATE stk_item SET kit_stock=10, kit_pnd_out=4, kit_pnd_in=2, kit_pnd_prd=1 WHERE rfi=1");
    const BrowserAnswer view = View(m_user, "1");
    EXPECT_TRUE(Has(view, "Virtual Stock:<br />9<")) << Between(view.body, "id=\"vstock\"", "</div>");

    // The stock of each warehouse, but the default one's.
    Sql("INSERT INTO stk_warehouse (rfi, kwh_id) VALUES (1, 'MAIN'), (2, 'SHOP')");
    // The first row has warehouse number 0, which matches no row of stk_warehouse; the page must
    // still come out without a database error.
    Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (1, 0, 3), (1, 2, 7)");
    const BrowserAnswer stocked = View(m_user, "1");
    const std::string block = Between(stocked.body, "class=\"wh_pos\"", "</table>");
    EXPECT_NE(block.find("SHOP"), std::string::npos) << stocked.body;
    EXPECT_FALSE(Has(stocked, "Unexpected database response")) << stocked.body;

    // Replaces the record's template, so this step stands last: the blocks checked above come from
    // the original one. A name that is no column must be reported in the page.
    m_tree.WriteFile("www/includes/stock_record.html", "<p>$kit_descr $no_such_column</p>\n");
    const BrowserAnswer unknown = View(m_user, "1");
    EXPECT_TRUE(Has(unknown, "no_such_column not found in")) << unknown.body;
}

TEST_F(ArticleRecord, WithoutTheRightNothingIsWritten)
{
    SignInClerk("p_a_v, p_a_d");   // may view and delete, neither add nor edit
    // Makes article 1 the current record, so the crafted post below has a real row it could
    // change.
    View(m_clerk, "1");
    // The post sets the modify state itself instead of coming from a form, which this user is
    // never shown. The right has to be checked when saving.
    const BrowserAnswer modify = m_clerk.Post({{"PDet:stt", "202"}, {"aSave", "1"}, {"kit_descr", "Crafted"}});
    EXPECT_TRUE(Has(modify, "Access Denied")) << modify.body;
    m_clerk.Post({{"PDet:stt", "201"}, {"aSave", "1"}, {"kit_id", "C9"}, {"kit_descr", "Crafted"}});
    // Both posts use the same description, so one count covers the edit of article 1 as well as
    // the new article C9.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_descr='Crafted'"), "0");
    EXPECT_FALSE(Has(View(m_clerk, "1"), "PDet:stt=202"));
}

TEST_F(ArticleRecord, ThePrintedRecord)
{
    // Leaves EUR as the sole currency and the default one, so the printed prices do not depend on
    // what the fixture had set up.
    Sql("DELETE FROM sys_currencies");
    Sql("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('EUR', '1')");
    // With both bar codes empty the printed record must leave out their heading as well.
    Sql("UPDATE stk_item SET kit_bc1='', kit_bc2='' WHERE rfi=1");
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (1, 'A2', 'USD', 7)");
    View(m_user, "1");
    const BrowserAnswer printed = m_user.Get("PDet:stt=501");
    const size_t end = printed.body.find("<!-- PAGE BREAK -->");
    // The page-break mark proves that a record was printed. Without this check the two
    // expectations of missing text would also pass on an empty or failed page.
    ASSERT_NE(end, std::string::npos) << printed.body;
    EXPECT_FALSE(Has(printed, "Barcode")) << printed.body;
    EXPECT_FALSE(Has(printed, ">USD<"));   // no price in the default currency
    // The same article now has a price in the default currency, which shows that its absence, and
    // not a missing price block, kept the currency out before.
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up) VALUES (1, 'Z1', 'EUR', 6)");
    View(m_user, "1");
    EXPECT_TRUE(Has(m_user.Get("PDet:stt=501"), ">EUR<"));
}

}  // namespace
