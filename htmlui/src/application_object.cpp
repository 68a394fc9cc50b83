// The registered application object.

#include "basicapp.h"

#include "numfmt.h"

namespace {
CBasicApp* g_pApp = nullptr;
}

// GetCurrency creates the currency on first use, so registering an application creates it too.
void SetApp(CBasicApp* app) {
    g_pApp = app;
    SetDisplayCurrency(app ? app->GetCurrency() : nullptr);
}

CBasicApp* GetApp() { return g_pApp; }
