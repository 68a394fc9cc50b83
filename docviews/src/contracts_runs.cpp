// The invoicing runs: the contracts and periods a run invoices, the already-invoiced test, and the
// end of a run with its print list.
#include "contracts.h"

#include "contracts_shared.h"
#include "templates.h"

#include "currencies.h"
#include "paytypes.h"
#include "systables.h"

#include "numfmt.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <new>
#include <string>

using contracts::CContractDoc;
using contracts::StoredDate;

namespace {

// The comparison is strict, so equal dates are not later. An empty date is 0 and counts as earlier
// than a filled one.
bool Later(const CMyDateTime& a, const CMyDateTime& b) { return static_cast<uint32_t>(a) > static_cast<uint32_t>(b); }

// This and LaterOf return a reference to one of their arguments. Copy the result at once when an
// argument is a temporary.
const CMyDateTime& Earlier(const CMyDateTime& a, const CMyDateTime& b) { return Later(a, b) ? b : a; }
const CMyDateTime& LaterOf(const CMyDateTime& a, const CMyDateTime& b) { return Later(a, b) ? a : b; }

// A run date of the profile, else today moved by `days`.
CMyDateTime RunDate(const char* name, int days)
{
    // A missing profile date reads as empty and falls back: with -30 on 31 March the run begins on
    // 1 March.
    const CMyDateTime stored = StoredDate(UserProfile.Get(name));
    return stored.IsEmpty() ? CMyDateTime() + days : stored;
}

std::string Escaped(const char* text) { return HtmlEscaped(text); }

}  // namespace

// ---- The start of a run ---------------------------------------------------------------------------------------

// Counters, the customer filter (escaped, with its comparison) and the dates; the run's document
// and, in state 3, the print list. False when the document could not be made.
bool CContractsMenu::StartRun(ContractModes mode, int defaultFrom, int defaultTo, std::string& customerFilter,
                              CMyDateTime& from, CMyDateTime& to)
{
    m_nDocCount = 0;
    m_decNet = m_decTax = m_decTotal = CDecimal();
    m_nRunMode = mode;
    m_nRowIndex = 0;
    m_bPrintListWritten = false;

    customerFilter.clear();
    const std::string customer = UserProfile.Get("ctf_customer");
    // An empty customer or a lone "*" leaves the filter empty, which KeepContract takes as any
    // customer.
    if (!customer.empty() && customer != "*") {
        std::string escaped = customer;
        // The text is changed in place, and the result tells whether it holds wildcards and so
        // needs LIKE instead of an equals sign. KeepContract puts the whole filter straight after
        // the column ent_name.
        const bool wild = SearchToWildChars(escaped);
        customerFilter = std::string(wild ? "LIKE" : "=") + " '" + escaped + "'";
    }
    from = RunDate("ctf_dt1", defaultFrom);
    to = RunDate("ctf_dt2", defaultTo);

    // The nothrow form returns null when memory runs out, which makes the test below meaningful.
    // The document serves the whole run, and EndRun or a failed read of the contracts releases it.
    m_pDoc.reset(new (std::nothrow) CContractDoc());
    if (!m_pDoc) {
        TrackError(errSystem, "_eMemory");
        return false;
    }
    if (m_nRunState == 3) {
        m_sPrintListPath = TempFileNameExt("tmp");
        // A file that cannot be opened does not stop the run here. InvoicePeriod reports it when
        // there is an invoice to write down.
        m_pPrintList.reset(std::fopen(m_sPrintListPath.c_str(), "w"));
    }
    return true;
}

// The open contracts that begin by `to`, by code, copied out of the record set.
bool CContractsMenu::ReadContracts(const CMyDateTime& to, std::vector<ctf_stru>& contracts)
{
    if (!RSDeclare(__FILE__, __LINE__))
        return false;
    // NULL has to be asked for by itself, because in SQL a comparison of NULL with '0' is not
    // true.
    const std::string where = std::string("ctf_fm <= ") + to.GetSQLDate() + " AND (ctf_s_stt IS NULL OR ctf_s_stt='0')";
    SetWhereClause(where.c_str());
    SetOrderBy("ctf_id");
    if (!RSOpen())
        return false;
    // The contracts are copied first and the record set closed, so that the run can then load them
    // one at a time into the form with SetData.
    while (RSFetch()) {
        contracts.emplace_back();
        GetData(contracts.back());
    }
    RSClose();
    return true;
}

