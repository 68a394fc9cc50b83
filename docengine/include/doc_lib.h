#pragma once
// The document object: one commercial document of any kind held in memory.
//
// CKelmDoc holds a document's header, its lines, the serial and batch numbers of its lines, its
// party (customer, supplier, sales representative, department, or an article on the stock side),
// series, origin document, tax lines, comments and reasons, and a classification of its kind that
// every operation of the engine consults. One object serves one side of the business, fixed at
// construction by an entity letter: the letter picks the family of tables it reads and writes
// (doc_c_dhd for customers, doc_s_dhd for suppliers, doc_a_dhd for stock, ...). A screen or
// program creates it, works on it and destroys it within one request; nothing in it is shared.
//
// A document's life (dhd_s_tmp):
//   temporary '1'  a working copy owned by a session (dhd_r_3); dhd_r_4 names the stored document
//                  it modifies (0 for a new one)
//   draft     '2'  set aside, not numbered
//   final     '0'  numbered, signed where the kind is signed; the 1st status character then follows
//                  its business state (pending, partially fulfilled, closed, voided)
// ClearObject returns the object to the empty state; loading and the new, temporary and final
// saves fill it and move the stored document between the states.
//
// Stored formats it relies on: the two-letter type code dhd_typcod (document letter, entity
// letter; dockinds.h), the six-character status texts (docstatus.h) and the serial-number buffer
// (docserials.h).
//
// The classification is a cache of the header and its origin: valid after ClassifyDocument, which
// every operation that changes the header or its origin calls again.
//
// Companions: docheadform.h (header form, process helper, field arguments), docserials.h,
// doctextlines.h (text lines, product-template lines), docmessages.h (message sentences, amount
// texts), docstatus.h, enginestate.h, doccalculator.h (amounts and taxes), docnumbering.h (numbers,
// series lock, one-off party), docstorage.h (the stored form), stockeffects.h (stock and cost of
// lines), stockcache.h (the rows they change), docprices.h (prices and costs set by documents),
// docpayments.h (earlier payments), docprocess.h (processing and reversal), posdashboard.h (the
// point of sale: sales in progress, its settings, the customer display), cashjournal.h (the
// workstations' cash days), transportdocs.h (transport documents: controlled kinds, the movement of
// goods, the tax authority's web service), docvalidation.h (validation), doclines.h (line
// operations: stock check, option surcharge), docsave.h (the document's life: new copy, signature,
// draft and final save, cancellation and deletion, permissions); the
// finance tables: finrecords.h (financial records),
// bankaccounts.h (checking accounts and movements), budgets.h (budget headings, code trees),
// fintypes.h (the kinds of money record); docfulfilment.h (order fulfilment, status changes by hand),
// docimport.h (documents built by program, copies of documents), salesseries.h (document number
// texts, sales series, sums by period), listingtotals.h (the totals of document listings),
// ediinvoice.h (the EDI invoice file). The tax audit file, written over these documents, is a library
// of its own above the engine (auditfile/).

#include "bankaccounts.h"
#include "budgets.h"
#include "cashjournal.h"
#include "doccalculator.h"
#include "docfulfilment.h"
#include "docheadform.h"
#include "docimport.h"
#include "doclines.h"
#include "docmessages.h"
#include "docnumbering.h"
#include "docpayments.h"
#include "docprices.h"
#include "docprocess.h"
#include "docsave.h"
#include "posdashboard.h"
#include "docserials.h"
#include "docstatus.h"
#include "docstorage.h"
#include "doctextlines.h"
#include "docvalidation.h"
#include "ediinvoice.h"
#include "enginestate.h"
#include "finrecords.h"
#include "fintypes.h"
#include "listingtotals.h"
#include "salesseries.h"
#include "stockcache.h"
#include "stockeffects.h"
#include "transportdocs.h"

#include "addresses.h"
#include "articles.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entities.h"
#include "options.h"
#include "screens.h"
#include "services.h"
#include "stockmoves.h"
#include "taxes.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

class CCol;
class CHtml;
class CRecFormDriver;
class CRowInserts;

class CKelmDoc : public CRenderVar {
public:
    // currentRowIfDetermined when no row addition placed a line.
    static constexpr int kNoCurrentRow = INT_MAX;

    // Every table made for the letter, then ClearObject; production mode for 'a'; line discount 1,
    // taxes 1 and 2 on; article options 1 and 2 as the company has them (off without a program
    // object); party tax class '1'.
    explicit CKelmDoc(EntTypeEnum letter);
    // Member-wise, except that the copy's header form belongs to the copy.
    CKelmDoc(const CKelmDoc& other);
    CKelmDoc& operator=(const CKelmDoc& other) = default;   // the header form keeps its document
    ~CKelmDoc() override = default;

    // ---- Virtual operations after CRenderVar's ----------------------------------------------------
    // The last step of the final save before the commit; false rolls the save back. True here.
    virtual bool OnSaveObject();
    // Which line discounts, taxes and article options the document uses, in that order.
    virtual void SetDiscountsAndFiscalities(bool discount1, bool discount2, bool discount3, bool tax1, bool tax2,
                                            bool tax3, bool option1, bool option2, bool option3);

    // Empties the object: no record number, every table cleared and its empty record taken (the
    // empty header becomes the origin too), party tax class '1', no tax totals, no content or import
    // flags, no lines, no serial numbers, no reasons, not loaded.
    void ClearObject();

