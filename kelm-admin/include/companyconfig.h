#pragma once
// The company configuration page of the administration ("sapp" = "sys_company", template
// "www/includes/kelm-config3.html"): the company record and the company-wide settings beside it.
//
//   CCompanyConfigForm  the page object: the company record form (in the add mode so that its
//                       fields are editable), the currency form, the radio group "doc_option" and
//                       the page's own fields
//   LoadCompanyConfig   the company row 1, the posted values and an uploaded listings image
//   SaveCompanyConfig   the record (the 57 columns of SavedColumns), the parameters and the
//                       customer terms and zones lists
//   DrawCompanyConfig   the page, posting to itself with "cfgwiz4" = 1
//   RunCompanyConfig    one request of the page (the dispatcher's branch)
//
// Stored beside the record: parameters cmp_irstax_dft (only while cmp_s_irstax is set),
// cmp_s_irsstkexpt, cmp_date_fmt, cmp_num_fmt, cmp_s_temp_ent, cmp_s_terms_c, cmp_s_geo_c,
// cmp_timeout, FirstTimeConfig "0" after a save; drop-down lists "Customer Terms" and "Customer
// Geo" (sys_dropdowns, entries joined by line breaks).
//
// Name, tax id and country are set when the database is created: a save takes them from the stored
// row whatever the post carries. Margins are a number with an optional unit (mm, cm, in, pt) and
// font sizes a number, because both reach the PDF converter's argument line; anything else
// refuses the save.

#include "companyform.h"

#include "screenkit.h"
#include "templates.h"

#include "currencies.h"
#include "systables.h"
#include "textlines.h"

#include "decimal.h"

#include <string>
#include <vector>

class CCompanyConfigForm : public CHtmlForm {
public:
    explicit CCompanyConfigForm(const char* templateName);
    ~CCompanyConfigForm() override;
    CCompanyConfigForm(const CCompanyConfigForm&) = delete;
    CCompanyConfigForm& operator=(const CCompanyConfigForm&) = delete;

    // The lines that open or close the optional sections are not written; the sections always show.
    void ScanInput(const char* line) override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override { return m_sFileName.c_str(); }
    CKelmForm* GetForm() override { return &m_Company; }
    void EnableFormFields() override;
    // The posted values of the record, the currency form, the radio group and the own fields; the
    // header or footer button replaces its text by the one built from the company's details.
    void GetFormData() override;

    // The columns a save copies from the page into the stored record, and their count.
    virtual const char* const* SavedColumns(int& count);
    // The listings image uploaded into the column's field, stored with that file prefix; a refused
    // upload is reported and does not stop the save.
    virtual bool StoreUploadedLogo(const char* column, const char* prefix);

    CCompanyForm& Company() { return m_Company; }
    bool Setup() const { return m_bSetup; }
    // Refused margins or font sizes of the last GetFormData (reported there).
    bool LayoutValuesRefused() const { return m_bRefused; }
    // The own fields' values, as stored or posted.
    std::string OwnValue(const char* name);
    void SetOwnValue(const char* name, const char* value);

private:
    // Handlers of the variables' table.
    bool DrawPreviewButton(const char* name, bool doubleDollar, bool query);
    bool DrawInvoicePreview(const char* name, bool doubleDollar, bool query);
    bool DrawHeaderOrFooter(const char* name, bool doubleDollar, bool query);
    bool DrawOwn(const char* name, bool doubleDollar, bool query);
    bool DrawBaseCurrency(const char* name, bool doubleDollar, bool query);
    bool DrawCompanyCurrency(const char* name, bool doubleDollar, bool query);
    bool DrawLegalPreview(const char* name, bool doubleDollar, bool query);
    bool DrawButtons(const char* name, bool doubleDollar, bool query);
    bool DrawTaxIdLabel(const char* name, bool doubleDollar, bool query);
    bool DrawSalesTaxSwitch(const char* name, bool doubleDollar, bool query);
    bool DrawFirstTimeMessage(const char* name, bool doubleDollar, bool query);
    bool DrawListingsLogo(const char* name, bool doubleDollar, bool query);
    bool DrawDocumentLogo(const char* name, bool doubleDollar, bool query);
    bool DrawOptionsHint(const char* name, bool doubleDollar, bool query);

    void AddOwnFields();
    void FillOptions();
    void DrawOwnField(const char* name, bool withCommonAttributes);
    void CheckLayoutValues();
    void StoreMarginsWithoutBlanks();

    bool m_bSetup;
    COptionsRadio m_DocOption;
    CCompanyForm m_Company;
    CSysCurrency m_Currency;
    CSysExchange m_Exchange;
    CSysUser m_Users;
    CSysDropdowns m_Dropdowns;
    CQuorinForm m_Own;                                // the page's own fields
    CDecimal m_Exchange_Rate, m_DefaultTax, m_IrsTax;
    char m_IrsStockExempt[2] = {}, m_TempEntities[2] = {}, m_TermsOn[2] = {}, m_GeoOn[2] = {};
    long m_nTimeout = 0;
    COptions m_NumberFormats, m_DateFormats;
    std::vector<char> m_Terms, m_Geo;                 // 16,383 characters and the terminator
    std::string m_sFileName;
    bool m_bRefused = false;
    bool m_bLayoutChecked = false;                    // the posted measures are checked once
};

bool LoadCompanyConfig(CCompanyConfigForm& page);
bool SaveCompanyConfig(CCompanyConfigForm& page);
void DrawCompanyConfig(CCompanyConfigForm& page);
void RunCompanyConfig();
