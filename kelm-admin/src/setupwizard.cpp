// The set-up wizards of a company database and the message page between creation steps.

#include "setupwizard.h"

#include "dbsetup.h"
#include "printheader.h"

#include "languagehelper.h"
#include "params.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"
#include "templates.h"
#include "toolbar.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// strncmp stops at the end of the shorter string, so a text shorter than the prefix does not
// match. With "cmp_" four characters are compared: "cmp_lang" matches, "cmp" does not.
bool Starts(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The company fields of the first page: read-only on the pages after it.
const char* const kIdentityColumns[] = {"cmp_taxid", "cmp_name", "cmp_lang", "cmp_country", "cmp_adr_1",
                                        "cmp_adr_2", "cmp_adr_3", "cmp_email", "cmp_phone"};
// The company fields the other pages carry on.
const char* const kCarriedCompany[] = {"F3", "cmp_email", "cmp_adr_1", "cmp_adr_2", "cmp_adr_3", "cmp_country",
                                       "cmp_taxid", "cmp_phone", "cmp_tax_region"};
// The password columns are left out on purpose of this list: what is listed here is written into
// the page as hidden inputs.
const char* const kCarriedUser[] = {"usr_code", "usr_name", "usr_email"};

// A hidden input whose value is written HTML-escaped (a posted value may hold anything).
void EscapedHidden(const char* name, const char* value)
{
    // The name goes into the markup as it is, twice, so pass plain identifiers; the value alone is
    // escaped. A null value is written as an empty one.
    cgiout("<input type=\"hidden\" id=\"%s\" name=\"%s\" value=\"%s\" />", name, name,
           HtmlEscaped(value ? value : "").c_str());
}

// Before the company database exists the user table's lookups (profiles, departments) find no
// table: while the first-time wizard runs on nothing, their failures are not recorded.
class QuietWithoutDatabase {
public:
    // The state is taken once, at construction. If the database becomes available while the object
    // lives, the destructor still undoes exactly what was done here.
    QuietWithoutDatabase() : m_bQuiet(!CQuorinDB::m_bDatabaseAvailable)
    {
        if (m_bQuiet) TrackErrorSet(false);
    }
    ~QuietWithoutDatabase()
    {
        // This switches recording on rather than restoring an earlier state. If two of these
        // objects overlap in time, the end of the inner one also ends the silence of the outer
        // one, so keep their scopes apart.
        if (m_bQuiet) TrackErrorSet(true);
    }
    // A copy would run the destructor a second time and switch the recording back on too early.
    QuietWithoutDatabase(const QuietWithoutDatabase&) = delete;
    QuietWithoutDatabase& operator=(const QuietWithoutDatabase&) = delete;

private:
    bool m_bQuiet;
};

// An empty text counts as no number, so a field that was not posted is refused as well. "12"
// passes; "1/2" and "-1" do not.
bool AllDigits(const std::string& text)
{
    if (text.empty()) return false;
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// True means that the path could be opened for reading at this moment; a file that exists but
// cannot be read counts as missing.
bool IsFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Opens the page's own form (the page frame's is switched off), with the hidden `dbinit`. A wizard
// opened by a link, not by its own form, starts at its first page: the wizards share their page key.
void OpenWizardForm(CWizardManager& wizard, bool initialize)
{
    if (!FormDataSubmited()) UserProfile.SetN(wizard.GetRID(), 0);
    VarSetBool("noForm", true);
    GetApp()->FormBegin("form1", "FORM", BuildQueryLine("form=1"));
    if (initialize) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[40];
        // Year, month and day take two digits each. tm_year counts from 1900 and tm_mon from 0, so
        // 5 March 2024 (124, 2, 5) becomes "240305".
        std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
        cgiHiddenInput("create", stamp);
    }
    cgiHiddenInput("dbinit", static_cast<long>(DatabaseInitialization()));
}

// The hidden fields have to come before the end of the form, because inputs outside it would not
// be posted with it.
void CloseWizardForm()
{
    GetApp()->FormHiddenFields();
    GetApp()->FormEnd();
}

}  // namespace

// ---- CSetupWizard ---------------------------------------------------------------------------------------------

CSetupWizard::CSetupWizard(bool creating) : CWizardManager(nullptr), m_Company(creating), m_bCreating(creating) {}

// ---- CSetupWizardPage -------------------------------------------------------------------------------------------

CSetupWizardPage::CSetupWizardPage(CSetupWizard& wizard, int page, const char* templateName, bool creating)
    : CWizardPageRender(wizard), m_Wizard(wizard), m_nPage(page), m_bCreating(creating)
{
    m_nID = page;
    // The pages are templates of the "html" folder, beside the includes folder.
    m_sTemplate = std::string("../html/") + templateName;
    m_sTitle = "_sDatabase_Initialization";
}

