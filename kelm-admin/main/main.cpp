// kelm-admin.cgi: the administration program.
#include "admintools.h"

#include "appshell.h"

int main(int argc, char** argv)
{
    return RunLibApp<AdminApp>("admin", argc, argv);
}
