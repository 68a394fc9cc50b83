// Record codes checked against their tables, the entity code counters, and the tasks with their
// types and option lists, on a real database.

#include "entactions.h"

#include "entities.h"
#include "entity_fixture.h"

#include "resources.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {


// Runs the code generators and the task table on a real database, with plain SQL setting up rows
// and checking what was stored. Two fixtures extend EntityDatabase: one creates the entity types
// table and a customer table, the other the task and action type tables. Both clear the error text
// as the last step of SetUp, so a test can require Errors() to be empty or search it for its own
// message. Expected codes made of digits are right-aligned to the width, while codes with letters
// stay as they are.
class RecordCodes : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        CEntityTypes types;
        Create(types);
        CEntityFile customers(nullptr, etCustomer);
        Create(customers);
        ClearErrors();
    }
    void AddCustomerCodes(std::initializer_list<const char*> codes)
    {
        // The stored codes must be padded as the generator pads its candidates: a "2" inserted
        // without the 14 blanks would not count as taken.
        for (const char* code : codes)
            Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('" + RightAligned(code, 15) + "', 'x')");
    }
};

TEST_F(RecordCodes, AnUnknownLetterIsOnlyIncrementedWithoutAnyQuery)
{
    // Any query would fail on a database that does not exist and leave an error behind.
    SetDatabase(nullptr);
    SetDatabaseName("no_such_company_db");
    char code[16] = "A41";
    EXPECT_TRUE(IncrementAndCheckUniqueID(static_cast<EntTypeEnum>('u'), code, 15));
    EXPECT_STREQ(code, "A42");
    EXPECT_EQ(Errors(), "");
}

TEST_F(RecordCodes, TakenCodesAreSkippedThenRandomCandidatesAreTried)
{
    // Starting from "1", the increments 2 and 3 are taken, so 4 is the first free code.
    AddCustomerCodes({"2", "3"});
    char code[16] = "1";
    ASSERT_TRUE(IncrementAndCheckUniqueID(etCustomer, code, 15));
    EXPECT_EQ(std::string(code), RightAligned("4", 15));

    // Four increments taken: a random candidate starting with "1", right-aligned, not taken.
    AddCustomerCodes({"5", "6", "7", "8"});
    char random[16] = "4";
    ASSERT_TRUE(IncrementAndCheckUniqueID(etCustomer, random, 15));
    // The random code cannot be predicted, so the checks are on its properties: absent from the
    // table, filled to the full width, and with 1 as its first character after the blanks.
    std::string taken = Rows("SELECT COUNT(*) FROM ent_c_ent WHERE ent_id='" + std::string(random) + "'");
    EXPECT_EQ(taken, "0");
    EXPECT_EQ(std::string(random).size(), 15u);
    EXPECT_EQ(TrimLeft(random)[0], '1') << random;
}

TEST_F(RecordCodes, OddCodesAreCheckedSafely)
{
    struct Case {
        const char* code;
        unsigned width;
        bool ok;
        std::string expected;
    };
    const Case cases[] = {
        {"O'1", 15, true, "O'2"},                    // a quote goes into the check escaped
        {"   ", 15, true, RightAligned("1", 15)},    // blanks only count as empty
        {"ABC", 15, true, "ABC0001"},               // no digits: a counter is appended
        {"12", 41, false, "12"},                    // too wide for any code
    };
    for (const Case& c : cases) {
        // The buffer is larger than any width that is accepted here, so a padded code of 15
        // characters and its terminator fit.
        char code[64];
        std::strcpy(code, c.code);
        EXPECT_EQ(IncrementAndCheckUniqueID(etCustomer, code, c.width), c.ok) << c.code;
        EXPECT_EQ(std::string(code), c.expected) << c.code;
    }
    // Errors are read after the loop because they collect over all cases; the refused width must
    // be reported, and its code left as it was.
    EXPECT_NE(Errors().find("IncrementString: invalid length: 41"), std::string::npos) << Errors();
    // Leaving out the first letter matches both "Database" and "database", so a query broken by
    // the quote in O'1 would show up here.
    EXPECT_EQ(Errors().find("atabase"), std::string::npos) << Errors();
}

TEST_F(RecordCodes, AllEightTriesTakenIsAFailure)
{
    // Width 1: the increments give 2 to 5 and the random candidates 1 to 4, all taken.
    for (const char* code : {"1", "2", "3", "4", "5"})
        Sql(std::string("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('") + code + "', 'x')");
    char code[2] = "1";
    EXPECT_FALSE(IncrementAndCheckUniqueID(etCustomer, code, 1));
    // A failed call still overwrites the buffer: it holds the last candidate tried, not the "1"
    // passed in, so callers must test the result before using the code.
    EXPECT_STREQ(code, "4");
}

