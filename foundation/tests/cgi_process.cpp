// Runs the test CGI program as a child process (see cgi_process.h).
#include "cgi_process.h"

// The member m_folder is built before this body runs, so the folders land inside a directory that
// already exists. CgiBin(), Uploads() and Temp() only join path texts, so the names made here have
// to match theirs.
InstallationTree::InstallationTree() {
    for (const char* folder : {"www/cgi-bin", "uploads", "temp"}) m_folder.MakeFolders(folder);
}

namespace {

ProcessResult RunProgram(const char* program, const InstallationTree& tree,
                         const std::map<std::string, std::string>& environment, const std::string& input,
                         const std::vector<std::string>& arguments) {
    // Uploads go to the tree's own folder, where a test can look for leftovers.
    Environment env = {{"TMPDIR", tree.Uploads()},
                       // a settings file of the build machine must not leak in
                       {"KELM_SETTINGS_FILE", tree.Root() + "/no-settings"}};
    InheritSanitizerOptions(env);
    Inherit(env, {"PATH"});
    // The test's values come last and replace the defaults above, so a test can point TMPDIR at a
    // folder that does not exist.
    for (const auto& [name, value] : environment) env[name] = value;
    return RunProcess({std::string(KELM_TEST_PROGRAMS) + "/" + program, arguments, env, input, tree.CgiBin()});
}

}  // namespace

ProcessResult RunProbe(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                       const std::string& input, const std::vector<std::string>& questions) {
    return RunProgram("cgi_probe", tree, environment, input, questions);
}

ProcessResult RunProbeMeasured(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                               const std::string& input, const std::vector<std::string>& questions, long& peakKiB) {
    std::vector<std::string> arguments = {std::string(KELM_TEST_PROGRAMS) + "/cgi_probe"};
    arguments.insert(arguments.end(), questions.begin(), questions.end());
    ProcessResult result = RunProgram("peak_run", tree, environment, input, arguments);
    const std::string mark = "peak-memory-kib ";
    // The last mark counts, so the same words printed earlier by the probe stay in the error text.
    // Without a mark the peak is -1.
    size_t at = result.err.rfind(mark);
    peakKiB = at == std::string::npos ? -1 : std::stol(result.err.substr(at + mark.size()));
    if (at != std::string::npos) result.err.erase(at);
    return result;
}
