// stk_item and stk_det: articles and families sharing one table, the family rules of a save, the
// option lists, the row record and the usage test of an article.

#include "stock_fixture.h"

#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "params.h"
#include "resources.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace stock_test {
namespace {

// Each test drives the table objects as a screen would: RowAdd, or RowLoad followed by
// RowModifyLoaded, then Set on the columns, then RowSave. The Family and Article helpers save a
// row and return its rfi, while One, RowList and Count read the table with plain SQL, so a save is
// checked apart from the object that made it. Expected lists are compared in order, so the
// sequence of rows and options is part of what is tested. ASSERT marks the steps that later lines
// depend on, often with Errors() streamed in to show the reported reason.
std::vector<std::string> Keys(COptions& options)
{
    std::vector<std::string> keys;
    for (OptionEntry* entry : options.GetValues())
        keys.push_back(entry->first);
    return keys;
}

// Takes the second half of each entry, the text shown, in the same order as Keys, so an index
// means the same option in both lists.
std::vector<std::string> Labels(COptions& options)
{
    std::vector<std::string> labels;
    for (OptionEntry* entry : options.GetValues())
        labels.push_back(entry->second);
    return labels;
}

// The codes the table object lists, in its order.
std::vector<std::string> Listed(CStockItem& table)
{
    std::vector<std::string> codes;
    // GetFirstRow decides whether the loop starts at all, so an object without rows gives an empty
    // list and not one blank code.
    for (bool row = table.GetFirstRow(); row; row = table.GetNextRow())
        codes.push_back(table.GetStr("kit_id"));
    return codes;
}

using Articles = StockTest;

// Families and articles are rows of one table told apart by kit_type, F or R. An object works on
// articles until SetEntity(kFamilyEntity) switches it to families. Listing and loading must both
// respect the letter: the rfi of an article exists in the table, yet the family object does not
// find it.
TEST_F(Articles, EachLetterSeesOnlyItsOwnRows)
{
    const unsigned long family = Family("F1", "Tools");
    const unsigned long article = Article("A1", "F1");

    CStockItem families;
    families.SetEntity(kFamilyEntity);
    CStockItem articles;
    EXPECT_TRUE(families.IsFamily());
    EXPECT_FALSE(articles.IsFamily());
    EXPECT_STREQ(families.Title(), "_sFamilies");
    EXPECT_STREQ(families.TitleSingular(), "_sFamily");
    EXPECT_STREQ(articles.Title(), "_sArticles");
    EXPECT_STREQ(articles.TitleSingular(), "_sArticle");

    EXPECT_EQ(Listed(families), std::vector<std::string>{"F1"});
    EXPECT_EQ(Listed(articles), std::vector<std::string>{"A1"});
    EXPECT_FALSE(families.RowLoad(article));
    EXPECT_FALSE(articles.RowLoad(family));
    ASSERT_TRUE(families.RowLoad(family));
    EXPECT_STREQ(families.GetStr("kit_type"), "F");

    // A new row of either letter takes the type, the position, the flags and the base currency.
    ASSERT_TRUE(articles.RowAdd()) << Errors();
    EXPECT_STREQ(articles.GetStr("kit_type"), "R");
    EXPECT_STREQ(articles.GetStr("kit_s_chk"), "1");
    EXPECT_STREQ(articles.GetStr("kit_s_sn"), "0");
    EXPECT_STREQ(articles.GetStr("kit_cur"), "EUR");
    // RowAdd already proposes a code, so kit_id is filled before anything is set.
    EXPECT_STRNE(articles.GetStr("kit_id"), "");
    ASSERT_TRUE(families.RowAdd()) << Errors();
    EXPECT_STREQ(families.GetStr("kit_type"), "F");
    EXPECT_STREQ(families.GetStr("kit_col"), "0");
    EXPECT_STREQ(families.GetStr("kit_row"), "0");
}

// FamiliesByCode answers from a flag held in the object, not from the parameter: it is still false
// after fam_byid is saved as 1 and turns true with RSDeclare. Copy construction and assignment
// have to carry the flag over, since neither target declares a query of its own here.
TEST_F(Articles, CopiesKeepTheFamiliesByCodeFlag)
{
    CParams::Save("fam_byid", 1UL);
    CStockItem items;
    EXPECT_FALSE(items.FamiliesByCode());
    ASSERT_TRUE(items.RSDeclare(__FILE__, __LINE__));   // the flag is read when a query is declared
    EXPECT_TRUE(items.FamiliesByCode());
    CStockItem copy(items);
    EXPECT_TRUE(copy.FamiliesByCode());
    CStockItem assigned;
    assigned = items;
    EXPECT_TRUE(assigned.FamiliesByCode());
}

// After a save with the mark, one family at most has kit_s_dft at 1. F1 is saved with 1 and reads
// 0 as soon as F2 is saved with 1; F3, saved without it, leaves F2 at 1.
TEST_F(Articles, SavingADefaultFamilyClearsTheMarkOnTheOthers)
{
    // The last two arguments are the discontinued flag and the default mark.
    const unsigned long first = Family("F1", "One", "", "0", "1");
    const unsigned long second = Family("F2", "Two", "", "0", "1");
    EXPECT_EQ(RowList("SELECT kit_id, kit_s_dft FROM stk_item ORDER BY kit_id"),
              (std::vector<std::string>{"F1|0", "F2|1"}));
    // A family saved without the mark leaves the others alone.
    Family("F3", "Three");
    EXPECT_EQ(RowList("SELECT kit_id, kit_s_dft FROM stk_item ORDER BY kit_id"),
              (std::vector<std::string>{"F1|0", "F2|1", "F3|0"}));
    // Marking the first again moves the mark back.
    CStockItem family;
    family.SetEntity(kFamilyEntity);
    // RowLoad has to come first, as RowModifyLoaded prepares the row just loaded for an update;
    // RowSave then changes that row instead of adding one.
    ASSERT_TRUE(family.RowLoad(first) && family.RowModifyLoaded()) << Errors();
    family.Set("kit_s_dft", "1");
    ASSERT_TRUE(family.RowSave()) << Errors();
    EXPECT_EQ(Count("stk_item WHERE kit_s_dft='1'"), "1");
    EXPECT_EQ(One("SELECT kit_s_dft FROM stk_item WHERE rfi=" + std::to_string(second)), "0");
}

// A family is matched by its code among the rows of type F. In each case the first article creates
// it, and the second, given no description, must link to the same rfi and take over the family's
// description. In the NO DESCR case A2-1 creates a family described as A2-1, and A2-2 then has
// A2-1 in kit_fam_descr.
TEST_F(Articles, AMissingFamilyIsCreatedOnceAndFoundAfterwards)
{
    struct Case {
        const char* familyCode;
        const char* familyDescr;   // as posted with the article
        const char* expectedDescr; // of the family created
    };
    const Case cases[] = {
        {"O'Brien Tools", "Irish tools", "Irish tools"},
        {"NO DESCR", "", "A2-1"},   // the article's own code names the family
        {"", "", "A3-1"},                   // an article without family creates the empty one
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.familyCode);
        ++number;
        const std::string first = "A" + std::to_string(number) + "-1";
        const std::string second = "A" + std::to_string(number) + "-2";
        const unsigned long a1 = Article(first.c_str(), c.familyCode, c.familyDescr);
        const unsigned long a2 = Article(second.c_str(), c.familyCode);
        EXPECT_EQ(Errors(), "");
        std::string literal(c.familyCode);
        // Doubles each quote for the SQL literal, so O'Brien Tools becomes O''Brien Tools. The
        // search goes on at at + 2, past the pair just made; from at + 1 it would find the same
        // quote again and never end.
        for (size_t at = literal.find('\''); at != std::string::npos; at = literal.find('\'', at + 2))
            literal.insert(at, "'");
        const std::string where = "stk_item WHERE kit_type='F' AND kit_id='" + literal + "'";
        // A count of one after two saves shows that the second article found the family and did
        // not create another, for the empty code too.
        EXPECT_EQ(Count(where), "1");
        const std::string family = One("SELECT rfi FROM " + where);
        EXPECT_EQ(One("SELECT kit_descr FROM " + where), c.expectedDescr);
        EXPECT_EQ(One("SELECT kit_f_rfi FROM stk_item WHERE rfi=" + std::to_string(a1)), family);
        EXPECT_EQ(One("SELECT kit_f_rfi, kit_fam_descr FROM stk_item WHERE rfi=" + std::to_string(a2)),
                  family + "|" + c.expectedDescr);
    }
}

