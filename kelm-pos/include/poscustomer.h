#pragma once
// The customer of a point-of-sale sale: the form the touch-screen page shows in place of the product
// buttons, the list of customers it searches, the field-by-field search behind it, and the two pop-up
// pickers of the dispatcher's "wEnt".
//
//   CPOSCustomerForm              the template "quorinpos_v5_customer.html" over the sale's customer
//                                 (ent_c_ent) and its first address (ent_c_adr); fields named "adr_..."
//                                 are drawn from the address, every other one from the customer
//   CPOSCustomerList              the customers matching the posted search fields, or the user's recently
//                                 used ones; a click on a row calls the page's client function
//                                 sel_ent(<record number>)
//   AddCustomerFilter             one posted search field as a filter of the list
//   SearchCustomer,               when the list found nobody: each of ent_taxid, ent_name, ent_phone,
//   SearchCustomerField,          ent_fax, ent_email searched on its own (exactly first, then as a
//   DrawCustomerMatches           pattern), and the matches written grouped by field
//   OpenEntityPicker,             the pop-up pickers of customers and of occasional (one-off) customers
//   OpenOccasionalCustomerPicker
//
// Search texts: "*" typed is the wildcard (no "%" is added around such a text); any other text is
// looked for anywhere in the field. Every typed text reaches SQL escaped and the page HTML-escaped.
// The address lines typed ("adr_1" .. "adr_4") restrict the list to customers whose business address
// ("adr_type" 'B1') holds them.
// A search query that fails counts as one that found nothing.

#include "addresses.h"
#include "doc_lib.h"
#include "entbrowser.h"
#include "entities.h"
#include "templates.h"

#include "mydb.h"
#include "options.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPOSCustomerForm;

// ---- The list ---------------------------------------------------------------------------------------------
class CPOSCustomerList : public CEntBrowser {
public:
    // The current module's entity kind (customers in the point of sale); the tax-number column when
    // the company uses sales tax.
    CPOSCustomerList();
    ~CPOSCustomerList() override;

    // Recent flag set: the user's recently used customers. Otherwise the customers matching the
    // posted "ent_name", "ent_taxid", "adr_1" .. "adr_4", ordered by name.
    bool CursorOpen() override;
    // lrTitle and lrData open the table and write its title row once per list; lrData then one
    // customer (the entity table's current row); lrEnd closes the table. Answers 1.
    unsigned ListRow(unsigned code) override;

    void SetRecent(bool recent) { m_bRecent = recent; }
    unsigned Count() const { return m_nCount; }
    unsigned Columns() const { return m_bTaxColumn ? 3 : 2; }
    // The values typed in the search (not rows of the list).
    CEntityFile& TypedEntity() { return m_TypedEntity; }
    CEntityAddr& TypedAddress() { return m_TypedAddress; }
    // The business address of the listed customer, loaded for each row.
    CEntityAddr& RowAddress() { return m_Addresses; }

private:
    friend bool AddCustomerFilter(const char* name, CPOSCustomerList& list);

    CEntityFile m_TypedEntity;
    CEntityAddr m_TypedAddress;
    CHtml m_Table;
    std::string m_sAddressCondition;   // the typed address lines as conditions on the business address
    bool m_bRecent = false;
    bool m_bTaxColumn = false;
    unsigned m_nCount = 0;
};

// ---- The form ---------------------------------------------------------------------------------------------
class CPOSCustomerForm : public CHtmlForm {
public:
    // Both tables belong to the sale (not owned); every field of both is enabled and ent_name is
    // required.
    CPOSCustomerForm(CEntityFile& entity, CEntityAddr& address);
    // Over the sale's customer and its billing address.
    explicit CPOSCustomerForm(CKelmDoc& sale);
    ~CPOSCustomerForm() override;

    // "custctrls": the controls "_aContinue" (SubmitSearch), "_aClear" (ClearCustomer) and "_aBack"
    // (CancelCustomer), each in a div of class "ctrl". A name beginning "adr_" is drawn from the
    // address table, any other from the customer table.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;
    CKelmForm* GetForm() override;

    CPOSCustomerList& List() { return *m_pList; }
    CEntityFile& Entity() { return m_Entity; }
    CEntityAddr& Address() { return m_Address; }
    CMyDB& SearchDB() { return m_db; }
    std::map<std::string, std::string>& Typed() { return m_Typed; }
    // By column name (so in that order when written): the record numbers that matched the column.
    std::map<std::string, StringArray>& Matches() { return m_Matches; }

private:
    std::unique_ptr<CPOSCustomerList> m_pList;
    CMyDB m_db;
    std::map<std::string, std::string> m_Typed;
    std::map<std::string, StringArray> m_Matches;
    CEntityFile& m_Entity;
    CEntityAddr& m_Address;
    std::string m_sFileName;
    bool m_bAddress = false;
};

// ---- The search -------------------------------------------------------------------------------------------
// The posted field `name` as a LIKE filter: on the list's entity table, or for an address line ("adr_")
// a condition on the business address. The typed text goes to the list's typed-value table. True when
// the field was posted with a value.
bool AddCustomerFilter(const char* name, CPOSCustomerList& list);
// Clears both maps, searches each field; true when some field matched.
bool SearchCustomer(CPOSCustomerForm& form);
// One field of the form's entity table: exactly, and when that finds nobody as a pattern. True when
// some customer matched (then recorded in the form's maps).
bool SearchCustomerField(CPOSCustomerForm& form, const char* column);
// The matches grouped by field, each customer with ListRow (lrData); false, writing nothing, when there
// are none.
bool DrawCustomerMatches(CPOSCustomerForm& form);

// ---- The pop-up pickers -----------------------------------------------------------------------------------
// Mark the page as a pop-up and answer the picker request (the choice goes back to the opener).
void OpenEntityPicker();
void OpenOccasionalCustomerPicker();
