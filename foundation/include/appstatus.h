// Page status of the one request this process serves.
//
// Many independent pieces of code need to say something about the page as a whole: that it is
// printed (links, menus and inputs become plain text), that the answer is a download, which
// script files and JavaScript functions the page needs, which field gets the focus and what runs
// once the page has loaded. CAppStatus keeps those facts in static members; WriteHandlers turns
// them into the page's script blocks at the end of the page.
#pragma once

#include "kstring.h"

#include <string>
#include <vector>

// One JavaScript function of the page: written by WriteHandlers as
// "function <name>(<arg1 or nothing>) { <body> }"; the form field that draws the control
// hooks it to the event.
class CJavaHandler {
public:
    // Null name, argument marker or body become "".
    CJavaHandler(const char* event, const char* functionName, const char* argumentMarker, const char* body);

    std::string m_sFunctionName;
    std::string m_sEvent;           // "onclick", "onchange" ...
    std::string m_sArgumentMarker;  // non-empty: the function takes one argument "arg1"
    std::string m_sBody;
};

class CAppStatus {
public:
    // --- state, read and written directly by other files -------------------------------------
    static bool m_bEnable;             // page processing enabled; starts true, cleared by TurnOff
    static bool m_bFatalError;         // a fatal error ended the request's work
    static bool m_bIsPrinting;         // the page is rendered for printing
    static bool m_bIsPrintingDoc;      // a document is being printed
    static bool m_bDownloading;        // the answer is a file download
    static std::string m_sDownloadFileName;

    static bool m_bFocusSelect;        // select flag given with the focus field (kept, unused)
    static bool m_bBodyOnLoad;         // the page's script block has been written
    static bool m_bFocusCond;          // nothing sets it: stays false
    static StringArray m_Messages;
    static StringArray m_Warnings;
    static StringArray m_ClientScripts;      // script files in order, each once; "#..." is inline text
    static StringArray m_FieldHandlersCode;  // statements of the form check function ChkForm
    static std::vector<CJavaHandler> m_Handlers;
    static std::string m_sOnLoadAddIns;      // statements run once the page has loaded
    static std::string m_sFocusField;        // id of the field that gets the focus

    // --- flags -----------------------------------------------------------------------------------
    static bool IsEnable();
    static void TurnOff();
    static bool IsFatalError();
    static void SetFatalError(bool fatal);
    static bool IsPrinting();
    static void SetPrinting(bool printing);
    static bool IsPrintingDoc();
    static void SetPrintingDoc(bool printing);
    static bool IsDownloading();
    static const char* GetDownloadFileName();
    // A name turns downloading on, null turns it off (and empties the name).
    static void SetDownloading(const char* fileName);
    static bool FocusCond();

    // --- messages (at most 8,000 characters each) --------------------------------------------
    static void Message(const char* format, ...) KELM_PRINTF(1, 2);
    static void Warning(const char* format, ...) KELM_PRINTF(1, 2);
    static void ClearMessages();
    static void ClearWarnings();

    // --- page scripts ----------------------------------------------------------------------------
    // A file name under the includes folder, or "#" followed by inline script; equal entries once.
    static void AddClientScript(const char* script);
    static void AddInputCheckCode(const char* statement);
    static void AddHandler(const char* event, const char* functionName, const char* argumentMarker,
                           const char* body);
    // Null empties the focus field; otherwise the first caller wins.
    static void SetFocusField(const char* fieldId, bool select);
    static void AddToOnLoadAddIns(const char* statement);

    // Writes the script files, ChkForm, DefaultFocus and the load block once per page, then on every
    // call the registered handler functions (and forgets them).
    static void WriteHandlers();
};
