// Creating an empty company database and storing its first rows.

#include "dbsetup.h"

#include "companyform.h"
#include "printheader.h"
#include "sysprivileges.h"

#include "countries.h"
#include "params.h"
#include "systables2.h"

#include "company.h"
#include "numfmt.h"
#include "kelmmodule.h"

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

template <class Table>
void Make(CKelmModule& module, std::vector<std::unique_ptr<CKelmTable>>& tables)
{
    tables.push_back(std::make_unique<Table>(&module));
}

// The rate with two decimals and a point, as SQL and "DefaultVAT" take it (whatever the company's
// decimal mark).
std::string Rate2(const CDecimal& rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rate.ToDouble());
    return text;
}

// Whether a posted number is a plain non-negative decimal ("", digits with one point or comma).
bool PlainRate(const std::string& text)
{
    bool mark = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) continue;
        if ((c == '.' || c == ',') && !mark) { mark = true; continue; }
        return false;
    }
    return true;
}

}  // namespace

CDatabaseSetup::CDatabaseSetup()
{
    if (CQuorinDB::IsDatabaseAvailable()) {
        CParams::Restore("VersionID", m_sVersion);
        if (m_sVersion.empty()) m_sVersion = GetVersionID();
    }
}

bool CreateCompanyDatabase()
{
    CMyDB* db = GetDatabase();
    if (!db) return false;
    bool created = false;
    if (!db->OpenDatabase()) {
        ClearErrors();
        created = db->CreateDatabase(GetDatabaseName()) && db->OpenDatabase();
        if (!created) {
            TrackError(2, "%s %s", Text("_sCould_not_create_the_database"), GetDatabaseName());
            return false;
        }
    }
    CKelmModule module;
    std::vector<std::unique_ptr<CKelmTable>> tables;
    Make<CSysLog>(module, tables);
    Make<CSysParams>(module, tables);
    Make<CSysLanguages>(module, tables);
    Make<CSysSID>(module, tables);
    Make<CSysUserFile>(module, tables);
    Make<SysPrivTable>(module, tables);
    Make<CSysMenu>(module, tables);
    Make<CSysCurrency>(module, tables);
    Make<CSysExchange>(module, tables);
    Make<CTaxes>(module, tables);
    Make<CSysKeys>(module, tables);
    Make<CSysBatch>(module, tables);
    Make<CSysUserProfile>(module, tables);
    Make<CSysCompProfile>(module, tables);
    Make<CSysCompany>(module, tables);
    db->SetCreateFirstTable();
    // "CreatedByInit" tells a later failed step of this creation that the database is its own to drop.
    if (module.CheckSQLTables() && CParams::Save("FirstTimeConfig", 1) &&
        (!created || CParams::Save("CreatedByInit", 1)) &&
        (!IsQuorinUTF8() || CParams::Save("UTF8", 1)))
        return true;
    TellUser("%s: %s", Text("_sCould_not_populate_the_database"), GetDatabaseName());
    if (created) {
        // Only the database this request made is dropped; the name is the configured one, which
        // CreateDatabase accepted as a plain identifier.
        // Void: the population has already failed and says so; the drop only removes what this request made.
        (void)db->Execute("DROP DATABASE `%s`", GetDatabaseName());
        TrackErrorSet(false);
    }
    return false;
}

bool ApplyCountryDefaults(CKelmTable& company, CSysCurrency* currency, const char* language)
{
    const char* country = company.GetStr("cmp_country");
    const CountryConfigDataStructure* config = GetCountryConfiguration(country);
    if (!config) {
        TrackError(1, "%s (%s)", Text("_sInvalid_Country"), country);
        return false;
    }
    company.Set("cmp_s_salestax", config->salesTax ? 1 : 0);
    company.Set("cmp_s_taxid", config->taxIdRequired ? 1 : 0);
    if (!(language && config->language && std::strcmp(language, config->language) == 0)) {
        CParams::Save("uiLanguage", GetLangID());
        company.Set("cmp_lang", config->language);
        SetDocLangID(config->language);
    }
    SetDefaultTax(CDecimal(config->taxRate));
    CParams::Save("VATIDTextL", Text(config->taxIdLabelLong));
    CParams::Save("VATIDText", Text(config->taxIdLabel));
    CParams::Save("VATNameText", Text(config->taxName));
    if (currency) {
        currency->Set("cur_id", config->currencyCode);
        currency->Set("cur_name", config->currencyName);
        currency->Set("cur_spell", config->currencyPlural);
        currency->Set("cur_cents", config->centsName);
        currency->Set("ndec_disp", static_cast<long>(config->decimals));
        currency->Set("ndec_calc", static_cast<long>(config->decimals));
        currency->Set("cur_point", config->decimalMark);
    }
    const bool point = config->decimalMark && std::strcmp(config->decimalMark, ".") == 0;
    std::string stored;
    if (!CParams::Restore("cmp_num_fmt", stored) || stored.empty()) CParams::Save("cmp_num_fmt", point ? ".," : ",.");
    stored.clear();
    if (!CParams::Restore("cmp_date_fmt", stored) || stored.empty())
        CParams::Save("cmp_date_fmt", point ? "mm-dd-yyyy" : "yyyy-mm-dd");
    return true;
}

