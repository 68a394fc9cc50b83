// One row of the customer and supplier importer: the entity it updates or creates, with its
// addresses, contacts, attributes, sales representative and class, stored in one transaction.
#include "dataimport.h"

#include "dataimport_entities.h"

#include "discounts.h"
#include "entities.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <string>

using namespace dataimport_entities;

namespace dataimport_entities {

const std::string* ValueOf(const ImportColDefsStruct& definition, const StringArray& values)
{
    // The sign is tested before the cast, because -1 cast to size_t would be a huge index. Column
    // 5 of a five-value row gives null. The pointer leads into the row and is good while the row
    // is unchanged.
    if (definition.column < 0 || static_cast<size_t>(definition.column) >= values.size())
        return nullptr;
    return &values[static_cast<size_t>(definition.column)];
}

std::string Equals(CKelmTable& table, const char* column, const std::string& text)
{
    CMyDB* db = table.GetDatabase();
    return std::string(column) + "='" + (db ? db->EscapeSQLString(text) : std::string()) + "'";
}

}  // namespace dataimport_entities

namespace {

// An attribute column names the attribute after itself for a value meaning yes (a leading integer
// other than 0, or "true"); any other value names the attribute itself.
std::string AttributeName(const std::string& column, const std::string& value)
{
    // For a column "VIP" the values "1", "25 items" and "TRUE" give the attribute "VIP", and
    // "gold" gives "gold".
    if (std::atol(value.c_str()) != 0 || strcasecmp(value.c_str(), "true") == 0)
        return column;
    return value;
}

// A text too long for `field` is split, at a blank or "/" where it can, into `field` and `next`.
bool SetSplit(CKelmTable& table, const char* field, const char* next, const std::string& text)
{
    std::string first, rest;
    // Text of 40 bytes stays whole. Longer text that BreakString cannot split goes undivided to
    // `field`. When it is split, `next` is overwritten, so a column mapped to `next` as well
    // counts only if it comes later in the layout.
    if (text.size() > static_cast<size_t>(kSplitWidth) && BreakString(text.c_str(), kSplitWidth, first, rest))
        return table.SetFromImport(field, first.c_str()) && table.SetFromImport(next, rest.c_str());
    return table.SetFromImport(field, text.c_str());
}

bool IsAddressLine(const std::string& field) { return field.rfind("adr_", 0) == 0; }

void WriteLabel(CKelmTable& table, const std::string& field)
{
    CCol* column = field.empty() ? nullptr : table.GetCol(field.c_str());
    if (column)
        EscapeHTML(qvString2(nullptr, column->GetTitle(1)));
}

void WriteStored(CKelmTable& table, const std::string& field)
{
    if (!field.empty() && table.GetCol(field.c_str()))
        EscapeHTML(table.GetStr(field.c_str()));
}

}  // namespace

// ---- The tables of a row -------------------------------------------------------------------------------------

CKelmTable* CLoadEntities::TableFor(const std::string& table)
{
    if (table == m_Entity.TableName())
        return &m_Entity;
    if (table == m_sAddressTable)
        return &m_Address;
    if (table == m_sShippingTable)
        return &m_Shipping;
    if (table == m_sContactTable)
        return m_Contacts.front().get();
    return nullptr;
}

// This must know every identifier TableFor knows: TakeValues checks the table for null and then
// uses the column list without a check of its own.
COptions* CLoadEntities::ColumnsFor(const std::string& table)
{
    if (table == m_Entity.TableName())
        return &m_EntityColumns;
    if (table == m_sAddressTable)
        return &m_AddressColumns;
    if (table == m_sShippingTable)
        return &m_ShippingColumns;
    if (table == m_sContactTable)
        return &m_ContactColumns;
    return nullptr;
}

void CLoadEntities::ClearRow()
{
    m_Entity.RowReset();
    m_Address.RowReset();
    m_Shipping.RowReset();
    for (auto& contact : m_Contacts)
        contact->RowReset();
    m_nContacts = 0;
    m_bEntityFound = m_bIdColumnSeen = m_bIdGiven = m_bEntityValid = false;
    m_bBusinessData = m_bShippingData = false;
    m_sDiscountGroup.clear();
}