// Reports a contract the run cannot invoice and tells whether it is kept: not when a begin date,
// customer or frequency is missing, when it ended before the run or begins after it, or when the
// customer filter leaves its customer out.
bool CContractsMenu::KeepContract(const ctf_stru& contract, const CMyDateTime& from, const CMyDateTime& to,
                                  const std::string& customerFilter, bool life)
{
    // Escaped here because the messages below are written into the page.
    const std::string id = Escaped(contract.ctf_id), title = Escaped(contract.ctf_title);
    if (contract.ctf_fm.IsEmpty()) {
        TellUser("%s: %s - %s", Text("_sContract_has_no_Begin_Date"), id.c_str(), title.c_str());
        return false;
    }
    if (contract.ctf_ent == 0) {
        TellUser("%s: %s - %s", Text("_sContract_has_no_Customer"), id.c_str(), title.c_str());
        return false;
    }
    if (!*contract.ctf_freq) {
        if (life) {
            TellUser("%s - %s", id.c_str(), Escaped(contract.ctf_freq).c_str());
        } else {
            cgiout("<p class='left'>%s/%s - %s", id.c_str(), title.c_str(), Text("_sInvalid_period"));
            gotoCustomerLink('c', static_cast<unsigned long>(contract.ctf_ent));
            cgiouts("</p>");
        }
        return false;
    }
    // These contracts are dropped without a message, as nothing is wrong with them. Both end days
    // count: in a run from 1 to 31 March a contract that ended on 1 March or begins on 31 March is
    // kept, and one that ended on 28 February is not.
    if ((!contract.ctf_to.IsEmpty() && Later(from, contract.ctf_to)) || Later(contract.ctf_fm, to))
        return false;
    // The name is tested in the database, so the filter's LIKE or equals sign works as in any
    // other query. Without a filter no query is made.
    return customerFilter.empty() ||
           m_db.ExistAny("ent_c_ent WHERE rfi=%ld AND ent_name %s", contract.ctf_ent, customerFilter.c_str());
}

// Both runs use this when a contract's next period cannot be worked out; they then go on with the
// next contract.
void CContractsMenu::FailContract(const ctf_stru& contract)
{
    TrackError(errProgram, "%s: '%s' - %s", Text("_sFailing_to_process_Contract"), contract.ctf_id,
               Text("_sInvalid_date"));
}

// A final invoice of the contract for the period beginning `start` that is not voided (a draft or
// temporary copy does not count).
bool CContractsMenu::AlreadyInvoiced(const ctf_stru& contract, const CMyDateTime& start, bool life)
{
    // An invoice is tied to its period by the contract's id in dhd_freq and the start in
    // dhd_shp_dt, so `start` must match to the day. The plain run passes the start it computed,
    // the life run the start after it was cut to the contract and the run.
    std::string where = "dhd_freq='" + std::to_string(contract.rfi) + "' AND dhd_f_1='0' AND dhd_ent=" +
                        std::to_string(contract.ctf_ent) + " AND dhd_shp_dt = " + start.GetSQLDate();
    // In SQL a "_" in LIKE stands for exactly one character, so the status excluded is an "n"
    // followed by five others.
    if (life)
        where += " AND (dhd_dty='I' OR dhd_dty='S' OR dhd_dty='M')";
    where += " AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'";
    return m_db.ExistAny("doc_c_dhd WHERE %s", where.c_str());
}

// ---- One period ------------------------------------------------------------------------------------------------

// In states 2 and 3 a ticked box must still name the period of its index.
bool CContractsMenu::BoxStillNamesPeriod(const ctf_stru& contract)
{
    // Boxes are known by index only. If other periods became pending or were invoiced since the
    // list was shown, index 3 may now be another contract or month; comparing the key built here
    // with the posted one keeps the wrong period from being invoiced.
    const std::string key = std::to_string(contract.rfi) + "/" + m_dtPeriodFrom.GetY4MD();
    if (GetCGIValue(("ctf_key_" + std::to_string(m_nRowIndex)).c_str()) == key)
        return true;
    TrackError(errInvalidInput, "%s %s: %s", Text("_sContract"), contract.ctf_id,
               Text("_sThe_pending_invoices_have_changed"));
    return false;
}