// Draws either the caption or the input of one column. A name that is no column of the table draws
// nothing, so a template may mention it without harm.
void CSetupWizardPage::DrawField(CKelmTable& table, const char* name, bool label)
{
    if (!table.GetCol(name)) return;
    if (label) {
        table.DrawFieldLabel(name);
        return;
    }
    // A password field is an empty input: a typed password is never written back into a page.
    const bool password = std::strcmp(name, "usr_pw") == 0 || std::strcmp(name, "Xusr_pw") == 0;
    // This blanks the value in the table row itself, not just in the page. Code that needs the
    // typed password has to read it before the field is drawn or take it from the post.
    if (password) table.Set(name, "");
    table.DrawFieldData(name, password, false, nullptr);
}

// Resolves a template variable in three steps: the table of named handlers, then the "cmp_" and
// "usr_" prefixes as columns of the company and the user, then the base class. The double-dollar
// form asks for the caption, the other for the input.
bool CSetupWizardPage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CSetupWizardPage;
    // The table holds member pointers and no object, so one static copy serves all pages.
    // "Xusr_pw" needs its own entry because the "usr_" prefix test does not match it.
    static const CVarHandlers<Self> kVariables = {
        {"emailmsg", &Self::DrawEmailMessage},
        {"pagetitle", &Self::DrawPageTitle},
        {"db", &Self::DrawDatabase},
        {"Xusr_pw", &Self::DrawUserField},
        {"F3", &Self::DrawF3},
        {"Xcmp_email", &Self::DrawEmailConfirmation},
        {"hfields", &Self::DrawHiddenFields},
        {"ui_lang", &Self::DrawLanguageSelect},
    };
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    if (Starts(name, "cmp_")) {
        DrawField(m_Wizard.Company(), name, doubleDollar);
        return true;
    }
    if (Starts(name, "usr_"))
        return DrawUserField(name, doubleDollar, query);
    return CWizardPageRender::RenderVar(name, doubleDollar, query);
}

bool CSetupWizardPage::DrawEmailMessage(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(Text("_sInvalid_email_address")).c_str());
    return true;
}

bool CSetupWizardPage::DrawPageTitle(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(Text(m_bCreating ? "_sInitializing_the_Software_for_your_Company" : "_sUpdating")).c_str());
    return true;
}

bool CSetupWizardPage::DrawDatabase(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(GetDBID()).c_str());
    return true;
}

// The user's columns and the password's confirmation; every one the page draws must be filled.
bool CSetupWizardPage::DrawUserField(const char* name, bool label, bool)
{
    // The column is made required when its input is drawn. One that appears just as a caption is
    // not, so a page cannot demand a field that it does not offer.
    if (!label) m_Users.SetRequired(name, true);
    DrawField(m_Users, name, label);
    return true;
}

bool CSetupWizardPage::DrawF3(const char*, bool label, bool)
{
    // Unlike the other fields, the label form writes the posted value itself and not a caption.
    // The input form is filled with the same value, so it survives a redraw.
    if (label)
        cgiouts(HtmlEscaped(GetCGIValue("F3")).c_str());
    else
        cgiInput(ftText, "InpEd", "F3", "F3", true, 0, 60, 60, HtmlEscaped(GetCGIValue("F3")).c_str(),
                 "autocomplete=\"off\"", nullptr);
    return true;
}

bool CSetupWizardPage::DrawEmailConfirmation(const char*, bool label, bool)
{
    if (label) {
        cgiouts(HtmlEscaped(Text("_sConfirm_Email")).c_str());
    } else {
        // The title is kept in a named string because the call below takes a pointer into it. The
        // input repeats the posted confirmation, so a page shown again does not lose it.
        const std::string title = HtmlEscaped(Text("_sPlease_confirm_the_Email_address"));
        cgiInput(ftText, "InpEd", "Xcmp_email", "Xcmp_email", true, 0, 60, 60,
                 HtmlEscaped(GetCGIValue("Xcmp_email")).c_str(), nullptr, title.c_str());
    }
    return true;
}

bool CSetupWizardPage::DrawHiddenFields(const char*, bool, bool)
{
    HiddenFields();
    return true;
}

bool CSetupWizardPage::DrawLanguageSelect(const char*, bool, bool)
{
    COptions languages;
    CLanguageHelper installed(languages);
    // The variable wins over the posted value, and the current language is the last resort.
    // CFirstTimePage::OnFormData sets the variable after a change of country, so the new country's
    // language shows even though the browser posted the old choice.
    const char* chosen = *VarGet("ui_lang") ? VarGet("ui_lang") : GetCGIValue("ui_lang");
    languages.m_sSelected = *chosen ? chosen : GetLangID();
    DropList("ui_lang", "ui_lang", &languages, 10, 0, -1);
    return true;
}

