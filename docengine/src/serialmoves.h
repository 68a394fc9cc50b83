// The serial and batch numbers a final document moves (docserialmoves.cpp). Processing writes one
// stk_sn_mov row per number of an article line and gives the number (stk_sn) the state that move
// leads to; reversal marks the document's moves out of date and gives each number back the state of
// its latest move still in force, or, with none left, the state it had before the document moved it.
//
// A move as written here (stk_sn_mov):
//   ksm_type   the document's serial-number move type (CKelmDoc::GetSNMoveType)
//   ksm_s_0    the number's status before the move ('-' for a number the move recorded first)
//   ksm_s_1    its status after the move
//   ksm_cnt    the number's move counter (ksn_cnt) after the move: the order the moves were made in
//   ksm_qty    1 for a serial number, the line's quantity for a batch
//   ksm_loc1   the line's warehouse; ksm_loc2 the destination of a transfer, else 0
//   ksm_s_ood  '0' in force, '1' reversed (kept: the voided document still shows its numbers)
// The number after a move (stk_sn): ksn_s_1 its status; ksn_loc1 the warehouse holding it, 0 once it
// is sold, sent back to its supplier or not recorded ('1', '8', '3', '-'); ksn_ety, ksn_dhd, ksn_ent
// the side, document and party of the move; ksn_cnt the counter. A batch moves its ksn_qty and
// ksn_stock by the line's quantity, in or out as the line's stock move goes, and keeps its status
// while an outgoing move leaves some of it.
#pragma once

#include "doc_lib.h"

#include "mydb.h"

#include <cstddef>
#include <string>
#include <vector>

namespace docengine {

// Processing, once the lines are stored: the moves of the numbers of every article line of `doc`
// whose stock effects are in force (and of every line of a return authorisation), with the
// document's move type; nothing for a move type 0 or an invoice made from deliveries. A serial
// number's change of status is judged by CStockSN::ValidStatusChange; a refusal appends "'<number>':
// <reason>" to `error`. On failure `failedLine` is the index of the line; the caller rolls back.
bool WriteSerialMoves(CKelmDoc& doc, const dhd_stru& header, std::string& error, size_t& failedLine);

// Reversal of stored document `document` of side `side`, whose stored lines are `lines` (the lines
// processing marked as carrying numbers, 5th status character '1' or '2', name the moves to
// reverse); `transfer` as the document's classification says. False with a sentence in `error`.
bool ReverseSerialMoves(CMyDB& db, char side, unsigned long document, const std::vector<dit_stru>& lines,
                        bool transfer, std::string& error);

}  // namespace docengine
