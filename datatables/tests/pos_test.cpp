// Departments and workstations of the point of sale on a real database: their schema, the first
// workstation of a new department, the workstation cookie, access stamps, deletions and options.

#include "pos.h"
#include "textlines.h"

#include "poslists_fixture.h"

#include "doctypes.h"
#include "params.h"
#include "systables.h"

#include "cgi_output.h"
#include "options.h"
#include "session.h"
#include "users.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// Builds on the shared database fixture and adds the tables the point of sale writes to, plus
// helpers to create a department and to capture the response headers.
class PointOfSale : public poslists::DatabaseTest {
protected:
    void SetUp() override
    {
        poslists::DatabaseTest::SetUp();
        // New department codes are counted in the parameters; the session and the log are
        // written along the way.
        CSysParams params;
        CSysSID sessions;
        CSysLog log;
        // The table name in the message tells which of the three failed, as the loop shares one
        // assertion.
        for (CKelmTable* table : std::vector<CKelmTable*>{&params, &sessions, &log})
            ASSERT_TRUE(table->CheckSQLTable()) << table->TableName() << "\n" << Errors();
        CPOSLocation location;
        ASSERT_TRUE(location.CheckSQLTable()) << Errors();
        CPOSWorkstation workstation;
        ASSERT_TRUE(workstation.CheckSQLTable()) << Errors();
        // The session object outlives a single test, so a workstation id left by an earlier one
        // would be taken for the current till.
        Session.Set("nWorkstationRFI", "0");
    }

    // A new department through the table class; its row id.
    unsigned long AddDepartment(const char* code, const char* descr)
    {
        CPOSLocation location;
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(location.RowAdd()) << Errors();
        // Without a code the one proposed by RowAdd stays in place, which is how the automatic
        // numbering is tested.
        if (code)
            location.Set("plo_id", code);
        location.Set("plo_descr", descr);
        EXPECT_TRUE(location.RowSave()) << Errors();
        return location.GetCurrentRFI();
    }
    std::string One(const std::string& query) { return Rows(query); }

    // The header block as the answer would send it, with the queued cookies.
    static std::string Headers()
    {
        FILE* saved = cgiOut;
        FILE* capture = std::tmpfile();
        // The header writer prints to the global stream, so it is pointed at a temporary file for
        // the call and put back before returning. A return in between would leave later output
        // going to a closed file.
        cgiOut = capture;
        cgioutHeaderContentType("text/html", true);
        std::fflush(capture);
        // C requires a reposition between writing and reading the same stream. Without it the loop
        // would start at the end and find nothing.
        std::rewind(capture);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0)
            text.append(buffer, n);
        std::fclose(capture);
        cgiOut = saved;
        return text;
    }
};

}  // namespace

