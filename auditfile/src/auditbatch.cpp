// The documents of a source-document section read a batch at a time: what the writing of each one
// asks for (lines, signature, reasons, payments against it, delivery address, party) is read for the
// whole batch with one statement per kind, so that a year of documents costs a few statements a
// batch instead of several a document.

#include "auditfile.h"

#include "doctaxvalues.h"
#include "docreading.h"
#include "paymentlines.h"
#include "records.h"

#include "addresses.h"
#include "dockinds.h"
#include "docstatus.h"
#include "entities.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

using docengine::IdLists;
using docengine::ZeroRecord;

namespace {

// The records of the batch's documents, in the batch's order.
template <typename Documents>
std::vector<unsigned long> Records(const Documents& documents)
{
    std::vector<unsigned long> records;
    records.reserve(documents.size());
    for (const auto& [record, document] : documents)
        records.push_back(record);
    return records;
}

// Every row of `table` whose `column` is one of `records`, a list of them a statement, each handed to
// `each` with the table on the row; false when a statement failed (the table tracks it).
// `also`, when given, is a further condition of the program's own (never outside input).
template <typename Each>
bool ForRowsIn(CKelmTable& table, const char* column, const std::vector<unsigned long>& records, const char* order,
               Each&& each, const char* also = nullptr)
{
    for (const std::string& list : IdLists(records)) {
        if (!table.RSDeclare(__FILE__, __LINE__))
            return false;
        std::string where = std::string(column) + " IN (" + list + ")";
        if (also)
            where += std::string(" AND ") + also;
        table.SetWhereClause(where.c_str());
        if (order)
            table.SetOrderBy(order);
        if (!table.RSOpen())
            return false;
        while (table.RSFetch())
            each();
        table.RSClose();
    }
    return true;
}

// The signature of each of `documents` that `records` names: a document's first signature row.
template <typename Documents>
bool ReadSignatures(CDocSignature& signatures, const std::vector<unsigned long>& records, Documents& documents)
{
    return ForRowsIn(signatures, "dsg_dhd", records, "rfi", [&] {
        dsg_stru signature;
        signatures.GetData(signature);
        auto document = documents.find(static_cast<unsigned long>(signature.dsg_dhd));
        if (document != documents.end() && !document->second.isSigned) {
            document->second.isSigned = true;
            document->second.signature = signature;
        }
    });
}

}  // namespace

const dsg_stru& CAuditFileWriter::NoSignature()
{
    static const dsg_stru zeroes = [] {
        dsg_stru row;
        ZeroRecord(row);
        return row;
    }();
    return zeroes;
}

void CAuditFileWriter::ReadBatch(char letter, const std::vector<const dhd_stru*>& headers, bool withSignatures)
{
    m_batch = DocumentBatch();
    m_batch.letter = letter;
    for (const dhd_stru* header : headers)
        m_batch.documents[header->rfi].header = header;
    if (m_batch.documents.empty())
        return;
    const std::vector<unsigned long> records = Records(m_batch.documents);
    const EntTypeEnum side = letter == 's' ? etSupplier : etCustomer;

    // The lines come in stored order ("dit_pos,rfi"), which each document's share keeps.
    CDocItems items(nullptr, side);
    items.SetDatabase(m_itemsDb);
    m_batch.linesRead = true;
    for (const std::string& list : IdLists(records)) {
        m_readLines.clear();
        if (!docengine::ReadLines(items, "dit_dhd IN (" + list + ")", m_readLines)) {
            m_batch.linesRead = false;   // each document reads its own, as it would alone
            break;
        }
        // Each document's share is given its room first: grown a line at a time, it copied its
        // lines again at each growth.
        std::map<unsigned long, size_t> counts;
        for (const dit_stru& line : m_readLines)
            ++counts[static_cast<unsigned long>(line.dit_dhd)];
        for (const auto& [record, count] : counts)
            m_batch.documents[record].lines.reserve(count);
        for (const dit_stru& line : m_readLines)
            m_batch.documents[static_cast<unsigned long>(line.dit_dhd)].lines.push_back(line);
    }
    if (!m_batch.linesRead) {
        for (auto& [record, document] : m_batch.documents)
            document.lines.clear();
    }

    if (!withSignatures || m_bCounting)
        return;
    CDocSignature signatures(nullptr, side);
    signatures.SetDatabase(m_lookupDb);
    m_batch.signaturesRead = ReadSignatures(signatures, records, m_batch.documents);
}

