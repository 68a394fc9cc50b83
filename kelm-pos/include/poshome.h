#pragma once
// The point of sale's home page (template "quorinpos_v5.html"): one button per series the cashier
// may sell with (only while the workstation's cash journal is open and the profile may add in the
// point-of-sale area), the parked sales that can be resumed, the menu, the keyboard tool and, for
// administrators, the privilege profiles to work with.
//
// Session values:
//   "posserchk"  whether the series labels carry the series id: 0 not decided yet, 1 at most one
//                sale series, 2 two or more; decided once per session
//   "epri"       the profile an administrator chose ("usw=0&epri=<profile>"; the dispatcher applies it)

#include "docdrafts.h"
#include "templates.h"

class COptions;

// Draws the home page.
void ShowPOSHome();

// The page's variables: "tpv", "usersw", "controls" (the series buttons), "posmenu3", "keyb",
// "drafts", the shared point-of-sale variables, then CGenericForm's.
class CPOSHomeForm : public CGenericForm {
public:
    CPOSHomeForm();                                   // over "quorinpos_v5.html"

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
};

// The point-of-sale series (menu 12, customers) the signed-in user may use, in the menu's order:
// listed on the point of sale (ser_c_mnu_e), not bound to another user, not denied to the profile
// (privilege item 68) and, in touch-screen mode, no credit/return ("W") series. Letters M and S go
// to `sales`, W to `returns` (key the series record number, label its title cut at 18 characters,
// after its id when "posserchk" is 2). When no sale series is offered, the first "S" series that
// the user may use even though it is not listed becomes the one sale series.
// With `check`: fills nothing and answers 1 when the user has fewer than two sale series, else 0.
// Otherwise answers the number of entries of `sales` (the same list may be passed twice).
unsigned GetPOSSeries(COptions& sales, COptions& returns, bool check);

// The parked sales: drafts made on the point of sale (module "J") of letters M, Q and S, newest
// first, one button each that reopens the draft in the sale. In tables mode (poscfg_s_tables) a
// button shows the table number instead of the reference.
class CPOSDraftBrowser : public CDocDraftBrowser {
public:
    CPOSDraftBrowser();                               // tables mode from the settings row
    explicit CPOSDraftBrowser(bool tables);
    ~CPOSDraftBrowser() override;

    bool CursorFetch(bool skip) override;
    // The point of sale's drafts of letters M, Q and S (CursorFetch checks them again).
    std::string DraftsCondition(CMyDB& db) override;
    // lrTitle opens the div "drafts", lrData one button (the heading "_sDrafts" before the first),
    // lrEnd closes the div.
    unsigned ListRow(unsigned code) override;

    bool TablesMode() const { return m_bTables; }

private:
    bool m_bTables = false;
    bool m_bHeading = false;
};
