#include "docpayments.h"
#include "doc_lib.h"

#include "records.h"

#include "currencies.h"
#include "docstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <vector>

using docengine::CopyText;
using docengine::OneOf;
using docengine::ZeroRecord;

namespace {

void ReportLoadFailure()
{
    TrackError(errDatabase, "%s", qvString2(nullptr, "_eError_loading_previous_payments"));
}

}  // namespace

bool GetPreviousPayments(char side, unsigned long document, unsigned long leaveOut, const char* currency,
                         CDecimal* total, DOCDEDSTRU* entries, int* count)
{
    const int room = (entries && count) ? *count : 0;
    if (count)
        *count = 0;
    if (total)
        *total = CDecimal(0);
    if (!std::islower(static_cast<unsigned char>(side))) {
        ReportLoadFailure();
        return false;
    }

    // The rows are read whole before any conversion: the rates are read on the same connection.
    std::vector<DOCDEDSTRU> found;
    CMyDB& db = *GetDatabase();
    if (!db.Open("SELECT dit_dhd,dit_up,dit_s_stt,dhd_typcod,dhd_cur,dhd_dt,dhd_s_stt,dhd_ser,dhd_sqno,a.rfi,"
                 "dhd_pay_type FROM doc_%c_dit a, doc_%c_dhd b WHERE dit_type='%c' AND dit_itm=%lu AND "
                 "b.rfi=dit_dhd AND dhd_s_tmp='0'",
                 side, side, 'D', document)) {
        ReportLoadFailure();
        return false;
    }
    while (db.Fetch()) {
        DOCDEDSTRU row;
        ZeroRecord(row);
        row.dit_dhd = std::strtoul(db.GetColValue(1), nullptr, 10);
        row.dit_up = CDecimal(db.GetColValue(2));
        CopyText(row.dit_s_stt, db.GetColValue(3));
        CopyText(row.dhd_typcod, db.GetColValue(4));
        CopyText(row.dhd_cur, db.GetColValue(5));
        row.dhd_dt.SetDate(db.GetColValue(6), "yyyy-mm-dd");
        CopyText(row.dhd_s_stt, db.GetColValue(7));
        CopyText(row.dhd_ser, db.GetColValue(8));
        CopyText(row.dhd_sqno, db.GetColValue(9));
        row.rfi = std::strtoul(db.GetColValue(10), nullptr, 10);
        CopyText(row.dhd_pay_type, db.GetColValue(11));
        // A voided payment, a line no longer in force (lower case) or a document that is not a
        // payment settles nothing.
        if (row.dit_dhd == leaveOut || row.dhd_s_stt[0] == 'n' || row.dit_s_stt[0] != 'D' ||
            !OneOf(row.dhd_typcod[0], "PL"))
            continue;
        found.push_back(row);
    }
    db.Close();

    for (DOCDEDSTRU& row : found) {
        // Without the rate the sum would mix currencies: the reason is in the error list.
        CDecimal converted;
        if (!MoneyConvert(&converted, row.dhd_cur, row.dit_up, currency ? currency : "", row.dhd_dt, nullptr))
            return false;
        row.dit_up = converted;
        if (total)
            *total += converted;
    }
    for (int i = 0; i < room && i < static_cast<int>(found.size()); ++i)
        entries[i] = found[i];
    if (count)
        *count = static_cast<int>(found.size());
    return true;
}

bool CKelmDoc::GetPreviousPayments(unsigned long document, unsigned long leaveOut, const char* currency,
                                   CDecimal* total, DOCDEDSTRU* entries, int* count) const
{
    return ::GetPreviousPayments(static_cast<char>(m_cEntType), document, leaveOut, currency, total, entries, count);
}
