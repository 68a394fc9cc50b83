#pragma once
// The earlier payments of a document: the lines of final payment documents ('P', 'L') that name it
// in a 'D' line. A receipt reads them to know what is still open; voiding and the audit file read
// them to know what was settled (CKelmDoc::GetPreviousPayments is the document's own form).

#include "datetime.h"
#include "decimal.h"

// One earlier payment line. Texts hold at most the column width and a terminating NUL.
struct DOCDEDSTRU {
    unsigned long dit_dhd;        // the payment document
    CDecimal dit_up;              // the amount, in the currency asked for
    char dit_s_stt[6 + 1];
    char dhd_typcod[2 + 1];
    char dhd_cur[3 + 1];
    CMyDateTime dhd_dt;
    char dhd_s_stt[6 + 1];
    char dhd_ser[4 + 1];
    char dhd_sqno[15 + 1];
    unsigned long rfi;            // the payment line
    char dhd_pay_type[8 + 1];
};

// Sums into `*total` the payments of side `side` ('c', 's', ...) made against document `document`
// by final documents other than `leaveOut`, in force ('n' is voided), each converted to `currency`
// at its document's date (empty: the base currency; a missing rate answers false). With `entries`, copies up to `*count` of them there; `*count` then holds
// how many were found (more than were copied when the room was short). A query that cannot run:
// "_eError_loading_previous_payments" (errDatabase) and false; so does a side that is not a letter.
bool GetPreviousPayments(char side, unsigned long document, unsigned long leaveOut, const char* currency,
                         CDecimal* total, DOCDEDSTRU* entries = nullptr, int* count = nullptr);
