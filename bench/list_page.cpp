// A generic list page for scripts/bench: the table screens of the framework over a seeded table,
// with the request road the application shell runs around a table module (session, action number,
// company database, page frame). It measures what a real list page costs beside the floor.
#include "kelmform.h"
#include "kelmmodule.h"
#include "params.h"
#include "systables.h"

#include "basicapp.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "sysconfig.h"

#include "test_page_host.h"

namespace {

class CBenchItems : public CKelmForm {
public:
    explicit CBenchItems(CKelmModule* module) : CKelmForm(module)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0x71000, "bch_code", ftText, fdtChar, 12, "_sCode", nullptr, nullptr, nullptr, ixUnique | 2);
        AddCol(1, 0x71000, "bch_name", ftText, fdtChar, 40, "_sName");
        AddCol(0, 0x71000, "bch_qty", ftQty, fdtQty, 0, "_sQuantity");
        AddCol(0, 0x31000, "bch_date", ftDate, fdtDate, 0, "_sDate");
        AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
        AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
        SetOrderBy("bch_code");
    }

    const char* ID() override { return "bch"; }
    const char* TableName() override { return "bch_items"; }
    const char* Title() override { return "_sItems"; }
};

// The bench's first request lays out the tables and seeds ten rows, as a first page of a small
// shop's list shows them; the measured requests only read.
bool SetUp()
{
    CSysParams params;
    CSysSID sessions;
    CSysKeys actions;
    CSysUserProfile userProfiles;
    CSysCompProfile companyProfiles;
    CSysLog log;
    CKelmModule module;
    CBenchItems items(&module);
    if (!params.CheckSQLTable() || !sessions.CheckSQLTable() || !actions.CheckSQLTable() ||
        !userProfiles.CheckSQLTable() || !companyProfiles.CheckSQLTable() || !log.CheckSQLTable() ||
        !items.CheckSQLTable())
        return false;
    for (int i = 1; i <= 10; ++i) {
        if (!items.RowAdd())
            return false;
        items.Set("bch_code", strfmt("A%03d", i));
        items.Set("bch_name", strfmt("Article number %d", i));
        if (!items.RowSave())
            return false;
    }
    return true;
}

class CListApp : public CBasicApp {
public:
    CListApp() : CBasicApp("bench_list", "") {}

    bool Run() override
    {
        CKelmModule module;
        CBenchItems items(&module);
        items.Home();
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sItems"; }
    const char* ScriptName() override { return "bench-list.cgi"; }
    bool Authenticate() override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("bench_list", argc, argv))
        return cgi_exit;

    CListApp app;
    return ServeTestPage(app, [](CMyDB&) {
        if (GetCGILong("setup") == 1)
            SetUp();
        return true;
    });
}
