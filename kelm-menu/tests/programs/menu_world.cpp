// menu_world: lays out the company of kelm-menu's tests (appfront/tests/programs/front_world.h: the
// tables the menu pages' screens read, the rows of a document's main road, the final invoice FT 100
// unless "--no-invoice", the user "clerk" with "--clerk"), run from the command line like kelm-seed
// with the settings in the environment. Tables already there are kept.

#include "../../../appfront/tests/programs/front_world.h"

int main(int argc, char** argv)
{
    return front_world::Run(argc, argv, "menu_world");
}