bool CreateFirstUser(CDatabaseSetup& setup)
{
    CSysUserFile& users = setup.Users();
    // An existing user is never replaced nor joined by a second "first" user.
    if (users.ExecCount("1=1") != 0) return true;
    std::string password;
    std::string confirm;
    GetCGIString("usr_pw", password);
    GetCGIString("Xusr_pw", confirm);
    if (password.empty() || password != confirm) {
        TrackError(1, "%s", Text("_eConfirm_Password"));
        return false;
    }
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)users.RowAdd();
    // The user's own fields as posted; profile, state and password are set below.
    for (CCol& column : users.GetCols()) {
        const std::string name = column.GetName();
        if (name == "rfi" || name == "usr_priv" || name == "usr_disabled" || name == "usr_pw" || name == "Xusr_pw") continue;
        std::string value;
        if (PresentInCGI(name.c_str()) && GetCGIString(name.c_str(), value)) users.Set(name.c_str(), value.c_str());
    }
    users.Set("usr_pw", FWEncrypt(password.c_str()).c_str());
    users.Set("Xusr_pw", "");
    users.Set("usr_priv", 1);
    users.Set("usr_disabled", "0");
    if (!users.RowSave()) {
        TrackError(2, "%s", Text(users.Title()));
        return false;
    }
    return true;
}

bool CreateBaseCurrency(CDatabaseSetup& setup)
{
    CSysCurrency& currency = setup.Currencies();
    currency.Set("cur_dft", "1");
    if (!currency.RowSave()) {
        TrackError(2, "%s", Text(currency.Title()));
        return false;
    }
    CSysExchange& exchange = setup.Exchange();
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)exchange.RowAdd();
    exchange.Set("exg_cur", currency.GetStr("cur_id"));
    exchange.Set("exg_rate", "1");
    if (!exchange.RowSave()) {
        TrackError(2, "%s", Text(exchange.Title()));
        return false;
    }
    return true;
}

bool CreateDefaultTaxes(CDatabaseSetup& setup, const char* exemptReason)
{
    std::string posted;
    GetCGIString("default_tax", posted);
    if (!PlainRate(posted)) {
        TrackError(1, "%s: %s", Text("_sInvalid_value"), posted.c_str());
        return false;
    }
    const CDecimal rate(posted.c_str());
    CTaxes& taxes = setup.Taxes();
    if (!rate.IsZero()) {
        const std::string text = Rate2(rate);
        const bool loaded = taxes.RowLoad(("tax=" + text).c_str());
        if (loaded) taxes.RowModifyLoaded();
        // Void: a refused add leaves nothing pending, so the save below is refused with its error.
        else (void)taxes.RowAdd();
        taxes.Set("tax_id", fmtnum(rate, 0, 2, 0x50));
        taxes.Set("tax_code", "NORM");
        taxes.Set("tax", rate);
        taxes.Set("tax_dft", "1");
        // A stored row that already reads so is kept as it is.
        if ((!loaded || taxes.HasData()) && !taxes.RowSave()) {
            TrackError(2, "%s", Text(taxes.Title()));
            return false;
        }
    }
    CParams::Save("DefaultVAT", Rate2(rate).c_str());
    const bool loaded = taxes.RowLoad("tax=0.00");
    if (loaded) taxes.RowModifyLoaded();
    // Void: a refused add leaves nothing pending, so the save below is refused with its error.
    else (void)taxes.RowAdd();
    taxes.Set("tax_id", fmtnum(CDecimal(), 0, 2, 0x50));
    taxes.Set("tax_code", "EXM");
    taxes.Set("tax", CDecimal());
    taxes.Set("tax_dft", "0");
    taxes.Set("tax_s_rsn", "1");
    taxes.Set("tax_reasons", exemptReason ? exemptReason : Text("_sAs_per_the_Legal_Precepts_below"));
    if ((!loaded || taxes.HasData()) && !taxes.RowSave()) {
        TrackError(2, "%s", Text(taxes.Title()));
        return false;
    }
    return true;
}

void SetCompanyPrintTexts(CCompanyForm& company)
{
    CSysCompany& record = company.GetCompanyTable();
    record.Copy(company);
    std::string header;
    std::string footer;
    BuildCompanyHeaderHtml(header, record);
    BuildCompanyFooterText(record, footer);
    company.Set("cmp_legal", header.c_str());
    company.Set("cmp_legal2", footer.c_str());
}

bool SaveCompanyRecord(CCompanyForm& company, CDatabaseSetup&)
{
    company.Set("cmp_s_industry", "GEN");
    company.Set("cmp_cur", GetDefaultCurrency());
    if (CParams::Restore("FirstTimeConfig") != 0)
        SetCompanyPrintTexts(company);
    if (!company.RowSave()) {
        TrackError(2, "%s", Text("_sCompany_Details"));
        return false;
    }
    return true;
}
