#pragma once
// A fresh folder under the temporary directory for one test, removed with all it holds when the
// object goes.

#include <string>
#include <vector>

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "kelm-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Folders and files below the folder; the missing folders on the way are made.
    void MakeFolders(const std::string& relative) const;
    void WriteFile(const std::string& relative, const std::string& content) const;
    void WriteExecutable(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& relative) const;

private:
    std::string m_path;
};

// Every byte of a file; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The full paths, or the plain names, of what a folder holds (nothing when it cannot be read).
std::vector<std::string> PathsIn(const std::string& folder);
std::vector<std::string> NamesIn(const std::string& folder);