bool CLoadEntities::FindEntity(const std::string& code, const std::string& taxNumber)
{
    // A code decides alone: when it is unknown the tax number is not tried and the party counts as
    // new. The tax number serves only when there is no code and dupVATIDs is off, because a number
    // that several parties may share does not identify one.
    if (!code.empty())
        return m_Entity.RowLoad(Equals(m_Entity, "ent_id", AdjustedCode(code.c_str(), kEntityCodeWidth)).c_str());
    if (taxNumber.empty() || VarGetBool("dupVATIDs"))
        return false;
    return m_Entity.RowLoad(Equals(m_Entity, "ent_taxid", pszOptimizeVATID(taxNumber.c_str())).c_str());
}

bool CLoadEntities::StartUpdate(bool business, bool shipping)
{
    const unsigned long id = m_Entity.GetCurrentRFI();
    bool ok = m_Entity.RowModifyLoaded();
    // An address is loaded only when the row has lines for it. One not loaded, or not stored yet,
    // is begun as a new row, and StoreUpdate saves it only if it received a value.
    const bool businessLoaded = business && m_Address.LoadBusinessAddress(id);
    const bool shippingLoaded = shipping && m_Shipping.LoadShippingAddress(id);
    for (auto [table, loaded] : {std::pair<CEntityAddr*, bool>{&m_Address, businessLoaded}, {&m_Shipping, shippingLoaded}}) {
        if (!loaded) {
            ok = ok && table->RowAdd();
            continue;
        }
        ok = ok && table->RowModifyLoaded();
        // The import replaces the whole address: a line it does not bring stays empty.
        for (const char* line : {"adr_1", "adr_2", "adr_3", "adr_4"})
            ok = ok && table->Set(line, "");
    }
    return ok;
}

bool CLoadEntities::StartNew(const std::string& code)
{
    // All eight contacts are begun so that FreeContact can use them in turn; StoreNew saves just
    // those up to m_nContacts.
    bool ok = m_Entity.RowAdd() && m_Address.RowAdd() && m_Shipping.RowAdd();
    for (auto& contact : m_Contacts)
        ok = ok && contact->RowAdd();
    // A party named only by its document keeps that code.
    return ok && (code.empty() || m_Entity.SetFromImport("ent_id", code.c_str()));
}

CKelmTable* CLoadEntities::FreeContact(const std::string& field)
{
    // Repeated contact columns spread over the slots: with the columns name, phone, name, phone
    // filled, the first pair goes to slot 0, the second to slot 1, and m_nContacts becomes 2. A
    // ninth value for the same field finds no room and gets null.
    for (int slot = 0; slot < kContactSlots; ++slot) {
        CCol* column = m_Contacts[static_cast<size_t>(slot)]->GetCol(field.c_str());
        if (column && column->Empty()) {
            m_nContacts = std::max(m_nContacts, static_cast<long>(slot) + 1);
            return m_Contacts[static_cast<size_t>(slot)].get();
        }
    }
    return nullptr;
}

bool CLoadEntities::TakeValues(std::vector<ImportColDefsStruct>& definitions, StringArray& values,
                               std::vector<CKelmTable*>& receivers, StringArray& attributes, std::string& refused)
{
    // One entry per definition, null where nothing was written. ReportRow uses it to find the
    // contact slot that took a value.
    receivers.assign(definitions.size(), nullptr);
    for (size_t i = 0; i < definitions.size(); ++i) {
        const ImportColDefsStruct& definition = definitions[i];
        const std::string* raw = ValueOf(definition, values);
        if (definition.ignore || !raw || raw->empty())
            continue;
        if (definition.asAttribute) {
            if (!definition.name.empty())
                attributes.push_back(AttributeName(definition.name, *raw));
            continue;
        }
        CKelmTable* table = TableFor(definition.table);
        COptions* offered = ColumnsFor(definition.table);
        const std::string& field = definition.field;
        if (!table || field.empty())
            continue;
        std::string value = definition.title ? definition.name + "=" + *raw : *raw;
        if (!offered->LookupKeyUnsafe(field.c_str())) {
            refused = field;
            return false;
        }
        if (table == m_Contacts.front().get()) {
            table = FreeContact(field);
            if (!table)
                continue;   // every contact has this field already
        } else {
            // The flags record that a non-empty value reached the address, and StoreUpdate saves
            // only an address so flagged.
            m_bBusinessData = m_bBusinessData || table == &m_Address;
            m_bShippingData = m_bShippingData || table == &m_Shipping;
            if (definition.category)
                value = std::string(table->GetStr(field.c_str())) + " " + value;
        }
        receivers[i] = table;
        bool set = true;
        if (table == &m_Entity && field == "ent_name")
            set = SetSplit(m_Entity, "ent_name", "ent_name2", value);
        else if ((table == &m_Address || table == &m_Shipping) && field == "adr_1")
            set = SetSplit(*table, "adr_1", "adr_2", value);
        else if (table == &m_Entity && field == "ent_dsctab")
            m_sDiscountGroup = value;   // a group's code, or its row number
        else
            set = table->SetFromImport(field.c_str(), value.c_str());
        if (!set) {
            refused = field + " \"" + value + "\"";
            return false;
        }
    }
    return true;
}

