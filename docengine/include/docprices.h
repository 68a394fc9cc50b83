#pragma once
// The prices and costs that documents give their lines, and the supplier terms they keep.
//
//   SetSuggestedCostPrice  the proposed price of a new purchase or stock line
//   SetDocItemPrices       the cost a line carries when its stock move is written
//   CheckItemPrices        sale lines against the article's limits; returns against their origin
//   UpdateSupplierPrice    the terms of an article at a supplier (stk_det), after a purchase
//
// The line's move type is the second character of dit_s_stt (docstatus.h; the letters are listed in
// stockeffects.h). The functions change only the records they are given, except UpdateSupplierPrice,
// which writes stk_det. A "net unit cost" is in the base currency, after every discount.
//
// Stored format: one stk_det row per article, party kind "s" and supplier (det_kit, det_ety, det_ent).
// det_up, det_dsc1..det_dsc3 are the last terms bought at; det_upnet the last net unit cost, det_upmin
// and det_upmax the lowest and highest seen, det_uplast that of the last purchase (move type 'F').

#include "articles.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"

#include <string>

class CStockCache;

// By move type: 'A' and 'M' (stock receipt and release) take kit_uc as dit_up, or kit_uc_dft (then
// tax-excluded) when that is set. 'C' and 'F' (supplier order and purchase) take kit_uc_dft when set;
// else the supplier's terms for the header's party (dhd_ent) as dit_up and the three discounts; else,
// unless the parameter "usr_ignVendorPrice" is set, the article's last purchase terms: kit_i_up
// converted from the base currency into dit_cur at dit_dt, kit_i_dsc1 and kit_i_dsc2. Each of those
// makes the price tax-excluded (dit_s_taxinc "0"). Other move types: nothing. A failed conversion
// leaves the line as it was (the reason is tracked).
void SetSuggestedCostPrice(dit_stru& line, const dhd_stru& header, const kit_stru& article);
// The same with the supplier's terms read by the caller (a list reads those of many lines at once):
// `terms` the stk_det row of the article at the party, null when there is none.
void SetSuggestedCostPrice(dit_stru& line, const kit_stru& article, const det_stru* terms);

// Sets dit_uc (or, for a produced article 'G', dit_up = dhd_tot / dit_qty) by move type. The article's
// cost is kit_uc, else kit_uc_dft, else kit_i_up less kit_i_dsc1 and kit_i_dsc2. 'A', 'B', 'F': 0.
// 'D', 'T' (returns): with an origin document (dhd_org), the cost of the origin line (dit_org, else the
// origin's first line of that kind and article, whose record number dit_org then takes); without one
// the article's cost (not while the consistency check runs). 'N', 'O': a non-zero dit_uc stays. Any
// other (a '0' line moves no stock): the article's cost when it is not zero and differs at the price
// decimals. False for a status too short to hold a move type, and for a return whose origin line is missing: then `error` becomes "%s: %s"
// ("_sItem_not_in_the_related_document", dit_kit_id).
bool SetDocItemPrices(dit_stru& line, const dhd_stru& header, const kit_stru& article, std::string& error);

// True when the line may be stored. Sales ('S'): below the minimum quantity (kit_o_qtmin), above the
// maximum combined discount (kit_dsc2 when above 0) or below the minimum margin (kit_mrgmin when
// above 0) refuse; each failing check assigns its text to `error`, so the last one is kept. A margin
// below the minimum only warns (text set, true) when the company's cmp_s_min_margin is 2, refuses
// when it is 1, and passes silently otherwise; a net price of 0 or less is below any minimum. Returns
// ('D', 'T') with an origin document must name an existing origin line. False also for a status too
// short to hold a move type ('0', no stock moved, passes).
bool CheckItemPrices(const dit_stru& line, const dhd_stru& header, const kit_stru& article, std::string& error);

// Records a purchase in the terms of `article` at the supplier `party`: the supplier's code, unit,
// price and discounts as given, det_upnet = `netCost` (and det_uplast for move type 'F'); det_upmin
// and det_upmax widen to `netCost`, or both take it on a new row. With a cache the row is kept there
// for its Save (several lines fold into one row); without one it is read with the locking form and
// written at once. False, with "_sArticle_Details" tracked (errProgram), when it cannot be written.
bool UpdateSupplierPrice(unsigned long party, const char* supplierCode, unsigned long article, char moveType,
                         const char* unit, CDecimal netCost, CDecimal unitPrice, CDecimal discount1,
                         CDecimal discount2, CDecimal discount3, CStockCache* cache = nullptr);
