// The answer of a request as a real CGI process: page, download, printed page, PDF and their
// failures.

#include "page_process.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// A company database with the tables the session writes while the page is drawn.
class SessionDatabase {
public:
    SessionDatabase() {
        // The script runs only if the database could be made, and it reports failure as a text, so
        // an empty result means success.
        m_ready = m_db.Ok() &&
                  m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql").empty();
    }
    bool Ready() const { return m_ready; }
    std::string Name() const { return m_db.Name(); }
    // The rows of the event log's texts, in order.
    std::vector<std::string> EventLog() const {
        std::string error;
        return m_db.Query("SELECT log_info FROM sys_log ORDER BY rfi", error);
    }

private:
    TestDatabase m_db;
    bool m_ready = false;
};

// Each test gets a fresh fixture object from the framework, and with it its own SessionDatabase
// and PageTree, so files and log rows of one test are not seen by the next.
class PageAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so the tests never run
        // against a missing database.
        ASSERT_TRUE(m_db.Ready()) << "the test database server (KELM_DB_*) is not reachable";
    }
    PageAnswer Run(const std::string& query, std::map<std::string, std::string> environment = {}) {
        // emplace leaves an existing key alone, so a test may pass its own KELM_DB_NAME. The map
        // is taken by value, so the caller's environment can be reused for a second run.
        environment.emplace("KELM_DB_NAME", m_db.Name());
        return RunPage(m_tree, query, environment);
    }
    // The markers appear in this order, each once past the previous one.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& markers) {
        size_t at = 0;
        for (const std::string& marker : markers) {
            size_t found = text.find(marker, at);
            // The assertion leaves only this helper, not the calling test, which goes on with its
            // remaining checks.
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << marker;
            // Searching on from the end of the match keeps one piece of text from serving two
            // markers: "</head>" followed by "<body>" is found, the reverse order is not.
            at = found + marker.size();
        }
    }
    // The text around the first `part`, to show where it turned up.
    static std::string Around(const std::string& text, const std::string& part) {
        size_t at = text.find(part);
        // Shows up to 80 characters on either side. A 12-character part at position 200 gives 172
        // characters from 120 on; at position 30 the start is held at 0, since 30 - 80 would wrap
        // around in size_t.
        return at == std::string::npos ? "" : text.substr(at < 80 ? 0 : at - 80, 160 + part.size());
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    SessionDatabase m_db;
    PageTree m_tree;
};

TEST_F(PageAnswers, APageIsHeadersHeadBodyAndFootWithTheErrorsInTheBox) {
    // One output encoding: the setting that selects it, the charset the page must declare, and the
    // bytes the same accented word must then have.
    struct Mode {
        const char* utf8;
        const char* charset;
        const char* accented;
    };
    // The two accented letters take one byte each in ISO-8859-1 (E7, E3) and two each in UTF-8 (C3
    // A7, C3 A3), so a page that declares one charset and writes the other fails.
    for (const Mode& mode : {Mode{"0", "ISO-8859-1", "Concei\xE7\xE3o"}, Mode{"1", "UTF-8", "Concei\xC3\xA7\xC3\xA3o"}}) {
        PageAnswer page = Run("case=page&error=1", {{"KELM_UTF8", mode.utf8}});
        EXPECT_EQ(page.Header("Content-Type"), std::string("text/html; charset=\"") + mode.charset + "\"");
        // The charset is looked for in the meta line as well as in the header, since both must
        // agree for the browser to read the accents.
        ExpectInOrder(page.body, {"<!DOCTYPE HTML><html><head>\n",
                                  std::string("CONTENT=\"text/html; charset=") + mode.charset + "\"",
                                  "<title>", "var chThousands=','", "var sSID= '", "/includes/prototype.js",
                                  "/includes/clijava.js", "/includes/kelm.css", "</head><body>",
                                  "<form id=\"form1\" name=\"form1\"", "name=\"srcElementName\"",
                                  "<!--/appbannerV5-->", "<!--CANVAS_BEGIN-->",
                                  std::string("<p id=\"bodytext\">Body of the test page ") + mode.accented,
                                  "<!--CANVAS_END-->", "name=\"bFmDat\" value=\"1618\"", "name=\"db\"",
                                  "name=\"sid\" value=\"", "name=\"user_lang\" value=\"EN.US\"", "name=\"aCx\"",
                                  "</form>", "<!-- Kelm VersionID 51.01.023", "</body>\n</html>\n"});
        // The ordered search above would not notice a second copy of a marker, so the parts that
        // may occur only once are counted.
        for (const char* once : {"<html>", "</html>", "<head>", "<title>", "Kelm VersionID", "<form id=\"form1\""})
            EXPECT_EQ(Count(page.body, once), 1u) << once;
        // The session exists: its number travels in the page.
        EXPECT_EQ(page.body.find("name=\"sid\" value=\"0\""), std::string::npos);
        // Only the body's error is listed, in the box and behind the foot's warning icon.
        EXPECT_NE(page.body.find("tb('Invalid input: Test error shown in the box.','Continue'"), std::string::npos)
            << page.body;
        EXPECT_NE(page.body.find("warning.gif"), std::string::npos);
        EXPECT_NE(page.body.find("-1.000s (+-1.000s)"), std::string::npos);
        EXPECT_TRUE(m_tree.TempFiles().empty());
    }
}

