// app_world: lays out the company of kelm-app's tests (appfront/tests/programs/front_world.h: the tables
// the screens of kelm-app read, the rows of a document's main road, the final invoice FT 100 unless
// "--no-invoice", the user "clerk" with "--clerk"), run from the command line like kelm-seed with the
// settings in the environment; with "--board" also the tables of the company-wide pages
// (board_tables.h). Tables already there are kept.

#include "../../../appfront/tests/programs/front_world.h"
#include "board_tables.h"

int main(int argc, char** argv)
{
    return front_world::Run(argc, argv, "app_world",
                            [&] { return !front_world::Given(argc, argv, "--board") || LayOutBoardTables(); });
}
