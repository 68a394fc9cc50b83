// kelm-pos.cgi: the point-of-sale program.
#include "posapp.h"

#include "appshell.h"

int main(int argc, char** argv)
{
    return RunLibApp<CPOSApp>("pos", argc, argv);
}
