// The invoice of one period of a contract: its header, lines, validation and final store.
#include "contracts.h"

#include "contracts_shared.h"

#include "currencies.h"
#include "dockinds.h"
#include "params.h"
#include "paytypes.h"
#include "spellamount.h"

#include "company.h"
#include "numfmt.h"

#include "cgi_input.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

using contracts::CContractDoc;
using contracts::CopyText;
using contracts::DaysBetween;
using contracts::StoredDate;

namespace {

// The frequency's unit letter ("1M" gives 'M').
char FrequencyUnit(const ctf_stru& contract) { return contract.ctf_freq[0] ? contract.ctf_freq[1] : '\0'; }

// The row is a copy, so the caller can go on changing and reusing its line. Positions count from 1
// in order of appending: the first row gets 1, the fourth gets 4.
void Append(std::vector<dit_stru>& rows, const dit_stru& line)
{
    rows.push_back(line);
    rows.back().dit_pos = static_cast<long>(rows.size());
}

// The series of the run: the profile's, else the posted one when it is offered (and then kept).
unsigned long RunSeries()
{
    // A series already in the profile is taken without a new check against the offered list; the
    // list is built just for a posted one. 0 tells the caller that no usable series was found.
    unsigned long series = UserProfile.GetN("ctf_series");
    if (series != 0)
        return series;
    series = static_cast<unsigned long>(GetCGILong("_lDocument"));
    COptions offered;
    OfferedInvoiceSeries(offered);
    if (series == 0 || !offered.LookupKeyUnsafe(std::to_string(series).c_str()))
        return 0;
    UserProfile.SetN("ctf_series", static_cast<long>(series));
    return series;
}

}  // namespace

// ---- Lines ------------------------------------------------------------------------------------------------------

void CContractsMenu::MakeContractLine(dit_stru& line, char kind, const dhd_stru& header)
{
    // Zero bytes: texts empty, amounts zero, dates empty (a default-made date would be today).
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    // The kind is the first character of the status and also the whole type, so 'T' gives status
    // "T00000" and type "T". InvoiceService later replaces the status with its own.
    const char status[] = {kind, '0', '0', '0', '0', '0', '\0'};
    CopyText(line.dit_s_stt, status);
    const char type[] = {kind, '\0'};
    CopyText(line.dit_type, type);
    line.dit_dt = header.dhd_dt;
    CopyText(line.dit_cur, header.dhd_cur);
}

// Turns a text into rows, one for each piece that DescriptionPieces makes of a line, reusing the
// other values of the given line. Null adds one empty row and is the way to ask for a spacer; an
// empty text adds none.
void CContractsMenu::AddTextItems(const char* text, std::vector<dit_stru>& rows, dit_stru& line)
{
    if (!text) {
        CopyText(line.dit_descr, "");
        Append(rows, line);
        return;
    }
    const std::string whole = text;
    for (size_t start = 0; start < whole.size();) {
        size_t end = whole.find('\n', start);
        if (end == std::string::npos)
            end = whole.size();
        std::vector<std::string> pieces = DescriptionPieces(whole.substr(start, end - start));
        // A blank line between lines of text keeps its place as an empty line.
        if (pieces.empty() && end < whole.size())
            pieces.emplace_back();
        for (const std::string& piece : pieces) {
            CopyText(line.dit_descr, piece.c_str());
            Append(rows, line);
        }
        // Steps over the newline. After the last line this lies beyond the end and stops the loop,
        // so "A\n" adds no empty row for its trailing newline.
        start = end + 1;
    }
}

// The notes go through ExpandText, which works with the values that BuildInvoice gave to
// m_textVars, so those must be set before lines are made.
void CContractsMenu::AddContractTitleLines(const ctf_stru& contract, std::vector<dit_stru>& rows, dit_stru& line)
{
    const std::string title = std::string(contract.ctf_title) + " (" + contract.ctf_id + ")";
    AddTextItems(title.c_str(), rows, line);
    AddTextItems(m_textVars.ExpandText(contract.ctf_obs), rows, line);
}

