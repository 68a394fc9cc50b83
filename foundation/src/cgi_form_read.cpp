// Reading the submitted form: field values, check boxes, buttons, uploads and cookies.
#include "cgi_form.h"
#include "cgi_request_env.h"

#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Looks up submitted entries by name in the list from FormEntries() and copies their values into
// the caller's string, buffer or option list. Every entry lookup goes through FindNextEntry and
// its one shared cursor, so a walk over equal names must finish before another lookup starts.
// Values then pass through CopyEntryString, which handles line breaks and length limits. Upload
// content is read from the entry's temporary file, and cookies are parsed separately from the
// request header without touching the cursor.
constexpr size_t kCGIStringMax = 32767;
constexpr size_t kButtonNameMax = 37;
constexpr size_t kCookieValueMax = 1023;

// The search cursor of the accessors: the name sought and where to look next.
std::string g_soughtName;
// Index of the first entry not yet examined; it equals the list size once a search has run out.
size_t g_nextIndex = 0;

// Controls are written without one leading "_", so a name given as a resource key finds its field.
const char* FieldName(const char* name) {
    if (!name) return "";
    return name[0] == '_' ? name + 1 : name;
}

// The next entry of that name, from the start of the list or from after the last one found.
bool FindNextEntry(const char* name, bool fromStart, FormEntry& found) {
    const FormEntryList& entries = FormEntries();
    // A changed name restarts the search even when fromStart is false, so a position left by one
    // name is never used for another.
    if (fromStart || g_soughtName != name) {
        g_soughtName = name;
        g_nextIndex = 0;
    }
    for (; g_nextIndex < entries.size(); ++g_nextIndex) {
        FormEntry entry = entries[g_nextIndex];
        if (std::strcmp(entry.name, name) == 0) {
            // Step past the hit before returning, or the next call would find the same entry
            // again.
            ++g_nextIndex;
            found = entry;
            return true;
        }
    }
    return false;
}

bool FindEntry(const char* name, FormEntry& found) { return FindNextEntry(name, true, found); }

bool HasEntry(const char* name) {
    FormEntry found;
    return FindEntry(name, found);
}

enum class LineBreaks { remove, keep };

// Copies a value (up to its first NUL) into at most `capacity` characters. A run of CR and LF
// disappears, or becomes as many newlines as the larger of its CR and LF counts. False when cut.
bool CopyEntryString(std::string_view value, std::string& out, size_t capacity, LineBreaks mode) {
    // On a cut, `out` keeps the part that fitted. Example for keep: "a\r\n\r\nb" counts two CR and
    // two LF and gives "a\n\nb".
    out.clear();
    const char* p = value.data();   // the list keeps a NUL after every value
    while (*p) {
        if (*p == '\r' || *p == '\n') {
            size_t cr = 0, lf = 0;
            for (; *p == '\r' || *p == '\n'; ++p) (*p == '\r' ? cr : lf)++;
            if (mode == LineBreaks::keep) {
                for (size_t i = 0, n = std::max(cr, lf); i < n; ++i) {
                    if (out.size() == capacity) return false;
                    out += '\n';
                }
            }
            continue;
        }
        // Tested only when another character is waiting, so a value of exactly `capacity`
        // characters still counts as complete.
        if (out.size() == capacity) return false;
        out += *p++;
    }
    return true;
}

}  // namespace

void ResetEntrySearch() {
    g_soughtName.clear();
    g_nextIndex = 0;
}

// Matches the name exactly as given, without dropping a leading "_" as most readers here do.
bool PresentInCGI(const char* name) { return name && HasEntry(name); }

bool GetFormCheckBoxSingle(const char* name) { return HasEntry(FieldName(name)); }

bool ButtonClicked(const char* name) {
    // The limit applies before the underscore is dropped, so "_" leaves room for 36 further
    // characters.
    std::string button = std::string(name ? name : "").substr(0, kButtonNameMax);
    const char* field = FieldName(button.c_str());
    // An image button is submitted as click coordinates, name.x and name.y, so the plain name
    // alone would miss it.
    return HasEntry(field) || HasEntry((std::string(field) + ".x").c_str());
}

bool GetCGIString(const char* name, std::string& value) {
    FormEntry entry;
    if (!FindEntry(FieldName(name), entry)) return false;
    std::string text;
    // Over-long text fails as a whole, and `value` is assigned only after success, so the caller's
    // old content survives a failure.
    if (!CopyEntryString(entry.value, text, kCGIStringMax, LineBreaks::remove)) return false;
    value = std::move(text);
    return true;
}

// The result points into a static string that the next call overwrites, GetCGILong included; copy
// it if it must last.
const char* GetCGIValue(const char* name) {
    static std::string value;
    // GetCGIString leaves its target alone on failure, so without clearing, a missing field would
    // return the previous call's value.
    if (!GetCGIString(name, value)) value.clear();
    TrimWhiteSpace(value);
    return value.c_str();
}

