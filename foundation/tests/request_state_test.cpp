// Version, languages, request variables and flags, customer display, saving temporary files and the
// diagnostics view of the request.
#include "cgi_form.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

// Drives process-wide setters and reads the result back through the matching getters, with no
// fixture to reset anything between cases. What one case sets can therefore be seen by the next in
// the same process. The language and customer display cases count on nothing having been set
// before them. The dump cases empty the form entries first, then capture the page in a string and
// afterwards put output and diagnostics mode back.
TEST(VersionTest, BuildTextGivesVersionTextAndNumber) {
    struct {
        const char* build;
        const char* text;
        unsigned number;
    } cases[] = {{"51.01.018", "5.1.01.018", 50101018u},
                 {"51.02", "5.1.02", 50102000u},
                 {"60", "6.0", 60000000u},
                 {"51.00.007", "5.1.00.007", 50100007u}};
    for (const auto& c : cases) {
        SetVersionInfo(c.build, "db7", nullptr);
        EXPECT_STREQ(GetVersionID(), c.text) << c.build;
        EXPECT_EQ(GetVersionInt(), c.number) << c.build;
        EXPECT_STREQ(VarGet("build"), c.text);
        EXPECT_STREQ(GetBuildID(), c.build);
        EXPECT_STREQ(GetDBBuildID(), "db7");
    }
}

TEST(LanguageTest, IdsDefaultToEnglishAndAreCut) {
    EXPECT_STREQ(GetLangID(), "EN.US");
    EXPECT_STREQ(GetDocLangID(), "EN.US");
    SetLangID("");
    EXPECT_STREQ(GetLangID(), "EN.US");
    SetLangID("PT.PT");
    EXPECT_STREQ(GetLangID(), "PT.PT");
    // 19 letters go in and the first 15 come back.
    SetLangID("ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(GetLangID(), "ABCDEFGHIJKLMNO");
    SetDocLangID("FR.FR");
    EXPECT_STREQ(GetDocLangID(), "FR.FR");
}

TEST(RequestStateTest, VariablesAndFlags) {
    EXPECT_STREQ(VarGet("never"), "");
    VarSet("a", "12abc");
    EXPECT_EQ(VarGetN("a"), 12);
    VarSetN("n", -5);
    EXPECT_STREQ(VarGet("n"), "-5");
    VarSetBool("b", true);
    EXPECT_STREQ(VarGet("b"), "1");
    EXPECT_TRUE(VarGetBool("b"));
    VarSetString("b", std::string("0"));
    EXPECT_FALSE(VarGetBool("b"));

    SetAjaxRunning(true);
    SetAtHome(true);
    SetFormDataSubmited(true);
    EnablePDFOutput(true);
    SetDatabaseInitialization(1);
    EXPECT_TRUE(AjaxRunning() && AtHome() && FormDataSubmited() && IsPrintToFilter());
    EXPECT_EQ(DatabaseInitialization(), 1);
    EXPECT_EQ(GetDatabase(), nullptr);

    // The fallback 7 is returned when there is no second word or it holds no digit. Otherwise its
    // first run of digits counts, so "b12c" gives 12, and a tab separates words as a blank does.
    EXPECT_EQ(GetTokenArg("word", 7), 7u);
    EXPECT_EQ(GetTokenArg("word 30", 7), 30u);
    EXPECT_EQ(GetTokenArg("word x", 7), 7u);
    EXPECT_EQ(GetTokenArg("a\tb12c", 7), 12u);
}

TEST(RequestStateTest, CustomerDisplayKeepsTheFirstText) {
    // The empty text is kept as one blank and already counts as the first, so the total sent next
    // is dropped. The flag selects a separate buffer, which still accepts its own first text, cut
    // to 40 characters.
    SendToCustomerDisplay("", false);
    SendToCustomerDisplay("Total 12.50", false);
    EXPECT_STREQ(GetCustomerDisplayBuffer(false), " ");
    std::string longLine(50, 'x');
    SendToCustomerDisplay(longLine.c_str(), true);
    SendToCustomerDisplay("later", true);
    EXPECT_EQ(std::string(GetCustomerDisplayBuffer(true)), std::string(40, 'x'));
}

TEST(TempFileTest, SaveTempFileWritesOrReportsADiskError) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / ("kelm-save-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    ClearErrors();
    std::string name = dir + "/out.bin";
    // The NUL in the middle shows that the given size decides what is written, not the end of a C
    // string.
    EXPECT_TRUE(SaveTempFile("a\0b", 3, name));
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("a\0b", 3));

    std::string missing = dir + "/no/such/dir/f";
    EXPECT_FALSE(SaveTempFile("x", 1, missing));
    // Zero bytes are refused even though this path is writable.
    EXPECT_FALSE(SaveTempFile("x", 0, name));
    unsigned highest = 0;
    StringArray errors;
    EXPECT_TRUE(GetErrors(&highest, errors));
    EXPECT_EQ(highest, 4u);
    EXPECT_EQ(errors.front(), "Disk error: " + missing);
    fs::remove_all(dir);
}

