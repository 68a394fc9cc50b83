// The orders and consignments whose fulfilment an operation changed: what a document's lines delivered
// against their order lines, and the orders' status once the operation ends.
#include "doc_lib.h"
#include "docmessages.h"
#include "docprocessing.h"
#include "records.h"

#include "kstring.h"
#include "mydb.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

void CKelmDoc::OrdersToCheckAdd(unsigned long document)
{
    if (std::find(m_OrdersToCheck.begin(), m_OrdersToCheck.end(), document) == m_OrdersToCheck.end())
        m_OrdersToCheck.push_back(document);
}

// ---- What a document's lines delivered against order lines -------------------------------------------------

namespace docengine {

COrderFulfilment::COrderFulfilment(CKelmDoc& doc, CMyDB& db, CDocItems& items, char side, const dhd_stru& header)
    : m_doc(doc),
      m_db(db),
      m_items(items),
      m_side(side),
      m_header(header),
      m_postponed(IsShippingPostponed(header.dhd_typcod, header.dhd_f_2))
{
}

bool COrderFulfilment::Counts(const dit_stru& line) const
{
    const bool inForce = std::isupper(static_cast<unsigned char>(line.dit_s_stt[0])) != 0;
    return (inForce || m_postponed) && m_doc.ClassifiedAffectsOrder() &&
           (m_doc.ClassifiedOverOrderOrConsignation() || line.dit_po_dit != 0);
}

// Null when the line's order line is gone or, without dit_org, the consignment has no line of its item.
const dit_stru* COrderFulfilment::OrderLine(const dit_stru& line) const
{
    if (line.dit_org != 0) {
        const auto found = m_orderLines.find(static_cast<unsigned long>(line.dit_org));
        return found == m_orderLines.end() ? nullptr : &found->second;
    }
    for (const dit_stru& candidate : m_originLines) {
        if (std::strcmp(candidate.dit_type, line.dit_type) == 0 && candidate.dit_itm == line.dit_itm)
            return &candidate;
    }
    return nullptr;
}

bool COrderFulfilment::Read(const std::vector<dit_stru>& lines)
{
    std::vector<unsigned long> ids;
    bool byItem = false;
    for (const dit_stru& line : lines) {
        if (!Counts(line))
            continue;
        if (line.dit_org != 0)
            ids.push_back(static_cast<unsigned long>(line.dit_org));
        else
            byItem = true;
    }
    SortUnique(ids);
    if (!ReadLinesById(m_items, ids, m_orderLines))
        return false;
    if (byItem && m_doc.ClassifiedOrgType() == 'N' &&
        !ReadLines(m_items, "dit_dhd=" + std::to_string(m_header.dhd_org), m_originLines))
        return false;
    for (const dit_stru& line : lines) {
        const dit_stru* orderLine = Counts(line) ? OrderLine(line) : nullptr;
        // A line may point back to a line of another kind (an invoice's, a delivery's): that one
        // keeps no fulfilled quantity.
        if (!orderLine || !OneOf(orderLine->dit_typcod[0], "ON"))
            continue;
        Change& change = m_changes[orderLine->rfi];
        change.quantity += line.dit_qty;
        change.reserved = orderLine->dit_typcod[0] == 'O';
        change.order = static_cast<unsigned long>(orderLine->dit_dhd);
    }
    return true;
}

bool COrderFulfilment::Apply(int sign, unsigned long ownOrigin, std::string& error)
{
    for (const auto& [id, change] : m_changes) {
        const std::string quantity = (sign > 0 ? change.quantity : -change.quantity).ToString(5);
        int step = 0;
        if (!m_db.Execute("UPDATE %s SET dit_s_qty=dit_s_qty+(%s), dt_modified='%s' WHERE rfi=%lu", m_items.TableName(),
                          quantity.c_str(), strtimestamp(0), id))
            step = 1;
        else if (change.reserved && !m_db.Execute("UPDATE stk_mov SET kmv_qty=kmv_qty-(%s) WHERE kmv_ety='%c' AND "
                                                  "kmv_dit=%lu",
                                                  quantity.c_str(), m_side, id))
            step = 2;
        if (step != 0) {
            AppendSentence(error, strfmt("%s (error %d - %lu)", Text("_eUnable_to_update_the_related_Order"),
                                         step, id));
            return false;
        }
        if (change.order != ownOrigin)
            m_doc.OrdersToCheckAdd(change.order);
    }
    return true;
}

}  // namespace docengine

// A document's 1st status character from its lines of positive quantity: all fulfilled (none has
// less than its quantity), none, or part. One that has no such line keeps its status.
bool CKelmDoc::OrdersToCheckUpdate()
{
    CMyDB& db = *::GetDatabase();
    CDocHead head(nullptr, m_cEntType);
    for (auto order = m_OrdersToCheck.rbegin(); order != m_OrdersToCheck.rend(); ++order) {
        if (!db.Open("SELECT COUNT(*), SUM(dit_s_qty>=dit_qty), SUM(dit_s_qty=0) FROM %s WHERE dit_dhd=%lu AND "
                     "dit_qty>0",
                     m_Items.TableName(), *order))
            return false;
        long lines = 0, fulfilled = 0, untouched = 0;
        if (db.Fetch()) {
            lines = std::atol(db.GetColValue(1));
            fulfilled = std::atol(db.GetColValue(2));
            untouched = std::atol(db.GetColValue(3));
        }
        db.Close();
        const bool all = fulfilled == lines, none = untouched == lines;
        if (all && none)
            continue;
        std::string stored;
        if (!docengine::FirstValue(db, "SELECT dhd_s_stt FROM " + std::string(head.TableName()) +
                                           " WHERE rfi=" + std::to_string(*order),
                                   stored))
            return false;
        if (stored.empty() || StatusAt(stored.c_str(), hsState) == 'n')
            continue;
        char status[kStatusLength + 1] = "";
        docengine::CopyText(status, stored.c_str());
        SetStatusAt(status, hsState, all ? '1' : none ? '0' : '2');
        if (stored != status && !head.UpdateDocStatus(*order, status))
            return false;
    }
    return true;
}
