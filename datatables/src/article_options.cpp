// The option lists of articles and families.

#include "articles.h"

#include "column_name.h"
#include "params.h"
#include "table_probe.h"
#include "textlines.h"

#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <cstring>
#include <string>

namespace {

using columnname::Is;

// Strips blanks and tabs from the front only, for labels: "  12" becomes "12". A text of nothing
// but blanks has to be caught first, because substr throws when it is given npos.
std::string WithoutLeadingBlanks(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// An entry "0" with an empty label, then the rows of `table` when it exists (a table that a later
// set-up creates may be missing; asking first keeps its absence from being reported as a failure).
void AddZeroThenRows(COptions& options, const char* table, const char* sql)
{
    options.Add("0", "");
    probe::FillIfTable(options, table, sql);
}

}  // namespace

// ---- CStockItem::OnAddOptions ---------------------------------------------------------------------------

bool CStockItem::OnAddOptions(const char* name, COptions& options)
{
    // IsEditable decides between the whole choice of families and the stored one alone. The column
    // is kit_id because kit_fam holds the family's code, not its row number.
    if (Is(name, "kit_fam")) {
        HandleFamilyOptions(options, "kit_id", GetStr("kit_fam"), IsEditable(), m_bFamByID);
        return true;
    }
    if (Is(name, "kit_subfam")) {
        AddSubfamilyOptions(options);
        return true;
    }
    if (Is(name, "kit_s_hdn")) {
        options.Add("0", "_sNo");
        options.Add("1", "_sProduct");
        options.Add("2", "_sKit/Package");
        return true;
    }
    // The entries stand in display order, so key 3 comes before key 2. The keys are the column's
    // values; moving an entry is harmless, renumbering it changes what existing rows mean.
    if (Is(name, "kit_s_sn")) {
        options.Add("0", "_sNone");
        options.Add("1", "_sSerial_Number");
        options.Add("3", "_sS/N_and_Contract");
        options.Add("2", "_sBatch_Number");
        return true;
    }
    // Handled, but with no entry added.
    if (Is(name, "kit_ldg"))
        return true;
    // Compares the first seven characters, so every column whose name starts with kit_opt shares
    // this one list. The null test is needed because strncmp must not be given a null pointer.
    if (name && std::strncmp(name, "kit_opt", 7) == 0) {
        // No table class declares the article option lists: where the table is missing only the
        // empty entry is offered.
        AddZeroThenRows(options, "stk_opt_list", "SELECT rfi, kol_id FROM stk_opt_list ORDER BY kol_id");
        return true;
    }
    // Rows switched off with dct_s_off are not offered.
    if (Is(name, "kit_dsctab")) {
        AddZeroThenRows(options, "dsc_cat", "SELECT rfi, dct_id FROM dsc_cat WHERE dct_s_off='0' ORDER BY dct_id");
        return true;
    }
    return false;
}

// The subfamilies are the lines of the family's notes. While editing, the family is the one just
// posted, so that the list follows a change of family.
void CStockItem::AddSubfamilyOptions(COptions& options)
{
    // When the form is not editable, the stored value is the only entry, as key and label, and no
    // query is made.
    if (!IsEditable()) {
        const std::string current = GetStr("kit_subfam");
        options.Add(current, current);
        return;
    }
    // Has to run before GetStr, which would otherwise answer the family held before the post.
    GetFormDataForColumn("kit_fam");
    const std::string family = GetStr("kit_fam");
    if (family.empty()) {
        options.Add(std::string(), std::string());
        return;
    }
    CMyDB* db = GetDatabase();
    if (!db)
        return;
    // The code is brought to the width of article codes first and escaped afterwards, since
    // escaping can lengthen the text.
    const std::string literal = db->EscapeSQLTextData(AdjustedCode(family.c_str(), kArticleCodeWidth));
    // Each non-empty line of the notes becomes one entry: "Red", an empty line and "Blue" give
    // two.
    CTextLines lines(SelectString("SELECT kit_obs FROM stk_item WHERE kit_type='F' AND kit_id='%s'", literal.c_str()));
    lines.ToOptions(options);
}

// ---- Family lists -----------------------------------------------------------------------------------------

CKitFamilyHelper::CKitFamilyHelper(COptions& options)
{
    // The parameters must be loaded before fam_byid is asked.
    CParams::LoadParams();
    // The list is sorted by the part its label begins with: family A1 "Screws" reads "A1 - Screws"
    // in code order, or "Screws (A1)" in description order.
    if (CParams::Restore("fam_byid") != 0)
        FillOptions(options, "SELECT kit_id, CONCAT(kit_id, ' - ', kit_descr) FROM stk_item WHERE kit_type='F' "
                             "ORDER BY kit_id");
    else
        FillOptions(options, "SELECT kit_id, CONCAT(kit_descr, ' (', kit_id, ')') FROM stk_item "
                             "WHERE kit_type='F' ORDER BY kit_descr");
}

// Null, blank text and "0" all mean no family; "0" is the key that the family list gives its empty
// entry, so it comes back when that entry is chosen.
bool NamesNoFamily(const char* code)
{
    std::string text = code ? code : "";
    TrimWhiteSpace(text);
    return text.empty() || text == "0";
}

// With choosing set, lists the families that can be picked; without it, looks up only the row
// whose `column` equals the value. The byCode flag sets the label's order and, when choosing, the
// sorting.
bool HandleFamilyOptions(COptions& options, const char* column, const char* value, bool choosing, bool byCode)
{
    // A null value never reaches the string, because NamesNoFamily answers true for it.
    const std::string current = NamesNoFamily(value) ? "" : value;
    if (current.empty())
        options.Add("0", "");

    CMyDB own;
    std::string condition;
    if (choosing) {
        if (current.empty()) {
            condition = "kit_s_blk='0'";
        } else {
            // The current family stays in the list even when it is blocked; otherwise editing an
            // old article would offer no entry for the family it has.
            const std::string literal = own.EscapeSQLTextData(AdjustedCode(current.c_str(), kArticleCodeWidth));
            condition = "(kit_s_blk='0' OR kit_id='" + literal + "')";
        }
    } else {
        // Nothing is stored, so the empty entry added above is the whole answer.
        if (current.empty())
            return true;
        // The column name goes into the statement as an identifier, where escaping text does not
        // help, so only a plain name is accepted.
        if (!IsPlainSQLName(column)) {
            TrackError(errProgram, "HandleFamilyOptions: %s", column ? column : "");
            return false;
        }
        condition = std::string(column) + "='" + own.EscapeSQLTextData(current.c_str()) + "'";
    }
    const char* order = !choosing ? "" : byCode ? " ORDER BY kit_id" : " ORDER BY kit_descr, kit_id";
    // On failure the caller's list still holds the "0" entry if it was added above.
    if (!own.Open("SELECT kit_id, kit_descr FROM stk_item WHERE kit_type='F' AND %s%s", condition.c_str(), order))
        return false;
    while (own.Fetch()) {
        std::string code, descr;
        own.GetCol(1, code);
        own.GetCol(2, descr);
        // With code "  12" and description "Screws" the label is "  12 - Screws" by code and
        // "Screws - 12" otherwise. Only the second part loses its leading blanks; the key keeps
        // the code exactly as read.
        const std::string label = byCode ? code + " - " + WithoutLeadingBlanks(descr)
                                         : descr + " - " + WithoutLeadingBlanks(code);
        options.Add(code, label);
    }
    own.Close();
    return true;
}
