// CAccountID: dotted codes, levels, children and subtree deletion of a code tree.
#include "budgets.h"

#include "financeshared.h"

#include "errors.h"
#include "mydb.h"

#include <cstdlib>
#include <string>

namespace {

// Keeps a code tree in one table, where a row holds its parent, its level and its place number.
// Codes and levels are found by walking up gno_parent with a second form object on the same
// database, and a subtree is deleted by walking down through ReadChildren. Both walks stop at
// kMaxTreeDepth, report here and fail, so a loop in gno_parent cannot run forever. OnRowAdd zeroes
// the tree columns, so PrepareInsert has to come after it.
void ReportCycle(const char* table, unsigned long id)
{
    TrackError(errProgram, "%s: the tree above or below row %ld is deeper than %d levels (a gno_parent cycle)",
               table, static_cast<long>(id), kMaxTreeDepth);
}

}  // namespace

CAccountID::CAccountID(const char* tableName, CKelmModule* module) : CKelmForm(module), m_sTableName(tableName)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, dfExplicit, "gno_parent", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, dfExplicit, "gno_level", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, dfExplicit, "gno_place", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 4);
}

bool CAccountID::OnRowAdd()
{
    Set("gno_level", 0L);
    Set("gno_parent", 0L);
    Set("gno_place", 0L);
    return true;
}

bool CAccountID::OnRowSave()
{
    // Level 0 means not yet known. Another value is kept as it is, so code that changes gno_parent
    // must also zero gno_level. FindLevel gives 0 only for a cycle, and that stops the save.
    if (GetInt("gno_level") == 0) {
        unsigned level = FindLevel();
        if (level == 0)
            return false;
        Set("gno_level", level);
    }
    return CKelmForm::OnRowSave();
}

void CAccountID::OnRowFinish(bool) {}

bool CAccountID::RowCanDelete() { return GetInt("gno_parent") != 0 && !HasChildren(); }

bool CAccountID::OnAddOptions(const char*, COptions&) { return false; }

bool CAccountID::OnRSOpen() { return true; }

// Builds the code from right to left: place 5 under place 1 under a root of place 2 gives 5, then
// 1.5, then 2.1.5. The result is empty when an ancestor does not load or the tree is too deep.
std::string CAccountID::FindCode()
{
    unsigned long parent = static_cast<unsigned long>(GetInt("gno_parent"));
    if (parent == 0 && GetInt("gno_place") == 0)
        Set("gno_place", 1L);
    std::string code = std::to_string(GetInt("gno_place"));
    CAccountID node(TableName());
    ShareDatabase(*this, node);
    for (int depth = 0; parent != 0; ++depth) {
        if (depth >= kMaxTreeDepth) {
            ReportCycle(TableName(), GetCurrentRFI());
            return "";
        }
        if (!node.RowLoad(parent))
            return "";
        long place = node.GetInt("gno_place");
        parent = static_cast<unsigned long>(node.GetInt("gno_parent"));
        if (parent == 0 && place == 0)
            place = 1;
        code = std::to_string(place) + "." + code;
    }
    return code;
}

unsigned CAccountID::FindLevel()
{
    // Each parent passed adds one; a parent that knows its level ends the walk.
    unsigned passed = 0;
    unsigned long parent = static_cast<unsigned long>(GetInt("gno_parent"));
    CAccountID node(TableName());
    ShareDatabase(*this, node);
    for (int depth = 0; parent != 0; ++depth) {
        if (depth >= kMaxTreeDepth) {
            ReportCycle(TableName(), GetCurrentRFI());
            return 0;
        }
        if (!node.RowLoad(parent))
            break;
        ++passed;
        long level = node.GetInt("gno_level");
        // For a parent without a level under a root of level 1, two parents are passed and the
        // result is 2 + 1 = 3.
        if (level > 0)
            return passed + static_cast<unsigned>(level);
        parent = static_cast<unsigned long>(node.GetInt("gno_parent"));
    }
    return passed + 1;
}

unsigned CAccountID::GetLevel()
{
    long level = GetInt("gno_level");
    return level > 0 ? static_cast<unsigned>(level) : FindLevel();
}

bool CAccountID::HasChildren()
{
    CMyDB* db = GetDatabase();
    // A new row has id 0; without this test it would match the roots, which hold gno_parent 0.
    if (GetCurrentRFI() == 0 || !db)
        return false;
    return db->ExistAny("%s WHERE gno_parent=%ld", TableName(), static_cast<long>(GetCurrentRFI()));
}

void CAccountID::PrepareInsert(unsigned long parent, unsigned long place)
{
    m_nParent = parent;
    Set("gno_parent", parent);
    if (place != 0)
        Set("gno_place", place);
}

bool CAccountID::ReadChildren(unsigned long id, std::vector<unsigned long>& children)
{
    children.clear();
    CMyDB* db = GetDatabase();
    if (!db || !db->Open("SELECT rfi FROM %s WHERE gno_parent=%ld ORDER BY rfi", TableName(), static_cast<long>(id)))
        return false;
    while (db->Fetch())
        children.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
    db->Close();
    return true;
}

bool CAccountID::DeleteSubtree(unsigned long id, int depth)
{
    if (depth >= kMaxTreeDepth) {
        ReportCycle(TableName(), id);
        return false;
    }
    // The ids are read in full and the result closed before the recursion, which queries through
    // the same database object.
    std::vector<unsigned long> children;
    if (!ReadChildren(id, children))
        return false;
    for (unsigned long child : children) {
        if (!DeleteSubtree(child, depth + 1))
            return false;
    }
    // Children go before their parent, so a failure part way leaves no row whose parent is gone.
    return ExecDelete(("rfi=" + std::to_string(id)).c_str());
}

bool CAccountID::DeleteNode(unsigned long id) { return DeleteSubtree(id, 0); }

bool CAccountID::DeleteNodes(const std::vector<unsigned long>& ids)
{
    CAccountID node(TableName());
    ShareDatabase(*this, node);
    // An id that went with an earlier subtree no longer loads and is skipped: for the list 3, 2
    // with 3 below 2, deleting 2 takes 3 along.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (!node.RowLoad(*it))
            continue;
        if (!DeleteNode(*it)) {
            TrackError(errInvalidInput, "Something went wrong while deleting nodes");
            return false;
        }
    }
    return true;
}