    // ---- State ------------------------------------------------------------------------------------------
    unsigned long GetRFI() const { return m_nRFI; }                 // 0: none
    EntTypeEnum GetEntType() const { return m_cEntType; }
    const char* GetStt();   // the header table's dhd_s_stt, valid until that column changes
    const dhd_stru& GetOriginDoc() const { return m_Origin; }        // rfi 0: no origin
    const ent_stru& GetEntRecord() const { return m_EntRecord; }
    const kit_stru& GetProdRecord() const { return m_ProdRecord; }
    std::vector<dit_stru>& GetRows() { return m_Rows; }
    const std::vector<dit_stru>& GetRows() const { return m_Rows; }
    std::vector<docrow_node_stru>& GetRowsSN() { return m_RowsSN; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsModifying() const { return m_bModifying; }
    void SetModifying(bool modifying) { m_bModifying = modifying; }
    bool IsManufacture() const { return m_bManufacture; }
    int currentRowIfDetermined() const { return m_nCurrentRow; }    // kNoCurrentRow: none
    void SetExpandSerialNumbers(bool expand) { m_bExpandSerialNumbers = expand; }
    bool GetExpandSerialNumbers() const { return m_bExpandSerialNumbers; }
    // Lines referring to documents are shown expanded: the expansion flag is on and the document
    // mode is dmcBilledDocuments.
    bool ExpandedDocItems() const;
    const char* GetOriginName() const { return ""; }
    CDecimal sumCostImputationDocs() const { return CDecimal(0); }

    // ---- Content (set by the totals and by loading) ------------------------------------------------------
    bool HasText() const { return m_bHasText; }
    bool HasArticle() const { return m_bHasArticle; }
    bool HasDoc() const { return m_bHasDoc; }
    bool HasService() const { return m_bHasService; }
    bool HasOther() const { return m_bHasOther; }
    bool HasQuantities() const { return m_bHasQuantities; }

    // ---- Discounts, taxes and article options the document uses ------------------------------------------
    bool HasDisct1() const { return m_bDisct1; }
    bool HasDisct2() const { return m_bDisct2; }
    bool HasDisct3() const { return m_bDisct3; }
    bool HasTax1() const { return m_bTax1; }
    bool HasTax2() const { return m_bTax2; }
    bool HasTax3() const { return m_bTax3; }
    bool HasOpt1() const { return m_bOpt1; }
    bool HasOpt2() const { return m_bOpt2; }
    bool HasOpt3() const { return m_bOpt3; }

    // ---- Import (the document is being built by the import interface) -------------------------------------
    void SetImportVoided(bool on) { m_bImportVoided = on; }
    bool IsImportVoided() const { return m_bImportVoided; }
    void SetImportClosed(bool on) { m_bImportClosed = on; }
    bool IsImportClosed() const { return m_bImportClosed; }
    void SetImportPend(bool on) { m_bImportPend = on; }
    bool IsImportPend() const { return m_bImportPend; }
    void SetImportNullItems(bool on) { m_bImportNullItems = on; }
    bool IsImportNullItems() const { return m_bImportNullItems; }
    void SetImportCreditItem(bool on) { m_bImportCreditItem = on; }
    bool IsImportCreditItem() const { return m_bImportCreditItem; }
    void SetImportItemType(unsigned type) { m_nImportItemType = type; }
    unsigned GetImportItemType() const { return m_nImportItemType; }

    // ---- Classification ------------------------------------------------------------------------------------
    // Rewrites every member below from the header and its origin (null, or a record number of 0:
    // no origin; then every origin-dependent member is false and the origin letter 0).
    void ClassifyDocument(const dhd_stru& header, const dhd_stru* origin);
    char ClassifiedDocType() const { return m_Class.docType; }       // the document letter
    char ClassifiedOrgType() const { return m_Class.orgType; }       // the origin's letter; 0 none
    unsigned ClassifiedDocMode() const { return m_Class.docMode; }   // 6th status character 1..9; 0
    char ClassifiedSubStatus() const { return m_Class.subStatus; }   // dhd_f_go
    bool ClassifiedOriginDoc() const { return m_Class.originDoc; }   // dhd_org and an origin record
    bool ClassifiedDelayedShippingInvoice() const { return m_Class.delayedShippingInvoice; }   // dhd_f_2 '1'
    bool ClassifiedInvoiceFromDelivery() const { return m_Class.invoiceFromDelivery; }
    bool ClassifiedOverOrderOrConsignation() const { return m_Class.overOrderOrConsignation; }   // origin O, N
    bool IsDeliveryForDelayedShippingInvoice() const { return m_Class.deliveryForDelayedShippingInvoice; }
    char ClassifiedMoveType() const { return m_Class.moveType; }     // DocMovesStock; 0 none
    bool ClassifiedWarehouseTransfer() const { return m_Class.warehouseTransfer; }
    bool ClassifiedPayment() const { return m_Class.payment; }
    bool ClassifiedFinancial() const { return m_Class.financial; }
    bool ClassifiedAccountsRP() const { return m_Class.accountsRP; }
    bool ClassifiedAffectsOrder() const { return m_Class.affectsOrder; }
    bool ClassifiedMoveIn() const { return m_Class.moveIn; }         // move type A..G
    bool ClassifiedMoveOut() const { return m_Class.moveOut; }       // move type M..S
    bool HasArticlesAndInventory() const { return m_Class.articlesAndInventory; }

    // ---- What may be done with the document (read from the working header and the classification) ----------
    // With an origin only an invoice (I, M, S) not delivered later (dhd_f_2 not '1'); without one
    // only when no line refers to a document and the letter is not '5'.
    bool CanChangeEntity() const;
    // False for a document made from an origin that is a delivery it invoices, a payment or
    // financial document, or an origin delivered later; else false only for the letter '5' outside
    // the mode dmcBilledDocuments.
    bool CanEditRows() const;
    bool CanAddRows() const;                       // CanEditRows, or the mode dmcBilledDocuments
    bool CanDeleteRows() const { return CanAddRows(); }
    // Whether a document of this kind needs an authorisation: customer and supplier kinds only, by
    // the letter and side.
    bool RequiresAuthorization() const;
    bool IsAuthorized() const { return !RequiresAuthorization(); }

    // ---- Print templates ---------------------------------------------------------------------------------------
    // The column a template names, searched in the line, header, party, series and article tables;
    // then "ship.<name>" in the shipping address, any other name in the billing address; then
    // "cnt_..." in the contact and "cmp_..." in the company record. Null when none knows it, and for
    // a password column (ftPassword), which a template must never print. Remembers the name asked
    // (without "ship.", GetColName). The column lives as long as its table.
    CCol* GetCol(const char* name);
    const char* GetColName() const { return m_sColName.c_str(); }   // valid until the next GetCol
    // The series' title: the loaded series', else that of the header's series in the current
    // module's letter (GetDocumentName), else "". Valid until the next call.
    const char* GetDocName();
    // dhd_tot converted from dhd_cur at dhd_dt into the base currency; 0 when no rate converts it
    // (the reason is tracked).
    CDecimal GetCounterAmount();

    // ---- Totals (doccalculator.h) -------------------------------------------------------------------------------
    // Recomputes the lines (GetRows, in their order) and the header totals with a calculator: the
    // header table's row is read into the working header, each line is rewritten in place, a line
    // referring to a document is given that document's stored tax lines (none for a cash advance or
    // payment return), the content flags follow the line kinds, the tax lines per rate become the
    // document's and the totals go back into the header table. False, with nothing changed, when
    // the tax lines cannot be read; false also when the header table refuses the totals.
    [[nodiscard]] bool Totalize();

    // ---- Serial and batch numbers (docserials.h) ----------------------------------------------------------------
    // The numbers of the line at `index` of GetRows, made empty with the line's record number on
    // first use. For an index that is no line: an empty list that belongs to no line (errProgram).
    std::vector<sn_node_stru>& GetSNMoves(int index);
    // Reads the line's numbers from stk_sn_mov over stk_sn. False for an index that is no line or
    // a failed query.
    bool LoadSNMoves(int index);
    bool StoreSNMoves(const dit_stru& line) { return true; }   // processing writes the moves
    // Reads the numbers of the line with that record number from the buffer, on a connection of the
    // buffer's own (a line scan may hold the main one). False when no line has that record number
    // or the query fails.
    bool LoadSNBuffer(unsigned long line);
    // Replaces the line's buffer rows by its numbers in memory. A number twice in the line fails
    // with "<id>: Duplicated S/N" (errInvalidInput) after the numbers before it were written; the
    // caller's transaction undoes them. False also when no line has that record number or a
    // statement fails.
    bool StoreSNBuffer(unsigned long line);
    // The serial-number move type the document gives its numbers: by the document letter and side
    // ('s' supplier, else customer); 0 for none; the character '0' for a return authorisation that
    // moves nothing. The flag has no effect.
    unsigned GetSNMoveType(bool unused = false) const;
    bool HasSNItems() const;                       // a line's 5th status character is '1' or '2'

    // ---- Component lines (doctextlines.h) ------------------------------------------------------------------------
    // For a composite current article (kit_s_comp '1'), appends the lines of the first stock-side
    // document whose party is the article to GetRows as text lines carrying each component's code,
    // description, quantity and unit. False only when the query fails.
    bool ExpandManufacturedProducts();

    // ---- Series, number and party (docnumbering.h) ---------------------------------------------------------------
    // Loads the document's series once: by the series row, else by the series id (escaped) or, without
    // one, the type code of the doc_types row, each among the series of the document's letter. With
    // all three empty the series is forgotten and the answer is false. A loaded series stays until then.
    bool InitSeries(unsigned long docType, unsigned long series, const char* seriesId);
    // InitSeries, then for a document without a number: the series' next number (moved past the
    // numbers used when the series is numbered), series, type code, module, dates, warehouses and
    // stamp-duty rate; the document mode (taxIncluded -1: as ser_pos says, 1 yes, other no); the
    // classification; the 2nd and 3rd status characters. False only when the series is not found.
    bool SetDocStatusAndSeries(unsigned long docType, unsigned long series, int taxIncluded, const char* seriesId);
    // Production and transfer mode off, then the document mode into the header status: financial
    // '8' and payment '1' (without origin), production '6' (letters 4 5 6, production mode on),
    // transfer '7' (X, transfer mode on), else '2'. taxIncluded sets the 4th character to '1', never
    // for a payment.
    void SetDocMode(const char* typcod, const char* originTypcod, bool taxIncluded);
    // The series lock: inside the open transaction that will number the document, and as its first
    // statement, reads the document's series row "... FOR UPDATE" into `series` (on that table's
    // connection) for UpdateSqNo. False when no transaction is open (errProgram) or the row is missing.
    [[nodiscard]] bool LockSeries(CDocumentSeries& series);
    // Fixes dhd_sqno: the series' next number when that is higher, then past every final document
    // of the series in the calendar year of dhd_dt. With `advance` the series' next number becomes
    // the one after it (never moved back) and ser_last_dhd this document. With `signedCheck` a
    // signed series must know its previous document. `series` is the row LockSeries read (null: the
    // series is read again by ser_lang, ser_ent and dhd_ser). False with
    // "Invalid Document Number" (errInformation) when the series is not the document's, a number
    // cannot grow or the series cannot be stored; the signed checks report their own texts.
    [[nodiscard]] bool UpdateSqNo(CDocumentSeries* series, bool advance, bool signedCheck);
    // Sets the party (production mode: the article) and, when it changed or "bResetEnt" is set, its
    // defaults: credit check of invoices and delivery memos, addresses, courier, sales
    // representative, project, terms, currency, due date, price list, withholding, discount table
    // and the 3rd status character of its tax class. 0 or a party that does not load clears the
    // party (false). A kit or package that already has a product template is refused (false). The
    // party's row and billing address that this document read (LoadObject, an earlier call) are
    // not read again while their tables hold them untouched (see m_nPartyHeld), nor a business
    // address looked for and not found (m_nBusinessAddrAbsent).
    bool SetDocEntity(unsigned long party);
    // The credit check of the party table's current row for a new amount due on `due`: the limit
    // against the open balance (its final documents of the account, neither closed nor voided), then
    // the credit days against the due date and the overdue invoices and debit memos. Corrects the
    // party's ent_bal to that open balance through a connection of its own, outside any
    // transaction: no caller may hold that party row in an open transaction.
    bool CheckCreditLimit(CEntityFile& party, const CMyDateTime& due, const CDecimal& amount);
    // The due date dhd_dt_ef from dhd_dt (today when empty) by the classified letter: 'A' 30 days
    // on, 'I' by the terms (dhd_terms, else the party's ent_cond), others the document date; then the
    // header's budget defaults. False when it came out empty.
    bool SetDateEff();
    // Fills an empty dhd_obs: the text given, else the series' default comments, else for I, M, S
    // the general ones. Always true.
    bool AddDocComments(const char* text = nullptr);
    // Clears both tables and unpacks a one-off party text (dhd_ent_data) into them.
    static void ExpandTemporaryEntity(const char* text, CEntityFile& entity, CEntityAddr& address);
    friend void UpdateTempEntData(CKelmDoc& doc);

    // ---- Loading and storing (docstorage.h) ----------------------------------------------------------------------
    enum enumDocEditModes { editTemporary = 0, editFinal = 1, editDraft = 2 };
    // Loads document `id` with its origin, party, addresses, lines (dit_pos renumbered 1..n), line
    // and header reasons, comment, tax lines and signature; with the expansion flag, in printable
    // form. `order` replaces "dit_pos,rfi" and must be the program's own fixed text (column names,
    // ASC or DESC), never a posted value. Reads beside the line scan on connections of its own, which
    // see committed rows only: never used on the document a transaction is saving. False for 0, a
    // missing header row or an order text that is not a plain column list.
    bool LoadObject(unsigned long id, bool unused = false, const char* order = nullptr);
    // Writes the document in `mode`; with `storeSerialNumbers` the buffer of each new line too.
    // Refuses a header without status, mode or series ("StoreDoc", errInvalidInput). Stops at the
    // first failed row; the caller's transaction undoes what was written.
    bool StoreDoc(enumDocEditModes mode, bool storeSerialNumbers);
    // Replaces the reason of that document, line (0: the header) and kind ('A', 'C', 'F').
    bool SaveDocLineReason(unsigned long document, unsigned long line, char type, const char* reason);

    // ---- The document's life (docsave.h) -------------------------------------------------------------------
    // Starts a new temporary document of the session in the header table: record number 0, status
    // "000000", the default currency, the program version, the signed-in user; an empty warehouse
    // takes the loaded series' warehouses, else the default warehouse. Then the document mode of its
    // type code (no origin, no tax inclusion) and the working header read from the table.
    void NewDoc();
    // Marks the header temporary and owned by the session (dhd_s_tmp '1', dhd_r_3).
    void MakeTempDoc();
    // Signs the working header (m_Header) inside the caller's transaction, chained to `previous`
    // (the series' previous final document), and writes the fingerprint into the header table. Kinds
    // that are not signed pass. False, with the translated reason appended to `errors`, when the
    // series is not numbered, has unsigned final documents in the document's year, or the signing
    // fails.
    bool AddDigitalSignature(std::string& errors, unsigned long previous);
    // Turns the loaded draft or final document into a new temporary working copy of the session:
    // dhd_r_4 and each line's dit_r_4 name what they copy, a draft is dated today, the serial numbers
    // come from the draft's buffer or the final document's moves, and the copy is stored (a new record
    // number). False when nothing is loaded, for a final document of a signed kind and for one that
    // has a signature row (errProgram), or when the copy cannot be stored. The flag has no effect.
    bool ModifyDoc(bool unused = false);
    // Loads temporary document `id` with the serial numbers of its buffer; `order` goes to LoadObject.
    // False, with the object cleared, for a document that is not temporary.
    bool LoadTemporary(unsigned long id, const char* order = nullptr);
    // Stores the temporary document (with its serial-number buffer); false for any other.
    bool SaveTemporary();
    // Deletes the temporary document; any other is refused ("dhd %ld not temporary").
    bool DeleteTemporary();
    // Saves the temporary document as a draft dated today, in place of the draft it copies or numbered
    // without advancing the series. False, rolled back, for a document that is not temporary
    // ("_sNot_a_Draft"), a copy of a final document ("Unsafe temporary document"), a signature row
    // on the copy or the draft, or any failed step.
    bool SaveDocumentAsDraft();
    // Saves the temporary document as final in one transaction (docsave.h): numbered, stored, the series
    // advanced, signed, processed, committed; then the transport-document send when the company asks
    // for it (its outcome does not change the answer). False, rolled back with the collected texts
    // listed, for a document that is not temporary or whose copy another save took ("invalid doc
    // state"), a signed series whose previous document does not fit, or any failed step.
    bool SaveDocumentFinal();
    // The final save itself, for every road (docsave.h): the series row locked, the working copy (when
    // there is one) replaced, numbered, stored, the series advanced, a signed kind checked against its
    // series' previous document and signed, processed, the fingerprint written. The texts of the
    // reversal, the processing and the signature go to `texts` when given (a failed numbering adds
    // "_eBad_Doc_Number" there), else to the error list once on failure (errInvalidInput).
    [[nodiscard]] bool SaveFinal(const FinalSaveOptions& options, std::string* texts);
    // Whether the loaded document may be modified, cancelled or printed by the signed-in user.
    bool CanEdit();
    bool CanDelete();
    bool CanPrint();

    // ---- Cancellation and deletion (docsave.h) ---------------------------------------------------------------
    // Cancels the loaded document in one transaction: a final one is voided (DocUnprocess); a draft is
    // deleted, and so is a voided one of a kind that is not signed, its number given back to the
    // series when it was the last, else remembered (RememberDeletedNumber). The cancel is logged after
    // the commit. False, rolled back with the collected texts listed, for a voided document of a signed
    // kind ("_sDocument_voided"), a document a final return refers to
    // ("_sThere_is_a_Return_Note_on_this_document") or a failed step.
    bool DeleteObject();
    // Deletes stored document `id` with its lines, their stock moves, comments, tax and value lines,
    // serial-number buffer and reasons, inside the caller's transaction. Refuses 0 and a document with
    // a signature row ("TempDoc" or "FinalDoc" by `temporary` in the message).
    bool DeleteDoc(unsigned long id, bool temporary);
    // DeleteDoc of a document that is not final (or not there); a final one is refused with
    // "Unsafe temporary document".
    bool DeleteTempDoc(unsigned long id);

    // ---- Earlier payments (docpayments.h) -------------------------------------------------------------------
    // GetPreviousPayments on this document's side.
    bool GetPreviousPayments(unsigned long document, unsigned long leaveOut, const char* currency, CDecimal* total,
                             DOCDEDSTRU* entries = nullptr, int* count = nullptr) const;

    // ---- Stock effects of a line (stockeffects.h) -----------------------------------------------------------
    // Writes the line's stock-move rows (stk_mov), or with `remove` deletes them ("kmv_ety='%c' AND
    // kmv_dit=%ld"). Adding, the line takes the header's date and currency; with `setPrices` an article
    // line's cost is set by SetDocItemPrices first; a transfer (move type 'O') writes a second row for
    // the destination (kmv_loc dit_loc2, kmv_type "E"). Nothing is done (true) without a header record
    // number, or without a line record number outside production orders ('4'). False appends "%s - %s"
    // ("_eFailed_to_update_stock_item", the reason) to `error`. Given `moves` (a batch over
    // m_StockMove), the rows added join it for the caller's Store instead of being written one by one.
    bool ProcessStockMove(const dhd_stru& header, dit_stru& line, bool remove, std::string& error, bool setPrices,
                          CRowInserts* moves = nullptr);
    // Applies (or with `reverse` takes back) the line's effect on its article (UpdateStockAndCost with
    // the header's party, dhd_dsc and origin letter). The rows are read with the locking form; while
    // StockCache is active they stay there for its Save, otherwise they are written at once. Lines
    // before the stock start date: true, nothing changed. An article that does not load appends
    // "%s: %s" ("_eError_updating_stock_item", dit_kit_id); every failure answers false.
    bool UpdateStockItem(const dit_stru& line, const dhd_stru& header, bool reverse, std::string& error);
    // The rows the stock effects of this document read and change: processing prefetches into it and
    // saves it once after the last line; after a failure it is cleared before the rollback.
    CStockCache& StockCache() { return m_StockCache; }

    // ---- Processing and reversal (docprocess.h) ----------------------------------------------------------
    // Processes the document just stored final (its header table's row and GetRows, each line with its
    // record number), inside the caller's transaction: checks, status, party balance, lines, origin,
    // own status. False after appending the reasons to `error`; a failing line's sentence ends with
    // " <Line> <position>. ". The stock cache is then cleared; the caller rolls back.
    bool DocProcess(std::string& error);
    // Reverses the processing of stored final document `id` (read as stored, not from this object) and
    // voids it, inside the caller's transaction; the orders it collects into the orders-to-check list are
    // the caller's to update before the commit. A voided document is refused unchanged. False after
    // appending the reasons to `error`.
    bool DocUnprocess(unsigned long id, std::string& error);
    // Spreads the purchase costs of a supplier or stock document (dhd_s_custom "2": dhd_sh, "3": dhd_sh +
    // dhd_round) over the lines in memory by their share of dhd_liq: dit_dsc4 the ratio, dit_dsc5 the
    // charge per unit (none for a line of quantity 0). Always true.
    bool processImportCosts(std::string& error);
    // The documents (orders, consignments) whose fulfilment an operation changed: emptied when it starts,
    // appended to (once each) while it runs, and applied before its commit: each document's 1st status
    // character from its lines of positive quantity, "1" all fulfilled, "0" none, else "2" (voided ones
    // are left alone). False when a status cannot be read or stored.
    void OrdersToCheckReset() { m_OrdersToCheck.clear(); }
    void OrdersToCheckAdd(unsigned long document);
    bool OrdersToCheckUpdate();

    // ---- Order fulfilment and status changes (docfulfilment.h) -----------------------------------------------
    enum enumStatusChanges { changeReopen = 0, changeClose = 1, changeClearShipping = 2 };
    // Loads order `order` into the header table and goes through its lines of non-zero quantity with
    // CheckFulfilledQuantity (its messages listed, errProgram); `delivered` becomes true when a line has
    // a delivered quantity. Each line's dit_s_qty takes what was delivered. Without `update` (verify):
    // an order ('0', '2') whose every line is delivered (to 3 decimals) becomes closed '1'. With it (the
    // status is about to change by hand): an order not closed yet takes its open quantities out of the
    // pending columns and drops its reservations; a closed one puts them back and reserves them again.
    // False when the document the header table held before was not an order or consignment ('O', 'N'),
    // the order does not load, or a statement failed ("_eError_updating_Order: <code>", errProgram; the
    // lines before stay updated). Runs on connections of its own, outside any transaction.
    bool CheckOrder(unsigned long order, bool update, bool& delivered);
    // Changes the status of the document the header table holds (docfulfilment.h): reopening needs a
    // closed or partly delivered document, clearing the shipping date an invoice. An order or
    // consignment goes through CheckOrder (update) first and nothing is written when that fails. The
    // change is stored (CDocHead::UpdateDocStatus), reported (errInformation) and logged (mode 705).
    // False when the change does not apply or a step failed.
    bool ChangeStatus(enumStatusChanges change);

    // ---- Documents built by program and copies (docimport.h) -------------------------------------------------
    enum CopyMode { copyLinked = 0, copyUnlinked = 1, copyFromOrigin = 2 };
    // A new document in a series: the id when not empty, else the series row. InitSeries is forgotten,
    // the status becomes "000000" and SetDocStatusAndSeries takes the series. False when the series is
    // not found; otherwise the import flag is set (IsValidDoc then needs no party, checks no credit
    // limit and no technical report).
    bool ImportBegin(const char* seriesId, unsigned long series);
    // The party (the entity table's current row) and, applied, the transaction (docimport.h): a header
    // currency that does not convert ("_eCurrency_not_defined: \"<code>\""), an applied party of a
    // customer or supplier document (but M, Q, S) without number or code ("_sMissing_entity_details"),
    // a transaction that cannot begin ("_eDatabase_not_available") or a series that cannot be locked
    // ("_eNo_Series") answer false with the sentence appended to `message`. The series' default notes
    // fill an empty dhd_obs.
    bool ImportAddEntity(bool apply, CEntityFile& entity, std::string& message);
    // The same after the warehouse (found by code, by description, or as the one warehouse whose code
    // begins with the code; created when a document that moves stock names one not found, applied;
    // else the default warehouse: none gives "_sMissing_warehouse_id" and false), the contact and the
    // addresses: dhd_loc, dhd_cnt, dhd_bil_a and dhd_shp_a, the document's addresses copies of these.
    bool ImportAddEntity(bool apply, CEntityFile& entity, CEntityAddr& billing, CEntityAddr& shipping,
                         CEntityContact& contact, CWarehouseFile& warehouse, std::string& message);
    // One imported line (`line`'s current values) completed with the article fields of `article`:
    // found by code as an article (kit_id, kit_bc1, kit_bc2), a service, or for a 'D' line a final
    // document by series and number; an unknown code creates a service (import item type 'S') or an
    // article and its family, applied. With `update` a service found takes the imported texts. The
    // line is appended to GetRows and written back into `line`. False: a document not found
    // ("_sRelated_Document_not_available: <series>/<number>"), or, applied, a creation that failed
    // ("_eCould_not_save_an_item").
    bool ImportAddRow(bool update, bool apply, CDocItems& line, CStockItem& article, std::string& message);
    // A line naming the document `header` (item number `item`, kind 'D' only; anything else false):
    // in a payment document for at most what is still open of it. Checked with IsValidDocItem (the
    // text appended); false when invalid.
    bool ImportAddRowItem(bool unused, unsigned long item, char kind, const dhd_stru& header, std::string& message);
    // Kept for the callers: nothing is drawn or offered; false.
    bool ImportRender(CHtml& page, CEntityAddr& address, CEntityContact& contact, CWarehouseFile& warehouse);
    bool ImportAddRowOptions(bool unused, CDocItems& line, CStockItem& article, std::string& message);
    // Totals (an imported total or tax that differs is kept, with a note), the party check, the
    // imported status, the origin named by dhd_orgref and validation; applied, the number, the final
    // store, the series advanced, the signature (`sign`), processing and the commit of an owned
    // transaction (docimport.h). The import flag is cleared. False, with the reasons in `message`,
    // after rolling back as docimport.h says.
    bool ImportFinish(bool sign, bool apply, std::string& message);
    // Starts a temporary working document of the session in the current series from stored document
    // `source` (docimport.h): with `paymentLine`, a receipt or payment ('P', 'L') of one line naming
    // the source; otherwise the source's header and lines copied by the rules of the target kind.
    // Without `keepLines` the lines are dropped. False when the source (or its origin) does not load
    // or the target cannot be made from it (the reason listed).
    bool NewDocFromDoc(unsigned long source, bool keepLines, CopyMode mode, bool paymentLine);

    // ---- Validation (docvalidation.h) ---------------------------------------------------------------------------
    // The whole document before a final save: the header and party records are read from their tables,
    // then the rules run in their order (header, party, amounts, warehouses, each line through
    // IsValidDocItem while the document is valid, the tax rates of fiscal documents, the dates and the
    // loading place of transport documents). False when a rule failed. The messages, one text, are
    // copied to `messages` when given and, with `report`, listed once (errInvalidInput). Without
    // `report` the lines are checked leniently: an invalid line leaves its text but not a false answer.
    // At the point of sale (program 1020) some messages are left out; the answer is the same.
    bool IsValidDoc(bool report, std::string* messages = nullptr);
    // The line the line table holds (the caller writes it there first; `index` is its place). True for
    // a valid line; for an invalid one its text is listed with `report` (errInvalidInput) and the answer
    // is `lenient`. `messages` receives the line's text whatever the answer. A line naming a document
    // validates that document in a second object; a document already on that validation path (this
    // one, or one whose line led here) fails the line with "_sInvalid_item" instead.
    bool IsValidDocItem(bool report, std::string* messages, int index, bool lenient);
    // The serial and batch numbers of the article lines as the buffer (doc_<t>_snb) holds them: a line
    // traced by serial number needs as many rows as its whole quantity, a batch line exactly one row
    // with number, production and expiry date. An invoice made from deliveries and a document that
    // moves no numbers pass. False at the first line short of them ("_sEnter_Serial_Number",
    // "_sEnter_Batch_Number_and_Date", listed with `report`).
    bool IsValidDocSN(bool report);

    // ---- Lines (doclines.h) ------------------------------------------------------------------------------------
    // Fills the working line (m_Row, and the line table) from a source: an article table ('P'), a
    // service table ('S') or a referred document's header table ('D'): kind, dates, currency, the
    // item's texts, price (the document's price list), discount, taxes, move type, cost, and the stock
    // check of lines that move stock out (a shortage listed as errInvalidInput with `report`, else
    // errInformation). Without a source only the kind and the header's values are taken. False, with
    // the reason listed, for a referred document in another currency, a price the article's limits
    // refuse, a shortage, an unknown kind ("_sInvalid_item_type") or a margin-scheme mix.
    bool BuildItem(char kind, CKelmForm* source, bool report);
    // Text lines ('T'; any other kind is refused): each line of the text, cut at the description
    // width, becomes a text line carrying the working line's values; once a line had to be cut, its
    // quantity, price, tax, discounts and unit are cleared for every later piece. A run of empty lines
    // gives one empty text line. A stored document gets each piece through BulkAddItem; one built in
    // memory gets them appended to its lines. False when a piece could not be added.
    bool BuildItem(char kind, const std::string& text, bool report);
    // Adds the line held in the line table, or the one posted through `driver` (its form is the line
    // table): with `merge`, to the quantity of the last line of the same kind ('P', 'S') and item not
    // made from another document's line (currentRowIfDetermined names it); otherwise as a new line.
    // Text, article, service and document lines get their item's values; a kit or package expands
    // into a text line and its product template's components, each stored at once. The line is
    // validated (IsValidDocItem, listed) and, on a stored document, saved and shown on the customer
    // display. On a document without record number only the import interface may add (true);
    // otherwise "_sInvalid_Document". With `reduce` a stock shortage cuts the quantity.
    bool BulkAddItem(bool reduce, CRecFormDriver* driver = nullptr, bool merge = false);
    // Changes line `line` from the posted form of `driver` (0 adds it through BulkAddItem); order,
    // production and payment rules, the stock check, the save, the line vector and the customer
    // display follow. Afterwards an article line takes the serial number the request names in
    // "kit_sn_rfi" when the number is the line's article's and its status allows the move (else the
    // reason is listed; the answer stays true). False with "_eFailed_to_update_Row" (errProgram)
    // without a driver or when the line cannot be loaded or saved; false also when it is invalid.
    bool UpdateItem(unsigned long line, CRecFormDriver* driver, bool merge);
    // Inserts an empty text line at `position` (from 1) of a stored document: the stored lines from
    // there move one place down, the line is saved and, when a line follows it, inserted in memory
    // before that line (serial numbers of later lines keep their lines). False, with
    // "can't insert a line" (errProgram), for a document not stored yet, or when the lines cannot be
    // moved or the line saved.
    bool AddBlankItem(int position);
    // Deletes line `line` of a temporary document with its buffered serial numbers; the lines after it
    // move up one place, stored and in memory, and so do their serial numbers. False, with
    // "_sFailed_to_delete_Row" (errProgram), for a document that is not temporary, a line it does not
    // have or a failed statement.
    bool DeleteItem(unsigned long line);
    // Puts line `line` into the line table for the edit form: production documents show dit_s_qty as
    // the quantity; outside tax-included documents a line converted from a price with tax shows that
    // price again. False when the document has no such line.
    bool EditItem(unsigned long line);
    // Adds a line in memory: kind 'P', 'S', 'T', 'D' or 0 (found by `id`: an article, then a service;
    // no id: a text line); `item` the record number of the article, service or referred document
    // (then `id` is not looked at); `description` the text of a text line. `price` below 0 keeps the
    // built price, `tax` not above 0 the built tax; `taxIncluded` tells that the price holds the tax. A
    // text line goes through BuildItem, its first piece carrying quantity and price (stored at once on a
    // stored document). False, with the reason listed, for
    // an item that is not found ("_sInvalid_item"), an unknown kind ("_eUnkown_item_type"), a line
    // BuildItem refuses or an invalid line.
    bool AddLine(char kind, unsigned long item, const char* id, const char* description, const CDecimal& quantity,
                 const CDecimal& price, const CDecimal& discount, const CDecimal& tax, bool taxIncluded);
    // Adds in memory the line `row`'s current values describe: its item found by dit_kit_id (an article,
    // then a service) or dit_itm; in a receipt ('P') no article nor service, and a line without item
    // names the one document ('D', 'I' or 'K', not closed) of series dit_kit_id and number dit_descr.
    // False, with the reason listed, when the item is not found or the line is refused.
    bool AddItemAPI(CDocItems& row);
    // The current line (m_Row) takes article `a`: record number, family, code, descriptions, unit,
    // tax rates, auxiliary prices and quantities, batch, the serial and lot flags and the margin-scheme
    // flag; with `taxIncluded` its price is one with tax ("2").
    void TakeArticleIntoLine(const kit_stru& a, bool taxIncluded);
    // The current line's price from the document's price list (dhd_r_5), else the party's, in
    // `currency` on the document date, with the article's surcharges; a list price without tax is
    // raised by the line's taxes when `taxIncluded`. False, the line unchanged, when no price is found.
    bool TakeListPrice(const kit_stru& a, const char* currency, bool taxIncluded);
    // Keeps the 4th header status character in step with the lines: while the total is 0, a
    // second-hand article line puts the document under the margin scheme ('2'), any other line takes
    // it back to the series' default; once there is a total, a line that does not match the margin
    // scheme is refused ("_sWork_of_art_mishandling", errProgram). False also when the document's
    // series cannot be read ("_sDocument_Series").
    bool AdjustDocStatusForRow(const dit_stru& row);

protected:
    friend class CDocHeadForm;                     // its lists follow the document's series
    friend class CDocLoad;                         // one run of LoadObject
    friend class CDocStore;                        // one run of StoreDoc
    friend class CDocProcessor;                    // one run of DocProcess
    friend class CDocUnprocessor;                  // one run of DocUnprocess
    friend class CDocValidation;                   // one run of IsValidDoc
    friend class CLineValidation;                  // one run of IsValidDocItem
    friend class CDocLines;                        // the steps of the line operations
    friend class CDocSave;                         // one run of SaveFinal or SaveDocumentAsDraft

    // Sets the cost an article line carries into its stock move (SetDocItemPrices over the article as
    // the stock cache holds it, else as stored); other lines pass. False appends "%s - %s"
    // ("_eFailed_to_update_stock_item", the reason) to `error`.
    bool PriceStockLine(const dhd_stru& header, dit_stru& line, std::string& error);

    // Before a new final document of a signed kind is signed: its series' previous final document
    // `previous` (ser_last_dhd before the advance; `series` the locked row) must exist and be dated
    // no later than the document, unless no signature of the series has the document's year; with no
    // previous document the series must have no signature at all. False with the texts listed.
    bool CheckPreviousSignedDocument(CDocumentSeries& series, unsigned long previous);
    // The cancel of a voided document inside its transaction: the series row locked, the document
    // deleted, its number given back or remembered.
    bool DeleteVoided();
    // The steps of the import interface (docimport.h): what a check run does too, then the applied
    // store; a rollback of the open transaction that clears m_bImportOwnsTransaction; the service,
    // article (and family) and named document an imported line makes or finds.
    bool ImportComplete(bool apply, std::string& message, std::string& notes);
    bool ImportStore(bool sign, std::string& message);
    void ImportRollback();
    bool ImportService(const std::string& code, const std::string& description, const std::string& notes);
    bool ImportArticle(kit_stru& article, std::string& message);
    bool ImportNamedDocument(const std::string& code, std::string& message);
    // The steps of NewDocFromDoc: the lines taken from the loaded document, the produced article of a
    // production close, a payment naming a document.
    void CopyLines(bool linked, CopyMode mode, char from);
    void AddProducedArticle();
    bool NewPaymentFor(unsigned long source);

    // The 3rd status character from the kind and the party's tax class, into the header table and
    // m_Header.
    void WriteAccountStatus();
    // The defaults a newly set party gives the header (SetDocEntity).
    void TakePartyDefaults(unsigned long party);
    bool ClearDocEntity();                         // no party; answers false
    // Whether `table` still holds row `id` as this document read it: loaded, neither added nor
    // changed since (a changed column marks itself modified).
    static bool RowHeldUntouched(CKelmTable& table, unsigned long id);
    // The table holds no row, as a load that found none left it, and nothing was written into it since.
    static bool NoRowHeldUntouched(CKelmTable& table);

    // The classification, rewritten whole by ClassifyDocument.
    struct Classification {
        char docType = 0;
        char orgType = 0;
        unsigned docMode = 0;
        char subStatus = 0;
        bool originDoc = false;
        bool delayedShippingInvoice = false;
        bool invoiceFromDelivery = false;
        bool overOrderOrConsignation = false;
        bool deliveryForDelayedShippingInvoice = false;
        char moveType = 0;
        bool warehouseTransfer = false;
        bool payment = false;
        bool financial = false;
        bool accountsRP = false;
        bool affectsOrder = false;
        bool moveIn = false;
        bool moveOut = false;
        bool articlesAndInventory = true;
    };

    // The index in m_Rows of the line with that record number; -1 when none.
    int FindRowIndex(unsigned long line) const;

    // ---- Tables (each of the object's letter unless said otherwise) ----------------------------------------------
    CDocHeadForm m_Head;              // doc_<t>_dhd; the header being edited, belonging to this object
    CDocItems m_Items;                // doc_<t>_dit; working table of one line
    CDocValue m_Values;               // doc_<t>_dvl; tax lines carry dvl_type "TI"
    CEntityFile m_Entity;             // ent_<t>_ent; the party
    CEntityClasses m_EntityClass;     // ent_<t>_cls; the party's class
    CEntFormAddress m_BillAddr;       // ent_<t>_adr; billing address
    CEntFormAddress m_ShipAddr;       // ent_<t>_adr; shipping address
    CEntityContact m_Contact;         // ent_<t>_cnt
    CDocumentSeries m_Series;         // the document's series row
    CStockMove m_StockMove;
    CDocSNBuffer m_SNBuffer;          // doc_<t>_snb
    CStockItem m_Article;             // the article of the current line
    CStockItem m_Article2;            // the article of a line as stock processing reads it
    CServiceFile m_Service;           // the service of the current line
    CWarehouseFile m_Warehouse;
    CDocLineReason m_LineReason;      // doc_<t>_dci
    CDocSignature m_Signature;        // doc_<t>_dsg
    CDocComment m_Comment;            // doc_<t>_dcm
    CDocTaxes m_Taxes;                // tax totals by rate of the last totals
    CStockCache m_StockCache;         // a copy gets an idle cache of its own

    // ---- Records and state ---------------------------------------------------------------------------------------
    char m_cTaxClass = '1';           // the party's cls_taxes: '0' none, '1' default, '2' VAT cash accounting
    // The party and billing address whose rows this document read into m_Entity and m_BillAddr (0:
    // none); a screen that lends those tables out forgets them, as their rows may then change.
    unsigned long m_nPartyHeld = 0;
    unsigned long m_nBillAddrHeld = 0;
    // The party whose business address this document looked for into m_BillAddr and found none (0:
    // none); forgotten as the billing address held is.
    unsigned long m_nBusinessAddrAbsent = 0;
    std::string m_sColName;           // the name last asked of GetCol, without "ship."
    std::string m_sDocName;           // result of GetDocName
    CDecimal m_dReferredTaxes;        // dhd_taxes of the documents the lines refer to
    int m_nCurrentRow = kNoCurrentRow;
    std::map<int, unsigned long> m_OriginRowMap;   // line index -> the line's record number in the origin
    Classification m_Class;
    COptions m_RowReasons;            // key the line's record number, label the reason
    COptions m_HeadReasons;           // key the reason kind letter ("C", "A"), label the reason
    EntTypeEnum m_cEntType;
    unsigned long m_nRFI = 0;         // the loaded or stored header; 0 none
    unsigned long m_nSeriesRFI = 0;   // the series InitSeries loaded
    dhd_stru m_Header;              // working copy of the header record
    dhd_stru m_Origin;              // the origin document's header; rfi 0 none
    dit_stru m_Row;                 // working copy of one line
    ent_stru m_EntRecord;
    kit_stru m_ProdRecord;          // the article of the current line
    bool m_bModifying = false;        // a working copy of a stored document
    bool m_bManufacture = false;      // production mode
    bool m_bTransferMode = false;     // warehouse-transfer mode
    std::vector<dit_stru> m_Rows;     // the lines in display order
    std::vector<docrow_node_stru> m_RowsSN;   // at most one per line index
    std::vector<sn_node_stru> m_NoLineSN;     // what GetSNMoves gives for an index that is no line
    bool m_bLoaded = false;
    bool m_bHasText = false, m_bHasArticle = false, m_bHasDoc = false;
    bool m_bHasService = false, m_bHasOther = false, m_bHasQuantities = false;
    bool m_bExpandSerialNumbers = false;
    bool m_bSeriesLoaded = false;
    bool m_bImportOwnsTransaction = false;   // the import interface opened the transaction itself
    std::vector<unsigned long> m_OrdersToCheck;   // orders whose fulfilment the final save re-checks
    bool m_bImporting = false;
    bool m_bImportVoided = false, m_bImportClosed = false, m_bImportPend = false;
    bool m_bImportNullItems = false, m_bImportCreditItem = false;
    unsigned m_nImportItemType = 0;
    // The documents whose validation led to this one's (IsValidDocItem): a line naming one of them,
    // or this document, would validate in a circle.
    std::vector<unsigned long> m_ValidationPath;
    bool m_bDisct1 = true, m_bDisct2 = false, m_bDisct3 = false;
    bool m_bTax1 = true, m_bTax2 = true, m_bTax3 = false;
    bool m_bOpt1 = false, m_bOpt2 = false, m_bOpt3 = false;
};
