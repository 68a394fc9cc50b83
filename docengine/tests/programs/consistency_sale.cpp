// Sells a quantity of an article from a warehouse (a one-line customer invoice) while the consistency
// check runs, which cannot be undone in a process. Arguments: the database, the article's and the
// warehouse's record numbers, the quantity. Prints "ok", or "refused" and the texts of the failure.

#include "doc_lib.h"

#include "basicapp.h"
#include "errors.h"
#include "mydb.h"
#include "privileges.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CheckApp : public CBasicApp {
public:
    CheckApp() : CBasicApp("consistency_sale", "") {}
    bool Run() override { return true; }
    unsigned AppNumber() override { return 9090; }
    const char* DefaultTitle() override { return "_sTest"; }
    const char* ScriptName() override { return "consistency_sale"; }
    bool Authenticate() override { return true; }
};

template <typename Record>
void Zero(Record& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    SetDatabaseName(argv[1]);
    CMyDB db(argv[1]);
    SetDatabase(&db);
    CheckApp app;
    SetApp(&app);
    SetIntegrityChecking();

    dhd_stru header;
    Zero(header);
    header.rfi = 1;
    std::snprintf(header.dhd_typcod, sizeof header.dhd_typcod, "Ic");
    dit_stru line;
    Zero(line);
    line.rfi = 1;
    std::snprintf(line.dit_typcod, sizeof line.dit_typcod, "Ic");
    std::snprintf(line.dit_s_stt, sizeof line.dit_s_stt, "PSq000");
    std::snprintf(line.dit_kit_id, sizeof line.dit_kit_id, "A1");
    line.dit_itm = std::atol(argv[2]);
    line.dit_loc1 = std::atol(argv[3]);
    line.dit_qty = CDecimal(argv[4]);
    line.dit_dt = CMyDateTime("2024-06-01");

    std::string error;
    bool sold;
    {
        CKelmDoc doc(etCustomer);
        sold = doc.UpdateStockItem(line, header, false, error);
    }
    std::printf("%s\n", sold ? "ok" : ("refused " + error).c_str());
    StringArray errors;
    GetErrors(nullptr, errors);
    for (const std::string& e : errors)
        std::printf("%s\n", e.c_str());
    SetApp(nullptr);
    SetDatabase(nullptr);
    return sold ? 0 : 1;
}
