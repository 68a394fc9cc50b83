#pragma once
// The article table as the article record screen stores it (proddetails.h).
//
// CStockItemFile is CStockItem (stk_item, articles.h) with three things the record screen needs:
//   - the weight columns relabelled for the special industries (pyrotechnics: kit_netw is the active
//     matter; goldsmiths: kit_netw and kit_grossw are the silver and gold gram weights);
//   - after a save (OnRowFinish), the copies of the family data kept up to date: a family's code
//     reaches kit_fam of its articles; an existing article's family record reaches kmv_fam of its
//     stock moves and dit_fam of its document lines of type 'P' (doc_c_dit, doc_s_dit, doc_a_dit),
//     only rows whose family differs, in that order, each only after the previous succeeded;
//   - the product-model check (CheckManufactureModel): an article named by a product-model document
//     (doc_a_dhd "6a", not temporary) stays a kit (kit_s_hdn 2), and an article with transactions
//     cannot become one.
//
// The propagation runs on the table's connection (the process-wide database unless one was set), so
// it joins the transaction the record screen holds around the save. A failed propagation is reported
// as "OnRowFinish" (kind 2) and remembered in FinishFailed until the next save: RowSave itself has
// already answered true by then, and the caller must not commit.

#include "articles.h"

class CKelmModule;

class CStockItemFile : public CStockItem {
public:
    // Entity letter 'a'.
    explicit CStockItemFile(CKelmModule* module = nullptr);
    CStockItemFile(const CStockItemFile&) = default;
    CStockItemFile& operator=(const CStockItemFile&) = default;

    // The title key (or short title key) of kit_netw or kit_grossw in the company's industry; null
    // when the column keeps its own.
    static const char* IndustryTitle(const char* column, bool shortTitle);
    void DrawFieldLabel(const char* name) override;   // with the industry titles

    bool OnRowAdd() override;
    bool OnRowSave() override;
    void OnRowFinish(bool stored) override;

    // The product-model check of the current row against `before` (its values before the user's
    // changes; null for none). False, with kit_s_hdn restored and an input error reported, when the
    // flag cannot stand; the database is asked only when a stored row changes its flag.
    bool CheckManufactureModel(const kit_stru* before);

    // The propagation of the last save failed (reported once as "OnRowFinish").
    bool FinishFailed() const { return m_bFinishFailed; }

private:
    bool Propagate();

    bool m_bFinishFailed = false;
};
