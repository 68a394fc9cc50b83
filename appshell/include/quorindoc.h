#pragma once
// Documents built in code.
//
//   CQuorinDocument            a document started, filled and saved final by program code (demonstration
//                              data, the opening stock of an article import, the point of sale), inside
//                              the caller's transaction on the process-wide database
//   CTempQuorinDoc             the point of sale's sale: a temporary document between requests, saved final
//   DetermineDocMenuFromModule the document menu of the current module
//
// Calling order of CQuorinDocument: BeginWork on GetDatabase(); construct; optionally SetDocEntity (or
// fill the entity record); New; header fields; AddLine per line (SetItemSN after a line that needs a
// number); Totalize; Save. Save ends the transaction either way; New rolls it back itself when it
// cannot find or make the customer or supplier ("_sEntity_record_missing"). The final store numbers the
// document from the series row read with the locking read inside that transaction (LockSeries), so two
// callers saving in one series take consecutive numbers, and a process killed half way leaves nothing.
// The caller's transaction reads the database before the lock (the entity, the series list), so its
// snapshot may not hold a document another caller saved meanwhile: in a signed series such a second
// save finds no previous document to chain its signature to and is refused, storing nothing.
//
// States of the point of sale's sale (CTempQuorinDoc), its number kept by the program in "tmpdoc":
//   temporary '1'  CreateDocument (reopened, or new when the old one is empty or gone)
//   final     '0'  SaveDocument (SaveDocumentFinal, a transaction of its own)
//   gone           DiscardDocument of a temporary sale; a final or draft document is never deleted here
//
// Request and session values read here:
//   "ent_tmp"    request variable: a sale ('S') to a one-off customer even when one is named
//   ent_name, ent_name2, ent_taxid, ent_email, ent_phone, ent_fax, ent_rep, adr_1 .. adr_4
//                request fields that update the customer or supplier found (or make its "B1" address)

#include "doc_lib.h"

#include "dockinds.h"
#include "forms.h"
#include "listing.h"
#include "options.h"
#include "serialnumbers.h"
#include "stockmoves.h"

#include <string>

// ---- Documents built in code ---------------------------------------------------------------------------------
class CQuorinDocument : public CKelmDoc {
public:
    // Line discounts on, the first tax on, the second and third off, article options off.
    CQuorinDocument(DocMenuEnum menu, EntTypeEnum entity);

    bool OnSaveObject() override { return true; }

    // Starts a new document of letter `letter` ('1', '2' for stock only; 'I', 'M', 'O', 'P', 'S') in the
    // series `seriesId` (null: the first usable series of the letter in m_DocMenu), finding, updating or
    // making its customer or supplier from the entity record. False, with the reason tracked (kind 1).
    bool New(char letter, const char* seriesId);
    // CKelmDoc's, keeping m_bReady to their answer.
    bool AddLine(char type, unsigned long item, const char* code, const char* description, const CDecimal& quantity,
                 const CDecimal& price, const CDecimal& discount, const CDecimal& tax, bool taxIncluded);
    bool AddItemAPI(CDocItems& row);
    // Gives the last line the serial number `id`. The bar codes (may be null) are not carried: a line's
    // number node holds the number and its article only. Refused "'<id>': <reason>" (kind 1) when the
    // status of the number does not allow the move, a sold number is unknown (cmp_s_unique_sn bit 1) or
    // the number belongs to another article (bit 0).
    bool SetItemSN(const char* id, const char* code1, const char* code2, const char* code3);
    void SetReferences(const char* reference, const char* yourReference);
    // Not ready any more; an open transaction is rolled back.
    void Cancel();
    // SaveThisDocument and the commit when ready; otherwise, or on any failure, the rollback.
    bool Save();
    // The engine's final save (SaveFinal) in the caller's transaction: series row locked, numbered,
    // stored, the series advanced, signed (signed kinds, with dhd_fprint), processed. Neither commits
    // nor rolls back; a failure lists the collected texts (errInvalidInput).
    bool SaveThisDocument();
    bool CheckEntity(CEntityFile&) { return false; }

    bool m_bReady = false;        // started by New and every operation since succeeded
    bool m_bWithEntity = false;   // a customer or supplier document: it needs an entity row
    DocMenuEnum m_DocMenu;

private:
    bool TakeSeries(char letter, const char* seriesId, unsigned long& series);
    bool FindEntity(bool& found);
    bool StoreEntity(bool found);
    bool UpdateFoundEntity(CEntityFile& lookup);
    bool StoreBusinessAddress(unsigned long entity, bool given);
    bool EntityMissing();
};

class CTempQuorinDoc : public CQuorinDocument {
public:
    CTempQuorinDoc(DocMenuEnum menu, EntTypeEnum entity);
    CTempQuorinDoc(const CTempQuorinDoc& other) = default;
    CTempQuorinDoc& operator=(const CTempQuorinDoc& other) = default;

    // The sale's temporary document: `number` reopened (its series loaded), or a new one in `series`
    // (with `taxIncluded` for SetDocStatusAndSeries) when it is 0, gone, or empty (then deleted).
    // Answers its record number; 0 when no series can be put on it ("_sNo_Series", kind 2) or it
    // cannot be stored.
    unsigned long CreateDocument(unsigned long number, unsigned long series, int taxIncluded);
    // Deletes document `number` only while it is temporary; the object is emptied in every case.
    void DiscardDocument(unsigned long number);
    // The anonymous customer when none, totals, validation, serial numbers ("_sEnter_Serial_Number"),
    // dhd_ok from dhd_tendered when the 2nd status character is '1', then SaveDocumentFinal.
    bool SaveDocument();
    // The script that opens the print of the saved document: DocPrint('<link>',''), with print.js among
    // the page's scripts.
    void PrintDocumentRender(unsigned long number);
    // dhd_ent_data 255 blanks, dhd_ent_id and ent_taxid empty, dhd_ent 0.
    static void SetBlankEntity(CDocHead& head, CEntityFile& entity);
    // Fills the current line from an article ('P'), a service ('S') or a text ('T'); a price of -1
    // takes the article's list price and discounts. False for another type, a price the article's
    // limits refuse, or a line AdjustDocStatusForRow refuses.
    bool BuildLine(char type, unsigned long item, const char* text, const CDecimal& quantity, const CDecimal& price,
                   bool priceWithTax, const CDecimal& discount1, const CDecimal& discount2,
                   const CDecimal& discount3);
    // Adds the line BuildLine filled (BulkAddItem).
    bool SaveDocumentLine();
    // Totalize, then SaveTemporary.
    bool UpdateTemporary();

    bool m_bDocValid = false;     // the last IsValidDoc of SaveDocument
    bool m_bSNValid = false;      // the last IsValidDocSN of SaveDocument

private:
    bool ArticleLine(unsigned long item, bool listPrice, bool priceWithTax);
    void ServiceLine(unsigned long item, bool priceWithTax);
};

// The document menu of the current module (CAppContext::GetAppID); dmAll, with a program error, for a
// module that has none.
DocMenuEnum DetermineDocMenuFromModule();
