#pragma once
// The set-up wizards of a company database and the message page shown between creation steps.
//
//   CSetupWizard        the wizard (no name) with the company record form and the creation flag
//   CSetupWizardPage    a page over a template of the "html" folder: company, user and page variables
//   CFirstTimePage      the first-time wizard: company identity, then the first user; also the
//                       message page (number 4)
//   CPasswordPage       the password wizard: a new password for the first user
//   CConfigWizardPage   the configuration wizard: company details, formats, default tax, exempt
//                       reason, document logo and the print settings of the invoice series
//   CSetupSeriesForm    the invoice series form with the print-option lists
//   RunFirstTimeWizard, ShowSetupMessage, RunPasswordWizard, RunConfigurationWizard, AppendQueryParam
//
// Templates: "kelm_config12.html" and "kelm_config13f.html" (first-time), "kelm_config11.html" and
// "kelm_config15.html" (password), "kelm_config30.html" and "kelm_config31.html" (configuration),
// "kelm_config14.html" (message page). Values of the other pages travel as hidden fields, written
// HTML-escaped; a password is never written into a page.

#include "companyform.h"

#include "doctypes.h"
#include "systables.h"

#include "options.h"
#include "screenkit.h"

#include <string>

class CSetupWizard : public CWizardManager {
public:
    explicit CSetupWizard(bool creating);
    CCompanyForm& Company() { return m_Company; }
    bool Creating() const { return m_bCreating; }

private:
    CCompanyForm m_Company;
    bool m_bCreating;
};

class CSetupWizardPage : public CWizardPageRender {
public:
    CSetupWizardPage(CSetupWizard& wizard, int page, const char* templateName, bool creating);

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    void OnDisplayForm() override;                    // the lists of the company and user fields
    bool OnInitializePage() override;                 // new company and user rows
    bool OnWizardNext() override;                     // a Portuguese company keeps Portuguese
    const char* WizardNextOnClickHandler() override;  // "return CheckForm2(<page>)"
    void OnFormData() override;                       // the posted company and user fields

    CSetupWizard& Wizard() { return m_Wizard; }
    CSysUser& Users() { return m_Users; }
    int Page() const { return m_nPage; }

protected:
    // The hidden fields that carry the other pages' values.
    virtual void HiddenFields();
    // "label" or "data" of a column of the company form or of the user table.
    static void DrawField(CKelmTable& table, const char* name, bool label);

    CSetupWizard& m_Wizard;
    CSysUser m_Users;
    std::string m_sWork1, m_sWork2;
    COptions m_List1, m_List2;
    int m_nPage;
    bool m_bCreating;
    bool m_bOnce = false;

private:
    // Handlers of the variables' table.
    bool DrawEmailMessage(const char* name, bool doubleDollar, bool query);
    bool DrawPageTitle(const char* name, bool doubleDollar, bool query);
    bool DrawDatabase(const char* name, bool doubleDollar, bool query);
    bool DrawUserField(const char* name, bool doubleDollar, bool query);
    bool DrawF3(const char* name, bool doubleDollar, bool query);
    bool DrawEmailConfirmation(const char* name, bool doubleDollar, bool query);
    bool DrawHiddenFields(const char* name, bool doubleDollar, bool query);
    bool DrawLanguageSelect(const char* name, bool doubleDollar, bool query);

    std::string m_sHandler;
};

class CFirstTimePage : public CSetupWizardPage {
public:
    using CSetupWizardPage::CSetupWizardPage;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    void OnDisplayForm() override;                    // hidden `cmp_country0`
    void OnFormData() override;                       // with the read-only rules of the pages
    const char* WizardFinishText() override { return "_aContinue"; }
};

class CPasswordPage : public CFirstTimePage {
public:
    using CFirstTimePage::CFirstTimePage;
    bool OnInitializePage() override;                 // the first user, in modify mode
    void OnDisplayForm() override;                    // focus, hidden `dbinit` 3 and `usr_code`
    bool OnWizardNext() override;                     // stores the new password (page 1)
    bool OnWizardFinish() override;
    void OnFormData() override {}
};

// The invoice series with the print-option lists of its type.
class CSetupSeriesForm : public CDocumentSeries {
public:
    bool OnAddOptions(const char* name, COptions& options) override;
};

class CConfigWizardPage : public CFirstTimePage {
public:
    CConfigWizardPage(CSetupWizard& wizard, int page, const char* templateName);

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    bool OnInitializePage() override;                 // the company row
    bool OnWizardNext() override;                     // company record and rates
    bool OnWizardFinish() override;                   // clears "FirstTimeConfig"
    void OnDisplayForm() override;                    // with the series lists
    void OnFormData() override;                       // the configuration save
    const char* WizardFinishText() override { return "_sFinish"; }

    // The installed invoice template found for the posted model ("" when none).
    const std::string& InstalledTemplate() const { return m_sTemplateFound; }

protected:
    void HiddenFields() override {}

private:
    // Handlers of the variables' table.
    bool DrawModifyAll(const char* name, bool doubleDollar, bool query);
    bool DrawPreview(const char* name, bool doubleDollar, bool query);
    bool DrawCustomTemplateWarning(const char* name, bool doubleDollar, bool query);
    bool DrawDefaultTax(const char* name, bool doubleDollar, bool query);
    bool DrawLogoFile(const char* name, bool doubleDollar, bool query);
    bool DrawFormatSelect(const char* name, bool doubleDollar, bool query);
    bool DrawTaxReasons(const char* name, bool doubleDollar, bool query);
    bool DrawCarriedTax(const char* name, bool doubleDollar, bool query);

    bool LoadInvoiceSeries();
    std::string PrintQuery() const;

    CSetupSeriesForm m_Series;
    std::string m_sTemplateFound;
    bool m_bFirstTime = false;                        // "FirstTimeConfig", read as each variable is drawn
};

// True while the first-time wizard still shows pages; false once it was finished.
bool RunFirstTimeWizard(bool initialize, CSetupWizard& wizard);
// The message page ("kelm_config14.html") with the text (a resource key or plain text).
void ShowSetupMessage(CSetupWizard& wizard, const char* text);
bool RunPasswordWizard(CSetupWizard& wizard);
bool RunConfigurationWizard();
// Appends "&<name>=" and the URL-encoded posted value of that field.
void AppendQueryParam(std::string& query, const char* name);
