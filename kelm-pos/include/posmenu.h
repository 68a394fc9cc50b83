#pragma once
// The point of sale's menu block and the page variables that every point-of-sale template shares.
//
// Session values the menu relies on: "posmnu" (the screen: 1 sale, 2010 listing, 2020 cashier
// report, 2110 begin cash, 2130 end of day, 9000 configuration; anything else the home page).

#include "menus.h"

// "posmnu": one entry for the cash day (the end of day while the workstation's cash journal is
// open, else the begin cash), the listing and the configuration; the current screen's entry
// stands out. One object per process (PosMenu).
class CPOSMenuBlock : public CMenuBlock {
public:
    CPOSMenuBlock() : CMenuBlock("posmnu", true) {}

    void DrawIt() override;                            // the entries added anew, then drawn
};

CPOSMenuBlock& PosMenu();

// Writes one of the shared variables "kbnum", "kbalpha", "controls2" (nothing), "curr" (the base
// currency), "form_title" (the translated page subtitle), "stats" and "usr_name" (the signed-in
// user's code, escaped); false for any other name.
bool RenderPOSCommonVar(const char* name);
