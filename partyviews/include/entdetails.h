#pragma once
// The record screen of one customer ('c'), supplier ('s') or sales representative ('r'), its record
// page form with the contacts and addresses sub-forms, and the supplier's article terms.
//
//   CEntRecordForm         the record page: a template per kind (www/includes) over the entity row and
//                          its billing address; the contacts ("ent_cnt") and addresses ("shp_addr")
//                          sub-forms; reads a post back and stores the posted contacts and addresses
//   CSupplierArticleTerms  the article terms (stk_det) of one supplier
//   CEntDetails            the screen under the state prefix "EDet" (src/entdetails.cpp; the starting
//                          balance and the deletion in src/entsave.cpp, the account tab in
//                          src/entaccount.cpp)
//   CAccountRangeForm      the criteria of the account tab
//
// States and the transitions behind them ("EDet:stt"; "EDet:step" the tab; "EDet:rfi" the record):
//   0    none: the module's list or home page shows (CEntBrowser::Manager)
//   110  view (Details, LoadRecord); the toolbar's New / Modify go to 201 / 202
//   201  add: "_aSave" stores the entity in one transaction and goes to 0 (the module's home page)
//   202  modify: "_aSave" stores it in one transaction and goes to 110; "_aCancel" to 110
//   302  delete: a posted "_aDelete" removes it with what hangs on it (DeleteEntity) and resets
//   501  print: step 1 the record (PrintRecord), step 3 the statement (Account)
// Add needs the module's right 'a', modify 'e', delete 'd' whatever the request names; without it
// nothing is written and "_sAccess_Denied" is reported. A sales representative who sees only his own
// customers ("usr_s_cac") gets "_sAccess_Denied" for any other customer's record, tab or print.
//
// Templates by kind: "ent_record.html" / "supp_record.html" / "srep_record.html" (the whole record,
// editable), "ent_id.html" / "srep_id.html" (the header above the other tabs), "*_record_print.html"
// (the printed record). Variables: a column of the entity table, or an "adr_" column of the billing
// address; "attrsN" (attribute group N), "ent_cnt", "shp_addr", "title", "dt_stamp", "user_link".
//
// Sub-form posts: each contact or address form has a suffix n (fields "<column>_n"); "cnt_rfi_n" and
// "adr_rfi_n" name the row it edits, which must be this entity's own (an address other than its
// "B1"); "cnt_max" and "adr_max" the number of forms. A form whose text fields are all empty deletes
// its row. A contact's password is never shown; an empty one keeps the stored hash.
//
// Starting balance: one document head of the kind with an empty series, type 'I', number text
// "_sBalance", status "0s1009" (s '1' on the credit side: a customer's negative balance, a supplier's
// positive one), side letter 'B' (customers and representatives) or 'P' (suppliers).

#include "addresses.h"
#include "articles.h"
#include "dochead.h"
#include "entities.h"
#include "listing.h"

#include "templates.h"

#include "forms.h"
#include "screens.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <memory>
#include <string>
#include <vector>

class CAttrs;
class CEntBrowser;

// ---- CEntRecordForm -------------------------------------------------------------------------------------------
class CEntRecordForm : public CTemplateParser, public CBasicForm {
public:
    // The tables stay the caller's. Switches on the stale-edit check of the entity table.
    CEntRecordForm(CEntityAddr* billing, CEntityFile* entity, CEntityAddr* shipping);
    ~CEntRecordForm() override;

    // The style sheet and styles, the hidden fields, the template and the stale-edit stamp.
    void Display();
    // The posted values of the template's columns (the template scanned first when not drawn yet).
    void GetFormData();
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* _GetFileName() override;
    CCol* GetCol(const char* name) override;          // the entity's column, else an "adr_" one

    void SetEditing(bool editing) { m_bEditing = editing; }
    void SetHeaderOnly(bool header) { m_bHeaderOnly = header; }
    // A template of its own (the printed record); "" the kind's.
    void SetTemplate(const char* name) { m_sTemplate = name ? name : ""; }
    void SetAttrsMode(modeType mode) { m_eAttrsMode = mode; }
    CAttrs& Attrs();                                  // the record's attributes (made on first use)

private:
    // Handlers of the blocks' table.
    bool DrawContactsBlock(const char* name, bool doubleDollar, bool query);
    bool DrawAddressesBlock(const char* name, bool doubleDollar, bool query);
    bool DrawKindTitle(const char* name, bool doubleDollar, bool query);
    bool DrawStamp(const char* name, bool doubleDollar, bool query);
    bool DrawUserLink(const char* name, bool doubleDollar, bool query);

    std::string TemplateName() const;
    void DrawColumn(const char* name, bool label);
    void ContactsBlock();
    void AddressesBlock();
    void ContactForm(CKelmTable& contact, unsigned suffix);
    void AddressForm(CKelmTable& address, unsigned suffix);
    void EditForm(CKelmTable& row, unsigned suffix);
    void StampBlock();
    void UserLink();

    CEntityFile* m_pEntity;                           // not owned
    CEntityAddr* m_pBilling;                          // not owned
    CEntityAddr* m_pShipping;                         // not owned
    bool m_bEditing = false;
    std::vector<CCol*> m_Cols;                        // the drawn columns, in drawing order
    std::string m_sLastCol;
    bool m_bHeaderOnly = false;
    bool m_bScanned = false;
    std::string m_sTemplate;
    std::string m_sPath;
    modeType m_eAttrsMode = modeDetails;
    std::unique_ptr<CAttrs> m_pAttrs;
};

