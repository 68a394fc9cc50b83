// The entity tables on a real database: new codes from the per-letter counter, the cleaning and
// safe storage done before a save, the running balance, the row record and the option lists.

#include "entities.h"

#include "discounts.h"
#include "entity_fixture.h"

#include "resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {


// Takes entities through their table class on a real database and reads the stored rows back with
// plain SQL, so that the class does not vouch for itself. Each letter has its own entity and class
// tables, while the code counters share ent_types. The usual path is RowAdd, which proposes a code
// and a class, then Set for the fields, then RowSave, which cleans and stores them; a change to an
// existing row goes through RowLoad and RowModifyLoaded first. Other tests cover balance updates,
// the ent_stru record, titles and option lists, and the last one checks text conversion without a
// database.
class Entities : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        CEntityTypes types;
        Create(types);
        for (EntTypeEnum letter : {etCustomer, etSupplier, etSalesRep, static_cast<EntTypeEnum>('i')}) {
            CEntityFile entities(nullptr, letter);
            Create(entities);
            CEntityClasses classes(nullptr, letter);
            Create(classes);
        }
        ClearErrors();
    }

    // Adds an entity through the table class; its row id.
    unsigned long Add(EntTypeEnum letter, const char* name, const char* code = nullptr)
    {
        CEntityFile entities(nullptr, letter);
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(entities.RowAdd()) << Errors();
        entities.Set("ent_name", name);
        // Without a code the one proposed by RowAdd stays in place.
        if (code)
            entities.Set("ent_id", code);
        EXPECT_TRUE(entities.RowSave()) << Errors();
        return entities.GetCurrentRFI();
    }
};

TEST_F(Entities, FirstSupplierCodeComesFromANewCounterAndIsRecordedOnlyWhenSaved)
{
    CEntityFile suppliers(nullptr, etSupplier);
    ASSERT_TRUE(suppliers.RowAdd()) << Errors();
    EXPECT_EQ(std::string(suppliers.GetStr("ent_id")), RightAligned("2", 15));
    // The proposal has already created the counter row, but its last value stays 1 until an entity
    // is saved with code 2.
    EXPECT_EQ(Rows("SELECT ety_lang, ety_ent, ety_last FROM ent_types"), "EN.US|s|1");

    // Shown but never saved: offered again.
    CEntityFile again(nullptr, etSupplier);
    ASSERT_TRUE(again.RowAdd());
    EXPECT_EQ(std::string(again.GetStr("ent_id")), RightAligned("2", 15));

    suppliers.Set("ent_name", "Acme");
    ASSERT_TRUE(suppliers.RowSave()) << Errors();
    // The brackets make the leading blanks part of the comparison, so the counter must hold the
    // padded code.
    EXPECT_EQ(Rows("SELECT CONCAT('[', ety_last, ']') FROM ent_types WHERE ety_ent='s'"), "[" + RightAligned("2", 15) + "]");

    // The next proposal skips a code that another row already holds.
    Sql("INSERT INTO ent_s_ent (ent_id, ent_name) VALUES ('" + RightAligned("3", 15) + "', 'Taken')");
    CEntityFile next(nullptr, etSupplier);
    ASSERT_TRUE(next.RowAdd());
    EXPECT_EQ(std::string(next.GetStr("ent_id")), RightAligned("4", 15));
}

TEST_F(Entities, AMissingCounterTableRefusesTheAdd)
{
    Sql("DROP TABLE ent_types");
    CEntityFile customers(nullptr, etCustomer);
    // RowAdd needs the counter to propose a code, so without its table the add is refused, and the
    // message carries the entity letter.
    EXPECT_FALSE(customers.RowAdd());
    EXPECT_NE(Errors().find("(c)"), std::string::npos) << Errors();
}