// Overwrites the caller's line, appends it as the service row, then appends the service's notes if
// it has some. The service row comes first, which CustomerShare counts on, and the line may come
// back as a text line, so callers make it anew for the next service.
void CContractsMenu::InvoiceService(dit_stru& line, const srv_stru& service, std::vector<dit_stru>& rows,
                                    dhd_stru& header, bool partial)
{
    const char taxMode = StatusAt(header.dhd_s_stt, hsSalesTax);
    const bool taxIncludedDocument = taxMode == '1' || taxMode == '2';
    line.dit_qty = header.dhd_qty;
    line.dit_tax = service.srv_tax;
    line.dit_up = service.srv_up;
    // A unit starting with M is billed once whatever the number of days: with 31 days in the
    // header the quantity becomes 1. A quantity of zero stays zero.
    if (line.dit_qty.NotZero() && (service.srv_unit[0] == 'M' || service.srv_unit[0] == 'm'))
        line.dit_qty = CDecimal(1);
    const bool priceWithTax = std::string(service.srv_s_taxinc) == "1";
    // Three cases: "2" when the document itself works with tax included, otherwise "1" or "0" as
    // the service's price holds the tax or not.
    CopyText(line.dit_s_taxinc, taxIncludedDocument ? "2" : priceWithTax ? "1" : "0");
    // A net price is raised to match a document with tax included: 100 at 23 percent becomes 123.
    // A price that already holds the tax is left alone, or the tax would be counted twice.
    if (taxIncludedDocument && !priceWithTax)
        line.dit_up = service.srv_up * (CDecimal(1) + service.srv_tax / 100);

    CopyText(line.dit_type, "S");
    line.dit_itm = static_cast<long>(service.rfi);
    CopyText(line.dit_kit_id, service.srv_id);
    CopyText(line.dit_descr, m_textVars.ExpandText(service.srv_descr));
    CopyText(line.dit_descr2, "");
    line.dit_fam = 0;
    CopyText(line.dit_unit, service.srv_unit);
    line.dit_dt = header.dhd_dt;
    CopyText(line.dit_cur, header.dhd_cur);
    CopyText(line.dit_s_stt, partial ? "S00020" : "S00010");
    Append(rows, line);

    if (*service.srv_obs) {
        // The line is wiped before the notes are added; otherwise the text rows would repeat the
        // service's quantity and price and be added to the invoice again.
        MakeContractLine(line, 'T', header);
        AddTextItems(m_textVars.ExpandText(service.srv_obs), rows, line);
        AddTextItems(nullptr, rows, line);
    }
}

// The contract's own lines: its title and notes, the amount it bills.
bool CContractsMenu::ContractLines(ContractModes mode, const ctf_stru& contract, dhd_stru& header,
                                   std::vector<dit_stru>& rows)
{
    dit_stru line;
    bool titled = false;
    if (mode != cmLifeCustomerShare) {
        MakeContractLine(line, 'T', header);
        // The contract's own amount rides on a text row instead of a row of its own. The quantity
        // comes from the header: the days of the period for a daily contract, 1 for others.
        auto carryAmount = [&](dit_stru& carrier) {
            carrier.dit_qty = header.dhd_qty;
            carrier.dit_up = contract.ctf_up;
            carrier.dit_tax = contract.ctf_tax;
            carrier.dit_dsc1 = contract.ctf_dsc;
        };
        if (*contract.ctf_obs || *contract.ctf_title) {
            const size_t before = rows.size();
            AddContractTitleLines(contract, rows, line);
            titled = true;
            // The last of the title and note rows takes the amount, so it prints at the end of the
            // text. The size test makes sure that rows.back() is a row added here.
            if (contract.ctf_up.NotZero() && rows.size() > before)
                carryAmount(rows.back());
        } else if (contract.ctf_up.NotZero()) {
            const std::string text = std::string(Text("_sContract")) + " " + contract.ctf_id;
            CopyText(line.dit_descr, text.c_str());
            carryAmount(line);
            Append(rows, line);
            // The line still holds the amount from the row above. Without this reset the period
            // row would bill it a second time.
            MakeContractLine(line, 'T', header);
            const std::string period = std::string(Text("_sFrom")) + " " + m_dtPeriodFrom.FormatDate() + " " +
                                       Text("_sTo") + " " + m_dtPeriodTo.FormatDate();
            CopyText(line.dit_descr, period.c_str());
            Append(rows, line);
        }
    }
    // Reached in the customer's share run, which skips the block above, and for contracts with
    // neither title nor notes. These rows carry no amount.
    if (!titled) {
        MakeContractLine(line, 'T', header);
        AddContractTitleLines(contract, rows, line);
    }
    return true;
}

