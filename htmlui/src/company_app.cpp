// The display currency and the registered application object.

#include "basicapp.h"
#include "company.h"

namespace {
// Not owned: SetApp only stores the pointer, so the application must stay alive while it is
// registered.
CBasicApp* g_pApp = nullptr;
}

void CCurrency::SetUnit(const char* unit) { m_sUnit = unit ? unit : ""; }
void CCurrency::SetUnitLiteral(const char* literal) { m_sUnitLiteral = literal ? literal : ""; }
void CCurrency::SetCentsLiteral(const char* literal) { m_sCentsLiteral = literal ? literal : ""; }

// The range is 0 to 5: 7 becomes 5 and -1 becomes 0. Clamping comes before the cast, where -1
// would otherwise wrap to 255.
void CCurrency::SetDecimals(int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    m_nDecimals = static_cast<unsigned char>(decimals);
}

void CCurrency::SetDecCalc(int decimals) { m_nDecCalc = static_cast<unsigned char>(decimals); }
void CCurrency::SetSymbol(const char* symbol) { m_sSymbol = symbol ? symbol : ""; }
void CCurrency::SetSymbolPos(moneyConst position) { m_nSymbolPos = position; }

void SetApp(CBasicApp* app) { g_pApp = app; }
CBasicApp* GetApp() { return g_pApp; }
// Null when no application is registered, so callers have to check.
CSysCompany* GetCompany() { return g_pApp ? g_pApp->GetCompany() : nullptr; }
CCurrency* GetCurrency() { return g_pApp ? g_pApp->GetCurrency() : nullptr; }
