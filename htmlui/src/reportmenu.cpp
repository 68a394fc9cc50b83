// User reports of the menu table and their parameters.

#include "reportmenu.h"

#include "utilities.h"

#include <cstring>
#include <vector>

namespace {

// Builds a report menu entry from its texts and splits the parameter text into records, each
// giving one parameter with name, type and label. The constructor scans record by record, Words
// cuts each into at most three words, and AddParam stores the result. The menu owns its parameters
// through raw pointers, so destructor, copy constructor and assignment must stay in step. This
// constant limits the length of one record.
constexpr int kRecordSize = 8192;

// The first three blank-separated words of a record (runs of blanks count as one separator).
std::vector<std::string> Words(const char* record) {
    std::vector<std::string> words;
    const char* p = record;
    while (*p && words.size() < 3) {
        while (*p == ' ') ++p;
        // Trailing blanks lead here with nothing left, and must not add an empty word.
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        words.emplace_back(start, p);
    }
    return words;
}

}  // namespace

CRepParamStruct::CRepParamStruct(const char* name, const char* type, const char* label, unsigned number)
    : m_nNumber(number), m_sName(name ? name : ""), m_sType(type ? type : ""), m_sLabel(label ? label : "") {
    // These two names get kind 0 whatever their type, and their label keeps its quotes.
    if (m_sName == "module" || m_sName == "feature") {
        m_nKind = 0;
        return;
    }
    m_nKind = m_sType == "date" ? 18 : 1;
    // One quote is taken from each end independently. A label of a single quote is empty after
    // this line, which is why the next one tests for empty again.
    if (!m_sLabel.empty() && m_sLabel.front() == '"') m_sLabel.erase(0, 1);
    if (!m_sLabel.empty() && m_sLabel.back() == '"') m_sLabel.pop_back();
}

CReportMenu::CReportMenu(const char* title, const char* description, const char* reportFile,
                         const char* parameters)
    : m_sTitle(title ? title : ""), m_sDescription(description ? description : ""),
      m_sReportFile(reportFile ? reportFile : "") {
    if (!parameters) return;
    const char* cursor = parameters;
    size_t remaining = std::strlen(parameters);
    std::vector<char> record(kRecordSize + 1);
    bool overflow = false;
    while (rs_scan_data(cursor, remaining, record.data(), kRecordSize, overflow)) {
        std::vector<std::string> words = Words(record.data());
        if (words.empty()) continue;   // a blank line names no parameter
        // Missing type or label become empty strings, so the indexes below are valid: "year" alone
        // gives "year", "", "".
        words.resize(3);
        AddParam(words[0].c_str(), words[1].c_str(), words[2].c_str(), 0);
    }
}

CReportMenu::~CReportMenu() {
    for (CRepParamStruct* param : m_Params) delete param;
}

CReportMenu::CReportMenu(const CReportMenu& other)
    : m_sTitle(other.m_sTitle), m_sDescription(other.m_sDescription), m_sReportFile(other.m_sReportFile) {
    // Each parameter is duplicated; sharing the pointers would make both destructors delete the
    // same objects.
    for (const CRepParamStruct* param : other.m_Params) m_Params.push_back(new CRepParamStruct(*param));
}

CReportMenu& CReportMenu::operator=(const CReportMenu& other) {
    if (this == &other) return *this;
    // The copy is complete before anything changes, so an exception leaves this menu as it was.
    // After the swaps, the copy's destructor deletes the old parameters.
    CReportMenu copy(other);
    std::swap(m_sTitle, copy.m_sTitle);
    std::swap(m_sDescription, copy.m_sDescription);
    std::swap(m_sReportFile, copy.m_sReportFile);
    std::swap(m_Params, copy.m_Params);
    return *this;
}

void CReportMenu::AddParam(const char* name, const char* type, const char* label, unsigned number) {
    m_Params.push_back(new CRepParamStruct(name, type, label, number));
}
