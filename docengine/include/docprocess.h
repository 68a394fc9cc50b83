#pragma once
// Processing and reversal of a final document: the effects a stored final document has on the rest
// of the database, and their undoing. CKelmDoc::DocProcess, DocUnprocess, processImportCosts and the
// orders-to-check list (doc_lib.h) are the operations; this header holds their free companion and
// the formats they keep.
//
// States of a final document's effects (the header's 1st status character follows the business
// state throughout; docstatus.h):
//   stored        StoreDoc wrote it final; nothing outside the document has changed
//   processed     DocProcess: the checks (signature, series, date, numbering order), the header's
//                 status characters, the party's balance, every line (stock moves, stock and cost,
//                 pending quantities, the documents its reference lines name, the deliveries an
//                 invoice came from), then the origin document and the document's own status
//   voided ('n')  DocUnprocess: the document as stored is read again and every effect processing
//                 gave it is taken back; its lines in force are stored with lower-case kinds
// A voided document is never reversed again: DocUnprocess refuses it and changes nothing.
//
// Both run inside the caller's one transaction (final save, cancel, import) and open none. They
// read and write on the process-wide connection only, so that they see what the transaction wrote
// (two lines on one article, two delivery lines on one order line). The document's lines are read
// whole before anything is written, and nothing is written before every line has passed its
// checks; a false answer, with its sentences appended to the caller's text (AppendSentence), makes
// the caller roll everything back. The action log is written last, after the operation succeeded.
// The stock rows of the lines are kept in CKelmDoc::StockCache and written once after the last line.
//
// Status characters written (the full tables are in docstatus.h):
//   header 1   '1' closed (settled, fulfilled, consumed), '2' partly, '0' open; 'n' when voided
//   header 2   '1' for a creditable kind (DocCreditable)
//   header 3   '1' (kept '2') for a kind accounted on the party's balance: the balance then holds
//              dhd_tot in the base currency at dhd_dt, taken back by the reversal whatever the date
//   header 5   bit 4: a payment whose origin had no withholding added its own (dhd_irsnet), which
//              the balance holds as well
//   line 1     the kind, lower case once the line moves nothing (or was reversed)
//   line 2     the move type; line 3 'Q' cost and quantity, 'q' quantity only
//   line 4     ('D' lines) '1' once the line moved the named document's total, in the base currency
//              at that document's date, on that document's party
//   line 5     '1' the serial numbers cover the quantity, '2' part of it
//   dit_s_stt2 ('D' lines) the named document's status as this line left it: 1st '1' settled, '2'
//              partly; 3rd '1' its balance effect applied
// Stock moves (stk_mov) of a document invoiced by another carry kmv_chk '1' and that document's
// kmv_ser, kmv_sqno and kmv_dt_inv; unmarking gives them kmv_chk '0' and their own series and number.
// The parameter "SingedOnUpgradeFrom47" (a date) starts the window of the numbering-order check
// for earlier documents in its year.

// An invoice ('I', 'M', 'S') whose goods its deliveries move later: dhd_f_2 is "1".
bool IsShippingPostponed(const char* typcod, const char* f2);
