// The customer and supplier importer as a screen: its tables, the destinations it offers, the
// proposal of a scanned column's destination, and the frame of its run.
#include "dataimport.h"

#include "dataimport_entities.h"

#include "resources.h"

#include <string>

using dataimport_entities::kContactSlots;

CLoadEntities::CLoadEntities(EntTypeEnum letter)
    : CImportTable(letter, false),
      m_Entity(nullptr, letter),
      m_Representatives(nullptr, etSalesRep),
      m_Address(nullptr, letter),
      m_Shipping(nullptr, letter),
      m_Attributes(letter, 0, 0)
{
    // The slots hold equal tables, so the first one stands for them all when the name and the
    // column list are taken below.
    for (int slot = 0; slot < kContactSlots; ++slot)
        m_Contacts.push_back(std::make_unique<CEntityContact>(nullptr, letter));
    m_sAddressTable = m_Address.TableName();
    // Both addresses are of the same class, so the shipping address gets an identifier of its own:
    // for an address table named "x" the layout offers "x" and "2x". TableFor resolves it back to
    // m_Shipping.
    m_sShippingTable = "2" + m_sAddressTable;
    m_sContactTable = m_Contacts.front()->TableName();
    m_Entity.ListImportCols(m_EntityColumns);
    m_Address.ListImportCols(m_AddressColumns);
    m_Shipping.ListImportCols(m_ShippingColumns);
    m_Contacts.front()->ListImportCols(m_ContactColumns);
}

CLoadEntities::~CLoadEntities() = default;

bool CLoadEntities::Home()
{
    HasImport();
    return CImportTable::Home();
}

bool CLoadEntities::OnAddOptions(const char* name, COptions& options)
{
    const std::string wanted = name ? name : "";
    if (wanted == "iit_tab") {
        options.Add(m_Entity.TableName(), m_Entity.TitleSingular());
        options.Add(m_sAddressTable.c_str(), m_Address.TitleSingular());
        options.Add(m_sShippingTable.c_str(), "_sShipping_Address");
        options.Add(m_sContactTable.c_str(), m_Contacts.front()->TitleSingular());
        return true;
    }
    if (wanted == "iit_col") {
        // An unknown table yields no list and falls through to the base class.
        if (COptions* columns = ColumnsFor(GetSelectParam())) {
            options.Add(*columns);
            return true;
        }
    }
    return CImportTable::OnAddOptions(name, options);
}

void CLoadEntities::OnLayoutItem(CImportCol& item)
{
    const std::string name = item.GetStr("iit_name");
    struct Candidate {
        CKelmTable& table;
        COptions& columns;
    } candidates[] = {{m_Entity, m_EntityColumns}, {m_Address, m_AddressColumns}, {*m_Contacts.front(), m_ContactColumns}};
    // The tables are searched in this order and the first match wins, so a title that the entity
    // and the address both have is proposed for the entity. Shipping columns are not proposed, and
    // a name without a match leaves the item unchanged.
    for (Candidate& candidate : candidates) {
        for (OptionEntry* entry : candidate.columns.GetValues()) {
            CCol* column = entry->first.empty() ? nullptr : candidate.table.GetCol(entry->first.c_str());
            if (!column || (entry->first != name && name != qvString2(nullptr, column->GetTitle(1))))
                continue;
            item.Set("iit_tab", candidate.table.TableName());
            item.Set("iit_col", entry->first.c_str());
            return;
        }
    }
}

bool CLoadEntities::ImportData(std::vector<ImportColDefsStruct>& definitions, char separator)
{
    const std::string dateFormat = GetStr("imp_fmt_dt"), decimalMark = GetStr("imp_fmt_dec");
    // The formats must be set before the base class runs the import, since values are converted as
    // they are written to the tables.
    for (CKelmTable* table : {static_cast<CKelmTable*>(&m_Entity), static_cast<CKelmTable*>(&m_Address),
                              static_cast<CKelmTable*>(&m_Shipping)})
        table->SetImportFormat(dateFormat.c_str(), decimalMark.c_str());
    for (auto& contact : m_Contacts)
        contact->SetImportFormat(dateFormat.c_str(), decimalMark.c_str());
    m_bReportTitled = false;
    const bool ran = CImportTable::ImportData(definitions, separator);
    EndReport();
    return ran;
}

bool CLoadEntities::ProcessFinish(std::vector<ImportColDefsStruct>& definitions)
{
    EndReport();
    return CImportTable::ProcessFinish(definitions);
}

void CLoadEntities::EndReport()
{
    // The test lets both ProcessFinish and ImportData call this, and lets a run that reported no
    // rows pass without closing a table it did not open.
    if (m_Report.TableBegan())
        m_Report.TableEnd();
}