TEST_F(Entities, SaveCleansNumbersFillsDefaultsAndKeepsOnlyTheMaskedCard)
{
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr, cls_s_dft) VALUES ('A', 'First', '0'), ('Z', 'Default', '1')");
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    // Z is marked as the default and wins over A, although A comes first.
    EXPECT_STREQ(customers.GetStr("ent_clss"), "Z");
    customers.Set("ent_name", "O'Brien & Sons");
    customers.Set("ent_taxid", "PT 123 456 789");
    customers.Set("ent_phone", " 21 000 11 22");
    customers.Set("ent_phone2", "21 000 11 23");
    customers.Set("ent_mobile", "91 111 22 33");
    customers.Set("ent_fax", "21 999");
    customers.Set("ent_bal_ini", "50");
    customers.Set("ent_f_ccno", "1234567890123456");
    customers.Set("ent_f_ccchk", "987");
    ASSERT_TRUE(customers.RowSave()) << Errors();
    const std::string id = std::to_string(customers.GetCurrentRFI());

    // Blanks are removed from the tax id, the first phone, the mobile and the fax, but ent_phone2
    // keeps them as typed.
    EXPECT_EQ(Rows("SELECT ent_name, ent_taxid, ent_phone, ent_phone2, ent_mobile, ent_fax FROM ent_c_ent"),
              "O'Brien & Sons|PT123456789|210001122|21 000 11 23|911112233|21999");
    // The starting balance of 50 sets the balance date to today, while the running balance itself
    // stays 0.
    EXPECT_EQ(Rows("SELECT ent_cur, ent_bal, ent_bal_dt = CURDATE(), ent_s_blk, ent_s_lck FROM ent_c_ent"),
              "EUR|0.00000|1|0|0");
    // Of the 16 digits only the last four are stored, behind 12 asterisks.
    EXPECT_EQ(Rows("SELECT ent_f_ccno FROM ent_c_ent"), "************3456");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent WHERE ent_f_ccchk LIKE '%987%'"), "0");

    // A zero starting balance leaves the date empty.
    CEntityFile second(nullptr, etCustomer);
    ASSERT_TRUE(second.RowAdd());
    second.Set("ent_name", "Zero");
    ASSERT_TRUE(second.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT COALESCE(ent_bal_dt, '') FROM ent_c_ent WHERE ent_name='Zero'"), "");

    // A check code that an older version stored goes with the next save; a masked number stays.
    Sql("UPDATE ent_c_ent SET ent_f_ccchk='123' WHERE rfi=" + id);
    CEntityFile modify(nullptr, etCustomer);
    ASSERT_TRUE(modify.RowLoad(customers.GetCurrentRFI()));
    ASSERT_TRUE(modify.RowModifyLoaded());
    // Changing an unrelated field is enough to run the cleaning on the whole row.
    modify.Set("ent_name2", "Branch");
    ASSERT_TRUE(modify.RowSave()) << Errors();
    // Masking an already masked number must leave it unchanged. The brackets tell an empty check
    // code from NULL, since CONCAT with NULL gives NULL.
    EXPECT_EQ(Rows("SELECT ent_f_ccno, CONCAT('[', ent_f_ccchk, ']') FROM ent_c_ent WHERE rfi=" + id),
              "************3456|[]");
}

TEST_F(Entities, ASaveWithoutCodeGetsANewCodeAndTheDefaultClassAgain)
{
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr, cls_s_dft) VALUES ('A', 'First', '0'), ('B', 'Second', '0')");
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    // No class is marked as the default here, so the first one is proposed.
    EXPECT_STREQ(customers.GetStr("ent_clss"), "A");
    customers.Set("ent_name", "No code");
    customers.Set("ent_id", "");
    // The class chosen here does not survive: a save with an empty code applies the new-row
    // defaults again, so B goes back to A.
    customers.Set("ent_clss", "B");
    ASSERT_TRUE(customers.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT TRIM(ent_id), ent_clss FROM ent_c_ent"), "2|A");

    CEntityClasses classes(nullptr, etCustomer);
    // The class is found through the code held in the customer object, so changing that field
    // below changes what is looked up.
    ASSERT_TRUE(classes.LoadClass(customers));
    EXPECT_STREQ(classes.GetStr("cls_descr"), "First");
    customers.Set("ent_clss", "Q");
    EXPECT_FALSE(classes.LoadClass(customers));
    // An unknown class is an ordinary result, reported by the return value alone.
    EXPECT_EQ(Errors(), "");
}