TEST_F(RecordCodes, NextRecordIdOfATableWithoutCounter)
{
    Sql("CREATE TABLE project_file (rfi INT AUTO_INCREMENT PRIMARY KEY, prj_id CHAR(15))");
    // With no rows and no last code, numbering acts as if 1 had been used, so the first code is 2.
    // A last code passed in is incremented instead, as P0007 shows.
    EXPECT_EQ(std::string(GetNextRecordID(etProject, "project_file", "prj_id", 15, nullptr)), RightAligned("2", 15));
    EXPECT_STREQ(GetNextRecordID(etProject, "project_file", "prj_id", 15, "P0007"), "P0008");

    Sql("INSERT INTO project_file (prj_id) VALUES ('" + RightAligned("9", 15) + "'), ('" + RightAligned("10", 15) +
        "'), ('" + RightAligned("11", 15) + "')");
    // A null last code makes the function start from the stored rows: after 9, 10 and 11 comes 12.
    EXPECT_EQ(std::string(GetNextRecordID(etProject, "project_file", "prj_id", 15, nullptr)), RightAligned("12", 15));

    // A field name that is not a plain identifier gives an empty code and an error, and the count
    // below shows that the rows are still there.
    EXPECT_STREQ(GetNextRecordID(etProject, "project_file", "prj_id); DROP TABLE x; --", 15, nullptr), "");
    EXPECT_NE(Errors().find("GetNextRecordID"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM project_file"), "3");
}

TEST_F(RecordCodes, EntityCountersByFlag)
{
    char code[16] = "";
    ASSERT_TRUE(MakeEntCod(kEntCodePropose, etCustomer, code, 15));
    EXPECT_EQ(std::string(code), RightAligned("2", 15));

    char issued[16] = "C0041";
    // Recording stores the issued code as the counter's last value, without changing its form.
    ASSERT_TRUE(MakeEntCod(kEntCodeRecord, etCustomer, issued, 15));
    EXPECT_EQ(Rows("SELECT ety_last FROM ent_types WHERE ety_ent='c'"), "C0041");
    // The buffer still holds the earlier proposal "2", yet the result is C0042, so the proposal
    // follows the recorded counter and not the buffer.
    ASSERT_TRUE(MakeEntCod(kEntCodePropose, etCustomer, code, 15));
    EXPECT_STREQ(code, "C0042");

    ClearErrors();
    // A flag of 0 asks neither to propose nor to record, so the call fails. The message is looked
    // up as a resource and ends with the entity letter.
    EXPECT_FALSE(MakeEntCod(0, etCustomer, code, 15));
    EXPECT_NE(Errors().find(std::string(qvString2(nullptr, "_eID_generator_failure")) + " (c)"), std::string::npos)
        << Errors();
}

// ---- tasks ---------------------------------------------------------------------------------------------

class Tasks : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        CEntityAction tasks;
        Create(tasks);
        CActionTypes types;
        Create(types);
        ClearErrors();
    }
};

TEST_F(Tasks, SavingFillsDatesAndTheSavingUser)
{
    CEntityAction tasks;
    // The task is tied to customer 12 before the row is added. This fixture creates no customer
    // table, so the save does not depend on that row existing.
    tasks.SetEntRFI(etCustomer, 12);
    ASSERT_TRUE(tasks.RowAdd());
    tasks.Set("act_type", "CALL");
    tasks.Set("act_dt", "");
    ASSERT_TRUE(tasks.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT act_ety, act_ent, act_dt = CURDATE(), act_due_dt = CURDATE(), act_user, act_user_fm, "
                   "act_pri, act_s_done FROM ent_c_act"),
              "c|12|1|1|7|7|2|0");

    // The user id is a static member, so the change reaches every table object without passing it
    // on.
    CQuorinUser::m_nUserRFI = 8;
    CEntityAction other;
    ASSERT_TRUE(other.RowLoad(tasks.GetCurrentRFI()));
    ASSERT_TRUE(other.RowModifyLoaded());
    other.Set("act_descr", "Called back");
    ASSERT_TRUE(other.RowSave()) << Errors();
    // act_user keeps the user who added the task, while act_user_fm follows whoever saved it last.
    EXPECT_EQ(Rows("SELECT act_user, act_user_fm FROM ent_c_act"), "7|8");
}

TEST_F(Tasks, ATaskWithoutEntityIsRefused)
{
    CEntityAction tasks;
    ASSERT_TRUE(tasks.RowAdd());
    tasks.Set("act_type", "CALL");
    // The missing entity is detected at the save, not in RowAdd, and no row is written.
    EXPECT_FALSE(tasks.RowSave());
    EXPECT_NE(Errors().find(qvString2(nullptr, "_sCustomer")), std::string::npos) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_act"), "0");
}

