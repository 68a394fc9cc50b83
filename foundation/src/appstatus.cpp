// Page status: the flags and lists that the pieces of one request set about the page as a whole.
// The script blocks built from them are written by page_scripts.cpp.
#include "appstatus.h"

#include <cstdarg>
#include <cstdio>

// Collects, in static members shared by the whole program, what the parts of a request want the
// page to do: messages, warnings, scripts, handlers, load statements, the focus field and the
// printing or download state. Callers add to these in any order and the lists keep the order of
// the calls. Repeats are treated differently: a client script is taken once, the first focus field
// wins, and everything else accumulates. Only messages and warnings have a function here that
// empties their lists.
bool CAppStatus::m_bEnable = true;
bool CAppStatus::m_bFatalError = false;
bool CAppStatus::m_bIsPrinting = false;
bool CAppStatus::m_bIsPrintingDoc = false;
bool CAppStatus::m_bDownloading = false;
std::string CAppStatus::m_sDownloadFileName;
bool CAppStatus::m_bFocusSelect = false;
bool CAppStatus::m_bBodyOnLoad = false;
bool CAppStatus::m_bFocusCond = false;
StringArray CAppStatus::m_Messages;
StringArray CAppStatus::m_Warnings;
StringArray CAppStatus::m_ClientScripts;
StringArray CAppStatus::m_FieldHandlersCode;
std::vector<CJavaHandler> CAppStatus::m_Handlers;
std::string CAppStatus::m_sOnLoadAddIns;
std::string CAppStatus::m_sFocusField;

namespace {

// Building a std::string from a null pointer is undefined, as is a null format for vsnprintf, so
// nulls are replaced first.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Messages are kept to this many characters.
constexpr int kMessageLimit = 8000;

std::string FormatMessage(const char* format, va_list args)
{
    char buffer[kMessageLimit + 1];
    // vsnprintf stops at the buffer's size and still returns the full length, so a text of 9000
    // characters is cut to 8000 without counting as a failure. A negative result is a formatting
    // error and gives an empty message.
    int written = vsnprintf(buffer, sizeof buffer, OrEmpty(format), args);
    return written < 0 ? std::string() : std::string(buffer);
}

}  // namespace

CJavaHandler::CJavaHandler(const char* event, const char* functionName, const char* argumentMarker,
                           const char* body)
    : m_sFunctionName(OrEmpty(functionName)),
      m_sEvent(OrEmpty(event)),
      m_sArgumentMarker(OrEmpty(argumentMarker)),
      m_sBody(OrEmpty(body))
{
}

bool CAppStatus::IsEnable() { return m_bEnable; }
// One-way: no function here sets the flag back to true.
void CAppStatus::TurnOff() { m_bEnable = false; }
bool CAppStatus::IsFatalError() { return m_bFatalError; }
void CAppStatus::SetFatalError(bool fatal) { m_bFatalError = fatal; }
bool CAppStatus::IsPrinting() { return m_bIsPrinting; }
void CAppStatus::SetPrinting(bool printing) { m_bIsPrinting = printing; }
bool CAppStatus::IsPrintingDoc() { return m_bIsPrintingDoc; }
void CAppStatus::SetPrintingDoc(bool printing) { m_bIsPrintingDoc = printing; }
bool CAppStatus::IsDownloading() { return m_bDownloading; }
const char* CAppStatus::GetDownloadFileName() { return m_sDownloadFileName.c_str(); }
bool CAppStatus::FocusCond() { return m_bFocusCond; }

void CAppStatus::SetDownloading(const char* fileName)
{
    // Null ends the download state, while an empty name still counts as downloading.
    m_bDownloading = fileName != nullptr;
    m_sDownloadFileName = OrEmpty(fileName);
}

void CAppStatus::Message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text goes through printf formatting, so a caller's own text that may hold a "%" belongs
    // in an argument for "%s". A null format still adds an empty entry.
    m_Messages.push_back(FormatMessage(format, args));
    va_end(args);
}

void CAppStatus::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_Warnings.push_back(FormatMessage(format, args));
    va_end(args);
}

void CAppStatus::ClearMessages() { m_Messages.clear(); }
void CAppStatus::ClearWarnings() { m_Warnings.clear(); }

void CAppStatus::AddClientScript(const char* script)
{
    // Find compares whole texts, so two scripts that differ by a single blank are both kept.
    if (!script || m_ClientScripts.Find(script))
        return;
    m_ClientScripts.push_back(script);
}

void CAppStatus::AddInputCheckCode(const char* statement)
{
    // Unlike client scripts, repeated statements are kept, and null adds an empty one.
    m_FieldHandlersCode.push_back(OrEmpty(statement));
}

void CAppStatus::AddHandler(const char* event, const char* functionName, const char* argumentMarker,
                            const char* body)
{
    m_Handlers.emplace_back(event, functionName, argumentMarker, body);
}

void CAppStatus::SetFocusField(const char* fieldId, bool select)
{
    // Null gives the focus free again. After ("a", true), a call with ("b", false) changes
    // nothing; with a null call between them, "b" takes the focus without selection.
    if (!fieldId) {
        m_sFocusField.clear();
        return;
    }
    if (!m_sFocusField.empty())
        return;  // the first field that asks keeps the focus
    m_sFocusField = fieldId;
    m_bFocusSelect = select;
}

void CAppStatus::AddToOnLoadAddIns(const char* statement)
{
    if (!statement)
        return;
    // The semicolon is added here, so a statement comes without one: "f()" is stored as " f();"
    // and a line end.
    m_sOnLoadAddIns += " ";
    m_sOnLoadAddIns += statement;
    m_sOnLoadAddIns += ";\n";
}
