#pragma once
// Three small services the audit files, the reports and the home pages share: the printed number of a
// document, the series the company counts as sales, and the sums of final documents by period.
//
// Stored formats and texts:
//   document number text  the type text in lower case, a blank, the series with every character that
//                         is not a letter A-Z a-z or a digit left out, "/", and the number with every
//                         character that is not a digit left out (its leading blanks with them):
//                         type FT, series "A-1", number "  12" give "ft A1/12". The audit files print it.
//   sales-series marks    rows of sys_params named "ser_<letter>-<series row>" (the entity letter, "-",
//                         the record number of a doc_series row) with par_value "1": that series is a
//                         sales series of that letter while the row exists.
//
// The answers of CSalesSeries::Belongs are kept for the process, by entity letter and series id: a
// customer and a supplier series of one id are two series. ResetEngineState forgets them.

#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "options.h"

#include <cstdint>
#include <string>

// ---- Document number text ---------------------------------------------------------------------------------

// Builds the document number text of the type text, series and number into `result` (null texts
// count as "").
void FormatDocumentNumber(std::string& result, const char* type, const char* series, const char* number);
// The same text of dhd_typcod, dhd_ser and dhd_sqno, in strfmt's buffer: valid until its next use.
const char* FormatDocumentNumber(const dhd_stru& header);

// ---- Sales series -------------------------------------------------------------------------------------------

class CSalesSeries {
public:
    CSalesSeries() = default;                 // empty, neither initialised nor defined
    virtual ~CSalesSeries() = default;
    CSalesSeries(const CSalesSeries&) = default;
    CSalesSeries& operator=(const CSalesSeries&) = default;

    // Reads the marks of the entity letter (on a connection of its own) and lists their series that
    // still exist, key ser_id, label ser_title. The answer is the defined flag: true when at least one
    // mark was found, even one whose series is gone. A failed query is tracked and leaves the set as
    // far as it got.
    virtual bool Initialize(char letter);
    virtual bool IsDefined() { return m_bDefined; }
    // Whether the series id is one of the set's; the first answer for the set's letter and the id is
    // kept for the process and given to every set of that letter.
    virtual bool Belongs(const char* seriesId);
    virtual COptions& GetSeries() { return m_Series; }

    bool IsInitialized() const { return m_bInitialized; }

private:
    COptions m_Series;
    bool m_bDefined = false;
    bool m_bInitialized = false;
    char m_cLetter = 0;                       // the letter Initialize read; 0 before
};

// Forgets the answers Belongs keeps (ResetEngineState calls it).
void ResetSalesSeriesState();

// ---- Final documents by period -----------------------------------------------------------------------------

// The summary of one period. Amounts are in the base currency.
struct SDAValues {
    uint32_t dateFrom = 0;                    // day numbers, both included
    uint32_t dateTo = 0;
    CDecimal val;                             // dhd_tot
    CDecimal ok;                              // dhd_ok, the amount paid
    CDecimal tax;                             // dhd_taxes
    CDecimal irs;                             // dhd_irsnet, the withholding
    CDecimal net;                             // selected by the query, never filled: 0
    long age = 0;                             // average age in days of the groups' earliest documents
    unsigned long cnt = 0;                    // documents
};

// The most periods one call sums.
constexpr unsigned kMaxSDAPeriods = 32;

// Sums, for each of the `count` periods, the final documents (dhd_s_tmp '0', not voided) of the letter's
// header table that meet `condition` (an SQL condition of the program's fixed figures, never outside
// input) and whose status begins with one of the letters of `statuses` ("*": any), dated by dhd_dt_ef
// with `effective`, else by dhd_dt. A group of documents of the credit side counts negative: its 2nd
// status character is '1' on a customer type code, or is not '1' on another. Amounts are converted into
// the base currency at today's rates (a missing rate adds 0, reported). False for more than
// kMaxSDAPeriods periods (nothing touched) and when a query fails (tracked).
bool SelectDoccAcum(EntTypeEnum letter, const char* condition, const char* statuses, SDAValues* values,
                    unsigned count, bool effective);
