#pragma once
// What the main program's handler does with the session number `billing` (copied from the request):
// 1 or 2 the grouped automatic-billing list, 10 or 20 the one-per-document list, run as the list of a
// statistics figure. False when there is no such list or it declined the request: the handler then
// sets `billing` to 0 and shows the ordinary list.

#include "autobilling.h"

#include "session.h"

#include <memory>

inline bool RunBillingList()
{
    const long billing = static_cast<long>(Session.GetN("billing"));
    std::unique_ptr<CAutoBillingBrowser> list;
    if (billing == 1 || billing == 2)
        list = std::make_unique<CAutoBillingBrowser>();
    else if (billing == 10 || billing == 20)
        list = std::make_unique<CAutoBillingBrowserDiscret>();
    if (!list)
        return false;
    list->SetDocMenu(dmAll);
    list->State().SetState(modeChoose);
    return list->Run();
}