// When kit_f_rfi is already set, the save takes the family columns as they stand. The code CHANGED
// belongs to no family, yet none is created for it and the link to F1 stays.
TEST_F(Articles, AnArticleThatCarriesItsFamilyLooksNothingUp)
{
    const unsigned long family = Family("F1", "Tools");
    CStockItem article;
    ASSERT_TRUE(article.RowAdd());
    article.Set("kit_id", "A1");
    article.Set("kit_descr", "Hammer");
    article.Set("kit_fam", "CHANGED");
    article.Set("kit_f_rfi", family);
    article.Set("kit_fam_descr", "Tools");
    ASSERT_TRUE(article.RowSave()) << Errors();
    EXPECT_EQ(Count("stk_item WHERE kit_type='F'"), "1");
    EXPECT_EQ(One("SELECT kit_fam, kit_f_rfi FROM stk_item WHERE kit_id='A1'"),
              "CHANGED|" + std::to_string(family));
}

// InitItemDefaults copies the rfi, code and description of the family and takes the first line of
// its notes as the subfamily. An empty first line gives an empty subfamily: it does not move on to
// Hand tools on the second line, unlike the subfamily option list, which skips empty lines.
TEST_F(Articles, FamilyDefaultsOfAnArticle)
{
    const unsigned long id = Family("F1", "Tools", "\nHand tools\nPower tools\n");
    CStockItem family;
    family.SetEntity(kFamilyEntity);
    ASSERT_TRUE(family.RowLoad(id));
    CStockItem article;
    ASSERT_TRUE(article.RowAdd());
    EXPECT_TRUE(article.InitItemDefaults(family, false));
    EXPECT_EQ(article.GetInt("kit_f_rfi"), static_cast<long>(id));
    EXPECT_STREQ(article.GetStr("kit_fam"), "F1");
    EXPECT_STREQ(article.GetStr("kit_fam_descr"), "Tools");
    EXPECT_STREQ(article.GetStr("kit_subfam"), "");   // the notes begin with an empty line

    ASSERT_TRUE(family.RowLoad(id) && family.RowModifyLoaded());
    family.Set("kit_obs", "Hand tools\nPower tools");
    ASSERT_TRUE(family.RowSave());
    // Loads the family again so that the defaults come from the notes as stored.
    ASSERT_TRUE(family.RowLoad(id));
    EXPECT_TRUE(article.InitItemDefaults(family, true));
    EXPECT_STREQ(article.GetStr("kit_subfam"), "Hand tools");
}

