// Starting outside programs: the argument line, the working directory, the exit status and the
// deadline.

#include "pdfoutput.h"
#include "programrun.h"
#include "run_program.h"
#include "test_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(CommandLine, IsSplitByTheQuotingRules) {
    // A backslash is special only in front of a quote: a\\b keeps both of its backslashes, \"
    // gives a plain quote, and in "x\\" the pair shrinks to one backslash while the quote still
    // closes the word. Two quotes in a row inside a quoted word stand for one, and an empty pair
    // makes an empty word instead of vanishing.
    const SplitCase cases[] = {
        {"", {}},
        {"  -t pdf\t--quiet ", {"-t", "pdf", "--quiet"}},
        {"--datadir \"/usr/share/a b\" -f \"x.pdf\"", {"--datadir", "/usr/share/a b", "-f", "x.pdf"}},
        {"--execute=\"SELECT 1; SELECT 2\"", {"--execute=SELECT 1; SELECT 2"}},
        {"\"\" end", {"", "end"}},
        {"a\\\\b c\\d", {"a\\\\b", "c\\d"}},
        {"\\\"quoted\\\"", {"\"quoted\""}},
        {"\"x\\\\\" y", {"x\\", "y"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

class Runner : public ::testing::Test {
protected:
    std::string Read(const std::string& name) { return m_folder.ReadFile(name); }
    TempFolder m_folder{"kelm-run"};
    // Initialised from m_folder, so it has to stay declared after it.
    const std::string m_dir = m_folder.Path();
};

// For sh -c the first word after the script becomes $0, so arg.txt receives the second quoted
// argument as the program got it. Had another shell read the line first, $HOME would have been
// replaced and the text cut at the semicolon.
TEST_F(Runner, RunsInTheDirectoryWithoutAShellAndReportsTheStatus) {
    // The words reach the program unchanged: ";" and "$HOME" are not a shell's.
    ProgramRun run = RunProgramWithDeadline("/bin/sh", "-c \"pwd > where.txt; printf %s \\\"$0\\\" > arg.txt; exit 3\" "
                                            "\"a; $HOME\"", m_dir.c_str(), 10000);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(Read("where.txt"), m_dir + "\n");
    EXPECT_EQ(Read("arg.txt"), "a; $HOME");
    EXPECT_TRUE(RunProgramAndWait("/bin/sh", "-c \"exit 3\"", m_dir.c_str()));   // the status is not examined
}

TEST_F(Runner, AMissingProgramOrDirectoryDoesNotStart) {
    ProgramRun run = RunProgramWithDeadline("/nonexistent/program", "", m_dir.c_str(), 10000);
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.error, 0);
    // /bin/true does exist, as the last check of this test shows, so the missing directory alone
    // makes the start fail.
    EXPECT_FALSE(RunProgramAndWait("/bin/true", "", (m_dir + "/missing").c_str()));
    EXPECT_FALSE(ExecuteFile("/nonexistent/program", "", m_dir.c_str()));
    EXPECT_TRUE(ExecuteFile("/bin/true", "", m_dir.c_str()));
}

TEST_F(Runner, ExecuteFileWithStatusTellsTheStatusAndFeedsTheInputFile) {
    m_folder.WriteFile("in.txt", "line one\n");
    // Starts at a value neither run below returns, so the 4 must come from the call.
    int status = -1;
    EXPECT_TRUE(ExecuteFileWithStatus("/bin/sh", "-c \"cat > out.txt; exit 4\"", m_dir.c_str(), status,
                                      (m_dir + "/in.txt").c_str()));
    EXPECT_EQ(status, 4);
    EXPECT_EQ(Read("out.txt"), "line one\n");
    // Without a file the input is empty; a missing input file does not start the program.
    EXPECT_TRUE(ExecuteFileWithStatus("/bin/sh", "-c \"cat > empty.txt\"", m_dir.c_str(), status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read("empty.txt"), "");
    EXPECT_FALSE(ExecuteFileWithStatus("/bin/true", "", m_dir.c_str(), status, (m_dir + "/none.txt").c_str()));
    // The run before left 0 here, so the -1 is written by the failed call itself.
    EXPECT_EQ(status, -1);
}

TEST_F(Runner, AProgramPastTheDeadlineIsKilled) {
    auto start = std::chrono::steady_clock::now();
    // The shell stays in the foreground for 30 seconds and its background child for 3, while the
    // deadline is 300 milliseconds. An elapsed time under 3 seconds shows that the call waits for
    // neither of them once the deadline has passed.
    ProgramRun run = RunProgramWithDeadline("/bin/sh", "-c \"(sleep 3; touch late.txt) & sleep 30\"", m_dir.c_str(), 300);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.timedOut);
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

}  // namespace
