/*
 * Gives tests a scratch folder with a unique name that lasts as long as its TempFolder object,
 * with helpers to fill it, read files back and list folders. A file or folder that cannot be
 * opened is not reported but reads as empty.
 */
#include "test_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so the pattern holds the real name afterwards. On
    // failure the path stays empty, which the destructor checks before it deletes anything.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        fs::remove_all(m_path, ignored);
}

void TempFolder::MakeFolders(const std::string& relative) const
{
    std::error_code ignored;
    fs::create_directories(*this / relative, ignored);
}

// Replaces an existing file; the parent folders must exist already, see MakeFolders.
void TempFolder::WriteFile(const std::string& relative, const std::string& content) const
{
    std::ofstream(*this / relative, std::ios::binary) << content;
}

void TempFolder::WriteExecutable(const std::string& relative, const std::string& content) const
{
    WriteFile(relative, content);
    std::error_code ignored;
    // The mode becomes exactly 0700, whatever the umask left.
    fs::permissions(*this / relative, fs::perms::owner_all, fs::perm_options::replace, ignored);
}

std::string TempFolder::ReadFile(const std::string& relative) const { return ReadWholeFile(*this / relative); }


std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> PathsIn(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code ignored;
    // The entries come in no particular order, so sort them before comparing.
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        paths.push_back(entry.path().string());
    return paths;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& path : PathsIn(folder))
        names.push_back(fs::path(path).filename().string());
    return names;
}