// OnAddOptions returns true for a column it knows even when the list stays empty, as with kit_ldg,
// and false for a column without an option list, such as kit_descr. Callers can't take an empty
// list for an unknown column.
TEST_F(Articles, FixedOptionLists)
{
    CStockItem article;
    COptions traceability, kind, ledger, options1, categories;
    EXPECT_TRUE(article.OnAddOptions("kit_s_sn", traceability));
    // The order is the one shown to the user, not the numeric one: 3 stands before 2, so label
    // index 2 belongs to key 3.
    EXPECT_EQ(Keys(traceability), (std::vector<std::string>{"0", "1", "3", "2"}));
    EXPECT_EQ(Labels(traceability)[2], qvString2(nullptr, "_sS/N_and_Contract"));
    EXPECT_TRUE(article.OnAddOptions("kit_s_hdn", kind));
    EXPECT_EQ(Keys(kind), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(article.OnAddOptions("kit_ldg", ledger));
    EXPECT_EQ(ledger.size(), 0u);
    // No table declares the article option lists: only the empty entry, and nothing reported.
    EXPECT_TRUE(article.OnAddOptions("kit_opt1", options1));
    EXPECT_EQ(Keys(options1), std::vector<std::string>{"0"});
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(article.OnAddOptions("kit_dsctab", categories));
    EXPECT_EQ(Keys(categories), std::vector<std::string>{"0"});
    COptions other;
    EXPECT_FALSE(article.OnAddOptions("kit_descr", other));
}

// The list comes from the notes of the family whose code is in kit_fam. The blank line in the
// middle and the newline at the end add no entries, which leaves three. Without a family code
// there is a single empty entry, so the list is never without a choice in these cases.
TEST_F(Articles, SubfamiliesAreTheNonEmptyLinesOfTheFamilyNotes)
{
    Family("F 1", "Tools", "Hand tools\n\nPower tools\nGarden\n");
    CStockItem article;
    ASSERT_TRUE(article.RowAdd());
    article.EnableAllFields();
    article.Set("kit_fam", "F 1");
    COptions subfamilies;
    EXPECT_TRUE(article.OnAddOptions("kit_subfam", subfamilies));
    EXPECT_EQ(Keys(subfamilies), (std::vector<std::string>{"Hand tools", "Power tools", "Garden"}));

    article.Set("kit_fam", "");
    COptions none;
    EXPECT_TRUE(article.OnAddOptions("kit_subfam", none));
    EXPECT_EQ(Keys(none), std::vector<std::string>{""});
}

// With choosing off only the current value is listed; with it on, the families on offer. byCode
// changes both label and order: by description the order is Glue, Paint, Tools, by code F1, F2,
// F3. The discontinued F2 is offered only while it is the current value, and the empty entry
// appears only when the current value is empty.
TEST_F(Articles, FamilyChoices)
{
    Family("F1", "Tools");
    Family("F2", "Paint", "", "1");   // discontinued
    Family("F3", "Glue");

    struct Case {
        const char* value;
        bool choosing;
        bool byCode;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"", true, false, {"", "Glue - F3", "Tools - F1"}},
        {"F2", true, false, {"Glue - F3", "Paint - F2", "Tools - F1"}},   // the current one stays offered
        {"F2", true, true, {"F1 - Tools", "F2 - Paint", "F3 - Glue"}},
        {"F2", false, false, {"Paint - F2"}},                             // read-only: the current one
        {"", false, false, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.choosing ? " choosing" : "") + (c.byCode ? " by code" : ""));
        COptions options;
        EXPECT_TRUE(HandleFamilyOptions(options, "kit_id", c.value, c.choosing, c.byCode));
        EXPECT_EQ(Labels(options), c.labels);
    }

    COptions all;
    // The constructor itself fills the list. It includes the discontinued F2, sorts by description
    // and puts the code in brackets.
    CKitFamilyHelper helper(all);
    EXPECT_EQ(Labels(all), (std::vector<std::string>{"Glue (F3)", "Paint (F2)", "Tools (F1)"}));
}

