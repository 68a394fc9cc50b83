// menu_probe: kelm-menu's application object behind the request road, reporting after its page
// what a page does not show: the page cells (getMenu6) before and after BuildMenuPages, the current
// page, "bMainMenu" and the page of the side menu registered, in <p id="probe">. With "probe_module"
// it only adds that module's item to a block of its own and reports the items added.

#include "menuapp.h"

#include "appshell.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "sysconfig.h"

#include <string>

namespace {

class CMenuProbe : public MenuApp {
public:
    bool Run() override
    {
        if (const long module = GetCGILong("probe_module")) {
            CMenuBlock block;
            AddMenuPageModuleItem(block, static_cast<unsigned>(module), "m_tasks");
            cgiout("<p id=\"probe\">items=%zu</p>", block.MenuItems().size());
            return true;
        }
        const size_t before = getMenu6().size();
        const bool answered = MenuApp::Run();
        std::string current;
        for (const CMenuCell& cell : getMenu6())
            if (cell.current)
                current += std::to_string(cell.page) + " ";
        const CMenuPageBlock* side = dynamic_cast<const CMenuPageBlock*>(GetSideMenu());
        cgiout("<p id=\"probe\">before=%zu after=%zu current=%spage=%d main=%d side=%d</p>", before,
               getMenu6().size(), current.c_str(), CurrentPage(), VarGetBool("bMainMenu") ? 1 : 0,
               side ? side->Page() : 0);
        return answered;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CMenuProbe>("quorin_51", argc, argv);
}
