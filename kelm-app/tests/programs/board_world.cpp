// board_world: lays out, after app_world, the tables of board_tables.h. Run like app_world, with the
// settings in the environment.

#include "board_tables.h"

#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>

int main()
{
    CMyDB company;
    if (!company.OpenDatabase()) {
        std::fprintf(stderr, "board_world: the company database %s cannot be opened\n", GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    const bool done = LayOutBoardTables();
    SetDatabase(nullptr);
    return done ? 0 : 1;
}