// Yields 0 for a missing or non-numeric field and 12 for "12abc".
long GetCGILong(const char* name) { return std::strtol(GetCGIValue(name), nullptr, 10); }

bool GetFormString(const char* name, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    buffer[0] = '\0';
    FormEntry entry;
    if (!FindEntry(FieldName(name), entry)) return false;
    std::string text;
    // One byte is held back for the NUL. A longer value leaves its beginning in the buffer and
    // returns false, while a missing field leaves an empty string.
    bool fitted = CopyEntryString(entry.value, text, size - 1, LineBreaks::keep);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return fitted;
}

bool GetCGIMultipe(const char* name, COptions& values) {
    if (!name) return false;
    bool added = false;
    FormEntry entry;
    // The first call rewinds the cursor and the later ones continue from it; repeated and empty
    // values are all added, each as both key and label.
    for (bool found = FindNextEntry(name, true, entry); found; found = FindNextEntry(name, false, entry)) {
        std::string text;
        CopyEntryString(entry.value, text, std::string::npos, LineBreaks::keep);
        values.Add(text.c_str(), text.c_str());
        added = true;
    }
    return added;
}

bool GetFormFile(const char* name, char* fileName, size_t fileNameSize, char* contentType,
                 size_t contentTypeSize, size_t& fileSize) {
    FormEntry entry;
    if (!FindEntry(FieldName(name), entry) || entry.clientFileName.empty()) return false;
    // A file name that doesn't fit with its NUL is refused rather than shortened, whereas the
    // content type below may be cut.
    if (!fileName || entry.clientFileName.size() >= fileNameSize) return false;
    std::memcpy(fileName, entry.clientFileName.data(), entry.clientFileName.size());
    fileName[entry.clientFileName.size()] = '\0';
    if (contentType && contentTypeSize > 0)
        std::snprintf(contentType, contentTypeSize, "%.*s", static_cast<int>(entry.contentType.size()),
                      entry.contentType.data());
    fileSize = entry.valueLength;
    return true;
}

bool GetFormFileTempPath(const char* name, std::string& path) {
    path.clear();
    FormEntry entry;
    if (!FindEntry(FieldName(name), entry) || entry.clientFileName.empty()) return false;
    path = entry.tempFileName;
    return !path.empty();
}

size_t GetFormFileData(const char* name, void* buffer, size_t size) {
    const char* field = FieldName(name);
    FormEntry entry;
    std::string path;
    // With no such entry or no temporary file the path stays empty, which ends in the same error
    // as a failed open.
    if (FindEntry(field, entry)) path = entry.tempFileName;
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) {
        TrackError(errSystem, "FormFileOpen failed (%s)", field);
        return 0;
    }
    // Each call opens the file anew and reads from its beginning, so at most the first `size`
    // bytes are returned.
    size_t n = buffer ? std::fread(buffer, 1, size, file) : 0;
    std::fclose(file);
    if (n == 0) TrackError(errSystem, "FormFileRead failed (%s)", field);
    return n;
}

namespace {

// The first cookie of that name from `header` on: its value, and where the value ends (null when
// there is none).
const char* NextCookie(const char* header, const char* name, std::string& value) {
    if (!header || !name) return nullptr;
    size_t nameLength = std::strlen(name);
    const char* p = header;
    for (;;) {
        // Requiring "=" right after the name keeps a search for "sid" from matching "sid2=5".
        if (std::strncmp(p, name, nameLength) == 0 && p[nameLength] == '=') {
            const char* start = p + nameLength + 1;
            size_t length = std::strcspn(start, ";");
            value.assign(start, length);
            // Returning the position of the ";" or final NUL lets a caller pass it back in to
            // continue with the following cookie.
            return start + length;
        }
        p = std::strchr(p, ';');
        if (!p) return nullptr;
        ++p;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    }
}

}  // namespace

bool FindCookie(const char* header, const char* name, std::string& value) {
    return NextCookie(header, name, value) != nullptr;
}

// A missing cookie, or one over 1023 characters, leaves `value` as it was, so the caller can
// preset a default.
const char* GetCookie(const char* name, std::string& value) {
    std::string found;
    if (FindCookie(CgiEnv().httpCookie.c_str(), name, found) && found.size() <= kCookieValueMax)
        value = found;
    return value.c_str();
}

std::vector<std::string> GetCookieValues(const char* name) {
    std::vector<std::string> values;
    std::string found;
    // Over-long values are skipped without ending the walk.
    for (const char* p = CgiEnv().httpCookie.c_str(); (p = NextCookie(p, name, found)) != nullptr;)
        if (found.size() <= kCookieValueMax) values.push_back(found);
    return values;
}