// Runs after the form data was read, since the lists are prepared for the values then in the rows.
// Only the user table is silenced; failures in the company's lists are still recorded.
void CSetupWizardPage::OnDisplayForm()
{
    // The drop-down fields offer their lists (and read-only ones are disabled) once the values are in.
    CCompanyForm& company = m_Wizard.Company();
    company.LoadFieldOptions();
    {
        QuietWithoutDatabase quiet;
        m_Users.LoadFieldOptions();
    }
}

// Page 1 writes the three user fields, page 2 the language and the company fields, and page 4 both
// groups. A field added to a template has to fit these lists, or its value is lost or posted
// twice.
void CSetupWizardPage::HiddenFields()
{
    // Each page carries the values that its own template does not show; the message page carries all.
    const bool companyPage = m_nPage == 1;
    const bool userPage = m_nPage == 2;
    if (companyPage) {
        // For Portugal the language field is read-only and therefore disabled, and browsers do not
        // post disabled controls. The hidden input supplies the value in its place.
        if (std::strcmp(m_Wizard.Company().GetStr("cmp_country"), "PT") == 0) EscapedHidden("cmp_lang", "PT");
    } else {
        EscapedHidden("cmp_lang", GetCGIValue("cmp_lang"));
    }
    if (!userPage)
        for (const char* name : kCarriedUser) EscapedHidden(name, GetCGIValue(name));
    if (!companyPage)
        for (const char* name : kCarriedCompany) EscapedHidden(name, GetCGIValue(name));
}

// Gives both tables a fresh row and then fills it from the post. The rows must be added first,
// because OnFormData writes into them.
bool CSetupWizardPage::OnInitializePage()
{
    CCompanyForm& company = m_Wizard.Company();
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)company.RowAdd();
    {
        QuietWithoutDatabase quiet;
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)m_Users.RowAdd();
    }
    if (m_nPage >= 1 && m_nPage <= 3) {
        company.SetMode(modeAdd);
        m_Users.SetMode(modeAdd);
    }
    OnFormData();
    return true;
}

void CSetupWizardPage::OnFormData()
{
    CCompanyForm& company = m_Wizard.Company();
    company.GetFormData();
    QuietWithoutDatabase quiet;
    m_Users.GetFormData();
    // A company without an e-mail address of its own takes the posted one of the user. This has to
    // follow GetFormData, which brings in the company's own value.
    if (!*company.GetStr("cmp_email")) company.Set("cmp_email", GetCGIValue("usr_email"));
}

// Reads the post again and checks the one rule between two fields; returning false keeps the user
// on the page. With country "PT" and language "EN" the language is set to "PT" and the error is
// reported, so the corrected page can be sent again.
bool CSetupWizardPage::OnWizardNext()
{
    OnFormData();
    CCompanyForm& company = m_Wizard.Company();
    if (m_nPage == 1 && std::strcmp(company.GetStr("cmp_country"), "PT") == 0 &&
        std::strcmp(company.GetStr("cmp_lang"), "PT") != 0) {
        company.Set("cmp_lang", "PT");
        SetDocLangID("PT");
        TrackError(errInvalidInput, "%s", Text("_sBase_Language_for_Portugal_has_to_be_Portuguese"));
        return false;
    }
    return true;
}

const char* CSetupWizardPage::WizardNextOnClickHandler()
{
    // The text is kept in a member because the caller gets a bare pointer, which stays valid until
    // the next call or the end of the page object. Page 2 gives "return CheckForm2(2)".
    m_sHandler = "return CheckForm2(" + std::to_string(m_nPage) + ")";
    return m_sHandler.c_str();
}

// ---- CFirstTimePage -----------------------------------------------------------------------------------------------

bool CFirstTimePage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // This test has to come before the base class, whose "cmp_" rule would otherwise take the name
    // and draw the column's own label in place of this caption.
    if (std::strcmp(name, "cmp_cur") == 0) {
        if (doubleDollar)
            cgiouts(HtmlEscaped(Text("_sBase_Currency")).c_str());
        else
            DrawField(m_Wizard.Company(), "cmp_cur", false);
        return true;
    }
    if (std::strcmp(name, "prod") == 0) {
        cgiouts(HtmlEscaped(VarGet("prodBrand")).c_str());
        return true;
    }
    if (std::strcmp(name, "pagetext") == 0) {
        // ShowSetupMessage puts the text into this variable before it draws the page. When it is
        // empty, the general initialization text is shown.
        const char* text = VarGet("pagetext");
        cgiouts(HtmlEscaped(Text(*text ? text : "_sDatabase_initialization")).c_str());
        return true;
    }
    return CSetupWizardPage::RenderVar(name, doubleDollar, query);
}

void CFirstTimePage::OnDisplayForm()
{
    CSetupWizardPage::OnDisplayForm();
    // Remembers the country with which the page was drawn. On the next post OnFormData compares it
    // with the chosen one, which is how a change of country is noticed.
    EscapedHidden("cmp_country0", m_Wizard.Company().GetStr("cmp_country"));
}

