// What the record screens of the entity and project modules share about a request: a record number
// typed into it, the states a screen knows, and the module right each state needs.
#pragma once

#include "kelmmodule.h"
#include "privileges.h"

#include "basicapp.h"

#include "cgi_input.h"
#include "errors.h"
#include "options.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>

namespace recordstates {

// A record number typed into a request: digits only, else 0 (nothing is loaded).
inline unsigned long RecordNumber(const char* text)
{
    if (!text || !*text)
        return 0;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return std::strtoul(text, nullptr, 10);
}

// None, view, add, modify, delete and print; any other state a request names is taken as view.
inline bool KnownState(modeType state)
{
    return state == modeView || state == modeDetails || state == modeAdd || state == modeModify ||
           state == modeDelete || state == modePrint;
}

// Add needs the module's right 'a', modify 'e', delete 'd'; the other states need none here.
inline bool Permitted(modeType state)
{
    if (state == modeAdd)
        return CheckModulePermission('a');
    if (state == modeModify)
        return CheckModulePermission('e');
    if (state == modeDelete)
        return CheckModulePermission('d');
    return true;
}

// The state a record screen runs this request in, stored in `screen`: an unknown one is view; Cancel
// ends an add (state 0) and leaves a modify or delete for the view; a posted "_aDelete" asks for the
// delete (`deletePosted`); a state without its right reports "_sAccess_Denied" and falls back to
// none (add) or the view, step 1.
inline modeType RequestState(CState& screen, bool& deletePosted)
{
    modeType state = screen.GetState();
    if (!KnownState(state))
        state = modeDetails;
    CBasicApp* app = GetApp();
    if (ButtonClicked("_aCancel") || (app && app->ClickedCancel())) {
        if (state == modeAdd) {
            screen.SetState(modeView);
            return modeView;
        }
        if (state == modeModify || state == modeDelete) {
            state = modeDetails;
            screen.SetStep(1);
        }
    }
    deletePosted = ButtonClicked("_aDelete") && FormDataSubmited();
    if (deletePosted)
        state = modeDelete;
    if (!Permitted(state)) {
        // Whatever link or post asked for it, nothing is written without the right.
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sAccess_Denied"));
        state = state == modeAdd ? modeView : modeDetails;
        screen.SetStep(1);
    }
    screen.SetState(state);
    return state;
}

}  // namespace recordstates
