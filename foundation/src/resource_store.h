#pragma once
// The cache behind qvString2: the texts of resource keys by language and identifier, kept for the
// whole process. Texts live in blocks that are only ever added, never changed or freed before the
// process ends, so a text handed out stays where it is and unchanged. Two indexes point into them:
// the rows of the strings table, found as the server compares identifiers (letter case of ASCII
// letters and trailing blanks do not count; the language's letter case does not count either); and
// the English words given to identifiers without a row, found exactly as the identifier was written
// (two identifiers that differ in case keep their own words).
//
// A language's rows come as one block (resources.h, CResourceRows: identifier, NUL, text, NUL, row
// after row) that is kept whole: a page in another language than English keeps its language's
// every text, and one block with an index of pointers costs a fraction of a copy of each row.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum class KeyMatch { folded, exact };

// An open-addressing hash table of (language, identifier) -> text. The three point into storage
// the owner keeps where it is for as long as the index lives; the index itself may grow and move.
class CTextIndex {
public:
    explicit CTextIndex(KeyMatch match) : m_match(match) {}

    // The text of the pair; null when there is none.
    const char* Find(std::string_view language, std::string_view identifier) const;
    // Adds the pair unless it is there; answers the text kept, the first one added.
    const char* Add(std::string_view language, std::string_view identifier, const char* text);
    // Room for `more` pairs beside those held, so that a block's rows are added without regrowing.
    void Reserve(size_t more);

private:
    struct Slot {
        const char* language = nullptr;
        const char* identifier = nullptr;
        const char* text = nullptr;   // null: the slot is free
        uint32_t languageLength = 0;
        uint32_t identifierLength = 0;
        uint32_t hash = 0;
    };

    // The identifier as it is compared: without trailing blanks when folded.
    std::string_view Compared(std::string_view identifier) const;
    uint32_t Hash(std::string_view identifier) const;
    bool Matches(const Slot& slot, uint32_t hash, std::string_view language, std::string_view identifier) const;
    // The slot of the pair, or the free slot where it would go. The table is never full.
    size_t Probe(uint32_t hash, std::string_view language, std::string_view identifier) const;
    void Rehash(size_t capacity);

    KeyMatch m_match;
    std::vector<Slot> m_slots;   // a power of two in size, at most half full
    size_t m_used = 0;
};

class CTextStore {
public:
    // The text of a row of the strings table; null when none was kept.
    const char* FindRow(std::string_view language, std::string_view identifier) const {
        return m_rows.Find(language, identifier);
    }
    // Keeps the block of a language's rows; of two rows for the same identifier, the first one kept
    // is the one found.
    void AddRows(std::string_view language, std::string block, size_t rows);

    // The English words kept for an identifier without a row; null when there are none.
    const char* FindReadable(std::string_view language, std::string_view identifier) const {
        return m_readable.Find(language, identifier);
    }
    // Keeps the words unless the pair has some; answers the words kept.
    const char* AddReadable(std::string_view language, std::string_view identifier, std::string_view words);

private:
    struct Block {
        std::string language;
        std::string rows;
    };

    Block& NewBlock(std::string_view language, std::string rows);

    std::deque<Block> m_blocks;   // a deque never moves what it holds when it grows
    CTextIndex m_rows{KeyMatch::folded};
    CTextIndex m_readable{KeyMatch::exact};
};
