#pragma once
// The cashier journal report (posmnu 2020): every cash day of pos_journal, grouped by workstation
// and listed by date and time, in a table of class "cashierrep" inside a div of class "poslst".
// Columns (the application's seven): pj_dt ("dd/mm" within the current year), pj_time, pj_begin,
// cash in (pj_sales), cash out (pj_credits + pj_deposits + pj_expenses + pj_returns),
// pj_cashcount and pj_closed. A title block (class "ttl1": "_sPOS_Listing - <workstation>", then
// the column titles) starts each workstation. An open day is listed like a closed one. The report
// only reads; with no day at all it shows only the Back control.

#include "htmltable.h"

// Writes the report.
void DrawCashierReport();
// The title block of the workstation of the journal's current row, when it differs from the one
// of the last block; the row colours restart with it.
void DrawCashierReportTitle(CHtml& table);
