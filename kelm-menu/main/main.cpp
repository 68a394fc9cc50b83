// kelm-menu.cgi: the menu program.
#include "menuapp.h"

#include "appshell.h"

int main(int argc, char** argv)
{
    if (!init_cgi("quorin_51", argc, argv))
        return cgi_exit;   // answered 400 when refused, else not at all
    {
        CMenuAppHolder holder;
        StartLibApp(argc, argv);
        finish_cgi();
    }
    return 0;
}
