// The contract billing forecast: the unbilled contract periods of the next 120 days and the
// search board's block with their four totals, cached for the day in the company profile.

#include "contractforecast.h"

#include "numfmt.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Forecasts what contracts will still bill and draws the amounts as four totals by days ahead.
// RenderContractForecast takes the totals from the company profile when they were stored today,
// and otherwise calls ListContractsAwaitingBilling. That reads the contracts in blocks; for each
// block ReadBilled collects the periods already invoiced, and ListPeriods walks every contract
// from its begin date and keeps the rest. The result travels as a flat array of date and net
// amount in turn, so the code that fills it and the code that sums it must keep the same order.
constexpr int kHorizonDays = 120;
// Exclusive upper limits, in days from today, of the first three totals; the fourth takes the rest
// up to the horizon. They must stay ascending, because the bucket search steps down through them.
constexpr int kBucketDays[3] = {30, 60, 90};

// Starts from the empty date 0, because a default-constructed CMyDateTime is today's date, as its
// use further down shows.
CMyDateTime ColumnDate(const char* text)
{
    CMyDateTime date(0u);
    date.SetDate(text, "yyyy-mm-dd");
    return date;
}

// Whether a final, not voided invoice of the contract's customer bills the period starting then.
bool PeriodBilled(CMyDB& db, long contract, long customer, const CMyDateTime& start)
{
    // Each underscore in LIKE stands for exactly one character, so this leaves out states of six
    // characters that begin with n. ReadBilled repeats these conditions in its join; change both
    // together, or a contract's result will depend on which of the two was asked.
    return db.ExistAny("doc_c_dhd WHERE dhd_freq=%ld AND dhd_f_1='0' AND dhd_ent=%ld AND dhd_shp_dt=%s AND "
                       "dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'",
                       contract, customer, start.GetSQLDate());
}

// The contracts read at a time: the billed periods of a block come in one statement.
constexpr size_t kBlockContracts = 100;

// One row of contract_file, copied out so that a whole block can be held while its invoices are
// read. A customer of 0 means none, and an empty end date means open-ended.
struct Contract {
    long row = 0;
    std::string code;
    long customer = 0;
    CMyDateTime begin{0u}, end{0u};
    std::string frequency, amount, discount;
};

// A contract's record number and a period's start.
using BilledPeriods = std::set<std::pair<long, uint32_t>>;

// The periods of the block's contracts from `from` to `to` that PeriodBilled finds billed; false
// when they cannot be read.
bool ReadBilled(CMyDB& db, const std::vector<Contract>& block, const CMyDateTime& from, const CMyDateTime& to,
                BilledPeriods& billed)
{
    // The block must hold at least one contract, since an empty IN () is not valid SQL; the caller
    // leaves its loop before that can happen.
    std::string ids;
    for (const Contract& contract : block)
        AppendToList(ids, contract.row);
    // The join also compares the customer, so an invoice made out to another customer does not
    // mark the period as billed. BETWEEN includes both ends, like the window test in ListPeriods.
    if (!db.Open("SELECT k.rfi, d.dhd_shp_dt FROM contract_file k JOIN doc_c_dhd d ON d.dhd_freq=k.rfi AND "
                 "d.dhd_ent=k.ctf_ent WHERE k.rfi IN (%s) AND d.dhd_f_1='0' AND d.dhd_shp_dt BETWEEN %s AND %s AND "
                 "d.dhd_s_stt NOT LIKE 'n_____' AND d.dhd_s_tmp='0'",
                 ids.c_str(), from.GetSQLDate(), to.GetSQLDate()))
        return false;
    // Several invoices for one period collapse into a single set entry. The date is stored as the
    // same integer that ListPeriods looks up.
    while (db.Fetch())
        billed.emplace(atol(db.GetColValue(1)), static_cast<uint32_t>(ColumnDate(db.GetColValue(2))));
    db.Close();
    // The loop ends on any false result of Fetch, so the error state is asked afterwards. On false
    // the set may be partly filled, and the caller then passes null instead of it.
    return !db.Error();
}