TEST_F(Entities, ARestrictedUserGetsTheirPriceListAndSalesRep)
{
    VarSetBool("usr_s_cac", true);
    VarSetN("uprices", 3);
    VarSet("uprices_id", "PL3");
    VarSetN("usr_srep", 9);
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    customers.Set("ent_name", "Restricted");
    // These two values are set only to be overridden: for a restricted user the save puts in the
    // price list and sales rep of the session.
    customers.Set("ent_kup", "OTHER");
    customers.Set("ent_rep", 1L);
    ASSERT_TRUE(customers.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT ent_kup, ent_rep FROM ent_c_ent"), "PL3|9");
}

TEST_F(Entities, BalanceChangesFromTwoConnectionsAddUp)
{
    unsigned long id = Add(etCustomer, "Balance");
    Sql("UPDATE ent_c_ent SET ent_bal=100, ent_s_nrpt='0' WHERE rfi=" + std::to_string(id));

    CEntityFile first(nullptr, etCustomer);
    CMyDB second;
    CEntityFile other(nullptr, etCustomer);
    other.SetDatabase(second);
    // False adds the amount and true subtracts it: 100 + 10 - 12.5 + 0.25 = 97.75.
    ASSERT_TRUE(first.UpdateBalance(id, false, CDecimal("10")));
    ASSERT_TRUE(other.UpdateBalance(id, true, CDecimal("12.5")));
    // The first object acts again after the other connection's change. Had it worked from its own
    // earlier result of 110, it would store 110.25 and lose the 12.5.
    ASSERT_TRUE(first.UpdateBalance(id, true, CDecimal("-0.25")));
    // Each of these updates leaves ent_s_nrpt at 1, although the row started with 0.
    EXPECT_EQ(Rows("SELECT ent_bal, ent_s_nrpt FROM ent_c_ent WHERE rfi=" + std::to_string(id)), "97.75000|1");

    // A row stored without a balance (an import, a row written by SQL) starts from 0, not NULL.
    Sql("UPDATE ent_c_ent SET ent_bal=NULL WHERE rfi=" + std::to_string(id));
    ASSERT_TRUE(first.UpdateBalance(id, true, CDecimal("4")));
    EXPECT_EQ(Rows("SELECT ent_bal FROM ent_c_ent WHERE rfi=" + std::to_string(id)), "-4.00000");

    Sql("DROP TABLE ent_c_ent");
    ClearErrors();
    EXPECT_FALSE(first.UpdateBalance(id, false, CDecimal("1")));
    // The message names the table and the row id, so a failed update can be traced to its entity.
    EXPECT_NE(Errors().find("UpdateBalance ent_c_ent #" + std::to_string(id)), std::string::npos) << Errors();
}

TEST_F(Entities, TheRowRecordTravelsBothWays)
{
    // The record goes on the heap because its notes field alone takes more than 32 KB.
    auto record = std::make_unique<ent_stru>();
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    // Reading the new row first keeps the proposed code and defaults in the record; SetData would
    // otherwise write back blanks over them.
    customers.GetData(*record);
    std::strcpy(record->ent_name, "Record");
    std::strcpy(record->ent_f_go, "1");
    std::strcpy(record->ent_f_adv, "1");
    record->ent_crddays = 30;
    record->ent_dsctab = 4;
    record->ent_dsc = CDecimal("7.5");
    record->ent_crd_dt.SetDate(2024, 2, 29);
    // Filling all but the last byte gives the longest text that fits and leaves room for its
    // terminator.
    std::memset(record->ent_obs, 'x', sizeof record->ent_obs - 1);
    customers.SetData(*record);
    ASSERT_TRUE(customers.RowSave()) << Errors();

    CEntityFile reread(nullptr, etCustomer);
    ASSERT_TRUE(reread.RowLoad(customers.GetCurrentRFI()));
    auto back = std::make_unique<ent_stru>();
    reread.GetData(*back);
    EXPECT_EQ(back->rfi, customers.GetCurrentRFI());
    EXPECT_STREQ(back->ent_name, "Record");
    EXPECT_STREQ(back->ent_f_go, "1");
    EXPECT_STREQ(back->ent_f_adv, "1");
    // A flag that was never set comes back as an empty string, not as "0".
    EXPECT_STREQ(back->ent_f_dchq, "");
    EXPECT_EQ(back->ent_crddays, 30);
    EXPECT_EQ(back->ent_dsctab, 4);
    EXPECT_STREQ(back->ent_dsc.ToString(2), "7.50");
    EXPECT_STREQ(back->ent_crd_dt.GetY4MD(), "2024-02-29");
    EXPECT_EQ(std::strlen(back->ent_obs), 32768u);
    // An unset date gives empty text, while dt_created is filled although the test never sets it.
    EXPECT_STREQ(back->ent_email_dt.GetY4MD(), "");
    EXPECT_FALSE(back->dt_created.IsEmpty());
}

TEST_F(Entities, ModifyInsteadOfAddingUpdatesTheExistingRow)
{
    unsigned long id = Add(etCustomer, "Existing");
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    // The pending add turns into a change of the given row. Without this the save would insert a
    // second entity, which the query below would show.
    ASSERT_TRUE(customers.ModifyInsteadOfAdding(id));
    EXPECT_FALSE(customers.RowAdding());
    EXPECT_TRUE(customers.RowModifying());
    customers.Set("ent_name", "Renamed");
    ASSERT_TRUE(customers.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT rfi, ent_name FROM ent_c_ent"), std::to_string(id) + "|Renamed");
}

TEST_F(Entities, TitlesByLetter)
{
    CEntityFile suppliers(nullptr, etSupplier);
    EXPECT_STREQ(suppliers.Title(), qvString2(nullptr, "_sSuppliers"));
    EXPECT_STREQ(suppliers.TitleSingular(), qvString2(nullptr, "_sSupplier"));
    CEntityFile unknown(nullptr, static_cast<EntTypeEnum>('u'));
    // For an unknown letter Title is empty, but GetEntTitle falls back to the customer key.
    // GetEntTitle returns resource keys, while Title returns the text looked up for them.
    EXPECT_STREQ(unknown.Title(), "");
    EXPECT_STREQ(GetEntTitle(static_cast<EntTypeEnum>('u')), "_sCustomer");
    EXPECT_STREQ(GetEntTitle(etSalesRep), "_sSales_Rep");
    EXPECT_STREQ(GetEntTitle(etSupplier), "_sSupplier");
}

TEST_F(Entities, OptionListsOfTheDropDowns)
{
    unsigned long chief = Add(etSalesRep, "Chief");
    unsigned long self = Add(etSalesRep, "Self");
    Sql("UPDATE ent_r_ent SET ent_s_blk='1'");
    CEntityFile reps(nullptr, etSalesRep);
    ASSERT_TRUE(reps.RowLoad(self));
    COptions repOptions;
    ASSERT_TRUE(reps.OnAddOptions("ent_rep", repOptions));
    // The loaded rep is left out of its own list, and Chief is listed although every rep is
    // blocked.
    EXPECT_EQ(Entries(repOptions), "[0=][" + std::to_string(chief) + "=Chief]");

    CDscGrp groups(nullptr, etCustomer);
    Create(groups);
    Sql("INSERT INTO dsc_c_dgr (dgr_id, dgr_title, dgr_s_off) VALUES ('G1', 'On', '0'), ('G2', 'Off', '1')");
    CEntityFile customers(nullptr, etCustomer);
    COptions groupOptions;
    ASSERT_TRUE(customers.OnAddOptions("ent_dsctab", groupOptions));
    // G2 is switched off and therefore missing; the value is the group's row id, the text its code
    // and title.
    EXPECT_EQ(Entries(groupOptions), "[0=][1=G1 On]");

    // The class of a read-only list: only the entity's own, found with a quote in its code.
    Sql("INSERT INTO ent_c_cls (cls_id, cls_descr) VALUES ('O''K', 'Quoted'), ('P', 'Other')");
    customers.Set("ent_clss", "O'K");
    // Disabled fields cannot be changed, so the list needs just the current class and leaves out
    // P.
    customers.DisableFormFields();
    COptions classOptions;
    ASSERT_TRUE(customers.OnAddOptions("ent_clss", classOptions));
    EXPECT_EQ(Entries(classOptions), "[O'K=Quoted]");

    COptions none;
    EXPECT_FALSE(customers.OnAddOptions("ent_name", none));
}

TEST_F(Entities, PriceListsDefaultFirstOrOnlyTheUsersOwn)
{
    COptions missing;
    missing.Add("x", "kept");
    PriceListOptions(missing, nullptr);
    // Without the price list table, the entries already in the list stay and no error is reported.
    EXPECT_EQ(Entries(missing), "[x=kept]");
    EXPECT_EQ(Errors(), "");

    Sql("CREATE TABLE stk_pricelist (rfi INT AUTO_INCREMENT PRIMARY KEY, kpl_id CHAR(15), kpl_s_dft CHAR(1))");
    Sql("INSERT INTO stk_pricelist (kpl_id, kpl_s_dft) VALUES ('A', '0'), ('B', '1'), ('C', '0')");
    COptions all;
    PriceListOptions(all, nullptr);
    // The default B moves to the front and the others follow in code order. The values are the
    // codes, not the row ids.
    EXPECT_EQ(Entries(all), "[B=B][A=A][C=C]");

    // 3 is the row id of C, the third row inserted, so only that list remains for this user.
    VarSetN("uprices", 3);
    COptions own;
    PriceListOptions(own, nullptr);
    EXPECT_EQ(Entries(own), "[C=C]");
}

TEST_F(Entities, NamesAndTaxIdsWithQuotesOrTextBeyondLatin1)
{
    // The literal is split before the d because a hex escape takes every hex digit that follows,
    // and \xb3d would be read as one escape.
    const std::string name = "\xc5\x81\xc3\xb3" "d\xc5\xba 'Zo\xc3\xab'";
    CEntityFile customers(nullptr, etCustomer);
    ASSERT_TRUE(customers.RowAdd());
    customers.Set("ent_name", name.c_str());
    customers.Set("ent_taxid", "X' OR '1'='1");
    ASSERT_TRUE(customers.RowSave()) << Errors();
    // The quotes are stored as plain characters, and only the blanks are taken out of the tax id.
    EXPECT_EQ(Rows("SELECT ent_name, ent_taxid FROM ent_c_ent"), name + "|X'OR'1'='1");

    CEntityFile reread(nullptr, etCustomer);
    ASSERT_TRUE(reread.RowLoad(customers.GetCurrentRFI()));
    EXPECT_EQ(std::string(reread.GetStr("ent_name")), name);
}

TEST(EntityText, ConvertToUTF8EscapesAndConverts)
{
    // The Latin-1 byte E9 becomes the two bytes C3 A9. Each special character is escaped once: the
    // ampersand that starts &lt; is not escaped again.
    EXPECT_STREQ(ConvertToUTF8("Jos\xe9 <b>\"&'"), "Jos\xc3\xa9 &lt;b&gt;&quot;&amp;&apos;");
    EXPECT_STREQ(ConvertToUTF8(""), "");
}

}  // namespace
