// kelm-app.cgi: the main application program.
#include "mainapp.h"

#include "appshell.h"

#include "company.h"

#include "cgi_input.h"

#include <memory>

int main(int argc, char** argv)
{
    if (!init_cgi("quorin", argc, argv))
        return cgi_exit;   // answered 400 when refused, else not at all
    auto app = std::make_unique<CMainApp>();
    SetApp(app.get());
    int status = StartLibApp(argc, argv);
    finish_cgi();
    app.reset();
    SetApp(nullptr);
    return status;
}
