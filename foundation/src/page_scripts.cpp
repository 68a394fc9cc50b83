// The page's script blocks, written at the end of the page from what CAppStatus collected.
#include "appstatus.h"

#include "cgi_output.h"
#include "resources.h"

#include <string>

namespace {

void WriteClientScripts()
{
    for (const std::string& script : CAppStatus::m_ClientScripts) {
        if (!script.empty() && script[0] == '#') {
            cgiouts("<script type=\"text/javascript\">");
            cgiouts(script.c_str() + 1);
            cgiouts("</script>\n");
        } else {
            cgiout("<script type=\"text/javascript\" src=\"%s/includes/%s\"></script>\n", GetRootPath(),
                   script.c_str());
        }
    }
}

// ChkForm: runs the field checks that the form fields registered; on a failure it names what is
// missing and puts the focus on the first missing field.
void WriteFormCheck()
{
    cgiouts("function ChkForm(){if (bCancelPressed) return true;");
    cgiouts("var myForm= document.forms[0]; var bRet= true;");
    for (const std::string& statement : CAppStatus::m_FieldHandlersCode) {
        cgiouts(statement.c_str());
        cgiouts("\n");
    }
    // The translation goes inside a quoted script string: an apostrophe in it must not end the string.
    std::string missing = qvString2(nullptr, "_sRequired_data_missing");
    ValueEscapeData(missing);
    cgiouts("if (!bRet) {qvAlert('");
    cgiouts(missing.c_str());
    cgiouts(": '+sDataReqMsg);if(sDataReqObj!='') {var fld=document.getElementById(sDataReqObj); "
            "if (fld) fld.focus()}sDataReqMsg='';sDataReqObj=''}return bRet}");
}

void WriteDefaultFocus()
{
    cgiouts("\nfunction DefaultFocus(){");
    if (!CAppStatus::m_sFocusField.empty()) {
        const char* field = CAppStatus::m_sFocusField.c_str();
        if (*field == '_')
            ++field;  // controls are written without the leading "_"
        cgiout("if ($('%s')) {SetFocus('%s');return;}", field, field);
    }
    cgiouts("chkFocus(document.form1);");
    cgiouts("}\n");
}

void WriteLoadBlock()
{
    cgiouts("document.observe('dom:loaded',function(){");
    cgiouts("DefaultFocus();\n");
    cgiouts("if (typeof localInit == 'function') localInit(); if (typeof iniMnu == 'function') iniMnu();");
    if (!CAppStatus::m_sOnLoadAddIns.empty()) {
        cgiouts(CAppStatus::m_sOnLoadAddIns.c_str());
        cgiouts("\n");
    }
    cgiouts("});\n");
}

void WritePageBlock()
{
    WriteClientScripts();
    JavaBegin();
    cgiouts("if (typeof vex != 'undefined') vex.defaultOptions.className = 'vex-theme-os';");
    WriteFormCheck();
    WriteDefaultFocus();
    WriteLoadBlock();
    cgiouts("\n// -->\n");
    cgiouts("</script>\n");
    CAppStatus::m_sFocusField.clear();
}

// Written piece by piece so that a long body is never cut by a formatting buffer.
void WriteHandlerFunction(const CJavaHandler& handler)
{
    cgiouts("function ");
    cgiouts(handler.m_sFunctionName.c_str());
    cgiouts(handler.m_sArgumentMarker.empty() ? "()\n{\t" : "(arg1)\n{\t");
    cgiouts(handler.m_sBody.c_str());
    cgiouts("\n}\n\n");
}

}  // namespace

void CAppStatus::WriteHandlers()
{
    if (!m_bBodyOnLoad) {
        m_bBodyOnLoad = true;
        WritePageBlock();
    }
    // Handlers registered after the page block (by a late part of the page) come out in a later call.
    if (m_Handlers.empty())
        return;
    JavaBegin();
    for (const CJavaHandler& handler : m_Handlers)
        if (!handler.m_sFunctionName.empty() && !handler.m_sBody.empty())
            WriteHandlerFunction(handler);
    cgiouts("\n// -->\n");
    cgiouts("</script>\n");
    m_Handlers.clear();
}
