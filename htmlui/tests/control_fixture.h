#pragma once
// Shared set-up of the control, field, menu and toolbar tests: page output captured into a string
// and the page status of the process put back to a plain, non-printing page.

#include "test_text.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPage();
        VarSet("imgDir", "images");
        cgiOutputToString(&m_sOut);
    }
    void TearDown() override
    {
        cgiOutputToString(nullptr);
        ResetPage();
    }

    // The text written since the last call.
    std::string Out()
    {
        std::string text = m_sOut;
        m_sOut.clear();
        return text;
    }

    static void ResetPage()
    {
        CAppStatus::SetPrinting(false);
        CAppStatus::m_FieldHandlersCode.clear();
        CAppStatus::m_Handlers.clear();
        CAppStatus::m_sOnLoadAddIns.clear();
        ClearErrors();
        SetFormDataSubmited(false);
        SetAjaxRunning(false);
    }

    static std::string Errors() { return ErrorText("\n"); }

    std::string m_sOut;
};

// Each expected piece must occur in the text, in the given order.
inline ::testing::AssertionResult ContainsInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing «" << piece << "» (in order) in «" << text << "»";
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}
