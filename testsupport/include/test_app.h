#pragma once
// A program object for the tests that need GetApp, the company record or the program's number.
// GetCompany and GetCurrency answer null until a test registers one with SetApp (and null again
// after SetApp(nullptr)).

#include "basicapp.h"

#include <string>

class CTestApp : public CBasicApp {
public:
    explicit CTestApp(const char* identifier = "test", unsigned number = 1010, const char* title = "_sTest",
                      const char* script = "test.cgi")
        : CBasicApp(identifier, ""), m_number(number), m_title(title), m_script(script)
    {
    }
    bool Run() override { return true; }
    unsigned AppNumber() override { return m_number; }
    const char* DefaultTitle() override { return m_title.c_str(); }
    const char* ScriptName() override { return m_script.c_str(); }
    bool Authenticate() override { return true; }

private:
    unsigned m_number;
    std::string m_title, m_script;
};
