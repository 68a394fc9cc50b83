// The next free record code of a table: incremented codes checked against the table, and the
// per-letter counters of entity codes in ent_types.

#include "entactions.h"

#include "entities.h"
#include "entity_rows.h"
#include "table_probe.h"

#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstring>
#include <string>

namespace {

constexpr int kTriesByIncrement = 4;
constexpr int kRandomTries = 4;
constexpr int kRandomTop = 999999999;
constexpr unsigned kMaxCodeWidth = 40;
constexpr size_t kCodeBuffer = 64;                   // any code width (at most 40) and its terminator

// The table and column whose codes must stay unique, by letter; false for letters without one.
bool CodeTableOf(EntTypeEnum letter, std::string& table, std::string& column)
{
    switch (entrows::Letter(letter)) {
    case 'a': table = "stk_item"; column = "kit_id"; return true;
    case 'c':
    case 'r':
    case 's':
        table = std::string("ent_") + entrows::Letter(letter) + "_ent";
        column = "ent_id";
        return true;
    case 'p': table = "project_file"; column = "prj_id"; return true;
    case 't': table = "contract_file"; column = "ctf_id"; return true;
    case 'v': table = "srv_item"; column = "srv_id"; return true;
    default: return false;
    }
}

// Copies a text into a code buffer of `width` characters, cut to the width.
void PutCode(char* code, const std::string& text, unsigned width)
{
    size_t length = text.size() < width ? text.size() : width;
    std::memcpy(code, text.data(), length);
    code[length] = '\0';
}

bool CodeTaken(CMyDB& db, const std::string& table, const std::string& column, const char* code)
{
    std::string escaped = probe::Escaped(&db, code);
    return db.ExistAny("%s WHERE %s='%s'", table.c_str(), column.c_str(), escaped.c_str());
}

void ReportGeneratorFailure(EntTypeEnum letter)
{
    TrackError(errProgram, "%s (%c)", qvString2(nullptr, "_eID_generator_failure"), entrows::Letter(letter));
}

}  // namespace

bool IncrementAndCheckUniqueID(EntTypeEnum letter, char* code, unsigned width)
{
    std::string table, column;
    // A width no code may have is refused (and reported) by the increment itself; no random
    // candidate is made for it either.
    if (!CodeTableOf(letter, table, column) || width > kMaxCodeWidth)
        return IncrementString(code, width, "1", nullptr);

    CMyDB own;
    CMyDB* db = GetDatabase();
    if (!db)
        db = &own;
    for (int i = 0; i < kTriesByIncrement; ++i) {
        if (IncrementString(code, width, "1", nullptr) && !CodeTaken(*db, table, column, code))
            return true;
    }
    for (int j = 1; j <= kRandomTries; ++j) {
        std::string candidate = std::to_string(j) + std::to_string(rand2(kRandomTop));
        PutCode(code, candidate, width);
        TrimAdjust(code, static_cast<int>(width));
        if (!CodeTaken(*db, table, column, code))
            return true;
    }
    return false;
}

const char* GetNextRecordID(EntTypeEnum letter, const char* table, const char* column, unsigned width,
                            const char* initial)
{
    static std::string result;
    result.clear();
    if (!entrows::IsProgramName(table, "GetNextRecordID") || !entrows::IsProgramName(column, "GetNextRecordID"))
        return result.c_str();

    std::string start = SelectString("SELECT MAX(%s) FROM %s", column, table);
    if (start.empty())
        start = initial && *initial ? initial : "1";
    char code[kCodeBuffer] = "";
    unsigned room = width < kCodeBuffer - 1 ? width : static_cast<unsigned>(kCodeBuffer - 1);
    PutCode(code, start, room);
    TrimAdjust(code, static_cast<int>(room));
    IncrementAndCheckUniqueID(letter, code, width);
    result = code;
    return result.c_str();
}

bool MakeEntCod(unsigned flags, EntTypeEnum letter, char* code, unsigned width)
{
    CEntityTypes types;
    if (!types.SelectType(letter)) {
        bool added = types.RowAdd();
        if (added) {
            types.Set("ety_lang", GetDocLangID());
            types.SetChar("ety_ent", entrows::Letter(letter));
            types.Set("ety_last", "1");
            added = types.RowSave();
        }
        if (!added) {
            ReportGeneratorFailure(letter);
            return false;
        }
    }

    if (flags & kEntCodePropose) {
        PutCode(code, types.GetStr("ety_last"), width);
        IncrementAndCheckUniqueID(letter, code, width);
        return true;
    }
    if ((flags & kEntCodeRecord) && types.SelectType(letter) && types.RowModifyLoaded() &&
        types.Set("ety_last", code) && types.RowSave())
        return true;
    ReportGeneratorFailure(letter);
    return false;
}
