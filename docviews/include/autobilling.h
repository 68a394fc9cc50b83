#pragma once
// Automatic billing: the pending delivery memos and bills of works of a statistics figure (the session
// values "sttqry.*", docstats.h), ticked and turned into final invoices in the target series the user
// chose (the profile value "auto_serrfi").
//
// The session number `billing` names the variant and the step: 1 and 2 one invoice per customer
// (CAutoBillingBrowser, one 'D' line per source document), 10 and 20 one invoice per document
// (CAutoBillingBrowserDiscret, a copy of the source); 1 and 10 draw the list with its boxes, Save
// posts it and the next request bills the ticked rows and moves the number to 2 or 20, where the
// toolbar offers Back and print.
//
// A posted row is billed only when
//   - the request carries a pending action number, which the run then marks done (a repeated post
//     bills nothing again);
//   - its box "docauto_<position>" was posted and the hidden "doc_<position>" of the same position
//     holds the record number of the row now at that position (a document added or billed between
//     display and Save moves the positions; nobody ticked what moved into them);
//   - the posted target series is one the form offers (kinds I, M, S of the invoicing menu) and not
//     denied to the user; otherwise nothing is billed and the choice is reported.
// Each new document is built through the engine's import interface (docimport.h), one transaction
// per document; the failures of a document are collected in the run's error text, shown in the row
// that started it, and the document is not stored.
//
// The page template of the target series is www/includes "form_auto.html" (variables auto_serrfi,
// inc_tr); the list's form posts the boxes, the hidden record numbers and "max_auto".

#include "docbrowser.h"
#include "printabledoc.h"

#include "templates.h"

#include "options.h"

#include <memory>
#include <string>

class CAutoBillingBrowser : public CDocBrowser {
public:
    CAutoBillingBrowser();
    ~CAutoBillingBrowser() override;

    // A cell of class "LstDat" whose content is wrapped, on the page, in the row link titled with the
    // row's number counted from 1: the column's display of the header table, or the text.
    void DataCell(unsigned span, bool right, const char* column, const char* text);

    bool ListItems(const char* source, int line) override;
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;

    // One listed row: drawn, or in the processing request billed when ticked.
    virtual void DocAutoProcess(const char* fieldName, const char* value, bool ticked);
    virtual void DocAutoProcessFinish();

    // The steps of one new document (the grouped variant's own; the other variant declares its own).
    bool DocStart();
    bool DocAddRow();
    bool DocFinish();

    // The run's collected error texts.
    const std::string& ErrorText() const { return m_errText; }

protected:
    // "<ent_id> - <first words of the name>" of m_entRec.
    std::string EntityCaption() const;
    // m_entRec from the customer of the row: on the page its code and names from the read of every
    // row's (m_entity untouched), in a billing run its whole record, read into m_entity.
    void LoadRowEntity();
    // A new document of the list's type in m_doc, begun in the target series with the customer's
    // currency and grouped-billing mode; false with m_errText appended.
    bool BeginTargetDocument(const char* memoryKey);
    // The business address of the customer in the new document's billing address table.
    void LoadBusinessAddress();
    // The bit 2 of the source's fifth status character into the new document's.
    void CarryShippingBit();
    bool RowTicked(const char* fieldName) const;
    void SourceCells();
    std::string NewDocumentNumber();

    unsigned long m_lastEnt = 0;
    std::unique_ptr<CPrintableDocument> m_doc;
    std::string m_errText;
    bool m_bDocStarted = false;
    bool m_bProcess = false;
    bool m_bSeriesRefused = false;    // a posted target series that may not be used
};

class CAutoBillingBrowserDiscret : public CAutoBillingBrowser {
public:
    CAutoBillingBrowserDiscret();

    void DocAutoProcess(const char* fieldName, const char* value, bool ticked) override;
    void DocAutoProcessFinish() override;
    virtual bool DocStart();
    virtual bool DocAddRow();
    virtual bool DocFinish();
};

// The target-series form at the top of the list ("form_auto.html" of the includes folder).
class CAutoBillingForm : public CTemplateParser {
public:
    CAutoBillingForm();
    ~CAutoBillingForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* _GetFileName() override;

    // The series offered: key the record number, label ser_title.
    const COptions& Series() const { return m_series; }

private:
    COptions m_series;
    std::string m_sPath;
};

// The amounts dhd_tot and dhd_liq of a listed document in the default currency at its date; unless
// it is voided they are negated when its credit flag (2nd status letter '1') agrees with a customer
// type code (2nd letter 'c'), and then written back to the header table's columns.
void ConvertListAmounts(dhd_stru& record, CDocHead& head);

// Whether series `id` is one of the target series and not denied to the user.
bool AutoBillingSeriesAllowed(unsigned long id);
