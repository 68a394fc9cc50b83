// Prints the three stock switches of a company whose cmp_s_neg_stock and cmp_s_neg_orders are the
// two arguments: once as read, once while the consistency check runs (which cannot be undone in a
// process). Lines: "before|checking <global> <warehouse> <no stock no orders>".

#include "stockmoves.h"

#include "basicapp.h"
#include "company.h"
#include "privileges.h"

#include <cstdio>

namespace {

class SwitchesApp : public CBasicApp {
public:
    SwitchesApp() : CBasicApp("stock_switches", "") {}
    bool Run() override { return true; }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest"; }
    const char* ScriptName() override { return "stock_switches"; }
    bool Authenticate() override { return true; }
};

void Print(const char* label)
{
    std::printf("%s %d %d %d\n", label, GlobalRunoutAllowed() ? 1 : 0, WarehouseRunoutAllowed() ? 1 : 0,
                NoStockNoOrders() ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    SwitchesApp app;
    SetApp(&app);
    GetCompany()->Set("cmp_s_neg_stock", argv[1]);
    GetCompany()->Set("cmp_s_neg_orders", argv[2]);
    Print("before");
    SetIntegrityChecking();
    Print("checking");
    SetApp(nullptr);
    return 0;
}
