#pragma once
// The stock effects of a document line: quantities, pending quantities and average cost.
//
// From the outside in: CKelmDoc::ProcessStockMove writes the line's stock-move rows (stk_mov),
// CKelmDoc::UpdateStockItem reads and writes the article (doc_lib.h), UpdateStockAndCost below handles
// the warehouse rows and transfers, and UpdateStockAndCost2 holds the rules for quantities and cost
// over the records it is given. The engine calls, per article line: ProcessStockMove (add, set
// prices), then UpdateStockItem; a reversal calls both again with remove and reverse set. All of it
// runs inside the caller's transaction, so a refused line rolls back every effect of the document.
//
// What steers the rules (persistent formats of the line, docstatus.h):
//   dit_s_stt  1st: the line kind; empty, '0' or lower case for a line that moves no stock
//              2nd: the move type letter, below
//              3rd: 'Q' cost and quantity, 'C' cost only, 'q' quantity only, other: neither
//   dit_typcod the document letter and the side ('c' customers, 's' suppliers, 'a' stock)
//
// Move types (DocMovesStock):
//   A stock receipt (in)                   M stock release (out)
//   B supplier consignment (in)            N production close, consumed components (out)
//   C supplier order (pending purchase)    O production order, warehouse transfer
//   D customer return (in)                 P customer order (pending sale)
//   E transfer's destination (a move only) Q customer consignment (out)
//   F purchase (in)                        R supplier return (out)
//   G produced article (in)                S sale (out)
//
// The average cost (kit_uc) takes in the incoming cost of a move: the document's net unit cost in
// the base currency for A, B, F, R; the line's cost for D, G, N (not averaged when that cost came
// from the article itself) and E. Moves without an incoming cost (C, M, O, P, Q, S) leave kit_uc as
// it is: averaging in a cost of zero would turn a stock of 10 at 5 plus an order of 10 into 2.50.
//
// Lines dated before the stock start date (DateZero, the parameter "usr_stock_date") belong to a
// closed period: they change no stock, and the operations answer true.
//
// Articles changed here get kit_s_ood "1" (their figures are to be recalculated), except while the
// consistency check runs (IsIntegrityChecking).

#include "stockcache.h"

#include "articles.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "stockmoves.h"

#include <string>

// The effect of one line on the article and the line's warehouse row (dit_itm, dit_loc1). A transfer
// (move type 'O') moves dit_qty from dit_loc1 to dit_loc2 (back when reversing) and leaves the
// article alone; a source warehouse short of stock is refused unless WarehouseRunoutAllowed, with
// "%s: %s (%s %s)" ("_sShort_Warehouse_stock_for_Article", dit_kit_id, the stock, kit_unit). Other
// moves go through UpdateStockAndCost2 with the supplier terms recorded. Warehouse rows (and supplier
// terms) are kept in `cache` for its Save; without a cache they are read with the locking form and
// written at once. The article is the caller's to save (`articleChanged`). Lines before the stock
// start date: true, nothing changed. False with the reasons appended to `error`. `final` is not used.
bool UpdateStockAndCost(kit_stru& article, const dit_stru& line, const dhd_stru& header, unsigned long party,
                        const char* partyCode, CDecimal headerDiscount, char originLetter, bool reverse,
                        bool* articleChanged, std::string& error, bool final = false, CStockCache* cache = nullptr);

// The rules of quantities and cost for one line, over the records given: the article, the stock row
// of the line's warehouse, the line and its header, the party (record number and code), the header
// discount and the origin document's letter (0 none; a line fulfilling an order line, dit_po_dit,
// counts as from an order 'O'). Only the records change, and the supplier terms unless
// `noSupplierPrice` (kept in `cache` when given, else written at once). The flags (either may be
// null) tell whether the article and the warehouse row changed.
//   - quantity 0 or less: false, "%s: %s" (the quantity, "_sInvalid_quantity") tracked (errInvalidInput)
//   - a line that moves no stock: only an invoice (I, M, S) of a postponed shipment (dhd_f_2 "1") is
//     taken, into kit_pnd_in (side 's') or kit_pnd_out; any other such line gives false, no text
//   - cost ('Q', 'C' in the 3rd status character): the average cost, and for document letters I, B,
//     T, S, M, N (not reversing) the last terms kit_i_up, kit_i_dsc1, kit_i_dsc2, kit_i_supp and the
//     supplier terms; false when dit_up cannot be converted into the base currency (tracked)
//   - quantity ('Q', 'q'): stock, warehouse stock and pending quantities by document letter, origin
//     letter and move type
//   - shortages (not reversing): M, N, Q, S leaving the warehouse or the article below zero are
//     refused unless WarehouseRunoutAllowed, GlobalRunoutAllowed ("_sShort_Warehouse_stock_for_Article",
//     "_sShort_item_stock"); an order 'P' whose open quantity exceeds kit_stock when NoStockNoOrders
//     ("_sShort_item_stock"); the text is appended to `error`
bool UpdateStockAndCost2(kit_stru& article, kwi_stru& warehouse, const dit_stru& line, const dhd_stru& header,
                         unsigned long party, const char* partyCode, CDecimal headerDiscount, char originLetter,
                         bool reverse, bool* articleChanged, bool* warehouseChanged, std::string& error,
                         bool noSupplierPrice, CStockCache* cache = nullptr);