CAuditFileWriter::BatchDocument* CAuditFileWriter::InBatch(char letter, unsigned long record)
{
    if (letter != m_batch.letter)
        return nullptr;
    auto document = m_batch.documents.find(record);
    return document == m_batch.documents.end() ? nullptr : &document->second;
}

void CAuditFileWriter::ReadBatchReasons()
{
    m_batch.reasonsRead = true;
    for (const std::string& list : IdLists(Records(m_batch.documents))) {
        // A document's reasons in the order it shows them.
        if (!m_lookupDb.Open("SELECT dci_dhd, dci_type, dci_dit, dci_reason FROM doc_%c_dci WHERE dci_dhd IN (%s) "
                             "ORDER BY dci_pri, rfi",
                             m_batch.letter, list.c_str()))
            continue;   // tracked; the documents show no reason, as one alone would
        while (m_lookupDb.Fetch()) {
            auto document = m_batch.documents.find(std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10));
            if (document != m_batch.documents.end())
                document->second.reasons.push_back({*m_lookupDb.GetColValue(2),
                                                    std::strtoul(m_lookupDb.GetColValue(3), nullptr, 10),
                                                    m_lookupDb.GetColValue(4)});
        }
        m_lookupDb.Close();
    }
}

void CAuditFileWriter::ReadBatchPayments()
{
    m_batch.paymentsRead = true;
    // The payments are converted to each document's currency: one reading per currency.
    std::map<std::string, std::vector<unsigned long>> byCurrency;
    for (const auto& [record, document] : m_batch.documents) {
        if (!DocCashSale(document.header->dhd_typcod) && docengine::OneOf(StatusAt(document.header->dhd_s_stt, hsState), "12"))
            byCurrency[document.header->dhd_cur].push_back(record);
    }
    for (const auto& [currency, records] : byCurrency) {
        docengine::PaymentsByDocument found;
        if (!docengine::ReadPreviousPayments(m_batch.letter, records, 0, currency.c_str(), found))
            continue;   // tracked; the documents show no payment, as one alone would
        for (auto& [record, payments] : found)
            m_batch.documents[record].payments = std::move(payments);
    }
}

void CAuditFileWriter::ReadBatchAddresses()
{
    m_batch.addressesRead = true;
    // The address a delivery shows: the shipping one, else the billing one.
    // A movement of goods falls back on the billing one when the shipping row is gone: both are read.
    std::set<unsigned long> wanted;
    for (const auto& [record, document] : m_batch.documents) {
        for (const long address : {document.header->dhd_shp_a, document.header->dhd_bil_a}) {
            if (address > 0)
                wanted.insert(static_cast<unsigned long>(address));
        }
    }
    if (wanted.empty())
        return;
    // Only the four lines are wanted: a whole address row costs more to fetch than a document to write.
    CEntityAddr addresses(nullptr, m_batch.letter == 's' ? etSupplier : etCustomer);
    const std::string table = addresses.TableName();
    for (const std::string& list : IdLists(std::vector<unsigned long>(wanted.begin(), wanted.end()))) {
        if (!m_lookupDb.Open("SELECT rfi, adr_1, adr_2, adr_3, adr_4 FROM %s WHERE rfi IN (%s)", table.c_str(),
                             list.c_str()))
            return;   // tracked; the batch then lacks them, as a failed read always left it
        while (m_lookupDb.Fetch())
            m_batch.addresses[std::strtol(m_lookupDb.GetColValue(1), nullptr, 10)] = {
                m_lookupDb.GetColValue(2), m_lookupDb.GetColValue(3), m_lookupDb.GetColValue(4),
                m_lookupDb.GetColValue(5)};
        m_lookupDb.Close();
    }
}

const std::array<std::string, 4>* CAuditFileWriter::BatchAddress(long record)
{
    auto address = m_batch.addresses.find(record);
    return address == m_batch.addresses.end() ? nullptr : &address->second;
}

void CAuditFileWriter::ReadBatchParties()
{
    m_batch.partiesRead = true;
    std::set<unsigned long> wanted;
    for (const auto& [record, document] : m_batch.documents) {
        const long party = document.header->dhd_ent;
        if (party > 0 && !m_partyIDs.count({m_batch.letter, party}))
            wanted.insert(static_cast<unsigned long>(party));
    }
    if (wanted.empty())
        return;
    // Only the identifier is wanted: a whole party row costs more to fetch than a document to write.
    CEntityFile parties(nullptr, m_batch.letter == 's' ? etSupplier : etCustomer);
    const std::string table = parties.TableName();
    for (const std::string& list : IdLists(std::vector<unsigned long>(wanted.begin(), wanted.end()))) {
        if (!m_lookupDb.Open("SELECT rfi, ent_id FROM %s WHERE rfi IN (%s)", table.c_str(), list.c_str()))
            return;   // tracked; each party is then read on its own
        while (m_lookupDb.Fetch())
            m_partyIDs.emplace(std::make_pair(m_batch.letter, std::strtol(m_lookupDb.GetColValue(1), nullptr, 10)),
                               m_lookupDb.GetColValue(2));
        m_lookupDb.Close();
    }
}

