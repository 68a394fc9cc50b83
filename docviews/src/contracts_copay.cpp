// Run 22: the invoices to a co-payer for the services its insured customers were billed.
#include "contracts.h"

#include "contracts_shared.h"

#include "errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using contracts::CopyText;
using contracts::StoredDate;

namespace {

// The services whose second co-payer is the customer, with their two co-payment services.
struct CoPaidService {
    // Row ids read from the service's record. An empty column becomes 0, which means that the
    // service has no such co-payment service.
    unsigned long service, maintenance, meds;
};

// An empty date lies in no period, whatever the limits are.
bool Within(const CMyDateTime& day, const CMyDateTime& from, const CMyDateTime& to)
{
    return !day.IsEmpty() && day.IsBetween(from, to);
}

}  // namespace

// For each service that the contract's entity co-pays, gathers the source documents not yet billed
// to it as pairs of document and co-payment service, then starts one InvoicePeriod run per
// co-payment service with pairs. The link that InvoiceARSServices stores in dit_po_dit is what the
// search here looks for, so a later run passes over what was billed.
void CContractsMenu::ProcessARSServices(ctf_stru& contract, CMyDateTime& invoiceDate, CMyDateTime& dueDate)
{
    // The services are read to the end first, because the loop below uses m_db for other queries.
    std::vector<CoPaidService> services;
    if (m_db.Open("SELECT rfi, srv_co_srv21, srv_co_srv22 FROM srv_item WHERE srv_co_ent2=%ld ORDER BY rfi",
                  contract.ctf_ent)) {
        while (m_db.Fetch())
            services.push_back({std::strtoul(m_db.GetColValue(1), nullptr, 10),
                                std::strtoul(m_db.GetColValue(2), nullptr, 10),
                                std::strtoul(m_db.GetColValue(3), nullptr, 10)});
        m_db.Close();
    }
    CMyDB scan(m_db);
    for (const CoPaidService& service : services) {
        // The billed lines of the service: final, counted, in an invoice or cash sale.
        std::vector<unsigned long> sources;
        if (!scan.Open("SELECT dit_dhd, dit_s_stt, dit_typcod, dit_qty FROM doc_c_dit WHERE dit_itm=%lu AND "
                       "dit_type='S' ORDER BY dit_dhd",
                       service.service)) {
            TrackError(errProgram, "%s", "");
            break;
        }
        while (scan.Fetch()) {
            const char status = scan.GetColValue(2)[0];
            const char type = scan.GetColValue(3)[0];
            // Lines with an empty, '0' or lower-case status are passed over, as are those of
            // another document type or of zero quantity. The cast is needed because islower is
            // undefined for negative char values.
            if (status == '\0' || status == '0' || std::islower(static_cast<unsigned char>(status)) ||
                (type != 'I' && type != 'M' && type != 'S') || CDecimal(scan.GetColValue(4)).IsZero())
                continue;
            sources.push_back(std::strtoul(scan.GetColValue(1), nullptr, 10));
        }
        scan.Close();
        // unique removes neighbouring duplicates only, so it relies on the query's order by
        // document: 7, 7, 9 becomes 7, 9. Otherwise a document with two lines of the service would
        // be pending twice.
        sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

        PendingList pending;
        for (unsigned long source : sources) {
            std::string status, shipped;
            if (!m_db.Open("SELECT dhd_s_stt, dhd_shp_dt FROM doc_c_dhd WHERE rfi=%lu", source))
                continue;
            const bool found = m_db.Fetch();
            if (found) {
                // Both values are copied out before m_db is closed and used again for the search
                // below.
                status = m_db.GetColValue(1);
                shipped = m_db.GetColValue(2);
            }
            m_db.Close();
            if (!found || status[0] == 'n')
                continue;
            const CMyDateTime shipping = StoredDate(shipped.c_str());
            // A document without a shipping date passes here; InvoiceARSServices tests it later by
            // the period its lines name.
            if (!shipping.IsEmpty() && !Within(shipping, m_dtPeriodFrom, m_dtPeriodTo))
                continue;
            for (unsigned long coService : {service.maintenance, service.meds}) {
                // An earlier co-payment line counts if its status is S followed by exactly five
                // characters and its document's status does not begin with n. A pair billed on a
                // document with an n status therefore becomes pending again. The percent sign is
                // doubled because the text is a format.
                const bool billed = m_db.ExistAny(
                    "doc_c_dit INNER JOIN doc_c_dhd ON doc_c_dhd.rfi=doc_c_dit.dit_dhd WHERE dit_po_dit=%lu AND "
                    "dit_itm=%lu AND dit_s_stt LIKE 'S_____' AND dhd_s_stt NOT LIKE 'n%%'",
                    source, coService);
                if (coService != 0 && !billed)
                    pending.emplace_back(source, coService);
            }
        }
        if (pending.empty())
            continue;

        // One invoice per co-payment service: maintenance (A) and medicines (B).
        for (unsigned long coService : {service.maintenance, service.meds}) {
            // The list mixes both co-payment services, so each is looked for separately; with
            // pairs (7, A) and (9, A) there is a run for A and none for B.
            const bool any = std::any_of(pending.begin(), pending.end(),
                                         [coService](const auto& pair) { return pair.second == coService; });
            if (coService == 0 || !any)
                continue;
            // Each run gets its own copy, so the service fields set below do not carry over into
            // the caller's contract or the next run.
            auto copy = std::make_unique<ctf_stru>(contract);
            copy->ctf_srv = static_cast<long>(service.service);
            copy->ctf_srv2 = static_cast<long>(coService);
            copy->ctf_srv3 = 0;
            bool ownStop = false;
            InvoicePeriod(cmLifeCoPayment, invoiceDate, dueDate, *copy, ownStop, true, &pending);
            ++m_nRowIndex;
        }
    }
}

