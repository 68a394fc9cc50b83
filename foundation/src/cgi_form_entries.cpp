// The request's form entries in one compact list.
#include "cgi_form.h"
#include "cgi_request_env.h"

#include <limits>
#include <unistd.h>

namespace {

FormEntryList g_entries;

// Offsets are 32 bits: the block of text stops short of 4 GiB.
constexpr size_t kTextMax = std::numeric_limits<uint32_t>::max();

}  // namespace

// Builds the entry on each call, with pointers into the list's own storage. The index is not
// checked and must be below size().
FormEntry FormEntryList::operator[](size_t index) const {
    const Stored& stored = m_entries[index];
    FormEntry entry;
    entry.name = m_text.data() + stored.name;
    entry.value = std::string_view(m_text.data() + stored.value, stored.valueLength);
    entry.valueLength = stored.valueLength;
    if (stored.details != 0) {
        const FormPartDetails& details = m_details[stored.details - 1];
        entry.clientFileName = details.clientFileName;
        entry.contentType = details.contentType;
        entry.tempFileName = details.tempFileName;
        // The stored length of an upload's value is 0, so the file's size takes its place.
        if (!details.tempFileName.empty()) entry.valueLength = details.fileSize;
    }
    return entry;
}

bool FormEntryList::Add(std::string_view name, std::string_view value, FormPartDetails details) {
    name = name.substr(0, name.find('\0'));
    // The 2 stands for the NULs after name and value. Checking before anything is appended leaves
    // the list unchanged on failure.
    if (m_text.size() + name.size() + value.size() + 2 > kTextMax) return false;
    Stored stored;
    // Offsets stay right when the growing text moves in memory, where pointers would not. Adding
    // "a" with "xy" to an empty list gives name 0, value 2, valueLength 2 and a text of 5 bytes.
    stored.name = static_cast<uint32_t>(m_text.size());
    m_text.append(name).push_back('\0');
    stored.value = static_cast<uint32_t>(m_text.size());
    m_text.append(value).push_back('\0');
    stored.valueLength = static_cast<uint32_t>(value.size());
    stored.details = 0;
    if (!details.clientFileName.empty() || !details.contentType.empty() || !details.tempFileName.empty()) {
        m_details.push_back(std::move(details));
        // The size after the push is the new index plus 1, which keeps 0 free for "none".
        stored.details = static_cast<uint32_t>(m_details.size());
    }
    m_entries.push_back(stored);
    return true;
}

void FormEntryList::Clear() {
    // The paths are held in m_details, so the files must be deleted before it is emptied.
    for (const FormPartDetails& details : m_details)
        if (!details.tempFileName.empty()) unlink(details.tempFileName.c_str());
    // Swapped out, not cleared, so a big form's memory goes back at once.
    std::string().swap(m_text);
    std::deque<Stored>().swap(m_entries);
    std::deque<FormPartDetails>().swap(m_details);
}

FormEntryList& FormEntries() { return g_entries; }

void FreeFormEntries() {
    g_entries.Clear();
    ResetEntrySearch();
}
