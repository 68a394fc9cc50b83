/*
 * Builds a temporary installation tree and runs test programs in it as CGI processes. The PageTree
 * constructor lays out the folders and files, TreeRequest makes an environment pointing at that
 * tree, and RunInTree starts the program and parses its answer. RunPage chains the last two for
 * framed_page, so the tree must outlive the call.
 */
#include "page_process.h"

PageTree::PageTree() {
    for (const char* folder : {"www/cgi-bin", "www/includes", "temp"}) m_folder.MakeFolders(folder);
    WriteFile("quorin.cfg", Root() + "\n");
    WriteFile("www/cgi-bin/.htquorin", "# settings of the test tree\n");
    WriteFile("www/includes/print.js", ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/print.js"));
}

Environment TreeRequest(const PageTree& tree, const std::string& method, const std::string& query,
                        const std::string& scriptName) {
    Environment environment = BrowserRequest(method, query, scriptName);
    environment["KELM_PATH"] = tree.Root();
    InheritTestServer(environment);
    return environment;
}

PageAnswer RunInTree(const PageTree& tree, const std::string& program, const Environment& environment,
                     const std::string& body) {
    return ReadCgiAnswer(RunProcess(
        {std::string(KELM_TEST_PROGRAMS) + "/" + program, {}, environment, body, tree.Root() + "/www/cgi-bin"}));
}

PageAnswer RunPage(const PageTree& tree, const std::string& query,
                   const std::map<std::string, std::string>& environment) {
    Environment env = TreeRequest(tree, "GET", query, "/cgi-bin/framed_page.cgi");
    // Applied last, so a test's entry replaces any default of the same name, even KELM_PATH.
    for (const auto& [name, value] : environment) env[name] = value;
    return RunInTree(tree, "framed_page", env);
}
