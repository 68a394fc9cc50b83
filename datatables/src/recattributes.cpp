// Record attributes (sys_attrs).

#include "recattributes.h"

#include "doc_fields.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>

using docfields::CopyText;

CRecordAttributes::CRecordAttributes(EntTypeEnum letter, long entity, long item, CKelmModule* module)
    : CKelmForm(module), m_nEntity(entity), m_nItem(item)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x1000, "boo_type", ftDropDown, fdtChar, 1, "_sType", nullptr, nullptr, nullptr, ixUnique | 2);
    // A selecting value: written as a hidden input with the list toolbar.
    AddCol(1, 0x1001000, "boo_ety", ftDropDown, fdtChar, 1, "_sEntity", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "boo_ent", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "boo_itm", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0x71000, "boo_name", ftText, fdtChar, 40, "_sAttribute_Name", nullptr, nullptr, nullptr,
           ixUnique | 2);
    AddCol(0, 0x71000, "boo_rfi", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x71000, "boo_s_val", ftCheckBox, fdtChar, 1, "_sChecked_by_Default");
    AddCol(0, 0x11000, "boo_s_res", ftHidden, fdtChar, 1);
    AddCol(0, 0x71000, "boo_s_crit", ftCheckBox, fdtChar, 1, "_sEnable_Report_Criteria");
    AddCol(0, 0x1000, "boo_rfi_old", ftHidden, fdtLong, 0);
    SetEntity(letter);
    SetUserLog(true);
}

void CRecordAttributes::SetItem(long entity, long item)
{
    m_nEntity = entity;
    m_nItem = item;
}

void CRecordAttributes::GetData(atr_stru& record)
{
    std::memset(&record, 0, sizeof record);
    record.rfi = static_cast<unsigned long>(GetInt("rfi"));
    CopyText(record.boo_type, GetStr("boo_type"));
    CopyText(record.boo_ety, GetStr("boo_ety"));
    record.boo_ent = GetInt("boo_ent");
    record.boo_itm = GetInt("boo_itm");
    CopyText(record.boo_name, GetStr("boo_name"));
    record.boo_rfi = GetInt("boo_rfi");
    CopyText(record.boo_s_val, GetStr("boo_s_val"));
    CopyText(record.boo_s_res, GetStr("boo_s_res"));
    CopyText(record.boo_s_crit, GetStr("boo_s_crit"));
    record.boo_rfi_old = GetInt("boo_rfi_old");
}

void CRecordAttributes::SetData(atr_stru& record)
{
    Set("rfi", record.rfi);
    Set("boo_type", record.boo_type);
    Set("boo_ety", record.boo_ety);
    Set("boo_ent", record.boo_ent);
    Set("boo_itm", record.boo_itm);
    Set("boo_name", record.boo_name);
    Set("boo_rfi", record.boo_rfi);
    Set("boo_s_val", record.boo_s_val);
    Set("boo_s_res", record.boo_s_res);
    Set("boo_s_crit", record.boo_s_crit);
    Set("boo_rfi_old", record.boo_rfi_old);
}

void CRecordAttributes::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("", "boo_ety, boo_ent, boo_rfi"));
}

bool CRecordAttributes::OnRSOpen()
{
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
        options.Add("P", qvString2(nullptr, "_sAttribute"));
        return true;
    }
    if (std::strcmp(name, "boo_ety") == 0) {
        CMyDB* db = GetDatabase();
        const char* language = db ? db->EscapeSQLTextData(GetDocLangID()) : "";
        FillOptions(options, "SELECT ety_ent, ety_title_s FROM ent_types WHERE ety_lang='%s'", language);
        return true;
    }
    return false;
}

void CRecordAttributes::OnGetDropListValue(const char* name)
{
    if (name && std::strcmp(name, "boo_ety") == 0) {
        SetFilterCh("boo_ety", static_cast<char>(GetEntType()));
        return;
    }
    CKelmForm::OnGetDropListValue(name);
}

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
    return db && db->Execute("DELETE FROM sys_attrs WHERE boo_rfi=%ld", GetInt("rfi"));
}

bool CRecordAttributes::LinkedRowCount(long id, long& count)
{
    count = 0;
    CMyDB* db = GetDatabase();
    // Counted on the table's own connection, so that the rows of its transaction are seen.
    if (!db || !db->Open("SELECT COUNT(*) FROM sys_attrs WHERE boo_rfi=%ld", id))
        return false;
    bool fetched = db->Fetch();
    if (fetched)
        count = std::atol(db->GetColValue(1));
    db->Close();
    return fetched;
}

bool CRecordAttributes::RowCanDelete()
{
    if (CQuorinUser::IsAdmin())
        return true;
    long linked = 0;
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
