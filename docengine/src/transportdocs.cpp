// The kinds the tax authority must be told of, and the small answers the final save, the signature
// and the audit file share.
#include "transportdocs.h"

#include "mydb.h"
#include "companyswitches.h"
#include "records.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

using docengine::OneOf;

bool IsShippingDocControlled(const char* typcod)
{
    if (!typcod || std::strlen(typcod) < 2)
        return false;
    const char letter = typcod[0], side = typcod[1];
    const bool controlled = (letter == 'G' && (side == 's' || side == 'c')) ||
                            (OneOf(letter, "ABNT") && side == 'c') || (letter == 'R' && side == 's');
    return controlled && IsPortugalLaw();
}

bool IsShippingPending(const char* typcod, const char* postponed, CMyDateTime shippingDate)
{
    if (!typcod || !OneOf(typcod[0], "IMS") || !postponed || std::strcmp(postponed, "1") != 0)
        return false;
    // Day 1 is 1900-01-01; the empty date is 0.
    return static_cast<uint32_t>(shippingDate) <= MkYMD(1900, 1, 1);
}

bool HasUnsignedDocs(const char* /*typcod*/, CMyDateTime date, const char* seriesId)
{
    // A connection of its own: on the process-wide one, a save in progress would find its own
    // document, not yet signed, and refuse every signed save.
    CMyDB own;
    const int year = date.GetYear();
    CMyDateTime first(MkYMD(year, 1, 1)), last(MkYMD(year, 12, 31));
    const std::string series = own.EscapeSQLString(seriesId ? seriesId : "");
    return own.ExistAny("doc_c_dhd WHERE dhd_ser='%s' AND dhd_dt BETWEEN %s AND %s AND dhd_s_tmp='0' AND "
                        "(dhd_fprint='' OR dhd_fprint IS NULL)",
                        series.c_str(), first.GetSQLDate(), last.GetSQLDate());
}

const char* SAFTDateTime(CMyDateTime date)
{
    static std::string text;
    const int parts[] = {date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
                         date.GetSecond()};
    // Written digit by digit: an audit file writes several a document, and formatting them cost more
    // than the rest of a document's header. A part out of its width takes the general road.
    bool fits = parts[0] >= 0 && parts[0] <= 9999;
    for (size_t i = 1; i < std::size(parts); ++i)
        fits = fits && parts[i] >= 0 && parts[i] <= 99;
    if (!fits) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", parts[0], parts[1], parts[2], parts[3],
                      parts[4], parts[5]);
        text = buffer;
        return text.c_str();
    }
    char buffer[] = "0000-00-00T00:00:00";
    const auto put = [&](size_t at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            buffer[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, parts[0], 4);
    put(5, parts[1], 2);
    put(8, parts[2], 2);
    put(11, parts[3], 2);
    put(14, parts[4], 2);
    put(17, parts[5], 2);
    text.assign(buffer, sizeof buffer - 1);
    return text.c_str();
}
