// CTemplateParser: reading a template file and writing it with its variables rendered.
#include "templates.h"

#include "company.h"
#include "companyswitches.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A template line holds at most this many characters; the rest of a longer line is dropped.
constexpr int kLineMax = 2047;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool ContainsNoCase(const char* text, const char* part)
{
    const size_t n = std::strlen(part);
    for (const char* p = text; *p; ++p) {
        if (strncmp_no_case(p, part, n) == 0)
            return true;
    }
    return false;
}

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
// Dots, quotes and hyphens belong to a name, so punctuation directly after a variable is
// swallowed: "$total." asks for "total.".
bool IsNameChar(char c) { return IsAsciiAlnum(c) || c == '_' || c == '.' || c == '\'' || c == '-'; }
// Leaves out the dot, so a resource key can stand at the end of a sentence.
bool IsKeyChar(char c) { return IsAsciiAlnum(c) || c == '_' || c == '\'' || c == '-'; }

// One variable of a line: the name the hook gets, its text as written when the hook declines, and
// where the scan goes on. An empty name means the dollars start no variable: `text` is then
// written as it stands.
struct Variable {
    std::string name;
    std::string text;
    bool doubleDollar = false;
    bool query = false;
    // Lies at least one character past the starting dollar, which is what keeps the loop in
    // WriteLine moving.
    size_t end = 0;
};

// The name after the dollars: a resource key, or a name with its braced arguments.
size_t ReadName(const char* line, size_t at, bool resourceKey, std::string& name)
{
    size_t p = at;
    if (resourceKey) {
        while (IsKeyChar(line[p]))
            name += line[p++];
        return p;
    }
    for (;;) {
        if (IsNameChar(line[p])) {
            name += line[p++];
        } else if (line[p] == '{' && !name.empty()) {
            // Braced text joins the name after a blank: "$cust{12}" gives "cust 12". A brace
            // counts only once the name has begun, and an unclosed one takes the rest of the line.
            // Reading goes on after the closing brace, so name characters there are added too.
            name += ' ';
            for (++p; line[p] && line[p] != '}'; ++p)
                name += line[p];
            if (line[p] == '}')
                ++p;
        } else {
            return p;
        }
    }
}

Variable ReadVariable(const char* line, size_t at)
{
    Variable v;
    size_t p = at + 1;
    if (line[p] == '$') {
        v.doubleDollar = true;
        ++p;
    }
    if (!v.doubleDollar && line[p] == '?') {
        v.query = true;
        ++p;
    }
    const std::string lead(line + at, p - at);
    // "$(" is ordinary in page scripts, as in jQuery calls, so it is passed through as text, and
    // the scan resumes after the bracket.
    if (line[p] == '(') {
        v.text = lead + "(";
        v.end = p + 1;
        return v;
    }
    // Only names beginning with "_s" after two dollars use the narrower key characters; "$$_a"
    // names are read like ordinary ones.
    const bool resourceKey = v.doubleDollar && line[p] == '_' && line[p + 1] == 's';
    std::string name;
    v.end = ReadName(line, p, resourceKey, name);
    // A dollar followed by no name character, as in "$ 5", is plain text. "$5" is not: digits may
    // start a name.
    if (name.empty()) {
        v.text = lead;
        return v;
    }
    // The question mark stays on the name as well as setting the flag: "$?paid" reaches the hook
    // as "?paid".
    v.name = (v.query ? "?" : "") + name;
    v.text = lead + name;
    return v;
}

}  // namespace

CTemplateParser::CTemplateParser()
{
    // The switches are read once, at construction, so a parser does not notice later changes.
    // Without a company they keep their initial values.
    const CSysCompany* company = GetCompany();
    if (!company)
        return;
    m_bTax1 = GlobalSalesTaxEnabled();
    m_bTax2 = company->HasEcoTax();
    m_bTax3 = company->HasStampDutyTax();
    m_bAuxPrice1 = company->HasAuxPrice1();
    m_bAuxPrice2 = company->HasAuxPrice2();
    m_bAuxQty1 = company->HasAuxQty1();
    m_bAuxQty2 = company->HasAuxQty2();
    m_bBatch = company->HasBatch();
    m_bBestBefore = company->HasBestBefore();
    m_bAuxDate1 = company->HasAuxDate1();
    m_bAuxDate2 = company->HasAuxDate2();
}

CTemplateParser::~CTemplateParser() = default;

