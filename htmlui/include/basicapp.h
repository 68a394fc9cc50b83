#pragma once
// The application object: the one object every CGI program creates per request.
//
// Calling order within a request: constructor, SetApp (below), Start, then (from the
// application shell) Authenticate, BeginAuthenticatedSession and Run, which writes the page body;
// finally Finish writes the whole answer and the object is destroyed.
//
// Everything the program writes after Start goes into a temporary body file, so that the page head
// can be written last, once the body has collected its errors, scripts and menus. Finish then sends
// the header lines, the page head (Header), the body and the page foot (Footer); or the body alone
// as a download; or, when printing to PDF, the page converted by the external converter
// (pdfoutput.h). The page head, frame and foot are the virtual hooks below (pageframe.cpp).

#include <memory>
#include <string>
#include <vector>

#include "htmltable.h"
#include "kstring.h"

class CCurrency;
class CMenuBlock;
class CMenuCellList;
class CMyDB;
class COptions;
class CReportMenu;

// What the application object needs of the company record. The record itself is datatables'
// CSysCompany, made on the first GetCompany and kept here, so that it closes its result before the
// database goes.
class CCompanyRecord {
public:
    virtual ~CCompanyRecord() = default;
    virtual const char* GetCompanyName() = 0;
};

class CBasicApp {
public:
    // The identifier names the program; the second text is not used by the base class.
    CBasicApp(const char* identifier, const char* second);
    virtual ~CBasicApp();
    CBasicApp(const CBasicApp&) = delete;
    CBasicApp& operator=(const CBasicApp&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
    virtual bool OnDrawSideMenu();                 // false
    // Opens the body file, the company database, detects the browser and the clicked buttons.
    // False only when the body file cannot be written (a plain-text answer has been sent then).
    virtual bool Start();
    virtual bool BeginAuthenticatedSession();      // false without a signed-in user
    virtual void Finish();                         // writes the answer
    virtual bool Run() = 0;                        // the program's request handler
    virtual const char* GetLogoFileForPrint();     // "logo1-paper.jpg"
    virtual const char* GetCompanyName();
    virtual unsigned AppNumber() = 0;              // 9090, 1010 or 1020
    virtual void Header();                         // the page head, once
    virtual void Footer();                         // the page foot, once
    virtual void OnHeader();                       // scripts, style sheets, body and page form opening
    virtual void OnHeaderApp();                    // banner and frame opening
    virtual void OnFooter();                       // warnings, time-out, reload check, page form end
    virtual void OnFooterApp();                    // frame closing
    virtual void WriteStyles();                    // nothing: inline styles of a program
    virtual const char* GetCSSFileName();          // null: no program style sheet
    virtual void SetSideMenu(CMenuBlock* menu);
    virtual void OnCheckTopMenu();                 // nothing: called before the banner
    virtual const char* Name();                    // the translated session "title" or DefaultTitle
    virtual const char* DefaultTitle() = 0;        // title resource key of the program
    virtual const char* ScriptName() = 0;          // the program's script file name
    virtual bool Authenticate() = 0;               // the program's sign-in step
    virtual void SetLoginFailedReason(unsigned reason);
    virtual unsigned LoginFailed();
    virtual void AddCSSSection();                  // the style-sheet links

    // ---- identity and run level ---------------------------------------------------------------
    const char* GetAppID() const { return m_sAppID.c_str(); }
    void SetAppID(const char* identifier);
    unsigned Runlevel() const { return m_nRunlevel; }
    void Runlevel(unsigned level) { m_nRunlevel = level; }
    void SetOffline() { m_nRunlevel = 0; }
    bool IsOffline() const { return m_nRunlevel == 0; }
    void ApplicationMode() { m_nRunlevel = 2; }

    // ---- browser, pop-up, redirection -----------------------------------------------------------
    bool IsIE() const { return m_nBrowserVersion > 0; }
    int IEVersion() const { return m_nBrowserVersion; }
    bool IsRedirected() const { return m_bRedirected; }
    // Sends the browser to the URL by an inline script (the URL is escaped for the script string).
    void Redirect(const char* url);
    bool IsPopup() const { return m_bPopup; }
    void SetPopup();
    void SetLoginDialogOn(bool on) { m_bLoginDialogOn = on; }
    bool IsLoginDialogOn() const { return m_bLoginDialogOn; }

    // ---- menus and toolbar ----------------------------------------------------------------------
    void SetTopMenu(CMenuBlock* menu) { m_pTopMenu = menu; }
    CMenuBlock* GetTopMenu() const { return m_pTopMenu; }
    CMenuBlock* GetSideMenu() const { return m_pSideMenu; }
    void SetSubMenu(CMenuBlock* menu) { m_pSubMenu = menu; }
    CMenuBlock* GetSubMenu() const { return m_pSubMenu; }
    void BlurMenus(bool blur);
    bool BlurredMenus() const { return m_bBlurredMenus; }
    bool HasToolbar() const { return m_bToolbarDrawn; }
    void SetToolbar(bool drawn = true) { m_bToolbarDrawn = drawn; }
    void SetToolbarText(const char* text) { m_sToolbarText = text ? text : ""; }
    const char* GetToolbarText() const { return m_sToolbarText.c_str(); }
    void AddReportMenu(const char* title, const char* description, const char* reportFile,
                       const char* parameters);
    const std::vector<CReportMenu*>& GetReportMenuItems() const { return m_ReportMenu; }
    // The menu cells of the menu program's pages (menucell.h): empty when the object is built.
    CMenuCellList& getMenu6() { return *m_pMenuCells; }

    // ---- page pieces ------------------------------------------------------------------------------
    bool HeaderDone() const { return m_bHeaderDone; }
    bool FooterDone() const { return m_bFooterDone; }
    void AddCSS(const char* styleSheet);          // each name once
    void FormBegin(const char* id, const char* cssClass, const char* action);
    void FormHiddenFields();
    void FormEnd();
    const char* GetFormID() const { return m_sFormID.c_str(); }
    bool HasCanvas() const { return m_bCanvas; }
    void SetCanvasOff() { m_bCanvas = false; }
    void DrawErrorReportBox();
    void DrawAppBanner(const char* menuLink);
    void DrawUserAlerts();
    void DrawNewWindowLink();
    CHtml& PageWriter() { return m_Page; }
    CHtml& BlockWriter() { return m_Block; }

    // ---- request state ----------------------------------------------------------------------------
    bool DatabaseNotNew() const { return m_bDatabaseOpened; }
    bool ClickedSave() const { return m_bClickedSave; }
    bool ClickedCancel() const { return m_bClickedCancel; }
    bool ClickedContinue() const { return m_bClickedContinue; }
    bool ClickedBack() const { return m_bClickedBack; }
    bool ClickedNew() const { return m_bClickedNew; }
    bool ClickedSearch() const { return m_bClickedSearch; }
    bool IsAdmin() const { return m_bAdmin; }
    void* GetWorkstation() const { return m_pWorkstation; }
    void SetWorkstation(void* workstation) { m_pWorkstation = workstation; }
    COptions& GetDepartments() { return *m_pDepartments; }

    // ---- objects made on first use ------------------------------------------------------------------
    CMyDB* GetDatabase();          // the company database
    CMyDB* GetStringsDB();         // the resources database
    CCurrency* GetCurrency();
    // The company record once GetCompany (company.h) has made it; null before.
    CCompanyRecord* GetCompanyRecord() { return m_pCompany.get(); }
    void SetCompanyRecord(std::unique_ptr<CCompanyRecord> record);

protected:
    std::string m_sAppID;
    CHtml m_Page;                  // the outer page table
    CHtml m_Block;                 // the inner "AppBlock" table
    StringArray m_ExtraCSS;
    double m_dTime1 = -1.0;        // timing figures of the page trailer
    double m_dTime2 = -1.0;
    std::vector<CReportMenu*> m_ReportMenu;
    int m_nBrowserVersion = 0;     // 0 not Internet Explorer, else 1 or 9
    bool m_bRedirected = false;
    bool m_bPopup = false;
    unsigned m_nRunlevel = 1;
    bool m_bLoginDialogOn = false;
    bool m_bDatabaseOpened = false;
    CMenuBlock* m_pTopMenu = nullptr;
    CMenuBlock* m_pSideMenu = nullptr;
    CMenuBlock* m_pSubMenu = nullptr;
    bool m_bBlurredMenus = false;
    bool m_bHeaderDone = false;
    bool m_bFooterDone = false;
    bool m_bToolbarDrawn = false;
    bool m_bClickedSave = false;
    bool m_bClickedCancel = false;
    bool m_bClickedContinue = false;
    bool m_bClickedBack = false;
    bool m_bClickedNew = false;
    bool m_bClickedSearch = false;
    std::string m_sToolbarText;
    std::unique_ptr<CMyDB> m_pDatabase;
    std::unique_ptr<CMyDB> m_pStringsDB;
    std::unique_ptr<CCurrency> m_pCurrency;
    std::unique_ptr<CCompanyRecord> m_pCompany;
    void* m_pWorkstation = nullptr;
    std::string m_sFormID = "form1";
    unsigned m_nLoginFailedReason = 0;
    std::unique_ptr<COptions> m_pDepartments;
    bool m_bCanvas = true;
    bool m_bAdmin = false;
    std::unique_ptr<CMenuCellList> m_pMenuCells;
};

// ---- The registered application object -------------------------------------------------------------
// Once per process, right after the program created its object; registers its display currency
// too (GetCurrency of numfmt.h). Null unregisters both.
void SetApp(CBasicApp* app);
CBasicApp* GetApp();

// ---- The body and the answer ------------------------------------------------------------------------
// Makes the body the output target: kept in memory, moved to a file of the temporary folder once it
// outgrows 1 MiB. False (answered in plain text) when the temporary folder cannot be written.
bool InitCGI();
// After the body's output is closed (cgiClose): the file that holds it, written now when the body
// was kept in memory; "" when no file could be written. The caller removes it.
const char* GetCGIGlobBodyFileName();
// Sends the page (header lines, head, body, foot) or the download; with output disabled only
// drops the body.
void ProcessCGI(CBasicApp* app, bool outputEnabled);