TEST_F(PageAnswers, ADownloadHasNoFrameAndASafeName) {
    // A requested download name, the encoding in force, and the name that must reach the browser.
    struct Case {
        const char* query;
        const char* utf8;
        const char* name;
    };
    // Replacement goes byte by byte: %E9 is one byte and gives one underscore, while the same
    // letter as %C3%A9 gives two. Quote, backslash and tab (%22, %5C, %09) also turn into
    // underscores, so the name cannot end its quoted header value early. Without a name the
    // default is used.
    const Case cases[] = {
        {"case=download", "0", "quorin-data.csv"},
        {"case=download&name=report.txt", "0", "report.txt"},
        {"case=download&name=Relat%E9rio.csv", "0", "Relat_rio.csv"},
        {"case=download&name=Relat%C3%A9rio.csv", "1", "Relat__rio.csv"},
        {"case=download&name=a%22b%5Cc%09d.csv", "0", "a_b_c_d.csv"},
    };
    for (const Case& c : cases) {
        PageAnswer answer = Run(c.query, {{"KELM_UTF8", c.utf8}});
        EXPECT_EQ(answer.Header("Content-Disposition"), std::string("attachment; filename=\"") + c.name + "\";")
            << c.query;
        EXPECT_EQ(answer.Header("Content-Type"), "binary/octet-stream");
        // The body must be the bare data with its CR LF line ends, with no page frame around it.
        EXPECT_EQ(answer.body, "a;b\r\n1;2\r\n");
    }
    EXPECT_TRUE(m_tree.TempFiles().empty());
}

// A body waits in memory for its header up to 1 MiB and in a temporary file past it: one on either
// side of the limit, and one that crosses it in the middle of a line, arrive whole and in order, and
// no file stays behind.
TEST_F(PageAnswers, ABodyArrivesWholeOnEitherSideOfTheMemoryLimit) {
    // With the ten bytes of the first two lines, 70000 rows make 953,034 bytes, just under the
    // limit of 1,048,576, and 200000 rows make 2,930,178, well past it.
    for (long rows : {10L, 70000L, 200000L}) {
        std::string expected = "a;b\r\n1;2\r\n";
        // Row n holds n and 7n, so row 3 is "3;21". No two rows are alike, and a lost, doubled or
        // swapped piece changes the text.
        for (long n = 1; n <= rows; ++n) expected += std::to_string(n) + ";" + std::to_string(7 * n) + "\r\n";
        PageAnswer answer = Run("case=download&rows=" + std::to_string(rows));
        EXPECT_EQ(answer.body.size(), expected.size()) << rows;
        // Compared as a plain truth value so that a mismatch prints the row count and not
        // megabytes of text.
        EXPECT_TRUE(answer.body == expected) << rows;
        EXPECT_TRUE(m_tree.TempFiles().empty()) << rows;
    }
}

TEST_F(PageAnswers, DisabledOutputAnswersNothingAndRemovesTheBody) {
    PageAnswer answer = Run("case=off");
    // "all" covers the headers too: not even a Content-Type line may be sent.
    EXPECT_EQ(answer.all, "");
    EXPECT_TRUE(m_tree.TempFiles().empty());
}

