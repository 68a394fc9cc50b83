// A page of toolbars, menus and form fields on the application base, served to the browser tests.
// The request field "case" chooses the body:
//
//   case=form     a toolbar (controls and an input), a menu, and a form with a required text, an
//                 e-mail, a date, an amount and a drop-down that posts the form when it changes;
//                 a posted form is echoed in a div "posted"
//   case=inputs   a toolbar of inputs only (no lower part)
//   case=two      two toolbars in one page (only the first is written)
//
// "fmt" sets the company's date format. The body holds a "tbc2" place for the toolbar's lower part.

#include "basicapp.h"
#include "controls.h"
#include "formfield.h"
#include "kelmtable.h"
#include "menus.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "options.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include "test_page_host.h"

#include <string>

namespace {

class CControlsPage : public CBasicApp {
public:
    CControlsPage() : CBasicApp("controls_page", "") {}

    bool Run() override
    {
        cgiouts("<div id=\"tbc2\"></div>\n");
        std::string which = GetCGIValue("case");
        if (which == "inputs")
            return Inputs();
        if (which == "two")
            return TwoToolbars();
        return Form();
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sControls"; }
    const char* ScriptName() override { return "controls_page.cgi"; }
    bool Authenticate() override { return true; }

private:
    bool Form()
    {
        CToolbar toolbar;
        toolbar.DrawControl("_aSave", "print.png");
        toolbar.AddInput("find", nullptr, "_sFind");
        toolbar.DrawCancel();
        toolbar.Draw();

        CMenuBlock menu;
        menu.AddMenuItem("_aHome", "#home", true);
        menu.AddHandled("_aCheck", "document.getElementById('menuran').innerHTML='yes'; return false;");
        menu.DrawIt();
        cgiouts("<div id=\"menuran\"></div>\n");

        char name[31] = "";
        char mail[41] = "";
        CMyDateTime date(0u);
        CDecimal amount;
        COptions colours;
        colours.Add("0", "");
        colours.Add("r", "Red");
        colours.Add("g", "Green");
        CFormField nameField(ftText, 1, "nm", "_sName", fdtChar, name, sizeof name, 1, 0x31000);
        CFormField mailField(ftEmail, 2, "mail", "_sMail", fdtChar, mail, sizeof mail, 1, 0x31000);
        CFormField dateField(ftDate, 3, "dt", "_sDate", fdtDate, &date, 0, 1, 0x31000);
        CFormField amountField(ftAmount, 4, "amt", "_sAmount", fdtMoney, &amount, 0, 1, 0x31000);
        CFormField colourField(ftDropDown, 5, "colour", "_sColour", fdtChar, &colours, 10, 1,
                               0x31000 | dfSubmitOnChange);
        CFormField* fields[] = {&nameField, &mailField, &dateField, &amountField, &colourField};
        for (CFormField* field : fields) {
            field->SetEnable(true);
            field->GetFormData();
        }
        nameField.SetInputRequired(true);

        if (FormDataSubmited()) {
            std::string source = GetCGIValue("srcElementName");
            cgiout("<div id=\"posted\">nm=%s;mail=%s;dt=%s;amt=%s;colour=%s;cancel=%d;src=%s</div>\n", name, mail,
                   date.GetY4MD(), amount.ToString(2), colours.m_sSelected.c_str(), ButtonClicked("_aCancel") ? 1 : 0,
                   source.c_str());
        }
        for (CFormField* field : fields) {
            cgiout("<div class=\"fld\" id=\"row_%s\">", field->ID());
            field->DrawLabel();
            cgiouts(" ");
            field->DrawControl();
            cgiouts("</div>\n");
        }
        DrawControl2("_aSave", "_aSave");
        return true;
    }

    bool Inputs()
    {
        COptions sizes;
        sizes.Add("s", "Small");
        sizes.Add("l", "Large");
        CProtoToolbar toolbar;
        toolbar.AddInput("find", nullptr, "_sFind");
        toolbar.AddDropList("size", &sizes, "_sSize");
        toolbar.AddCheckbox("all", true, "_sAll");
        toolbar.RenderToolbar();
        return true;
    }

    bool TwoToolbars()
    {
        CProtoToolbar first;
        first.AddControl("_aFirst", "next.png");
        first.RenderToolbar();
        CProtoToolbar second;
        second.AddControl("_aSecond", "prev.png");
        second.RenderToolbar();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("controls_page", argc, argv))
        return cgi_exit;
    CControlsPage app;
    SetApp(&app);
    if (app.Start()) {
        SetDatabase(app.GetDatabase());
        // Set after the database was opened, so that these stay the company's settings.
        CParameters::SetParameter("cmp_date_fmt", *GetCGIValue("fmt") ? GetCGIValue("fmt") : "dd-mm-yyyy");
        CParameters::SetParameter("cmp_num_fmt", ",.");
        CParameters::SetLoaded();
        SetFormDataSubmited(GetCGILong("bFmDat") == 1618);
        CQuorinUser::m_nUserRFI = 1;   // menus are drawn for a signed-in user only
        app.Run();
        app.Finish();
    }
    SetDatabase(nullptr);
    SetApp(nullptr);
    finish_cgi();
    return 0;
}
