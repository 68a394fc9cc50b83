#pragma once
// The sale on the document form (posmnu 1 outside touch-screen mode): the document record screen
// (docdetails.h) in its point-of-sale mode, with the sale's header and totals templates
// ("quorinpos_form.html", "quorinpos_form2.html"), a sale that starts again by itself after each
// printed sale, the pick buttons of the line form, the quick-select panel of the point-of-sale
// articles and services (poscfg_quicksel 1) and the texts of the customer display.
//
// One request may end a sale and draw the next: after the base screen saved and printed the sale
// ("posPrinted"), Manager resets the screen and draws the empty form of a new sale ("NewPOSSale")
// in the same answer. A draft save ends the loop, and the dispatcher shows the home page. A sale
// saved here is not recorded in the cashier journal.
//
// Request variables set for the base screen and the templates: "viewport", "Tables/Rooms"
// (poscfg_s_tables), "POS-hands-free" (poscfg_autoqty 2), "POS-auto-qty" (poscfg_autoqty not 0),
// "posPrinted", "NewPOSSale". Session values: "lDocument" (the series), "ser_rfi", "voiding_rfi".
//
// The print of "docPrintRFI" serves only documents of the point of sale's letters M, S and W.
//
// Quick-select panel: the services with srv_s_pos 1 and the articles with kit_s_chk "1" and
// kit_s_blk "0" (with stock, unless stock may run out), each a button calling on_quicksel(code);
// the articles' prices are read in one query, by the rules of CItemPrice::LoadPrice (the list of
// the header's dhd_r_5, else the customer's ent_kup; else the user's list or the default price;
// brought into the sale's currency at its date) and brought to the sale's tax mode.

#include "docdetails.h"

#include <string>

class CKelmTable;

class CPOSDetails : public CDocDetails {
public:
    CPOSDetails();

    bool Manager() override;
    void DrawCommands(modeType mode) override;
    bool EditFormFinalProcessing() override;
    bool HandleRowControls() override;
    bool DocRowForm(CHtml& html) override;
    void DocRowTitle(CHtml& html, const char* cellClass, bool rowIds) override;

    // Runs the add or modify state once; true when it answered the request.
    bool RunState();

    // The article picker's link of this sale (currency, price list, warehouse).
    std::string ArticlePickerLink();
    // The sale's header as stored in its table's current row.
    dhd_stru Header();

private:
    bool PrintRequested();
    void ShowCustomerDisplay();

    bool m_bRowFormDrawn = false;
};

// The panel of buttons after the edit form of `screen`.
void DrawQuickSelectPanel(CPOSDetails& screen);
// One button: class "service" for a service record, else "product".
void DrawQuickSelectButton(CKelmTable& record, const char* codeColumn, const char* priceColumn,
                           const char* descrColumn);