// Locks the identity fields after page 1, and on page 1 reacts to a new country. If the page was
// drawn with "ES" and "PT" comes back, cmp_country0 is "ES", the two differ, and the defaults of
// "PT" are applied.
void CFirstTimePage::OnFormData()
{
    CSetupWizardPage::OnFormData();
    CCompanyForm& company = m_Wizard.Company();
    if (m_nPage > 1) {
        for (const char* column : kIdentityColumns) company.SetReadonly(column, true);
        return;
    }
    const bool portugal = std::strcmp(company.GetStr("cmp_country"), "PT") == 0;
    // Set in both directions, so leaving Portugal makes the language editable again. The country
    // tested is the one just posted, as the base method has already filled the row.
    company.SetReadonly("cmp_lang", portugal);
    // Without the remembered country there is nothing to compare with, as on the first display or
    // when the post comes from another page. The defaults must not overwrite the values then.
    if (!FormDataSubmited() || !PresentInCGI("cmp_country0")) return;
    // A country chosen anew brings its defaults, and its language for the next drawing.
    if (std::strcmp(company.GetStr("cmp_country"), GetCGIValue("cmp_country0")) != 0 &&
        ApplyCountryDefaults(company)) {
        // Before the database exists the country's parameters cannot be stored yet; the creation
        // stores them again. Their failed writes are no news for the user.
        if (!CQuorinDB::m_bDatabaseAvailable) ClearErrors();
        SetDocLangID(company.GetStr("cmp_lang"));
        VarSet("ui_lang", company.GetStr("cmp_lang"));
    }
}

// ---- CPasswordPage ------------------------------------------------------------------------------------------------

bool CPasswordPage::OnInitializePage()
{
    // The condition is true for every row, so no particular user is asked for. With an empty table
    // the load fails and the page is refused.
    if (!m_Users.RowLoad("1=1")) return false;
    m_Users.RowModifyLoaded();
    m_Users.SetMode(modeModify);
    return true;
}

// The user code travels as a hidden field. The script tests that the input exists, so a template
// without a password field causes no script error.
void CPasswordPage::OnDisplayForm()
{
    m_Users.LoadFieldOptions();
    JavaBegin();
    cgiouts("var f=document.getElementById('usr_pw');if(f)f.focus();");
    JavaEnd();
    cgiHiddenInput("dbinit", "3");
    AddHiddenField(m_Users, "usr_code");
}

// Loads the user row anew, puts the posted values over it and saves it. False, after a missing
// row, an empty password or a refused save, keeps the user on the page.
bool CPasswordPage::OnWizardNext()
{
    if (!OnInitializePage()) return false;
    std::string password;
    std::string confirm;
    GetCGIString("usr_pw", password);
    GetCGIString("Xusr_pw", confirm);
    m_Users.Set("usr_pw", password.c_str());
    m_Users.Set("Xusr_pw", confirm.c_str());
    // The address is touched only when the form sent it; otherwise the stored one would be
    // replaced by an empty text.
    if (PresentInCGI("usr_email")) m_Users.Set("usr_email", GetCGIValue("usr_email"));
    // Saving belongs to page 1 alone, and an empty password stops here before anything is written.
    if (m_nPage != 1 || password.empty()) {
        TrackError(errInvalidInput, "%s", Text("_eConfirm_Password"));
        return false;
    }
    if (!m_Users.RowSave()) return false;
    TrackError(errInformation, "%s", Text("_sPassword_changed"));
    return true;
}

// Nothing is left to do here, because OnWizardNext has already saved the password.
bool CPasswordPage::OnWizardFinish() { return true; }

// ---- CSetupSeriesForm -------------------------------------------------------------------------------------------

bool CSetupSeriesForm::OnAddOptions(const char* name, COptions& options)
{
    static const struct {
        const char* column;
        int group;
    } kLists[] = {{"ser_p_lang", 0}, {"ser_p_model", 1}, {"ser_p_logo", 2}, {"ser_p_copies", 3}, {"ser_p_lines", 4}};
    for (const auto& list : kLists)
        if (std::strcmp(name, list.column) == 0) {
            CDocumentSeries::AddPrintOptions(GetStr("ser_typcod"), list.group, options);
            return true;
        }
    return false;
}

// ---- CConfigWizardPage ----------------------------------------------------------------------------------------------

