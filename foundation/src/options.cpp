// COptions: an ordered list of key/label pairs with a selected key.
#include "options.h"

#include "resources.h"

#include <algorithm>
#include <cstdio>

COptions::COptions(const COptions& other) { CopyFrom(other); }

COptions& COptions::operator=(const COptions& other) {
    // Assigning a list to itself would otherwise delete the entries before copying them.
    if (this != &other) {
        clear();
        CopyFrom(other);
    }
    return *this;
}

COptions::~COptions() { clear(); }

// Appends to m_Values, so the list must be empty. Each list deletes its own entries, which is why
// they are duplicated and not shared.
void COptions::CopyFrom(const COptions& other) {
    m_Values.reserve(other.m_Values.size());
    for (const OptionEntry* entry : other.m_Values) m_Values.push_back(new OptionEntry(*entry));
    m_Keys = other.m_Keys;
    m_sSelected = other.m_sSelected;
    m_nMaxLength = other.m_nMaxLength;
    m_nIter = other.m_nIter;
    m_nIterCount = other.m_nIterCount;
    m_bDescrInTitle = other.m_bDescrInTitle;
}

// Moves the read position of the other list, so it must not be called inside a GetFirst and
// GetNext loop over that list. Labels go through the overload that translates those starting with
// an underscore.
void COptions::Add(COptions& other) {
    std::string key, label;
    for (bool more = other.GetFirst(key, label); more; more = other.GetNext(key, label))
        Add(key.c_str(), label.c_str());
}

void COptions::Add(long key, long label) { Add(std::to_string(key), std::to_string(label)); }

bool COptions::MayHold(const std::string& key) {
    // The set spares Add a search through the whole list. A difference in size shows that entries
    // came or went without it, and it is then built anew.
    if (m_Keys.size() != m_Values.size()) {
        m_Keys.clear();
        for (const OptionEntry* entry : m_Values) m_Keys.insert(entry->first);
    }
    return m_Keys.count(key) != 0;
}

void COptions::Add(const std::string& key, const std::string& label) {
    // Keeps keys unique, and the newest wins: adding a, b and again a leaves b, a.
    if (MayHold(key)) Remove(key);
    if (label.size() > m_nMaxLength) m_nMaxLength = static_cast<unsigned>(label.size());
    m_Values.push_back(new OptionEntry(key, label));
    m_Keys.insert(key);
}

void COptions::Add(long key, const char* label) { Add(std::to_string(key), std::string(label ? label : "")); }

void COptions::Add(const char* key, long label) { Add(std::string(key ? key : ""), std::to_string(label)); }

void COptions::Add(const char* key, const char* label) {
    if (!label) label = "";
    if (label[0] == '_') label = qvString2(nullptr, label);   // a resource key: its translation
    Add(std::string(key ? key : ""), std::string(label));
}

// The selected key and m_nMaxLength stay as they are, so a list can be refilled around its
// selection.
void COptions::clear() {
    for (OptionEntry* entry : m_Values) delete entry;
    m_Values.clear();
    m_Keys.clear();
}

void COptions::Remove(const char* key) { Remove(std::string(key ? key : "")); }

void COptions::Remove(const std::string& key) {
    auto found = std::find_if(m_Values.begin(), m_Values.end(),
                              [&](const OptionEntry* entry) { return entry->first == key; });
    if (found == m_Values.end()) return;
    delete *found;
    m_Values.erase(found);
    m_Keys.erase(key);
}

// Searches from the end. The pointer belongs to the entry and ends with it; null tells a missing
// key apart from an empty label, which LookupKey does not.
const char* COptions::LookupKeyUnsafe(const char* key) const {
    if (!key) return nullptr;
    for (auto entry = m_Values.rbegin(); entry != m_Values.rend(); ++entry)
        if ((*entry)->first == key) return (*entry)->second.c_str();
    return nullptr;
}

const char* COptions::LookupKey(const char* key) const {
    const char* label = LookupKeyUnsafe(key);
    return label ? label : "";
}

const char* COptions::Lookup() const { return LookupKey(m_sSelected.c_str()); }

// Labels need not be unique; of several equal ones the last in the list gives its key.
const char* COptions::GetKey(const char* label) const {
    if (!label) return "";
    for (auto entry = m_Values.rbegin(); entry != m_Values.rend(); ++entry)
        if ((*entry)->second == label) return (*entry)->first.c_str();
    return "";
}

// The read position is kept in the list itself, so only one such loop over a list can run at a
// time.
bool COptions::GetFirst(std::string& key, std::string& label) {
    m_nIter = 0;
    m_nIterCount = static_cast<unsigned>(m_Values.size());
    return GetNext(key, label);
}

bool COptions::GetNext(std::string& key, std::string& label) {
    // The count remembered at GetFirst bounds the loop; entries removed meanwhile end it early.
    if (m_nIter >= m_nIterCount || m_nIter >= m_Values.size()) return false;
    const OptionEntry* entry = m_Values[m_nIter++];
    key = entry->first;
    label = entry->second;
    return true;
}

bool COptions::GetPair(OptionEntries::iterator position, std::string& key, std::string& label) const {
    if (position == m_Values.end()) {
        key.clear();
        label.clear();
        return false;
    }
    key = (*position)->first;
    label = (*position)->second;
    return true;
}

void COptions::LimitListWidth(unsigned n) {
    for (OptionEntry* entry : m_Values)
        if (entry->second.size() > n) entry->second = HeadWords(entry->second.c_str(), static_cast<int>(n));
    // The maximum is lowered to the limit, not measured again.
    if (m_nMaxLength > n) m_nMaxLength = n;
}

// Keys compare as text, so 10 comes before 9.
void COptions::SortOnKey() {
    std::sort(m_Values.begin(), m_Values.end(),
              [](const OptionEntry* a, const OptionEntry* b) { return a->first < b->first; });
}

// Entries with equal labels end up in no particular order, since std::sort does not keep their
// earlier one.
void COptions::SortOnData() {
    std::sort(m_Values.begin(), m_Values.end(),
              [](const OptionEntry* a, const OptionEntry* b) { return a->second < b->second; });
}
