// The orders and consignments whose fulfilment an operation changed, and their status once it ends.
#include "doc_lib.h"
#include "docprocessing.h"
#include "records.h"

#include "mydb.h"

#include <algorithm>
#include <cstdlib>
#include <string>

void CKelmDoc::OrdersToCheckAdd(unsigned long document)
{
    if (std::find(m_OrdersToCheck.begin(), m_OrdersToCheck.end(), document) == m_OrdersToCheck.end())
        m_OrdersToCheck.push_back(document);
}

// A document's 1st status character from its lines of positive quantity: all fulfilled, none, or
// part. One that has no such line keeps its status.
bool CKelmDoc::OrdersToCheckUpdate()
{
    CMyDB& db = *::GetDatabase();
    CDocHead head(nullptr, m_cEntType);
    for (auto order = m_OrdersToCheck.rbegin(); order != m_OrdersToCheck.rend(); ++order) {
        if (!db.Open("SELECT COUNT(*), SUM(dit_s_qty=dit_qty), SUM(dit_s_qty=0) FROM %s WHERE dit_dhd=%lu AND "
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
