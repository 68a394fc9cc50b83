// Addresses, contacts and positions on a real database: the address block stored from a posted
// form, the contact's hashed password, and the option lists.

#include "addresses.h"

#include "entity_fixture.h"

#include "company.h"
#include "users.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <string>

namespace {


// Each test starts with the customer address and contact tables and the positions table newly
// created. Errors from that setup are cleared, so Errors() in a failure message speaks of the test
// itself.
class Addresses : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        CEntityAddr addresses(nullptr, etCustomer);
        Create(addresses);
        CEntityContact contacts(nullptr, etCustomer);
        Create(contacts);
        CContactPosition positions;
        Create(positions);
        ClearErrors();
    }
};

// One row is followed through its life. UpdateAddress takes the fields from the current request,
// while entity and type, here 12 and B1, decide which row is meant.
TEST_F(Addresses, TheAddressBlockIsAddedModifiedAndDeletedWhenOnlyPhoneAndMailAreLeft)
{
    // Form encoding: + stands for a space and %40 for @, so the phone arrives as "21 000".
    ASSERT_TRUE(Request("adr_1=Main+Street+1&adr_2=Lisboa&adr_phone=21+000&adr_email=a%40b.pt"));
    CEntFormAddress block(etCustomer);
    ASSERT_TRUE(block.UpdateAddress(12, "B1")) << Errors();
    EXPECT_EQ(Rows("SELECT adr_ent, adr_type, adr_1, adr_2, adr_phone FROM ent_c_adr"), "12|B1|Main Street 1|Lisboa|21 000");

    ASSERT_TRUE(Request("adr_1=Main+Street+2&adr_2=Lisboa"));
    CEntFormAddress change(etCustomer);
    ASSERT_TRUE(change.UpdateAddress(12, "B1")) << Errors();
    // The count of 1 matters as much as the text: a second update for the same entity and type
    // changes the row instead of adding another.
    EXPECT_EQ(Rows("SELECT COUNT(*), MAX(adr_1) FROM ent_c_adr"), "1|Main Street 2");

    // A block with only phone and mail filled in: nothing stored.
    ASSERT_TRUE(Request("adr_name=&adr_1=&adr_2=&adr_3=&adr_4=&adr_courier=&adr_account=&adr_edi_id="
                        "&adr_phone=21+111&adr_email=c%40d.pt"));
    CEntFormAddress shipping(etCustomer);
    ASSERT_TRUE(shipping.UpdateAddress(12, "S1")) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_adr"), "1");

    // The business address emptied but for phone and mail: deleted.
    CEntFormAddress emptied(etCustomer);
    // The request is still the one posted for S1. With no S1 row it stored nothing; against the
    // existing B1 row the same fields remove it.
    ASSERT_TRUE(emptied.UpdateAddress(12, "B1")) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_adr"), "0");
}

TEST_F(Addresses, BusinessAndShippingAddressesAreLoadedByType)
{
    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) VALUES (4, 'B1', 'Billing'), (4, 'S1', 'Shipping')");
    CEntityAddr addresses(nullptr, etCustomer);
    // Both types are loaded into the same object, so the second load also shows that the first
    // one's values are replaced.
    ASSERT_TRUE(addresses.LoadShippingAddress(4));
    EXPECT_STREQ(addresses.GetStr("adr_1"), "Shipping");
    ASSERT_TRUE(addresses.LoadBusinessAddress(4));
    adr_stru record;
    addresses.GetData(record);
    EXPECT_STREQ(record.adr_1, "Billing");
    EXPECT_EQ(record.adr_ent, 4);
    // Entity 5 has no address. The failed load must also empty the fields, or "Billing" from
    // entity 4 would pass for its street.
    EXPECT_FALSE(addresses.LoadBusinessAddress(5));
    EXPECT_STREQ(addresses.GetStr("adr_1"), "");
}

TEST_F(Addresses, CountryAndOtherOptions)
{
    // GetCompany needs an application object. This one is local to the test, so SetApp(nullptr) at
    // the end keeps the global pointer from outliving it.
    CTestApp app;
    SetApp(&app);
    ASSERT_NE(GetCompany(), nullptr);
    GetCompany()->Set("cmp_country", "PT");
    CEntityAddr addresses(nullptr, etCustomer);
    ASSERT_TRUE(addresses.RowAdd());
    addresses.EnableAllFields();
    COptions countries;
    ASSERT_TRUE(addresses.OnAddOptions("adr_4", countries));
    // Asking for the options of a new row also fills in the company's country as the default.
    EXPECT_STREQ(addresses.GetStr("adr_4"), "PT");
    EXPECT_EQ(countries.GetValues().front()->first, "");
    // A lower bound, not an exact count, so that the test survives small changes to the country
    // list.
    EXPECT_GT(countries.size(), 200u);

    COptions phone;
    // True with an empty list: the column is handled but has nothing to offer. The couriers below
    // differ by having one blank entry, printed as [=].
    EXPECT_TRUE(addresses.OnAddOptions("adr_phone", phone));
    EXPECT_EQ(phone.size(), 0u);
    COptions couriers;
    EXPECT_TRUE(addresses.OnAddOptions("adr_courier", couriers));
    EXPECT_EQ(Entries(couriers), "[=]");
    SetApp(nullptr);
}