CConfigWizardPage::CConfigWizardPage(CSetupWizard& wizard, int page, const char* templateName)
    : CFirstTimePage(wizard, page, templateName, false)
{
    // The key holds the decimal sign first and the grouping sign second: ",." writes 1930.5 as
    // "1.930,50". The keys are what gets stored; the second text is the sample shown to the user.
    m_List1.Add(",.", "1.930,50");
    m_List1.Add(".,", "1,930.50");
    m_List2.Add("yyyy-mm-dd", "2011-12-31");
    m_List2.Add("mm-dd-yyyy", "12-31-2011");
    m_List2.Add("dd/mm/yyyy", "31/12/2011");
    m_List2.Add("dd-mm-yyyy", "31-12-2011");
    // The model names a folder: only a number may become part of a path.
    const std::string model = GetCGIValue("ser_p_model");
    if (!AllDigits(model)) return;
    // The first file found wins. For model 12 the order is documents/12, documents, then 12 inside
    // the folder of this database, then that folder itself. A template found this way locks the
    // model field and is named in the warning of DrawCustomTemplateWarning.
    const std::string root = DirPath(dirRoot);
    for (const std::string& folder : {root + "/documents", root + "/documents/" + GetDBID()})
        for (const std::string& file : {folder + "/" + model + "/doc_template_inv.html", folder + "/doc_template_inv.html"})
            if (m_sTemplateFound.empty() && IsFile(file)) m_sTemplateFound = file;
    if (!m_sTemplateFound.empty()) m_Series.SetReadonly("ser_p_model", true);
}

// Loads the "Ic" series in the document language and opens it for change. False means that there
// is none: OnFormData then starts a new row, while OnWizardNext treats it as an error.
bool CConfigWizardPage::LoadInvoiceSeries()
{
    const std::string language = GetDatabase()->EscapeSQLTextData(GetDocLangID());
    const std::string where = "ser_typcod='Ic' AND ser_c_mnu_u<>'0' AND ser_lang='" + language + "'";
    if (!m_Series.RowLoad(where.c_str())) return false;
    m_Series.RowModifyLoaded();
    m_Series.SetMode(modeModify);
    return true;
}

// The configuration works on an existing company, so an empty table refuses the page. The row has
// to be loaded before OnFormData, which opens the loaded row for change.
bool CConfigWizardPage::OnInitializePage()
{
    CCompanyForm& company = m_Wizard.Company();
    if (!company.RowLoad("1=1")) return false;
    OnFormData();
    return true;
}

