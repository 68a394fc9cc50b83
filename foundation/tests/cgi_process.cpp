// Runs the test CGI program as a child process (see cgi_process.h).
#include "cgi_process.h"

InstallationTree::InstallationTree() {
    for (const char* folder : {"www/cgi-bin", "uploads", "temp"}) m_folder.MakeFolders(folder);
}

ProcessResult RunProbe(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                       const std::string& input, const std::vector<std::string>& questions) {
    Environment env = {{"TMPDIR", tree.Uploads()},
                       // a settings file of the build machine must not leak in
                       {"KELM_SETTINGS_FILE", tree.Root() + "/no-settings"}};
    InheritSanitizerOptions(env);
    Inherit(env, {"PATH"});
    for (const auto& [name, value] : environment) env[name] = value;
    return RunProcess({std::string(KELM_TEST_PROGRAMS) + "/cgi_probe", questions, env, input, tree.CgiBin()});
}
