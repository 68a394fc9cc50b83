// Small helpers of the numbering, party, storing and line operations.
#pragma once

#include "docmessages.h"
#include "docstatus.h"
#include "records.h"

#include "articles.h"
#include "company.h"
#include "dbcolumns.h"
#include "docitems.h"
#include "doctypes.h"
#include "kelmtable.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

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

// The number after `number` (in its stored form) under the mask "usr_docnum_mask" `mask`, in its
// stored form. False when it cannot grow without being cut.
bool NextNumber(std::string& number, const std::string& mask);

// Whether a return ('R' or 'W') of the header table `table` names document `id` as its origin; with
// `inForceOnly` only a final, not voided one counts. False also when the query fails.
inline bool ReturnRefersTo(CMyDB& db, const char* table, unsigned long id, bool inForceOnly)
{
    return db.ExistAny("%s WHERE dhd_org=%lu AND LEFT(dhd_typcod, 1) IN ('R', 'W')%s", table, id,
                       inForceOnly ? " AND dhd_s_tmp='0' AND dhd_s_stt NOT LIKE 'n%'" : "");
}

// A company column read as a number; 0 without a company record.
inline long CompanyNumber(const char* column)
{
    CSysCompany* company = GetCompany();
    return company ? std::atol(company->GetStr(column)) : 0;
}

// The record number of the row of `table` whose `column` (the program's own names) is `id`, read on
// the process-wide connection (inside its transaction); 0 for none or an empty id.
inline unsigned long ItemByCode(const char* table, const char* column, const char* id)
{
    CMyDB* db = ::GetDatabase();
    if (!db || !id || !*id)
        return 0;
    return std::strtoul(SelectString("SELECT rfi FROM %s WHERE %s='%s'", table, column,
                                     db->EscapeSQLString(id).c_str()),
                        nullptr, 10);
}

// A line takes its article: the article's record number, family, code, descriptions and unit.
inline void TakeArticle(dit_stru& line, const kit_stru& article)
{
    line.dit_itm = static_cast<long>(article.rfi);
    line.dit_fam = article.kit_f_rfi;
    CopyText(line.dit_kit_id, article.kit_id);
    CopyText(line.dit_descr, article.kit_descr);
    CopyText(line.dit_descr2, article.kit_descr2);
    CopyText(line.dit_unit, article.kit_unit);
}

}  // namespace docengine