// Bills the main service, split by parts of the period for daily contracts, and then up to two
// further services. False means that the document could not be totalled or the customer's share
// failed, and BuildInvoice then treats the invoice as failed.
bool CContractsMenu::ServiceLines(ContractModes mode, const ctf_stru& contract, dhd_stru& header,
                                  std::string& warnings)
{
    CContractDoc& doc = *m_pDoc;
    std::vector<dit_stru>& rows = doc.GetRows();
    CServiceFile services;
    auto service = std::make_unique<srv_stru>();
    dit_stru line;
    // A main service that is not set or can't be loaded is passed over without an error, and the
    // further services are still billed.
    if (contract.ctf_srv != 0 && services.RowLoad(contract.ctf_srv)) {
        services.GetData(*service);
        if (mode == cmLifeCustomerShare || FrequencyUnit(contract) == 'D') {
            COptions parts;
            ExtractInvoicingPeriods(parts, contract);
            if (mode == cmLifeCustomerShare) {
                if (!CustomerShare(contract, header, parts, warnings))
                    return false;
            } else {
                // The period of the texts is saved because the loop narrows it to the current
                // part, so that the dates expanded in a service's description are those of its own
                // row. It is put back after each part.
                const CMyDateTime from = m_textVars.From(), to = m_textVars.To();
                long days = 0;
                std::string first, last;
                for (bool more = parts.GetFirst(first, last); more; more = parts.GetNext(first, last)) {
                    const long partDays = DaysBetween(StoredDate(first.c_str()), StoredDate(last.c_str()));
                    days += partDays;
                    // InvoiceService takes its quantity from the header, so the header holds the
                    // days of the current part for a moment. Parts of 10 and 21 days give two rows
                    // with 10 and 21.
                    header.dhd_qty = CDecimal(partDays);
                    m_textVars.SetPeriod(StoredDate(first.c_str()), StoredDate(last.c_str()));
                    MakeContractLine(line, 'S', header);
                    InvoiceService(line, *service, rows, header, false);
                    m_textVars.SetPeriod(from, to);
                }
                if (!doc.Totalize())
                    return false;
                // The sum of the parts replaces the days of the last part, 31 for parts of 10 and
                // 21. The further services below read this quantity. The header is a copy of the
                // document's head, so the head has to be set as well.
                header.dhd_qty = CDecimal(days);
                doc.Head().Set("dhd_qty", header.dhd_qty);
            }
        } else {
            MakeContractLine(line, 'S', header);
            InvoiceService(line, *service, rows, header, false);
        }
    }
    // These two are billed once for the whole period, never by parts. A service that is not set or
    // can't be loaded is skipped.
    for (long other : {contract.ctf_srv2, contract.ctf_srv3}) {
        if (other == 0 || !services.RowLoad(other))
            continue;
        services.GetData(*service);
        MakeContractLine(line, 'S', header);
        InvoiceService(line, *service, rows, header, false);
    }
    return true;
}

