#pragma once
// An application object for tests that need GetApp, GetCurrency or GetCompany.

#include "basicapp.h"

class CTestApp : public CBasicApp {
public:
    explicit CTestApp(const char* identifier = "test") : CBasicApp(identifier, "") {}
    bool Run() override { return true; }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest"; }
    const char* ScriptName() override { return "test.cgi"; }
    bool Authenticate() override { return true; }
};
