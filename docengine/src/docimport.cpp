// The start of a document built by program: its series, its party and warehouse, and the transaction
// its final store runs in (docimport.h).
#include "doc_lib.h"

#include "docimporting.h"
#include "docprocessing.h"
#include "records.h"

#include "currencies.h"
#include "dockinds.h"
#include "mydb.h"

#include <memory>
#include <string>

using docengine::OneOf;

namespace {

// The warehouse the import names: the one of that code (without a code, of that description); else,
// for a code, the only warehouse whose code begins with it. 0 when none is found.
unsigned long FindWarehouse(CWarehouseFile& table, const std::string& code, const std::string& description)
{
    CMyDB* db = table.GetDatabase();
    if (!db)
        return 0;
    // A code, when given, decides alone and the description is not consulted; the description is
    // looked up only for a warehouse without a code.
    const std::string exact = code.empty() ? "kwh_descr='" + db->EscapeSQLString(description) + "'"
                                           : "kwh_id='" + db->EscapeSQLString(docengine::StoredCode(code)) + "'";
    if (table.RowLoad(exact.c_str()))
        return table.GetCurrentRFI();
    if (code.empty())
        return 0;
    const std::string prefix = "kwh_id LIKE '" + db->EscapeSQLString(docengine::LikeLiteral(code)) + "%'";
    // The count comes first because a prefix can fit several warehouses: "A" with "A1" and "A2"
    // stored gives 0, not whichever row loads first.
    if (table.ExecCount(prefix.c_str()) == 1 && table.RowLoad(prefix.c_str()))
        return table.GetCurrentRFI();
    return 0;
}

}  // namespace

// Puts the header in the new status and gives it its series, by `seriesId` when that is not empty,
// else by the record number `series`. m_bImporting is set only once the series is accepted;
// BulkAddItem then accepts a checked line that belongs to no stored document, until ImportFinish
// clears the flag.
bool CKelmDoc::ImportBegin(const char* seriesId, unsigned long series)
{
    const bool byId = seriesId && *seriesId;
    InitSeries(0, 0, nullptr);
    m_Head.Set("dhd_s_stt", kNewStatus);
    if (!SetDocStatusAndSeries(0, byId ? 0 : series, -1, byId ? seriesId : nullptr))
        return false;
    m_bImporting = true;
    return true;
}

// Copies the party into the document, checks the currency and, when applying, opens the
// transaction that ImportStore later commits. A false answer leaves its reason in `message`.
bool CKelmDoc::ImportAddEntity(bool apply, CEntityFile& entity, std::string& message)
{
    entity.GetData(m_EntRecord);
    m_Entity.SetData(m_EntRecord);
    m_Head.GetData(m_Header);
    CDecimal converted;
    // One unit is converted at the document's date just to learn whether the currency has a rate;
    // the converted amount is not used.
    if (!*m_Header.dhd_cur ||
        !MoneyConvert(&converted, m_Header.dhd_cur, CDecimal(1), "", m_Header.dhd_dt, nullptr)) {
        AppendSentence(message, strfmt("%s: \"%s\"", Text("_eCurrency_not_defined"), m_Header.dhd_cur));
        return false;
    }
    // A cash sale, quotation or sale slip may name no party of the file.
    if ((m_cEntType == etCustomer || m_cEntType == etSupplier) && !OneOf(m_Header.dhd_typcod[0], "MQS")) {
        m_Head.Set("dhd_ent", static_cast<unsigned long>(m_EntRecord.rfi));
        m_Head.Set("dhd_ent_id", m_EntRecord.ent_id);
        // A check run lets a party without record number or code pass, since the party may not be
        // stored yet; an applied run needs both.
        if (apply && (m_EntRecord.rfi == 0 || !*m_EntRecord.ent_id)) {
            AppendSentence(message, Text("_sMissing_entity_details"));
            return false;
        }
    }
    // A transaction that is already open is joined, not nested, and m_bImportOwnsTransaction stays
    // as it was, so ImportStore leaves the commit to whoever opened it.
    if (apply && !CQuorinDB::UnderTransaction()) {
        CMyDB* db = ::GetDatabase();
        if (!db || !db->BeginWork()) {
            AppendSentence(message, Text("_eDatabase_not_available"));
            return false;
        }
        m_bImportOwnsTransaction = true;
        // The numbering of this transaction must see what the last one committed.
        if (!LockSeries(m_Series)) {
            ImportRollback();
            AppendSentence(message, Text("_eNo_Series"));
            return false;
        }
    }
    AddDocComments();
    // Read again because m_Header was copied before the party was set in m_Head, and
    // ClassifyDocument works from m_Header.
    m_Head.GetData(m_Header);
    ClassifyDocument(m_Header, m_Origin.rfi != 0 ? &m_Origin : nullptr);
    return true;
}

// Settles the warehouse, contact and addresses, then hands over to the shorter overload for party,
// currency and transaction.
bool CKelmDoc::ImportAddEntity(bool apply, CEntityFile& entity, CEntityAddr& billing, CEntityAddr& shipping,
                               CEntityContact& contact, CWarehouseFile& warehouse, std::string& message)
{
    const std::string code = TrimLeft(warehouse.GetStr("kwh_id")), description = warehouse.GetStr("kwh_descr");
    unsigned long location = 0;
    if (!code.empty() || !description.empty())
        location = FindWarehouse(m_Warehouse, code, description);
    const bool movesStock = DocMovesStock(m_Head.GetStr("dhd_typcod"), m_Head.GetStr("dhd_f_2"),
                                          m_Head.GetStr("dhd_f_go")[0]) != 0;
    if (location == 0 && movesStock && (!code.empty() || !description.empty())) {
        if (apply) {
            auto record = std::make_unique<kwh_stru>();
            warehouse.GetData(*record);
            // Record number 0 makes this a new warehouse instead of a change to the one the
            // caller's table holds.
            record->rfi = 0;
            if (!*record->kwh_descr)
                docengine::CopyText(record->kwh_descr, Text("_sAutomatically_created_wharehouse"));
            if (m_Warehouse.RowAdd() && m_Warehouse.SetData(*record) && m_Warehouse.RowSave())
                location = m_Warehouse.GetCurrentRFI();
        } else {
            message = Text("_sNew_Warehouse");
        }
    }
    // Also reached after a check run found an unknown warehouse or a new one could not be saved:
    // the default then stands in, and only without a default is the document refused.
    if (location == 0 && movesStock) {
        location = GetDefaultWarehouse();
        if (location == 0) {
            message = Text("_sMissing_warehouse_id");
            return false;
        }
    }
    if (location != 0)
        m_Head.Set("dhd_loc", location);
    m_Head.Set("dhd_cnt", contact.GetCurrentRFI());
    m_Head.Set("dhd_bil_a", billing.GetCurrentRFI());
    m_Head.Set("dhd_shp_a", shipping.GetCurrentRFI());
    m_BillAddr.Copy(billing);
    m_ShipAddr.Copy(shipping);
    return ImportAddEntity(apply, entity, message);
}

bool CKelmDoc::ImportRender(CHtml&, CEntityAddr&, CEntityContact&, CWarehouseFile&) { return false; }

bool CKelmDoc::ImportAddRowOptions(bool, CDocItems&, CStockItem&, std::string&) { return false; }

// Rolls back whatever transaction is open, including one the import merely joined, and drops the
// ownership so that no later step commits it.
void CKelmDoc::ImportRollback()
{
    if (CQuorinDB::UnderTransaction())
        ::GetDatabase()->RollbackWork();
    m_bImportOwnsTransaction = false;
}
