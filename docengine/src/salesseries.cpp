// Document number texts, the sales series and the sums of final documents by period.
#include "salesseries.h"

#include "currencies.h"
#include "doctypes.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

// ---- Document number text ---------------------------------------------------------------------------------

namespace {

// The characters of `text` that `keep` accepts.
template <typename Keep>
std::string Kept(const char* text, Keep keep)
{
    std::string kept;
    // A null text reads as empty. The cast to unsigned char keeps bytes above 127 from turning
    // negative, which std::isalnum does not allow.
    for (const char* c = text ? text : ""; *c; ++c)
        if (keep(static_cast<unsigned char>(*c)))
            kept += *c;
    return kept;
}

// The range test comes first, so a byte of an accented or multi-byte letter is dropped whatever
// the C locale says about it.
bool AsciiLetterOrDigit(unsigned char c) { return (c < 128 && std::isalnum(c)) != 0; }
bool AsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Series "A-1" and number "no. 12" of type "ft" give "ft A1/12". The space and the slash are
// written even when a part is null or has nothing to keep.
void FormatDocumentNumber(std::string& result, const char* type, const char* series, const char* number)
{
    result = ToLower(type ? type : "") + " " + Kept(series, AsciiLetterOrDigit) + "/" + Kept(number, AsciiDigit);
}

const char* FormatDocumentNumber(const dhd_stru& header)
{
    // The local string ends with this call, so the caller gets the text that strfmt returns, not a
    // pointer into it.
    std::string text;
    FormatDocumentNumber(text, header.dhd_typcod, header.dhd_ser, header.dhd_sqno);
    return strfmt("%s", text.c_str());
}

// ---- Sales series -------------------------------------------------------------------------------------------

namespace {

// One map serves all CSalesSeries objects. The letter is part of the key, so two objects of
// different letters can answer differently for the same series.
std::map<std::pair<char, std::string>, bool>& BelongsAnswers()
{
    static std::map<std::pair<char, std::string>, bool> answers;
    return answers;
}

// Counts the four characters of "ser_", the one letter and the dash: "ser_c-17" read from offset 6
// is "17".
constexpr size_t kMarkPrefixLength = 6;   // "ser_c-": the series row follows

}  // namespace

// The marks are read to the end first and the series rows loaded afterwards, both on the one
// connection. The result tells whether a mark exists, even if no series could be loaded for it.
bool CSalesSeries::Initialize(char letter)
{
    m_bInitialized = true;
    m_cLetter = letter;
    CMyDB own;
    const std::string escaped = own.EscapeSQLString(std::string(1, letter));
    std::vector<unsigned long> rows;
    // The escaped underscore stands for itself in LIKE instead of matching any character, and the
    // doubled percent sign leaves one after formatting.
    if (own.Open("SELECT par_name FROM sys_params WHERE par_name LIKE 'ser\\_%s-%%' AND par_value='1'",
                 escaped.c_str())) {
        while (own.Fetch()) {
            m_bDefined = true;
            const char* name = own.GetColValue(1);
            if (std::strlen(name) > kMarkPrefixLength)
                rows.push_back(std::strtoul(name + kMarkPrefixLength, nullptr, 10));
        }
        own.Close();
    }
    // Works on the connection of the marks query, which is why that result is closed before the
    // first RowLoad.
    CDocumentSeries series;
    series.SetDatabase(own);
    // A mark whose tail is not a number gives row 0 and is passed over, as is a row that does not
    // load.
    for (unsigned long row : rows)
        if (row != 0 && series.RowLoad(row))
            m_Series.Add(std::string(series.GetStr("ser_id")), std::string(series.GetStr("ser_title")));
    return m_bDefined;
}

// Initialize has to run first, since it sets the letter and fills m_Series. An answer once given
// stands until ResetSalesSeriesState.
bool CSalesSeries::Belongs(const char* seriesId)
{
    const std::string id = seriesId ? seriesId : "";
    // try_emplace leaves an existing answer alone and reports whether the key is new, so m_Series
    // is searched once for each letter and id.
    auto [answer, added] = BelongsAnswers().try_emplace({m_cLetter, id}, false);
    if (added)
        answer->second = m_Series.LookupKeyUnsafe(id.c_str()) != nullptr;
    return answer->second;
}

// Forgets the answers for every letter, but not the series that existing objects hold in m_Series.
void ResetSalesSeriesState() { BelongsAnswers().clear(); }

// ---- Final documents by period -----------------------------------------------------------------------------

namespace {

// `amount` of `currency` in the base currency at today's rates; 0 when no rate converts it (reported).
CDecimal InBaseCurrency(const char* currency, const CDecimal& amount)
{
    CDecimal converted(0);
    MoneyConvert(&converted, currency, amount, GetDefaultCurrency(), CMyDateTime(), nullptr);
    return converted;
}

// The list "*" takes even an empty status. Otherwise the zero character is refused explicitly,
// because strchr would find it at the end of the list.
bool Accepted(const char* statuses, char status)
{
    return std::strcmp(statuses, "*") == 0 || (status != '\0' && std::strchr(statuses, status) != nullptr);
}

bool SumPeriod(CMyDB& db, EntTypeEnum letter, const char* dateColumn, const char* condition, const char* statuses,
               SDAValues& period)
{
    // Cleared before the query, so a period whose query fails holds zeros and not older sums.
    period.val = period.ok = period.tax = period.irs = period.net = CDecimal(0);
    period.age = 0;
    period.cnt = 0;
    // Columns are read below by position from 1, so their order matters: 5 is SUM(dhd_tot), 11 is
    // SUM(dhd_ok). Grouping by currency lets each sum be converted as a whole. The brackets keep
    // an OR in the condition from loosening the date and status tests.
    if (!db.Open("SELECT dhd_s_stt, dhd_typcod, SUM(dhd_taxes), SUM(dhd_irsnet), SUM(dhd_tot), "
                 "SUM(dhd_liq+dhd_taxes2),  COUNT(*), MIN(%s), MAX(%s), dhd_cur, SUM(dhd_ok) FROM doc_%c_dhd "
                 "WHERE %s BETWEEN %s AND %s AND dhd_s_tmp='0' AND dhd_s_stt NOT LIKE 'n_____' AND (%s) "
                 "GROUP BY dhd_s_stt, dhd_typcod, dhd_cur",
                 dateColumn, dateColumn, static_cast<char>(letter), dateColumn,
                 CMyDateTime(period.dateFrom).GetSQLDate(), CMyDateTime(period.dateTo).GetSQLDate(), condition))
        return false;
    const long today = static_cast<long>(CMyDateTime::Today());
    long groups = 0;
    while (db.Fetch()) {
        const std::string status = db.GetColValue(1), typcod = db.GetColValue(2);
        if (!Accepted(statuses, status.empty() ? '\0' : status[0]))
            continue;
        const bool creditSide = status.size() > 1 && status[1] == '1';
        const bool customerCode = typcod.size() > 1 && typcod[1] == 'c';
        // The amounts count negative when both tests hold or both fail. For a code with 'c'
        // second, status character '1' subtracts and another adds; for other codes it is the
        // reverse. The document count takes no sign.
        const int sign = creditSide == customerCode ? -1 : 1;
        const std::string currency = db.GetColValue(10);
        period.cnt += std::strtoul(db.GetColValue(7), nullptr, 10);
        CMyDateTime earliest;
        earliest.SetDate(db.GetColValue(8), "yyyy-mm-dd");
        // Measured from the earliest date of the group. The cast to long comes before the
        // subtraction, so a date after today gives a negative age, not a huge one.
        period.age += today - static_cast<long>(static_cast<uint32_t>(earliest));
        period.val += InBaseCurrency(currency.c_str(), CDecimal(db.GetColValue(5)) * sign);
        period.ok += InBaseCurrency(currency.c_str(), CDecimal(db.GetColValue(11)) * sign);
        period.tax += InBaseCurrency(currency.c_str(), CDecimal(db.GetColValue(3)) * sign);
        period.irs += InBaseCurrency(currency.c_str(), CDecimal(db.GetColValue(4)) * sign);
        ++groups;
    }
    db.Close();
    // An average over groups, not documents: two groups of ages 10 and 20 give 15, however many
    // documents each has. With no accepted group the age stays 0.
    if (groups > 0)
        period.age /= groups;
    return true;
}

}  // namespace

// `values` must hold `count` periods with their dates set. Too many periods are refused before
// anything is read; a failure at one period leaves the earlier ones filled and the later ones
// untouched.
bool SelectDoccAcum(EntTypeEnum letter, const char* condition, const char* statuses, SDAValues* values,
                    unsigned count, bool effective)
{
    if (count > kMaxSDAPeriods)
        return false;
    const char* dateColumn = effective ? "dhd_dt_ef" : "dhd_dt";
    CMyDB own;
    for (unsigned i = 0; i < count; ++i)
        if (!SumPeriod(own, letter, dateColumn, condition ? condition : "", statuses ? statuses : "", values[i]))
            return false;
    return true;
}
