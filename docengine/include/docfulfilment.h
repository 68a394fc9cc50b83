#pragma once
// Order fulfilment and the status changes a user makes by hand. CKelmDoc::CheckOrder and
// CKelmDoc::ChangeStatus (doc_lib.h) are the operations; this header holds their free companion and
// the formats they keep.
//
// Orders ('O') and consignments or works in progress ('N') are fulfilled by later documents whose
// lines point back to the order lines (dit_org). What an order keeps in step:
//   dit_s_qty        each order line's delivered quantity
//   pending column   the article's quantity still to come or go, by side and letter:
//                      supplier order "kit_pnd_po", supplier consignment "kit_pnd_sc",
//                      customer order "kit_pnd_so", customer consignment "kit_pnd_cc"
//   reservation      one stk_mov row per open order line ('O' only): kmv_ety the side letter,
//                    kmv_dit the order line, kmv_qty the open quantity
//   1st status char  '0' pending, '2' partly delivered, '1' closed (docstatus.h)
//
// A status change by hand (enumStatusChanges):
//   changeReopen         closed ('1') or partly delivered ('2') -> '2' when an order-like document
//                        has deliveries, else '0'; the open quantities go back into the pending
//                        columns and the reservations
//   changeClose          -> '1'; an order-like document takes its open quantities out of the
//                        pending columns and drops its reservations first
//   changeClearShipping  invoices (I, M, S): the shipping date back to 1900-01-01
// Each is reported (errInformation) and written to the action log (mode 705). The log texts are
// "_sClose" for reopening and "_sOpen" for closing and for clearing the shipping date, as the log
// has always had them.
//
// Connections: CheckOrder reads and writes on three connections of its own (deliveries, updates,
// stock moves), outside any transaction of the caller. A failed statement stops it at that line and
// the lines before stay updated; the administration's order check rebuilds the pending columns.

#include "decimal.h"

#include <string>

class CDocHead;
class CDocItems;

// The quantity delivered against order line `line`: the lines whose dit_org is that line, of final
// documents that are not voided (each header loaded through `head`), that move stock on the side of
// `items` ('B', 'F', 'R' supplier, 'D', 'Q', 'S' customer). A line that moved nothing itself counts
// only on an invoice (I, M, S); an invoice whose goods leave later (dhd_f_2 "1") counts through the
// delivery line made from it, or, when there is none, through its own line and `message` becomes
// "<_sNo_delivery_for> <series>/<number>". Other messages leave `message` alone. Reads through
// `items` (whole, before anything else runs on its connection) and a line table of its own.
CDecimal CheckFulfilledQuantity(unsigned long line, CDocHead& head, CDocItems& items, std::string& message);
