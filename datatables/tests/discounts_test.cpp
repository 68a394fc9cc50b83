// The discount grid on a real database: the cell lookup, refused and cascading deletions, the counts
// of the list screens and the row records.

#include "discounts.h"

#include "entities.h"
#include "entity_fixture.h"

#include "cgi_output.h"
#include "htmltable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DiscountGrid : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        CDscCat categories;
        Create(categories);
        // Customers, suppliers and sales reps each have their own group and cell tables, marked c,
        // s and r in the table names; the categories table is shared by all three.
        for (EntTypeEnum letter : {etCustomer, etSupplier, etSalesRep}) {
            CDscGrp groups(nullptr, letter);
            Create(groups);
            CDscItem cells(nullptr, letter);
            Create(cells);
        }
        // Messages from creating the tables must not show up in the tests' own failure output.
        ClearErrors();
    }
    void Cell(char letter, int group, int category, const char* discount)
    {
        // The letter both picks the table and is stored in dsc_ety, so the two agree. A cell is
        // addressed by group and category.
        Sql(std::string("INSERT INTO dsc_") + letter + "_dsc (dsc_ety, dsc_dgr, dsc_dct, dsc_dsc) VALUES ('" + letter +
            "', " + std::to_string(group) + ", " + std::to_string(category) + ", " + discount + ")");
    }
    // The extra list cell the table writes after a row.
    static std::string AfterListRow(CKelmForm& table)
    {
        std::string captured;
        // From here the page output is collected in `captured` until the call with nullptr ends
        // it.
        cgiOutputToString(&captured);
        {
            // The inner block destroys `html` while the output is still collected, so anything it
            // writes at its end stays out of the real output.
            CHtml html;
            html.TableBegin();
            html.RowBegin();
            table.OnAfterListRow(&html);
            html.RowEnd();
            html.TableEnd();
        }
        cgiOutputToString(nullptr);
        // Takes the text between the end of the first opening td tag, whatever its attributes, and
        // the first closing one.
        size_t open = captured.find("<td");
        size_t start = captured.find('>', open) + 1;
        return captured.substr(start, captured.find("</td>") - start);
    }
};

TEST_F(DiscountGrid, ACellReplacesTheCallersDiscountOnlyWhenFound)
{
    Cell('c', 4, 7, "12");
    Cell('c', 4, 8, "0");
    CDecimal discount("5");
    EXPECT_TRUE(CheckDiscountByCat(etCustomer, 4, 7, discount));
    EXPECT_STREQ(discount.ToString(2), "12.00");

    CDecimal kept("5");
    EXPECT_FALSE(CheckDiscountByCat(etCustomer, 4, 9, kept));
    // The customer grid has a cell for 4 and 7, the supplier grid has none: grids do not stand in
    // for one another.
    EXPECT_FALSE(CheckDiscountByCat(etSupplier, 4, 7, kept));
    EXPECT_STREQ(kept.ToString(2), "5.00");

    CDecimal zero("5");
    // A stored 0 counts as found and replaces the 5, so callers must go by the return value and
    // not by the amount.
    EXPECT_TRUE(CheckDiscountByCat(etCustomer, 4, 8, zero));
    EXPECT_TRUE(zero.IsZero());
}

TEST_F(DiscountGrid, DeletingASupplierGroupLeavesCustomerCellsOfTheSameNumber)
{
    Sql("INSERT INTO dsc_s_dgr (rfi, dgr_id, dgr_title) VALUES (5, 'S5', 'Suppliers five')");
    Sql("INSERT INTO dsc_c_dgr (rfi, dgr_id, dgr_title) VALUES (5, 'C5', 'Customers five')");
    // Group number 5 exists for both suppliers and customers; only the table keeps their cells
    // apart.
    Cell('s', 5, 1, "3");
    Cell('s', 6, 1, "4");
    Cell('c', 5, 1, "10");
    CDscGrp suppliers(nullptr, etSupplier);
    ASSERT_TRUE(suppliers.RowDelete(5)) << Errors();
    ASSERT_TRUE(suppliers.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM dsc_s_dgr"), "0");
    // Supplier group 6 and customer group 5 both keep their cells.
    EXPECT_EQ(Rows("SELECT dsc_dgr FROM dsc_s_dsc"), "6");
    EXPECT_EQ(Rows("SELECT dsc_dgr, dsc_dsc FROM dsc_c_dsc"), "5|10.000");
}

TEST_F(DiscountGrid, AGroupNamedByAnEntityCannotBeDeleted)
{
    CEntityFile customers(nullptr, etCustomer);
    // The entity table has to exist, since groups are named there through ent_dsctab.
    Create(customers);
    Sql("INSERT INTO dsc_c_dgr (rfi, dgr_id, dgr_title) VALUES (3, 'G3', 'Used'), (4, 'G4', 'Free')");
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_dsctab) VALUES ('1', 'x', 3)");
    CDscGrp groups(nullptr, etCustomer);
    EXPECT_FALSE(groups.RowDelete(3));
    // No RowSave follows: the test is about the permission to delete, and group 4 is not removed.
    EXPECT_TRUE(groups.RowDelete(4));
}

