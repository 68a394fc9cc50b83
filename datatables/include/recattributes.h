#pragma once
// Record attributes (sys_attrs): yes/no attributes defined per entity type and owner, used as
// report criteria.
//
// A definition row has the type "P", the entity-type letter and the two owner numbers (the entity
// and the item the attributes belong to). Rows whose boo_rfi holds a definition's row id are
// linked to it; deleting a definition deletes them, and only an administrator may delete a
// definition that has linked rows.

#include "kelmform.h"
#include "kstring.h"
#include "options.h"

class CKelmModule;

// The row record of sys_attrs, in column order.
struct atr_stru {
    unsigned long rfi;
    char boo_type[1 + 1];
    char boo_ety[1 + 1];
    long boo_ent;
    long boo_itm;
    char boo_name[TextBytes(40)];
    long boo_rfi;
    char boo_s_val[1 + 1];
    char boo_s_res[1 + 1];
    char boo_s_crit[1 + 1];
    long boo_rfi_old;
};

class CRecordAttributes : public CKelmForm {
public:
    // The attributes of entity type `letter` that belong to item `item` of entity `entity`.
    CRecordAttributes(EntTypeEnum letter, long entity, long item, CKelmModule* module = nullptr);

    const char* ID() override { return "atr"; }
    const char* TableName() override { return "sys_attrs"; }
    const char* Title() override { return "_sAttributes"; }
    const char* TitleSingular() override { return "_sAttribute"; }
    const char* ClassName() override { return "CRecordAttributes"; }

    void SetItem(long entity, long item);             // changes the owner numbers
    long GetEntityOwner() const { return m_nEntity; }
    long GetItemOwner() const { return m_nItem; }

    void GetData(atr_stru& record);                   // zeroes the record, then copies the columns
    void SetData(const atr_stru& record);             // writes every field back into the columns

    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;   // ix_sys_attrs
    bool OnRSOpen() override;                         // this owner's rows, by name
    // boo_type: the definition type "P"; boo_ety: the entity types in the document language.
    bool OnAddOptions(const char* name, COptions& options) override;
    void OnGetDropListValue(const char* name) override;   // boo_ety: the table's entity letter
    bool OnRowAdd() override;                         // type, letter and owners
    bool OnRowSave() override;                        // type, letter and owners again
    bool OnRowDelete() override;                      // the linked rows go too
    bool RowCanDelete() override;                     // linked rows: administrators only
    bool OnRowLoad() override;                        // true
    bool RowCanModify() override;                     // true
    bool OnList() override;                           // true

private:
    void StampOwner();                                // type "P", the letter and the owners
    bool LinkedRowCount(long id, long& count);

    long m_nEntity;
    long m_nItem;
};