// The customer's share of a service with co-payers (run 21), part by part of the period, the
// co-payer's rest beside it and the amount the customer pays in words.
bool CContractsMenu::CustomerShare(const ctf_stru& contract, dhd_stru& header, const COptions& parts,
                                   std::string& warnings)
{
    CContractDoc& doc = *m_pDoc;
    std::vector<dit_stru>& rows = doc.GetRows();
    // GetFirst and GetNext are called on a copy, because the caller's list comes in as const. The
    // list is walked twice: for the shares and for the co-payer's rest.
    COptions periods = parts;
    CServiceFile services;
    auto service = std::make_unique<srv_stru>();
    auto coService = std::make_unique<srv_stru>();
    const CDecimal factor = doc.Entity().GetPercent("ent_co_tax");
    const int decimals = GetCurrency() ? GetCurrency()->GetDecCalc() : 2;
    dit_stru line;
    std::vector<size_t> shareLines;
    long days = 0;
    std::string first, last;
    CDecimal share;
    for (bool more = periods.GetFirst(first, last); more; more = periods.GetNext(first, last)) {
        const long partDays = DaysBetween(StoredDate(first.c_str()), StoredDate(last.c_str()));
        if (!services.RowLoad(contract.ctf_srv))
            return false;
        services.GetData(*service);
        share = factor * service->srv_up;
        // Rounded before it is billed, because the rest is worked out from the rounded share. With
        // two decimals, a price of 10.01 and a share of 3.34 leave 6.67, so both together give the
        // full price again.
        share.ToPrecision(static_cast<unsigned>(decimals));
        // A zero price or share does not stop the invoice. The warning is added to the message
        // that BuildInvoice lists with it.
        if (service->srv_up.IsZero())
            warnings += std::string(Text("_sPrice_too_low")) + ": " + service->srv_descr;
        if (share.IsZero())
            warnings += Text("_sMissing_Co-Payment_Tax");
        auto shared = std::make_unique<srv_stru>(*service);
        shared->srv_up = share;
        header.dhd_qty = CDecimal(partDays);
        MakeContractLine(line, 'S', header);
        // The number of rows before the call is the index of the row that InvoiceService adds
        // first: with 3 rows present the share lands at index 3, and note rows may follow it. An
        // index stays good when the vector grows, where a pointer might not.
        shareLines.push_back(rows.size());
        InvoiceService(line, *shared, rows, header, false);
        days += partDays;
    }
    MakeContractLine(line, 'T', header);
    AddTextItems(nullptr, rows, line);
    const bool coPaid = service->srv_co_ent1 != 0 && service->srv_co_srv11 != 0 &&
                        services.RowLoad(service->srv_co_srv11);
    if (coPaid)
        services.GetData(*coService);
    // This second pass uses the service and the share left by the last pass of the loop above, so
    // it has to stay behind it. Without a co-payer and a loadable co-payer's service no rest is
    // billed.
    for (bool more = periods.GetFirst(first, last); coPaid && more; more = periods.GetNext(first, last)) {
        auto rest = std::make_unique<srv_stru>(*coService);
        rest->srv_up = service->srv_up - share;
        header.dhd_qty = CDecimal(DaysBetween(StoredDate(first.c_str()), StoredDate(last.c_str())));
        MakeContractLine(line, 'S', header);
        InvoiceService(line, *rest, rows, header, false);
    }
    // MakeContractLine sets dit_tliq to zero and no code here fills it, so the document must be
    // totalled before the shares are added up below.
    if (!doc.Totalize())
        return false;
    if (!shareLines.empty()) {
        CDecimal paid;
        // Takes the share rows alone; the rows of the co-payer's rest are left out of the amount
        // given in words.
        for (size_t index : shareLines)
            paid += rows[index].dit_tliq;
        std::string words;
        SpellAmount2(words, paid, decimals);
        const std::string text = std::string(Text("_sAmount_paid_by_the_Customer")) + ": " +
                                 fmtnum(paid, 0, 0, fmtMoney | fmtThousands) + " " +
                                 (GetCurrency() ? GetCurrency()->GetUnitLiteral() : "") + " (" + words + ")";
        MakeContractLine(line, 'T', header);
        AddTextItems(nullptr, rows, line);
        AddTextItems(text.c_str(), rows, line);
    }
    // Both loops left the days of a single part in the header. The total counts the first loop
    // alone, so the co-payer's rows don't double the days.
    header.dhd_qty = CDecimal(days);
    doc.Head().Set("dhd_qty", header.dhd_qty);
    return true;
}

// References to the customer's deliveries of the period that are pending or partly invoiced.
bool CContractsMenu::DeliveryLines(const ctf_stru& contract, const dhd_stru& header)
{
    std::vector<dit_stru>& rows = m_pDoc->GetRows();
    CDocHead deliveries(nullptr, etCustomer);
    deliveries.SetDatabase(m_db);
    if (!deliveries.RSDeclare(__FILE__, __LINE__))
        return false;
    // Limits the search to the contract's customer, the period being invoiced and six document
    // types, leaving out rows whose dhd_s_tmp is not '0'. The state is checked row by row after
    // the fetch.
    const std::string where = "dhd_ent=" + std::to_string(contract.ctf_ent) + " AND dhd_s_tmp='0' AND dhd_dt BETWEEN " +
                              m_dtPeriodFrom.GetSQLDate() + " AND " + m_dtPeriodTo.GetSQLDate() +
                              " AND (dhd_dty='N' OR dhd_dty='T' OR dhd_dty='R' OR dhd_dty='V' OR dhd_dty='U' OR "
                              "dhd_dty='B')";
    deliveries.SetWhereClause(where.c_str());
    deliveries.SetOrderBy("dhd_pri, dhd_ser DESC, dhd_sqno");
    if (!deliveries.RSOpen())
        return false;
    auto delivery = std::make_unique<dhd_stru>();
    dit_stru line;
    bool first = true;
    while (deliveries.RSFetch()) {
        deliveries.GetData(*delivery);
        const char state = delivery->dhd_s_stt[0];
        if (state != '0' && state != '2')
            continue;
        // The spacer waits for the first delivery that passes the state check, so a period without
        // deliveries to show gets no stray empty row.
        if (first) {
            MakeContractLine(line, 'T', header);
            AddTextItems(nullptr, rows, line);
            first = false;
        }
        MakeContractLine(line, 'D', header);
        // The line is made anew for each delivery, so nothing set for the one before can stay in
        // it.
        CreateDocItem(header.dhd_typcod, line, *delivery);
        if (delivery->dhd_typcod[0] == 'V' || delivery->dhd_typcod[0] == 'U')
            CopyText(line.dit_descr2, "");
        Append(rows, line);
    }
    deliveries.RSClose();
    return true;
}

