#pragma once
// Payment-request letters: one printed letter per customer that still owes documents.
//
//   CTemplatePrinter        prints one template for a series of rows: block words "ROWSBLOCK_BEGIN n"
//                           (rows per page), "ROWDATA_BEGIN" ... "ROWDATA_END" (the row template; "0"
//                           after the begin word puts every row on one page), "FINAL_BEGIN" ...
//                           "FINAL_END" (written on the last page only; the others say the letter
//                           continues); "//#" cuts a line; "$name", "$$name" (label) and "$?name"
//                           (label unless empty or zero) are variables
//   CPaymentRequestLetter   the letter of the current customer from "ent_payment_req-c.html" (found
//                           only through LocateTemplateFile): its open documents (CEntReportDocs, code
//                           22) converted into the customer's currency, its business address and the
//                           'PR' text block of the user's language ("EN.US" failing that)
//   CPaymentRequest         the customer list of report 22: passes over customers without open
//                           documents and prints a letter for each of the others
//
// Every stored text reaches the letter HTML-escaped; the text blocks are plain text made into
// paragraphs line by line. The company's legal text is written as the company wrote it.

#include "entbrowser.h"
#include "entreportdocs.h"

#include "addresses.h"
#include "paytypes.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <climits>
#include <string>
#include <vector>

class CKelmTable;

class CTemplatePrinter {
public:
    static constexpr int kEmptyRow = INT_MAX;   // the row index of an empty row

    CTemplatePrinter() = default;
    virtual ~CTemplatePrinter();

    virtual const char* TemplateName() = 0;
    virtual int CountRows(long salesRep) = 0;
    // Makes row `index` current (kEmptyRow: an empty row); true while rows remain.
    virtual bool FetchRow(int index, long salesRep) = 0;
    // The table that holds the column of that name, or null.
    virtual CKelmTable* GetCol(const char* name) = 0;
    // True when the variable was written.
    virtual bool RenderVar(const char* name, bool label, bool conditional, bool data);
    virtual void Reset() = 0;

    // Prints the letter of the current row; 0 when the template is missing (reported).
    int Print(const char* title, long salesRep);

protected:
    void WriteLine(const std::string& line);

    int32_t m_nRowsPerPage = 20;
    int32_t m_nPages = 0;
    int32_t m_nPage = 0;
    int32_t m_nLogoMode = 1;                  // 1 the logo image, 2 the company's legal text
    unsigned char m_bEndOfPage = 0;
    std::string m_sTitle;
    std::string m_sLastCol;

private:
    // Handlers of the variables' table; their flags are label and conditional.
    bool DrawLogoText(const char* name, bool label, bool conditional);
    bool DrawLogo(const char* name, bool label, bool conditional);
    bool DrawDate(const char* name, bool label, bool conditional);
    bool DrawTitle(const char* name, bool label, bool conditional);
};

class CPaymentRequestLetter : public CTemplatePrinter {
public:
    // The customer table (its current row is the customer) and the period are borrowed.
    CPaymentRequestLetter(CEntityFile& customers, const CMyDateTime& start, const CMyDateTime& end);
    ~CPaymentRequestLetter() override;

    const char* TemplateName() override { return "ent_payment_req-c.html"; }
    int CountRows(long salesRep) override;
    bool FetchRow(int index, long salesRep) override;
    CKelmTable* GetCol(const char* name) override;
    bool RenderVar(const char* name, bool label, bool conditional, bool data) override;
    void Reset() override;

private:
    // Handlers of the variables' table; their flags are label and conditional.
    bool DrawDaysOverdue(const char* name, bool label, bool conditional);
    bool DrawKindTitle(const char* name, bool label, bool conditional);
    bool DrawOpenAmount(const char* name, bool label, bool conditional);
    bool DrawCustomerBalance(const char* name, bool label, bool conditional);
    bool DrawSeriesTitle(const char* name, bool label, bool conditional);

    CMyDB m_dbDocs;
    CEntReportDocs m_Docs;
    CMyDB m_dbAddress;
    CEntityAddr m_Address;
    CMyDB m_dbText;
    CTextBlock m_Text;
    CEntityFile& m_Customers;
    int32_t m_nCount = INT_MAX;
    unsigned char m_bRowsRemain = 0;
    unsigned char m_bEmptyRow = 1;
    CDecimal m_Open;
    CDecimal m_Total;
};

class CPaymentRequest : public CEntBrowser {
public:
    explicit CPaymentRequest(int repCode = 22);
    ~CPaymentRequest() override;
    CPaymentRequest(const CPaymentRequest&) = delete;
    CPaymentRequest& operator=(const CPaymentRequest&) = delete;

    void SetDates(const CMyDateTime& start, const CMyDateTime& end);
    void SetThousands(bool on) { m_bThousands = on ? 1 : 0; }
    void SetCurrency(const std::string& code) { m_sCurrency = code; }
    void SetQty(bool on) { m_bQty = on ? 1 : 0; }
    void SetSummary(bool on) { m_bSummary = on ? 1 : 0; }

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

private:
    int32_t m_nRepCode;
    unsigned char m_bQty = 0;
    unsigned char m_bSummary = 0;
    CMyDateTime m_dtStart{0u};
    CMyDateTime m_dtEnd{0u};
    CPaymentRequestLetter m_Letter;
};