// Prepares the fields for each display and, when the page's own form was posted with qsetup, also
// saves the company, the formats and the chosen button's action. Errors go to the error list, as
// the method returns nothing.
void CConfigWizardPage::OnFormData()
{
    CCompanyForm& company = m_Wizard.Company();
    const bool firstTime = CParams::Restore("FirstTimeConfig") != 0;
    company.RowModifyLoaded();
    company.SetMode(modeModify);
    for (const char* column : {"cmp_taxid", "cmp_name", "cmp_lang", "cmp_country"}) company.SetReadonly(column, true);
    // The sales tax and the tax region can be set during the first configuration only. The copy
    // loop further down skips the same two columns, so a hand-made post cannot change them either.
    if (!firstTime) {
        company.SetReadonly("cmp_s_salestax", true);
        company.SetReadonly("cmp_tax_region", true);
    }
    std::string format;
    CParams::Restore("cmp_date_fmt", format);
    m_List2.m_sSelected = format;
    format.clear();
    CParams::Restore("cmp_num_fmt", format);
    m_List1.m_sSelected = format;
    if (!LoadInvoiceSeries()) {
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)m_Series.RowAdd();
        m_Series.SetMode(modeAdd);
    }
    m_Series.GetFormData();
    // Everything above prepares the display; everything below writes. A plain view, a post without
    // qsetup or a row that may not be changed ends here.
    if (!FormDataSubmited() || GetCGILong("qsetup") == 0 || !company.RowCanModify()) return;

    // Both values are copied before the row is changed, to tell afterwards whether the country or
    // the language became different.
    const std::string country = company.GetStr("cmp_country");
    const std::string language = company.GetStr("cmp_lang");
    // The language is read-only here (a Portuguese company keeps Portuguese): it is not taken from a post.
    for (const char* column : {"cmp_adr_1", "cmp_adr_2", "cmp_adr_3", "cmp_state", "cmp_email", "cmp_www", "cmp_phone",
                               "cmp_fax", "cmp_regid", "cmp_regno", "cmp_eaccode", "cmp_capital", "cmp_s_salestax",
                               "cmp_tax_region"})
        if (PresentInCGI(column) && (firstTime || (std::strcmp(column, "cmp_s_salestax") != 0 &&
                                                    std::strcmp(column, "cmp_tax_region") != 0)))
            company.Set(column, GetCGIValue(column));
    if (PresentInCGI("cmp_country") && country != GetCGIValue("cmp_country")) {
        if (!firstTime) {
            TrackError(errInvalidInput, "%s", Text("_sCannot_change_the_country_here"));
        } else {
            company.Set("cmp_country", GetCGIValue("cmp_country"));
            // When the defaults cannot be applied, the old country is put back, so the save below
            // does not store a country without its settings. With "ES" stored and a refused "XX"
            // posted, the row holds "ES" again.
            if (!ApplyCountryDefaults(company, nullptr, GetDocLangID())) {
                company.Set("cmp_country", country.c_str());
                TrackError(errInvalidInput, "%s", Text("_sCountry"));
            }
        }
    }
    // The language can differ here because the country's defaults may have changed it; the
    // document language then follows.
    if (language != company.GetStr("cmp_lang")) SetDocLangID(company.GetStr("cmp_lang"));
    // The logo is handled before the row is saved. A failure returns at once and leaves the
    // company, the formats and the series unsaved.
    if (GetCGILong("doclogoflg") != 0) {
        CFormField* logo = company.GetFormField("cmp_logo_doc");
        if (!logo || !SaveLogoFile(*logo, "doclogo_")) {
            TrackError(errProgram, "%s", Text("_sLogo"));
            return;
        }
    }
    if (firstTime)
        SetCompanyPrintTexts(company);
    if (!company.RowSave()) {
        TrackError(errProgram, "%s", Text("_sCompany_Details"));
        return;
    }
    company.RowModifyLoaded();
    // Save stands to the left of the && below, so the second format is still tried when the first
    // one failed, and a single failure is enough to report.
    bool stored = true;
    for (const char* name : {"cmp_num_fmt", "cmp_date_fmt"}) {
        const COptions& list = std::strcmp(name, "cmp_num_fmt") == 0 ? m_List1 : m_List2;
        const char* posted = GetCGIValue(name);
        // Only a format the list offers is stored.
        if (*posted && list.LookupKeyUnsafe(posted)) stored = CParams::Save(name, posted) && stored;
    }
    if (!stored) TrackError(errProgram, "%s", Text("_sCompany_Parameters"));
    // Builds one SET list from the series row, which already holds the posted settings, such as
    // ser_p_lines='20',ser_p_copies='2' and so on. The comma is left out before the first column,
    // and each value is escaped.
    if (ButtonClicked("_aModify_All")) {
        CMyDB* db = GetDatabase();
        std::string set;
        for (const char* column : {"ser_p_lines", "ser_p_copies", "ser_p_model", "ser_p_logo"})
            set += std::string(set.empty() ? "" : ",") + column + "='" +
                   db->EscapeSQLTextData(m_Series.GetStr(column)) + "'";
        const std::string lang = db->EscapeSQLTextData(GetDocLangID());
        // Void: this copies the print settings to the other series; a failure is in the error list, which the page
        // shows.
        (void)db->Execute("UPDATE doc_series SET %s WHERE ser_ent='c' AND ser_c_mnu_u<>'0' AND ser_lang='%s'",
                          set.c_str(), lang.c_str());
    }
    if (ButtonClicked("_aPrint")) {
        // The query is passed as an argument to "%s" because its URL-encoded values contain
        // percent signs, which would be read as conversions in a format string.
        std::string link = BuildQueryLine("%s", PrintQuery().c_str());
        // The link goes into a script and not into an attribute, where entities such as &amp;
        // would stay as they are and break the parameters.
        RemoveHTMLEntities(link);
        JavaBegin();
        cgiout("qvPrint('%s');", ScriptString(link.c_str()).c_str());
        JavaEnd();
    }
}

// Builds the address of a sample print from the settings posted now, saved or not. The encoded
// settings are joined after strfmt has run, so a "%20" in them is not taken for a conversion.
std::string CConfigWizardPage::PrintQuery() const
{
    std::string settings;
    for (const char* name : {"ser_p_lines", "ser_p_copies", "ser_p_model", "ser_p_logo"}) AppendQueryParam(settings, name);
    return std::string(strfmt("%s?app=/%d&wDoc=1&enttype=%c&doc_preview=%c&print=1", VarGet("menuMain"), 60, 'c', 'I')) +
           settings + "&bFmDat=1618";
}

// Loads the stored company again and completes it. Page 1 needs an invoice series and also creates
// the taxes the first time, page 2 only saves the company, and other pages pass.
bool CConfigWizardPage::OnWizardNext()
{
    CDatabaseSetup setup;
    CCompanyForm& company = m_Wizard.Company();
    if (!company.RowLoad("1=1")) return false;
    company.RowModifyLoaded();
    if (m_nPage == 1) {
        if (!LoadInvoiceSeries()) {
            TrackError(errProgram, "%s (%s)", Text("_sNo_Series_for_Invoice"), GetDocLangID());
            return false;
        }
        bool done = SaveCompanyRecord(company, setup);
        // The taxes are created only after the company was saved, and only during the first
        // configuration. Empty reasons are passed on as null.
        if (done && CParams::Restore("FirstTimeConfig") != 0) {
            std::string reasons;
            GetCGIString("tax_reasons", reasons);
            done = CreateDefaultTaxes(setup, reasons.empty() ? nullptr : reasons.c_str());
        }
        if (!done) TrackError(errInvalidInput, "%s", Text("_sCompany_Details"));
        return done;
    }
    if (m_nPage == 2) {
        if (SaveCompanyRecord(company, setup)) return true;
        TrackError(errInvalidInput, "%s", Text("_sCompany_Details"));
        return false;
    }
    return true;
}