bool CLoadEntities::TakeDiscountGroup(std::string& refused)
{
    if (m_sDiscountGroup.empty())
        return true;
    // The value is tried as a group's code first and as a row number second, so a code made of
    // digits wins over the row with that number.
    CDscGrp groups(nullptr, GetEntType());
    const std::string code = AdjustedCode(m_sDiscountGroup.c_str(), kDiscountGroupCodeWidth);
    if (groups.RowLoad(Equals(groups, "dgr_id", code).c_str()))
        return m_Entity.Set("ent_dsctab", groups.GetCurrentRFI());
    if (m_Entity.SetFromImport("ent_dsctab", m_sDiscountGroup.c_str()))
        return true;
    refused = "ent_dsctab \"" + m_sDiscountGroup + "\"";
    return false;
}

// ---- The row ---------------------------------------------------------------------------------------------

bool CLoadEntities::ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values)
{
    ClearRow();
    std::string code, taxNumber;
    bool businessColumns = false, shippingColumns = false;
    // This pass gathers what the search needs: the first non-empty ent_id and, until one is seen,
    // the first non-empty tax number. The values themselves are written later by TakeValues, since
    // loading a found entity would replace them.
    for (const ImportColDefsStruct& definition : definitions) {
        const std::string* value = ValueOf(definition, values);
        if (definition.ignore || definition.asAttribute || !value)
            continue;
        // An empty address value counts here, as it shows that the layout brings address lines;
        // whether an update saves the address depends on TakeValues writing a non-empty value.
        if (IsAddressLine(definition.field)) {
            businessColumns = businessColumns || definition.table == m_sAddressTable;
            shippingColumns = shippingColumns || definition.table == m_sShippingTable;
        }
        if (definition.table != m_Entity.TableName() || value->empty() || !code.empty())
            continue;
        if (definition.field == "ent_id")
            code = *value;
        else if (definition.field == "ent_taxid" && taxNumber.empty())
            taxNumber = *value;
    }
    m_bIdColumnSeen = m_bIdGiven = !code.empty();
    std::string partyCode;
    // The document's code is used only if the row has none. partyCode stays empty otherwise, as
    // TakeValues itself writes the row's ent_id. m_bIdColumnSeen stays false here, since no column
    // showed the code.
    if (code.empty() && !m_sPartyCode.empty()) {
        code = partyCode = m_sPartyCode;
        m_bIdGiven = true;
    }

    m_bEntityFound = FindEntity(code, taxNumber);
    bool ok = true;
    if (m_bEntityFound) {
        // Returns before TakeValues, so the row's party values are not applied, nothing is saved
        // and m_bEntityValid stays false.
        if (m_bDocumentImport && !m_bUpdateCustomerData)
            return true;   // the party as it is
        ok = StartUpdate(businessColumns, shippingColumns);
    } else {
        ok = !values.empty() && !definitions.empty() && StartNew(partyCode);
    }

    std::string refused;
    std::vector<CKelmTable*> receivers;
    StringArray attributes;
    // The order matters: TakeValues puts the group aside in m_sDiscountGroup, and
    // TakeDiscountGroup looks it up. A failure stops the chain, and `refused` names the value if
    // one caused it.
    ok = ok && TakeValues(definitions, values, receivers, attributes, refused) && TakeDiscountGroup(refused);
    const char* name = TrimLeft(m_Entity.GetStr("ent_name"));
    const bool taxNumberGiven = *TrimLeft(m_Entity.GetStr("ent_taxid")) || VarGetBool("OptionalVATID");
    const bool addressGiven = *TrimLeft(m_Address.GetStr("adr_1")) && *TrimLeft(m_Address.GetStr("adr_3"));
    m_bEntityValid = *name && taxNumberGiven && addressGiven;
    // A new party lacking these is turned away before a transaction begins or a counter moves. A
    // test run goes on, so that the report can show the row.
    if (ok && !m_bEntityFound && !m_bTestRun && !m_bEntityValid) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Customer_information"));
        return false;
    }

    // The row is stored whole or not at all.
    const long newItems = m_nNewItems, newEntities = m_nNewEntities, updated = m_nUpdatedEntities;
    CMyDB* db = GetDatabase();
    bool own = false;
    // A transaction already open belongs to the caller, who also ends it; `own` stays false and
    // this method neither commits nor rolls back. If BeginWork fails, ok turns false as well and
    // nothing is stored.
    if (ok && !m_bTestRun && !CQuorinDB::UnderTransaction())
        ok = own = db && db->BeginWork();
    if (ok)
        ok = m_bEntityFound ? StoreUpdate(attributes) : StoreNew(attributes);
    if (own) {
        if (ok)
            ok = db->CommitWork();
        if (!ok)
            db->RollbackWork();
    }

    if (!m_bDocumentImport && m_bReportRows)
        ReportRow(definitions, values, receivers);
    if (ok) {
        // For a document these calls are left to CLoadDocs::DropDocument, which closes the
        // document as a whole.
        if (!m_bDocumentImport)
            ObjectCommit();
        return true;
    }
    // The store methods count as they go, so the counters go back to their values before the row;
    // otherwise a row rolled back would still be counted.
    m_nNewItems = newItems;
    m_nNewEntities = newEntities;
    m_nUpdatedEntities = updated;
    if (!m_bDocumentImport)
        ObjectRollback();
    if (refused.empty())
        TrackError(errInvalidInput, "%s", Text("_sCould_not_save_entity"));
    else
        TrackError(errInvalidInput, "%s: %s", Text("_sCould_not_save_entity"), refused.c_str());
    return false;
}

