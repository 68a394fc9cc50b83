// The import screens as real CGI requests of the import_screens program: a layout saved with an
// upload is scanned into mappings, mapped, tested and run once per page; bad uploads are refused
// with their message; layout files go out without paths or passwords and come back under new codes.
#include "import_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kCustomers = "Code;Name;Amount;Day\r\n"
                               "C1;\"Ann; Lee\";1,5;31-12-2014\r\n"
                               "C2;Bob;2;01-01-2015\r\n";

// The fields of the new-layout form, with an upload (no upload when the content is null).
std::vector<FormPart> NewLayout(const std::string& id, const std::string* content, const std::string& separator = ";",
                                const std::string& dateFormat = "dd-mm-yyyy")
{
    std::vector<FormPart> parts = {{"imp_id", id},          {"imp_descr", "Customers"}, {"imp_sepchar", separator},
                                   {"imp_nign", "1"},       {"imp_fmt_dt", dateFormat}, {"imp_fmt_dec", ","},
                                   {"aSave", "Save"}};
    if (content)
        parts.push_back({"imp_file", *content, "customers.csv", "text/csv"});
    return parts;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

class ImportScreens : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.Ok()) << s.Problem(); }
    void TearDown() override { EXPECT_EQ(s.Faults(), ""); }

    // A layout saved with the customers file; its row number.
    std::string SaveLayout(const std::string& id, const std::string& content = kCustomers)
    {
        s.Get("imp:mode=201");
        s.Post(NewLayout(id, &content));
        return s.One("SELECT rfi FROM sys_imp WHERE imp_id='" + id + "'");
    }
    // The editor's fields that send the first three columns to code, name and amount.
    std::vector<FormPart> Mapped(const std::string& layout)
    {
        std::vector<FormPart> parts = {{"sys_iit_ok", "1"}};
        const char* fields[] = {"tim_code", "tim_name", "tim_amount", "tim_day"};
        std::vector<std::string> ids = Split(s.One("SELECT GROUP_CONCAT(rfi ORDER BY iit_ncol) FROM sys_iit WHERE "
                                                   "iit_imp=" + layout), ',');
        for (size_t i = 0; i < ids.size() && i < 4; ++i) {
            parts.push_back({"iit_tab_" + ids[i], "tst_imp"});
            parts.push_back({"iit_col_" + ids[i], fields[i]});
        }
        return parts;
    }
    std::vector<FormPart> With(std::vector<FormPart> parts, const std::string& button)
    {
        parts.push_back({button, "x"});
        return parts;
    }
    std::string Mappings(const std::string& layout)
    {
        return s.One("SELECT GROUP_CONCAT(iit_ncol, ':', iit_name, ':', IFNULL(iit_tab, ''), ':', IFNULL(iit_col, '') ORDER BY "
                     "iit_ncol) "
                     "FROM sys_iit WHERE iit_imp=" + layout);
    }

    ImportSession s;
};

TEST_F(ImportScreens, ALayoutIsScannedMappedTestedAndRunOncePerPage)
{
    const std::string layout = SaveLayout("ABC");
    ASSERT_NE(layout, "<none>");
    EXPECT_EQ(s.One("SELECT imp_ncols, imp_sepchar, imp_mod, imp_ety FROM sys_imp"), "4|;|C|c");
    EXPECT_EQ(Mappings(layout), "1:Code::,2:Name::,3:Amount::,4:Day::");
    const std::string local = s.One("SELECT imp_tmpfile FROM sys_imp");
    EXPECT_EQ(local.rfind(s.Temp() + "/", 0), 0u) << local;
    EXPECT_EQ(ReadWholeFile(local), kCustomers);

    CgiAnswer page = s.Get("imp:mode=120&imp:rfi=" + layout);
    EXPECT_NE(page.body.find("id=\"ImpRec\""), std::string::npos);
    EXPECT_EQ(page.body.find(local), std::string::npos) << "the local path stays on the server";
    EXPECT_EQ(page.body.find("aImport_File"), std::string::npos) << "no run before every column has a destination";
    page = s.Post(With(Mapped(layout), "aUpdate"));
    EXPECT_EQ(Mappings(layout), "1:Code:tst_imp:tim_code,2:Name:tst_imp:tim_name,3:Amount:tst_imp:tim_amount,"
                                "4:Day:tst_imp:tim_day");
    EXPECT_NE(page.body.find("aImport_File"), std::string::npos);

    // A test run shows the rows and stores nothing; a posted path outside the directory is not read.
    TempFolder elsewhere("kelm-import-outside");
    elsewhere.WriteFile("other.csv", "X;outside\n");
    std::vector<FormPart> test = With(Mapped(layout), "aTest");
    test.push_back({"imp_tmpfile", elsewhere / "other.csv"});
    page = s.Post(test);
    EXPECT_NE(page.body.find("Ann; Lee"), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("outside"), std::string::npos);
    EXPECT_NE(page.body.find("Rows processed: <b>3</b>"), std::string::npos) << page.body;
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM tst_imp"), "0");

    page = s.Post(With(Mapped(layout), "aImport_File"));
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(tim_code, '=', tim_name, '=', tim_amount, '=', tim_day ORDER BY rfi) FROM "
                    "tst_imp"),
              "C1=Ann; Lee=1.50000=2014-12-31,C2=Bob=2.00000=2015-01-01");
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_log WHERE log_mode=210"), "2");
    page = s.Repost();
    EXPECT_NE(page.body.find("Bad form state"), std::string::npos);
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM tst_imp"), "2");

    // The delete link of a row acts on the layout being edited only.
    const std::string other = SaveLayout("OTHER");
    s.Get("imp:mode=120&imp:rfi=" + layout);
    s.Get("iit_ncol=1&imp_rfi=" + other);
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_iit WHERE iit_imp=" + other), "4");
    s.Get("iit_ncol=4&imp_rfi=" + layout);
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_iit WHERE iit_imp=" + layout), "3");
}

