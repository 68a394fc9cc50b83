// The user parameters, courier configurations and departments screens through the real
// kelm-admin.cgi: only "usr_" parameters are shown or changed, the description length is kept
// between 40 and 80, a courier configuration an export row uses is not deleted, and a department's
// logo replaces its other kinds.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"

#include "couriers.h"
#include "params.h"
#include "pos.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Only the leading bytes look like an image; the rest is filler text, which is enough for the
// uploads below to be stored.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg-body";
const std::string kGif = "GIF89a" + std::string("gif-body");

class AdminTables : public AdminProgramTest {
protected:
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    // The modify form of a record posted with the fields changed and Save.
    BrowserAnswer SaveRecord(CgiBrowser& admin, const std::string& open, const FormFields& changed)
    {
        // The form is fetched first so that the post carries the fields the page itself would
        // send, with the values stored now.
        const BrowserAnswer form = admin.Get(open);
        FormFields fields;
        // A field about to be changed is left out of the copy. Otherwise its name would be posted
        // twice, once with the stored value and once with the new one.
        for (const auto& field : PageForm(form.body)) {
            bool replaced = false;
            for (const auto& change : changed)
                replaced = replaced || change.first == field.first;
            if (!replaced)
                fields.push_back(field);
        }
        // Changes are added whether or not the form has such a field, which lets a test post a
        // crafted name.
        for (const auto& change : changed)
            fields.push_back(change);
        fields.push_back({"aSave", "Save"});
        return admin.Post(fields);
    }

    std::string Param(const std::string& name)
    {
        // The name goes into the statement unquoted, so pass only plain literals without
        // apostrophes.
        return Rows("SELECT par_value FROM sys_params WHERE par_name='" + name + "'");
    }
    std::string ParamRow(const std::string& name)
    {
        return Rows("SELECT rfi FROM sys_params WHERE par_name='" + name + "'");
    }
    // The company's database id, as the programs name files with it.
    std::string DbId() const
    {
        const std::string& name = m_db.Name();
        // The prefix counts only at the start of the name: "kelm_ab" gives "ab", while "shop"
        // gives "_shop".
        return name.rfind("kelm_", 0) == 0 ? name.substr(5) : "_" + name;
    }
    std::string Images() const
    {
        std::vector<std::string> names = NamesIn(m_tree.Root() + "/images");
        // A folder listing has no promised order; sorting makes the joined text comparable. Files
        // without the doclogo_ prefix are skipped.
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            if (name.rfind("doclogo_", 0) == 0)
                text += name + ";";
        return text;
    }
};

