#pragma once
// The entity reports that list commercial documents entity by entity.
//
//   EntDocRowStru    one row: a document, the opening balance of an account statement ("_sPrevious_Balance"
//                    as its reference), an entity's total or the grand total (total-row flag, no number)
//   DebtAgeStru      one age column of the ageing report: days from..to, both included
//   CEntDocsReport   the report of one code over the entity list of the module:
//                      21 receivable / payable       211 the same by age (columns from ent_debt_ages)
//                      23 account statement          231 pending invoice     232 pending credit
//                      234 invoicing / purchasing    235 pending delivery
//                    written as a table of class "iLst" (one block per entity, or one line per entity in
//                    summary mode) or, while downloading, as ";"-separated CSV lines with CR LF ends.
//
// Amounts are converted into the report's currency at each document's date (a missing rate keeps the
// stored amount) and signed by CEntReportDocs (entreportdocs.h). Receivable or payable without a period
// stores each entity's open total as its balance (ent_bal, ent_s_nrpt '0'), but only when no sales
// representative filters the documents and the report's currency is the entity's own: the credit
// check of the documents reads that balance.
// Every stored text reaches the page HTML-escaped.

#include "entbrowser.h"
#include "entreportdocs.h"

#include "htmltable.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <string>
#include <vector>

struct EntDocRowStru {
    std::string number;           // "series number"; empty in the rows that are no document
    std::string reference;        // dhd_ref; "_sPrevious_Balance" in the opening-balance row
    CMyDateTime date{0u};
    CMyDateTime dueDate{0u};
    std::string yourReference;
    CDecimal net;                 // 23: the running balance; total rows: net total or closing balance
    CDecimal taxes;
    CDecimal total;
    CDecimal settled;
    CDecimal debit;
    CDecimal credit;
    std::string status;           // dhd_s_stt
    std::string kindCode;         // dhd_typcod
    std::string originReference;  // dhd_orgref
    uint32_t rfi = 0;
    uint32_t originRfi = 0;       // dhd_org
    unsigned char negated = 0;    // the document lies on the side opposite to its entity's normal side
    unsigned char totalRow = 0;
};

struct DebtAgeStru {
    int32_t from = 0;
    int32_t to = 0;
    CDecimal amount;
    std::string label;
};

class CEntDocsReport : public CEntBrowser {
public:
    // `letter`: customers or suppliers (the caller passes customers for the other kinds).
    CEntDocsReport(int repCode, EntTypeEnum letter);
    ~CEntDocsReport() override;
    CEntDocsReport(const CEntDocsReport&) = delete;
    CEntDocsReport& operator=(const CEntDocsReport&) = delete;

    // The settings its creator gives before Run.
    void SetPeriod(const CMyDateTime& start, const CMyDateTime& end);
    void SetSummary(bool on) { m_bSummary = on ? 1 : 0; }
    void SetThousands(bool on) { m_bThousands = on ? 1 : 0; }
    void SetCurrency(const std::string& code) { m_sCurrency = code; }

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    void PrepareReport() override;

    // The rows of the entity that is the entity table's current row, its total row included (0 when
    // nothing is listed for it).
    int BuildEntityRows();
    void AddPreviousBalanceRow();

    const std::vector<DebtAgeStru>& Ages() const { return m_TotalAges; }

private:
    bool StoresBalance();
    void StoreBalance(const CDecimal& total);
    CDecimal PendingWorkValue(unsigned long document);
    int AgeDays(const EntDocRowStru& row) const;
    int CountsDays(const EntDocRowStru& row) const;
    const char* Amount(const CDecimal& value, bool blankZero) const;
    void HeadRows();
    void DetailRow();
    void SummaryRow();
    void AmountCells(const EntDocRowStru& row, const char* cls, bool blankZero);
    void SettledDocuments(const EntDocRowStru& row);
    void DownloadHead();
    void DownloadLine();

    unsigned char m_bTableOpen = 0;
    int32_t m_nRepCode;
    int32_t m_nEntities = 0;
    int32_t m_nRowIndex = 0;
    int32_t m_nRowCount = 0;
    CHtml m_ListHtml;
    EntDocRowStru m_CurRow;
    unsigned char m_bHasRow = 0;
    CMyDB m_dbDocs;
    CMyDB m_dbRelated;
    unsigned char m_bSummary = 0;
    CMyDateTime m_dtStart{0u};
    CMyDateTime m_dtEnd{0u};
    std::vector<EntDocRowStru> m_Rows;
    std::vector<DebtAgeStru> m_EntityAges;
    std::vector<DebtAgeStru> m_TotalAges;
    CEntReportDocs m_Docs;
    CDecimal m_TotNet;
    CDecimal m_TotTaxes;
    CDecimal m_TotTotal;
    CDecimal m_TotSettled;
    unsigned char m_bTotalDone = 0;
    std::string m_sDocTable;
    std::string m_sLineTable;
    unsigned char m_bUseDueDate = 0;
    CDecimal m_PrevBalance;
    CMyDB m_dbBalance;                // the balance updates run on a connection of their own
};

// Whether the code is one of CEntDocsReport's.
bool IsEntDocsReportCode(unsigned code);
