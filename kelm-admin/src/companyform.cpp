// The company record form of the administration program.

#include "companyform.h"

#include "privileges.h"

#include "mydb.h"
#include "utilities.h"

#include <cstring>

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
