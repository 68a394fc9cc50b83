// The company record form of the administration program.

#include "companyform.h"

#include "companyswitches.h"

#include "countries.h"
#include "doctypes.h"
#include "languagehelper.h"

#include "mydb.h"
#include "resources.h"
#include "utilities.h"

#include <cstdio>
#include <cstring>
#include <string>

CCompanyForm::CCompanyForm(bool setup) : CKelmForm(nullptr), m_Company(nullptr), m_bSetup(setup)
{
    // The form works on copies of the company record's columns, owned by the form, so that its
    // screens, fields and row operations read and write the record's columns.
    GetCols() = m_Company.GetCols();
    for (CCol& column : GetCols()) column.SetForm(this);
}

CCompanyForm::~CCompanyForm() = default;

bool CCompanyForm::HandleColInForm(const char* name)
{
    // The web-service secrets are sealed only by the company table's own save, which this form
    // does not run: they never come from this form's posts, so a stored secret stays as sealed.
    if (name && (std::strcmp(name, "cmp_ta_pw") == 0 || std::strcmp(name, "cmp_ta_ws_aut") == 0)) return false;
    if (!name || std::strcmp(name, "cmp_s_salestax") != 0 || m_bSetup) return true;
    if (IsPortugalLaw()) return false;
    if (CQuorinDB::IsDatabaseAvailable()) {
        CMyDB* db = GetDatabase();
        if (db && db->ExistAny("doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_taxes<>0")) return false;
    }
    return true;
}

bool CCompanyForm::OnRowLoad()
{
    return CKelmForm::OnRowLoad();
}

bool CCompanyForm::OnRowSave()
{
    if (std::strcmp(GetStr("cmp_country"), "PT") == 0) Set("cmp_s_salestax", 1);
    const std::string taxId = pszOptimizeVATID(GetStr("cmp_taxid"));
    Set("cmp_taxid", taxId.c_str());
    return CKelmForm::OnRowSave();
}

namespace {

void AddPortugueseRegions(COptions& options)
{
    options.Add("IVACON", "_sContinental");
    options.Add("IVARAA", "_sAzores");
    options.Add("IVARAM", "Madeira");
}

}  // namespace

bool CCompanyForm::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    const std::string country = GetStr("cmp_country");
    if (column == "cmp_lang") {
        CLanguageHelper languages(options);
    } else if (column == "cmp_cur") {
        char label[128];
        std::snprintf(label, sizeof label, "(%s)", qvString2(nullptr, "_aNew"));
        options.Add(std::string(), std::string(label));
        CCurrencyHelper currencies(options);
    } else if (column == "cmp_country") {
        options.Add("", "_sPlease_select");
        CountryHelper(options);
    } else if (column == "cmp_state") {
        if (country == "US" || country == "BR")
            StateHelper(options);
        else if (country == "PT")
            AddPortugueseRegions(options);
        else
            options.Add("MAIN", "_sMainland");
    } else if (column == "cmp_tax_region") {
        if (country.empty() || country == "PT")
            AddPortugueseRegions(options);
        else
            options.Add("DEFAULT", "_sDefault");
    } else {
        return m_Company.OnAddOptions(name, options);
    }
    return true;
}