struct UploadCase {
    const char* name;
    bool withFile;
    std::string content;
    const char* error;
};

TEST_F(ImportScreens, BadUploadsAreRefusedWithTheirMessageAndLeaveNoMappings)
{
    const UploadCase cases[] = {
        {"a control character in the first line", true, "a;b\x01;c\nx;y;z\n", "Invalid characters in stream"},
        {"an empty upload", true, "", "Empty content: customers.csv"},
        {"no upload", false, "", "Field not found"},
        {"UTF-16", true, std::string("\xFF\xFE" "a\0;\0b\0", 8), "The input file is not: ISO-8859-1"},
        {"a UTF-8 byte order mark", true, "\xEF\xBB\xBF" "a;b\n", "The input file is not: ISO-8859-1"},
        {"one column whatever the separator", true, "abc\nxyz\n",
         "The system could not scan any valid columns out from the input file"},
        {"a first line of 100,000 characters", true, std::string(100000, 'a') + ";b\n", "Import failed line 1"},
    };
    int n = 0;
    for (const UploadCase& c : cases) {
        const std::string id = "BAD" + std::to_string(++n);
        s.Get("imp:mode=201");
        CgiAnswer page = s.Post(NewLayout(id, c.withFile ? &c.content : nullptr));
        EXPECT_NE(page.all.find(c.error), std::string::npos) << c.name;
        EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_iit"), "0") << c.name;
        EXPECT_EQ(s.One("SELECT IFNULL(imp_tmpfile, '') FROM sys_imp WHERE imp_id='" + id + "'"), "") << c.name;
    }

    // A layout that does not read is not stored at all.
    s.Get("imp:mode=201");
    const std::string customers = kCustomers;
    CgiAnswer page = s.Post(NewLayout("DOTS", &customers, ";", "yyyy.mm.dd"));
    EXPECT_NE(page.all.find("Invalid date format: yyyy.mm.dd"), std::string::npos);
    s.Get("imp:mode=201");
    page = s.Post(NewLayout("SEP", &customers, "x"));
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_imp WHERE imp_id IN ('DOTS', 'SEP')"), "0");

    // One field with ";" is read again with ","; a trailing separator adds no column.
    const std::string commas = "a,b,c\n1,2,3\n";
    const std::string trailing = "a;b;\n1;2;\n";
    EXPECT_NE(SaveLayout("COMMAS", commas), "<none>");
    EXPECT_NE(SaveLayout("TRAILING", trailing), "<none>");
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(imp_id, ':', imp_sepchar, ':', imp_ncols ORDER BY imp_id) FROM sys_imp WHERE "
                    "imp_id IN ('COMMAS', 'TRAILING')"),
              "COMMAS:,:3,TRAILING:;:2");
}

TEST(ImportScreensUtf8, InvalidUtf8IsRefusedAndAByteOrderMarkSkipped)
{
    ImportSession s(true);
    ASSERT_TRUE(s.Ok()) << s.Problem();
    const std::string invalid = "a;b\n\xC3(;x\n";
    const std::string latin1 = "caf\xE9;b\n";
    const std::string bom = "\xEF\xBB\xBF" "ab;c\xC3\xA9\n1;2\n";
    s.Get("imp:mode=201");
    CgiAnswer page = s.Post(NewLayout("INVALID", &invalid));
    EXPECT_NE(page.all.find("The input file is not: UTF-8"), std::string::npos);
    s.Get("imp:mode=201");
    page = s.Post(NewLayout("LATIN1", &latin1));
    EXPECT_NE(page.all.find("The input file is not: UTF-8"), std::string::npos);
    s.Get("imp:mode=201");
    s.Post(NewLayout("BOM", &bom));
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(iit_name ORDER BY iit_ncol) FROM sys_iit"), "ab,c\xC3\xA9");
    EXPECT_EQ(s.Faults(), "");
}

