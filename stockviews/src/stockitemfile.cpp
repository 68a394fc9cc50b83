// The article table of the record screen: industry titles, the family data copied after a save, and
// the product-model check.
#include "stockitemfile.h"

#include "company.h"
#include "entactions.h"

#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"

#include <cstring>
#include <string>

CStockItemFile::CStockItemFile(CKelmModule* module) : CStockItem(module) {}

// Returns a resource key, not the text itself, or null when the column keeps its usual title. For
// kit_netw the pyrotechnics title wins if both industry tests hold.
const char* CStockItemFile::IndustryTitle(const char* column, bool shortTitle)
{
    const bool net = std::strcmp(column, "kit_netw") == 0;
    const bool gross = std::strcmp(column, "kit_grossw") == 0;
    if (net && IsPyrotechnicsIndustry())
        return shortTitle ? "_sAct.M." : "_sActive_Matter";
    if (net && IsGoldsmithIndustry())
        return shortTitle ? "_sGram_Ag" : "_sGram_Weight_Ag";
    if (gross && IsGoldsmithIndustry())
        return shortTitle ? "_sGram_Au" : "_sGram_Weight_Au";
    return nullptr;
}

void CStockItemFile::DrawFieldLabel(const char* name)
{
    if (const char* key = IndustryTitle(name, false))
        cgiouts(HtmlEscaped(Text(key)).c_str());
    else
        CStockItem::DrawFieldLabel(name);
}

bool CStockItemFile::OnRowAdd() { return CStockItem::OnRowAdd(); }

bool CStockItemFile::OnRowSave() { return CStockItem::OnRowSave(); }

// Having no return value, it reports a failed copy through m_bFinishFailed, which is cleared first
// so that an earlier failure does not linger.
void CStockItemFile::OnRowFinish(bool stored)
{
    m_bFinishFailed = false;
    if (!stored)
        return;
    if (RowAdding()) {
        // The next proposed code follows the one just stored.
        char code[15 + 1] = {};
        // Copies at most 15 characters into 16 zeroed bytes, so the code stays terminated.
        std::strncpy(code, GetStr("kit_id"), 15);
        MakeEntCod(kEntCodeRecord, IsFamily() ? kFamilyEntity : etArticle, code, 15);
        // A family just added has no articles pointing to it yet, so there is nothing to copy. A
        // new article goes on to Propagate.
        if (!IsFamily())
            return;
    }
    if (!Propagate()) {
        m_bFinishFailed = true;
        TrackError(errProgram, "OnRowFinish");
    }
}

// The family data of this row into the rows that copy it.
bool CStockItemFile::Propagate()
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    const unsigned long id = GetCurrentRFI();
    // The copy runs two ways: a family puts its code into the articles that refer to it, while an
    // article puts its family's record number into its movements and document lines.
    if (IsFamily()) {
        const std::string code = db->EscapeSQLTextData(GetStr("kit_id"));
        return db->Execute("UPDATE stk_item SET kit_fam='%s' WHERE kit_type='R' AND kit_f_rfi=%lu", code.c_str(), id);
    }
    // Only the rows whose family differs: a save that keeps the family rewrites nothing.
    const long family = GetInt("kit_f_rfi");
    if (!db->Execute("UPDATE stk_mov SET kmv_fam=%ld WHERE kmv_dit_type='P' AND kmv_kit=%lu AND kmv_fam<>%ld", family,
                     id, family))
        return false;
    // The first failed update ends the loop, and OnRowFinish records the error.
    for (const char* lines : {"doc_c_dit", "doc_s_dit", "doc_a_dit"})
        if (!db->Execute("UPDATE %s SET dit_fam=%ld WHERE dit_type='P' AND dit_itm=%lu AND dit_fam<>%ld", lines, family,
                         id, family))
            return false;
    return true;
}

bool CStockItemFile::CheckManufactureModel(const kit_stru* before)
{
    const char flag = *GetStr("kit_s_hdn");
    // An unchanged flag passes without any query, and so does a row being added.
    if (before && before->kit_s_hdn[0] == flag)
        return true;
    if (RowAdding())
        return true;
    const unsigned long id = GetCurrentRFI();
    // Leaving '2' is refused while a matching '6a' document names this article, and the flag is
    // put back to '2'. The table is tested for first, since querying a missing one would fail.
    if (flag != '2') {
        CMyDB* db = GetDatabase();
        const bool model = db && db->TableExists("doc_a_dhd") &&
                           db->ExistAny("doc_a_dhd WHERE dhd_typcod='6a' AND dhd_ent=%lu AND dhd_s_tmp<>'1'", id);
        if (model) {
            Set("kit_s_hdn", "2");
            TrackError(errInvalidInput, "%s", Text("_sThis_Article_is_defined_in_a_Product_Template"));
            return false;
        }
        return true;
    }
    if (ItemHasTransactions('P', id)) {
        const bool wasKit = before && before->kit_s_hdn[0] == '2';
        // Restores the earlier flag, so "1" returns to "1"; with no earlier row, or an empty flag,
        // it becomes "0".
        Set("kit_s_hdn", before && !wasKit && before->kit_s_hdn[0] ? before->kit_s_hdn : "0");
        TrackError(errInvalidInput, "%s", Text("_sThis_item_has_transactions"));
        return false;
    }
    return true;
}
