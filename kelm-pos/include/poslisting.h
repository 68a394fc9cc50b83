#pragma once
// The point of sale's listing (posmnu 2010): a criteria page over "quorinpos_listing.html" with a
// date range; on Continue (or printed) a sales summary and a cashier summary of the final
// point-of-sale documents of the range, one row per document series, and on the screen, with the
// "bywh" box, the sales by item over the warehouses the sales summary met.
//
//   CPOSListingForm      the page's variables: title, dates, the warehouses met (key = record
//                        number, label = kwh_id)
//   CPOSListing          the sales summary: per series the documents, voided ones ("/%dN"), the
//                        numbers' range when they have a gap, the warehouses, taxes and total
//   CPOSCashierListing   the cashier summary (report kind 14): the same without taxes, then the
//                        totals by payment type and their sum
//   CPOSItemSummary      the sales by item (report 3221) over the warehouses met
//
// What counts: final documents (dhd_s_tmp "0") of a series with an id, of letter M or S (+1, or -1
// when the move type, dhd_s_stt[1], is "1") and W (-1), in a series of document menu 0 that the
// user's privilege profile does not deny. A voided document raises the counts, never the amounts.
// Amounts are in the base currency (CDocReport::TreatDocAmounts).
//
// A user without the view privilege of area "B" sees only the documents he issued (dhd_pos) of
// today, and the session's "dt1"/"dt2" become today.
//
// Session values: "dt1", "dt2" (the range, company date format), "bywh" (1 or 0).
// Bad dates (not dates, or the first after the last) are reported ("_sInvalid_date") and no
// summary is drawn.

#include "docreport.h"
#include "salesinventoryreport.h"

#include "options.h"
#include "screens.h"

#include "datetime.h"
#include "decimal.h"

#include <map>
#include <string>

class CPOSListingForm : public CRenderVar {
public:
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    void OnDisplayForm() override {}

    std::string m_sTitle;
    CMyDateTime m_dtFirst{0u};
    CMyDateTime m_dtLast{0u};
    COptions m_Warehouses;                            // filled by the sales summary
    bool m_bDatesValid = true;                        // false: the range was refused

private:
    // Handlers of the variables' table.
    bool DrawFormTitle(const char* name, bool doubleDollar, bool query);
    bool DrawByWarehouse(const char* name, bool doubleDollar, bool query);
    bool DrawButtons(const char* name, bool doubleDollar, bool query);
    bool DrawSummaries(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawPlaces(const char* name, bool doubleDollar, bool query);
    bool DrawDateField(const char* name, bool doubleDollar, bool query);
};

class CPOSListing : public CDocReport {
public:
    CPOSListing();
    ~CPOSListing() override;

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    unsigned ListRow(unsigned code) override;         // the sales-summary layout; answers 1

    // What RunPOSSummary stores before it runs the list.
    void SetRange(const CMyDateTime& first, const CMyDateTime& last, COptions* warehouses);
    void FillPaymentTypes();

protected:
    // The cells of one series that both summaries share: the series id, the count with voids and
    // the numbers' range, the warehouses (added to the collecting list when `collect`).
    void SeriesCells(bool collect);
    void AmountCell(const CDecimal& amount);          // a data cell, "&nbsp;" for 0
    void TableStart(unsigned titleSpan);
    void TableStop();

    COptions* m_pWarehouses = nullptr;                // not owned; may be null
    bool m_bTaxColumn = false;
    std::map<std::string, bool> m_allowedSeries;      // by ser_id
};

class CPOSCashierListing : public CPOSListing {
public:
    CPOSCashierListing();
    unsigned ListRow(unsigned code) override;         // the cashier-summary layout; answers 1
};

class CPOSItemSummary : public CSalesInventoryReport {
public:
    CPOSItemSummary(unsigned report, bool thousands, const char* currency, COptions* warehouses);
    ~CPOSItemSummary() override;

    bool CursorOpen() override;
    void DrawCommands(modeType) override {}
    bool NoRecordsMessage() override { return false; }
};

// The listing page; true (it always answers).
bool ShowPOSListing(CPOSListingForm& renderer);
// The sales summary, two line breaks, the cashier summary.
void DrawPOSSummaries(CPOSListingForm& renderer);
// Titles and runs one summary: mode 1 the sales summary, 0 the cashier summary.
void RunPOSSummary(CPOSListing& report, int mode, CMyDateTime& first, CMyDateTime& last, COptions* warehouses);
// The sales by item over the renderer's warehouses; nothing without the view privileges of "B" and "A".
void DrawItemSummary(CPOSListingForm& renderer);
// "&nbsp;" for 0, else the money text with thousands separators.
std::string AmountOrBlank(const CDecimal& amount);
