// Record attributes (sys_attrs).

#include "recattributes.h"

#include "record_binding.h"

#include "doc_fields.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>

namespace {

// The columns of the table and the members of atr_stru that carry them.
constexpr recbind::Column<atr_stru> kAttributeColumns[] = {
    recbind::Col<&atr_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&atr_stru::boo_type>("boo_type", ftDropDown, fdtChar, 1, "_sType", dfExplicit).Index(ixUnique | 2),
    // A selecting value: written as a hidden input with the list toolbar.
    recbind::Col<&atr_stru::boo_ety>("boo_ety", ftDropDown, fdtChar, 1, "_sEntity", dfExplicit | dfChooseFilter)
        .Required()
        .Index(ixUnique | 2),
    recbind::Col<&atr_stru::boo_ent>("boo_ent", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList).Index(ixUnique | 2),
    recbind::Col<&atr_stru::boo_itm>("boo_itm", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList).Index(ixUnique | 2),
    recbind::Col<&atr_stru::boo_name>("boo_name", ftText, fdtChar, 40, "_sAttribute_Name", kDispFlagsDefaultList)
        .Required()
        .Index(ixUnique | 2),
    recbind::Col<&atr_stru::boo_rfi>("boo_rfi", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList).Index(3),
    recbind::Col<&atr_stru::boo_s_val>("boo_s_val", ftCheckBox, fdtChar, 1, "_sChecked_by_Default", kDispFlagsDefaultList),
    recbind::Col<&atr_stru::boo_s_res>("boo_s_res", ftHidden, fdtChar, 1, nullptr, dfExplicit | dfView),
    recbind::Col<&atr_stru::boo_s_crit>("boo_s_crit", ftCheckBox, fdtChar, 1, "_sEnable_Report_Criteria", kDispFlagsDefaultList),
    recbind::Col<&atr_stru::boo_rfi_old>("boo_rfi_old", ftHidden, fdtLong, 0, nullptr, dfExplicit),
};

}  // namespace

// The object works for one owner, given by entity letter, entity number and item number. The
// columns are declared first; the owner is then used by the filters in OnRSOpen and by StampOwner.
CRecordAttributes::CRecordAttributes(EntTypeEnum letter, long entity, long item, CKelmModule* module)
    : CKelmForm(module), m_nEntity(entity), m_nItem(item)
{
    recbind::Declare<atr_stru>(*this, kAttributeColumns);
    SetEntity(letter);
    SetUserLog(true);
}

void CRecordAttributes::GetData(atr_stru& record) { recbind::Read<atr_stru>(*this, kAttributeColumns, record); }

void CRecordAttributes::SetData(const atr_stru& record) { (void)recbind::Write<atr_stru>(*this, kAttributeColumns, record); }

// Only the two numbers change here, and the entity letter stays. Rows already read are not
// filtered again: the new owner counts from the next OnRSOpen, add or save.
void CRecordAttributes::SetItem(long entity, long item)
{
    m_nEntity = entity;
    m_nItem = item;
}

void CRecordAttributes::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    // The base class adds its indexes first; the extra one over entity letter, entity number and
    // boo_rfi is put after them.
    CKelmForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("", "boo_ety, boo_ent, boo_rfi"));
}

bool CRecordAttributes::OnRSOpen()
{
    // Lists only the rows of the current owner, by name. The entity letter is not filtered here
    // but in OnGetDropListValue.
    SetFilterN("boo_ent", static_cast<unsigned long>(m_nEntity));
    SetFilterN("boo_itm", static_cast<unsigned long>(m_nItem));
    SetOrderBy("boo_name");
    return true;
}

bool CRecordAttributes::OnAddOptions(const char* name, COptions& options)
{
    if (!name)
        return false;
    if (std::strcmp(name, "boo_type") == 0) {
        // P is the only type offered, and the same letter is what StampOwner writes.
        options.Add("P", qvString2(nullptr, "_sAttribute"));
        return true;
    }
    if (std::strcmp(name, "boo_ety") == 0) {
        CMyDB* db = GetDatabase();
        // The language goes into the query as text, so it is escaped on the table's connection
        // first.
        const char* language = db ? db->EscapeSQLTextData(GetDocLangID()) : "";
        FillOptions(options, "SELECT ety_ent, ety_title_s FROM ent_types WHERE ety_lang='%s'", language);
        return true;
    }
    return false;
}

void CRecordAttributes::OnGetDropListValue(const char* name)
{
    if (name && std::strcmp(name, "boo_ety") == 0) {
        // The filter takes the entity letter from the object, not from what the form sent, so the
        // list stays with the entity it was opened for.
        SetFilterCh("boo_ety", static_cast<char>(GetEntType()));
        return;
    }
    CKelmForm::OnGetDropListValue(name);
}

// Writes the whole owner key into the row. OnRowAdd calls it so that a new form starts with it,
// and OnRowSave again so that posted values cannot move the row elsewhere. When a row is modified,
// the object must therefore be set to that row's owner.
void CRecordAttributes::StampOwner()
{
    Set("boo_type", "P");
    SetChar("boo_ety", static_cast<char>(GetEntType()));
    Set("boo_ent", m_nEntity);
    Set("boo_itm", m_nItem);
}

bool CRecordAttributes::OnRowAdd()
{
    StampOwner();
    return true;
}

bool CRecordAttributes::OnRowSave()
{
    StampOwner();
    return CKelmForm::OnRowSave();
}

bool CRecordAttributes::OnRowDelete()
{
    CMyDB* db = GetDatabase();
    // Removes the rows that point to this one through boo_rfi, so the record must be loaded for
    // its rfi. A lost connection or a failed query gives false.
    return db && db->Execute("DELETE FROM sys_attrs WHERE boo_rfi=%ld", GetInt("rfi"));
}

// The result says whether the count could be read, not whether there are rows: true with a count
// of 0 means no links, false means unknown.
bool CRecordAttributes::LinkedRowCount(long id, long& count)
{
    count = 0;
    CMyDB* db = GetDatabase();
    // Counted on the table's own connection, so that the rows of its transaction are seen.
    if (!db || !db->Open("SELECT COUNT(*) FROM sys_attrs WHERE boo_rfi=%ld", id))
        return false;
    bool fetched = db->Fetch();
    // The value is converted before Close, while the fetched row is still open.
    if (fetched)
        count = std::atol(db->GetColValue(1));
    db->Close();
    return fetched;
}

bool CRecordAttributes::RowCanDelete()
{
    // An administrator may delete an attribute still in use, and OnRowDelete then takes the linked
    // rows along. For other users one linked row is enough to refuse.
    if (CQuorinUser::IsAdmin())
        return true;
    long linked = 0;
    // An unknown count is treated as a refusal, so a failed query does not let a used attribute
    // go.
    if (!LinkedRowCount(GetInt("rfi"), linked))
        return false;   // the failed query is in the error list already
    if (linked != 0) {
        TrackError(errInvalidInput, "_sCannot_be_deleted");
        return false;
    }
    return true;
}

bool CRecordAttributes::OnRowLoad() { return true; }
bool CRecordAttributes::RowCanModify() { return true; }
bool CRecordAttributes::OnList() { return true; }