bool CContractsMenu::InvoicePeriod(ContractModes mode, CMyDateTime& invoiceDate, CMyDateTime& dueDate,
                                   ctf_stru& contract, bool& stop, bool dueGiven, const PendingList* pending)
{
    // State 1 builds every period for the list. The other states build only ticked ones, and the
    // key is checked last so that a box left unticked raises no error.
    if (m_nRunState != 1) {
        const std::string box = "ctf_bill_" + std::to_string(m_nRowIndex);
        if (!FormDataSubmited() || !GetFormCheckBoxSingle(box.c_str()) || !BoxStillNamesPeriod(contract))
            return false;
    }
    // BuildInvoice can set `stop`, which the callers test before they take up another contract.
    if (!BuildInvoice(mode, invoiceDate, dueDate, contract, 0, stop, dueGiven, pending))
        return false;
    // Only an invoice that has a record id goes on the print list, one id to a line.
    if (m_nRunState == 3 && m_pDoc->GetRFI() != 0) {
        if (!m_pPrintList) {
            TrackError(errSystem, "_eMemory");
        } else {
            std::fprintf(m_pPrintList.get(), "%ld\n", static_cast<long>(m_pDoc->GetRFI()));
            m_bPrintListWritten = true;
        }
    }
    return true;
}

// ---- The plain run ------------------------------------------------------------------------------------------------

bool CContractsMenu::ProcessContractInvoicing(ContractModes mode)
{
    std::string customerFilter;
    CMyDateTime from, to;
    // Without dates in the profile the run covers 30 days back to 31 days ahead.
    if (!StartRun(mode, -30, 31, customerFilter, from, to))
        return false;
    std::vector<ctf_stru> contracts;
    if (!ReadContracts(to, contracts)) {
        TrackError(errProgram, "Syntax error");
        m_pDoc.reset();
        return false;
    }
    bool stop = false;
    for (size_t index = 0; index < contracts.size() && !stop; ++index) {
        ctf_stru& contract = contracts[index];
        if (!KeepContract(contract, from, to, customerFilter, false))
            continue;
        // Loads the contract into the form's record, from which ListInvoice takes the texts of the
        // frequency and the position.
        SetData(contract);

        // Starts are collected first and invoiced afterwards, so a contract whose dates fail
        // halfway gets no invoices instead of some.
        std::vector<CMyDateTime> pending;
        bool failed = false;
        // The walk begins at the contract's own begin date, not at the run's, so the periods keep
        // their days. For a monthly contract begun on 10 January and a run from 1 to 31 March, the
        // January and February starts are passed over, 10 March is taken, and 10 April ends the
        // walk.
        for (CMyDateTime start = contract.ctf_fm;;) {
            // An empty date from NextPeriod passes the test at the foot of the loop and is caught
            // here on the next round.
            if (start.IsEmpty()) {
                failed = true;
                break;
            }
            if (Later(start, to) || (!contract.ctf_to.IsEmpty() && Later(start, contract.ctf_to)))
                break;
            // A start on the run's first day is included.
            if (!Later(from, start) && !AlreadyInvoiced(contract, start, false))
                pending.push_back(start);
            const CMyDateTime next = NextPeriod(start, contract.ctf_freq);
            // A start that does not move on would never end the loop.
            if (!next.IsEmpty() && !Later(next, start)) {
                failed = true;
                break;
            }
            start = next;
        }
        if (failed) {
            FailContract(contract);
            continue;
        }

        const std::string invoiceDateText = Session.Get("ctf_inv_date");
        // Today, unless the session holds a date for the invoices.
        CMyDateTime invoiceDate = invoiceDateText.empty() ? CMyDateTime() : CMyDateTime(invoiceDateText.c_str());
        for (CMyDateTime& start : pending) {
            m_dtPeriodFrom = start;
            // The period ends the day before the next one starts: from 10 March monthly it runs to
            // 9 April, or to 31 March when the contract ends that day.
            m_dtPeriodTo = NextPeriod(start, contract.ctf_freq) - 1;
            if (!contract.ctf_to.IsEmpty())
                m_dtPeriodTo = Earlier(m_dtPeriodTo, contract.ctf_to);
            // The due date passed is the period's start, and `false` tells BuildInvoice that it
            // was not worked out for this invoice.
            InvoicePeriod(mode, invoiceDate, start, contract, stop, false, nullptr);
            // Advances whether or not an invoice was made, so that boxes left unticked do not
            // shift the numbers of those after them.
            ++m_nRowIndex;
        }
    }
    EndRun();
    return true;
}

// ---- The life run -------------------------------------------------------------------------------------------------

