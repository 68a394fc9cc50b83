#pragma once
// The lines of a document: the free companions of CKelmDoc's line operations (doc_lib.h).
//
// Where a line lives while it is edited:
//   a temporary document (it has a record number)  each line is written to doc_<t>_dit as it is
//       added (BulkAddItem, UpdateItem for a new line, the text pieces of BuildItem, the lines a kit
//       expands into), changed (UpdateItem), inserted (AddBlankItem) or deleted (DeleteItem), and
//       the line vector follows; dit_pos is the line's place, 1 to n, in both
//   a document built in memory (no record number yet: imports, documents built by program)
//       AddLine and AddItemAPI append to the line vector only; the store of the document writes it
//
// Stored formats a line carries (docstatus.h for the status positions):
//   dit_s_taxinc  '0' dit_up excludes tax; '1' it was entered with tax and converted (a line built
//                 from a tax-inclusive price and added without a form is converted when it is
//                 added); '2' the document's prices include tax (4th header status character '1' or
//                 '2'), dit_up keeps the tax
//   dit_r_4       in a working copy of a stored document, the record number the line had there; a
//                 stock check needs only what the line adds to it
//   dit_s_qty     the fulfilled quantity of an order line; on production documents the quantity per
//                 produced unit
// The A-times-B quantity: when the company enters quantities as two factors
// (CSysCompany::IsAxBIndustry) and the document mode is '2', the quantity of text, article and
// service lines is dit_auxq1 times dit_auxq2.
//
// A price entered with tax becomes net by a division by (tax + 100) / 100: a tax of -100 is refused
// ("_sInvalid_Unit_Price_or_Discount") before dividing, so no infinite or undefined amount reaches a
// line.

#include "articles.h"
#include "decimal.h"
#include "docitems.h"

// With both options set, the surcharge of that pair of the article (stk_opt_items.opt_add_pct)
// added to `price` as a percentage of it; true when a non-zero surcharge was added, otherwise false
// and the price unchanged.
bool UpdateSurcharges(unsigned long article, unsigned long option1, unsigned long option2, CDecimal& price);

// Whether the stock lets the line take its quantity from the article and the warehouse. Kits and
// packages pass. The need is dit_qty, less the stored quantity of the line it replaces (dit_r_4, read
// from doc_<letter>_dit, the letter of dit_typcod). Unless negative stock is allowed
// (GlobalRunoutAllowed, WarehouseRunoutAllowed), a need above kit_stock, then above the warehouse's
// kwi_stock (stk_wh_stt, 0 without a row), refuses the line: with `reduce` and a positive stock its
// quantity becomes that stock instead; otherwise, with `report`, "%s: %s (%s %s)" ("_sShort_item_stock",
// dit_kit_id, the stock, kit_unit) is listed (errInvalidInput) and the answer is false. A line that
// passes but leaves the article under its security stock (kit_sec) while the company warns of it
// (cmp_s_sec_warn) lists "%s - %s: %s (%s %s)" with "_eStock_below_security_level" (errInformation).
bool CheckRowStock(dit_stru& line, const kit_stru& article, unsigned long warehouse, bool reduce, bool report);