TEST_F(PageAnswers, APrintedPageCallsDoPrintAndHasNoForm) {
    PageAnswer page = Run("case=print");
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=\"ISO-8859-1\"");
    EXPECT_EQ(page.body.find("<!DOCTYPE"), std::string::npos);
    // The print style sheet must come after the general one, because with equal selectors the
    // later rule wins. The onload call needs the DoPrint function defined in the head.
    ExpectInOrder(page.body, {"<html><head>", "function DoPrint()", "/includes/kelm.css", "/includes/kelmprint.css",
                              "<body leftmargin=\"0\" topmargin=\"0\" onload=\"DoPrint()\">", "PDFWORDS",
                              "Kelm VersionID"});
    EXPECT_EQ(page.body.find("form1"), std::string::npos);
}

TEST_F(PageAnswers, APdfComesFromTheConverterWithTheBodysWords) {
    for (const char* utf8 : {"0", "1"}) {
        PageAnswer answer = Run("case=print&pdf=1", {{"KELM_UTF8", utf8}});
        // Fatal, because the length, signature and text checks below mean nothing for an answer
        // that is not a PDF; the whole answer is printed instead.
        ASSERT_EQ(answer.Header("Content-Type"), "application/pdf") << answer.all;
        EXPECT_EQ(answer.Header("Content-Disposition"), "filename=TEST0LISTING.pdf");
        // The length must count the bytes of the body as sent, whatever the encoding mode.
        EXPECT_EQ(answer.Header("Content-Length"), std::to_string(answer.body.size()));
        EXPECT_EQ(answer.body.compare(0, 5, "%PDF-"), 0);
        std::string text = PdfText(answer.body);
        // The expected bytes are UTF-8 in both modes: the text is read back out of the PDF, so the
        // page's own encoding must no longer show.
        EXPECT_NE(text.find("PDFWORDS with accents Concei\xC3\xA7\xC3\xA3o"), std::string::npos)
            << "UTF-8 mode " << utf8 << ": " << text;
        EXPECT_TRUE(m_tree.TempFiles().empty());
    }
}

TEST_F(PageAnswers, ACommandLinePrintKeepsThePdfAndSendsNothing) {
    PageAnswer answer = Run("case=print&pdf=1&keep=1");
    EXPECT_EQ(answer.all, "");
    std::smatch kept;
    // The match results point into the searched string, so it is held in a variable that lives as
    // long as they do.
    std::string err = answer.err;
    // The process reports the kept file on its error output; the pattern takes the full path,
    // which must lie in the temp folder and end in ".pdf".
    ASSERT_TRUE(std::regex_search(err, kept, std::regex("pdfFileName=(\\S+/temp/kelm-[^/\\s]*\\.pdf)"))) << err;
    EXPECT_EQ(ReadWholeFile(kept[1]).compare(0, 5, "%PDF-"), 0);
    // Just the PDF stays behind; the page it was made from must be gone.
    EXPECT_EQ(m_tree.TempFiles().size(), 1u);
}

TEST_F(PageAnswers, AFailingConverterGivesOnePdfErrorAndLeavesNoFiles) {
    m_tree.WriteExecutable("fails.sh", "#!/bin/sh\nexit 5\n");
    m_tree.WriteExecutable("writes-nothing.sh", "#!/bin/sh\nexit 0\n");
    // Drops arguments until "-f" is the first one, which leaves the output file's name in $2 for
    // the scripts that write something.
    const char* outputFile = "while [ \"$1\" != -f ]; do shift; done\n";
    m_tree.WriteExecutable("not-pdf.sh", std::string("#!/bin/sh\n") + outputFile + "echo 'ERR005: no data' > \"$2\"\n");
    // Writes a proper PDF signature and then fails, so the exit status must count even when the
    // file looks right. The shell's printf turns %% into a single percent sign.
    m_tree.WriteExecutable("pdf-then-fails.sh",
                           std::string("#!/bin/sh\n") + outputFile + "printf '%%PDF-1.4 cut' > \"$2\"\nexit 57\n");
    // A converter to run and the start of the reason the answer must give for its failure.
    struct Case {
        std::string converter;
        const char* reason;
    };
    // Each converter fails at a different stage: it cannot be started (error 2 is "no such file"),
    // ends with a bad status, writes no output, writes something else, or writes a PDF start and
    // then fails. A reason ending in a colon is followed by more text that is not compared.
    const Case cases[] = {
        {"/nonexistent/htmldoc", "Couldn't open the filter: error=2"},
        {m_tree.Root() + "/fails.sh", "The filter ended with status 5"},
        {m_tree.Root() + "/writes-nothing.sh", "Empty PDF: "},
        {m_tree.Root() + "/not-pdf.sh", "Not a PDF: "},
        {m_tree.Root() + "/pdf-then-fails.sh", "The filter ended with status 57"},
    };
    for (const Case& c : cases) {
        PageAnswer answer = Run("case=print&pdf=1", {{"KELM_HTMLDOC", c.converter}});
        EXPECT_EQ(answer.Header("Content-Type"), "text/plain; charset=\"ISO-8859-1\"") << c.converter;
        EXPECT_NE(answer.body.find("PDF error " + std::string(c.reason)), std::string::npos) << answer.body;
        // Counted over headers and body together, so a message repeated on the way out is caught.
        EXPECT_EQ(Count(answer.all, "PDF error"), 1u);
        EXPECT_EQ(answer.body.find("%PDF-"), std::string::npos);
        EXPECT_TRUE(m_tree.TempFiles().empty()) << c.converter;
    }
}