TEST(DumpCgiEntriesTest, ListsEachNameOnceAndMasksSecrets) {
    FreeFormEntries();
    std::string q = "usr_code=<b>&usr_pw=hunter2&auth_pass=x&epc_authcode=y&cmp_ta_ws_aut=z&usr_code=2&note=a%0D%0Ab";
    ASSERT_EQ(ParseQueryFormInput(q.data(), q.size()), FormParse::parsed);
    FormPartDetails upload;
    upload.contentType = "text/plain";
    // The file need not exist, because the expected row shows only the recorded size and type.
    upload.tempFileName = "/nonexistent/kelm-test";
    upload.fileSize = 12;
    ASSERT_TRUE(FormEntries().Add("file", "", upload));

    std::string page;
    cgiOutputToString(&page);
    SetDiagnosticsMode(0);
    DumpCGIEntries();
    EXPECT_EQ(page, "");
    SetDiagnosticsMode(1);
    DumpCGIEntries();
    cgiOutputToString(nullptr);
    SetDiagnosticsMode(0);
    FreeFormEntries();

    // Skips the first row, whose path depends on the environment; 14 is the length of the searched
    // text.
    std::string rows = page.substr(page.find("</b></td></tr>") + 14);
    // The repeated usr_code shows only its first value, and the line break in note is dropped.
    EXPECT_EQ(rows,
              "<tr><td>usr_code</td><td><b>&lt;b&gt;</b></td></tr>"
              "<tr><td>usr_pw</td><td><b>********</b></td></tr>"
              "<tr><td>auth_pass</td><td><b>********</b></td></tr>"
              "<tr><td>epc_authcode</td><td><b>********</b></td></tr>"
              "<tr><td>cmp_ta_ws_aut</td><td><b>********</b></td></tr>"
              "<tr><td>note</td><td><b>ab</b></td></tr>"
              "<tr><td>file</td><td><b>File 12 Bytes; ContentType=text/plain</b></td></tr>");
    // Searching backwards from position 0 can match only at the start of the page.
    EXPECT_EQ(page.rfind("<tr><td colspan=\"2\"><b>KELM_PATH: '", 0), 0u);
}

TEST(DumpCgiEntriesTest, HighModesShowTheLogFileInert) {
    namespace fs = std::filesystem;
    std::string path = (fs::temp_directory_path() / ("kelm-dumplog-" + std::to_string(::getpid()))).string();
    // The temporary stream closes at the end of this statement, so the log is on disk before the
    // dump reads it.
    std::ofstream(path) << "main.cpp: 3 - SELECT 1\nx.cpp: 4 - </textarea><script>\n";
    VarSet("fileLog", path.c_str());
    FreeFormEntries();
    std::string page;
    cgiOutputToString(&page);
    SetDiagnosticsMode(4);
    DumpCGIEntries();
    SetDiagnosticsMode(0);
    cgiOutputToString(nullptr);
    std::string log = page.substr(page.find("<tr><td colspan=\"2\"><textarea"));
    // Each log line is followed by an extra line break, and its markup is escaped so that it
    // cannot close the textarea.
    EXPECT_EQ(log,
              "<tr><td colspan=\"2\"><textarea rows=\"20\" id=\"logtext1\">"
              "main.cpp: 3 - SELECT 1\n\nx.cpp: 4 - &lt;/textarea&gt;&lt;script&gt;\n\n</textarea></td></tr>");
    fs::remove(path);
}
