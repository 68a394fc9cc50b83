#pragma once
// The request of a test program that hosts a screen without sign-in: what the shell's road does
// around a program's Run (the process-wide database, the form mark, the session received with the
// request), then Finish, the session saved and the request ended. `prepare` runs once the database is
// open and before the session is read; answering false skips Run (the page then shows the errors).
// Compiles only in programs that link htmlui.

#include "basicapp.h"
#include "company.h"

#include "cgi_input.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

template <typename Prepare>
int ServeTestPage(CBasicApp& app, Prepare&& prepare)
{
    SetApp(&app);
    if (app.Start()) {
        CMyDB* db = app.GetDatabase();
        SetDatabase(db);
        SetFormDataSubmited(GetCGILong("bFmDat") == 1618);
        CQuorinSession::SetEnvSID(static_cast<unsigned long>(GetCGILong("sid")));
        CQuorinSession::SetOldActionField(GetCGIValue("aCx"));
        const bool ready = prepare(*db);
        Session.GetSID();
        if (ready)
            app.Run();
        app.Finish();
        Session.Save();
    }
    SetDatabase(nullptr);
    SetApp(nullptr);
    finish_cgi();
    return 0;
}

inline int ServeTestPage(CBasicApp& app)
{
    return ServeTestPage(app, [](CMyDB&) { return true; });
}