void CConfigWizardPage::OnDisplayForm()
{
    CFirstTimePage::OnDisplayForm();
    m_Series.LoadFieldOptions();
}

// Ends the first configuration. From then on the tax fields are read-only and the button that sets
// all documents appears, because these depend on the same parameter.
bool CConfigWizardPage::OnWizardFinish()
{
    if (CParams::Restore("FirstTimeConfig") != 0) CParams::Save("FirstTimeConfig", "0");
    return true;
}

// Series columns and the handlers below come before the base classes. That order lets the two
// formats escape the "cmp_" rule and replaces the base's hidden fields by the carried tax rate.
bool CConfigWizardPage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CConfigWizardPage;
    static const CVarHandlers<Self> kVariables = {
        {"save_alldocs", &Self::DrawModifyAll},
        {"doc_preview", &Self::DrawPreview},
        {"errCustom", &Self::DrawCustomTemplateWarning},
        {"default_tax", &Self::DrawDefaultTax},
        {"cmp_logo_draw_doc", &Self::DrawLogoFile},
        {"cmp_num_fmt", &Self::DrawFormatSelect},
        {"cmp_date_fmt", &Self::DrawFormatSelect},
        {"tax_reasons", &Self::DrawTaxReasons},
        {"hfields", &Self::DrawCarriedTax},
    };
    // Read again for each variable, so the handlers called from here see the current state of the
    // parameter.
    m_bFirstTime = CParams::Restore("FirstTimeConfig") != 0;
    if (Starts(name, "ser_")) {
        DrawField(m_Series, name, doubleDollar);
        return true;
    }
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CFirstTimePage::RenderVar(name, doubleDollar, query);
}

// Once the first configuration is done, a series' settings can be given to every document.
bool CConfigWizardPage::DrawModifyAll(const char*, bool label, bool)
{
    if (m_bFirstTime) return true;
    if (label) {
        cgiouts(HtmlEscaped(Text("_sSet_for_all_Documents")).c_str());
        if (DiagnosticsMode()) cgiouts(HtmlEscaped(m_Series.GetStr("ser_id")).c_str());
    } else {
        DrawControl2("_aModify_All");
    }
    return true;
}

bool CConfigWizardPage::DrawPreview(const char*, bool, bool)
{
    DivBegin("#doc_prev");
    // The frame loads the same print as the print button, with noPrinter added. As there, the
    // query is passed through "%s" to protect its percent signs.
    const std::string source = BuildQueryLine("%s", (PrintQuery() + "&noPrinter=1").c_str());
    cgiout("<iframe id=\"doc_prev1\" name=\"doc_prev1\" src=\"%s\"></iframe>", source.c_str());
    DivEnd();
    DrawControl2("_aRefresh");
    cgiouts("&nbsp;");
    DrawControl2("_aPrint");
    return true;
}

bool CConfigWizardPage::DrawCustomTemplateWarning(const char*, bool, bool)
{
    if (!m_sTemplateFound.empty())
        cgiout("%s: %s<br>%s", HtmlEscaped(Text("_sWarning")).c_str(),
               HtmlEscaped(Text("_sA_personalized_template_is_installed")).c_str(),
               HtmlEscaped(m_sTemplateFound.c_str()).c_str());
    return true;
}

// The posted rate, else the stored default, else the country's; a negative one shows as 0.
bool CConfigWizardPage::DrawDefaultTax(const char*, bool, bool)
{
    std::string value = GetCGIValue("default_tax");
    if (value.empty()) value = GetDefaultTax().ToString(2);
    if (value.empty()) value = VarGet("defaultVAT");
    // Only the first character is tested, so "-1.00" becomes "0". An empty value is left empty.
    if (!value.empty() && value[0] == '-') value = "0";
    cgiInput(ftText, "InpEd", "default_tax", "default_tax", m_bFirstTime, 0, 6, 6, HtmlEscaped(value.c_str()).c_str(),
             nullptr, nullptr);
    return true;
}

bool CConfigWizardPage::DrawLogoFile(const char*, bool, bool)
{
    // The sample name stands when no logo file of this database is found. The extensions are tried
    // in order, so with both a gif and a png present the gif is shown.
    std::string found = "doclogo_sample.gif";
    for (const char* extension : {"gif", "jpg", "png", "bmp"}) {
        const std::string file = std::string("doclogo_") + GetDBID() + "." + extension;
        if (IsFile(DirPath(dirImages, file.c_str()))) {
            found = file;
            break;
        }
    }
    cgiouts(HtmlEscaped(found.c_str()).c_str());
    return true;
}

