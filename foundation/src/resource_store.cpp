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
inline uint64_t Mixed(uint64_t hash, uint64_t word) {
    constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    hash = (hash ^ (fold ? FoldedWord(word) : word)) * kMultiplier;
    return hash ^ (hash >> 29);
}

// The last one to seven bytes as one word: two overlapping loads of four, or the first, middle and
// last byte of three or fewer (with the length in the hash, every byte is in it once or more).
inline uint64_t ShortTail(const char* at, size_t left) {
    if (left >= 4) {
        uint32_t first, last;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + left - 4, 4);
        return first | static_cast<uint64_t>(last) << 32;
    }
    const auto byte = [at](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(at[i])); };
    return byte(0) | byte(left / 2) << 8 | byte(left - 1) << 16;
}

template <bool fold>
inline uint64_t HashBytes(uint64_t hash, std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; left -= 8, at += 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        hash = Mixed<fold>(hash, word);
    }
    if (left == 0) return hash;
    uint64_t tail;
    if (bytes.size() >= 8)
        std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);   // the last eight, some of them again
    else
        tail = ShortTail(at, left);
    return Mixed<fold>(hash, tail);
}

// The identifier as rows are compared: without trailing blanks.
std::string_view Compared(std::string_view identifier) {
    while (!identifier.empty() && identifier.back() == ' ') identifier.remove_suffix(1);
    return identifier;
}

template <bool fold>
inline uint32_t Hash(std::string_view identifier) {
    // The identifier alone: a process holds few languages, and an identifier's texts in each of them
    // are told apart by the comparison.
    const uint64_t hash = HashBytes<fold>(0xcbf29ce484222325ull ^ identifier.size(), identifier);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

bool SameLanguage(std::string_view kept, std::string_view language) {
    return kept.size() == language.size() && SameFolded(language, kept.data());
}

}  // namespace

// ---- CTextIndex -----------------------------------------------------------------------------------

bool CTextIndex::Matches(const Slot& slot, uint32_t hash, std::string_view language,
                         std::string_view identifier) const {
    return slot.hash == hash && slot.languageLength == language.size() &&
           slot.identifierLength == identifier.size() &&
           std::memcmp(language.data(), slot.language, language.size()) == 0 &&
           std::memcmp(identifier.data(), slot.identifier, identifier.size()) == 0;
}

size_t CTextIndex::Probe(uint32_t hash, std::string_view language, std::string_view identifier) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
        if (!m_slots[at].text || Matches(m_slots[at], hash, language, identifier)) return at;
}

const char* CTextIndex::Find(std::string_view language, std::string_view identifier) const {
    if (m_used == 0) return nullptr;
    return m_slots[Probe(Hash<false>(identifier), language, identifier)].text;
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
    if (m_slots.size() < 2 * (m_used + 1)) Rehash(m_slots.empty() ? 64 : 2 * m_slots.size());
    const uint32_t hash = Hash<false>(identifier);
    Slot& slot = m_slots[Probe(hash, language, identifier)];
    if (slot.text) return slot.text;
    slot = {language.data(), identifier.data(), text, static_cast<uint32_t>(language.size()),
            static_cast<uint32_t>(identifier.size()), hash};
    ++m_used;
    return text;
}

// ---- CTextStore -----------------------------------------------------------------------------------

const char* CTextStore::TextIfSame(const Block& block, const Entry& entry, std::string_view identifier) {
    const char* kept = block.rows.data() + entry.place - 1;
    const size_t length = std::strlen(kept);
    if (Compared(std::string_view(kept, length)).size() != identifier.size() || !SameFolded(identifier, kept))
        return nullptr;
    return kept + length + 1;
}

const char* CTextStore::FindInBlock(const Block& block, uint32_t hash, std::string_view identifier) {
    const size_t mask = block.table.size() - 1;
    for (size_t at = hash & mask; block.table[at].place != 0; at = (at + 1) & mask)
        if (block.table[at].hash == hash)
            if (const char* text = TextIfSame(block, block.table[at], identifier)) return text;
    return nullptr;
}

const char* CTextStore::FindRow(std::string_view language, std::string_view identifier) const {
    if (m_blocks.empty()) return nullptr;
    identifier = Compared(identifier);
    const uint32_t hash = Hash<true>(identifier);
    // Blocks in the order they were kept: the first row kept for an identifier is the one found.
    for (const Block& block : m_blocks)
        if (SameLanguage(block.language, language))
            if (const char* text = FindInBlock(block, hash, identifier)) return text;
    return nullptr;
}

void CTextStore::Regrow(Block& block, size_t capacity) {
    std::vector<Entry> old(capacity);
    old.swap(block.table);
    const size_t mask = capacity - 1;
    for (const Entry& entry : old) {
        if (entry.place == 0) continue;
        size_t at = entry.hash & mask;
        while (block.table[at].place != 0) at = (at + 1) & mask;
        block.table[at] = entry;
    }
}

void CTextStore::Insert(Block& block, uint32_t hash, uint32_t place, std::string_view identifier) {
    const size_t mask = block.table.size() - 1;
    size_t at = hash & mask;
    for (; block.table[at].place != 0; at = (at + 1) & mask)
        if (block.table[at].hash == hash && TextIfSame(block, block.table[at], identifier))
            return;   // the same identifier for the server: the first row wins
    block.table[at] = {hash, place};
    ++block.used;
}

void CTextStore::AddRows(std::string_view language, std::string rows, size_t count) {
    if (rows.empty() || rows.size() >= UINT32_MAX) return;
    // Views are taken only once the block is in place: a short string's bytes move with it.
    Block& block = m_blocks.emplace_back(Block{std::string(language), std::move(rows), {}, 0});
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    block.table.resize(capacity);
    const char* const start = block.rows.data();
    const char* at = start;
    const char* const end = at + block.rows.size();
    while (at < end) {
        const size_t identifierLength = std::strlen(at);
        if (identifierLength + 1 >= static_cast<size_t>(end - at)) break;   // an identifier without its text
        const std::string_view identifier = Compared(std::string_view(at, identifierLength));
        // More rows than the block was said to hold still find room.
        if (2 * (block.used + 1) > block.table.size()) Regrow(block, 2 * block.table.size());
        Insert(block, Hash<true>(identifier), static_cast<uint32_t>(at - start + 1), identifier);
        const char* text = at + identifierLength + 1;
        at = text + std::strlen(text) + 1;
    }
}

const char* CTextStore::KeepBytes(std::string_view bytes) {
    // A chunk is filled within the capacity it was made with, so what it holds never moves.
    constexpr size_t kChunk = 4096;
    if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() < bytes.size() + 1) {
        m_chunks.emplace_back().reserve(bytes.size() + 1 > kChunk ? bytes.size() + 1 : kChunk);
    }
    std::string& chunk = m_chunks.back();
    const size_t place = chunk.size();
    chunk.append(bytes).append(1, '\0');
    return chunk.data() + place;
}

const char* CTextStore::AddReadable(std::string_view language, std::string_view identifier, std::string_view words) {
    if (const char* kept = m_readable.Find(language, identifier)) return kept;
    const char* keptLanguage = KeepBytes(language);
    const char* keptIdentifier = KeepBytes(identifier);
    return m_readable.Add(std::string_view(keptLanguage, language.size()),
                          std::string_view(keptIdentifier, identifier.size()), KeepBytes(words));
}
