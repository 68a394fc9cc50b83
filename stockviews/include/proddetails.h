#pragma once
// The article (or family) record screen and its template form.
//
// CProdDetails shows, adds, modifies and deletes one row of stk_item under the screen state "PDet"
// (a CState): "PDet:stt" is the state, "PDet:step" the tab, and the session value "PDet:kitrfi" the
// record number between requests (a request value "kitrfi" replaces it and opens tab 1).
//
// States and the transitions behind them:
//   0    none: the list or home page of the module shows (CProdBrowser::Manager)
//   110  view: LoadRecord; the toolbar's New / Modify links go to 201 / 202
//   201  add: a new row; "_aSave" stores it (Save) and goes to 110, "_aCancel" to 0
//   202  modify: the loaded row; "_aSave" stores it and goes to 110, "_aCancel" to 110
//   302  delete: a posted "_aDelete" (Delete) removes the row and goes to 0, or reports and goes to 110
//   501  print: PrintRecord
// Add needs the articles area's right 'a', modify 'e', delete 'd' (CheckModulePermission), whether the
// request came from the toolbar or was crafted: without it the state falls back (to 110, or 0 for an
// add), "_sAccess_Denied" is reported and nothing is written. A save or a delete is carried out once
// per page (the page's pending action number).
//
// Tabs of an article in view: 1 the record, 2 sales, 3 purchases, 4 traceability, 5 transactions,
// 6 suppliers (stk_det through CArticleSuppliers). Sales and purchases show the article's overview
// (CProdAnalytics::ItemSales, ItemPurchases), transactions its movement history (Analysis) and
// traceability its serial or batch numbers (SerialNos), each under the header form. Purchases and
// suppliers are offered only to users who may see unit costs, and the purchases tab shows nothing
// else to the others whatever the request names; traceability only when kit_s_sn is above '0'. A
// family has the record tab only.
//
// Save: one transaction on the process-wide database: the row (CStockItemFile, with the family data
// propagated), its picture (img_data, picture 1), its record attributes and its prices (one row per
// shown price list, CArticleRecordForm::SavePrices); any failure rolls all of them back and keeps the
// form on the screen. The figures the documents maintain (kit_stock, kit_pnd_so, kit_pnd_po,
// kit_pnd_prd, kit_pnd_cc, kit_pnd_sc, kit_uc) are never taken from a post.
//
// Delete: only a row no stock move or document line of type 'P' uses (an article) or no article names
// (a family), in one transaction with its prices, option rows and pictures.
//
// Templates (www/includes): "stock_record.html" (article), "stock_kit.html" (kit or package,
// kit_s_hdn 2), "stock_id.html" (the header of an article's other tabs), "fam_record.html" and
// "fam_id.html" (family), with the style sheet "ent_record.css". Their "$" variables name stk_item
// columns or the composite blocks of CArticleRecordForm::RenderVar; an unknown name is reported as
// "%s not found in %s".

#include "stockitemfile.h"

#include "listing.h"
#include "systables2.h"

#include "appshell.h"
#include "templates.h"

#include "screens.h"

#include <memory>
#include <string>
#include <vector>

class CProdBrowser;
class CAttrs;

// ---- CRecordTemplateForm: a template bound to one record -----------------------------------------------------
// "$$col" draws a column's label, "$col" its value (inside a span "d" unless editing) or its control
// when editing. Every column the template names is remembered: a post reads exactly those columns
// that the table offers for editing.
class CRecordTemplateForm : public CTemplateParser, public CBasicForm {
public:
    // The tables stay the caller's. Switches on the stale-edit check of the record table.
    CRecordTemplateForm(CStockItem* family, CStockItem* record, CSysImageData* images);
    ~CRecordTemplateForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    CCol* GetCol(const char* name) override;          // the record table's column

    void SetEditing(bool editing) { m_bEditing = editing; }
    bool IsEditing() const { return m_bEditing; }
    // The columns the template names, scanning it first when it has not been run yet.
    const std::vector<CCol*>& TemplateColumns();

protected:
    // The default of a name: a column's label or value; "%s not found in %s" (kind 1) otherwise.
    bool DrawDefault(const char* name, bool label);

    CHtml m_Html;
    std::vector<CCol*> m_Cols;                        // not owned: the record table's columns
    std::string m_sLastCol;
    CStockItem* m_pTable;                             // the record (not owned)
    CStockItem* m_pFamily;                            // the family record (not owned)
    CSysImageData* m_pImages;                         // the record's picture (not owned)
    bool m_bEditing = false;
    bool m_bScanned = false;
};

// ---- CArticleRecordForm: the article's template form ----------------------------------------------------------
class CArticleRecordForm : public CRecordTemplateForm {
public:
    CArticleRecordForm(CStockItem* family, CStockItem* record, CSysImageData* images);
    ~CArticleRecordForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* _GetFileName() override;              // the template's path in www/includes

