// The contract billing forecast: the unbilled contract periods of the next 120 days and the
// search board's block with their four totals, cached for the day in the company profile.

#include "contractforecast.h"

#include "numfmt.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kHorizonDays = 120;
constexpr int kBucketDays[3] = {30, 60, 90};

CMyDateTime ColumnDate(const char* text)
{
    CMyDateTime date(0u);
    date.SetDate(text, "yyyy-mm-dd");
    return date;
}

// Whether a final, not voided invoice of the contract's customer bills the period starting then.
bool PeriodBilled(CMyDB& db, long contract, long customer, const CMyDateTime& start)
{
    return db.ExistAny("doc_c_dhd WHERE dhd_freq=%ld AND dhd_f_1='0' AND dhd_ent=%ld AND dhd_shp_dt=%s AND "
                       "dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'",
                       contract, customer, start.GetSQLDate());
}

}  // namespace

bool ListContractsAwaitingBilling(StringArray& periods)
{
    const CMyDateTime today;
    const uint32_t first = today;
    const CMyDateTime horizon = today + kHorizonDays;
    const uint32_t last = horizon;

    CMyDB contracts;
    if (!contracts.Open("SELECT rfi, ctf_id, ctf_ent, ctf_fm, ctf_to, ctf_freq, ctf_up, ctf_dsc FROM contract_file "
                        "WHERE ctf_fm <= %s AND (ctf_s_stt IS NULL OR ctf_s_stt='0') ORDER BY ctf_fm",
                        horizon.GetSQLDate())) {
        TrackError(errProgram, "%s", "Syntax error");
        return false;
    }
    CMyDB invoices;
    while (contracts.Fetch()) {
        const long row = atol(contracts.GetColValue(1));
        const std::string code = contracts.GetColValue(2);
        const long customer = atol(contracts.GetColValue(3));
        const CMyDateTime begin = ColumnDate(contracts.GetColValue(4));
        const CMyDateTime end = ColumnDate(contracts.GetColValue(5));
        const std::string frequency = contracts.GetColValue(6);
        if (begin.IsEmpty()) {
            TrackError(errInformation, "%s: %s.", qvString2(nullptr, "_sContract_has_no_Begin_Date"), code.c_str());
            continue;
        }
        if (customer == 0) {
            TrackError(errInformation, "%s: %s.", qvString2(nullptr, "_sContract_has_no_Customer"), code.c_str());
            continue;
        }
        const uint32_t until = end;   // 0: open-ended
        if (until != 0 && until < first)
            continue;

        std::vector<CMyDateTime> starts;
        bool valid = true;
        CMyDateTime start = begin;
        for (;;) {
            const uint32_t day = start;
            if (day > last || (until != 0 && day > until))
                break;
            if (day >= first && !PeriodBilled(invoices, row, customer, start))
                starts.push_back(start);
            const CMyDateTime next = NextPeriod(start, frequency.c_str());
            // A period code that gives no later date would walk for ever.
            if (next.IsEmpty() || static_cast<uint32_t>(next) <= day) {
                valid = false;
                break;
            }
            start = next;
        }
        if (!valid) {
            const std::string failing = qvString2(nullptr, "_sFailing_to_process_Contract");
            TrackError(errProgram, "%s: '%s' - %s", failing.c_str(), code.c_str(),
                       qvString2(nullptr, "_sInvalid_date"));
            continue;
        }
        const CDecimal amount(contracts.GetColValue(7));
        const CDecimal discount(contracts.GetColValue(8));
        for (const CMyDateTime& period : starts) {
            periods.push_back(period.GetY4MD());
            const CDecimal net = amount - CalcDiscount(amount, discount);
            periods.push_back(net.ToString(-1));
        }
    }
    contracts.Close();
    return true;
}

void RenderContractForecast()
{
    const CMyDateTime today;
    const std::string day = today.GetY4MD();
    CDecimal totals[4];
    if (day == CompanyProfile.Get("ctfTotals") && !ButtonClicked("_aRecalculate")) {
        for (int bucket = 0; bucket < 4; ++bucket)
            totals[bucket] = CompanyProfile.Get(("ctfTotals" + std::to_string(bucket)).c_str());
    } else {
        StringArray periods;
        if (ListContractsAwaitingBilling(periods)) {
            CompanyProfile.Set("ctfTotals", day.c_str());
            const uint32_t limits[3] = {today + kBucketDays[0], today + kBucketDays[1], today + kBucketDays[2]};
            for (size_t i = 0; i + 1 < periods.size(); i += 2) {
                const uint32_t start = ColumnDate(periods[i].c_str());
                int bucket = 3;
                while (bucket > 0 && start < limits[bucket - 1])
                    --bucket;
                totals[bucket] += CDecimal(periods[i + 1].c_str());
            }
        }
        for (int bucket = 0; bucket < 4; ++bucket)
            CompanyProfile.Set(("ctfTotals" + std::to_string(bucket)).c_str(), totals[bucket].ToString(-1));
    }

    cgiout("<h2>%s</h2>\n", qvString2(nullptr, "_sContract_Billing"));
    DivBegin("StatEntry");
    cgiouts("<table class=\"stts\">\n");
    const std::string pending = qvString2(nullptr, "_sPending_Invoice");
    cgiout("<tr><td align=\"left\" colspan=\"4\" class=\"LstTtl\"><div class=\"p\">%s&nbsp;%s</div></td></tr>\n",
           pending.c_str(), qvString2(nullptr, "_sContracts"));
    const std::string days = qvString2(nullptr, "_sDays");
    cgiouts("<tr>");
    for (int limit : kBucketDays)
        cgiout("<td align=\"center\" class=\"LstTtl\">&lt; %d %s</td>", limit, days.c_str());
    cgiout("<td align=\"center\" class=\"LstTtl\">&gt;= %d %s</td></tr>\n", kBucketDays[2], days.c_str());
    cgiouts("<tr>");
    for (const CDecimal& total : totals)
        cgiout("<td align=\"center\">%s</td>", fmtnum(total, 0, 0, fmtMoney | fmtThousands));
    cgiouts("</tr>\n</table>\n");
    DivEnd();
}