void CAuditFileWriter::ReadBatchNamed(char letter)
{
    if (letter != m_batch.letter || m_batch.documents.empty() || m_batch.namedRead)
        return;
    m_batch.namedRead = true;
    const EntTypeEnum side = letter == 's' ? etSupplier : etCustomer;
    std::set<unsigned long> named, originLines;
    for (const auto& [record, document] : m_batch.documents) {
        if (document.header->dhd_org > 0)
            named.insert(static_cast<unsigned long>(document.header->dhd_org));
        for (const dit_stru& line : document.lines) {
            if (LineKind(line.dit_s_stt) == lkDocument && line.dit_itm > 0)
                named.insert(static_cast<unsigned long>(line.dit_itm));
            if (line.dit_org > 0)
                originLines.insert(static_cast<unsigned long>(line.dit_org));
        }
    }
    for (const std::string& list : IdLists(std::vector<unsigned long>(originLines.begin(), originLines.end()))) {
        if (!m_lookupDb.Open("SELECT rfi, dit_dhd FROM doc_%c_dit WHERE rfi IN (%s)", letter, list.c_str()))
            break;
        while (m_lookupDb.Fetch()) {
            const unsigned long document = std::strtoul(m_lookupDb.GetColValue(2), nullptr, 10);
            m_batch.originLines[std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10)] = document;
            if (document != 0)
                named.insert(document);
        }
        m_lookupDb.Close();
    }
    const std::vector<unsigned long> records(named.begin(), named.end());

    CDocHead heads(nullptr, side);
    heads.SetDatabase(m_lookupDb);
    ForRowsIn(heads, "rfi", records, nullptr, [&] {
        auto header = std::make_unique<dhd_stru>();
        heads.GetData(*header);
        m_batch.named[header->rfi].header = std::move(header);
    });
    CDocSignature signatures(nullptr, side);
    signatures.SetDatabase(m_lookupDb);
    if (!ReadSignatures(signatures, records, m_batch.named))
        m_batch.named.clear();   // each is read on its own, as before

    std::vector<unsigned long> taxed = records;
    for (const auto& [record, document] : m_batch.documents)
        taxed.push_back(record);
    docengine::TaxLinesByDocument taxes;
    if (docengine::ReadDocTaxValues(side, taxed, taxes, &m_lookupDb)) {
        for (unsigned long record : taxed) {
            CDecimal& total = m_batch.taxTotals[record];
            for (const dvl_stru& line : taxes[record])
                total += line.dvl_val;
        }
    }
}

const CAuditFileWriter::NamedDocument* CAuditFileWriter::BatchNamed(char letter, unsigned long record)
{
    ReadBatchNamed(letter);
    if (letter != m_batch.letter)
        return nullptr;
    auto document = m_batch.named.find(record);
    return document == m_batch.named.end() || !document->second.header ? nullptr : &document->second;
}

CDecimal CAuditFileWriter::StoredTaxTotal(char letter, unsigned long record)
{
    ReadBatchNamed(letter);
    if (letter == m_batch.letter) {
        auto total = m_batch.taxTotals.find(record);
        if (total != m_batch.taxTotals.end())
            return total->second;
    }
    std::vector<dvl_stru> taxes;
    return GetDocTaxValues(taxes, letter == 's' ? etSupplier : etCustomer, record);
}

bool CAuditFileWriter::ReadFirstAddresses(char letter, const std::vector<unsigned long>& parties, const char* type,
                                          std::map<long, adr_stru>& found)
{
    CEntityAddr addresses(nullptr, letter == 's' ? etSupplier : etCustomer);
    addresses.SetDatabase(m_lookupDb);
    // The type is compared by the database, as a single party's reading compares it; the first row
    // of a party (in the order of its records) is the one it would read.
    const std::string ofType = std::string("adr_type='") + type + "'";
    return ForRowsIn(
        addresses, "adr_ent", parties, "rfi",
        [&] {
            adr_stru row;
            addresses.GetData(row);
            found.try_emplace(row.adr_ent, row);
        },
        ofType.c_str());
}

