#pragma once
// The small companions of the document object (doc_lib.h).
//
//   CDocHeadForm       the header table of a document, knowing the document it belongs to, so that
//                      the header screen's drop-down lists follow the document (its lines, origin
//                      and series)
//   CDocProcessHelper  a header table and a line table of one entity letter, made together on the
//                      heap, for code that reads documents without a document object
//   CFieldArgs         the arguments of one document column drawn by a print template
//
// A header form names its document by a plain pointer that never outlives the document: the
// document points its own form at itself, a copied form belongs to no document until SetDoc, and
// assigning a form never changes the document it belongs to.

#include "dochead.h"
#include "docitems.h"

#include <memory>
#include <string>

class CCol;
class CKelmDoc;
class CKelmTable;
class COptions;

// ---- CDocHeadForm ---------------------------------------------------------------------------------------------
class CDocHeadForm : public CDocHead {
public:
    explicit CDocHeadForm(EntTypeEnum letter);
    CDocHeadForm(const CDocHeadForm& other);             // belongs to no document
    CDocHeadForm& operator=(const CDocHeadForm& other);  // keeps its own document

    void SetDoc(CKelmDoc* doc) { m_pDoc = doc; }
    CKelmDoc* GetDoc() const { return m_pDoc; }          // null when made alone

    // With a document, the lists of the header screen follow it (column names matched exactly):
    //   dhd_cur   once the document has lines, only the form's present currency, so it cannot
    //             change under them
    //   dhd_loc   an invoice (I, M, S) not voided: made from a stock-moving origin other than an
    //             order, only the present warehouse; otherwise "0" "(Delayed Delivery)" first. Then
    //             the series' warehouse when it has one, else every warehouse
    //   dhd_loc2  the series' destination warehouse when it has one, else every warehouse but dhd_loc
    // Every other column, and every column without a document: CDocHead's lists.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Fills the budget heading dhd_ldg_rec when it is empty or not valid for the document's year
    // and side (income "R" for customers, expenditure "E" otherwise; a heading, not a group). Then
    // it takes the heading of the series (sys_params "BDGSER/<year>/<letter>/<series>"), else the
    // first heading of the side's area (bdg_erp "D" sales for customers, "M" purchases otherwise),
    // else the first heading of the side that is not a group; else it changes nothing. Nothing
    // without a document date. The headings are read on a connection of its own.
    void BudgetDefaults();
    // Keeps the financial record of a payment document or a cash sale ('P', 'L', 'S', 'M') in step
    // with it: makes it, or voids it with `voiding` (CFinancialRecord::RecordTransaction), against
    // dhd_ldg_rec (BudgetDefaults when it is empty). True for other documents and, once no heading
    // was found and fin_budget holds no row, for the rest of the process. False, with the record's
    // note appended to `message`, when the record fails; false with "_sPlease_specify_Budget" when
    // budgets are kept but the document has no heading. The caller's transaction rolls back.
    bool UpdateFinancialRecord(std::string& message, bool voiding);

private:
    bool AddWarehouseOptions(COptions& options, long warehouse);   // "rfi, kwh_id" of one warehouse

    CKelmDoc* m_pDoc = nullptr;
};

// ---- CDocProcessHelper ----------------------------------------------------------------------------------------
class CDocProcessHelper {
public:
    explicit CDocProcessHelper(EntTypeEnum letter);
    CDocProcessHelper(const CDocProcessHelper&) = delete;
    CDocProcessHelper& operator=(const CDocProcessHelper&) = delete;

    bool OK() const { return m_pHead && m_pItems; }      // false when either could not be made
    CDocHeadForm* GetDhd() const { return m_pHead.get(); }   // owned by the helper; no document
    CDocItems* GetDit() const { return m_pItems.get(); }

private:
    std::unique_ptr<CDocHeadForm> m_pHead;
    std::unique_ptr<CDocItems> m_pItems;
};

// ---- CFieldArgs -------------------------------------------------------------------------------------------------
class CFieldArgs {
public:
    CFieldArgs(unsigned numberFlags, const char* args);

    const char* GetArgs() const { return m_sArgs.c_str(); }
    unsigned GetNumberFlags() const { return m_nNumberFlags; }

    // Both do the same: with number flags, they become the table's number flags for the draw and
    // the table's previous flags are kept as the saved flags. Without flags, or without a table,
    // nothing changes.
    void BeforeDraw(CCol* column, CKelmTable* table);
    void AfterDraw(CCol* column, CKelmTable* table);

private:
    void ApplyNumberFlags(CKelmTable* table);

    std::string m_sArgs;
    unsigned m_nNumberFlags;
    unsigned m_nSavedFlags = 0;
};