// The lines of the invoice by run code.
bool CContractsMenu::InvoiceLines(ContractModes mode, ctf_stru& contract, dhd_stru& header,
                                  const PendingList* pending, std::string& warnings)
{
    std::vector<dit_stru>& rows = m_pDoc->GetRows();
    if (mode == cmLifeCoPayment) {
        // The error is tracked but true is returned, so BuildInvoice goes on with a document
        // without lines and decides there whether it is valid.
        if (!pending) {
            TrackError(errProgram, "_sDocument");
            return true;
        }
        CServiceFile services;
        auto coService = std::make_unique<srv_stru>();
        dit_stru line;
        for (const auto& [source, service] : *pending) {
            // The list can name other services; this contract bills the entries whose service is
            // its second one. An entry that can't be loaded is skipped.
            if (static_cast<long>(service) != contract.ctf_srv2 || !services.RowLoad(service))
                continue;
            services.GetData(*coService);
            InvoiceARSServices(source, static_cast<unsigned long>(contract.ctf_srv), *coService, line, header, false);
        }
        return true;
    }
    // The order gives the order of rows on the invoice: contract, services, deliveries. The first
    // step that fails ends the chain, and BuildInvoice then neither validates nor stores.
    return ContractLines(mode, contract, header, rows) && ServiceLines(mode, contract, header, warnings) &&
           DeliveryLines(contract, header);
}

// ---- The invoice -------------------------------------------------------------------------------------------------

