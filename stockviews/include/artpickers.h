#pragma once
// The pop-up pickers of an article: CArticleSearch for the article of a document line, CProductSearch
// for a product. Both are article lists drawn in a pop-up; a click on a row calls a client function
// of the opener's page and closes the pop-up:
//   sel_itm('P', <record>, "<code>", "<description>", "", "<unit>", <tax>, <tax2>)   (selectitem.js)
//   sel_prod(<record>)                                                              (selectprod.js)
// The texts are written as script strings inside the link's attribute, so any quote, apostrophe or
// markup of a stored text reaches the opener exactly as stored and runs nothing.
//
// Session values of the calling document (each taken from the request first): "doc_cur" its
// currency, "doc_kpl" its price list, "doc_loc1" the record number of its warehouse (a number; 0 or
// anything else none), "bKit" the opener picks a kit component. Blocked articles are never offered.

#include "prodbrowser.h"

#include "stockmoves.h"

#include <string>

class CArticleSearch : public CProdBrowser {
public:
    CArticleSearch();

    // The pop-up and its list; true when something was listed.
    bool SelectItem();

    bool FetchOne(bool skip) override;
    bool PassesOverRows() const override { return true; }
    unsigned ListRow(unsigned code) override;
    void ItemLinkBegin(CStockItem& item) override;
    void ItemLinkEnd() override;

private:
    void PriceCell();
    void BlockPrice(const BlockFigures& figures);
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    bool m_bBlockPrice = false;                       // the price column is shown: blocks read it

    std::string m_sDocCurrency;
    std::string m_sDocPriceList;
    long m_nDocWarehouse = 0;
    CWarehouseItem m_whStock;
    bool m_bKit = false;
    std::string m_sWarehouseCode;
};

class CProductSearch : public CProdBrowser {
public:
    CProductSearch() = default;

    bool SelectItem();

    bool FetchOne(bool skip) override;
    bool PassesOverRows() const override { return true; }
    unsigned ListRow(unsigned code) override;
    void ItemLinkBegin(CStockItem& item) override;
    void ItemLinkEnd() override;

private:
    bool m_bKit = false;
};