// The posted contacts and addresses of the entity (inside the caller's transaction). False at the
// first failure, reported: a form naming a row that is not this entity's, a count of forms no page
// writes, a failed load, save or delete.
bool SaveEntityContacts(CEntityFile& entity);
bool SaveEntityAddresses(CEntityFile& entity);

// ---- CSupplierArticleTerms -------------------------------------------------------------------------------------
class CSupplierArticleTerms : public CArticleDetails {
public:
    explicit CSupplierArticleTerms(unsigned long supplier) : m_nSupplier(supplier) {}

    bool OnRSOpen() override;                         // the supplier's rows only
    bool OnRowAdd() override;                         // det_ent the supplier (read-only), det_ety 's'
    bool OnRowModify() override;                      // det_ent stays read-only

private:
    unsigned long m_nSupplier;
};

// ---- CAccountRangeForm: the criteria of the account tab -----------------------------------------------------------
// One row of 11 cells: "_lFrom", "_lTo", two blanks, "_aDisplay" (the views of the kind), "_aHide_Void",
// a blank, "_aUpdate", a blank, "etc" (print and PDF), "etc2" (the series filter of the "_sSales"
// view). Kept in the user profile under the form name "bRangeForm" (the field names are the keys).
class CAccountRangeForm : public CQuorinFormDriver {
public:
    // The dates stay the caller's; a posted form ("bRangeForm") is stored in the profile first.
    CAccountRangeForm(CMyDateTime& from, CMyDateTime& to, EntTypeEnum kind);
    ~CAccountRangeForm() override;

    const char* GetClassTable() override { return "Range"; }
    const char* GetClassCellTitle() override { return "SelTtl"; }
    const char* GetClassCellBlank() override { return ""; }
    const char* GetClassCellData() override { return "SelDat"; }
    const char* GetClassCellLast() override { return ""; }
    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;

    void DoForm();                                    // "bRangeForm", then the enabled form
    const std::string& View() const { return m_sView; }   // the chosen view's key; "" for none
    bool HideVoid() const;
    bool Updated() const { return m_bUpdate; }        // this request posted the form

private:
    COptions m_Views;
    char m_sHideVoid[2] = {};
    std::string m_sView;
    EntTypeEnum m_eKind;
    bool m_bUpdate = false;
};

// ---- CEntDetails ----------------------------------------------------------------------------------------------
class CEntDetails : public CBasicDetails {
public:
    CEntDetails(CEntBrowser* list, EntTypeEnum kind);
    // One screen per request over its own connection: not copied.
    CEntDetails(const CEntDetails&) = delete;
    CEntDetails& operator=(const CEntDetails&) = delete;
    ~CEntDetails() override;

    bool CanDelete() override;                        // the may-delete flag and the right 'd'
    bool CanEdit() override;                          // the may-edit flag and the right 'e'
    virtual void DrawCommands(modeType mode);

    // Runs the screen for one request; false when it has nothing to show (the list or home follows).
    bool Details();
    // The entity, its billing and shipping addresses; the edit and delete flags. False (flags clear)
    // for 0, a missing row, or a customer the restricted representative may not see.
    bool LoadRecord(unsigned long id);
    // The entity with its addresses, contacts and remaining document heads (starting balance and
    // temporary documents, with their lines); joins a transaction already open.
    bool DeleteEntity(unsigned long id);
    // The tax-number rules of customers; false with the error reported.
    bool CheckVatID(bool isNew);
    // Keeps the starting balance document in step with the record (inside the caller's
    // transaction); false with the error reported.
    bool SaveStartingBalance(CDocHead& heads, unsigned long id, CMyDateTime date, bool isNew, CDecimal amount);
    // The same for an entity of `kind` without its screen (the entity import).
    static bool SaveStartingBalance(EntTypeEnum kind, CDocHead& heads, unsigned long id, CMyDateTime date,
                                    bool isNew, CDecimal amount);
    void ProdAnalytics(unsigned long id);
    void ContractsFees();
    void ContractsInterruptions();
    // The tasks tab (step 9): the customer's tasks with their criteria form (enttasks.h).
    void Actions_Relationship();
    void PrintRecord();
    // The account tab, or the printed statement (view, period and hide-void choice from the criteria).
    void Account();
    // One statement row (the table opened on the first call); a record whose rfi is 0 writes the
    // totals. `amounts`: the Amount and Total layout, else Debit, Credit and Balance.
    void AccountRow(CHtml& html, dhd_stru& doc, bool amounts, int mode, bool isVoid);

    CEntityFile& EntFile() { return m_EntFile; }

private:
    bool OwnCustomerOnly(unsigned long id);
    void Add(CEntRecordForm& form);
    void Modify(CEntRecordForm& form);
    void Delete();
    bool SaveAll(bool isNew, modeType state);
    bool SaveInTransaction(bool isNew, modeType state);
    void TopTabs(unsigned step);
    void Body(CEntRecordForm& form, unsigned step);
    bool HostedDocument();
    void CheckPayments(const dhd_stru& invoice);

    CDecimal m_Balance;
    CDecimal m_PrevBalance;
    CEntityFile m_EntFile;
    CEntFormAddress m_BillAddress;
    CEntFormAddress m_ShipAddress;
    CEntityContact m_Contacts;
    CMyDB m_Db;
    CDocHead m_DocHeads;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    ent_stru m_Ent{};
    CEntBrowser* m_pBrowser;                          // not owned
    CDecimal m_RunAmount;                             // the statement's running totals
    CDecimal m_RunNet;
    bool m_bStatementOpen = false;
    bool m_bToolbarDrawn = false;
    CEntRecordForm* m_pForm = nullptr;                // the request's form while Details runs
};