TEST_F(PointOfSale, TablesHaveExactlyTheDeclaredColumnsAndIndexes)
{
    CSysDropdowns dropdowns;
    ASSERT_TRUE(dropdowns.CheckSQLTable()) << Errors();
    // Ordering by position makes the column order part of the check, not just names and types.
    const std::string columns =
        "SELECT column_name, column_type FROM information_schema.columns WHERE table_schema=DATABASE() "
        "AND table_name='%s' ORDER BY ordinal_position";
    // An index over several columns gives one row per column, in index order. The workstation
    // index shows up twice, for pws_id and pws_plo, and non_unique 0 marks it as unique over the
    // pair, so two departments may use the same workstation code.
    const std::string indexes =
        "SELECT index_name, non_unique, column_name FROM information_schema.statistics WHERE "
        "table_schema=DATABASE() AND table_name='%s' ORDER BY index_name, seq_in_index";
    // Puts the table name in place of the single %s. The result must fit in 512 bytes, or snprintf
    // cuts the query short.
    auto Of = [](const std::string& format, const char* table) {
        char text[512];
        std::snprintf(text, sizeof text, format.c_str(), table);
        return std::string(text);
    };
    EXPECT_EQ(Rows(Of(columns, "pos_location")),
              "rfi|int(11);plo_id|char(15);plo_descr|char(60);plo_wh|int(11);plo_ser1|int(11);plo_ser2|int(11);"
              "plo_admin|int(11);plo_s_logo|char(1);plo_logo_doc|char(255);plo_logo_txt|blob;"
              "plo_footer_txt|blob;dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(Rows(Of(indexes, "pos_location")), "ix_pos_location_plo_id|0|plo_id;PRIMARY|0|rfi");
    EXPECT_EQ(Rows(Of(columns, "pos_workstation")),
              "rfi|int(11);pws_id|char(15);pws_plo|int(11);pws_descr|char(60);pws_last_user|int(11);"
              "pws_last|datetime;pws_reset|char(1);dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(Rows(Of(indexes, "pos_workstation")),
              "ix_pos_workstation_pws_id|0|pws_id;ix_pos_workstation_pws_id|0|pws_plo;PRIMARY|0|rfi");
    EXPECT_EQ(Rows(Of(columns, "sys_dropdowns")), "rfi|int(11);dbl_id|char(40);dbl_data|blob;dbl_flags|int(11)");
    EXPECT_EQ(Rows(Of(indexes, "sys_dropdowns")), "ix_sys_dropdowns_dbl_id|0|dbl_id;PRIMARY|0|rfi");
}

TEST_F(PointOfSale, ANewDepartmentGetsItsFirstWorkstation)
{
    // Saving the department is enough to create the workstation. It takes the department's code,
    // and its description is the department's with " Workstation" added.
    unsigned long bar = AddDepartment("BAR", "Bar 1");
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(Rows("SELECT pws_id, pws_plo, pws_descr FROM pos_workstation"),
              "BAR|" + std::to_string(bar) + "|Bar 1 Workstation");

    // A department with the proposed code: its workstation carries the same code.
    unsigned long next = AddDepartment(nullptr, "Shop");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_workstation WHERE pws_plo=" + std::to_string(next)), "1");
    EXPECT_EQ(Rows("SELECT pws_id FROM pos_workstation WHERE pws_plo=" + std::to_string(next)),
              Rows("SELECT plo_id FROM pos_location WHERE rfi=" + std::to_string(next)));
    EXPECT_EQ(Errors(), "");
}

TEST_F(PointOfSale, AWorkstationTakesTheFirstFreeDepartmentOrIsRefused)
{
    unsigned long bar = AddDepartment("BAR", "Bar");
    // Written with SQL, past the table class, so this department has no workstation of its own.
    // BAR got one when it was saved.
    Sql("INSERT INTO pos_location (plo_id, plo_descr) VALUES ('FREE', 'No till yet')");
    const std::string free = Rows("SELECT rfi FROM pos_location WHERE plo_id='FREE'");
    CPOSWorkstation workstation;
    ASSERT_TRUE(workstation.RowAdd());
    // RowAdd itself looks for a department without a workstation and fills in pws_plo before any
    // field is set.
    EXPECT_EQ(std::to_string(workstation.GetInt("pws_plo")), free);
    workstation.Set("pws_id", "T2");
    ASSERT_TRUE(workstation.RowSave()) << Errors();

    CPOSWorkstation another;
    // Refusing is a normal answer here, not an error: RowAdd returns false and the error list
    // stays empty.
    EXPECT_FALSE(another.RowAdd());   // every department has one now
    EXPECT_EQ(Errors(), "");
    EXPECT_NE(bar, 0u);
}

TEST_F(PointOfSale, TheCookieBindsTheBrowserToItsWorkstation)
{
    unsigned long bar = AddDepartment("BAR", "Bar");
    const unsigned long id = std::stoul(Rows("SELECT rfi FROM pos_workstation"));
    // Puts the workstation in the state where it waits to be bound. SaveAndSetCookie then clears
    // this flag and stamps pws_last in the same step.
    Sql("UPDATE pos_workstation SET pws_reset='1' WHERE rfi=" + std::to_string(id));

    CPOSWorkstation setup;
    ASSERT_TRUE(setup.LoadByRFI(id));
    EXPECT_TRUE(setup.Reseting());
    ASSERT_TRUE(setup.SaveAndSetCookie(id)) << Errors();
    EXPECT_FALSE(setup.Reseting());
    EXPECT_EQ(Rows("SELECT pws_reset, pws_last IS NOT NULL FROM pos_workstation"), "0|1");

    std::smatch found;
    const std::string headers = Headers();
    // The cookie value is the row id in eight digits, a dash and a time of day. Capturing it lets
    // the test send the same value back.
    ASSERT_TRUE(std::regex_search(headers, found, std::regex("QuorinWSID=([0-9]{8}-[0-9]{2}:[0-9]{2}:[0-9]{2})")))
        << headers;
    char expected[16];
    // Row 1 gives "00000001-", nine characters, which is the length compared on the next line.
    std::snprintf(expected, sizeof expected, "%08lu-", id);
    EXPECT_EQ(found[1].str().substr(0, 9), expected);

    // A later request finds the workstation by its cookie.
    ASSERT_TRUE(Request("", "other=1; QuorinWSID=" + found[1].str()));
    CPOSWorkstation till;
    ASSERT_TRUE(till.LoadByCookie()) << Errors();
    EXPECT_EQ(till.GetCurrentRFI(), id);
    EXPECT_EQ(till.GetWorkstationRFI(), id);
    EXPECT_EQ(till.GetLocationRFI(), bar);
}

TEST_F(PointOfSale, BadCookiesClearTheRow)
{
    AddDepartment("BAR", "Bar");
    const unsigned long id = std::stoul(Rows("SELECT rfi FROM pos_workstation"));
    // In turn: no cookie, no digits, row id 0, a row that does not exist, and a sign in front of
    // the number.
    for (const char* cookie : {"", "QuorinWSID=abc", "QuorinWSID=00000000-12:00:00", "QuorinWSID=00000999-12:00:00",
                               "QuorinWSID=-0000001"}) {
        ASSERT_TRUE(Request("", cookie));
        CPOSWorkstation till;
        // A valid row is loaded first, so the checks below show that a rejected cookie also
        // removes what was loaded. A caller that ignores the false result then works with no
        // workstation, not with the previous one.
        ASSERT_TRUE(till.LoadByRFI(id));
        EXPECT_FALSE(till.LoadByCookie()) << cookie;
        EXPECT_FALSE(till.IsRowLoaded()) << cookie;
        EXPECT_EQ(till.GetCurrentRFI(), 0u) << cookie;
        EXPECT_STREQ(till.GetStr("pws_id"), "") << cookie;
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(PointOfSale, TheLocationComesFromTheSessionsWorkstation)
{
    unsigned long bar = AddDepartment("BAR", "Bar");
    const unsigned long id = std::stoul(Rows("SELECT rfi FROM pos_workstation"));

    CPOSWorkstation unknown;
    // Neither a loaded row nor the session names a workstation, so the answer is 0 and an error is
    // reported. Its text gives the table and an incident number but not the source file.
    EXPECT_EQ(unknown.GetLocationRFI(), 0u);
    EXPECT_NE(Errors().find("pos_workstation (Incident "), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find("pos_workstation.cpp"), std::string::npos) << Errors();
    EXPECT_FALSE(unknown.Reseting());
    ClearErrors();

    Session.SetN("nWorkstationRFI", static_cast<long>(id));
    // No row is loaded by hand: the object reaches the workstation, and through it the department,
    // from the id in the session.
    CPOSWorkstation current;
    EXPECT_EQ(current.GetWorkstationRFI(), id);
    EXPECT_EQ(current.GetLocationRFI(), bar);
    EXPECT_EQ(Errors(), "");
}

TEST_F(PointOfSale, RecordAccessStampsTheSignIn)
{
    AddDepartment("BAR", "Bar");
    const unsigned long id = std::stoul(Rows("SELECT rfi FROM pos_workstation"));
    CQuorinUser::m_nUserRFI = 7;
    CPOSWorkstation till;
    ASSERT_TRUE(till.LoadByRFI(id));
    EXPECT_TRUE(till.RecordAccess()) << Errors();
    EXPECT_EQ(Rows("SELECT pws_last_user, pws_last IS NOT NULL FROM pos_workstation"), "7|1");
    // The session receives the workstation's code, which equals the department's because the
    // workstation was created along with it.
    EXPECT_STREQ(Session.Get("wstation"), "BAR");

    CPOSWorkstation nothing;   // no row loaded: the access cannot be recorded
    EXPECT_FALSE(nothing.RecordAccess());
    EXPECT_NE(Errors().find("Workstation"), std::string::npos) << Errors();
    CQuorinUser::m_nUserRFI = 0;
}

TEST_F(PointOfSale, DeletingADepartmentDeletesItsWorkstationsUnlessTheyAreInUse)
{
    unsigned long bar = AddDepartment("BAR", "Bar");
    unsigned long shop = AddDepartment("SHOP", "Shop");
    // Both ids are read before anything is deleted, since they can no longer be looked up
    // afterwards.
    const std::string barTill = Rows("SELECT rfi FROM pos_workstation WHERE pws_plo=" + std::to_string(bar));
    const std::string shopTill = Rows("SELECT rfi FROM pos_workstation WHERE pws_plo=" + std::to_string(shop));

    // Without a till journal nothing holds the department.
    CPOSLocation location;
    // Deletion takes two steps: RowDelete loads the checks and may refuse, and RowSave carries it
    // out, workstations included.
    ASSERT_TRUE(location.RowDelete(shop)) << Errors();
    ASSERT_TRUE(location.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT plo_id FROM pos_location"), "BAR");
    EXPECT_EQ(Rows("SELECT rfi FROM pos_workstation"), barTill);
    EXPECT_EQ(Errors(), "");

    // Journal entries of its workstation keep the department.
    Sql("CREATE TABLE pos_journal (rfi INT AUTO_INCREMENT PRIMARY KEY, pj_pws INT)");
    Sql("INSERT INTO pos_journal (pj_pws) VALUES (" + barTill + ")");
    CPOSLocation inUse;
    // Journal entries are found already in RowDelete, for the department as well as for the
    // workstation itself.
    EXPECT_FALSE(inUse.RowDelete(bar));
    CPOSWorkstation till;
    EXPECT_FALSE(till.RowDelete(std::stoul(barTill)));

    // A user bound to the workstation refuses its deletion, and so the department's.
    Sql("DELETE FROM pos_journal");
    Sql("CREATE TABLE sys_users (rfi INT AUTO_INCREMENT PRIMARY KEY, usr_pos INT)");
    Sql("INSERT INTO sys_users (usr_pos) VALUES (" + barTill + ")");
    CPOSLocation bound;
    ASSERT_TRUE(bound.RowDelete(bar));
    // Here RowDelete agrees and the refusal comes from RowSave, when the workstation's own
    // deletion fails. Department and workstation must both still be there, not one without the
    // other.
    EXPECT_FALSE(bound.RowSave());
    EXPECT_EQ(Rows("SELECT plo_id FROM pos_location"), "BAR");
    EXPECT_EQ(Rows("SELECT rfi FROM pos_workstation"), barTill);

    Sql("DELETE FROM sys_users");
    CPOSLocation free;
    ASSERT_TRUE(free.RowDelete(bar)) << Errors();
    ASSERT_TRUE(free.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_location"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_workstation"), "0");
    // Confirms that SHOP did have a workstation, so its absence after the deletion above means
    // something.
    EXPECT_FALSE(shopTill.empty());
}

TEST_F(PointOfSale, OptionListsAndTablesThatDoNotExistYet)
{
    CPOSLocation location;
    COptions warehouses;
    // The warehouse table does not exist yet. The list then holds just the entry for any
    // warehouse, and no SQL error is reported.
    EXPECT_TRUE(location.OnAddOptions("plo_wh", warehouses));
    EXPECT_EQ(Entries(warehouses), "[0=Any]");
    COptions series;
    // An entry placed beforehand shows that a missing series table leaves the caller's list as it
    // was.
    series.Add(std::string("keep"), std::string("Keep"));
    EXPECT_TRUE(location.OnAddOptions("plo_ser1", series));
    EXPECT_EQ(Entries(series), "[keep=Keep]");
    EXPECT_EQ(Errors(), "");
    COptions other;
    EXPECT_FALSE(location.OnAddOptions("plo_descr", other));

    Sql("CREATE TABLE stk_warehouse (rfi INT AUTO_INCREMENT PRIMARY KEY, kwh_id CHAR(15))");
    Sql("INSERT INTO stk_warehouse (kwh_id) VALUES ('W2'), ('W1')");
    COptions filled;
    EXPECT_TRUE(location.OnAddOptions("plo_wh", filled));
    // Sorted by code, not by row id: W1 was inserted second and has id 2, but comes before W2.
    EXPECT_EQ(Entries(filled), "[0=Any][2=W1][1=W2]");

    CDocumentSeries table;
    ASSERT_TRUE(table.CheckSQLTable()) << Errors();
    // For plo_ser1 A and E qualify. B has another type, C is switched off by its 0 in ser_c_mnu_u,
    // and D belongs to entity s. The result is ordered by title, so Bar cash precedes Cash.
    Sql("INSERT INTO doc_series (ser_ent, ser_id, ser_typcod, ser_title, ser_c_mnu_u) VALUES "
        "('c', 'A', 'Sc', 'Cash', '1'), ('c', 'B', 'Wc', 'Returns', '2'), ('c', 'C', 'Sc', 'Old cash', '0'), "
        "('s', 'D', 'Ss', 'Supplier', '1'), ('c', 'E', 'Sc', 'Bar cash', '2')");
    auto IdOf = [this](const char* id) {
        return Rows(std::string("SELECT rfi FROM doc_series WHERE ser_id='") + id + "'");
    };
    COptions cash;
    EXPECT_TRUE(location.OnAddOptions("plo_ser1", cash));
    EXPECT_EQ(Entries(cash), "[" + IdOf("E") + "=Bar cash (E)][" + IdOf("A") + "=Cash (A)]");
    COptions returns;
    EXPECT_TRUE(location.OnAddOptions("plo_ser2", returns));
    EXPECT_EQ(Entries(returns), "[" + IdOf("B") + "=Returns (B)]");

    AddDepartment("SHOP", "Shop");
    AddDepartment("BAR", "Bar");
    CPOSWorkstation workstation;
    COptions departments;
    EXPECT_TRUE(workstation.OnAddOptions("pws_plo", departments));
    EXPECT_EQ(departments.size(), 2u);
    // SHOP was created first, yet BAR leads, so the order does not follow creation.
    EXPECT_EQ(departments.GetValues().front()->second, "BAR");
    EXPECT_FALSE(workstation.OnAddOptions("pws_descr", other));
}

TEST(POSControl, WritesOneTouchButton)
{
    std::string page;
    cgiOutputToString(&page);
    // The leading # makes the first argument an id instead of a class. The title is decoded, &amp;
    // becoming &, the description is escaped, and the info text goes out as the markup it is.
    DrawPOSControl("#btn7", "Tea &amp; Cake", "Tea <hot> & cake", "<b>2</b>", nullptr, "item7");
    cgiOutputToString(nullptr);
    EXPECT_EQ(page,
              "<a id=\"btn7\" title=\"Tea & Cake\" id=\"item7\" href=\"\">"
              "<table class=\"item_cell\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
              "<tr><td colspan=\"2\" class=\"idescr\">Tea &lt;hot&gt; &amp; cake</td></tr>"
              "<tr><td class=\"info\"><b>2</b></td><td class=\"info2\"></td></tr></table></a>");

    page.clear();
    cgiOutputToString(&page);
    // A null title and a null item id leave out their attributes. With the first info empty and
    // the second null, the whole info row is dropped, whereas above one filled cell kept both.
    DrawPOSControl("pos_btn", nullptr, "Water", "", nullptr, nullptr);
    cgiOutputToString(nullptr);
    EXPECT_EQ(page,
              "<a class=\"pos_btn\" href=\"\">"
              "<table class=\"item_cell\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
              "<tr><td colspan=\"2\" class=\"idescr\">Water</td></tr></table></a>");
}
