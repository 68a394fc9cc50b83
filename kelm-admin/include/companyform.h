#pragma once
// The company record as a record form of the administration program: the record's own columns with
// the program's rules for the sales-tax switch and the tax id.
//
//   CCompanyForm   the form over an embedded company table (set-up flag given at creation)

#include "company.h"
#include "kelmform.h"

class CCompanyForm : public CKelmForm {
public:
    // setup: a new company database is being configured for the first time.
    explicit CCompanyForm(bool setup);
    ~CCompanyForm() override;
    CCompanyForm(const CCompanyForm&) = delete;
    CCompanyForm& operator=(const CCompanyForm&) = delete;

    const char* ID() override { return m_Company.ID(); }
    const char* TableName() override { return m_Company.TableName(); }
    const char* Title() override { return m_Company.Title(); }
    const char* TitleSingular() override { return m_Company.TitleSingular(); }
    // "cmp_s_salestax" takes part only during the first configuration, or while the company is not
    // under Portuguese law and no final customer document carries taxes. The web-service secrets
    // never take part.
    bool HandleColInForm(const char* name) override;
    bool OnRowLoad() override;
    // Portugal always has the sales tax; the tax id is stored without blanks.
    bool OnRowSave() override;
    // cmp_lang the document languages; cmp_cur "(New)" and the currencies; cmp_country "Please
    // select" and the countries; cmp_state by country (US and BR their states, PT its three tax
    // regions, else the mainland); cmp_tax_region the three regions for PT or no country, else
    // the default; any other column as the company table lists it.
    bool OnAddOptions(const char* name, COptions& options) override;

    CSysCompany& GetCompanyTable() { return m_Company; }

private:
    CSysCompany m_Company;
    bool m_bSetup;
};