// Appends the unbilled periods of one contract from `first` to `last` (PeriodBilled asked for each
// when `billed` is null).
void ListPeriods(const Contract& contract, const BilledPeriods* billed, CMyDB& invoices, uint32_t first, uint32_t last,
                 StringArray& periods)
{
    // Without a begin date there is nothing to step from. The contract is reported and adds
    // nothing, while the other contracts of the block go on.
    if (contract.begin.IsEmpty()) {
        TrackError(errInformation, "%s: %s.", qvString2(nullptr, "_sContract_has_no_Begin_Date"),
                   contract.code.c_str());
        return;
    }
    if (contract.customer == 0) {
        TrackError(errInformation, "%s: %s.", qvString2(nullptr, "_sContract_has_no_Customer"), contract.code.c_str());
        return;
    }
    const uint32_t until = contract.end;   // 0: open-ended
    // A contract that ended before the window is left out before the walk, so its old periods are
    // not stepped through.
    if (until != 0 && until < first)
        return;

    // The starts are gathered first and written out after the walk, so a contract whose period
    // code fails midway adds none of its periods.
    std::vector<CMyDateTime> starts;
    // The walk begins at the contract's own begin date, not at today, because each start is
    // derived from the one before it. Past starts are passed over without asking for an invoice.
    CMyDateTime start = contract.begin;
    for (;;) {
        const uint32_t day = start;
        // Both bounds are inclusive: a period that starts on the contract's end date or on the
        // last day of the horizon still counts.
        if (day > last || (until != 0 && day > until))
            break;
        if (day >= first && !(billed ? billed->count({contract.row, day}) != 0
                                     : PeriodBilled(invoices, contract.row, contract.customer, start)))
            starts.push_back(start);
        const CMyDateTime next = NextPeriod(start, contract.frequency.c_str());
        // A period code that gives no later date would walk for ever.
        if (next.IsEmpty() || static_cast<uint32_t>(next) <= day) {
            // Copied so that the message does not depend on the first text surviving the second
            // qvString2 call.
            const std::string failing = qvString2(nullptr, "_sFailing_to_process_Contract");
            TrackError(errProgram, "%s: '%s' - %s", failing.c_str(), contract.code.c_str(),
                       qvString2(nullptr, "_sInvalid_date"));
            return;
        }
        start = next;
    }
    const CDecimal amount(contract.amount.c_str());
    const CDecimal discount(contract.discount.c_str());
    for (const CMyDateTime& period : starts) {
        // Two entries for each period, the date first and then the net amount, which
        // RenderContractForecast reads back in steps of two.
        periods.push_back(period.GetY4MD());
        const CDecimal net = amount - CalcDiscount(amount, discount);
        periods.push_back(net.ToString(-1));
    }
}

}  // namespace

// Appends to `periods` and returns false only when the contract query cannot be opened; a contract
// that ListPeriods reports does not change the result. The entries follow the contracts' begin
// dates, so the period dates as a whole are not sorted.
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
    // A second database object, because the contract cursor stays open while the invoices of each
    // block are queried.
    CMyDB invoices;
    std::vector<Contract> block;
    for (bool more = true; more;) {
        block.clear();
        // The size is tested before Fetch; the other way round, a full block would fetch one more
        // row and lose it. With 250 contracts the blocks hold 100, 100 and 50, and the third ends
        // with `more` false.
        while (block.size() < kBlockContracts && (more = contracts.Fetch())) {
            Contract contract;
            contract.row = atol(contracts.GetColValue(1));
            contract.code = contracts.GetColValue(2);
            contract.customer = atol(contracts.GetColValue(3));
            contract.begin = ColumnDate(contracts.GetColValue(4));
            contract.end = ColumnDate(contracts.GetColValue(5));
            contract.frequency = contracts.GetColValue(6);
            contract.amount = contracts.GetColValue(7);
            contract.discount = contracts.GetColValue(8);
            block.push_back(std::move(contract));
        }
        // Reached when there are no contracts or their number is a multiple of 100: with 200, the
        // third round fetches nothing.
        if (block.empty())
            break;
        // A block whose billed periods cannot be read asks period by period.
        BilledPeriods billed;
        const bool read = ReadBilled(invoices, block, today, horizon, billed);
        for (const Contract& contract : block)
            ListPeriods(contract, read ? &billed : nullptr, invoices, first, last, periods);
    }
    contracts.Close();
    return true;
}

void RenderContractForecast()
{
    const CMyDateTime today;
    const std::string day = today.GetY4MD();
    CDecimal totals[4];
    // The stored day is compared as text in the GetY4MD form, the form in which it is saved below.
    // The recalculate button passes over totals that are still current.
    if (day == CompanyProfile.Get("ctfTotals") && !ButtonClicked("_aRecalculate")) {
        for (int bucket = 0; bucket < 4; ++bucket)
            totals[bucket] = CompanyProfile.Get(("ctfTotals" + std::to_string(bucket)).c_str());
    } else {
        StringArray periods;
        if (ListContractsAwaitingBilling(periods)) {
            CompanyProfile.Set("ctfTotals", day.c_str());
            const uint32_t limits[3] = {today + kBucketDays[0], today + kBucketDays[1], today + kBucketDays[2]};
            // Testing i + 1 keeps the read of the amount inside the array.
            for (size_t i = 0; i + 1 < periods.size(); i += 2) {
                const uint32_t start = ColumnDate(periods[i].c_str());
                // Starts at the last bucket and steps down while the date lies before the limit
                // below. A period 45 days ahead passes 90 and 60 but not 30 and lands in bucket 1;
                // one exactly 90 days ahead stays in bucket 3. Each period is added to one total
                // only, so the totals are not cumulative.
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
    // The headings are made from the same limits as the buckets, so their order has to match the
    // order of `totals` in the row below.
    for (int limit : kBucketDays)
        cgiout("<td align=\"center\" class=\"LstTtl\">&lt; %d %s</td>", limit, days.c_str());
    cgiout("<td align=\"center\" class=\"LstTtl\">&gt;= %d %s</td></tr>\n", kBucketDays[2], days.c_str());
    cgiouts("<tr>");
    for (const CDecimal& total : totals)
        cgiout("<td align=\"center\">%s</td>", fmtnum(total, 0, 0, fmtMoney | fmtThousands));
    cgiouts("</tr>\n</table>\n");
    DivEnd();
}
