// Creates sys_lang in the database named by the first argument, in whatever UTF-8 mode the
// environment (KELM_UTF8) chooses, and prints "utf8 <0|1> ok" or the recorded errors.

#include "systables2.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    SetDatabaseName(argv[1]);
    CMyDB db(argv[1]);
    SetDatabase(&db);
    bool created = false;
    {
        CSysLanguages languages;
        created = languages.CheckSQLTable();
    }
    std::printf("utf8 %d %s\n", IsQuorinUTF8() ? 1 : 0, created ? "ok" : "failed");
    StringArray errors;
    GetErrors(nullptr, errors);
    for (const std::string& e : errors)
        std::printf("%s\n", e.c_str());
    SetDatabase(nullptr);
    return created ? 0 : 1;
}
