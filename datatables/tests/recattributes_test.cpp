// Record attributes (sys_attrs) on a real database.

#include "company_fixture.h"

#include "recattributes.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

// Every test starts and ends without the administrator privilege. The privilege lives in static
// members of CQuorinUser, so it would otherwise outlast the test that switched it on and change
// what later tests in the same process may delete.
class RecordAttributes : public company_test::CompanyDatabaseTest {
protected:
    RecordAttributes() : CompanyDatabaseTest(Registration::ByName) {}

    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        AsAdministrator(false);
    }
    void TearDown() override
    {
        // Runs before the base class clears up, so the privilege is withdrawn even after a test
        // that ended early on a failed ASSERT.
        AsAdministrator(false);
        CompanyDatabaseTest::TearDown();
    }

    // Sets the profile, the privilege and its checked mark together. All three are static, so the
    // call acts on every table object already in existence, not just on those made afterwards.
    static void AsAdministrator(bool admin)
    {
        CQuorinUser::SetProfile(0);
        CQuorinUser::m_bManagerPrivilege = admin;
        CQuorinUser::m_bManagerPrivilegeChecked = true;
    }

    // Adds a definition through the table and answers its row id.
    unsigned long AddAttribute(CRecordAttributes& attributes, const char* name, long linkedTo = 0)
    {
        // Answers 0 when either the add or the save is refused, which callers test with ASSERT_NE.
        // After a save the id is looked up by name alone, so the name must be unique in the whole
        // table and must contain no quote, as it is pasted into the statement. std::stoul throws
        // if the query answers no number.
        if (!attributes.RowAdd())
            return 0;
        attributes.Set("boo_name", name);
        attributes.Set("boo_s_val", "1");
        // With 0 the link column is not set at all and the row stands as a definition of its own.
        // Any other value is the rfi of the definition it belongs to.
        if (linkedTo)
            attributes.Set("boo_rfi", linkedTo);
        if (!attributes.RowSave())
            return 0;
        return std::stoul(Rows(std::string("SELECT rfi FROM sys_attrs WHERE boo_name='") + name + "'"));
    }
};

TEST_F(RecordAttributes, CreatesItsTableWithTheIndexes)
{
    CRecordAttributes attributes(etCustomer, 7, 42);
    ASSERT_TRUE(attributes.CheckSQLTable()) << Errors();
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS "
                   "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='sys_attrs'"),
              "rfi,boo_type,boo_ety,boo_ent,boo_itm,boo_name,boo_rfi,boo_s_val,boo_s_res,boo_s_crit,boo_rfi_old");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
                   "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='sys_attrs' AND INDEX_NAME='ix_sys_attrs'"),
              "boo_ety,boo_ent,boo_rfi");
    // The index holding boo_name is found through the column, since its name is not fixed here.
    // The inner SELECT must give a single row, so boo_name may belong to one index only. The
    // leading 0 is NON_UNIQUE, meaning the index refuses duplicates: one owner cannot have the
    // same name twice for a type.
    EXPECT_EQ(Rows("SELECT NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                   "information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='sys_attrs' "
                   "AND INDEX_NAME=(SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE "
                   "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='sys_attrs' AND COLUMN_NAME='boo_name') "
                   "GROUP BY INDEX_NAME, NON_UNIQUE"),
              "0|boo_type,boo_ety,boo_ent,boo_itm,boo_name");
    EXPECT_STREQ(attributes.ClassName(), "CRecordAttributes");
    EXPECT_TRUE(attributes.UserLog());
}

TEST_F(RecordAttributes, RowsCarryTypeLetterAndOwners)
{
    // The three constructor arguments come back in the stored row: etCustomer as the letter c, 7
    // in boo_ent and 42 in boo_itm. The test never sets those columns itself.
    CRecordAttributes attributes(etCustomer, 7, 42);
    ASSERT_TRUE(attributes.CheckSQLTable()) << Errors();
    ASSERT_NE(AddAttribute(attributes, "VIP"), 0u) << Errors();
    EXPECT_EQ(Rows("SELECT boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_s_val FROM sys_attrs"), "P|c|7|42|VIP|1");

    // A save writes type, letter and owners again, whatever the row held.
    ASSERT_TRUE(attributes.RowLoad(std::stoul(Rows("SELECT rfi FROM sys_attrs")))) << Errors();
    // The owners change on the object after the row was loaded with 7 and 42. The save must
    // therefore take them from the object and not from the loaded row.
    attributes.SetItem(8, 43);
    ASSERT_TRUE(attributes.RowModifyLoaded()) << Errors();
    // A deliberately wrong type, which the save has to replace with P.
    attributes.Set("boo_type", "X");
    attributes.Set("boo_name", "Gold");
    ASSERT_TRUE(attributes.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT boo_type, boo_ety, boo_ent, boo_itm, boo_name FROM sys_attrs"), "P|c|8|43|Gold");

    // The list shows the owner's rows only, by name.
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name) VALUES "
        "('P','c',8,43,'Alpha'), ('P','c',9,43,'Other owner'), ('P','c',8,44,'Other item')");
    // Four rows exist by now. 'Other owner' differs in boo_ent only and 'Other item' in boo_itm
    // only, so the list must filter on both. Alpha was stored after Gold yet is expected first,
    // which proves the order is by name and not by row id.
    ASSERT_TRUE(attributes.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(attributes.RSOpen()) << Errors();
    std::string names;
    while (attributes.RSFetch())
        names += std::string(attributes.GetStr("boo_name")) + ";";
    attributes.RSClose();
    EXPECT_EQ(names, "Alpha;Gold;");
}

