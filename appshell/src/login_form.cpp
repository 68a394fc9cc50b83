// The login form, the installation's login page template and the company record as a template form.
#include "appshell.h"

#include "road_private.h"
#include "templates.h"

#include "languagehelper.h"

#include "basicapp.h"
#include "controls.h"
#include "kelmtable.h"
#include "screens.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"
#include "company.h"

#include <string>

// Draws what a visitor sees while nobody is signed in. LoginDefaults calls Run, which writes the
// user, password and language controls and then has RenderLoginTemplate add the installation's own
// template below them. The template's fields go through CCompanyTemplateForm, which carries the
// company's values and leaves options and drawing to its m_Company.
CCompanyTemplateForm::CCompanyTemplateForm() : CKelmForm(nullptr)
{
    // The company's columns, bound to this form.
    CopyFrom(m_Company);
}

bool CCompanyTemplateForm::OnAddOptions(const char* name, COptions& options)
{
    return m_Company.OnAddOptions(name, options);
}

void CCompanyTemplateForm::DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra)
{
    // Drawn by the company record itself, which never writes its secrets into a page.
    m_Company.Copy(*this);
    // The record draws its own values, so this form's must be copied into it first.
    m_Company.DrawFieldData(name, control, submitOnChange, extra);
}

void RenderLoginTemplate(const char* name)
{
    // Copied because DirPath reuses its buffer.
    std::string path = DirPath(name);
    // The template is optional: without the file the login form stands alone.
    if (!FileExists(path.c_str()))
        return;
    CCompanyTemplateForm company;
    // Must come before the display, which takes the company's values from this form.
    company.Copy(*GetCompany());
    CRenderVar hook;
    // Shown to anyone before sign-in: values, never input controls.
    CGenericForm form(path.c_str(), true, &hook, &company);
    DivBegin("global");
    form.OnDisplayForm();
    form.CHtmlForm::DoForm();
    DivEnd();
}

void CLogin::Run()
{
    CBasicApp& app = RunningApp();
    AppTitle("");
    AppSubtitle("");
    app.SetLoginDialogOn(true);
    app.SetCanvasOff();

    DivBegin("Login");
    // LoginDefaults gives reason 2 to a sign-in refused inside the wait; reason 1, a plain
    // failure, gets no message here.
    if (GetCGILong("failed") == 2)
        par("LoginDelayed", "%s",
            HtmlEscaped(qvString2(nullptr, "_sToo_many_failed_sign-ins:_try_again_later")).c_str());
    cgiouts("<div class=\"canvas\" id=\"CanvasLogin\">");
    DivBegin("title");
    EscapeHTML(app.GetCompanyName());
    cgiImage(nullptr, "transp.gif", "", nullptr, nullptr);
    DivEnd();

    CHtml table;
    table.TableBegin("LoginForm");
    // One table row per pair; the second name must be a field added in the CLogin constructor.
    for (const auto& [label, field] : {std::pair{"_sUser", "_lUser"}, std::pair{"_sPassword", "_lPassword"}}) {
        table.RowBegin();
        table.CellBeginR(1, "t", 1, 50);
        EscapeHTML(qvString2(nullptr, label));
        table.CellEnd();
        table.CellBeginL();
        DrawFieldData(field);
        table.CellEnd();
        table.RowEnd();
    }
    table.RowBegin();
    table.CellBeginL(1, "ctrl44");
    DrawControl("_aLogin");
    table.CellEnd();
    table.CellBeginL(1, "ctrl45");
    COptions languages;
    languages.m_sSelected = GetLangID();
    CLanguageHelper known(languages);
    EscapeHTML(qvString2(nullptr, "_sLanguage"));
    cgiouts(" ");
    // Posts as "lang", which makes LoginDefaults call SelectLanguage even when the sign-in fails.
    DropList("lang", "lang", &languages, 20, dfExplicit | dfEdit, -1);
    table.CellEnd();
    table.RowEnd();
    table.TableEnd();
    cgiouts("</div>");
    DivEnd();

    // Skipped while the database is being initialized.
    if (DatabaseInitialization() == 0)
        RenderLoginTemplate("quorin-global.html");
}
