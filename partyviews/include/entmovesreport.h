#pragma once
// What the entity reports over the stock movements of a period share: the period, the summary mode,
// the title with the period and currency, the table builder and its usual cells. The sales listings
// (entsaleslisting.h) and the pending orders and consignments (entpendingorders.h) derive from it.

#include "entbrowser.h"

#include "stockmoves.h"

#include "datetime.h"
#include "htmltable.h"

#include <string>
#include <vector>

class CEntMovesReport : public CEntBrowser {
public:
    ~CEntMovesReport() override;

    void SetDates(const CMyDateTime& from, const CMyDateTime& to);
    void SetSummary(bool on) { m_bSummary = on; }
    // Once the period is set: the list title (the report's title, the representative the report is
    // limited to, the period, the currency), the thousands option and the currency.
    void SetReport(const std::string& title, bool thousands, const std::string& currency);

protected:
    // `namesRep`: the title names the representative the module's criteria limit the report to.
    explicit CEntMovesReport(bool namesRep);
    // The format flags of amounts that follow the thousands option.
    unsigned MoneyFlags() const;
    // Cells of m_ListHtml: a title ("LstTtl", the text as it is), a number ("LstDat", right, as it
    // is) and a text ("LstDat", escaped).
    void TitleCell(const std::string& text, int span = 1, bool right = false);
    void NumberCell(const std::string& text, int span = 1);
    void TextCell(const std::string& text);
    // The price columns of a movement line: for margins the net price, the unit cost and the margin
    // percentage ("~" for a price of 0), otherwise the price across two columns and the discount;
    // their titles, followed by the title of the amount.
    void PriceCells(const kmv_stru& move, bool margin);
    void PriceTitles(CKelmTable& moves, bool margin);
    // Opens the table "iLst" with its head row: the list title and controls across `span` columns.
    void OpenTable(int span);
    // Ends the first title row with a cell of `cls` across `span` columns: in summary mode the text
    // of "_aAmount" (then rows alternate, and the answer is true: the titles are done), otherwise a
    // blank, and a second title row begins.
    bool AmountTitle(const char* cls, int span);
    // A row of totals, rows no longer alternating: `label` across `span` columns, then each figure
    // across two; all of class "FmTot".
    void TotalRow(int span, const std::string& label, const std::vector<std::string>& figures);

    unsigned char m_bTableOpen = 0;
    CHtml m_ListHtml;
    unsigned char m_bSummary = 0;
    CMyDateTime m_dtStart{0u};
    CMyDateTime m_dtEnd{0u};

private:
    bool m_bNamesRep;
};
