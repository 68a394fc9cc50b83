// GetSysConfig: the installation's settings from the environment, the installation settings file
// and the hidden ".htquorin" file of the working directory, in that order.
#include "sysconfig.h"

#include "settings_file.h"
#include "utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#ifndef KELM_SETTINGS_FILE
#define KELM_SETTINGS_FILE "/etc/kelm/settings"
#endif

bool bGlobHasHiddenQuorinProfile = false;

namespace {

constexpr size_t kLineMax = 383;
constexpr size_t kNameMax = 255;
constexpr size_t kValueMax = 255;

std::map<std::string, std::string> g_found;      // name -> value, answered for the process
std::set<std::string> g_missing;                 // names no source has
bool g_installationFileRead = false;
std::map<std::string, std::string> g_installationSettings;
bool g_hiddenFileTried = false;
std::map<std::string, std::string> g_hiddenSettings;

// A backslash written before "&" only protects it; the stored value drops it.
std::string Unescape(const std::string& value) {
    std::string result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
        if (!(value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '&')) result += value[i];
    return result;
}

// The installation file sits at a path fixed at build time. The environment variable of the same
// name points elsewhere; the environment outranks every file anyway, so this grants nothing new.
std::string InstallationSettingsPath() {
    const char* path = std::getenv("KELM_SETTINGS_FILE");
    return path ? path : KELM_SETTINGS_FILE;
}

const std::string* Lookup(const std::map<std::string, std::string>& settings, const char* name) {
    auto it = settings.find(name);
    return it == settings.end() || it->second.empty() ? nullptr : &it->second;
}

const char* Remember(const char* name, const std::string& value) {
    return g_found.insert_or_assign(name, Unescape(value)).first->second.c_str();
}

}  // namespace

bool ParseSettingsLine(const std::string& rawLine, std::string& name, std::string& value) {
    std::string line = rawLine.substr(0, kLineMax);
    if (!line.empty() && line[0] == '#') return false;
    size_t blank = line.find(' ');
    name = line.substr(0, std::min(blank, kNameMax));
    value.clear();
    if (blank == std::string::npos) return true;
    size_t start = line.find_first_not_of(" \t=", blank);
    if (start == std::string::npos) return true;
    size_t end = line.find_last_not_of(" \t\r\n");
    if (end == std::string::npos || end < start) return true;
    value = line.substr(start, std::min(end - start + 1, kValueMax));
    return true;
}

// Read with stdio: every request reads these files, and a C++ file stream would make it build the
// stream library's locale first, which costs more than the reading.
bool ReadSettingsFile(const char* path, std::map<std::string, std::string>& settings) {
    FileHandle file(std::fopen(path, "rb"));
    if (!file) return false;
    std::string line, name, value;
    for (int c = std::getc(file.get());; c = std::getc(file.get())) {
        if (c != EOF && c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // A last line without its line feed counts; the end right after a line feed is no line.
        if ((c == '\n' || !line.empty()) && ParseSettingsLine(line, name, value)) settings[name] = value;
        line.clear();
        if (c == EOF) break;
    }
    return true;
}

const char* GetSysConfig(const char* name) {
    if (!name) return nullptr;
    if (auto it = g_found.find(name); it != g_found.end()) return it->second.c_str();
    if (g_missing.count(name)) return nullptr;

    if (const char* value = std::getenv(name)) return Remember(name, value);

    if (!g_installationFileRead) {
        g_installationFileRead = true;
        ReadSettingsFile(InstallationSettingsPath().c_str(), g_installationSettings);
    }
    if (const std::string* value = Lookup(g_installationSettings, name)) return Remember(name, *value);

    if (!g_hiddenFileTried) {
        g_hiddenFileTried = true;   // a file that failed to open once is not tried again
        if (ReadSettingsFile(".htquorin", g_hiddenSettings))
            bGlobHasHiddenQuorinProfile = !g_hiddenSettings.count("KELM_CREATEOK");
    }
    if (const std::string* value = Lookup(g_hiddenSettings, name)) return Remember(name, *value);

    g_missing.insert(name);
    return nullptr;
}

unsigned GetTokenArg(const char* text, unsigned def) {
    if (!text) return def;
    const char* p = text;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\f' && *p != '\v') ++p;
    if (!*p) return def;
    while (*p && !(*p >= '0' && *p <= '9')) ++p;
    if (!*p) return def;
    return static_cast<unsigned>(std::strtoul(p, nullptr, 10));
}
