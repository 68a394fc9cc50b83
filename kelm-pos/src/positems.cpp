#include "positems.h"

#include "docrecords.h"
#include "posapp.h"

#include "paytypes.h"
#include "serialnumbers.h"

#include "cgi_output.h"
#include "mydb.h"
#include "sysconfig.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Code lengths a column can hold: longer codes are never looked up there (a code cut to the column's
// width would find another item).
constexpr size_t kItemCodeMax = 15;       // kit_id, srv_id
constexpr size_t kSerialNumberMax = 20;   // ksn_id
constexpr size_t kBarCodeMax = 80;        // kit_bc1, kit_bc2

// A record number written as digits only (and small enough to be one).
bool RecordNumber(const char* code, unsigned long& id)
{
    const size_t length = std::strlen(code);
    if (length == 0 || length > 9 || std::strspn(code, "0123456789") != length)
        return false;
    id = std::strtoul(code, nullptr, 10);
    return id != 0;
}

// An article is blocked only by a kit_s_blk of "1": one stored without the flag is not, as the
// document line form also reads it.
constexpr const char* kNotBlocked = "(kit_s_blk='0' OR kit_s_blk='' OR kit_s_blk IS NULL)";

// The first row of the table where `column` equals the code (and that is not blocked when asked); its
// record number, 0 when none or when the query fails.
unsigned long FirstRow(CKelmForm& table, const char* column, const char* code, bool notBlocked)
{
    // Cleared whole, filters included: a row loaded before (a record number) leaves its own.
    table.RowReset();
    if (!table.RSDeclare(__FILE__, __LINE__))
        return 0;
    if (notBlocked)
        table.SetWhereClause(kNotBlocked);
    if (!table.SetFilter(column, code) || !table.RSOpen())
        return 0;
    unsigned long id = 0;
    if (table.RSFetch())
        id = static_cast<unsigned long>(table.GetInt("rfi"));
    table.RSClose();
    // No condition of the search may stay on the record: a later save without a row would take it.
    table.SetWhereClause("");
    table.RowReset();
    return id;
}

void Found(POSItemRef& ref, unsigned long id, char kind)
{
    ref.rfi = id;
    ref.kind = kind;
}

}  // namespace

bool FindPOSItem(POSItemRef& ref, const char* kind, const char* code)
{
    ref.rfi = 0;
    ref.kind = 0;
    // Only blanks are no code: the database compares without trailing blanks, so they would find
    // whatever article has an empty bar code.
    if (!ref.doc || !code || code[std::strspn(code, " ")] == '\0')
        return false;
    CKelmDoc& doc = *ref.doc;
    CStockItem& article = DocRecords::Article(doc);
    CServiceFile& service = DocRecords::Service(doc);
    const std::string kindText = kind ? kind : "";
    const size_t length = std::strlen(code);

    unsigned long id = 0;
    if ((kindText == "P" || kindText == "S") && RecordNumber(code, id)) {
        if (kindText == "P" && article.RowLoad(id))
            Found(ref, id, 'P');
        else if (kindText == "S" && service.RowLoad(id))
            Found(ref, id, 'S');
        if (ref.rfi)
            return true;
    }

    for (const char* column : {"kit_id", "kit_bc1", "kit_bc2"}) {
        const size_t limit = std::strcmp(column, "kit_id") == 0 ? kItemCodeMax : kBarCodeMax;
        if (length > limit)
            continue;
        if (const unsigned long found = FirstRow(article, column, code, true)) {
            Found(ref, found, 'P');
            article.RowLoad(found);
            return true;
        }
    }

    if (length <= kSerialNumberMax) {
        CStockSN serial;
        const unsigned long number = FirstRow(serial, "ksn_id", code, false);
        if (number != 0 && serial.RowLoad(number) && serial.GetInt("ksn_kit") > 0) {
            const unsigned long item = static_cast<unsigned long>(serial.GetInt("ksn_kit"));
            Found(ref, item, 'P');
            article.RowLoad(item);
            SetRecentObject("stk_item", item, false);
            cgiHiddenInput("kit_sn_rfi", serial.GetInt("rfi"));
            return true;
        }
    }

    if (length <= kItemCodeMax) {
        if (const unsigned long found = FirstRow(service, "srv_id", code, false)) {
            Found(ref, found, 'S');
            service.RowLoad(found);
            return true;
        }
    }
    return false;
}

bool BuildPOSItem(POSItemRef& ref)
{
    if (!ref.doc || ref.rfi == 0 || (ref.kind != 'P' && ref.kind != 'S'))
        return false;
    CKelmDoc& doc = *ref.doc;
    CKelmForm* source = nullptr;
    if (ref.kind == 'P')
        source = &DocRecords::Article(doc);
    else
        source = &DocRecords::Service(doc);
    if (!source->RowLoad(ref.rfi))
        return false;
    return doc.BuildItem(ref.kind, source, true);
}

namespace {

// Moves line `from` of the document to the end, line by line, writing each new position inside one
// transaction. Any failed write rolls the transaction back and restores the list: the stored
// positions and the list never disagree.
void MoveLineToEnd(CKelmDoc& doc, size_t from)
{
    CMyDB* db = GetDatabase();
    if (!db || !db->BeginWork())
        return;
    std::vector<dit_stru>& rows = doc.GetRows();
    std::vector<docrow_node_stru>& serials = doc.GetRowsSN();
    const std::vector<dit_stru> rowsBefore = rows;
    const std::vector<docrow_node_stru> serialsBefore = serials;
    const char* table = DocRecords::Line(doc).TableName();
    const auto store = [&](size_t index) {
        rows[index].dit_pos = static_cast<long>(index + 1);
        return db->Execute("UPDATE %s SET dit_pos=%ld WHERE rfi=%ld", table, rows[index].dit_pos,
                           static_cast<long>(rows[index].rfi));
    };
    bool stored = true;
    for (size_t i = from; stored && i + 1 < rows.size(); ++i) {
        std::swap(rows[i], rows[i + 1]);
        // The serial numbers of a line follow it to its new place.
        for (docrow_node_stru& node : serials) {
            if (node.index == static_cast<int>(i))
                node.index = static_cast<int>(i + 1);
            else if (node.index == static_cast<int>(i + 1))
                node.index = static_cast<int>(i);
        }
        stored = store(i) && store(i + 1);
    }
    if (stored && db->CommitWork())
        return;
    db->RollbackWork();
    rows = rowsBefore;
    serials = serialsBefore;
}

}  // namespace

namespace {

// Whether a scanned item goes into its existing line: the reference's choice, else the settings'.
bool MergeLines(const POSItemRef& ref)
{
    if (ref.autoQty >= 0)
        return ref.autoQty != 0;
    CPOSApp* app = GetPOSApp();
    return app && app->GetPOSConfig()->GetInt("poscfg_autoqty") != 0;
}

}  // namespace

bool AddPOSLine(POSItemRef& ref)
{
    if (!ref.doc)
        return false;
    CKelmDoc& doc = *ref.doc;
    if (DocRecords::Line(doc).GetInt("dit_itm") == 0)
        return false;
    if (!doc.BulkAddItem(false, nullptr, MergeLines(ref)))
        return false;
    const int merged = doc.currentRowIfDetermined();
    if (merged != CKelmDoc::kNoCurrentRow && merged >= 0 && static_cast<size_t>(merged) + 1 < doc.GetRows().size())
        MoveLineToEnd(doc, static_cast<size_t>(merged));
    return doc.Totalize() && doc.SaveTemporary();
}
