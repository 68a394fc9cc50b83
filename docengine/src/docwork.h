// Small helpers of the numbering, party and storing operations.
#pragma once

#include "docstatus.h"
#include "records.h"

#include "doctypes.h"
#include "kelmtable.h"
#include "mydb.h"

#include <cstdlib>
#include <string>

namespace docengine {

// The header table's dhd_s_stt, padded with '0' to six characters ("000000" when empty).
struct HeaderStatus {
    char text[kStatusLength + 1] = "";

    explicit HeaderStatus(CKelmTable& head)
    {
        CopyText(text, head.GetStr("dhd_s_stt"));
        SetStatusAt(text, 0, '0');
    }
    void Set(unsigned position, char value) { SetStatusAt(text, position, value); }
    bool WriteTo(CKelmTable& head) const { return head.Set("dhd_s_stt", text); }
};

// The first column of a "SELECT COUNT(*) ..." on `db` (the process-wide connection joins its
// transaction); -1 when the query fails (the failure is listed).
inline long CountOf(CMyDB& db, const std::string& query)
{
    if (!db.Open("%s", query.c_str()))
        return -1;
    long count = db.Fetch() ? std::atol(db.GetColValue(1)) : -1;
    db.Close();
    return count;
}

// The series row of the header's series (dhd_ser) in the document language and the side `letter`,
// read plainly or with the locking read.
bool LoadHeaderSeries(CDocumentSeries& series, CKelmTable& head, EntTypeEnum letter, bool lock);

}  // namespace docengine