// Whether the life run of `mode` takes the contract: run 22 only contracts of co-payer customers,
// the others none of them; then run 21 only contracts whose services have a co-payer, 20 and 241
// only those whose services have none.
bool CContractsMenu::LifeContract(ContractModes mode, const ctf_stru& contract, bool& coPayerCustomer)
{
    // Set before any return, since the caller uses it to learn whether a co-payer turned up.
    coPayerCustomer = IsCoPayer(contract.ctf_ent);
    // When either side involves a co-payer, both must: the co-payment run with a co-payer customer
    // is taken, and a mismatch is refused. What remains is another run with an ordinary customer,
    // decided by the services.
    if (mode == cmLifeCoPayment || coPayerCustomer)
        return mode == cmLifeCoPayment && coPayerCustomer;
    // One service with a co-payer among the contract's three is enough.
    const bool shared = m_db.ExistAny("srv_item WHERE (rfi=%ld OR rfi=%ld OR rfi=%ld) AND srv_co_ent1 IS NOT NULL AND "
                                      "srv_co_ent1<>0",
                                      contract.ctf_srv, contract.ctf_srv2, contract.ctf_srv3);
    return mode == cmLifeCustomerShare ? shared : !shared;
}

bool CContractsMenu::ProcessLifeInvoicing(ContractModes mode)
{
    std::string customerFilter;
    CMyDateTime from, to;
    // Without dates in the profile the run covers today only.
    if (!StartRun(mode, 0, 0, customerFilter, from, to))
        return false;
    std::vector<ctf_stru> contracts;
    if (!ReadContracts(to, contracts)) {
        TrackError(errProgram, "%s", "");
        m_pDoc.reset();
        return false;
    }
    bool stop = false, anyCoPayer = false;
    for (size_t index = 0; index < contracts.size() && !stop; ++index) {
        ctf_stru& contract = contracts[index];
        bool coPayer = false;
        // KeepContract comes first, so the queries of LifeContract are made only for contracts
        // that can be invoiced.
        if (!KeepContract(contract, from, to, customerFilter, true) || !LifeContract(mode, contract, coPayer))
            continue;
        anyCoPayer = anyCoPayer || coPayer;
        SetData(contract);
        LifePeriods(mode, contract, from, to, stop);
    }
    if (mode == cmLifeCoPayment && !anyCoPayer)
        TellUser("%s", Text("_sNo_contracts_found_involving_any_Copayment_Entity"));
    EndRun();
    return true;
}

