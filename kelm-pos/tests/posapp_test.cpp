// The application object of kelm-pos through real requests: the sale page's styles from the
// settings row (out-of-range sizes and colours that are no colour fall back to the defaults), and
// the check of the point-of-sale tables against the stored "POSVersion".

#include "pos_program_fixture.h"

#include <dirent.h>

#include <string>

namespace {

class POSApp : public POSProgramTest {
protected:
    void Settings(const std::string& height, const std::string& letter, const std::string& article)
    {
        Sql("DELETE FROM sys_posconfig");
        Sql("INSERT INTO sys_posconfig (poscfg_height, poscfg_letter, poscfg_color_art, poscfg_color_srv) VALUES (" +
            height + ", " + letter + ", '" + article + "', 'AB12CD')");
    }
    // Every diagnostics trace the requests so far have written.
    std::string Traces()
    {
        std::string all;
        const std::string folder = m_tree.Root() + "/temp";
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.rfind("log-", 0) == 0)
                    all += ReadWholeFile(folder + "/" + name);
            }
            closedir(dir);
        }
        return all;
    }
    // A request that checks the tables unforced: a back-office call lands on the home page.
    BrowserAnswer UnforcedCheck() { return m_pos.Get("boffice=1&diag=1"); }
};

TEST_F(POSApp, StylesFollowTheSettingsWithinTheirBounds)
{
    struct {
        const char* height;
        const char* letter;
        const char* article;
        const char* views;      // height of the views
        const char* items;      // height of the items view
        const char* buttons;    // article buttons
        const char* colour;
    } cases[] = {
        {"1200", "10", "00FF00", "{height:1100px}", "#items_view{height:480px}", "{width:138pt;height:62pt}", "#00FF00"},
        {"700", "12", "abcdef", "{height:600px}", "#items_view{height:400px}", "{width:166pt;height:74pt}", "#abcdef"},
        {"300", "5", "F2E;}<", "{height:540px}", "#items_view{height:340px}", "{width:138pt;height:62pt}", "#D9E0CA"},
        {"1300", "19", "12345", "{height:540px}", "#items_view{height:340px}", "{width:138pt;height:62pt}", "#D9E0CA"},
        {"-5", "-5", "", "{height:540px}", "#items_view{height:340px}", "{width:138pt;height:62pt}", "#D9E0CA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " / " + c.letter);
        Settings(c.height, c.letter, c.article);
        const std::string style = Between(m_pos.Get("").body, "<style>", "</style>");
        EXPECT_NE(style.find("#controls_view " + std::string(c.views)), std::string::npos) << style;
        EXPECT_NE(style.find(c.items), std::string::npos) << style;
        EXPECT_NE(style.find("a.product,a.service" + std::string(c.buttons)), std::string::npos) << style;
        EXPECT_NE(style.find("a.product{background-color:" + std::string(c.colour) + "}"), std::string::npos) << style;
        EXPECT_NE(style.find("a.service{background-color:#AB12CD}"), std::string::npos) << style;
    }
}

TEST_F(POSApp, TablesAreCheckedOnlyBelowTheStoredVersionOrWhenForced)
{
    // The back-office call after the sign-in checked them and stored the running version.
    const std::string current = Rows("SELECT par_value FROM sys_params WHERE par_name='POSVersion'");
    EXPECT_NE(current, "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND "
                   "table_name IN ('sys_posconfig','pos_dashboard')"),
              "2");

    UnforcedCheck();
    EXPECT_EQ(Traces().find("pos_dashboard"), std::string::npos) << "current version: no table checked";

    Sql("DROP TABLE pos_dashboard");
    Sql("UPDATE sys_params SET par_value='0.9' WHERE par_name='POSVersion'");
    UnforcedCheck();
    EXPECT_NE(Traces().find("pos_dashboard"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND "
                   "table_name='pos_dashboard'"),
              "1");
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name='POSVersion'"), current);

    // The configuration opened from the menu checks them whatever the version.
    Sql("DROP TABLE pos_dashboard");
    m_pos.Get("posmnu=9000");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND "
                   "table_name='pos_dashboard'"),
              "1");
}

TEST_F(POSApp, AFailedCheckReportsAndKeepsTheOldVersion)
{
    // A view cannot be altered into the table.
    Sql("DROP TABLE pos_dashboard");
    Sql("CREATE VIEW pos_dashboard AS SELECT 1 AS pdb_plo");
    Sql("UPDATE sys_params SET par_value='0.9' WHERE par_name='POSVersion'");
    const BrowserAnswer answer = m_pos.Get("boffice=1");
    EXPECT_TRUE(Has(answer, "Configuration")) << answer.body;
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name='POSVersion'"), "0.9");
    Sql("DROP VIEW pos_dashboard");
}

}  // namespace
