#pragma once
// The reports of the entity and project modules: which codes a module offers (FillEntityReports),
// the report lists that draw the chooser and the criteria and store what a user posted, the radio
// chooser and the criteria form.
//
// Codes (the user-profile value "_lReport" of the module's section; 11 when none is stored):
//   11 listing   112 mailing   21 receivable / payable   211 its ageing   22 payment requests
//   23 account statement   231 to 236 pending and invoicing reports   33 / 53 sales / margin listings
//   321 / 51 annual sales / margin series
// Customers (module 35) get 16 codes, suppliers (54) 12 without margins and payment requests,
// sales representatives (61) 7, projects (41) 6; any other module none. A user whose "p_gscope"
// is 'N' gets none.
//
// Criteria templates (www/includes): ent_criteria.html (customers, form number "3"),
// supp_criteria.html ("4"), srep_criteria.html ("5"), prj_criteria.html ("6"); their client
// functions CheckSelection and onFilter are in ent_report.js. Criteria are stored in the user
// profile under their posted names: "match_id", "match_name", "match_pl", "class_sel", "geo_sel",
// "srep_sel", "dt1", "dt2", "thousd", "rowspage", "curr", "ent_byid", "bysummary", "byqty",
// "ent_label" (rows x 256 + columns), and "UseDueDate" (the box "bDueDt").

#include "templates.h"

#include "datetime.h"
#include "options.h"

#include <string>

class CQuorinSession;

// Appends the reports of the current module (Frame's application id) to an empty list.
void FillEntityReports(CReports& reports);

class CEntReportList {
public:
    CEntReportList();
    CEntReportList(const CEntReportList&) = delete;
    CEntReportList& operator=(const CEntReportList&) = delete;
    virtual ~CEntReportList();

    virtual void DrawCriteria() = 0;
    // The radio buttons of the reports; nothing for a user without report access.
    virtual void DrawChooser();
    virtual void SaveCriteria(CQuorinSession& profile) = 0;
    // The title of the stored "_lReport"; "" when the list lacks it.
    virtual const char* CurrentReportTitle();

    CReports& Reports() { return m_Reports; }

protected:
    void DrawCriteriaOf(const char* templateName);
    void SaveCriteriaOf(const char* formNumber, CQuorinSession& profile);

    CReports m_Reports;
};

class CCustomerReportList : public CEntReportList {
public:
    void DrawCriteria() override { DrawCriteriaOf("ent_criteria.html"); }
    void SaveCriteria(CQuorinSession& profile) override { SaveCriteriaOf("3", profile); }
};

class CSupplierReportList : public CEntReportList {
public:
    void DrawCriteria() override { DrawCriteriaOf("supp_criteria.html"); }
    void SaveCriteria(CQuorinSession& profile) override { SaveCriteriaOf("4", profile); }
};

class CSalesRepReportList : public CEntReportList {
public:
    void DrawCriteria() override { DrawCriteriaOf("srep_criteria.html"); }
    void SaveCriteria(CQuorinSession& profile) override { SaveCriteriaOf("5", profile); }
};

class CProjectReportList : public CEntReportList {
public:
    void DrawCriteria() override { DrawCriteriaOf("prj_criteria.html"); }
    void SaveCriteria(CQuorinSession& profile) override { SaveCriteriaOf("6", profile); }
};

// The chooser of the reports: without a list it only stores or restores the chosen code.
class CEntReportChooser : public CReportChooser {
public:
    CEntReportChooser() = default;
    explicit CEntReportChooser(CReports* reports) : m_pReports(reports) {}

    // Two cells "DocRadioOut1" and "DocRadioOut2": the first (n + 1) / 2 reports and the rest.
    void DrawRadioButtons() override;

private:
    CReports* m_pReports = nullptr;                   // not owned
};

class CEntCriteriaForm : public CCriteriaForm {
public:
    // `reports` null: the form only reads the posted values. `templateName` in www/includes.
    CEntCriteriaForm(CReports* reports, const char* templateName);
    ~CEntCriteriaForm() override;

    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    // Handlers of the variables' table.
    bool DrawReportLabel(const char* name, bool doubleDollar, bool query);
    bool DrawCriteriaTitle(const char* name, bool doubleDollar, bool query);
    bool DrawMatchingTitle(const char* name, bool doubleDollar, bool query);
    bool DrawBlank(const char* name, bool doubleDollar, bool query);
    bool DrawReportTitle(const char* name, bool doubleDollar, bool query);
    bool DrawDateLabel(const char* name, bool doubleDollar, bool query);
    bool DrawAttributes(const char* name, bool doubleDollar, bool query);
    bool DrawFilterLink(const char* name, bool doubleDollar, bool query);
    bool DrawSalesRepSelect(const char* name, bool doubleDollar, bool query);
    bool DrawClassSelect(const char* name, bool doubleDollar, bool query);
    bool DrawDueDateBox(const char* name, bool doubleDollar, bool query);

    char m_sMatchId[16] = {};
    char m_sMatchName[21] = {};
    char m_sKeyword[16] = {};
    char m_sThousands[2] = {};
    char m_sByID[2] = {};
    char m_sSummary[2] = {};
    char m_sByQty[2] = {};
    COptions m_Classes;
    COptions m_Areas;
    COptions m_Currencies;
    COptions m_SalesReps;
    COptions m_Labels;
    CRowsPerPageOptions m_RowsPerPage;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    int32_t m_cLetter;
    CReports* m_pReports;                             // not owned; may be null
    std::string m_sTemplate;
    std::string m_sFile;
};
