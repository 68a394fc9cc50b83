/*
 * Collects the earlier payments made against given documents and totals them in one currency. The
 * rows are read and filtered first, then each amount is converted and filed under the document it
 * pays. The single-document function wraps this reader for callers with plain arrays, and the
 * class method supplies its own side letter to it.
 */
#include "docpayments.h"
#include "doc_lib.h"

#include "paymentlines.h"
#include "records.h"

#include "currencies.h"
#include "docstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using docengine::CopyText;
using docengine::IdLists;
using docengine::OneOf;
using docengine::ZeroRecord;

namespace {

void ReportLoadFailure()
{
    TrackError(errDatabase, "%s", qvString2(nullptr, "_eError_loading_previous_payments"));
}

}  // namespace

namespace docengine {

// Adds to `found` without clearing it, and a document with no payments gets no entry. After a
// failed conversion it may already hold some of the rows, so its content counts only when the
// result is true.
bool ReadPreviousPayments(char side, const std::vector<unsigned long>& documents, unsigned long leaveOut,
                          const char* currency, PaymentsByDocument& found)
{
    // The letter becomes part of both table names in the query, so nothing but a lower-case one
    // gets that far.
    if (!std::islower(static_cast<unsigned char>(side))) {
        ReportLoadFailure();
        return false;
    }
    // The rows are read whole before any conversion: the rates are read on the same connection.
    std::vector<std::pair<unsigned long, DOCDEDSTRU>> rows;
    CMyDB& db = *GetDatabase();
    for (const std::string& list : IdLists(documents)) {
        // Here `dit_itm` holds the id of the paid document, while `dit_dhd` is the payment
        // document that carries the line. GetColValue below counts from 1 in this column order, so
        // a change here must be matched there.
        if (!db.Open("SELECT dit_dhd,dit_up,dit_s_stt,dhd_typcod,dhd_cur,dhd_dt,dhd_s_stt,dhd_ser,dhd_sqno,a.rfi,"
                     "dhd_pay_type,dit_itm FROM doc_%c_dit a, doc_%c_dhd b WHERE dit_type='%c' AND dit_itm IN (%s) "
                     "AND b.rfi=dit_dhd AND dhd_s_tmp='0'",
                     side, side, 'D', list.c_str())) {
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
            rows.emplace_back(std::strtoul(db.GetColValue(12), nullptr, 10), row);
        }
        db.Close();
    }

    for (auto& [named, row] : rows) {
        // Without the rate the sum would mix currencies: the reason is in the error list.
        CDecimal converted;
        // The rate is that of the payment's own date, not of the document being paid.
        if (!MoneyConvert(&converted, row.dhd_cur, row.dit_up, currency ? currency : "", row.dhd_dt, nullptr))
            return false;
        // From here `dit_up` is in the requested currency, while `dhd_cur` still names the
        // payment's own.
        row.dit_up = converted;
        found[named].push_back(row);
    }
    return true;
}

CDecimal PaymentsTotal(const std::vector<DOCDEDSTRU>& payments)
{
    CDecimal total(0);
    for (const DOCDEDSTRU& payment : payments)
        total += payment.dit_up;
    return total;
}

}  // namespace docengine

// `count` goes in as the capacity of `entries` and comes out as the number of payments found. On
// failure both `total` and `count` are left at zero.
bool GetPreviousPayments(char side, unsigned long document, unsigned long leaveOut, const char* currency,
                         CDecimal* total, DOCDEDSTRU* entries, int* count)
{
    // Must be taken before `*count` is reset below.
    const int room = (entries && count) ? *count : 0;
    if (count)
        *count = 0;
    if (total)
        *total = CDecimal(0);
    docengine::PaymentsByDocument found;
    if (!docengine::ReadPreviousPayments(side, {document}, leaveOut, currency, found))
        return false;
    // With no payments this creates an empty list, giving a zero total and count.
    const std::vector<DOCDEDSTRU>& payments = found[document];
    if (total)
        *total = docengine::PaymentsTotal(payments);
    // With room for 2 and 3 payments found, 2 are copied, yet the count returned is 3 and the
    // total covers all 3.
    for (int i = 0; i < room && i < static_cast<int>(payments.size()); ++i)
        entries[i] = payments[i];
    if (count)
        *count = static_cast<int>(payments.size());
    return true;
}

bool CKelmDoc::GetPreviousPayments(unsigned long document, unsigned long leaveOut, const char* currency,
                                   CDecimal* total, DOCDEDSTRU* entries, int* count) const
{
    // The leading `::` is needed because the method's own name hides the free function.
    return ::GetPreviousPayments(static_cast<char>(m_cEntType), document, leaveOut, currency, total, entries, count);
}
