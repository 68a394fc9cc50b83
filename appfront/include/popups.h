#pragma once
// What the pop-up windows share beyond the handlers of dispatcher.h:
//   CFinishingForm   the finishing options of a furniture line ("wAux"): the template
//                    "opti_furniture1.html" of the includes folder over the system parameters
//   MakeWindowSession the one new session a window gets in a request (the clone marked
//                    "nsss_<new number>", and "wPopup" for a pop-up so the page frame makes no
//                    second one)

#include "params.h"
#include "templates.h"

#include <string>

class CFinishingForm : public CHtmlForm {
public:
    CFinishingForm();

    const char* GetFileName() override;               // includes/opti_furniture1.html
    CKelmForm* GetForm() override;                    // the system parameters

private:
    std::string m_path;
    CSysParams m_params;
};

// Clones the session for the window once per request (later calls do nothing) and marks the
// clone as the window's; `popup` also marks it a pop-up's ("wPopup").
void MakeWindowSession(bool popup);
