// Projects, resources and bookings on a real database: the period rule, the first code, the
// fixed status list, the contacts that follow the customer and the delete checks.

#include "projects.h"

#include "pricing_fixture.h"

#include "addresses.h"
#include "dochead.h"

#include "kstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Exercises the project, resource and booking tables through their own objects: saving, option
// lists, deleting, and copying a row to and from a plain record. Rows that only serve as
// background are inserted by SQL, and their row numbers link projects, resources, bookings and
// documents. A refused delete is expected to return false without recording an error, whereas a
// refused period does leave a message.
class Projects : public pricing_test::PricingTest {
protected:
    // The base set-up opens the database that the three tables are created in, so it comes first.
    void SetUp() override
    {
        PricingTest::SetUp();
        Create(CProjectFile());
        Create(CResourceFile());
        Create(CResourceBooking());
        ClearErrors();
    }
};

TEST_F(Projects, AProjectMayNotStartAfterItEnds)
{
    struct Case {
        const char* from;
        const char* to;
        bool saved;
    };
    // The period is refused only when both dates are given and the start is later. An empty date
    // leaves that side open, and a project of a single day is accepted.
    const Case cases[] = {
        {"2024-03-01", "2024-02-28", false},
        {"2024-03-01", "", true},
        {"2024-03-01", "2024-03-01", true},
        {"", "2024-03-01", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        CProjectFile projects;
        ASSERT_TRUE(projects.RowAdd());
        // Gives each case its own code, P1 to P4, so that a save cannot fail over a repeated code
        // instead of the period.
        projects.Set("prj_id", ("P" + std::to_string(++n)).c_str());
        projects.Set("prj_title", "Fit-out");
        projects.Set("prj_fm", c.from);
        projects.Set("prj_to", c.to);
        EXPECT_EQ(projects.RowSave(), c.saved);
        // Errors() ends each message with a bar, so this text means exactly one message, the
        // period one.
        EXPECT_EQ(Errors(), c.saved ? "" : "_sPeriod|");
        ClearErrors();
    }
    // Of the four cases one was refused, and it must have left no row behind.
    EXPECT_EQ(One("SELECT COUNT(*) FROM project_file"), "3");
}

TEST_F(Projects, TheFirstProjectCodeIsTwoAndTheStatusListHasFourEntries)
{
    CProjectFile projects;
    ASSERT_TRUE(projects.RowAdd());
    // Trimmed in place so that padding around the proposed code does not matter to the comparison.
    std::string code = projects.GetStr("prj_id");
    TrimWhiteSpace(code);
    EXPECT_EQ(code, "2");
    EXPECT_STREQ(projects.GetStr("prj_to"), "");

    COptions statuses;
    ASSERT_TRUE(projects.OnAddOptions("prj_s_stt", statuses));
    std::string keys;
    // Joining the keys checks their order as well as their presence.
    for (const OptionEntry* entry : statuses.GetValues())
        keys += entry->first;
    EXPECT_EQ(keys, "012n");
    COptions other;
    // False tells the caller that the column has no list of its own.
    EXPECT_FALSE(projects.OnAddOptions("prj_title", other));
}

TEST_F(Projects, TheContactListFollowsTheCustomer)
{
    Create(CEntityContact(nullptr, etCustomer));
    const unsigned long ann = InsertId("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (3, 'Ann')");
    const unsigned long bob = InsertId("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (4, 'Bob')");
    CProjectFile projects;
    // Changing the customer sends the form again.
    EXPECT_TRUE(projects.GetCol("prj_ent")->GetDispFlags() & dfSubmitOnChange);
    ASSERT_TRUE(projects.RowAdd());
    projects.Set("prj_ent", 3L);
    COptions first;
    ASSERT_TRUE(projects.OnAddOptions("prj_cnt", first));
    // The list opens with the key 0 and an empty label, which stands for no contact. Bob is absent
    // because he belongs to customer 4.
    EXPECT_EQ(Entries(first), "[0=, " + std::to_string(ann) + "=Ann]");
    projects.Set("prj_ent", 4L);
    // A fresh option object is used, so the second list cannot hold anything left from the first.
    COptions second;
    ASSERT_TRUE(projects.OnAddOptions("prj_cnt", second));
    EXPECT_EQ(Entries(second), "[0=, " + std::to_string(bob) + "=Bob]");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Projects, ProjectsAndResourcesInUseCannotBeDeleted)
{
    Create(CDocHead(nullptr, etSupplier));
    const unsigned long project = InsertId("INSERT INTO project_file (prj_id, prj_title) VALUES ('P1', 'Fit-out')");
    const unsigned long room = InsertId("INSERT INTO resource_file (res_id, res_title) VALUES ('R1', 'Room 1')");
    const unsigned long table = InsertId("INSERT INTO resource_file (res_id, res_title) VALUES ('R2', 'Table 2')");

    CProjectFile projects;
    EXPECT_TRUE(projects.RowDelete(project));
    // One document serves two checks: it names the project in dhd_prj and the second resource in
    // dhd_wrk.
    const unsigned long document =
        InsertId("INSERT INTO doc_s_dhd (dhd_typcod, dhd_prj, dhd_wrk) VALUES ('Is', " + std::to_string(project) + ", " +
                 std::to_string(table) + ")");
    EXPECT_FALSE(projects.RowDelete(project));

    // A resource booked only: kept until the booking goes.
    const unsigned long booking = InsertId("INSERT INTO res_booking (rbk_res) VALUES (" + std::to_string(room) + ")");
    CResourceFile resources;
    EXPECT_FALSE(resources.RowDelete(room));
    // The booking is removed directly in the database, so the next delete can succeed only if the
    // check reads the current rows.
    Sql("DELETE FROM res_booking WHERE rfi=" + std::to_string(booking));
    EXPECT_TRUE(resources.RowDelete(room));
    // A resource named by a document.
    EXPECT_FALSE(resources.RowDelete(table));
    Sql("DELETE FROM doc_s_dhd WHERE rfi=" + std::to_string(document));
    EXPECT_TRUE(resources.RowDelete(table));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Projects, BookingAndResourceLists)
{
    const unsigned long room = InsertId("INSERT INTO resource_file (res_id, res_title) VALUES ('R1', 'Room 1')");
    CResourceBooking bookings;
    COptions resources;
    ASSERT_TRUE(bookings.OnAddOptions("rbk_res", resources));
    // The key is the resource's row number, and the label is its code R1, not its title.
    EXPECT_EQ(Entries(resources), "[" + std::to_string(room) + "=R1]");
    COptions other;
    EXPECT_FALSE(bookings.OnAddOptions("rbk_type", other));

    // The article list of a resource is left to the caller.
    CResourceFile resourceTable;
    COptions articles;
    articles.Add("9", "Given");
    // True is returned with the caller's entry untouched, unlike the false given for a column
    // without a list.
    EXPECT_TRUE(resourceTable.OnAddOptions("res_kit", articles));
    EXPECT_EQ(Entries(articles), "[9=Given]");
    EXPECT_FALSE(resourceTable.OnAddOptions("res_title", other));
    // The booking's comment column keeps its name.
    EXPECT_NE(bookings.GetCol("res_obs"), nullptr);
}

TEST_F(Projects, AProjectRecordRoundTripsWithTheTitleCut)
{
    const std::string longTitle(60, 'x');
    Sql("INSERT INTO project_file (prj_id, prj_title, prj_ent, prj_fm, prj_to, prj_rev_bud, prj_s_stt) VALUES ('P9', '" +
        longTitle + "', 3, '2024-01-02', '2024-05-06', 1500.25, '1')");
    CProjectFile projects;
    ASSERT_TRUE(projects.RowLoad("prj_id='P9'"));
    prj_stru record;
    projects.GetData(record);
    // Of the 60 characters put in, the record carries the first 40.
    EXPECT_EQ(std::string(record.prj_title), std::string(40, 'x'));
    EXPECT_EQ(record.prj_ent, 3);
    EXPECT_STREQ(record.prj_fm.GetY4MD(), "2024-01-02");
    EXPECT_STREQ(record.prj_rev_bud.ToString(2), "1500.25");

    CProjectFile copy;
    ASSERT_TRUE(copy.RowAdd());
    // The record still holds the number of the row it was read from; zero keeps the copy from
    // claiming that identity when it is saved as a new row.
    record.rfi = 0;
    std::snprintf(record.prj_id, sizeof record.prj_id, "P10");
    ASSERT_TRUE(copy.SetData(record));
    ASSERT_TRUE(copy.RowSave()) << Errors();
    // Amounts are stored with five decimals, so 1500.25 reads back as 1500.25000.
    EXPECT_EQ(One("SELECT prj_ent, prj_fm, prj_to, prj_rev_bud, prj_s_stt FROM project_file WHERE prj_id='P10'"),
              "3|2024-01-02|2024-05-06|1500.25000|1");
}

}  // namespace