TEST_F(Articles, RowRecordRoundTrip)
{
    CStockItem article;
    ASSERT_TRUE(article.RowAdd());
    article.Set("kit_id", "A1");
    article.Set("kit_descr", "Hammer");
    article.Set("kit_ldg", "4711");
    article.Set("kit_pnd_in", CDecimal(3));
    article.Set("kit_pnd_out", CDecimal(2));
    article.Set("kit_o_calc", 9L);
    article.Set("kit_i_days", 12L);
    ASSERT_TRUE(article.RowSave()) << Errors();
    const unsigned long id = article.GetCurrentRFI();

    CStockItem loaded;
    ASSERT_TRUE(loaded.RowLoad(id));
    auto record = std::make_unique<kit_stru>();
    loaded.GetData(*record);
    EXPECT_EQ(record->rfi, id);
    EXPECT_STREQ(record->kit_id, "A1");
    EXPECT_EQ(record->kit_ldg, 4711);
    EXPECT_TRUE(record->kit_pnd_in == CDecimal(3));
    EXPECT_TRUE(record->kit_pnd_out == CDecimal(2));
    EXPECT_EQ(record->kit_o_calc, 9);
    EXPECT_EQ(record->kit_i_days, 12);
    EXPECT_FALSE(record->dt_created.IsEmpty());

    record->kit_ldg = 815;
    // Bounded by the size of the field, snprintf cuts a longer text and still ends it with a zero
    // byte.
    std::snprintf(record->kit_descr, sizeof record->kit_descr, "%s", "Big hammer");
    ASSERT_TRUE(loaded.RowModifyLoaded());
    ASSERT_TRUE(loaded.SetData(*record));
    ASSERT_TRUE(loaded.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT kit_ldg, kit_descr, kit_pnd_in FROM stk_item WHERE rfi=" + std::to_string(id)),
              "815|Big hammer|3.00000");
}

