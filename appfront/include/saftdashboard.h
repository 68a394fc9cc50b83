#pragma once
// The audit-file page (module 15): the period and format version of the SAF-T (PT) file, a test run
// that checks the data without writing a file, the totals the file would carry (sales invoices and
// payments by debit and credit, the four sections' summaries, the series with their document
// counts), the problems the test found, and the download of the file. The writers of the auditfile
// library (CAuditFileExtractor) do the work; this page drives them and shows their results, the
// problems as a table whose customers, suppliers and documents open in a window (SaftProblemRow).
//
// User-profile values: "saft_dt1", "saft_dt2" (the period; empty start: the current year),
// "chk_addr" (1: the test also checks master files and addresses), "xmlv_saft" (the version:
// "2014", "2013" or "2009"; anything else counts as "2014").
// Template: www/includes/dashboard_audit1.html (variables under CSaftDashboardRender::RenderVar).
//
// The download is "SAF-T-PT-<version with '_' for '.'>-<company tax id>-<start>-<end>-<brand>.xml",
// the brand being the setting KELM_SAFT_PRODUCT without blanks and points; the tax id and the brand
// keep only letters, digits, '-' and '_'. It is sent only when the file was written in full: any
// other way the page shows the error. The temporary file never outlives the request.

#include "auditfile.h"
#include "datetime.h"
#include "decimal.h"
#include "options.h"
#include "screens.h"

#include <cstddef>
#include <string>

// The page of module 15: title "_sStandard_Audit_File"; nothing more without "p_gscope".
void SaftDashboardHome();

// One problem of a test run as the page's table shows it, both cells HTML: the key "<n> <title>"
// (n from 1) escaped; the message escaped, and for a customer, supplier or document a link that opens
// it, <a href="#" onclick="javascript: return qvWindow('<query>')">message</a>, at most 1,024
// characters (a long message is cut before a whole character, the markup never).
struct SaftProblemCells {
    std::string key, value;
};
SaftProblemCells SaftProblemRow(size_t number, const AuditProblem& problem);

class CSaftDashboardRender : public CRenderVar {
public:
    CSaftDashboardRender();   // the period of the current year; the extractor picks its writer

    // The variables of the template; false for names it does not know (resource keys among them).
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // Reads the period and options, tests or downloads as posted, then renders the page (nothing
    // when the download went out).
    void RunSaftDashboard();
    // The twelve amounts from the last run's totals (once a request).
    void ReadSaftTotals();
    // One row of the series totals.
    void WriteSaftSeriesRow(const char* rowClass, const std::string& text, const CDecimal& debit,
                            const CDecimal& credit, const CDecimal& voided, const CDecimal& counted);

    // The download name of the period (points, blanks and unsafe characters dealt with as above).
    std::string DownloadName();
    const CMyDateTime& From() const { return m_From; }
    const CMyDateTime& To() const { return m_To; }

private:
    // Handlers of the variables' table.
    bool DrawTotal(const char* name, bool doubleDollar, bool query);
    bool DrawVersionStyle(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodDate(const char* name, bool doubleDollar, bool query);
    bool DrawAddressCheck(const char* name, bool doubleDollar, bool query);
    bool DrawProblems(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawTestButton(const char* name, bool doubleDollar, bool query);
    bool DrawDownloadButton(const char* name, bool doubleDollar, bool query);
    bool DrawVersionChoice(const char* name, bool doubleDollar, bool query);
    bool DrawSeriesRows(const char* name, bool doubleDollar, bool query);

    void RenderProblems();
    void RenderVersionChoice();
    void RenderSeriesRows();
    bool RenderSummary(const std::string& name);

    COptions m_Summary[4];        // by totalsType
    COptions m_Series1, m_Series2;
    AuditReport m_Report;
    bool m_bTotalsRead = false;
    // Sales invoices then payments: "NetTotal", "TaxPayable", "GrossTotal", each debit and credit.
    CDecimal m_Amounts[2][3][2];
    CAuditFileExtractor m_Extractor;
    CMyDateTime m_From, m_To;
};
