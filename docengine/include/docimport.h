#pragma once
// Documents built by program: the import interface of CKelmDoc (ImportBegin, ImportAddEntity,
// ImportAddRow, ImportAddRowItem, ImportFinish; doc_lib.h) that the document import and the
// automatic billing use, and NewDocFromDoc, which starts a working document from a stored one.
//
// Calling order of a document built by program:
//   1. optionally the import settings (SetImportVoided, SetImportClosed, SetImportPend,
//      SetImportCreditItem, SetImportItemType, SetImportNullItems);
//   2. ImportBegin: the series, status "000000"; the import flag is set;
//   3. the caller writes the header fields it knows (date, currency, totals, references,
//      dhd_orgref) into the header table;
//   4. ImportAddEntity (the party; the full form also the addresses, contact and warehouse);
//   5. one ImportAddRow per imported line, or one ImportAddRowItem per document it names;
//   6. ImportFinish: totals, party check, status, origin, validation and, applied, the final store,
//      number, signature and processing; the import flag is cleared.
// A check run passes apply false to steps 4 to 6: it writes nothing at all, not even the warehouses,
// articles, families and services it would create, which it only announces in the message text
// ("_sNew_Warehouse" replaces the text; "_sNew" is appended to it without a separator).
//
// The transaction. Applied, ImportAddEntity begins one on the process-wide database object when
// none is open (m_bImportOwnsTransaction) and locks the document's series as its first statement
// (CKelmDoc::LockSeries); ImportFinish commits it. A caller that opens the transaction itself must
// lock the series (LockSeries) as the first statement after its BEGIN: the numbering reads the
// series' numbers in that transaction's snapshot. Every false answer of ImportFinish rolls an owned
// transaction back and clears the flag, so that the next document of a run begins its own; a failure
// while storing, numbering, signing or processing rolls back whichever transaction is open. Only the
// warehouse that the full form of ImportAddEntity creates is written before the transaction begins.
//
// Numbers. ImportFinish numbers the document in its locked series before it stores it, then stores
// it, advances the series and signs it, so that the stored, advanced and signed numbers are the same.
// Imported numbers are compared in their stored form (docnumbering.h): the 'D' lines of ImportAddRow
// (series in dit_kit_id, number in dit_descr) and dhd_orgref ("<series> <number>") name final
// documents by series and DocNumberText of the number.
//
// Look-ups by imported text (series, article code and bar codes, srv_id, warehouse code and
// description, family code) are escaped SQL texts; the warehouse's prefix match escapes "%" and "_"
// too, so a code is never a pattern.
//
// The message text: messages and refusals are appended sentence by sentence (AppendSentence, as
// validation does); the notes of ImportFinish (" Total amount preserved: %s (%s)",
// " Taxes amount preserved: %s (%s)", " (no ORG-REF) ") are kept apart and joined at the end
// after "; ".
//
// NewDocFromDoc (CKelmDoc::CopyMode):
//   copyLinked      the new document follows the source and points to it (dhd_org, dit_org): an
//                   invoice from a delivery, a delivery from an order (only what is still open)
//   copyUnlinked    a plain copy without origin
//   copyFromOrigin  a copy of the source's own origin when it has one (else of the source, unlinked)
// The result is a temporary document of the session (dhd_s_tmp "1", dhd_r_3 the session) that the
// record screen edits and saves.