TEST_F(PageAnswers, ABodyFileThatCannotBeWrittenGetsAPlainTextAnswer) {
    // This folder is never created, so opening the body file fails before any of the page can be
    // kept.
    PageAnswer answer = Run("case=page", {{"KELM_TEMP_DIR", m_tree.Root() + "/missing-temp"}});
    EXPECT_EQ(answer.Header("Content-Type"), "text/plain; charset=\"ISO-8859-1\"");
    EXPECT_NE(answer.body.find("Kelm 5.1.01.023: Cannot write on '"), std::string::npos) << answer.all;
    // Searched without the closing bracket, so an html tag with attributes would be found too.
    EXPECT_EQ(answer.body.find("<html"), std::string::npos);
}

TEST_F(PageAnswers, LinksCarryTheSessionActionAndCacheBreaker) {
    PageAnswer answer = Run("case=links");
    const std::string base = "http://127.0.0.1:8080/cgi-bin/";
    // The session number must begin with 1 to 9, so a link that carries session 0, meaning none,
    // does not match.
    const std::string session = "sid=[1-9][0-9]*&amp;aCx=[0-9]+&amp;xs0=[0-9]+";
    // The values are patterns, hence the escaped dots and question marks. A link's own query may
    // stand before the session values (home=1) or behind them (a=7&b=x), and a fragment such as
    // #top must stay last, or the browser would not send what follows it.
    const std::pair<const char*, std::string> expected[] = {
        {"none", base + "framed_page\\.cgi\\?xs0=[0-9]+"},
        {"own", base + "framed_page\\.cgi\\?" + session + "&amp;a=7&b=x"},
        {"hash", base + "framed_page\\.cgi\\?" + session + "#top"},
        {"other", base + "kelm-menu\\.cgi\\?home=1&amp;" + session},
        {"plain", base + "kelm-menu\\.cgi\\?" + session},
    };
    // The line end after the pattern makes sure that nothing is appended to the link beyond what
    // is expected.
    for (const auto& [name, pattern] : expected)
        EXPECT_TRUE(std::regex_search(answer.body, std::regex(std::string("\n?") + name + "=" + pattern + "\n")))
            << name << " in " << answer.body;
}

TEST_F(PageAnswers, TheBaseUrlSettingOutranksTheRequestedHost) {
    const Environment host = {{"SERVER_NAME", "evil.example"}, {"HTTP_HOST", "evil.example"}, {"SERVER_PORT", "80"}};
    Environment withBase = host;
    // The setting ends in a slash, and the expected addresses show that it is not doubled before
    // "cgi-bin" or "includes".
    withBase["KELM_BASE_URL"] = "https://erp.example.com/kelm/";
    // The run without the setting shows that the requested host does reach the links by default,
    // so its absence further down is the setting's doing. The default port 80 is left out of the
    // address.
    PageAnswer own = Run("case=links", host);
    EXPECT_NE(own.body.find("none=http://evil.example/cgi-bin/framed_page.cgi?xs0="), std::string::npos) << own.body;
    PageAnswer links = Run("case=links", withBase);
    EXPECT_NE(links.body.find("none=https://erp.example.com/kelm/cgi-bin/framed_page.cgi?xs0="), std::string::npos)
        << links.body;
    PageAnswer page = Run("case=page", withBase);
    EXPECT_NE(page.body.find("src=\"https://erp.example.com/kelm/includes/prototype.js\""), std::string::npos);
    // Searches the complete answers, headers included, for any trace of the requested host.
    for (const PageAnswer* answer : {&links, &page})
        EXPECT_EQ(answer->all.find("evil.example"), std::string::npos) << Around(answer->all, "evil.example");
}