// Adds to the open document the co-payment for one source document: for each of its lines with the
// insured service, text lines naming the customer and any differing period, then a service line
// with the same quantity. The result is false when the lines cannot be read or an undated source
// starts outside the run's period.
bool CContractsMenu::InvoiceARSServices(unsigned long source, unsigned long insured, const srv_stru& coService,
                                        dit_stru& line, dhd_stru& header, bool)
{
    std::string customerName, number;
    CMyDateTime shipped(0u);
    long customer = 0;
    if (m_db.Open("SELECT dhd_ent, dhd_shp_dt, CONCAT(dhd_ser,dhd_sqno) FROM doc_c_dhd WHERE rfi=%lu", source)) {
        if (m_db.Fetch()) {
            // If the document or the customer is not found, the name stays empty and the lines are
            // still read.
            customer = std::atol(m_db.GetColValue(1));
            shipped = StoredDate(m_db.GetColValue(2));
            number = m_db.GetColValue(3);
        }
        m_db.Close();
    }
    if (m_db.Open("SELECT ent_name FROM ent_c_ent WHERE rfi=%ld", customer)) {
        if (m_db.Fetch())
            customerName = m_db.GetColValue(1);
        m_db.Close();
    }

    CDocItems lines(nullptr, etCustomer);
    // The source lines stay open while the loop builds new ones, so they are read through a handle
    // of their own instead of m_db.
    CMyDB lineDB(m_db);
    lines.SetDatabase(lineDB);
    if (!lines.RSDeclare(__FILE__, __LINE__))
        return false;
    lines.SetFilterN("dit_dhd", source);
    // The order matters: the line fetched right after a service is taken as the text of its
    // period.
    lines.SetOrderBy("dit_pos");
    if (!lines.RSOpen())
        return false;
    std::vector<dit_stru>& rows = m_pDoc->GetRows();
    bool billed = true;
    while (lines.RSFetch()) {
        if (std::string(lines.GetStr("dit_type")) != "S" || lines.GetQty("dit_qty").IsZero() ||
            static_cast<unsigned long>(lines.GetInt("dit_itm")) != insured)
            continue;
        // The quantity is taken now because the next fetch moves on to the following line.
        const CDecimal quantity = lines.GetQty("dit_qty");
        // The line after the service names its period: empty for the run's own.
        if (!lines.RSFetch())
            break;
        const std::string text = lines.GetStr("dit_descr");
        CMyDateTime first = m_dtPeriodFrom, last = m_dtPeriodTo;
        if (!text.empty()) {
            char from[16] = "", to[16] = "";
            // Expects word, date, word, date, as in "from A to B", and skips the words. Unless
            // both dates are read, the run's own period stays. The width of 15 leaves room for the
            // terminator.
            if (std::sscanf(text.c_str(), "%*s %15s %*s %15s", from, to) == 2) {
                first = CMyDateTime(from);
                last = CMyDateTime(to);
            }
        }
        // Only sources without a shipping date are judged here, by the first day of their period;
        // ProcessARSServices has already tested the dated ones.
        if (shipped.IsEmpty() && !Within(first, m_dtPeriodFrom, m_dtPeriodTo)) {
            billed = false;
            break;
        }

        header.dhd_qty = CDecimal(0);
        MakeContractLine(line, 'T', header);
        AddTextItems(nullptr, rows, line);
        AddTextItems(customerName.c_str(), rows, line);
        // The source document's number is shown in diagnostics mode only. Off may be the number 0
        // or the character '0'.
        if (DiagnosticsMode() != 0 && DiagnosticsMode() != '0')
            AddTextItems(number.c_str(), rows, line);
        // Only what differs from the run's period is printed. For a run of 1 to 31 March, a
        // service of 10 to 31 March gets a "from" text with the 10th, one with both limits
        // different keeps the source's text, and an equal period adds no line.
        const bool firstDiffers = first != m_dtPeriodFrom, lastDiffers = last != m_dtPeriodTo;
        std::string period;
        if (firstDiffers && lastDiffers)
            period = text;
        else if (firstDiffers)
            period = std::string(Text("_sFrom")) + " " + first.FormatDate();
        else if (lastDiffers)
            period = std::string(Text("_sTo")) + " " + last.FormatDate();
        if (!period.empty())
            AddTextItems(period.c_str(), rows, line);

        MakeContractLine(line, 'S', header);
        // This link to the source must be on the line for ProcessARSServices to recognise the pair
        // as billed in a later run.
        line.dit_po_dit = static_cast<long>(source);
        // The header carries the quantity into InvoiceService, so it is set before that call; it
        // was 0 while the text lines were made.
        header.dhd_qty = quantity;
        InvoiceService(line, coService, rows, header, false);
    }
    lines.RSClose();
    // Still true when no line matched the insured service.
    return billed;
}