bool CLoadEntities::StoreNew(StringArray& attributes)
{
    // The order follows the references: the representative is saved before the entity, which
    // stores its row id, and the entity before its addresses, contacts and attributes, which store
    // the entity's. A test run goes through the steps up to the contacts without saving.
    ++m_nNewItems;
    if (m_bTestRun && !m_bIdGiven && m_bEntityValid)
        m_Entity.Set("ent_id", "(auto)");
    m_Entity.Set("ent_imp", static_cast<long>(GetCurrentRFI()));
    m_Entity.Set("rfi", 0L);
    if (!SaveRepresentative() || (!m_bTestRun && !m_Entity.RowSave()))
        return false;
    ++m_nNewEntities;
    if (!SaveClass())
        return false;
    const unsigned long id = m_Entity.GetCurrentRFI();
    m_Address.Set("adr_type", "B1");
    m_Shipping.Set("adr_type", "S1");
    for (CEntityAddr* address : {&m_Address, &m_Shipping}) {
        address->Set("adr_ent", id);
        if (!m_bTestRun && !address->RowSave())
            return false;
    }
    for (long slot = 0; slot < m_nContacts; ++slot) {
        CEntityContact& contact = *m_Contacts[static_cast<size_t>(slot)];
        contact.Set("cnt_ent", id);
        if (!m_bTestRun && !contact.RowSave())
            return false;
    }
    if (m_bTestRun)
        return true;
    if (!SaveAttributes(GetEntType(), id, attributes, m_Attributes))
        return false;
    LogEntity("_sadded");
    return true;
}