bool CConfigWizardPage::DrawFormatSelect(const char* name, bool label, bool)
{
    // One handler serves both formats, and the variable's name decides which list is drawn. It is
    // also the name of the input, under which OnFormData looks for the posted key.
    const bool number = std::strcmp(name, "cmp_num_fmt") == 0;
    COptions& list = number ? m_List1 : m_List2;
    if (label)
        cgiouts(HtmlEscaped(Text(number ? "_sNumber_Format" : "_sDate_Format")).c_str());
    else
        DropList(name, name, &list, 12, 0, -1);
    return true;
}

// The exemption reasons of the zero rate, its row made when missing; editable only the first time.
bool CConfigWizardPage::DrawTaxReasons(const char*, bool label, bool)
{
    // The row is local and serves the drawing; nothing is saved here. The posted text reaches the
    // taxes through OnWizardNext, which hands it to CreateDefaultTaxes.
    CTaxes taxes;
    if (taxes.RowLoad("tax=0.00")) {
        taxes.RowModifyLoaded();
        taxes.SetMode(modeModify);
    } else {
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)taxes.RowAdd();
        taxes.SetMode(modeAdd);
    }
    if (!*taxes.GetStr("tax_reasons")) taxes.Set("tax_reasons", Text("_sAs_per_the_Legal_Precepts_below"));
    taxes.SetReadonly("tax_reasons", !m_bFirstTime);
    DrawField(taxes, "tax_reasons", label);
    return true;
}

// The rate posted on the first page travels with the later ones.
bool CConfigWizardPage::DrawCarriedTax(const char*, bool, bool)
{
    // Page 1 has its own input for the rate, so a hidden one there would post the name twice.
    if (m_nPage > 1 && PresentInCGI("default_tax")) EscapedHidden("default_tax", GetCGIValue("default_tax"));
    return true;
}

// ---- The wizards ----------------------------------------------------------------------------------------------------

bool RunFirstTimeWizard(bool initialize, CSetupWizard& wizard)
{
    CFirstTimePage company(wizard, 1, "kelm_config12.html", initialize);
    CFirstTimePage user(wizard, 2, "kelm_config13f.html", initialize);
    OpenWizardForm(wizard, initialize);
    const bool finished = wizard.HandleWizardPages();
    CloseWizardForm();
    return !finished;
}

// Draws a single page outside the wizard's own page handling, so the rows are added and filled by
// hand here. Number 4 is neither the company nor the user page, which makes HiddenFields carry all
// the values.
void ShowSetupMessage(CSetupWizard& wizard, const char* text)
{
    VarSet("pagetext", text ? text : "");
    CFirstTimePage page(wizard, 4, "kelm_config14.html", wizard.Creating());
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)wizard.Company().RowAdd();
    (void)page.Users().RowAdd();
    page.OnFormData();
    CGenericForm form(&page, page.TemplateFile(), false);
    form.DoForm();
}

// Page 1 asks for the password and saves it, and page 2 follows. The result has the same sense as
// in RunFirstTimeWizard: true while there is still a page to show.
bool RunPasswordWizard(CSetupWizard& wizard)
{
    CPasswordPage first(wizard, 1, "kelm_config11.html", false);
    CPasswordPage second(wizard, 2, "kelm_config15.html", false);
    OpenWizardForm(wizard, false);
    const bool finished = wizard.HandleWizardPages();
    CloseWizardForm();
    return !finished;
}

bool RunConfigurationWizard()
{
    // The wizard is declared before its pages, which keep a reference to it, and is therefore
    // destroyed after them.
    CSetupWizard wizard(false);
    CConfigWizardPage first(wizard, 1, "kelm_config30.html");
    CConfigWizardPage second(wizard, 2, "kelm_config31.html");
    OpenWizardForm(wizard, false);
    const bool finished = wizard.HandleWizardPages();
    CloseWizardForm();
    if (finished) return false;
    // The way back to the main menu is offered only outside database initialization, and only
    // while the wizard is still open.
    if (DatabaseInitialization() == 0) {
        CProtoToolbar toolbar;
        toolbar.AddMenuItem("_sMain_Menu", BuildQueryLine("%s?home=1", VarGet("menuMain")), "home.png");
        toolbar.RenderToolbar();
    }
    return true;
}

// Appends "&name=value" with the posted value URL-encoded. A field that was not posted still gives
// "&name=", and the leading "&" means that the address needs a first parameter before it.
void AppendQueryParam(std::string& query, const char* name)
{
    std::string value = GetCGIValue(name);
    URLEncodeString(value);
    query += std::string("&") + name + "=" + value;
}
