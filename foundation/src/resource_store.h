#pragma once
// The cache behind qvString2: the texts of resource keys by language and identifier, kept for the
// whole process. Texts live in storage that is only ever added, never changed or freed before the
// process ends, so a text handed out stays where it is and unchanged. Two kinds of texts are kept:
// the rows of the strings table, found as the server compares identifiers (letter case of ASCII
// letters and trailing blanks do not count; the language's letter case does not count either); and
// the English words given to identifiers without a row, found exactly as the identifier was written
// (two identifiers that differ in case keep their own words).
//
// A language's rows come as one block (resources.h, CResourceRows: identifier, NUL, text, NUL, row
// after row) that is kept whole, with a table of its own that finds a row by its identifier: a page
// in another language than English keeps its language's every text, and a table of each row's hash
// and place costs a fraction of a copy of each row.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// An open-addressing hash table of (language, identifier) -> text, found exactly as written. The
// three point into storage the owner keeps where it is for as long as the index lives; the index
// itself may grow and move.
class CTextIndex {
public:
    // The text of the pair; null when there is none.
    const char* Find(std::string_view language, std::string_view identifier) const;
    // Adds the pair unless it is there; answers the text kept, the first one added.
    const char* Add(std::string_view language, std::string_view identifier, const char* text);

private:
    struct Slot {
        const char* language = nullptr;
        const char* identifier = nullptr;
        const char* text = nullptr;   // null: the slot is free
        uint32_t languageLength = 0;
        uint32_t identifierLength = 0;
        uint32_t hash = 0;
    };

    bool Matches(const Slot& slot, uint32_t hash, std::string_view language, std::string_view identifier) const;
    // The slot of the pair, or the free slot where it would go. The table is never full.
    size_t Probe(uint32_t hash, std::string_view language, std::string_view identifier) const;
    void Rehash(size_t capacity);

    std::vector<Slot> m_slots;   // a power of two in size, at most half full
    size_t m_used = 0;
};

class CTextStore {
public:
    // The text of a row of the strings table; null when none was kept.
    const char* FindRow(std::string_view language, std::string_view identifier) const;
    // Keeps the block of a language's rows (`rows` of them: room is made for as many); of two rows for
    // the same identifier, the first one kept is the one found. A block of 4 GB or more is not kept.
    void AddRows(std::string_view language, std::string block, size_t rows);

    // The English words kept for an identifier without a row; null when there are none.
    const char* FindReadable(std::string_view language, std::string_view identifier) const {
        return m_readable.Find(language, identifier);
    }
    // Keeps the words unless the pair has some; answers the words kept.
    const char* AddReadable(std::string_view language, std::string_view identifier, std::string_view words);

private:
    // One entry of a block's table: the hash of a row's identifier and the place of the identifier in
    // the block, plus one (0: the entry is free).
    struct Entry {
        uint32_t hash = 0;
        uint32_t place = 0;
    };
    struct Block {
        std::string language;
        std::string rows;
        std::vector<Entry> table;   // a power of two in size, at most half full
        size_t used = 0;
    };

    // The text of the entry's row when its identifier compares equal to the (compared) one; else null.
    static const char* TextIfSame(const Block& block, const Entry& entry, std::string_view identifier);
    // The text of the row of the (compared) identifier in the block; null when it has none.
    static const char* FindInBlock(const Block& block, uint32_t hash, std::string_view identifier);
    // Adds the row at `place` unless the block has one for the identifier; the table has room for it.
    static void Insert(Block& block, uint32_t hash, uint32_t place, std::string_view identifier);
    static void Regrow(Block& block, size_t capacity);
    // The bytes kept where they never move, with a NUL after them.
    const char* KeepBytes(std::string_view bytes);

    std::deque<Block> m_blocks;   // a deque never moves what it holds when it grows
    std::deque<std::string> m_chunks;   // the readable words and their languages, each chunk filled within its capacity
    CTextIndex m_readable;
};