TEST_F(DiscountGrid, ACategoryInUseCannotBeDeletedAndAFreeOneTakesItsCellsAlong)
{
    Sql("INSERT INTO dsc_cat (rfi, dct_id, dct_title) VALUES (7, 'K7', 'Used by a rep'), (8, 'K8', 'Unused')");
    // A single sales rep cell is enough to keep category 7.
    Cell('r', 1, 7, "2");
    CDscCat categories;
    EXPECT_FALSE(categories.RowDelete(7));
    ASSERT_TRUE(categories.RowDelete(8));

    // Cells left behind by an earlier version go with their category.
    Sql("DELETE FROM dsc_r_dsc");
    ASSERT_TRUE(categories.RowDelete(7));
    // These cells are added after RowDelete has agreed and before RowSave, which shows that the
    // save removes the category's cells. Those of category 7 go from both tables, and the one of
    // category 9 stays.
    Cell('c', 1, 7, "1");
    Cell('s', 1, 7, "1");
    Cell('c', 1, 9, "1");
    ASSERT_TRUE(categories.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT dsc_dct FROM dsc_c_dsc UNION ALL SELECT dsc_dct FROM dsc_s_dsc"), "9");
}

TEST_F(DiscountGrid, ListCountsOfCategoriesAndGroups)
{
    Sql("INSERT INTO dsc_cat (rfi, dct_id, dct_title) VALUES (7, 'K7', 'Seven')");
    Sql("INSERT INTO dsc_c_dgr (rfi, dgr_id, dgr_title) VALUES (2, 'G2', 'Two'), (3, 'G3', 'Three')");
    for (int group : {1, 2, 2})
        Cell('c', group, 7, "1");
    Cell('r', 1, 7, "1");

    CDscCat categories;
    ASSERT_TRUE(categories.RowLoad(7UL));
    // Customer, supplier and sales rep cells of category 7: the three inserted by the loop, none,
    // and one.
    EXPECT_EQ(AfterListRow(categories), "3 / 0 / 1");
    CDscCat noRow;
    // Without a loaded row there is nothing to count, and the cell holds just a blank.
    EXPECT_EQ(AfterListRow(noRow), "&nbsp;");

    CDscGrp groups(nullptr, etCustomer);
    ASSERT_TRUE(groups.RowLoad(2UL));
    EXPECT_EQ(AfterListRow(groups), "2");
    ASSERT_TRUE(groups.RowLoad(3UL));
    // Group 3 has no cells; its count of zero is shown as a blank, not as "0".
    EXPECT_EQ(AfterListRow(groups), "&nbsp;");
}

TEST_F(DiscountGrid, RowRecordsTravelBothWays)
{
    CDscItem cells(nullptr, etSupplier);
    ASSERT_TRUE(cells.RowAdd());
    dsc_stru record;
    // The record is first filled from the new row, so fields the test does not touch go back
    // through SetData with the row's own values.
    cells.GetData(record);
    std::strcpy(record.dsc_ety, "s");
    record.dsc_dgr = 2;
    record.dsc_dct = 3;
    record.dsc_dsc = CDecimal("12.5");
    record.dsc_dsc3 = CDecimal("1");
    cells.SetData(record);
    ASSERT_TRUE(cells.RowSave()) << Errors();

    // A second object reads the row, so the values compared come from the database and not from
    // the memory of `cells`.
    CDscItem reread(nullptr, etSupplier);
    ASSERT_TRUE(reread.RowLoad(cells.GetCurrentRFI()));
    dsc_stru back;
    reread.GetData(back);
    EXPECT_STREQ(back.dsc_ety, "s");
    EXPECT_EQ(back.dsc_dgr, 2);
    EXPECT_EQ(back.dsc_dct, 3);
    EXPECT_STREQ(back.dsc_dsc.ToString(2), "12.50");
    EXPECT_STREQ(back.dsc_dsc3.ToString(2), "1.00");

    CDscCat categories;
    ASSERT_TRUE(categories.RowAdd());
    dct_stru category;
    categories.GetData(category);
    std::strcpy(category.dct_id, "K1");
    // The apostrophes would end an SQL string if they were not escaped; the title must come back
    // unchanged.
    std::strcpy(category.dct_title, "O'Neill's");
    categories.SetData(category);
    ASSERT_TRUE(categories.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT dct_id, dct_title FROM dsc_cat"), "K1|O'Neill's");
}

}  // namespace