TEST_F(RecordAttributes, RecordRoundTrip)
{
    // Nothing is stored in this test: the values travel from one record into the object's columns
    // and out to another record.
    CRecordAttributes attributes(etSupplier, 1, 2);
    atr_stru record{};
    record.rfi = 5;
    std::strcpy(record.boo_type, "P");
    std::strcpy(record.boo_ety, "s");
    record.boo_ent = 1;
    record.boo_itm = 2;
    // Forty characters is the full width of the name, so this also checks that the longest name
    // survives with its terminator.
    std::strcpy(record.boo_name, "A name of exactly forty characters......");
    record.boo_rfi = 3;
    std::strcpy(record.boo_s_val, "1");
    std::strcpy(record.boo_s_res, "0");
    std::strcpy(record.boo_s_crit, "1");
    record.boo_rfi_old = 4;
    attributes.SetData(record);

    atr_stru copy;
    // Filling the record with a non-zero byte exposes any member GetData leaves untouched. In a
    // zeroed record a forgotten number or text would look like a legitimate empty value.
    std::memset(&copy, 0x5A, sizeof copy);
    attributes.GetData(copy);
    EXPECT_EQ(copy.rfi, 5u);
    EXPECT_STREQ(copy.boo_name, record.boo_name);
    EXPECT_STREQ(copy.boo_ety, "s");
    EXPECT_EQ(copy.boo_rfi, 3);
    EXPECT_STREQ(copy.boo_s_res, "0");
    EXPECT_STREQ(copy.boo_s_crit, "1");
    EXPECT_EQ(copy.boo_rfi_old, 4);

    // Longer texts are cut to the record's widths.
    attributes.Set("boo_name", std::string(55, 'n').c_str());
    attributes.GetData(copy);
    EXPECT_EQ(std::strlen(copy.boo_name), 40u);
}

TEST_F(RecordAttributes, LinkedDefinitionsAreDeletedByAdministratorsOnly)
{
    CRecordAttributes attributes(etCustomer, 7, 42);
    ASSERT_TRUE(attributes.CheckSQLTable()) << Errors();
    unsigned long definition = AddAttribute(attributes, "Newsletter");
    ASSERT_NE(definition, 0u) << Errors();
    // This row points to the first one through boo_rfi, which is what makes the first one a linked
    // definition. 'Lonely' has no row pointing to it.
    ASSERT_NE(AddAttribute(attributes, "Newsletter yes", static_cast<long>(definition)), 0u) << Errors();
    unsigned long lonely = AddAttribute(attributes, "Lonely");
    ASSERT_NE(lonely, 0u);

    // The refusal comes from RowDelete itself, before any save, and leaves an error text. All
    // three rows must still be there.
    EXPECT_FALSE(attributes.RowDelete(definition));
    EXPECT_NE(Errors().find("Cannot"), std::string::npos) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_attrs"), "3");

    // The refusal above was expected. Its text would otherwise show up in the failure messages of
    // the checks that follow.
    ClearErrors();
    // The same user without privilege may delete a row nothing links to. The rows are counted only
    // after RowSave has followed RowDelete.
    ASSERT_TRUE(attributes.RowDelete(lonely)) << "no row links to it: " << Errors();
    ASSERT_TRUE(attributes.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_attrs"), "2");

    AsAdministrator(true);
    // Two rows are left, the definition and its linked row. One delete must bring the count to 0,
    // not to 1.
    ASSERT_TRUE(attributes.RowDelete(definition)) << Errors();
    ASSERT_TRUE(attributes.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_attrs"), "0") << "the linked row goes with its definition";
}

TEST_F(RecordAttributes, OptionsOfTypeAndEntity)
{
    CRecordAttributes attributes(etCustomer, 7, 42);
    // A hand-made table with the three columns this test needs. The letter c appears in two
    // languages, so a list that ignored the language would have three entries instead of two.
    Sql("CREATE TABLE ent_types (ety_ent CHAR(1), ety_title_s VARCHAR(40), ety_lang CHAR(5))");
    Sql("INSERT INTO ent_types VALUES ('c','Cliente','PT.PT'), ('s','Fornecedor','PT.PT'), ('c','Customer','EN.US')");
    SetDocLangID("PT.PT");

    COptions type;
    EXPECT_TRUE(attributes.OnAddOptions("boo_type", type));
    ASSERT_EQ(type.size(), 1u);
    // Each option is a pair whose first part is the stored code, while LookupKey gives the text
    // shown for it.
    EXPECT_EQ(type.m_Values[0]->first, "P");
    EXPECT_STREQ(type.LookupKey("P"), "Attribute");

    COptions entity;
    EXPECT_TRUE(attributes.OnAddOptions("boo_ety", entity));
    EXPECT_EQ(entity.size(), 2u);
    EXPECT_STREQ(entity.LookupKey("s"), "Fornecedor");

    // A language text cannot change the statement.
    SetDocLangID("x' OR '1'='1");
    COptions none;
    EXPECT_TRUE(attributes.OnAddOptions("boo_ety", none));
    EXPECT_EQ(none.size(), 0u);

    COptions other;
    // False means that the column has no option list, which differs from a list that happens to be
    // empty.
    EXPECT_FALSE(attributes.OnAddOptions("boo_name", other));
}

}  // namespace
