#pragma once
// The start of a test program (StartTestProgram) and the request of one that hosts a screen without
// sign-in (ServeTestPage): what the shell's road does around a program's Run (the process-wide
// database, the form mark, the session received with the request), then Finish, the session saved
// and the request ended. `prepare` runs once the database is open and before the session is read;
// answering false skips Run (the page then shows the errors).
// Compiles only in programs that link htmlui.

#include "basicapp.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

// The start of a test program's main: the request parsed (false: return cgi_exit), the page written
// to the CGI answer, the program's version and the images folder.
inline bool StartTestProgram(const char* name, int argc, char** argv)
{
    if (!init_cgi(name, argc, argv))
        return false;
    fpOut = cgiOut;
    SetVersionInfo("51.01.023", "51.01.023");
    VarSet("imgDir", "images");
    return true;
}

// A company whose users write dates day first and numbers with a decimal comma.
inline void UseDayFirstCompany()
{
    CParameters::SetParameter("cmp_num_fmt", ",.");
    CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
    CParameters::SetLoaded();
}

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