// An article is in use if it stands on a line of a document that is not temporary, or in a stock
// movement. Both are asked for one line type, so a movement of type S says nothing about P. The
// steps add one source at a time to show which one changes the answer.
TEST_F(Articles, ArticleUsedOnlyOnTemporaryDocumentsHasNoTransactions)
{
    const unsigned long article = Article("A1", "F1");
    CDocHead head(nullptr, etCustomer);
    CDocItems lines(nullptr, etCustomer);
    ASSERT_TRUE(head.CheckSQLTable() && lines.CheckSQLTable()) << Errors();

    // The header is saved before the line because the line stores the header's rfi in dit_dhd. A
    // failing ASSERT in here leaves only the lambda, not the test.
    auto addDocument = [&](const char* temporary, const char* number) {
        head.SetDocType('I');
        ASSERT_TRUE(head.RowAdd());
        head.Set("dhd_ser", "FT");
        head.Set("dhd_sqno", number);
        head.Set("dhd_s_tmp", temporary);
        ASSERT_TRUE(head.RowSave()) << Errors();
        ASSERT_TRUE(lines.RowAdd());
        lines.Set("dit_dhd", head.GetCurrentRFI());
        lines.Set("dit_type", "P");
        lines.Set("dit_itm", article);
        ASSERT_TRUE(lines.RowSave()) << Errors();
    };
    addDocument("1", "1");
    EXPECT_FALSE(ItemHasTransactions('P', article));

    CStockMove moves;
    ASSERT_TRUE(moves.CheckSQLTable()) << Errors();
    Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit) VALUES ('S', " + std::to_string(article) + ")");
    EXPECT_FALSE(ItemHasTransactions('P', article));   // a movement of another line type
    EXPECT_TRUE(ItemHasTransactions('S', article));
    Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit) VALUES ('P', " + std::to_string(article) + ")");
    EXPECT_TRUE(ItemHasTransactions('P', article));
    // The movement of type P would keep the answer true whatever the documents say, so it has to
    // go before the second document is tested.
    Sql("DELETE FROM stk_mov");

    addDocument("0", "2");
    EXPECT_TRUE(ItemHasTransactions('P', article));
    EXPECT_FALSE(ItemHasTransactions('P', article + 1));
}