TEST_F(Addresses, AContactPasswordIsStoredAsAHashAndKeptWhenLeftEmpty)
{
    CEntityContact contacts(nullptr, etCustomer);
    contacts.SetEntRFI(3);
    ASSERT_TRUE(contacts.RowAdd());
    contacts.Set("cnt_name", "Ana");
    contacts.Set("cnt_phone", "91 222 33 44");
    contacts.Set("cnt_pw", "s3cret");
    ASSERT_TRUE(contacts.RowSave()) << Errors();
    std::string stored = Rows("SELECT cnt_pw FROM ent_c_cnt");
    // The hash is not compared with a fixed text. It is enough that it differs from the password
    // and that VerifyPassword accepts it.
    EXPECT_NE(stored, "s3cret");
    EXPECT_TRUE(VerifyPassword("s3cret", stored.c_str())) << stored;
    // The spaces typed in "91 222 33 44" are gone from the stored phone, and cnt_ent comes from
    // SetEntRFI.
    EXPECT_EQ(Rows("SELECT cnt_ent, cnt_phone FROM ent_c_cnt"), "3|912223344");

    // Loaded, the hash is not in the column; saved with an empty password, the hash stays.
    CEntityContact again(nullptr, etCustomer);
    ASSERT_TRUE(again.RowLoad(contacts.GetCurrentRFI()));
    EXPECT_STREQ(again.GetStr("cnt_pw"), "");
    ASSERT_TRUE(again.RowModifyLoaded());
    again.Set("cnt_name", "Ana Maria");
    ASSERT_TRUE(again.RowSave()) << Errors();
    // Compared with the earlier hash character by character: hashing the empty password, or
    // hashing the hash again, would show up here.
    EXPECT_EQ(Rows("SELECT cnt_pw FROM ent_c_cnt"), stored);

    // A new password replaces it.
    ASSERT_TRUE(again.RowLoad(contacts.GetCurrentRFI()));
    ASSERT_TRUE(again.RowModifyLoaded());
    again.Set("cnt_pw", "other");
    ASSERT_TRUE(again.RowSave()) << Errors();
    EXPECT_TRUE(VerifyPassword("other", Rows("SELECT cnt_pw FROM ent_c_cnt").c_str()));
}

TEST_F(Addresses, ContactListsFollowTheOwningEntity)
{
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (1, 'Ana'), (2, 'Bruno'), (2, 'Carla with a long name')");
    CEntityContact all(nullptr, etCustomer);
    // Entity 0 sets no limit and counts the contacts of both entities; 2 narrows the list to its
    // own two.
    all.SetEntRFI(0);
    EXPECT_EQ(all.RSCount(), 3);
    CEntityContact one(nullptr, etCustomer);
    one.SetEntRFI(2);
    EXPECT_EQ(one.RSCount(), 2);

    COptions names;
    CContactHelper helper(names, etCustomer, 2);
    // The keys are the row numbers 2 and 3. Long labels are cut at the end of a word: the name of
    // 22 characters comes back with 17, as "Carla with a long".
    EXPECT_EQ(Entries(names), "[2=Bruno][3=Carla with a long]");

    Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1) VALUES (2, 'B1', 'Rua do Comercio numero 1000')");
    COptions addresses;
    CAddressHelper streets(addresses, etCustomer, 2);
    // The same cut for streets: "Rua do Comercio" has 15 characters, and adding "numero" would
    // make it 22.
    EXPECT_EQ(Entries(addresses), "[1=Rua do Comercio]");
}

TEST_F(Addresses, PositionsOfTheDocumentLanguageOnly)
{
    Sql("INSERT INTO ent_cnt_pos (pos_lang, pos_id, pos_descr) VALUES ('EN.US', 'CEO', 'Chief'), "
        "('PT', 'CEO', 'Director'), ('EN.US', 'BUYER', 'Buyer')");
    COptions positions;
    CContactPositionHelper helper(positions);
    // CEO exists in two languages but appears once, as the PT row is left out. Labels are the
    // pos_id and not the description, BUYER sorts before CEO although it was inserted later, and a
    // blank entry leads the list.
    EXPECT_EQ(Entries(positions), "[=][BUYER=BUYER][CEO=CEO]");

    CEntityContact contacts(nullptr, etCustomer);
    COptions access;
    ASSERT_TRUE(contacts.OnAddOptions("cnt_login", access));
    EXPECT_EQ(access.size(), 5u);
    // False tells the caller that cnt_name is a column without an option list.
    EXPECT_FALSE(contacts.OnAddOptions("cnt_name", access));

    CContactPosition table;
    ASSERT_TRUE(table.RowAdd());
    COptions languages;
    ASSERT_TRUE(table.OnAddOptions("pos_lang", languages));
    // A new position starts with EN.US preselected, the same language that the list above was
    // limited to.
    EXPECT_EQ(languages.m_sSelected, "EN.US");
}

}  // namespace
