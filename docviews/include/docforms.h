#pragma once
// The forms of the document record screen (docdetails.h): the header form and the totals form,
// drawn from templates of the includes folder, and the entry row under the line table.
//
// Template variables: "$name" draws a field, "$$name" its label. The header form looks a name up in
// the document's header, entity, billing-address and tax-line tables (first hit wins) after its own
// vocabulary and the printable document's; the totals form adds the notes, totals, payment, budget
// and status blocks. Class variables write "dontcare" (show) or "dhd_hidden" (hide).
//
// Hidden header fields: the first header-family form of a page (header or totals form) writes
// dhd_ser, dhd_ety, dhd_dty, dhd_typcod, dhd_ent, dhd_r_1, dhd_pos, dhd_s_stt, dhd_org, dhd_orgref
// (and dhd_dt, dhd_sqno at the point of sale or on customer documents with automatic dates); the
// flag is set again when a page starts (ResetHeaderFamily), so each page carries them once.
//
// The entry row (CKelmFormDocRow) lays the line's fields out in one of nine two-row grids chosen by
// the document mode (sixth character of dhd_s_stt) and, in modes 2 and 4, by the industry (food,
// width-and-length, furniture, standard). Modes 0, 3 and 5 have no grid. The typed article code
// lands in the process-wide m_kit_bc1.

#include "templates.h"

#include "docitems.h"
#include "forms.h"
#include "htmltable.h"
#include "kelmform.h"
#include "listing.h"

#include <string>
#include <vector>

class CActionItemForm;
class CDocDetails;
class CPrintableDocument;

// The article code typed into the entry row's "kit_bc1" (80 characters and a terminator).
extern char m_kit_bc1[81];

// Makes the next header-family form write the hidden header fields (called when a page starts).
void ResetHeaderFamily();

// ---- The entry row ------------------------------------------------------------------------------------------
class CKelmFormDocRow : public CRecFormDriver {
public:
    CKelmFormDocRow(CDocDetails* screen, CPrintableDocument* doc);

    void SetDocMode(unsigned mode);
    unsigned GetDocMode() const { return m_nDocMode; }

    unsigned FormRows() override;            // 2
    unsigned FormCols() override;            // the grid's width by the document's mode; 0 without grid
    void TableJustCreated(CHtml* html) override;
    void TableAboutToBeFinished(CHtml* html) override;
    void DrawAfter() override;
    void GetFormData() override;
    // A cell of the grid; outside it "Error" (kind 2) and a blank cell.
    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    unsigned GetAlignFlag(const char* name) override;
    void AddHiddenIfNotPresent(const char* name);
    void DoForm();

private:
    struct Grid {
        unsigned cols;
        const FLD_STRU* rows[2];
    };
    const Grid* CurrentGrid();
    bool QuantityLayout();
    void ComputeRules();
    bool LeftOut(const char* name, unsigned& counter);
    void DrawRow1();
    void DrawRow0();
    void DrawButtons();
    void DrawFixed(const char* name);

    unsigned m_nDocMode = 0;
    CPrintableDocument* m_pDoc;
    CDocDetails* m_pScreen;
    bool m_bFood, m_bFurniture, m_bFixedUP, m_bAxB;
    // Per DoForm: the derived conditions and the three counters of left-out cells.
    char m_cDoc = 0, m_cEnt = 0;
    bool m_bNoPrices = false, m_bStockDoc = false, m_bFixedPrice = false;
    unsigned m_nLeft = 0, m_nDiscount = 0, m_nPrice = 0;
    bool m_bButtonsDrawn = false;
    std::string m_sKeyHandler;              // the key handler of the mode, on every field
};

// ---- The template form over a document ---------------------------------------------------------------------
class CDocFormParser : public CTemplateParser, public CBasicForm {
public:
    explicit CDocFormParser(CPrintableDocument* doc);
    ~CDocFormParser() override = default;

    // The header, entity, billing-address and tax-line tables, in that order.
    CCol* GetCol(const char* name) override;
    // Without drawn columns the template is scanned first; then the posted values.
    void GetFormData();
    void DoForm();
    void EnableFormFields() { m_bEditable = true; }
    void SetEditable(bool editable) { m_bEditable = editable; }
    bool IsEditable() const { return m_bEditable; }
    std::vector<CCol*>& GetFormCols() { return m_Cols; }
    // One row of the entity box: label (with a mail link for a filled "_email" column) and field.
    void DrawEntData(const char* name);

protected:
    void AddDrawn(CCol* column);