// True means at least one line reached ScanInput. A file that cannot be opened, is empty or is
// skipped throughout gives false.
bool CTemplateParser::ProcessHtmlForm(bool scanOnly)
{
    m_bScanOnly = scanOnly;
    const char* given = _GetFileName();
    const std::string fileName = given ? given : "";
    FileHandle file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sCould_not_open_file"), fileName.c_str());
        return false;
    }
    // Style blocks are dropped only when printing goes to a filter; otherwise they pass through
    // like other lines.
    const bool styleFilter = CAppStatus::IsPrinting() && IsPrintToFilter();
    bool skipping = false;
    bool inStyle = false;
    bool scanned = false;
    char line[kLineMax + 1];
    while (rs_read(file.get(), line, kLineMax)) {
        // Cuts off a template remark before anything else looks at the line, so markers behind
        // "//#" have no effect.
        if (char* comment = std::strstr(line, "//#"))
            *comment = '\0';
        const char* text = TrimLeft(line);
        // Drops everything up to the end marker, including the marker's line. The marker has to
        // come first on its line apart from leading white space. Regions do not nest: the first
        // end marker closes the region.
        if (skipping) {
            if (StartsWith(text, "<!--*/-->"))
                skipping = false;
            continue;
        }
        // Set before the test below, so the opening line is dropped too, and a block that opens
        // and closes on one line ends at once.
        if (styleFilter && ContainsNoCase(line, "<style"))
            inStyle = true;
        if (StartsWith(text, "<!--/*-->")) {
            skipping = true;
            continue;
        }
        if (!inStyle) {
            ScanInput(line);
            scanned = true;
        } else if (ContainsNoCase(line, "</style>")) {
            inStyle = false;
        }
    }
    file.reset();
    if (DoOutput())
        cgiout("<!-- ProcessHtmlForm(end): %s -->\n", fileName.c_str());
    return scanned;
}

void CTemplateParser::ScanInput(const char* line)
{
    // Toggle markers are looked at first, so the closing marker of a dropped section is still
    // recognised. Marker lines themselves are never written.
    if (!line || FlipToggle(line) || DroppedByToggle())
        return;
    WriteLine(line);
}

// The fallback knows just resource keys behind two dollars. It declines single-dollar names, and
// WriteLine then puts their text back into the page.
bool CTemplateParser::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!doubleDollar)
        return false;
    if (!DoOutput())
        return true;
    if (name && name[0] == '_') {
        cgiouts(qvString2(nullptr, name));
        return true;
    }
    return false;
}

bool CTemplateParser::FlipToggle(const char* line)
{
    const char* text = TrimLeft(line);
    if (!StartsWith(text, "<!"))
        return false;
    for (size_t i = 0; i < kTemplateToggleCount; ++i) {
        if (StartsWith(text, kTemplateToggles[i])) {
            // The same marker opens and closes a section, so a section left open lasts until that
            // marker comes again.
            m_Toggles[i] = !m_Toggles[i];
            return true;
        }
    }
    return false;
}

bool CTemplateParser::DroppedByToggle() const
{
    // The open toggle with the lowest index decides alone whether the line is dropped.
    for (size_t i = 0; i < kTemplateToggleCount; ++i) {
        if (m_Toggles[i])
            return !HasFeature(i);
    }
    return false;
}

bool CTemplateParser::HasFeature(size_t toggle) const
{
    // The order has to match kTemplateToggles entry by entry, because the toggle's index picks the
    // feature.
    const bool features[kTemplateToggleCount] = {
        m_bAuxDisct1, m_bAuxDisct2, m_bAuxDisct3, m_bTax1,  m_bTax2,       m_bTax3,     m_bAuxPrice1,
        m_bAuxPrice2, m_bAuxQty1,   m_bAuxQty2,   m_bBatch, m_bBestBefore, m_bAuxDate1, m_bAuxDate2,
    };
    return toggle < kTemplateToggleCount && features[toggle];
}

// The text between variables goes out as it stands; each variable goes to RenderVar. The line end
// follows only when the parser itself wrote something, so that a line holding nothing but a drawn
// field does not break the markup around it.
void CTemplateParser::WriteLine(const char* line)
{
    std::string text;
    bool wrote = false;
    auto flush = [&] {
        if (text.empty())
            return;
        if (DoOutput())
            cgiouts(text.c_str());
        wrote = true;
        text.clear();
    };
    // There is no increment here: each path moves `i` itself, by one character or to the
    // variable's end.
    for (size_t i = 0; line[i];) {
        if (line[i] != '$') {
            text += line[i++];
            continue;
        }
        Variable v = ReadVariable(line, i);
        i = v.end;
        if (v.name.empty()) {
            text += v.text;
            continue;
        }
        // Labels and texts have nothing to contribute to a scan, while single-dollar names go on
        // to RenderVar so that forms can collect their columns.
        if (v.doubleDollar && !DoOutput())
            continue;
        // RenderVar writes straight to the output, so pending text has to go out first or it would
        // appear after the field.
        flush();
        if (!RenderVar(v.name.c_str(), v.doubleDollar, v.query))
            text += v.text;
    }
    flush();
    if (wrote && DoOutput())
        cgiouts("\n");
}
