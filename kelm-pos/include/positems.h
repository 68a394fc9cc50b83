#pragma once
// Item lookup and line adding of the touch-screen sale: which article or service a scanned, typed or
// touched code means, the line built for it on the sale's temporary document, and its adding (merged
// into the line of the same item when the settings ask for automatic quantities).
//
// The lookup order of FindPOSItem (the first that finds wins):
//   1. kind "P" or "S" and a code of digits only: the article ("P") or service ("S") of that record
//      number;
//   2. articles that are not blocked (kit_s_blk 0), compared exactly: kit_id (codes of at most 15
//      characters), then kit_bc1, then kit_bc2 (any length a bar code can hold);
//   3. serial numbers (codes of at most 20 characters): ksn_id gives its article ksn_kit, blocked or
//      not; the article becomes one of the user's recently used ones, and the hidden input
//      "kit_sn_rfi" with the serial number's record number is written into the answer there;
//   4. services (codes of at most 15 characters): srv_id.
// An empty code finds nothing.
//
// AddPOSLine keeps the stored line positions (dit_pos) and the document's line list in agreement: the
// merged line moves to the end inside one transaction, and when any position cannot be written the
// transaction is rolled back and both keep their previous order.

#include "doc_lib.h"

// One lookup, for one request.
struct POSItemRef {
    CKelmDoc* doc = nullptr;     // the sale's temporary document (not owned)
    unsigned long rfi = 0;       // the article or service found; 0 none
    char kind = 0;               // 'P' article (stk_item), 'S' service (srv_item); 0 none
    long autoQty = -1;           // 0 appends, above 0 merges; below 0: the settings' poscfg_autoqty
};

// Fills `ref` (rfi and kind) for the kind letter the page sent ("P", "S" or "#") and the code; true
// when an item was found. The item stays loaded in the document's article or service record.
bool FindPOSItem(POSItemRef& ref, const char* kind, const char* code);
// The document's line record built from the item found (CKelmDoc::BuildItem, a stock shortage an
// input error). False without an item, for another kind, an item that no longer loads or a refused
// build (the reasons listed).
bool BuildPOSItem(POSItemRef& ref);
// Adds the built line (merged as autoQty says), moves a merged line to the end, totals and stores the
// temporary document. False when the line record holds no item or the add or store fails.
bool AddPOSLine(POSItemRef& ref);