MovementAddress CAuditFileWriter::MovementDestination(const dhd_stru& header)
{
    if (!m_batch.addressesRead)
        ReadBatchAddresses();
    const auto address = [&](long record) -> std::optional<MovementAddress> {
        const std::array<std::string, 4>* rows = record != 0 ? BatchAddress(record) : nullptr;
        if (!rows)
            return std::nullopt;
        return MovementAddress{(*rows)[0], (*rows)[1], (*rows)[2], (*rows)[3]};
    };
    if (const std::optional<MovementAddress> shipping = address(header.dhd_shp_a))
        return *shipping;
    const std::optional<MovementAddress> billing = address(header.dhd_bil_a);
    std::optional<MovementAddress> business;
    if (header.dhd_ent != 0 && header.dhd_bil_a == 0) {
        if (!m_batch.businessRead) {
            m_batch.businessRead = true;
            std::set<unsigned long> parties;
            for (const auto& [record, document] : m_batch.documents) {
                if (document.header->dhd_ent > 0 && document.header->dhd_bil_a == 0)
                    parties.insert(static_cast<unsigned long>(document.header->dhd_ent));
            }
            ReadFirstAddresses(m_batch.letter, std::vector<unsigned long>(parties.begin(), parties.end()), "B1",
                               m_batch.businessAddresses);   // tracked; a party read finds no address
        }
        auto found = m_batch.businessAddresses.find(header.dhd_ent);
        if (found != m_batch.businessAddresses.end())
            business = MovementAddress{found->second.adr_1, found->second.adr_2, found->second.adr_3,
                                       found->second.adr_4};
    }
    return MovementPartyAddress(m_batch.letter == 's' ? etSupplier : etCustomer, header,
                                billing ? &*billing : nullptr, business ? &*business : nullptr);
}

const MovementAddress* CAuditFileWriter::WarehouseAddress(long warehouse)
{
    if (warehouse == 0)
        return nullptr;
    // A run's documents leave from a handful of warehouses: each is read once.
    auto [known, added] = m_warehouses.try_emplace(warehouse);
    if (added) {
        MovementAddress lines;
        if (ReadWarehouseAddress(m_lookupDb, warehouse, lines))
            known->second = std::move(lines);
    }
    return known->second ? &*known->second : nullptr;
}

bool CAuditFileWriter::ForEachPartyIn(char letter, const std::vector<unsigned long>& parties,
                                      const std::function<void(PartyRows&)>& write)
{
    const EntTypeEnum side = letter == 's' ? etSupplier : etCustomer;
    // The first contact and the business and shipping addresses of the batch's parties, read before
    // their rows: a list of parties a statement each, in place of three statements a party.
    std::map<long, std::string> contactNames;
    CEntityContact contacts(nullptr, side);
    contacts.SetDatabase(m_lookupDb);
    std::map<long, adr_stru> business, shipping;
    if (!ForRowsIn(contacts, "cnt_ent", parties, "rfi",
                   [&] { contactNames.try_emplace(contacts.GetInt("cnt_ent"), contacts.GetStr("cnt_name")); }) ||
        !ReadFirstAddresses(letter, parties, "B1", business) || !ReadFirstAddresses(letter, parties, "S1", shipping))
        return false;   // tracked; the parties are not written with rows missing

    // The parties are read on a connection of their own: whatever `write` reads on the way
    // (translations, parameters) runs while their cursor is open.
    CMyDB partyDb;
    CEntityFile entities(nullptr, side);
    entities.SetDatabase(partyDb);
    CEntityAddr billingRow(nullptr, side), shippingRow(nullptr, side);
    const auto setAddress = [](CEntityAddr& row, const std::map<long, adr_stru>& found, long party) {
        // Cleared first, so that a party without an address never shows the one set before.
        row.RowReset();
        auto address = found.find(party);
        if (address != found.end())
            row.SetData(address->second);
    };
    return ForRowsIn(entities, "rfi", parties, "rfi", [&] {
        if (!WithinErrorLimit())
            return;
        const long party = static_cast<long>(entities.GetCurrentRFI());
        setAddress(billingRow, business, party);
        setAddress(shippingRow, shipping, party);
        auto contact = contactNames.find(party);
        PartyRows rows{entities, billingRow, shippingRow, contact == contactNames.end() ? "" : contact->second.c_str()};
        write(rows);
    });
}