TEST_F(AdminTables, TheParametersScreenShowsAndChangesOnlyUserParameters)
{
    // In a LIKE pattern an unescaped underscore matches any one character, so 'usr_%' would also
    // find usrXwild. The name secret_x lacks the prefix altogether.
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('secret_x', 'keep'), ('usrXwild', 'keep')");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer list = admin.Get("sapp=sys_params&home=1");
    const std::string canvas = Canvas(list.body);
    EXPECT_NE(canvas.find("usr_descr_length"), std::string::npos) << canvas;
    EXPECT_EQ(canvas.find("secret_x"), std::string::npos);
    EXPECT_EQ(canvas.find("usrXwild"), std::string::npos) << "the LIKE underscore is no wildcard";
    EXPECT_EQ(canvas.find("par:mode=201"), std::string::npos) << "no new parameter";
    const std::string row = ParamRow("usr_descr_length");
    // Without a row number the addresses built below would open no record, so the test stops here.
    ASSERT_NE(row, "");

    // Values outside the range move to the nearer bound: 120 becomes 80 and 10 becomes 40. A text
    // with no number ends at the lower bound, and 60 is stored as typed.
    struct {
        const char* typed;
        const char* stored;
    } lengths[] = {{"120", "80"}, {"10", "40"}, {"60", "60"}, {"many", "40"}};
    for (const auto& length : lengths) {
        SCOPED_TRACE(length.typed);
        SaveRecord(admin, "sapp=sys_params&par:mode=202&par:rfi=" + row, {{"par_value", length.typed}});
        EXPECT_EQ(Param("usr_descr_length"), length.stored);
    }
    // A crafted name does not rename the row; a crafted record number of another parameter is refused.
    SaveRecord(admin, "sapp=sys_params&par:mode=202&par:rfi=" + row,
               {{"par_name", "secret_x"}, {"par_value", "50"}});
    // The value did change to 50, which shows that the post was accepted and only the name in it
    // was ignored.
    EXPECT_EQ(Rows("SELECT par_name, par_value FROM sys_params WHERE rfi=" + row), "usr_descr_length|50");
    const BrowserAnswer crafted =
        SaveRecord(admin, "sapp=sys_params&par:mode=202&par:rfi=" + ParamRow("secret_x"), {{"par_value", "gone"}});
    EXPECT_EQ(Param("secret_x"), "keep");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AdminTables, ACourierConfigurationThatAnExportRowUsesIsNotDeleted)
{
    LayOut(CShippingConfigCTT());
    LayOut(CShippingCTT());
    // Emptying the table first leaves exactly the configurations 1 and 2, whatever LayOut put
    // there.
    Sql("DELETE FROM shipping_ctt_cfg");
    Sql("INSERT INTO shipping_ctt_cfg (rfi) VALUES (1), (2)");
    // This export row points to configuration 1, so 2 is the one free to be deleted.
    Sql("INSERT INTO shipping_ctt (shp1_cfg) VALUES (1)");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer list = admin.Get("sapp=shipping_ctt_cfg&home=1");
    // The closing quote ends the number, so that a link to row 10 could not pass for one to row 1.
    // The ampersands are written as the page's HTML escapes them.
    EXPECT_FALSE(Has(list, "cfg1:mode=302&amp;cfg1:rfi=1\"")) << Canvas(list.body);
    EXPECT_TRUE(Has(list, "cfg1:mode=302&amp;cfg1:rfi=2\"")) << Canvas(list.body);

    // Row 1 has no delete link in the list, so its address is typed here to reach the deletion
    // anyway. The post names no row itself, so the Get that opens the record has to come before
    // it.
    for (const char* row : {"1", "2"}) {
        admin.Get(std::string("sapp=shipping_ctt_cfg&cfg1:mode=302&cfg1:rfi=") + row);
        admin.Post({{"aConfirm_Delete", "1"}});
    }
    // Row 2 being gone shows that these two steps do delete, so row 1 survived because it is in
    // use.
    EXPECT_EQ(Rows("SELECT rfi FROM shipping_ctt_cfg ORDER BY rfi"), "1");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AdminTables, ADepartmentLogoReplacesItsOtherKindsAndARefusedOneKeepsTheRow)
{
    LayOut(CPOSLocation());
    Sql("DELETE FROM pos_location");
    // The row number is fixed at 7 because the logo's file name ends with it.
    Sql("INSERT INTO pos_location (rfi, plo_id, plo_descr) VALUES (7, 'D7', 'Shop')");
    CgiBrowser admin = SignedIn();
    // Each upload sends its own description, so the stored row tells which upload was last
    // accepted.
    auto upload = [&](const std::string& bytes, const std::string& type, const std::string& descr) {
        const BrowserAnswer form = admin.Get("sapp=pos_location&plo:mode=202&plo:rfi=7");
        std::vector<FormPart> parts;
        for (const auto& field : PageForm(form.body))
            if (field.first != "plo_descr")
                parts.push_back({field.first, field.second});
        parts.push_back({"plo_descr", descr});
        // The file name "logo" has no extension, so the .jpg or .gif of the stored name must come
        // from the type or the bytes sent.
        parts.push_back({"plo_logo_doc", bytes, "logo", type});
        parts.push_back({"aSave", "Save"});
        return admin.PostMultipart(parts);
    };
    upload(kJpeg, "image/jpeg", "Shop 1");
    EXPECT_EQ(Images(), "doclogo_" + DbId() + "-7.jpg;");
    upload(kGif, "image/gif", "Shop 2");
    // Images lists every logo in the folder, so a leftover -7.jpg would show up here as a second
    // entry.
    EXPECT_EQ(Images(), "doclogo_" + DbId() + "-7.gif;");
    EXPECT_EQ(Rows("SELECT plo_descr, plo_logo_doc FROM pos_location WHERE rfi=7"),
              "Shop 2|doclogo_" + DbId() + "-7.gif");

    // The size is one byte more than 5000 * 1024 = 5120000, and the page must state it.
    const BrowserAnswer refused = upload(std::string(5120001, 'x'), "image/png", "Shop 3");
    EXPECT_TRUE(Has(refused, "5120001 Bytes")) << Canvas(refused.body);
    const BrowserAnswer pdf = upload("%PDF-1.4", "application/pdf", "Shop 4");
    // Still "Shop 2", not "Shop 3" or "Shop 4": a refused logo holds back the other fields posted
    // with it as well.
    EXPECT_EQ(Rows("SELECT plo_descr, plo_logo_doc FROM pos_location WHERE rfi=7"),
              "Shop 2|doclogo_" + DbId() + "-7.gif");
    EXPECT_EQ(Images(), "doclogo_" + DbId() + "-7.gif;");

    // A new department is stored first: its logo's name carries its own row number.
    const BrowserAnswer form = admin.Get("sapp=pos_location&plo:mode=201");
    // The upload helper opens row 7 only, so the parts for a new record are put together here,
    // with plo_id replaced too.
    std::vector<FormPart> parts;
    for (const auto& field : PageForm(form.body))
        if (field.first != "plo_id" && field.first != "plo_descr")
            parts.push_back({field.first, field.second});
    parts.push_back({"plo_id", "D8"});
    parts.push_back({"plo_descr", "Annex"});
    parts.push_back({"plo_logo_doc", kJpeg, "logo", "image/jpeg"});
    parts.push_back({"aSave", "Save"});
    admin.PostMultipart(parts);
    // The database hands out the number, so it is read back and used to build the expected file
    // name.
    const std::string added = Rows("SELECT rfi FROM pos_location WHERE plo_id='D8'");
    ASSERT_NE(added, "");
    EXPECT_EQ(Rows("SELECT plo_logo_doc FROM pos_location WHERE plo_id='D8'"),
              "doclogo_" + DbId() + "-" + added + ".jpg");
    // Department 7 keeps its own logo beside the new one. Names sort as text, so 7 stands before a
    // following number such as 8.
    EXPECT_EQ(Images(), "doclogo_" + DbId() + "-7.gif;doclogo_" + DbId() + "-" + added + ".jpg;");
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
