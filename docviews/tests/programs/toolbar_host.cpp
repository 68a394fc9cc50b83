// A CGI program that draws the document toolbar as the record screen does for a final document, run
// as a real process by the tests and served to the browser tests. The request names a stored
// customer document in "doc" (its series gives the print settings); without one, "typcod" names the
// type of an empty document. The page carries Cancel, the Save control (SaveClickCode), the password box
// when the company asks for it (cmp_s_docpw) or the request does ("askpw=1": a browser test's
// database has no company row), the print control with PDF and the print choices, a
// payment type drop-down "dhd_pay_type", a required reason "dci_reason" with a Cancel control calling
// onQuit, and writes what a post brought: <p id="posted">, with the password box reported as
// "pw=<length>" only.
//
//   quotes=1  the page in the language "PT.QT", whose translations of "_sPrint_Template_File",
//             "_sPlease_specify_payment_type" and "_sSave_the_final_document" hold quotes of both
//             kinds, an ampersand and a "<" (added to the resources on first use).

#include "doctoolbar.h"

#include "company.h"
#include "controls.h"

#include "systables.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"

#include "document_host.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kTranslations[][2] = {
    {"Print_Template_File", "Modelo \"A\" d'impressao & <b>"},
    {"Please_specify_payment_type", "Falta o \"tipo\" d'pagamento & <i>"},
    {"Save_the_final_document", "Gravar o \"final\"? d'vez & <u>"},
};

bool UseQuotesLanguage(CMyDB& db)
{
    if (!db.Execute("CREATE TABLE IF NOT EXISTS %s (res_lang CHAR(10), res_rid CHAR(200), res_data TEXT)",
                    GetResourcesTable()))
        return false;
    for (const auto& [identifier, text] : kTranslations)
        if (!db.ExistAny("%s WHERE res_lang='PT.QT' AND res_rid='%s'", GetResourcesTable(), identifier) &&
            !db.Execute("INSERT INTO %s VALUES ('PT.QT', '%s', '%s')", GetResourcesTable(), identifier,
                        db.EscapeSQLString(text).c_str()))
            return false;
    SetStringsDB(&db);
    qvStringAvailable(true);
    SetLangID("PT.QT");
    return true;
}

// The print choices are read from and kept in the user's and the company's profiles, whose tables a
// browser test's database lacks.
bool LayOutProfileTables()
{
    CSysUserProfile user;
    CSysCompProfile company;
    return user.CheckSQLTable() && company.CheckSQLTable();
}

void WritePosted()
{
    if (!PresentInCGI("bFmDat"))
        return;
    std::string password;
    GetCGIString("doc_pw", password);
    cgiout("<p id=\"posted\">save=%d cancel=%d pay=", ButtonClicked("_aSave") ? 1 : 0,
           ButtonClicked("sCancel") ? 1 : 0);
    EscapeHTML(GetCGIValue("dhd_pay_type"));
    cgiout(" pw=%zu</p>", password.size());
}

// The form fields the toolbar's client functions look at, and the request's own parameters, so
// that a post of the page draws it again.
void WriteFormFields()
{
    for (const char* name : {"typcod", "askpw", "quotes"})
        cgiHiddenInput(name, GetCGIValue(name));
    cgiouts("<p><select id=\"dhd_pay_type\" name=\"dhd_pay_type\"><option value=\"\"></option>"
            "<option value=\"NU\">NU</option></select></p>");
    cgiouts("<p><input type=\"text\" id=\"dci_reason\" name=\"dci_reason\" value=\"\" /></p>");
    CAppStatus::AddInputCheckCode("if (misseD('dci_reason',0)) { reqD('Reason','dci_reason'); bRet= false; }");
    DrawControlHandled("sCancel", nullptr, "onclick", nullptr, nullptr, "return onQuit()");
}

class CToolbarHost : public CDocumentTestHost {
public:
    CToolbarHost() : CDocumentTestHost("toolbar_host") {}

    bool Run() override
    {
        CAppStatus::AddClientScript("print.js");
        WritePosted();
        CPrintableDocument doc(etCustomer, nullptr);
        ser_stru series{};
        const unsigned long id = static_cast<unsigned long>(GetCGILong("doc"));
        CSysCompany* company = GetCompany();
        if (id != 0) {
            // What the road does first: the company record (a browser test's database has none).
            if (!company->RowLoad("rfi>0"))
                return false;
            company->Initialize();
            if (!doc.LoadObject(id) || !doc.GetDocSeries(series))
                return false;
        } else {
            std::strncpy(series.ser_typcod, GetCGIValue("typcod"), sizeof series.ser_typcod - 1);
        }
        WriteFormFields();
        CDocToolbar toolbar(series, doc);
        // Cancel first, as on the edit page: the form's default button is not Save.
        toolbar.AddCancel();
        toolbar.AddSpacer();
        if (GetCGILong("askpw") != 0 || std::atol(company->GetStr("cmp_s_docpw")) != 0)
            toolbar.AddPassword();
        const std::string save = SaveClickCode(series.ser_typcod);
        toolbar.AddControlHandled("_aSave", "save.png", "onclick", nullptr, nullptr, save.c_str());
        toolbar.AddSpacer();
        toolbar.AddPrintControl(nullptr, true);
        toolbar.AddPrintOptions();
        toolbar.RenderToolbar();
        // What the road does after the answer: the print choices taken stay for the next request.
        UserProfile.Save();
        CompanyProfile.Save();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartDocumentProgram("toolbar_host", argc, argv))
        return cgi_exit;
    CToolbarHost app;
    const int status = ServeTestPage(
        app, [](CMyDB& db) { return LayOutProfileTables() && (GetCGILong("quotes") == 0 || UseQuotesLanguage(db)); });
    SetStringsDB(nullptr);
    return status;
}
