// The automatic payments page: the ATM payment gateway's account and the direct-debit switch.
#include "paymentgateway.h"

#include "screenkit.h"
#include "templates.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kSection = "DEFAULT";
// The server's error number of a table that does not exist.
constexpr int kMissingTable = 1146;

// Sets a value of the section "DEFAULT" of the company profile; the current section is kept.
void SetDefaultCompanyProfileValue(const char* name, const char* value)
{
    const std::string current = CompanyProfile.GetSection();
    CompanyProfile.SetSection(kSection);
    CompanyProfile.Set(name, value);
    CompanyProfile.SetSection(current.c_str());
}

bool On(const std::string& value) { return !value.empty() && std::atol(value.c_str()) != 0; }

const char* Visibility(bool visible) { return visible ? "visibility:visible" : "visibility:hidden"; }

}  // namespace

std::string DefaultCompanyProfileValue(const char* name)
{
    const std::string current = CompanyProfile.GetSection();
    CompanyProfile.SetSection(kSection);
    const std::string value = CompanyProfile.Get(name);
    CompanyProfile.SetSection(current.c_str());
    return value;
}

PaymentGatewayPage::PaymentGatewayPage() : m_Config(nullptr) { m_bLoaded = m_Config.RowLoad(1ul); }

bool PaymentGatewayPage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = PaymentGatewayPage;
    static const CVarHandlers<Self> kVariables = {
        {"btnATM", &Self::DrawPreferencesButton},
        {"enable_sdd", &Self::DrawDirectDebitSwitch},
        {"cmp_cur", &Self::DrawCurrency},
        {"ep_entity", &Self::DrawEntity},
        {"preview", &Self::DrawPreview},
        {"amount", &Self::DrawAmount},
        {"ATM_enable", &Self::DrawReferencesVisibility},
        {"DDS_enable", &Self::DrawDirectDebitVisibility},
    };
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

bool PaymentGatewayPage::DrawPreferencesButton(const char*, bool, bool)
{
    DrawControl("_aATM_Preferences");
    return true;
}

bool PaymentGatewayPage::DrawDirectDebitSwitch(const char*, bool, bool)
{
    const bool ticked = On(DefaultCompanyProfileValue("enable_sdd"));
    cgiInput(ftCheckBox, "InpEd", "enable_sdd", "enable_sdd", true, 0, 0, 0, ticked ? "1" : "0", nullptr, nullptr);
    return true;
}

bool PaymentGatewayPage::DrawCurrency(const char*, bool, bool)
{
    if (CSysCompany* company = GetCompany())
        company->DrawFieldData("cmp_cur", false, false, nullptr);
    return true;
}

bool PaymentGatewayPage::DrawEntity(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(m_bLoaded ? m_Config.GetStr("epc_entity") : "").c_str());
    return true;
}

// The sample of a payment reference, drawn by a page object of its own.
bool PaymentGatewayPage::DrawPreview(const char*, bool, bool)
{
    PaymentGatewayPage preview;
    CGenericForm form(&preview, "auto-payments_preview.html", false);
    form.DoForm();
    return true;
}

bool PaymentGatewayPage::DrawAmount(const char*, bool, bool)
{
    cgiouts(fmtnum_Money(0, 0, CDecimal(0)));
    return true;
}

bool PaymentGatewayPage::DrawReferencesVisibility(const char*, bool, bool)
{
    cgiouts(Visibility(m_bLoaded && std::atol(m_Config.GetStr("epc_enable")) == 1));
    return true;
}

bool PaymentGatewayPage::DrawDirectDebitVisibility(const char*, bool, bool)
{
    cgiouts(Visibility(std::atol(DefaultCompanyProfileValue("enable_sdd").c_str()) == 1));
    return true;
}

void RunPaymentGatewaySettings(CEasypayGatewayConfig& config)
{
    if (AtHome())
        Session.SetN("epcConfig", 0);
    else if (ButtonClicked("_aATM_Preferences"))
        Session.SetN("epcConfig", 1);
    bool loaded = config.RowLoad(1ul);
    CMyDB* db = config.GetDatabase();
    if (!loaded && db && db->GetSQLErrorCode() == kMissingTable) {
        // As the table screens do: a table that is not there yet is created (with its row).
        loaded = config.CheckSQLTable() && config.RowLoad(1ul);
    }
    if (!loaded)
        TrackError(errProgram, "%s", qvString2(nullptr, "_sCannot_load_record"));

    if (Session.GetN("epcConfig") == 1 && !ButtonClicked("_aBack")) {
        // Only administrators reach this page: the module's own rights are not asked.
        VarSetBool("skipManagedPerms", true);
        CManagedForm form("epSetup", "kelm_config42.html", &config, nullptr, modeDetails);
        form.HasBack(true);
        form.ManageForm(AtHome());
        return;
    }
    Session.SetN("epcConfig", 0);
    if (FormDataSubmited()) {
        if (loaded && config.RowModifyLoaded()) {
            config.GetFormDataForColumn("epc_enable");
            // The profile follows the stored row only: a refused save leaves both as they were.
            if (config.RowSave()) {
                const std::string enabled = std::atol(config.GetStr("epc_enable")) == 1 ? "1" : "0";
                SetDefaultCompanyProfileValue("enable_epg", enabled.c_str());
            }
        }
        SetDefaultCompanyProfileValue("enable_sdd", On(GetCGIValue("enable_sdd")) ? "1" : "0");
    }
    config.EnableAllFields();
    PaymentGatewayPage page;
    CGenericForm form(&page, &config, "kelm_config41.html", false);
    form.DoForm();
}