    CHtml m_Html;
    std::vector<CCol*> m_Cols;
    CPrintableDocument* m_pDoc;
    bool m_bEditable = false;
    bool m_bTempEntity = false;
};

// ---- The header form --------------------------------------------------------------------------------------------
class CDocFormHead : public CDocFormParser {
public:
    CDocFormHead(CDocDetails* screen, CPrintableDocument* doc);

    void SetupControlFlags();
    void DoForm();
    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    void HandleEntityEditDisplay();

protected:
    // The printable document's renderer, then "%s not found in %s".
    bool FallBack(const char* name, bool doubleDollar, bool query);
    void WriteClass(bool show);
    bool RenderOrgRef(bool doubleDollar, bool query);
    // The buttons that choose an origin: production order or product template (mode 6), related
    // document (mode 2; mode 1 for receipts of one invoice), with the "ret_items" box of returns.
    void OriginButtons();
    void ArticleBox(bool doubleDollar);
    // Entity and billing address: every field enabled, ent_id not required.
    void EnableEntityFields();
    // One cnt_email row per contact of the entity that has an e-mail.
    void ContactEmails(unsigned long entity);
    bool AutomaticDates();
    // Handlers of the variables' table.
    bool DrawEntityTitle(const char* name, bool doubleDollar, bool query);
    bool ClassOfShipping(const char* name, bool doubleDollar, bool query);
    bool ClassOfTransportControl(const char* name, bool doubleDollar, bool query);
    bool ClassOfLoading(const char* name, bool doubleDollar, bool query);
    bool DrawTransportCode(const char* name, bool doubleDollar, bool query);
    bool ClassOfSecondLocation(const char* name, bool doubleDollar, bool query);
    bool DrawManufactured(const char* name, bool doubleDollar, bool query);
    bool DrawLocation(const char* name, bool doubleDollar, bool query);
    bool DrawShipping(const char* name, bool doubleDollar, bool query);
    bool DrawInfoTitle(const char* name, bool doubleDollar, bool query);
    bool DrawProductSearch(const char* name, bool doubleDollar, bool query);
    bool DrawStockMove(const char* name, bool doubleDollar, bool query);
    bool DrawCustomFlag(const char* name, bool doubleDollar, bool query);
    bool ClassOfLocation(const char* name, bool doubleDollar, bool query);
    bool ClassShown(const char* name, bool doubleDollar, bool query);
    bool ClassOfPrices(const char* name, bool doubleDollar, bool query);
    bool ClassOfRooms(const char* name, bool doubleDollar, bool query);
    bool ClassOfOrigin(const char* name, bool doubleDollar, bool query);
    bool DrawOrigin(const char* name, bool doubleDollar, bool query);
    bool DrawRoomLabel(const char* name, bool doubleDollar, bool query);
    bool DrawEntity(const char* name, bool doubleDollar, bool query);
    bool DrawNumber(const char* name, bool doubleDollar, bool query);
    bool DrawDate(const char* name, bool doubleDollar, bool query);
    bool DrawDeliveryLabel(const char* name, bool doubleDollar, bool query);
    bool DrawCustomerDisplay(const char* name, bool doubleDollar, bool query);
    bool DrawLineEditor(const char* name, bool doubleDollar, bool query);

    CDocDetails* m_pScreen;
    bool m_bOrgSelectable = false;
    bool m_bWarehouse = false;
    bool m_bCurrency = true;
    bool m_bDeliveryDate = false;
    bool m_bProductTemplate = false;
    bool m_bReturnsAuth = false;
};

// ---- The totals form ---------------------------------------------------------------------------------------------
class CKelmFormTotals : public CDocFormHead {
public:
    CKelmFormTotals(CDocDetails* screen, CPrintableDocument* doc);

    void DoForm();
    unsigned GetDocMode();
    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    void SetActionForm(CActionItemForm& form) { m_pAction = &form; }

private:
    // Handlers of the variables' table.
    bool DrawNotes(const char* name, bool doubleDollar, bool query);
    bool DrawAction(const char* name, bool doubleDollar, bool query);
    bool DrawStatus(const char* name, bool doubleDollar, bool query);
    bool DrawDiscount(const char* name, bool doubleDollar, bool query);
    bool DrawFinancialDiscount(const char* name, bool doubleDollar, bool query);
    bool DrawAmount(const char* name, bool doubleDollar, bool query);
    bool DrawTotals(const char* name, bool doubleDollar, bool query);

    void NotesEditor();
    void TotalsBlock();
    void PaymentBlock();
    void BudgetHeading();

    CActionItemForm* m_pAction = nullptr;
};
