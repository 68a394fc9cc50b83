#pragma once
// The life of a document between the screens and the database: a new temporary working copy, the
// signature of a final document, the draft and final saves, cancellation and deletion, and what a
// user may do with a stored document. The operations are members of CKelmDoc (doc_lib.h, section
// "The document's life"); RememberDeletedNumber is free.
//
// States (dhd_s_tmp) and the operation behind each move:
//   temporary, new    '1', dhd_r_4 0       NewDoc (then StoreDoc in temporary mode)
//   temporary, copy   '1', dhd_r_4 = the   ModifyDoc of a loaded draft or unsigned final document
//                     stored document
//   draft             '2', 1st status 'D'  SaveDocumentAsDraft of a new copy or a copy of a draft
//   final             '0'                  SaveDocumentFinal of any copy: a new one and a draft's
//                                          are numbered, signed and take the series' next number; a
//                                          final one keeps its number and record number
//   voided            final, 1st 'n'       DeleteObject of a final document (its effects reversed)
//   gone                                   DeleteObject of a draft, or of a voided document of a
//                                          kind that is not signed; DeleteTemporary of a copy
// The copy is stored after every change (SaveTemporary) and deleted by the save that replaces it; a
// final document keeps its record number through a modification, a new one takes its copy's.
//
// The transactions. The final save, the draft save and the cancel each run in one transaction on the
// process-wide database object; nothing they change is committed unless every step succeeded. The
// saves, and a cancel that deletes a voided document (the only cancel that touches the series), take
// the series lock as their first statement after BEGIN (CKelmDoc::LockSeries, docnumbering.h), and the
// numbering, the series advance and the give-back of a deleted number work from that locked row: two
// saves of one series never take one number nor sign after one previous document. The final save
// then reads its copy's header row with the locking read and goes on only while it is still the
// temporary copy, so a form posted twice saves one document. The cancel's entry in the action log
// (sys_log, written on a connection of its own) and the final save's transport-document send come
// after the commit.
//
// After a failed final or draft save the object keeps the state it was given (dhd_s_tmp '0' or '2',
// its number) and refuses a second save ("invalid doc state", "_sNot_a_Draft"); the copy in the
// database is unchanged and a new attempt loads it again (LoadTemporary).
//
// One final save for every road. The screens' working copies (SaveDocumentFinal), the import
// (ImportFinish), the documents built in code and the contract invoices all become final through
// CKelmDoc::SaveFinal, the only code that numbers, stores, advances, signs, processes and writes the
// fingerprint of a final document; FinalSaveOptions names what a road may do differently. The
// signature chains to the locked series row's last document (ser_last_dhd before the advance), which
// the save hands to the signer as a value, after checking that the document's date is not before it.
//
// Stored formats:
//   "FDN-<series>" parameter (sys_params): the number, without leading blanks, of the last deleted
//                  document of the series that left a gap; "FDN-<series>-dt" the day of that
//                  deletion as "yyyy-mm-dd".
//   "usr_stock_date" parameter (DateZero): documents dated before it lie in a closed period.
//
// A working copy belongs to one session: dhd_s_tmp '1' and dhd_r_3 the session number (sys_sid).

// Stores the gap a deleted document left in its series: "FDN-<series>" = the number without leading
// blanks, "FDN-<series>-dt" = today. Inside the caller's transaction; false when a row cannot be
// stored.
[[nodiscard]] bool RememberDeletedNumber(const char* number, const char* seriesId);

// What a road to a final document may do differently; the steps are SaveFinal's alone.
struct FinalSaveOptions {
    // BEGIN here, and COMMIT or ROLLBACK here. False: inside the caller's open transaction, which the
    // caller ends either way (a failure here leaves it for the caller to roll back).
    bool ownsTransaction = true;
    // The object is a screen's working copy stored in the database (dhd_s_tmp '1'), which the save
    // replaces. False: a document built by program, stored for the first time and always numbered.
    bool workingCopy = true;
    // A signed kind is signed. False: an import of documents that were signed where they were made.
    bool sign = true;
    // An imported document that arrives voided: numbered, stored and signed, its effects (stock,
    // balances, orders) never processed.
    bool arrivesVoided = false;
};
