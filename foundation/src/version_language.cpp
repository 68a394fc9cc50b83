// Version of the running build, languages of the interface and of documents, UTF-8 mode and the
// company's date and number formats.
#include "sysconfig.h"

#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kShortTextMax = 15;

std::string g_buildId, g_dbBuildId, g_versionText;
int g_major = 0, g_minor = 0, g_build = 0, g_revision = 0;
std::string g_langId = "EN.US";
std::string g_docLangId = "EN.US";
bool g_langNeverSet = true;

enum class Utf8Mode { unknown, on, off };
Utf8Mode g_utf8 = Utf8Mode::unknown;
std::string g_dateFormat, g_numFormat;

std::string Cut(const char* text, size_t max = kShortTextMax) {
    return std::string(text ? text : "").substr(0, max);
}

// The leading number of the text from `offset` on (0 when the text is shorter or has none).
int LeadingNumberAt(const std::string& text, size_t offset) {
    return offset < text.size() ? std::atoi(text.c_str() + offset) : 0;
}

}  // namespace

void SetVersionInfo(const char* build, const char* dbBuild, const char*) {
    g_buildId = Cut(build);
    g_dbBuildId = Cut(dbBuild);
    int release = LeadingNumberAt(g_buildId, 0);
    g_major = release / 10;
    g_minor = release % 10;
    g_build = LeadingNumberAt(g_buildId, 3);
    g_revision = g_buildId.size() >= 6 ? LeadingNumberAt(g_buildId, 6) : 0;
    char text[64];
    if (g_revision != 0)
        std::snprintf(text, sizeof text, "%d.%d.%02d.%03d", g_major, g_minor, g_build, g_revision);
    else if (g_build != 0)
        std::snprintf(text, sizeof text, "%d.%d.%02d", g_major, g_minor, g_build);
    else
        std::snprintf(text, sizeof text, "%d.%d", g_major, g_minor);
    g_versionText = Cut(text);
    VarSet("build", g_versionText.c_str());
}

const char* GetBuildID() { return g_buildId.c_str(); }
const char* GetDBBuildID() { return g_dbBuildId.c_str(); }
const char* GetVersionID() { return g_versionText.c_str(); }

unsigned GetVersionInt() {
    return static_cast<unsigned>(g_major * 10000000 + g_minor * 100000 + g_build * 1000 + g_revision);
}

// Resource texts already handed out stay valid for the whole process, so changing the language
// never empties their cache: entries are kept per language.
void SetLangID(const char* languageId) {
    if (!languageId || !*languageId) return;
    if (g_langNeverSet || g_langId != Cut(languageId)) g_langId = Cut(languageId);
    g_langNeverSet = false;
}

const char* GetLangID() { return g_langId.c_str(); }
void SetDocLangID(const char* languageId) { g_docLangId = Cut(languageId); }
const char* GetDocLangID() { return g_docLangId.c_str(); }

bool IsQuorinUTF8() {
    if (g_utf8 == Utf8Mode::unknown) {
        const char* parameter = CParameters::ParameterValue("UTF8");
        char first = parameter ? parameter[0] : '\0';
        const char* setting = GetSysConfig("KELM_UTF8");
        if (first == '0')
            g_utf8 = Utf8Mode::off;
        else
            g_utf8 = (first == '1' || (setting && setting[0] == '1')) ? Utf8Mode::on : Utf8Mode::off;
    }
    return g_utf8 == Utf8Mode::on;
}

const char* GetDateFormatA() {
    if (!g_dateFormat.empty()) return g_dateFormat.c_str();
    // Asked for every date a row sets: the parameter is compared where it is, not copied.
    const char* format = CParameters::ParameterValue("cmp_date_fmt");
    if (!format || !*format) return "yyyy-mm-dd";
    for (const char* known : {"yyyy-mm-dd", "mm-dd-yyyy", "dd/mm/yyyy", "dd-mm-yyyy"}) {
        if (std::strcmp(format, known) == 0) {
            g_dateFormat = known;
            return g_dateFormat.c_str();
        }
    }
    return "";
}

const char* GetNumFormat() {
    if (g_numFormat.empty()) {
        const char* parameter = CParameters::ParameterValue("cmp_num_fmt");
        std::string format = parameter ? parameter : "";
        g_numFormat = (format == ",." || format == ".,") ? format : ".,";
    }
    return g_numFormat.c_str();
}