    // The style sheet, the editing styles and messages, the hidden "old_fam", the template and the
    // stale-edit stamp.
    void Draw();
    // The posted values of the template's columns; the picture's fields; "img_data_clrimg" deletes
    // this record's picture row.
    void ReadPost();
    // The prices of the shown lists from the post (inside the caller's transaction): a price is
    // stored into this article's row of its list, 0 deletes that row. False, reported, when a posted
    // row number is not this article's row of that list, a price is not a number, or a row cannot
    // be stored; nothing of the prices is then to be kept.
    bool SavePrices(unsigned long article);

    void SetHeader(bool header) { m_bHeader = header; }
    void SetAttrsMode(modeType mode) { m_eAttrsMode = mode; }
    CAttrs& Attrs();                                  // the record attributes editor (made on first use)

    // The number of kits the components' stocks allow (0 when one component's stock is not above 0);
    // false when the article has no product-model document or no component with a quantity.
    bool PotentialStock(unsigned long article, CDecimal& kits);

private:
    // Handlers of the variables' table.
    bool DrawComponents(const char* name, bool doubleDollar, bool query);
    bool DrawStock(const char* name, bool doubleDollar, bool query);
    bool DrawSupplier(const char* name, bool doubleDollar, bool query);
    bool DrawStamp(const char* name, bool doubleDollar, bool query);
    bool DrawWarehouses(const char* name, bool doubleDollar, bool query);
    bool DrawFamily(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawPrices(const char* name, bool doubleDollar, bool query);
    bool DrawLowestPriceTitle(const char* name, bool doubleDollar, bool query);
    bool DrawTitle(const char* name, bool doubleDollar, bool query);
    bool DrawCost(const char* name, bool doubleDollar, bool query);
    bool DrawAuxiliary(const char* name, bool doubleDollar, bool query);
    bool DrawPicture(const char* name, bool doubleDollar, bool query);
    bool DrawSecondHand(const char* name, bool doubleDollar, bool query);
    bool DrawOrderedStock(const char* name, bool doubleDollar, bool query);

    std::string TemplateName();
    void PricesBlock();
    void StockBlock();
    void ComponentsBlock();
    void WarehouseBlock();
    void StampBlock();
    void SupplierName();
    void FamilyName();
    bool CostHidden();
    bool CompanyFlag(const char* column);             // the company's switch is "1"
    // The price lists shown to the user (all, or the one named by "uprices"), default list first.
    struct PriceList {
        unsigned long rfi = 0;
        std::string id, currency, isDefault, taxIncluded;
    };
    std::vector<PriceList> ShownPriceLists();

    bool m_bHeader = false;
    bool m_bCostHidden;
    modeType m_eAttrsMode = modeView;
    std::unique_ptr<CAttrs> m_pAttrs;
    std::string m_sPath;                              // result of _GetFileName
};

// ---- CArticleSuppliers: the suppliers tab ---------------------------------------------------------------------
// The terms of one article at its suppliers (stk_det), with the display column "Xdet_ent" (the
// supplier's code and name) after det_ent.
class CArticleSuppliers : public CArticleDetails {
public:
    explicit CArticleSuppliers(unsigned long article);

    bool OnRSOpen() override;                         // only the article's rows
    bool OnRowAdd() override;                         // det_kit: the article, read-only
    bool OnRowModify() override;                      // det_kit stays read-only
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;

private:
    unsigned long m_nArticle;
};

// ---- CProdDetails: the record screen --------------------------------------------------------------------------
class CProdDetails : public CBasicDetails {
public:
    explicit CProdDetails(CProdBrowser* list);
    ~CProdDetails() override;

    bool CanDelete() override;                        // the loaded row may go, and the right 'd'
    bool CanEdit() override;                          // the row may be edited, and the right 'e'

    virtual void DrawCommands(modeType mode);
    virtual void SetState(modeType mode) { m_State.SetState(mode); }

    void SetFamily(bool family);
    bool IsFamily() const { return m_bFamily; }
    // A new or re-familied record takes the defaults of its family (or of the default family).
    void SetArticleDefaults(CStockItem& item);
    // Runs the screen for one request.
    bool Details();
    // The traceability tab: the serial numbers (kit_s_sn '1' or '3') or batch numbers ('2') of the
    // loaded article, in search mode when the request names a tab ("PDet:step"); nothing otherwise.
    void SerialNos();
    // The printable page of the shown record, ending with "<!-- PAGE BREAK -->".
    void PrintRecord();

    CStockItemFile& Item() { return m_item; }

protected:
    // An article without a family record gets one ("_sGeneral" created when needed); true when it
    // has one now.
    bool CheckFamily();
    // The row and its derived values (margin, picture); the edit and delete flags. False, reported
    // as "_sFailed_to_load_item", without the row or for a row of the other kind.
    bool LoadRecord(unsigned long id);

private:
    bool Permitted(modeType state);
    bool Save(CArticleRecordForm& form, modeType state);
    bool SaveInTransaction(CArticleRecordForm& form, modeType state);
    void Delete();
    void FamilyNotes();
    void TopTabs(unsigned tab);
    void Body(CArticleRecordForm& form, unsigned tab);

    CStockItemFile m_item;
    CStockItemFile m_family;
    CSysImageData m_images;
    bool m_bFamily = false;
    CProdBrowser* m_pList;                            // not owned
};