TEST_F(ImportScreens, ALayoutFileTravelsWithoutPathsOrPasswordsAndComesBackUnderNewCodes)
{
    const std::string layout = SaveLayout("ABC");
    s.Get("imp:mode=120&imp:rfi=" + layout);
    s.Post(With(Mapped(layout), "aUpdate"));
    CgiAnswer file = s.Post(With(Mapped(layout), "aSave_Layout"));
    EXPECT_NE(file.headers.find("filename=\"import_schema_ABC.csv\""), std::string::npos) << file.headers;
    ASSERT_EQ(file.body.rfind("3\r\n", 0), 0u) << file.body;
    EXPECT_EQ(file.body.find(s.Temp()), std::string::npos);
    EXPECT_EQ(Split(file.body, '\n').size(), 7u) << file.body;   // "3", the layout, four mappings, ""

    auto import = [&](const std::string& content) {
        s.Get("imp:mode=210");
        return s.Post({{"sFile", content, "import_schema_ABC.csv", "text/csv"}, {"aImport_Layout", "x"}});
    };
    import(file.body);
    import(file.body);
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(imp_id, ':', imp_ncols, ':', IFNULL(imp_tmpfile, ''), ':', IFNULL(imp_db_pw, '') ORDER BY rfi) FROM "
                    "sys_imp"),
              "ABC:4:" + s.One("SELECT imp_tmpfile FROM sys_imp WHERE imp_id='ABC'") + ":,ABC.1:4::,ABC.1.2:4::");
    const std::string first = s.One("SELECT rfi FROM sys_imp WHERE imp_id='ABC.1'");
    const std::string second = s.One("SELECT rfi FROM sys_imp WHERE imp_id='ABC.1.2'");
    EXPECT_EQ(Mappings(first), Mappings(layout));
    EXPECT_EQ(Mappings(second), Mappings(layout));

    // Lines a layout cannot hold leave nothing behind.
    std::vector<std::string> lines = Split(file.body, '\n');
    std::vector<std::string> row = Split(lines[1], ';');
    auto withLayoutRow = [&](const std::string& id, const std::string& local) {
        std::vector<std::string> changed = row;
        changed[1] = "\"" + id + "\"";
        changed[7] = "\"" + local + "\"";
        std::string text = lines[0] + "\n";
        for (size_t i = 0; i < changed.size(); ++i)
            text += changed[i] + (i + 1 < changed.size() ? ";" : "\n");
        for (size_t i = 2; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        return text;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = file.body;
        text.replace(text.rfind(from), from.size(), to);
        return text;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    const std::string tooLong = withLayoutRow(twenty, "");
    import(tooLong);
    const std::string layouts = s.One("SELECT COUNT(*) FROM sys_imp");
    const std::string mappings = s.One("SELECT COUNT(*) FROM sys_iit");
    const std::string refused[] = {tooLong, replaced("\"tst_imp\"", "\"sys_users\""),
                                   replaced("\"tim_day\"", "\"rfi\"")};
    for (const std::string& content : refused) {
        CgiAnswer page = import(content);
        EXPECT_NE(page.all.find("The Layout could not be saved"), std::string::npos) << content;
        EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_imp"), layouts) << content;
        EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_iit"), mappings) << content;
    }

    // A path brought by a layout file is dropped; deleting the layout deletes no file outside.
    TempFolder elsewhere("kelm-import-outside");
    elsewhere.WriteFile("precious", "keep me");
    import(withLayoutRow("LOCAL", elsewhere / "precious"));
    const std::string imported = s.One("SELECT rfi FROM sys_imp WHERE imp_id='LOCAL'");
    EXPECT_EQ(s.One("SELECT IFNULL(imp_tmpfile, '') FROM sys_imp WHERE rfi=" + imported), "");
    EXPECT_TRUE(s.Database().Execute("UPDATE sys_imp SET imp_tmpfile='" + elsewhere / "precious" + "' WHERE rfi=" +
                                     imported)
                    .empty());
    s.Get("imp:mode=302&imp:rfi=" + imported);
    s.Post({{"aConfirm_Delete", "x"}});
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_imp WHERE rfi=" + imported), "0");
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_iit WHERE iit_imp=" + imported), "0");
    EXPECT_EQ(elsewhere.ReadFile("precious"), "keep me");
}

}  // namespace