bool CLoadEntities::StoreUpdate(StringArray& attributes)
{
    // A row with nothing to save succeeds without counting as an update. Contacts the row brings
    // are not saved on this path; an update writes the entity, its attributes and its addresses.
    if (m_bTestRun || (!m_Entity.HasData() && !m_bBusinessData && !m_bShippingData))
        return true;
    if (!m_Entity.RowSave())
        return false;
    ++m_nUpdatedEntities;
    const unsigned long id = m_Entity.GetCurrentRFI();
    if (!SaveAttributes(GetEntType(), id, attributes, m_Attributes))
        return false;
    m_Address.Set("adr_type", "B1");
    m_Shipping.Set("adr_type", "S1");
    m_Address.Set("adr_ent", id);
    m_Shipping.Set("adr_ent", id);
    if (m_bBusinessData && !m_Address.RowSave())
        return false;
    if (m_bShippingData && !m_Shipping.RowSave())
        return false;
    if (m_Entity.RowDataChangedOnSave() || (m_bBusinessData && m_Address.RowDataChangedOnSave()))
        LogEntity("_supdated");
    return true;
}

bool CLoadEntities::SaveRepresentative()
{
    const long named = m_Entity.GetInt("ent_rep");
    if (named == 0)
        return true;
    // ent_rep arrives as the representative's code and leaves as a row id: with 12 in the file,
    // the representative coded "12" is looked up and ent_rep takes that row's id. Zero means none
    // was named.
    const std::string code = std::to_string(named);
    if (m_Representatives.RowLoad(
            Equals(m_Representatives, "ent_id", AdjustedCode(code.c_str(), kEntityCodeWidth)).c_str()))
        return m_Entity.Set("ent_rep", m_Representatives.GetCurrentRFI());
    // An unknown code creates a representative that has the code as its name too. A test run fills
    // the row but does not save it, and ent_rep keeps the code.
    bool ok = m_Representatives.RowAdd() && m_Representatives.Set("ent_id", code.c_str()) &&
              m_Representatives.Set("ent_name", code.c_str()) && m_Representatives.Set("ent_dsc", 0L) &&
              m_Representatives.Set("ent_crdlim", 0L) && m_Representatives.Set("ent_s_blk", "0") &&
              m_Representatives.Set("ent_s_lck", "0") &&
              m_Representatives.Set("ent_imp", static_cast<long>(GetCurrentRFI()));
    if (!ok || m_bTestRun)
        return ok;
    return m_Representatives.RowSave() && m_Entity.Set("ent_rep", m_Representatives.GetCurrentRFI());
}

bool CLoadEntities::SaveClass()
{
    const std::string code = TrimLeft(m_Entity.GetStr("ent_clss"));
    if (code.empty())
        return true;
    CEntityClasses classes(nullptr, GetEntType());
    if (classes.RowExists(Equals(classes, "cls_id", AdjustedCode(code.c_str(), kEntityClassCodeWidth)).c_str()))
        return true;
    bool ok = classes.RowAdd() && classes.Set("cls_id", code.c_str()) && classes.Set("cls_descr", code.c_str());
    return ok && (m_bTestRun || classes.RowSave());
}

void CLoadEntities::LogEntity(const char* what)
{
    const std::string description = std::string(m_Entity.TitleSingular()) + " " + Text(what);
    const std::string code = m_Entity.GetStr("ent_id");
    const std::string info = std::string(m_Entity.GetStr("ent_name")) + " (" + m_Entity.GetStr("ent_taxid") + ")";
    LogAction(modeView, description.c_str(), m_Entity.TableName(), static_cast<long>(m_Entity.GetCurrentRFI()),
              code.c_str(), info.c_str());
}

// ---- The row report -----------------------------------------------------------------------------------------

