#pragma once
// Point-of-sale places: the shop departments where tills stand (pos_location), the tills
// themselves (pos_workstation) with the cookie that binds a browser to a till, and the HTML of one
// touch button of the till screens.
//
// Workstation cookie "QuorinWSID": "%08ld-%s", the workstation's row id as eight digits and the
// local time of binding ("00000012-14:05:33"). Its leading number identifies the workstation.
// The session value "nWorkstationRFI" holds the workstation of the current session; "wstation"
// receives the pws_id of the till after each sign-in.

#include "kelmform.h"
#include "options.h"

class CKelmModule;

// The name of the cookie that binds a browser to its till.
extern const char* const kWorkstationCookie;   // "QuorinWSID"

// ---- pos_location: shop departments ---------------------------------------------------------------------
class CPOSLocation : public CKelmForm {
public:
    explicit CPOSLocation(CKelmModule* module = nullptr);

    const char* ID() override { return "plo"; }
    const char* TableName() override { return "pos_location"; }
    const char* Title() override { return "_sDepartments"; }

    // plo_wh: "any" and the warehouses; plo_ser1/plo_ser2: the available customer series of cash
    // sales ("S...") or credits and returns ("W..."); plo_admin: the users. False for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnList() override;                           // ordered by plo_id
    bool OnRowAdd() override;                         // proposes the next department code
    // After a successful add the department gets its first workstation, with the same code.
    void OnRowFinish(bool saved) override;
    // Not while the till journal holds entries of one of the department's workstations.
    bool RowCanDelete() override;
    // Deletes the department's workstations first; the first failure refuses the deletion.
    bool OnRowDelete() override;
};

// ---- pos_workstation: the tills ------------------------------------------------------------------------
class CPOSWorkstation : public CKelmForm {
public:
    explicit CPOSWorkstation(CKelmModule* module = nullptr);

    const char* ID() override { return "pws"; }
    const char* TableName() override { return "pos_workstation"; }
    const char* Title() override { return "_sPOS_Workstation"; }

    // The loaded row's id, else the session value "nWorkstationRFI".
    unsigned long GetWorkstationRFI();
    // pws_plo of the workstation (loading the row of GetWorkstationRFI when none is loaded); 0, with
    // a program error naming the source position, when it cannot be loaded.
    unsigned long GetLocationRFI();
    bool Reseting();                                  // the till is asked to be set up again
    bool LoadByRFI(unsigned long id);                 // false (and a cleared row) for 0 or a missing row
    // Loads the workstation named by the cookie "QuorinWSID"; false, with the row cleared, when the
    // cookie is absent, malformed, names 0 or a row that does not exist.
    bool LoadByCookie();
    // Binds this browser to the workstation: queues the cookie, stamps pws_last with the current
    // time and clears pws_reset. False when the row cannot be loaded or saved.
    bool SaveAndSetCookie(unsigned long id);
    // Stamps the sign-in on the loaded row (pws_last, pws_last_user) and stores pws_id in the session
    // value "wstation". False, with "_sWorkstation" reported, when it cannot be saved.
    bool RecordAccess();

    // pws_plo: the departments; pws_last_user: the users. False for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnList() override;                           // ordered by pws_id
    // Takes the first department without a workstation; refused when there is none and the row
    // names no department.
    bool OnRowAdd() override;
    // Not while the till journal or a user refers to the workstation.
    bool RowCanDelete() override;
};

// One touch button of the till screens: a link (class or "#id", the title with "&amp;" turned back
// into "&", the id, no address) around a table of class "item_cell" whose first row holds the label
// (escaped here) and, when either info text is given, a second row with the two info texts.
// The title and the two info texts are written AS GIVEN (they may carry markup): a caller must
// escape any data it puts into them (a title must not hold a double quote). A click follows `link`
// (none: the page itself).
void DrawPOSControl(const char* classOrId, const char* title, const char* label, const char* info1,
                    const char* info2, const char* id, const char* link = "");
