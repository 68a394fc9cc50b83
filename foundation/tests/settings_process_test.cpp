// Settings, installation paths, temporary names, the header block and the diagnostics log, each in
// a fresh process inside its own installation tree.
#include "cgi_process.h"
#include "test_cgi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Compares what the probe program prints with exact expected text. Each test lays out an
// InstallationTree, writes any configuration files the case needs, and hands RunProbe that tree,
// an environment based on kRequest and a list of questions such as "dirpath:3:a.tmp". The answers
// come back in ProcessResult::out in the order asked. Memory ends with each process, so only what
// lies in the tree can pass from one run to the next.
const std::map<std::string, std::string> kRequest = {{"REQUEST_METHOD", "GET"},
                                                     {"SCRIPT_NAME", "/cgi-bin/probe.cgi"}};

// Takes env by value, so kRequest stays unchanged for the next call. An entry of more replaces one
// of the same name: the URL case below passes its own SCRIPT_NAME in place of /cgi-bin/probe.cgi.
std::map<std::string, std::string> With(std::map<std::string, std::string> env,
                                        const std::map<std::string, std::string>& more) {
    for (const auto& [name, value] : more) env[name] = value;
    return env;
}

}  // namespace

TEST(SettingsProcess, EnvironmentWinsAndOnlyABlankEndsAName) {
    InstallationTree tree;
    // Neither a tab nor '=' ends a name, so TABBED and GLUED are not found, and asking for the
    // whole line does not find them either. The ESCAPED line holds a\&b, three blanks and a
    // carriage return, and must come back as a&b. EMPTY has no blank and counts as not set, while
    // the line starting with a blank has the empty name and the value leadingblank.
    tree.WriteFile("www/cgi-bin/.htquorin",
                   "# settings of this installation\n"
                   "KELM_DB_HOST = filehost\n"
                   "KELM_DB_USER = fileuser\n"
                   "TABBED\t=\tvalue\n"
                   "GLUED=value\n"
                   "ESCAPED a\\&b   \r\n"
                   "EMPTY\n"
                   " leadingblank\n");
    // Found through KELM_SETTINGS_FILE below. Both files name KELM_DB_USER, and the value given
    // here must win.
    tree.WriteFile("installation-settings", "KELM_DB_USER installationuser\nKELM_DB_NAME kelm_acme\n");
    auto env = With(kRequest, {{"KELM_DB_HOST", "envhost"},
                               {"KELM_SETTINGS_FILE", tree.Root() + "/installation-settings"}});
    // KELM_DB_HOST and ESCAPED are asked twice in one process, so a lookup that spoiled its stored
    // value, for instance by unescaping it again, would show in the second answer.
    ProcessResult r = RunProbe(tree, env, "",
                               {"setting:KELM_DB_USER", "setting:KELM_DB_HOST", "setting:KELM_DB_HOST",
                                "setting:TABBED", "setting:TABBED\t=\tvalue", "setting:GLUED",
                                "setting:GLUED=value", "setting:ESCAPED", "setting:ESCAPED", "setting:EMPTY",
                                "setting:", "setting:NOWHERE"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out,
              "setting KELM_DB_USER=[installationuser]\n"
              "setting KELM_DB_HOST=[envhost]\n"
              "setting KELM_DB_HOST=[envhost]\n"
              "setting TABBED=none\n"
              "setting TABBED\t=\tvalue=none\n"
              "setting GLUED=none\n"
              "setting GLUED=value=none\n"
              "setting ESCAPED=[a&b]\n"
              "setting ESCAPED=[a&b]\n"
              "setting EMPTY=none\n"
              "setting =[leadingblank]\n"
              "setting NOWHERE=none\n");
}

TEST(SettingsProcess, DirPathGivesNativePathsUnderTheRoot) {
    InstallationTree tree;
    // Only the path of this outer tree is used, as the root that the cases configure. The probe
    // runs in a different tree, so an expected path can come only from the configuration and not
    // from where the program lies.
    const std::string& root = tree.Root();
    struct Case {
        const char* what;
        std::string quorinCfg;   // "" = no file
        // Added over kRequest by With, so a case lists only what differs.
        std::map<std::string, std::string> env;
        std::vector<std::string> questions;
        // The answers show the rules: a trailing slash or blank on the root is dropped, and a
        // backslash in a name becomes a slash. With the web directory "." the www part disappears,
        // so www/images/a.gif gives images/a.gif under the root. KELM_TEMP_DIR also moves relative
        // paths that start with temp/, and the database name kelm_acme gives the directory acme.
        std::string expected;
    } cases[] = {
        {"root from quorin.cfg", root + "/ \n", {{"KELM_PATH", "/elsewhere"}},
         {"dirpath:0", "dirpath:3:a.tmp", "dirpath:2:x\\y.cgi", "relpath:www/images/a.gif"},
         "dirpath [" + root + "]\ndirpath [" + root + "/temp/a.tmp]\ndirpath [" + root +
             "/www/cgi-bin/x/y.cgi]\nrelpath [" + root + "/www/images/a.gif]\n"},
        {"root from KELM_PATH, web directory '.'", "", {{"KELM_PATH", root}, {"KELM_WWW_DIR", "."}},
         {"dirpath:1", "dirpath:4:print.js", "relpath:www/images/a.gif"},
         "dirpath [" + root + "]\ndirpath [" + root + "/includes/print.js]\nrelpath [" + root +
             "/images/a.gif]\n"},
        {"temporary directory setting, company directories", root + "\n",
         {{"KELM_TEMP_DIR", root + "/t/"}, {"KELM_DB_NAME", "kelm_acme"}},
         {"dirpath:3:f.tmp", "relpath:temp/g.tmp", "dirpath:7", "dirpath:9:d.pdf"},
         "dirpath [" + root + "/t/f.tmp]\nrelpath [" + root + "/t/g.tmp]\ndirpath [" + root +
             "/acme]\ndirpath [" + root + "/documents/acme/d.pdf]\n"},
        {"empty quorin.cfg falls back to KELM_PATH", " \n", {{"KELM_PATH", root + "/"}}, {"dirpath:0", "dirpath:8:x.png"},
         "dirpath [" + root + "]\ndirpath [" + root + "/images/x.png]\n"},
        {"no configuration at all", "", {}, {"dirpath:0", "dirpath:1"}, "dirpath [../..]\ndirpath [../../www]\n"},
        {"URL kinds keep slashes", root + "\n",
         {{"SERVER_NAME", "shop.example"}, {"SERVER_PORT", "8080"}, {"SCRIPT_NAME", "/app/cgi-bin/main.cgi"}},
         {"dirpath:11:logo.png"}, "dirpath [http://shop.example:8080/app/logo.png]\n"},
    };
    for (const Case& c : cases) {
        InstallationTree own;
        // An empty text writes no file at all, so the case of a file without a path has to use "
        // \n".
        if (!c.quorinCfg.empty()) own.WriteFile("quorin.cfg", c.quorinCfg);
        ProcessResult r = RunProbe(own, With(kRequest, c.env), "", c.questions);
        EXPECT_EQ(r.exitStatus, 0) << c.what << r.err;
        EXPECT_EQ(r.out, c.expected) << c.what;
    }
}

TEST(SettingsProcess, TwoRequestsGetDistinctTemporaryFiles) {
    InstallationTree tree;
    tree.WriteFile("quorin.cfg", tree.Root());
    ProcessResult first = RunProbe(tree, kRequest, "", {"tempname:body"});
    ProcessResult second = RunProbe(tree, kRequest, "", {"tempname:body"});
    std::string a = Between(first.out, "[", "]"), b = Between(second.out, "[", "]");
    EXPECT_NE(a, b);
    // rfind with position 0 tests only whether the name starts with this text. The part that
    // differs between requests may follow it.
    EXPECT_EQ(a.rfind(tree.Root() + "/temp/body-_rorududaze-probe.cg-", 0), 0u) << a;
    struct stat info;
    EXPECT_EQ(stat(a.c_str(), &info), 0) << "the name is reserved by an empty file";
    EXPECT_EQ(stat(b.c_str(), &info), 0);
    // Exactly one file per request: a helper file left behind in the temporary directory would
    // fail here too.
    EXPECT_EQ(tree.FilesIn(tree.Temp()).size(), 2u);
}

// The cookies a and b are not set here but come from the probe. KELM_UTF8 changes only the
// charset, and the download form carries neither cookies nor charset. The empty line at the end
// closes the block, so a missing or extra line end would damage the response.
TEST(SettingsProcess, HeaderBlockIsByteExact) {
    struct Case {
        const char* utf8;
        const char* question;
        std::string expected;
    } cases[] = {
        {"1", "header",
         "Set-cookie: a=1; Max-Age=100000000; \r\nSet-cookie: b=2; Max-Age=100000000; \r\n"
         "Content-Type: text/html; charset=\"UTF-8\"\r\n\r\n"},
        {"0", "header",
         "Set-cookie: a=1; Max-Age=100000000; \r\nSet-cookie: b=2; Max-Age=100000000; \r\n"
         "Content-Type: text/html; charset=\"ISO-8859-1\"\r\n\r\n"},
        {"1", "header-download", "Content-Type: binary/octet-stream\r\n\r\n"},
    };
    for (const Case& c : cases) {
        InstallationTree tree;
        ProcessResult r = RunProbe(tree, With(kRequest, {{"KELM_UTF8", c.utf8}}), "", {c.question});
        EXPECT_EQ(r.out, c.expected) << c.utf8 << " " << c.question;
    }
}

TEST(SettingsProcess, DiagnosticsLogIsWrittenOnlyInDiagnosticsMode) {
    for (const char* mode : {"0", "4"}) {
        InstallationTree tree;
        tree.WriteFile("quorin.cfg", tree.Root());
        ProcessResult r = RunProbe(tree, kRequest, "", {std::string("diag:") + mode + ":select 1"});
        // The path is reported in both modes, so a reported path does not mean that the file
        // exists.
        std::string path = Between(r.out, "fileLog [", "]");
        EXPECT_EQ(path.rfind(tree.Root() + "/temp/log-", 0), 0u) << path;
        if (std::string(mode) == "0") {
            EXPECT_TRUE(tree.FilesIn(tree.Temp()).empty());
        } else {
            // Comparing the whole content also shows that the message was written once and with
            // nothing before it.
            EXPECT_EQ(tree.ReadFile(path), "probe.cpp: 12 - select 1\n");
        }
    }
}
