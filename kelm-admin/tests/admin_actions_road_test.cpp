// The administration's changes of data through the real kelm-admin.cgi: each is carried out only by
// the page's own post with its action number. A link (GET) that carries the page's number, or a post
// with the number of another session's page, changes nothing; the page's own post does.

#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include <functional>
#include <string>

namespace {

class AdminActions : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        CopyInclude("kelm-backup.html");
        LayOutApplicationTables();
    }

    static std::string Query(const FormFields& fields)
    {
        std::string query;
        for (const auto& [name, value] : fields)
            query += (query.empty() ? "" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
        return query;
    }
};

TEST_F(AdminActions, OnlyThePagesOwnPostChangesData)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* page;         // the page that offers the action
        FormFields action;        // the button (with its fields) or the link's parameters
        bool link;                // a link that posts its parameters, else the page's form
        const char* check;        // a query over what the action changes
        const char* changed;      // its answer once the page's post was carried out
    };
    const Case cases[] = {
        {"the items' sales tax",
         [&] {
             Sql("DELETE FROM doc_taxes");
             Sql("INSERT INTO doc_taxes (rfi, tax_id, tax, tax_dft, tax_code, tax_s_rsn) VALUES (1, '   21', 21, '1', "
                 "'NORM', '0')");
             Sql("INSERT INTO stk_item (kit_id, kit_tax) VALUES ('     1', 23), ('     2', 23)");
         },
         "sapp=doc_taxes", {{"modivat", "1"}, {"oldtax", "23.00"}, {"newtax", "21.00"}}, true,
         "SELECT GROUP_CONCAT(ROUND(kit_tax)) FROM stk_item", "21,21"},
        {"the company's configuration",
         [&] {
             Sql("UPDATE sys_company SET cmp_taxid='PT 501 234', cmp_country='FR', cmp_adr_1='Rua A', "
                 "cmp_page_top='12mm', cmp_phone='555' WHERE rfi=1");
         },
         "sapp=sys_company&home=1", {{"cfgwiz4", "1"}, {"cmp_phone", "777"}}, false,
         "SELECT cmp_phone FROM sys_company WHERE rfi=1", "777"},
        {"every user's drafts",
         [&] { Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_s_tmp) VALUES ('Ic', '2'), ('Ic', '1'), ('Ic', '0')"); },
         "sapp=02&home=1", {{"aDelete_All_Drafts_of_Documents", "1"}}, false,
         "SELECT COUNT(*) FROM doc_c_dhd", "1"},
        {"the system log",
         [] {},
         "sapp=02&home=1", {{"aErase_System_Log", "1"}}, false,
         "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND table_name='sys_log_0000'",
         "1"},
        {"the usage data",
         [&] { Sql("INSERT INTO sys_rels (rel_usr, rel_tab) VALUES (99, 'stk_item')"); },
         "sapp=02&home=1", {{"aClear_Usage_Data", "1"}}, false, "SELECT COUNT(*) FROM sys_rels", "0"},
    };
    CgiBrowser admin = SignedIn();
    CgiBrowser other = SignedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        const std::string before = Rows(c.check);
        ASSERT_NE(before, c.changed);

        // A link or another site's page sends the action with the number of the user's page.
        admin.Get(c.page);
        admin.Get(std::string(c.page) + "&bFmDat=1618&" + Query(c.action));
        EXPECT_EQ(Rows(c.check), before) << "by GET";

        // A post with the number of another session's page.
        other.Get(c.page);
        admin.Get(c.page);
        admin.UseActionNumber(other.ActionNumber());
        if (c.link)
            admin.PostLink(Query(c.action));
        else
            admin.Post(c.action);
        EXPECT_EQ(Rows(c.check), before) << "by a foreign number";

        // The page's own post.
        const BrowserAnswer own = admin.Get(c.page);
        const BrowserAnswer done = c.link ? admin.PostLink(Query(c.action)) : admin.Submit(own, c.action);
        EXPECT_EQ(Rows(c.check), c.changed) << Canvas(done.body);
        // The same post once more finds its number spent.
        if (!c.link) {
            // (The warning's text travels in its control's attribute.)
            EXPECT_NE(admin.Repost().body.find("Invalid request"), std::string::npos);
        }
    }
    EXPECT_EQ(admin.Faults() + other.Faults(), "");
}

// The clean database replaces the live one: neither a link nor another session's number brings it
// back, the page's own post does.
TEST_F(AdminActions, TheCleanDatabaseComesBackOnlyByThePagesPost)
{
    CgiBrowser admin = SignedIn();
    CgiBrowser other = SignedIn();
    const BrowserAnswer first = admin.Get("sapp=02&home=1");
    const BrowserAnswer download = admin.Submit(first, {{"aCreate_Backup", "1"}});
    ASSERT_NE(download.body.find("Dump completed on"), std::string::npos);
    m_tree.WriteFile("temp/A-" + m_db.Name() + "-1.kbk", download.body);
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('     1', 'Made after the backup')");
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('DemoExamples', '1')");

    admin.Get("sapp=02&home=1");
    admin.Get("sapp=02&home=1&bFmDat=1618&aRestore_Clean_Database=1");
    other.Get("sapp=02&home=1");
    admin.Get("sapp=02&home=1");
    admin.UseActionNumber(other.ActionNumber());
    admin.Post({{"aRestore_Clean_Database", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "1");

    const BrowserAnswer offered = admin.Get("sapp=02&home=1");
    admin.Submit(offered, {{"aRestore_Clean_Database", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0");
    EXPECT_EQ(admin.Faults() + other.Faults(), "");
}

}  // namespace
