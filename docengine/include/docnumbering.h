#pragma once
// Series, number and party of a document: the formats that CKelmDoc's series, numbering and party
// operations (doc_lib.h) keep, and their free companions.
//
// Stored formats and request state:
//   document number  dhd_sqno, ser_sqno: at most kDocNumberLength characters. A number of digits only
//                    is kept right-aligned with leading blanks, so that text order is number order;
//                    any other number is kept as typed, without leading blanks. Numbers compare as
//                    texts, in that aligned form (DocNumberText).
//   uniqueness       a number is unique per series (dhd_ser) and calendar year of dhd_dt among the
//                    final documents (dhd_s_tmp '0').
//   ser_sqno         the next number the series gives; ser_last_dhd its last final document.
//   "usr_docnum_mask"  parameter: the characters after the mask's last '#' are a fixed suffix of
//                    every number, which incrementing leaves alone.
//   "bResetEnt"      request variable: when set, SetDocEntity takes the party's defaults again even
//                    for the party the document already has.
//   "last_dhd_dt"    session value: the last document date of the session (the document screens keep
//                    it); a new customer document takes it when it lies from today to 3 days ahead.
//   dhd_ent_data     the one-off party, kOneOffPartyLength characters: eight left-aligned fields,
//                    each padded with blanks and cut to its width (kOneOffPartyFields, in order).
//                    Widths count characters in UTF-8 mode (no character is ever cut in two) and
//                    bytes otherwise.
//
// The series lock. A transaction that numbers a document reads the document's series row with a
// locking read as its first statement after BEGIN (CKelmDoc::LockSeries) and hands that row to
// UpdateSqNo. The lock makes a second numbering transaction of the series wait until the first
// ends; and because InnoDB fixes a transaction's snapshot at its first plain read, every later read
// of the waiting transaction sees the numbers and the ser_sqno the first one committed.

#include "docstatus.h"

#include <cstddef>
#include <string>

class CKelmDoc;

constexpr unsigned kDocNumberLength = 15;
constexpr size_t kOneOffPartyLength = 255;

// The fields of dhd_ent_data: the column of the party (ent_...) or billing-address (adr_...) table
// and its width.
struct OneOffPartyField {
    const char* column;
    size_t width;
};
constexpr OneOffPartyField kOneOffPartyFields[] = {
    {"ent_name", 40}, {"ent_phone", 20}, {"ent_fax", 20},   {"adr_1", 40},
    {"adr_2", 40},    {"adr_3", 40},     {"ent_taxid", 20}, {"ent_email", 35},
};

// A number in its stored, comparable form: leading blanks dropped, then a number of digits only
// right-aligned in kDocNumberLength characters.
std::string DocNumberText(const char* number);

// One field of a packed one-off party (a column of kOneOffPartyFields), cut out by characters, without
// trailing blanks (and without leading ones for the tax number); "" for a column not in the layout.
std::string OneOffPartyValue(const char* packed, const char* column);

// Reads the posted one-off party into the document's party and billing-address tables, takes their
// records and packs them into the header's dhd_ent_data.
void UpdateTempEntData(CKelmDoc& doc);

// Pads a line status with '0' to six characters; a move type other than 0 becomes its 2nd character.
void SetMoveType(char (&status)[kStatusLength + 1], char moveType);

// Forgets the count of overdue documents that the credit check keeps for the process
// (ResetEngineState calls it).
void ResetCreditCheckState();