// The converter gets its arguments one by one, a page size with a blank among them, and fetches
// the printed page's files from the installation's address, never from the host the request named:
// from the setting when there is one, else from the installation's web folder on disk.
TEST_F(PageAnswers, TheConverterGetsWholeArgumentsAndNeverTheRequestedHost) {
    const std::string root = m_tree.Root();
    // Stands in for the converter: it writes one argument per line, then moves on to "-f", copies
    // the page named in $3 and writes a minimal PDF to $2. Both record files are overwritten on
    // each run, so they show the latest case.
    m_tree.WriteExecutable("records.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + root +
                                             "/arguments.txt'\nwhile [ \"$1\" != -f ]; do shift; done\ncp \"$3\" '" +
                                             root + "/printed.html'\nprintf '%%PDF-1.4 test' > \"$2\"\n");
    const Environment host = {{"SERVER_NAME", "evil.example"},
                              {"HTTP_HOST", "evil.example"},
                              {"SERVER_PORT", "80"},
                              {"KELM_HTMLDOC", root + "/records.sh"}};
    Environment withBase = host;
    withBase["KELM_BASE_URL"] = "https://erp.example.com/kelm/";
    // Pairs an environment with the logo address the printed page must then hold: a path below the
    // web folder without the setting, an address below the base URL with it.
    const std::pair<const Environment*, std::string> cases[] = {{&host, root + "/www/images/logo.gif"},
                                                                {&withBase, "https://erp.example.com/kelm/images/logo.gif"}};
    for (const auto& [environment, logo] : cases) {
        SCOPED_TRACE(logo);
        // The %20 puts a blank inside the page size, which would become two arguments if the
        // command were split at blanks.
        PageAnswer answer = Run("case=print&pdf=1&logo=1&size=A4%20/etc/passwd", *environment);
        EXPECT_EQ(answer.Header("Content-Type"), "application/pdf") << answer.all;
        const std::string arguments = ReadWholeFile(root + "/arguments.txt");
        // The line ends on both sides show that the size arrived as one argument, in lower case
        // and directly before "--top".
        EXPECT_NE(arguments.find("\n--size\na4 /etc/passwd\n--top\n"), std::string::npos) << arguments;
        // A line with only the path would mean that the size was split and the converter was given
        // a file to read.
        EXPECT_EQ(arguments.find("\n/etc/passwd\n"), std::string::npos) << arguments;
        const std::string printed = ReadWholeFile(root + "/printed.html");
        EXPECT_NE(printed.find("<img src=\"" + logo + "\">"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("evil.example"), std::string::npos) << Around(printed, "evil.example");
    }
}

TEST_F(PageAnswers, TheBrowserVersionChoosesTheHeadLines) {
    // A browser's identification and whether the compatibility line and the extra style sheet must
    // appear for it.
    struct Case {
        const char* agent;
        bool compatibleMeta;
        bool ieSheet;
    };
    // The two IE versions need opposite lines: 10 gets the style sheet and 9 the compatibility
    // line. A browser without MSIE in its name gets neither.
    const Case cases[] = {{"Mozilla/4.0 (compatible; MSIE 10.0; Windows NT 6.1)", false, true},
                          {"Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", true, false},
                          {"Mozilla/5.0 (X11; Linux x86_64)", false, false}};
    for (const Case& c : cases) {
        PageAnswer page = Run("case=page", {{"HTTP_USER_AGENT", c.agent}});
        // Comparing two truth values checks absence as strictly as presence.
        EXPECT_EQ(page.body.find("X-UA-Compatible") != std::string::npos, c.compatibleMeta) << c.agent;
        EXPECT_EQ(page.body.find("kelm_ie.css") != std::string::npos, c.ieSheet) << c.agent;
    }
}

TEST_F(PageAnswers, FaultsShowAnIncidentNumberAndTheEventLogKeepsTheirParticulars) {
    // The browser and the server go by other addresses than the database server (127.0.0.1).
    PageAnswer page = Run("case=faults", {{"SERVER_NAME", "shop.example"}, {"REMOTE_ADDR", "192.0.2.7"}});
    std::smatch found;
    // Takes the nine-digit number from the message box; every later check depends on it, so a
    // missing one ends the test.
    ASSERT_TRUE(std::regex_search(page.body, found, std::regex("tb\\('[^']*\\(Incident ([0-9]{9})\\)"))) << page.body;
    const std::string incident = found[1];
    // The three faults of one request share a single incident number, which leads from the page to
    // the matching log rows.
    for (const char* message : {"Options size", "Database Connection failed", "Unexpected database response"})
        EXPECT_NE(page.body.find(std::string(message) + " (Incident " + incident + ")"), std::string::npos) << message;
    // No source path, user, host, server text or password reaches the page.
    for (const char* hidden : {KELM_SOURCE_DIR, "controls.cpp", "kelm_intruder", "Access denied", "@'", "127.0.0.1",
                               "no_such_table", "h4-Secret-Pw-2718"})
        EXPECT_EQ(page.all.find(hidden), std::string::npos) << hidden << " in " << Around(page.all, hidden);

    std::string log;
    // One row per line lets the pattern below stay within a row: [^\n]* cannot run from one entry
    // into the next.
    for (const std::string& row : m_db.EventLog()) log += row + "\n";
    // The source file as the compiler was given it: below the build folder, or through the compiler
    // cache relative to it.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("Incident " + incident + ": Options size - [^\n]*htmlui/src/controls\\.cpp:[0-9]+")))
        << log;
    // What was withheld from the page must be here under the same number: the server's message
    // with user and host, and the missing table with its error code.
    for (const std::string& particular :
         {"Incident " + incident + ": Database Connection failed - MySQL (ERROR CODE 1045 - Access denied for user "
                                   "'kelm_intruder'@'",
          "Incident " + incident + ": Unexpected database response - Table '" + m_db.Name() +
              ".no_such_table' doesn't exist (1146) [dbmysql:"})
        EXPECT_NE(log.find(particular), std::string::npos) << particular << " in\n" << log;
    // The password is the one particular that is kept out of the log as well as the page.
    EXPECT_EQ(log.find("h4-Secret-Pw-2718"), std::string::npos);
}

TEST_F(PageAnswers, WithoutADatabaseTheParticularsGoToTheServersLog) {
    // A wrong password makes the connection fail, so the event log in the database cannot be
    // written and the error output has to take the particulars.
    const std::string password = "h4-Wrong-Pw-3141";
    PageAnswer page =
        Run("case=page", {{"KELM_DB_PW", password}, {"SERVER_NAME", "shop.example"}, {"REMOTE_ADDR", "192.0.2.7"}});
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page.body, found, std::regex("Database Connection failed \\(Incident ([0-9]{9})\\)")))
        << page.body;
    for (const char* hidden : {"ERROR CODE", "Access denied", "@'", "127.0.0.1"})
        EXPECT_EQ(page.all.find(hidden), std::string::npos) << hidden << " in " << Around(page.all, hidden);
    // The user name is read from the test's own environment, because this run replaces only the
    // password. The number must be the one shown on the page.
    EXPECT_NE(page.err.find("Incident " + std::string(found[1]) +
                            ": Database Connection failed - MySQL (ERROR CODE 1045 - Access denied for user '" +
                            std::getenv("KELM_DB_USER") + "'@'"),
              std::string::npos)
        << page.err;
    // Unlike the other particulars, the password may appear neither in the answer nor in the error
    // output.
    EXPECT_EQ(page.all.find(password), std::string::npos);
    EXPECT_EQ(page.err.find(password), std::string::npos);
}

TEST_F(PageAnswers, ALinksTextsCannotLeaveTheirAttributes) {
    // Closes the attribute it is written into and begins a new one, unless its quotes are escaped.
    const std::string breakOut = "\" onmouseover=\"alert(1)";
    // UrlEncode carries the quotes and blanks through the query unchanged. Each attribute starts
    // with its own letter or name, so a text that lands in the wrong attribute is noticed.
    PageAnswer page = Run("case=link&class=c" + UrlEncode(breakOut) + "&href=x.cgi" + UrlEncode(breakOut) +
                          "&title=t" + UrlEncode(breakOut) + "&id=i" + UrlEncode(breakOut));
    const std::string escaped = "&#34; onmouseover=&#34;alert(1)";
    EXPECT_NE(page.body.find("<a class=\"c" + escaped + "\" title=\"t" + escaped + "\" id=\"i" + escaped +
                             "\" href=\"x.cgi" + escaped + "\">the link</a>"),
              std::string::npos)
        << page.body;
    // A raw quote after the equals sign would mean a live attribute; the escaped form continues
    // with &#34; and so does not match.
    EXPECT_EQ(page.body.find("onmouseover=\""), std::string::npos);
}

}  // namespace