TEST_F(Tasks, AnOpenTaskWithAlertClearsTheUsersAlertNotice)
{
    UserProfile.Set("talert", "3");
    CEntityAction tasks;
    tasks.SetEntRFI(etCustomer, 1);
    ASSERT_TRUE(tasks.RowAdd());
    tasks.Set("act_type", "CALL");
    // The task counts as open because a new one gets act_s_done 0; saving it then empties the
    // notice set above.
    tasks.Set("act_alert", "1");
    ASSERT_TRUE(tasks.RowSave()) << Errors();
    EXPECT_STREQ(UserProfile.Get("talert"), "");
}

TEST_F(Tasks, OptionsOnlyForCustomerTasks)
{
    CEntityAction tasks;
    tasks.SetEntRFI(etSupplier, 1);
    COptions options;
    EXPECT_FALSE(tasks.OnAddOptions("act_pri", options));
    EXPECT_NE(Errors().find("CEntityAction::EntType"), std::string::npos);

    // Without SetEntRFI the object already works for customers, and the preselected priority 2 is
    // the one a new task is stored with.
    CEntityAction customer;
    COptions priorities;
    ASSERT_TRUE(customer.OnAddOptions("act_pri", priorities));
    EXPECT_EQ(priorities.m_sSelected, "2");
    EXPECT_EQ(priorities.size(), 3u);
    COptions status;
    // True with no entries means the field has a list that is empty; false, as for act_descr,
    // means it has no list at all.
    EXPECT_TRUE(customer.OnAddOptions("act_s_stt", status));
    EXPECT_EQ(status.size(), 0u);
    EXPECT_FALSE(customer.OnAddOptions("act_descr", status));
}

TEST_F(Tasks, ATypeInUseCannotBeDeleted)
{
    Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call'), ('VISIT', 'Visit')");
    Sql("INSERT INTO ent_c_act (act_ety, act_ent, act_type) VALUES ('c', 1, 'CALL')");
    CActionTypes types;
    ASSERT_TRUE(types.RowLoad("aty_id='CALL'"));
    // The task row inserted above refers to CALL, which blocks its deletion; no task uses VISIT.
    EXPECT_FALSE(types.RowCanDelete());
    ASSERT_TRUE(types.RowLoad("aty_id='VISIT'"));
    EXPECT_TRUE(types.RowCanDelete());

    COptions one;
    // The helper fills the list in its constructor. False limits it to the current type, true
    // lists them all.
    CActionTypeHelper current(one, false, "VISIT", "aty_id");
    EXPECT_EQ(Entries(one), "[VISIT=Visit]");
    COptions all;
    CActionTypeHelper every(all, true, "", "aty_id");
    EXPECT_EQ(Entries(all), "[CALL=Call][VISIT=Visit]");
}

TEST_F(Tasks, EntityAndContractOptions)
{
    CEntityFile customers(nullptr, etCustomer);
    Create(customers);
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, '" + RightAligned("2", 15) + "', 'Beta'), "
        "(2, 'A1', '  Alpha')");
    COptions byName;
    HandleEntityOptions(byName, etCustomer, "rfi", 0, true, false);
    // Sorted by name, with the leading blanks of "  Alpha" removed and an empty choice 0 at the
    // end.
    EXPECT_EQ(Entries(byName), "[2=Alpha - A1][1=Beta - 2][0=]");
    COptions byCode;
    HandleEntityOptions(byCode, etCustomer, "rfi", 0, false, true);
    // The code now comes first in each text and there is no empty choice.
    EXPECT_EQ(Entries(byCode), "[1=2 - Beta][2=A1 - Alpha]");
    COptions one;
    HandleEntityOptions(one, etCustomer, "rfi", 1, false, false);
    // With both flags off, only the current row is listed, without its code.
    EXPECT_EQ(Entries(one), "[1=Beta]");

    // Without contract table the list keeps what it had.
    COptions contracts;
    contracts.Add("9", "kept");
    HandleContractOptions(contracts, "rfi", 3, true, false);
    EXPECT_EQ(Entries(contracts), "[9=kept]");
    EXPECT_EQ(Errors(), "");

    Sql("CREATE TABLE contract_file (rfi INT AUTO_INCREMENT PRIMARY KEY, ctf_id CHAR(15), ctf_title CHAR(80))");
    Sql("INSERT INTO contract_file (ctf_id, ctf_title) VALUES ('K1', 'Maintenance of the central heating system')");
    COptions listed;
    HandleContractOptions(listed, "rfi", 0, true, false);
    // This must stop the test on failure, since the lines below index both entries. The empty
    // choice comes first here, unlike in the entity list.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.GetValues()[0]->first, "0");
    EXPECT_EQ(listed.GetValues()[1]->second.substr(listed.GetValues()[1]->second.size() - 5), " - K1");
    // The title has 41 characters and is cut to at most 30; " - K1" adds the other 5.
    EXPECT_LE(listed.GetValues()[1]->second.size(), 30u + 5u);
}

}  // namespace