// The periods of one life contract within the run's dates, each invoiced as it is found.
void CContractsMenu::LifePeriods(ContractModes mode, ctf_stru& contract, const CMyDateTime& from,
                                 const CMyDateTime& to, bool& stop)
{
    // Unlike the plain run, this one starts at the run's first day when the contract began
    // earlier; the billing day below then sets the day of the month.
    CMyDateTime start = LaterOf(contract.ctf_fm, from);
    // One day past the end, so that a period lying before its start is still reached. In a run
    // from 1 to 31 March with position '0', the start 1 April gives the period 1 to 31 March.
    const CMyDateTime last = (contract.ctf_to.IsEmpty() ? to : Earlier(contract.ctf_to, to)) + 1;
    if (!Later(last, start))
        return;
    const std::string invoiceDateText = Session.Get("ctf_inv_date");
    // An unset choice reads as the terminating zero and falls to the default case.
    const char choice = UserProfile.Get("ctf_due_date")[0];
    std::string terms = contract.ctf_terms;
    // The customer's terms stand in when the contract has none.
    if (terms.empty() && m_db.Open("SELECT ent_cond FROM ent_c_ent WHERE rfi=%ld", contract.ctf_ent)) {
        if (m_db.Fetch())
            terms = m_db.GetColValue(1);
        m_db.Close();
    }
    const CMyDateTime today;

    while (!Later(start, last) && !stop) {
        // Kept from before the move to the billing day, which can go backwards: with day 5 a start
        // of 20 March becomes 5 March. The next start must lie after this one, not merely after
        // the moved one.
        const CMyDateTime begun = start;
        if (contract.ctf_day != 0 && contract.ctf_day != start.GetDay()) {
            CMyDateTime moved(0u);
            // A day the month lacks, such as 31 in April, is reported and the start stays where it
            // was.
            if (moved.SetDate(start.GetYear(), start.GetMonth(), contract.ctf_day))
                start = moved;
            else
                TrackError(errInvalidInput, "_sBilling_Day");
        }
        CMyDateTime periodFrom, periodTo, next;
        LifeInvoicingPeriod(start, contract.ctf_s_before, contract.ctf_freq, periodFrom, periodTo, next);
        // A start that does not move on would never end the loop.
        if (next.IsEmpty() || !Later(next, begun)) {
            FailContract(contract);
            return;
        }
        // Moved on before the `continue` statements below, which would otherwise repeat the same
        // period for ever.
        start = next;

        m_dtPeriodFrom = periodFrom;
        m_dtPeriodTo = periodTo;
        // The period is cut to the contract and then to the run: 5 March to 4 April in a run that
        // ends on 31 March becomes 5 to 31 March. If nothing is left, the period is skipped.
        if (!contract.ctf_fm.IsEmpty())
            m_dtPeriodFrom = LaterOf(m_dtPeriodFrom, contract.ctf_fm);
        if (!contract.ctf_to.IsEmpty())
            m_dtPeriodTo = Earlier(m_dtPeriodTo, contract.ctf_to);
        m_dtPeriodFrom = LaterOf(m_dtPeriodFrom, from);
        m_dtPeriodTo = Earlier(m_dtPeriodTo, to);
        if (Later(m_dtPeriodFrom, to) || Later(m_dtPeriodFrom, m_dtPeriodTo))
            continue;

        CMyDateTime due, invoiceDate;
        // Choices 2 and 3 use the whole period's dates, before the cuts above. Only the default
        // case applies the payment terms.
        switch (choice) {
        case '1': due = invoiceDate = today; break;
        case '2': due = invoiceDate = periodFrom; break;
        case '3': due = invoiceDate = periodTo; break;
        default:
            invoiceDate = today;
            due = CalculateTermsDays(today, terms.c_str());
            break;
        }
        // A date from the session replaces the invoice date but leaves the due date alone.
        if (!invoiceDateText.empty()) {
            invoiceDate = CMyDateTime(invoiceDateText.c_str());
        } else if (contract.ctf_day != 0) {
            // A past date moves forward to the billing day but not beyond today. With day 15 and
            // 14 March, it becomes 15 March if today is the 20th. A date of today or later stays
            // as it is.
            while (invoiceDate.GetDay() != contract.ctf_day && Later(today, invoiceDate))
                invoiceDate = invoiceDate + 1;
        }
        // The co-payment run hands the period over here, so neither the test for an earlier
        // invoice nor the row index below applies to it.
        if (mode == cmLifeCoPayment) {
            ProcessARSServices(contract, invoiceDate, due);
            continue;
        }
        // A period already invoiced takes no index, so the numbers can shift between the list and
        // the run; the key of each box catches that.
        if (AlreadyInvoiced(contract, m_dtPeriodFrom, true))
            continue;
        InvoicePeriod(mode, invoiceDate, due, contract, stop, true, nullptr);
        ++m_nRowIndex;
    }
}

// ---- The end of a run ---------------------------------------------------------------------------------------------

void CContractsMenu::EndRun()
{
    // An open table means that ListInvoice wrote at least one row.
    if (m_list.TableBegan()) {
        m_list.TableEnd();
        // The number of indexes used, not of invoices: SelectAll in the title row needs it as the
        // end of its loop.
        cgiHiddenInput("max_ctf", m_nRowIndex);
        TellUser("%d Docs. %s %s (%s)", m_nDocCount, std::string(fmtnum(m_decNet, 0, 0, fmtMoney | fmtThousands)).c_str(),
                 GetDefaultCurrency(), std::string(fmtnum(m_decTotal, 0, 0, fmtMoney | fmtThousands)).c_str());
    } else {
        TellUser("%s", Text("_sNo_pending_invoicing_in_this_period_of_time"));
    }
    if (m_nRunState == 3) {
        // The file is let go before its path is handed on or the file is removed.
        m_pPrintList.reset();
        if (m_nRowIndex > 0 && m_bPrintListWritten) {
            Session.Set("bprinting_file", m_sPrintListPath.c_str());
            std::string link = BuildQueryLine("bprinting=3&print=1&pdf=%d&lDocument=%ld", ButtonClicked("_aPDF") ? 1 : 0,
                                              static_cast<long>(m_pDoc->SeriesRFI()));
            // The link goes into a script string, where an entity such as &amp; would not be
            // turned back into its character.
            RemoveHTMLEntities(link);
            JavaBegin();
            cgiout("qvPrint('%s','');", ScriptString(link.c_str()).c_str());
            JavaEnd();
            Session.Set("bprinting", "");
        } else if (!m_sPrintListPath.empty()) {
            // A list without any invoice is deleted here, while one that is to be printed stays.
            std::remove(m_sPrintListPath.c_str());
        }
    }
    // Released last, because the print link above still asks the document for its series.
    m_pDoc.reset();
}
