#pragma once
// The company record.
//
// Each company database holds one company: the single row of sys_company, handled by CSysCompany.
// The running program's application object (CBasicApp) owns that record; every library reaches it
// through GetCompany once the program has registered its object with SetApp. The display currency
// and number formatting are in numfmt.h; the switches the record decides (the Portuguese rules, the
// global sales tax) in companyswitches.h.
//
// Two columns hold secrets of the tax authority's web service (cmp_ta_pw, cmp_ta_ws_aut): they are
// stored encrypted, never written into a page, and decrypted only by GetWebServiceSecret for the
// web-service call.

#include <string>

#include "basicapp.h"
#include "kelmtable.h"
#include "options.h"

class CKelmModule;

// ---- The company record (sys_company) ----------------------------------------------------------------

class CSysCompany : public CKelmTable, public CCompanyRecord {
public:
    explicit CSysCompany(CKelmModule* module = nullptr);

    const char* ID() override { return "cmp"; }
    const char* TableName() override { return "sys_company"; }
    const char* Title() override { return "_sCompany"; }

    // Derives the flags from the loaded row; called once the company row was read.
    void Initialize();
    // The company name: m_sCompanyName, filled on first use from the request variable "cmpName"
    // or else from the column cmp_name.
    const char* GetCompanyName() override;

    bool OnRowModify() override;                      // cmp_name and cmp_cur become read-only
    bool OnAddOptions(const char* column, COptions& options) override;
    // Encrypts the web-service secrets before they are written; an empty post keeps the stored one.
    bool OnRowSave() override;
    // The web-service secrets are never written into a page.
    void DrawFieldData(const char* column, bool control, bool submitOnChange, std::string* extra) override;

    // The plain text of a web-service secret (cmp_ta_pw or cmp_ta_ws_aut) of the loaded row, for
    // the web-service call only. False, with the error tracked, when it cannot be decrypted.
    bool GetWebServiceSecret(const char* column, std::string& plain);

    // The company works under the Portuguese rules: cmp_country is exactly "PT".
    bool InPortugal();
    // The global sales-tax rule of this row: cmp_s_salestax is a non-zero number, or InPortugal.
    bool RequestsSalesTax();

    bool IsAxBIndustry() const { return m_bChemical || m_bTechnicalConstruction; }
    bool HasAuxQty1() const;
    bool IsFoodIndustry() const { return m_bFood; }
    bool IsBookStoreIndustry() const { return m_bBookStore; }
    bool IsChemicalIndustry() const { return m_bChemical; }
    bool IsTechnicalConstructionIndustry() const { return m_bTechnicalConstruction; }
    bool IsFurnitureIndustry() const { return m_bFurniture; }
    bool HasSalesTax() const { return m_bSalesTax; }
    bool HasEcoTax() const { return m_bEcoTax; }
    bool HasStampDutyTax() const { return m_bStampDuty; }
    bool HasAuxPrice1() const { return m_bAuxPrice1; }
    const char* AuxPrice1Label() const { return m_sAuxPrice1Label.c_str(); }
    bool HasAuxPrice2() const { return m_bAuxPrice2; }
    const char* AuxPrice2Label() const { return m_sAuxPrice2Label.c_str(); }
    const char* AuxQty1Label() const { return m_sAuxQty1Label.c_str(); }
    bool HasAuxQty2() const { return m_bAuxQty2; }
    const char* AuxQty2Label() const { return m_sAuxQty2Label.c_str(); }
    bool HasBestBefore() const { return m_bBestBefore; }
    const char* BestBeforeLabel() const { return m_sBestBeforeLabel.c_str(); }
    bool HasBatch() const { return m_bBatch; }
    const char* BatchLabel() const { return m_sBatchLabel.c_str(); }
    bool HasAuxDate1() const { return m_bAuxDate1; }
    const char* AuxDate1Label() const { return m_sAuxDate1Label.c_str(); }
    bool HasAuxDate2() const { return m_bAuxDate2; }
    const char* AuxDate2Label() const { return m_sAuxDate2Label.c_str(); }
    bool HasOption1() const { return m_bOption1; }
    bool HasOption2() const { return m_bOption2; }
    const char* Option1Label() const { return m_sOption1Label.c_str(); }
    const char* Option2Label() const { return m_sOption2Label.c_str(); }

    static std::string m_sCompanyName;

private:
    void DeclareColumns();
    void ClearFlags();
    bool SealSecretColumn(const char* column);

    bool m_bCompanyLoaded = false;
    bool m_bFood = false;
    bool m_bBookStore = false;
    bool m_bChemical = false;
    bool m_bTechnicalConstruction = false;
    bool m_bFurniture = false;
    bool m_bSalesTax = false;
    bool m_bEcoTax = false;
    bool m_bStampDuty = false;
    bool m_bAuxPrice1 = false;
    std::string m_sAuxPrice1Label;
    bool m_bAuxPrice2 = false;
    std::string m_sAuxPrice2Label;
    bool m_bAuxQty1 = false;
    std::string m_sAuxQty1Label;
    bool m_bAuxQty2 = false;
    std::string m_sAuxQty2Label;
    bool m_bBestBefore = false;
    std::string m_sBestBeforeLabel;
    bool m_bBatch = false;
    std::string m_sBatchLabel;
    bool m_bAuxDate1 = false;
    std::string m_sAuxDate1Label;
    bool m_bAuxDate2 = false;
    std::string m_sAuxDate2Label;
    bool m_bOption1 = false;
    bool m_bOption2 = false;
    std::string m_sOption1Label;
    std::string m_sOption2Label;
};

// Process-wide industry flags (cleared by CSysCompany::Initialize; nothing sets them).
bool IsGoldsmithIndustry();
bool IsPyrotechnicsIndustry();

// The company record of the registered application (basicapp.h), made on the first call and kept by
// the application object; null before SetApp. Making it registers the readers of the company-wide
// switches (companyswitches.h).
CSysCompany* GetCompany();