// The permissions describe what the generic screens may do; they don't bind the code, as RowAdd
// succeeds further down although CanAdd is false.
TEST_F(Articles, ArticleTermsTableIsMaintainedOutsideTheGenericScreens)
{
    CArticleDetails details;
    EXPECT_FALSE(details.CanAdd());
    EXPECT_FALSE(details.CanView());
    EXPECT_FALSE(details.CanDelete());
    EXPECT_FALSE(details.CanModify());
    EXPECT_TRUE(details.NoListCommands());
    EXPECT_FALSE(details.UserLog());
    ASSERT_TRUE(details.CheckSQLTable()) << Errors();

    const unsigned long a1 = Article("A1", "F1");
    Family("F2", "Not an article");
    ASSERT_TRUE(details.RowAdd());
    // Set before the options are asked for, because the current value becomes m_sSelected. The
    // families F1 and F2 lie in the same table and must not appear among the articles.
    details.Set("det_kit", a1);
    COptions articles;
    EXPECT_TRUE(details.OnAddOptions("det_kit", articles));
    EXPECT_EQ(Labels(articles), std::vector<std::string>{"A1"});
    EXPECT_EQ(articles.m_sSelected, std::to_string(a1));
}

// Decimals are stored with five places: 12.5 reads back as 12.50000, and 11.12345 uses all five
// without being rounded.
TEST_F(Articles, ArticleTermsRecordRoundTrip)
{
    CArticleDetails details;
    ASSERT_TRUE(details.CheckSQLTable()) << Errors();
    auto record = std::make_unique<det_stru>();
    // Clears the record first, so text fields not assigned below are empty strings and plain
    // numbers are zero.
    std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
    record->det_kit = 7;
    std::snprintf(record->det_ety, sizeof record->det_ety, "%s", "s");
    record->det_ent = 3;
    std::snprintf(record->det_kit_id, sizeof record->det_kit_id, "%s", "SUP-7");
    std::snprintf(record->det_unit, sizeof record->det_unit, "%s", "UN");
    record->det_up = CDecimal("12.5");
    record->det_dsc3 = CDecimal("2.25");
    record->det_upnet = CDecimal("11.12345");
    record->det_upmin = CDecimal("9");
    record->det_upmax = CDecimal("13");
    record->det_uplast = CDecimal("11");
    std::snprintf(record->det_obs, sizeof record->det_obs, "%s", "delivery on Mondays");
    ASSERT_TRUE(details.RowAdd());
    ASSERT_TRUE(details.SetData(*record));
    ASSERT_TRUE(details.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT det_kit, det_ety, det_ent, det_kit_id, det_unit, det_up, det_dsc3, det_upnet, det_upmin, "
                  "det_upmax, det_uplast, det_obs FROM stk_det"),
              "7|s|3|SUP-7|UN|12.50000|2.25000|11.12345|9.00000|13.00000|11.00000|delivery on Mondays");

    CArticleDetails loaded;
    // Here RowLoad takes a condition instead of an rfi; article, letter and entity number together
    // pick the row.
    ASSERT_TRUE(loaded.RowLoad("det_kit=7 AND det_ety='s' AND det_ent=3"));
    auto read = std::make_unique<det_stru>();
    loaded.GetData(*read);
    EXPECT_EQ(read->rfi, details.GetCurrentRFI());
    EXPECT_STREQ(read->det_kit_id, "SUP-7");
    EXPECT_TRUE(read->det_upnet == CDecimal("11.12345"));
    EXPECT_FALSE(read->dt_created.IsEmpty());
    // Only this field changes. det_upmax goes through the record unchanged and must still be
    // 13.00000 after the save.
    read->det_upmin = CDecimal("8.5");
    ASSERT_TRUE(loaded.RowModifyLoaded());
    ASSERT_TRUE(loaded.SetData(*read));
    ASSERT_TRUE(loaded.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT det_upmin, det_upmax FROM stk_det"), "8.50000|13.00000");
}

}  // namespace
}  // namespace stock_test
