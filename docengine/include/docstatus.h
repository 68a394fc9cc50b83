#pragma once
// The six-character status texts of document headers and lines.
//
// dhd_s_stt (header) and dit_s_stt (line) each hold six independent states, one character per
// position, read and written by position (1 to 6). A new text is "000000"; an empty or shorter
// text reads as if its missing positions held '0', and writing pads it with '0' first. These texts
// are stored in every document row: the meaning of each position is a persistent format.
//
// Header (dhd_s_stt):
//   1  '0' pending, '1' closed, '2' partially fulfilled, 'D' draft, 'n' voided
//   2  '1' the kind is on the credit side of the party's account (DocCreditable)
//   3  '1' the document affects the party's account, '2' the same under VAT cash accounting
//   4  '0' normal, '1' prices include tax, '2' margin scheme (second-hand goods, works of art)
//   5  '0' plus bits: 1 a closed document may still be edited and cancelled, 2 imported,
//      4 processing added withholding to a payment
//   6  the document mode (DocModeChar)
// Line (dit_s_stt):
//   1  the line kind (LineKindChar); processing lowers it for a line that moved no stock, so it
//      is read case-insensitively (LineKind)
//   2  article lines: the stock move type of the document when the line was built ('0' none)
//   3  set by processing: 'Q' cost and quantity moved, 'q' quantity only
//   4  article lines: '1' a second-hand article under the margin scheme; 'D' lines: '1' once the
//      party's balance moved by the line
//   5  '1' the line's serial or batch numbers cover its quantity, '2' part of it

#include <cstddef>

constexpr size_t kStatusLength = 6;
constexpr const char* kNewStatus = "000000";

// Positions of the header status.
enum HeaderStatusPos : unsigned {
    hsState = 1,
    hsCreditSide = 2,
    hsAccount = 3,
    hsSalesTax = 4,
    hsFlags = 5,
    hsDocMode = 6,
};

// Positions of the line status.
enum LineStatusPos : unsigned {
    lsKind = 1,
    lsMoveType = 2,
    lsCostMoved = 3,
    lsMarginOrBalance = 4,
    lsSerials = 5,
};

// The document mode, 6th character of the header status.
enum DocModeChar : char {
    dmcNone = '0',
    dmcPayment = '1',
    dmcCommercial = '2',
    dmcBilledDocuments = '4',     // the lines are whole documents (billed from other documents)
    dmcStockSample = '5',         // only the sample documents of the print templates
    dmcProduction = '6',
    dmcTransfer = '7',
    dmcFinancial = '8',
    dmcOpeningBalance = '9',
};

// The line kind, 1st character of the line status (upper case).
enum LineKindChar : char {
    lkArticle = 'P',
    lkService = 'S',
    lkText = 'T',
    lkDocument = 'D',             // a line that refers to a whole document
};

// The character at `position` (1 to 6); '0' where the text is null, empty or too short, and for a
// position outside 1 to 6.
char StatusAt(const char* status, unsigned position);
// Writes `value` at `position` (1 to 6) of a status member, padding the text with '0' to six
// characters first. A position outside 1 to 6 only pads.
void SetStatusAt(char (&status)[kStatusLength + 1], unsigned position, char value);
// The line kind of a line status, in upper case ('0' for an empty text, as StatusAt reads it).
char LineKind(const char* status);
bool IsLineKind(const char* status, LineKindChar kind);
