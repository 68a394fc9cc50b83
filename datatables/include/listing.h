#pragma once
// Listings, report frames and simple forms.
//
// CQuorinListing is the frame of a listing that ends with the row-count footer; CPrintOut the
// frame of a printable report (heading with the company logo and a title, body in small print,
// footer with the print time); ReportBegin writes the same heading for reports that draw their
// own body. CKELMBrowser is the framework's paged list that draws itself in a report frame when
// the page is printed. CBasicForm writes hidden fields and reads posted values for a list of
// column names.

#include "htmltable.h"
#include "kstring.h"
#include "screens.h"

#include <string>
#include <vector>

class CCol;

// The frame of a listing: a table writer whose footer counts the rows.
class CQuorinListing : public CHtml {
public:
    explicit CQuorinListing(const char* titleKey);

    void ListingBegin();                              // row count 0, not truncated
    void SetNumberOfRows(int rows) { m_nRows = rows; }
    void SetTruncated() { m_bTruncated = true; }
    // "(N records)" as a paragraph of class "lfoo", or "(First N records)" of class "lfooW" when
    // truncated. A count of 0 keeps the count set before; 0x7FFFFFFF (not known) writes nothing.
    void ListingEnd(unsigned count, bool truncated);

    const char* GetTitle() const { return m_sTitle.c_str(); }
    int GetNumberOfRows() const { return m_nRows; }
    bool IsTruncated() const { return m_bTruncated; }

private:
    std::string m_sTitle;                             // the translated title key
    bool m_bFooter = true;
    int m_nRows = 0;
    bool m_bTruncated = false;
};

// The frame of a printable report.
class CPrintOut {
public:
    CPrintOut();
    virtual ~CPrintOut() = default;

    virtual void DrawTitle() = 0;                     // 0: the text of the heading's title cell
    virtual void DrawBody(const char* source, int line) = 0;   // 1: the report's body
    // 2: heading, body and (with `footer`) PrintFooter; the body alone with raw print or a download.
    virtual void DrawReport(bool footer);

    void SetRawPrint(bool raw) { m_bRawPrint = raw; }
    bool IsRawPrint() const { return m_bRawPrint; }
    CHtml& Html() { return m_Html; }

protected:
    CHtml m_Html;
    bool m_bRawPrint;
};

// The heading of a report: logo (when printing), program name and translated title, a rule.
void ReportBegin(const char* titleKey);

// The company logo "logo_<db id>.gif/.jpg/.png" of the images folders, else the program's print logo.
void WriteReportLogo();

// The title of a report heading in its style: the translated program name, " - " and the translated
// title key, in a large font (PDF output) or a bold paragraph.
void WriteReportHeading(const char* titleKey);

// A minimal form over a list of column names: hidden fields and posted values.
class CBasicForm {
public:
    CBasicForm() = default;
    virtual ~CBasicForm() = default;

    virtual CCol* GetCol(const char* name) = 0;       // the column of that name, or null

    void AddHidden(const char* name);                 // also an other field
    void AddOtherField(const char* name);
    // A hidden input per hidden name; "Col %s not found" (kind 2) for a name without a column.
    void DrawBefore();
    // The listed columns (may be null) and then every other field read their posted values; a date
    // that did not parse marks its table's form-data error.
    void GetFormData(const std::vector<CCol*>* columns);

    const StringArray& GetHidden() const { return m_Hidden; }
    const StringArray& GetOtherFields() const { return m_Other; }

private:
    StringArray m_Hidden;
    StringArray m_Other;
};

// ---- CKELMBrowser: the paged list screen that prints itself in a report frame ----------------------------
class CKELMBrowser : public CBasicBrowser {
public:
    explicit CKELMBrowser(const char* titleKey);
    ~CKELMBrowser() override;

    // Not printing (or already inside its print): the framework's list. Printing: the list in a
    // CPrintOut frame titled with the list title (the program's name when empty). True.
    bool ListItems(const char* source, int line) override;
    void DrawCommands(modeType mode) override;        // the framework's

    void SetRawPrint(bool raw) { m_bRawPrint = raw; }
    void SetNoFooter() { m_bFooter = false; }
    StringArray& GetFilterStack() { return m_FilterStack; }
    CQuorinListing& Listing() { return m_Listing; }
    bool InsidePrint() const { return m_bInsidePrint; }

protected:
    CQuorinListing m_Listing;
    bool m_bInsidePrint = false;
    bool m_bRawPrint = false;
    bool m_bFooter = true;
    StringArray m_FilterStack;
};