bool CContractsMenu::BuildInvoice(ContractModes mode, CMyDateTime& invoiceDate, CMyDateTime& dueDate,
                                  ctf_stru& contract, unsigned, bool& stop, bool dueGiven, const PendingList* pending)
{
    // Must come before lines are made, since titles, notes and descriptions are expanded with
    // these values.
    m_textVars.SetValues(&contract, invoiceDate, dueDate, m_dtPeriodFrom, m_dtPeriodTo);
    CContractDoc& doc = *m_pDoc;
    CDocHeadForm& head = doc.Head();
    std::string message, warnings;
    bool valid = false, stored = false;

    doc.ClearObject();
    // Without a customer or a known run state no document is started. The message is still listed
    // further down, with the invoice counted as failed.
    if (m_nRunState < 1 || m_nRunState > 3 || contract.ctf_ent == 0) {
        message = Text("_sMissing_entity_details");
    } else {
        const unsigned long series = RunSeries();
        doc.NewDoc();
        head.Set("dhd_s_stt", kNewStatus);
        if (!doc.SetDocStatusAndSeries(0, series, -1, nullptr)) {
            TrackError(errInvalidInput, "_sInvalid_Document_Series");
            // A wrong series or a customer that can't be loaded ends the call here with stop set
            // and without a listing; the tracked error is what the user gets.
            stop = true;
            return false;
        }
        if (!doc.Entity().RowLoad(contract.ctf_ent)) {
            TrackError(errInvalidInput, "%s (%s)", Text("_sContract_Entity"), contract.ctf_id);
            stop = true;
            return false;
        }
        head.Set("dhd_ent", 0L);
        doc.SetDocEntity(static_cast<unsigned long>(contract.ctf_ent));

        head.Set("dhd_dt", invoiceDate);
        head.Set("dhd_cur", GetDefaultCurrency());
        // Without terms or a payment method of its own the contract keeps the customer's.
        if (*contract.ctf_terms)
            head.Set("dhd_terms", contract.ctf_terms);
        if (*contract.ctf_pay_type)
            head.Set("dhd_pay_type", contract.ctf_pay_type);
        // Called once date and terms are in the head. A due date given by the caller is set after
        // it, so that the given one wins.
        doc.SetDateEff();
        if (dueGiven)
            head.Set("dhd_dt_ef", dueDate);
        head.Set("dhd_shp_dt", m_dtPeriodFrom);
        // The contract's number is stored as text here, and "0" in dhd_f_1. The contracts list
        // finds the invoices of a contract by these two values, so a change here must be matched
        // in DrawLastInvoices.
        head.Set("dhd_freq", std::to_string(contract.rfi).c_str());
        head.Set("dhd_f_1", "0");
        head.Set("dhd_ref", contract.ctf_title);
        head.Set("dhd_yref", doc.Entity().GetStr("ent_co_ref"));
        // Replaces the title as the reference. A contract of "1M" whose period starts in March
        // 2024 is referred to by the translated month name and 2024; other units keep the title.
        if (FrequencyUnit(contract) == 'M') {
            const std::string month = std::string(Text(CMyDateTime::GetMonthNameLong(m_dtPeriodFrom.GetMonth()))) +
                                      " " + std::to_string(m_dtPeriodFrom.GetYear());
            head.Set("dhd_ref", month.c_str());
        }
        CSysCompany* company = GetCompany();
        // Both sides must agree: the company's setting and the customer's flag. The customer's own
        // rate goes first, and the standard one from the parameters steps in when that is zero.
        if (company && company->GetInt("cmp_s_irstax") != 0 && std::string(doc.Entity().GetStr("ent_s_irs")) == "1") {
            CDecimal rate = doc.Entity().GetPercent("ent_irstax");
            std::string standard;
            if (rate.IsZero() && CParams::Restore("cmp_irstax_dft", standard))
                rate = CDecimal(standard.c_str());
            head.Set("dhd_irstax", rate);
        }

        auto header = std::make_unique<dhd_stru>();
        // The copy is taken after the head is filled, because the lines take their date, currency
        // and tax mode from it. A later change to one is not seen in the other, which is why the
        // quantity is set in both.
        head.GetData(*header);
        doc.ClassifyDocument(*header, nullptr);
        header->dhd_qty = CDecimal(FrequencyUnit(contract) == 'D' ? DaysBetween(m_dtPeriodFrom, m_dtPeriodTo) : 1);
        head.Set("dhd_qty", header->dhd_qty);

        // The document is totalled here even if the service lines did so already, since words,
        // further services and deliveries may have been added after that.
        if (InvoiceLines(mode, contract, *header, pending, warnings) && doc.Totalize()) {
            doc.Items().RowReset();
            doc.AddDocComments(nullptr);
            valid = doc.IsValidDoc(false, &message);
            // Warnings go with the message without touching the result: an invoice with a zero
            // price can still be valid and be stored.
            if (!warnings.empty())
                message += " " + warnings;
            if (valid && m_nRunState == 3)
                stored = doc.StoreFinal(message);
        }
    }
    // A preview succeeds by being valid; the final run must also have stored the invoice.
    const bool succeeded = valid && (m_nRunState != 3 || stored);
    if (!succeeded) {
        stop = true;
        if (message.empty())
            message = Text("_sFailed");
        // A failed co-payment invoice without an amount is left out of the listing, though stop
        // stays set. Other failures are listed with their message.
        if (mode == cmLifeCoPayment && head.GetMoney("dhd_tot").IsZero())
            return false;
    }
    ListInvoice(succeeded, stored, message, contract, dueDate);
    return succeeded;
}

// ---- The final store ---------------------------------------------------------------------------------------------

namespace contracts {

// A failure is tracked with the message, and the message also goes back to BuildInvoice for the
// listing. If it is empty, nothing is tracked here and BuildInvoice puts a general text in its
// place.
bool CContractDoc::StoreFinal(std::string& message)
{
    FinalSaveOptions options;
    options.workingCopy = false;
    if (SaveFinal(options, &message))
        return true;
    if (!message.empty())
        TrackError(errInvalidInput, "%s", message.c_str());
    return false;
}

}  // namespace contracts