void CLoadEntities::ReportRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values,
                              std::vector<CKelmTable*>& receivers)
{
    // ImportData resets the flag, so the heading row is written once per run, from the first row
    // reported.
    if (!m_bReportTitled) {
        m_bReportTitled = true;
        m_Report.TableBegin("imp1");
        m_Report.RowBegin();
        bool open = !m_bIdGiven;
        if (open) {
            m_Report.CellBeginL(1, "LstTtl");
            WriteLabel(m_Entity, "ent_id");
        }
        for (const ImportColDefsStruct& definition : definitions) {
            CKelmTable* table = definition.ignore || definition.asAttribute ? nullptr : TableFor(definition.table);
            if (!table)
                continue;
            // An entity column starts a cell, and address and contact columns join the open cell.
            // With ent_name, adr_1, adr_3 and ent_taxid the result is two cells, the first holding
            // three titles. The data rows below follow the same rule, or titles and values would
            // part.
            if (table == &m_Entity || !open) {
                if (open)
                    m_Report.CellEnd();
                m_Report.CellBeginL(1, "LstTtl");
                open = true;
            } else {
                cgiouts(" ");
            }
            WriteLabel(*table, definition.field);
        }
        if (open)
            m_Report.CellEnd();
        m_Report.RowEnd();
        m_Report.SetAlternatingRowColor(acAlternate);
    }
    m_Report.RowBegin(m_bEntityFound ? "class=\"info\"" : "class=\"red\"");
    bool open = !m_bIdColumnSeen, first = true;
    if (open) {
        m_Report.CellBeginL();
        WriteStored(m_Entity, "ent_id");
    }
    for (size_t i = 0; i < definitions.size(); ++i) {
        const ImportColDefsStruct& definition = definitions[i];
        CKelmTable* table = definition.ignore || definition.asAttribute ? nullptr : TableFor(definition.table);
        if (!table)
            continue;
        if (table == &m_Entity) {
            if (open)
                m_Report.CellEnd();
            m_Report.CellBeginL();
            open = true;
            const std::string* raw = ValueOf(definition, values);
            if (m_bTestRun)
                EscapeHTML(raw ? raw->c_str() : "");
            else
                WriteStored(m_Entity, definition.field);
            if (first && m_bEntityFound)
                cgiouts(" *");
            first = false;
            continue;
        }
        if (open) {
            cgiouts(" ");
        } else {
            m_Report.CellBeginL();
            open = true;
        }
        // A contact's value is read from the slot that took it; a column that wrote nothing falls
        // back on its table, which for contacts is the first slot.
        WriteStored(receivers[i] ? *receivers[i] : *table, definition.field);
    }
    if (open)
        m_Report.CellEnd();
    m_Report.RowEnd();
}

// ---- Record attributes ------------------------------------------------------------------------------------------

bool SaveAttributes(EntTypeEnum letter, unsigned long record, const StringArray& names, CRecordAttributes& attributes)
{
    for (const std::string& name : names) {
        // The condition ends at "boo_ent=", so one text serves twice: with "0" it finds the
        // attribute's definition, with "57" the attribute of record 57.
        const std::string owned = Equals(attributes, "boo_name", name) + " AND boo_type='P' AND boo_ety='" +
                                  std::string(1, static_cast<char>(letter)) + "' AND boo_itm=0 AND boo_ent=";
        // The previous name may have left the object set to the record, so it is turned back to 0
        // before the definition is looked up or added.
        attributes.SetItem(0, 0);
        unsigned long definition = 0;
        if (attributes.RowLoad((owned + "0").c_str())) {
            definition = attributes.GetCurrentRFI();
        } else {
            attributes.RowReset();
            if (!attributes.RowAdd() || !attributes.Set("boo_name", name.c_str()) ||
                !attributes.Set("boo_s_crit", "1") || !attributes.RowSave())
                return false;
            definition = attributes.GetCurrentRFI();
        }
        // The record has the attribute already: an import run again adds nothing.
        if (attributes.RowExists((owned + std::to_string(record)).c_str()))
            continue;
        // The record's row refers to the definition through boo_rfi, so the definition is saved
        // and its id taken first. If a step fails, rows saved for earlier names are undone by the
        // transaction around ProcessRow's store calls.
        attributes.SetItem(static_cast<long>(record), 0);
        attributes.RowReset();
        if (!attributes.RowAdd() || !attributes.Set("rfi", 0L) || !attributes.Set("boo_name", name.c_str()) ||
            !attributes.Set("boo_s_val", "1") || !attributes.Set("boo_rfi", definition) || !attributes.RowSave())
            return false;
    }
    return true;
}
