// The cache behind qvString2: blocks of texts that never move, and the indexes that find them.
#include "resource_store.h"

#include <cstring>

namespace {

// Letter case as the server ignores it in identifiers: the ASCII letters only, as the cache always
// compared them.
inline unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c; }

bool SameFolded(std::string_view a, const char* b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(static_cast<unsigned char>(a[i])) != Folded(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The ASCII capitals of eight bytes made small at once: the high bit of each byte, after adding to
// its low seven bits, tells whether it is at least 'A' and whether it is past 'Z'.
inline uint64_t FoldedWord(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t low = word & (0x7f * kOnes);
    const uint64_t fromA = low + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t capitals = fromA & ~pastZ & ~word & (0x80 * kOnes);
    return word | (capitals >> 2);
}

// A hash of the bytes eight at a time: a language's every row is hashed as it is kept, and a byte at
// a time cost more than the rest of keeping it.
template <bool fold>
uint64_t Mixed(uint64_t hash, uint64_t word) {
    constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    hash = (hash ^ (fold ? FoldedWord(word) : word)) * kMultiplier;
    return hash ^ (hash >> 29);
}

template <bool fold>
uint64_t HashBytes(uint64_t hash, std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; left -= 8, at += 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        hash = Mixed<fold>(hash, word);
    }
    if (left == 0) return hash;
    uint64_t tail = 0;
    if (bytes.size() >= 8)
        std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);   // the last eight, some of them again
    else
        for (size_t i = 0; i < left; ++i) tail |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return Mixed<fold>(hash, tail);
}

}  // namespace

// ---- CTextIndex -----------------------------------------------------------------------------------

std::string_view CTextIndex::Compared(std::string_view identifier) const {
    if (m_match == KeyMatch::folded)
        while (!identifier.empty() && identifier.back() == ' ') identifier.remove_suffix(1);
    return identifier;
}

uint32_t CTextIndex::Hash(std::string_view identifier) const {
    // The identifier alone: a process holds few languages, and an identifier's texts in each of them
    // are told apart by the comparison.
    const uint64_t start = 0xcbf29ce484222325ull ^ identifier.size();
    const uint64_t hash =
        m_match == KeyMatch::folded ? HashBytes<true>(start, identifier) : HashBytes<false>(start, identifier);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

bool CTextIndex::Matches(const Slot& slot, uint32_t hash, std::string_view language,
                         std::string_view identifier) const {
    if (slot.hash != hash || slot.languageLength != language.size() || slot.identifierLength != identifier.size())
        return false;
    if (m_match == KeyMatch::folded) return SameFolded(language, slot.language) && SameFolded(identifier, slot.identifier);
    return std::memcmp(language.data(), slot.language, language.size()) == 0 &&
           std::memcmp(identifier.data(), slot.identifier, identifier.size()) == 0;
}

size_t CTextIndex::Probe(uint32_t hash, std::string_view language, std::string_view identifier) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
        if (!m_slots[at].text || Matches(m_slots[at], hash, language, identifier)) return at;
}

const char* CTextIndex::Find(std::string_view language, std::string_view identifier) const {
    if (m_used == 0) return nullptr;
    identifier = Compared(identifier);
    return m_slots[Probe(Hash(identifier), language, identifier)].text;
}

void CTextIndex::Reserve(size_t more) {
    size_t capacity = m_slots.empty() ? 64 : m_slots.size();
    while (capacity < 2 * (m_used + more)) capacity *= 2;
    if (capacity != m_slots.size()) Rehash(capacity);
}

void CTextIndex::Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(m_slots);
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (!slot.text) continue;
        size_t at = slot.hash & mask;
        while (m_slots[at].text) at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

const char* CTextIndex::Add(std::string_view language, std::string_view identifier, const char* text) {
    Reserve(1);
    identifier = Compared(identifier);
    const uint32_t hash = Hash(identifier);
    Slot& slot = m_slots[Probe(hash, language, identifier)];
    if (slot.text) return slot.text;
    slot = {language.data(), identifier.data(), text, static_cast<uint32_t>(language.size()),
            static_cast<uint32_t>(identifier.size()), hash};
    ++m_used;
    return text;
}

// ---- CTextStore -----------------------------------------------------------------------------------

CTextStore::Block& CTextStore::NewBlock(std::string_view language, std::string rows) {
    // Views are taken only once the block is in place: a short string's bytes move with it.
    return m_blocks.emplace_back(Block{std::string(language), std::move(rows)});
}

void CTextStore::AddRows(std::string_view language, std::string block, size_t rows) {
    if (block.empty()) return;
    const Block& kept = NewBlock(language, std::move(block));
    m_rows.Reserve(rows);
    const char* at = kept.rows.data();
    const char* const end = at + kept.rows.size();
    while (at < end) {
        const size_t identifierLength = std::strlen(at);
        if (identifierLength + 1 >= static_cast<size_t>(end - at)) break;   // an identifier without its text
        const char* text = at + identifierLength + 1;
        m_rows.Add(kept.language, std::string_view(at, identifierLength), text);
        at = text + std::strlen(text) + 1;
    }
}

const char* CTextStore::AddReadable(std::string_view language, std::string_view identifier, std::string_view words) {
    if (const char* kept = m_readable.Find(language, identifier)) return kept;
    std::string row;
    row.reserve(identifier.size() + words.size() + 2);
    row.append(identifier).append(1, '\0').append(words).append(1, '\0');
    const Block& kept = NewBlock(language, std::move(row));
    return m_readable.Add(kept.language, std::string_view(kept.rows.data(), identifier.size()),
                          kept.rows.data() + identifier.size() + 1);
}
