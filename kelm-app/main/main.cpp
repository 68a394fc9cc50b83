// kelm-app.cgi: the main application program.
#include "mainapp.h"

#include "appshell.h"

int main(int argc, char** argv)
{
    return RunLibApp<CMainApp>("quorin", argc, argv);
}
