// What the source-document sections of the audit file share: the document being written, its number,
// status date, hash and party, the conversion of its amounts, its lines' products and amounts, its
// DocumentTotals and what a written document adds to the section's sums and totals map.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "docstatus.h"
#include "docreading.h"
#include "records.h"
#include "xmlstream.h"

#include "transportdocs.h"

#include "addresses.h"
#include "currencies.h"
#include "entities.h"
#include "companyswitches.h"

#include "errors.h"
#include "kstring.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

using docengine::Absolute;
using docengine::CompanyText;
using docengine::FirstCharacters;
using docengine::IsBlank;
using docengine::ZeroRecord;

// Walks an opened query of document headers a batch at a time and turns each accepted one into XML
// elements and running sums. WriteDocumentSection drives it: the section's select opens the query,
// ForEachDocument fills the reused document slots, has ReadBatch fetch their lines and signatures,
// sets the report context and hands each document to the section's write method. The helpers look
// in the batch or in a cache kept across documents first and query a single record only when that
// has no answer. Amounts keep their sign until they are written, where the sign picks the debit or
// credit side. SectionTotals gathers what the section reports before its documents, so the
// documents are either held aside or gone through twice.
CAuditFileWriter::SourceDocument::SourceDocument() : header(std::make_unique<dhd_stru>())
{
    ZeroRecord(*header);
    ZeroRecord(signature);
}

// Copies the row the side's head table stands on, so a fetch must come first. The slot may still
// hold an earlier document: each flag is set afresh here, but the signature record is left as it
// was when none is asked for. Look at isSigned before using it.
void CAuditFileWriter::ReadDocument(char letter, SourceDocument& document, bool withSignature)
{
    CDocHead& head = HeadTable(letter);
    head.GetData(*document.header);
    const dhd_stru& header = *document.header;
    document.letter = letter;
    document.voided = StatusAt(header.dhd_s_stt, hsState) == 'n';
    // Only '1' makes a debit document; a blank or other side counts as credit.
    document.credit = StatusAt(header.dhd_s_stt, hsCreditSide) != '1';
    document.financial = StatusAt(header.dhd_s_stt, hsDocMode) == dmcFinancial;
    document.series = header.dhd_ser;
    document.isSigned = withSignature && !m_bCounting && ReadSignature(letter, header.rfi, document.signature);
    document.number = DocumentNumber(header, document.isSigned ? &document.signature : nullptr);
}

// The record is zeroed first, so a caller that gets false holds no signature from an earlier
// document. False covers both an unsigned document and a failed read.
bool CAuditFileWriter::ReadSignature(char letter, unsigned long record, dsg_stru& signature)
{
    ZeroRecord(signature);
    // Once the batch's signatures are read, an unsigned document in the batch is answered from
    // memory without a query. A document outside the batch, or a batch whose signature read failed
    // or was not asked for, goes on to the single read below.
    if (m_batch.signaturesRead) {
        if (const BatchDocument* document = InBatch(letter, record)) {
            if (document->isSigned)
                signature = document->signature;
            return document->isSigned;
        }
    }
    CDocSignature signatures(nullptr, letter == 's' ? etSupplier : etCustomer);
    signatures.SetDatabase(m_lookupDb);
    if (record == 0 || !signatures.RSDeclare(__FILE__, __LINE__))
        return false;
    signatures.SetFilterN("dsg_dhd", record);
    if (!signatures.RowLoad(0UL))
        return false;
    signatures.GetData(signature);
    return true;
}

// The type, series and number stored with the signature win over the header's, so the number
// written is the one that was signed even if the two differ.
std::string CAuditFileWriter::DocumentNumber(const dhd_stru& header, const dsg_stru* signature)
{
    return signature ? CDocSignature::SignedNumber(signature->dsg_typcod, signature->dsg_ser, signature->dsg_sqno)
                     : CDocSignature::SignedNumber(header.dhd_typcod, header.dhd_ser, header.dhd_sqno);
}

// Fills number, date and, when asked, the whole header of a document that another one refers to.
// On false the outputs keep what the caller put in them, so the result must be tested before they
// are used.
bool CAuditFileWriter::OtherDocument(char letter, unsigned long record, std::string& number, CMyDateTime& date,
                                         dhd_stru* header)
{
    // The first request in a batch makes BatchNamed read the documents the whole batch refers to;
    // later ones are map lookups. A null answer means record 0, the other side's letter or a
    // header that was not read. All but record 0 are then tried on their own below.
    if (const NamedDocument* named = record != 0 ? BatchNamed(letter, record) : nullptr) {
        number = DocumentNumber(*named->header, named->isSigned ? &named->signature : nullptr);
        date = named->header->dhd_dt;
        if (header)
            *header = *named->header;
        return true;
    }
    CDocHead head(nullptr, letter == 's' ? etSupplier : etCustomer);
    head.SetDatabase(m_lookupDb);
    if (record == 0 || !head.RowLoad(record))
        return false;
    auto read = std::make_unique<dhd_stru>();
    head.GetData(*read);
    dsg_stru signature;
    number = DocumentNumber(*read, ReadSignature(letter, record, signature) ? &signature : nullptr);
    date = read->dhd_dt;
    if (header)
        *header = *read;
    return true;
}

// The last change dates the status. A row never modified falls back on its creation stamp, and one
// without that on its document date, through EntryDate.
std::string CAuditFileWriter::StatusDate(const dhd_stru& header)
{
    return header.dt_modified.IsEmpty() ? EntryDate(header) : SAFTDateTime(header.dt_modified);
}

std::string CAuditFileWriter::EntryDate(const dhd_stru& header)
{
    // A row without its creation stamp has an unknown entry: its document date at midnight, as the
    // tax authority asks for such documents.
    return SAFTDateTime(header.dt_created.IsEmpty() ? header.dhd_dt : header.dt_created);
}

// Keeps one text per column and value, whichever side asks, since the key has no letter. The
// customers' table object is made only on the first request for a pair, to turn the value into its
// text.
const std::string& CAuditFileWriter2013::DisplayText(const char* column, long value)
{
    auto [text, added] = m_displayTexts.try_emplace(std::make_pair(std::string(column), value));
    if (added) {
        CDocHead head(nullptr, etCustomer);
        head.Set(column, value);
        text->second = head.GetText(column);
    }
    return text->second;
}

void CAuditFileWriter::AddHash(CXmlStreamWriter* xml, const SourceDocument& document)
{
    // An unsigned document writes "0" as its Hash and no HashControl, since there is no key
    // version to name.
    AddCheckedElement(xml, "Hash", document.isSigned ? document.signature.dsg_sign : "0", 1, 172, true);
    if (document.isSigned)
        AddCheckedElement(xml, "HashControl", std::to_string(document.signature.dsg_kver), 1, 40, true);
}

void CAuditFileWriter2013::AddEACCode(CXmlStreamWriter* xml)
{
    // The schema takes five digits only: any other code is left out.
    const std::string code = CompanyText("cmp_eaccode");
    // The length is settled before the loop, so an empty code fails at once: "4711" is left out
    // and "47111" is written. The cast in the loop matters because isdigit is undefined for a
    // negative char, which an accented letter can be.
    bool digits = code.size() == 5;
    for (char c : code)
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits)
        AddElement(xml, "EACCode", code);
}

// Tries the run's cache, the batch's parties, a single read, the one-off customer data in the
// header and last a generic name, stopping at the first that answers. A document therefore gets an
// identifier even when its party is gone.
std::string CAuditFileWriter2013::PartyID(const SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    const EntTypeEnum side = document.letter == 's' ? etSupplier : etCustomer;
    // The table is made only when a party must be read: building it costs more than the writing of
    // a document whose party is known.
    std::optional<CEntityFile> table;
    const auto party = [&]() -> CEntityFile& {
        if (!table) {
            table.emplace(nullptr, side);
            table->SetDatabase(m_lookupDb);
        }
        return *table;
    };
    if (header.dhd_ent != 0) {
        // The parties' identifiers are read once per run: a party has many documents.
        const auto key = std::make_pair(document.letter, header.dhd_ent);
        auto known = m_partyIDs.find(key);
        // The first unknown party of a batch brings in the identifiers of all the batch's parties.
        // ReadBatchParties sets partiesRead before it queries, so a failed read is not repeated
        // for each document; the single read below then takes over.
        if (known == m_partyIDs.end() && !m_batch.partiesRead && InBatch(document.letter, header.rfi)) {
            ReadBatchParties();
            known = m_partyIDs.find(key);
        }
        if (known == m_partyIDs.end() && party().RowLoad(header.dhd_ent))
            known = m_partyIDs.emplace(key, party().GetStr("ent_id")).first;
        if (known != m_partyIDs.end())
            return known->second;
        // Reported but not fatal: control goes on to the one-off and generic identifiers below.
        ReportError(std::string(Text(side == etSupplier ? "_sSupplier" : "_sCustomer")) + " " +
                    Text("_sNot_Found") + ": " + std::to_string(header.dhd_ent));
    }
    CEntityAddr address(nullptr, side);
    address.SetDatabase(m_lookupDb);
    if (ParseOneOffCustomer(party(), address, header.dhd_ent_data)) {
        char id[32];
        // The document's own record number makes the identifier unique to it: letter c and record
        // 1234 give "c99999900001234". The buffer has room for a 20-digit record.
        std::snprintf(id, sizeof id, "%c999999%08lu", document.letter, header.rfi);
        return id;
    }
    return Text(side == etSupplier ? "_sGeneric_Entity" : "_sConsumer");
}

// An empty or null currency means the default one. Without a rate the failure is reported and zero
// is returned, so the caller writes 0.00 rather than an amount in the wrong currency.
CDecimal CAuditFileWriter::Converted(const char* currency, const CDecimal& amount, CMyDateTime date)
{
    CDecimal result;
    const char* from = currency && *currency ? currency : GetDefaultCurrency();
    if (MoneyConvert(&result, from, amount, "", date, nullptr))
        return result;
    ReportUnconverted(from, date);
    return CDecimal();
}

// Asks CDocSignature for the total instead of going through Converted, so that the gross written
// and the total signed come from the same calculation. A failure is reported and gives zero, as in
// Converted.
CDecimal CAuditFileWriter::DocumentGross(const dhd_stru& header)
{
    CDecimal gross;
    if (CDocSignature::SignedTotal(header, gross))
        return gross;
    ReportUnconverted(*header.dhd_cur ? header.dhd_cur : GetDefaultCurrency(), header.dhd_dt);
    return CDecimal();
}

void CAuditFileWriter::ReportUnconverted(const char* currency, CMyDateTime date)
{
    // One document converts many amounts, so a missing rate is reported once for the record at
    // hand: thirty lines without a rate give one entry. With no current record (0) there is
    // nothing to compare and each failure is reported. The counting pass stays silent because the
    // writing pass meets the same failures.
    if (!m_bCounting && (m_unconvertedRecord != m_ctxRecord || m_ctxRecord == 0)) {
        m_unconvertedRecord = m_ctxRecord;
        ReportError(std::string(Text("_sNo_Conversion_Rate")) + ": " + currency + " " + date.GetY4MD());
    }
}

std::string CAuditFileWriter2013::LineDescription(const dit_stru& line, bool reportEmpty)
{
    std::string text = line.dit_descr;
    if (*line.dit_descr2)
        text += std::string(" ") + line.dit_descr2;
    // Both columns are joined before the test, so a text in the second one alone is enough. A
    // blank result still yields a placeholder, as the element needs at least one character; under
    // Portuguese law it is in Portuguese whatever the program's language.
    if (!IsBlank(text.c_str()))
        return text;
    if (reportEmpty)
        ReportError("_sInvalid_Description_Size");
    return IsPortugalLaw() ? "Desconhecido" : Text("_sUnknown");
}

// The pointer leads into the cache and holds until ForgetDocumentTexts clears it. Null means no
// item or a row that could not be loaded; such a miss is not stored, so the next line naming the
// item looks again.
const std::pair<std::string, std::string>* CAuditFileWriter::ProductTexts(char kind, long item)
{
    // Read once per run: an article or service is on many lines.
    const auto key = std::make_pair(kind, item);
    auto known = m_productTexts.find(key);
    if (known != m_productTexts.end())
        return &known->second;
    if (item == 0)
        return nullptr;
    if (kind == lkArticle && m_articles.RowLoad(item))
        return &m_productTexts.emplace(key, std::make_pair(std::string(TrimLeft(m_articles.GetStr("kit_id"))),
                                                           std::string(m_articles.GetStr("kit_descr"))))
                    .first->second;
    // The prefix keeps services apart from articles in the single list of product codes: service
    // 100 becomes "SRV-100" while article 100 stays "100".
    if (kind == lkService && m_services.RowLoad(item))
        return &m_productTexts.emplace(key, std::make_pair("SRV-" + std::string(TrimLeft(m_services.GetStr("srv_id"))),
                                                           std::string(m_services.GetStr("srv_descr"))))
                    .first->second;
    return nullptr;
}

void CAuditFileWriter::AddProduct(CXmlStreamWriter* xml, const dit_stru& line, char kind)
{
    // "Others" is looked up only for a line that needs it: most name an article or a service.
    const std::pair<std::string, std::string>* product =
        kind == lkArticle || kind == lkService ? ProductTexts(kind, line.dit_itm) : nullptr;
    std::string code = product ? product->first : Text("_sOthers");
    std::string description;
    if (product) {
        description = product->second;
    } else if (kind == lkArticle || kind == lkService) {
        // The master files list the articles and services that exist: a line of one that no longer
        // does is written as "others", keeping its own description.
        ReportError(std::string(Text(kind == lkArticle ? "_sArticle" : "_sService")) + " " + Text("_sNot_Found") +
                    ": " + line.dit_kit_id);
        description = line.dit_descr;
    } else {
        description = Text("_sOthers");
    }
    // Tested after the three cases above, so it also catches an article whose own description is
    // blank. The code is left as chosen.
    if (IsBlank(description.c_str())) {
        description = "Desconhecido";
        ReportError("_sEmpty_ProductDescription");
    }
    AddElement(xml, "ProductCode", code);
    AddElement(xml, "ProductDescription", FirstCharacters(description, 60));
}

void CAuditFileWriter2013::AddQuantityAndPrice(CXmlStreamWriter* xml, const dit_stru& line,
                                               const doclinevalues_stru& values, const CDecimal& unitPrice)
{
    // Quantity and price lose their sign because the side of the line's amount, chosen in
    // AddLineAmount, already tells it.
    AddElement(xml, "Quantity", Absolute(values.qty).ToString(-1));
    AddElement(xml, "UnitOfMeasure", *line.dit_unit ? line.dit_unit : "0");
    AddElement(xml, "UnitPrice", Absolute(unitPrice).ToString(m_nDecCalc));
}

void CAuditFileWriter2013::AddLineAmount(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                                         const CDecimal& converted, const CDecimal& unconverted, bool add)
{
    // A negative amount changes sides. A credit document's line of -5.00 is written as DebitAmount
    // 5.00, and a debit document's as CreditAmount 5.00; positive lines stay on the document's own
    // side.
    const bool credit = document.credit != (converted < CDecimal());
    // The debit side keeps the calculation decimals, the credit side two: each sum takes the amount
    // as it is written.
    CDecimal written = Absolute(converted);
    written.ToPrecision(credit ? 2 : m_nDecCalc);
    AddElement(xml, credit ? "CreditAmount" : "DebitAmount", written.ToString(credit ? 2 : m_nDecCalc));
    // With add false the line is written but left out of the sums. Otherwise the section sums take
    // the converted amount and the control sums the amount in the document's currency, which
    // CheckLineAmounts later compares with the document's net.
    if (add) {
        (credit ? totals.creditAmount : totals.debitAmount) += written;
        (credit ? totals.controlCredit : totals.controlDebit) += Absolute(unconverted);
    }
}

void CAuditFileWriter2013::AddLineEnd(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                                      const dit_stru& line, const doclinevalues_stru& values, const CDecimal& amount,
                                      const std::string& reason, bool taxed, bool add)
{
    // A line without quantity may be plain text, so its empty description gets the placeholder
    // without a report.
    AddCheckedElement(xml, "Description", LineDescription(line, values.qty.NotZero()), 1, 200, true);
    AddLineAmount(xml, totals, document, amount, values.base_amt, add);
    if (taxed) {
        AddLineTax(xml, line);
        if (!reason.empty())
            AddCheckedElement(xml, "TaxExemptionReason", reason, 6, 50, true);
    }
    // The four discounts are added with their signs and only the sum is made absolute, so opposite
    // ones cancel: 5.00 and -2.00 give 3.00.
    AddElement(xml, "SettlementAmount",
               Absolute(values.dsc1_amt + values.dsc2_amt + values.dsc3_amt + values.hdr_dsc_amt).ToString(m_nDecCalc));
}

// Leaves the DocumentTotals element open for the caller to add to and close. The converted amounts
// it returns keep their signs, which AddDocumentToTotals needs to choose the side; only the
// written texts are absolute.
CAuditFileWriter2013::DocumentAmounts CAuditFileWriter2013::StartDocumentTotals(CXmlStreamWriter* xml,
                                                                                const SourceDocument& document,
                                                                                const DocumentAmounts& amounts,
                                                                                const CDecimal& gross,
                                                                                bool withCurrency,
                                                                                const CDecimal& currencyAmount)
{
    const dhd_stru& header = *document.header;
    DocumentAmounts converted;
    converted.tax = Converted(header.dhd_cur, amounts.tax, header.dhd_dt);
    converted.net = Converted(header.dhd_cur, amounts.net, header.dhd_dt);
    converted.gross = gross;
    const std::string grossText = Absolute(converted.gross).ToString(2);
    StartElement(xml, "DocumentTotals");
    AddElement(xml, "TaxPayable", Absolute(converted.tax).ToString(2));
    AddElement(xml, "NetTotal", Absolute(converted.net).ToString(2));
    AddElement(xml, "GrossTotal", grossText);
    if (withCurrency) {
        StartElement(xml, "Currency");
        AddElement(xml, "CurrencyCode", header.dhd_cur);
        CheckCurrencyCode(header.dhd_cur);
        AddElement(xml, "CurrencyAmount", Absolute(currencyAmount).ToString(2));
        // Six decimals: a weak currency's rate would read "0.00" with two.
        AddElement(xml, "ExchangeRate", Converted(header.dhd_cur, CDecimal(1), header.dhd_dt).ToString(6));
        EndElement(xml);
    }
    // What keeps a signed document from verifying from the file (signed before its total was the
    // file's GrossTotal), and a total the schema cannot hold as it is.
    if (converted.gross < CDecimal())
        ReportError(std::string(Text("_sNegative_Total")) + ": " + converted.gross.ToString(2));
    CheckSignedTotal(document, grossText);
    return converted;
}

void CAuditFileWriter::CheckSignedTotal(const SourceDocument& document, const std::string& gross)
{
    // Compares the two-decimal texts, so differences beyond the cents do not count. The gross is
    // passed without its sign: a signed total of -5.00 differs from "5.00" and is reported.
    if (document.isSigned && document.signature.dsg_tot.ToString(2) != gross)
        ReportError(std::string("signed total ") + document.signature.dsg_tot.ToString(2) + " <> GrossTotal " + gross);
}

void CAuditFileWriter2013::AddDocumentToTotals(CCellsMap& map, SectionTotals& totals, const SourceDocument& document,
                                               const DocumentAmounts& amounts, const DocumentAmounts& converted,
                                               bool documentCredit)
{
    // The document count has its own key beside the series' amounts: series A counts under
    // "A-NUMDOCS". The last argument, which picks the credit side elsewhere, here separates valid
    // documents from voided ones, and the voided add nothing more.
    const std::string numbers = document.series + "-NUMDOCS";
    AddToTotals(map, numbers.c_str(), CDecimal(1), !document.voided);
    if (document.voided)
        return;
    // A negative total is written as its absolute value on the other side.
    const bool credit = documentCredit != (converted.gross < CDecimal());
    (credit ? totals.currencyCredit : totals.currencyDebit) += Absolute(amounts.net);
    // The series code by itself is the key of its net amount, next to the three overall keys. All
    // four take the side found from the gross: a credit document with a gross of -20.00 adds
    // positive amounts to the debit side.
    AddToTotals(map, "TaxPayable", Absolute(converted.tax), credit);
    AddToTotals(map, "NetTotal", Absolute(converted.net), credit);
    AddToTotals(map, "GrossTotal", Absolute(converted.gross), credit);
    AddToTotals(map, document.series.c_str(), Absolute(converted.net), credit);
}

// The net is one document's, so the control sums must hold that document's lines alone when this
// is called. Credit lines of 100 and a debit line of 10 on a credit document give a control of 90,
// which has to equal the net to two decimals.
void CAuditFileWriter::CheckLineAmounts(const SectionTotals& totals, const SourceDocument& document,
                                            const CDecimal& net)
{
    if (document.voided)
        return;
    // The lines written on the other side count against the document's own.
    const CDecimal control = document.credit ? totals.controlCredit - totals.controlDebit
                                             : totals.controlDebit - totals.controlCredit;
    if (control.IsEqual(net, 2))
        return;
    if (document.credit)
        ReportError(std::string(Text("_sCheck_credits_amount")) + " " + control.ToString(-1) + " <> " + net.ToString(-1));
    else
        ReportError(std::string(Text("_sCheck_debits_amount")) + " " + net.ToString(-1) + " <> " + control.ToString(-1));
}

// Pointers handed out by ProductTexts end here. Zeroing the two record marks makes the next
// document count as new even if it has the same record number as the last one.
void CAuditFileWriter::ForgetDocumentTexts()
{
    m_productTexts.clear();
    m_lineTaxCodes.clear();
    m_unconvertedRecord = 0;
    m_reasonsDocument = 0;
}

// Returns a copy, so the caller may change the lines without touching the batch. A batched
// document without lines comes back empty with no query; one outside the batch, or in a batch
// whose lines failed to read, is read alone.
std::vector<dit_stru> CAuditFileWriter::DocumentLines(char letter, unsigned long document)
{
    std::vector<dit_stru> lines;
    if (m_batch.linesRead) {
        if (const BatchDocument* batched = InBatch(letter, document))
            return batched->lines;
    }
    CDocItems items(nullptr, letter == 's' ? etSupplier : etCustomer);
    items.SetDatabase(m_itemsDb);
    docengine::ReadLines(items, "dit_dhd=" + std::to_string(document), lines);
    return lines;
}

bool CAuditFileWriter::NothingFound(int count, const char* titleKey)
{
    if (count != 0)
        return false;
    // The context moves to the section's title with no record, so the entry is not put down to the
    // last document handled.
    SetCurrentRecord(nullptr, 0, titleKey, nullptr);
    ReportError("_sNo_documents_found_in_this_period");
    return true;
}

// Expects the side's head query to be open already and closes it at the end, so a second pass has
// to open it again. The callback gets a slot that the next batch overwrites and must not keep a
// reference to it.
void CAuditFileWriter2013::ForEachDocument(char letter, const std::string& title,
                                           const std::function<bool(CDocHead&)>& takes, bool withSignature,
                                           const std::function<void(SourceDocument&)>& work)
{
    CDocHead& head = HeadTable(letter);
    // Made as the documents come, once a run (a header holds 33 KB): most sections have a few.
    std::vector<SourceDocument>& batch = m_sourceDocuments;
    std::vector<const dhd_stru*> headers;
    bool more = true;
    while (more && WithinErrorLimit()) {
        headers.clear();
        // The size is tested before the fetch; the other way round, a full batch would fetch one
        // more row and lose it. If the rows end exactly on a full batch, one more round runs with
        // no headers and does nothing.
        while (headers.size() < kBatchDocuments && (more = head.RSFetch())) {
            if (!AcceptDocument() || !takes(head))
                continue;
            // Slots are kept from batch to batch and added only when a batch outgrows them.
            // Growing the vector moves the slots, but each header lives in its own heap block, so
            // the pointers already collected stay valid.
            if (batch.size() == headers.size())
                batch.emplace_back();
            SourceDocument& document = batch[headers.size()];
            ReadDocument(letter, document, false);
            headers.push_back(document.header.get());
        }
        ReadBatch(letter, headers, withSignature);
        for (size_t i = 0; i < headers.size() && WithinErrorLimit(); ++i) {
            SourceDocument& document = batch[i];
            const dhd_stru& header = *document.header;
            if (withSignature && !m_bCounting) {
                // ReadDocument was told to skip signatures so that ReadBatch could fetch them
                // together. The number was thus built from the header alone and is made again once
                // the signature is known.
                document.isSigned = ReadSignature(letter, header.rfi, document.signature);
                document.number = DocumentNumber(header, document.isSigned ? &document.signature : nullptr);
            }
            const std::string context = title + " [" + header.dhd_ser + " " + TrimLeft(header.dhd_sqno) + "]";
            SetCurrentRecord(head.TableName(), header.rfi, context.c_str(), header.dhd_typcod);
            work(document);
        }
    }
    head.RSClose();
    // The batch points at headers in the slots that the next section refills, so it is emptied
    // before a later lookup can find them.
    m_batch = DocumentBatch();
}

void CAuditFileWriter2013::WriteDocumentSection(CXmlStreamWriter* xml, const DocumentSection& section)
{
    HeadTable('c');   // the customers' documents, whose query `select` opens
    SectionTotals& totals = m_sections[section.type];
    totals = SectionTotals();
    if (xml) {
        WriteHeldSection(xml, section);
        return;
    }
    // A test run counts first, as an extraction's one pass does: the limit of report entries then
    // stops the writing, never the counts.
    SectionTotals counted;
    bool opened = false;
    // The counting pass sends its amounts to a separate record and only the number of entries to
    // the section's totals. The writing pass adds the amounts to the totals itself, so sharing one
    // record would turn 100.00 into 200.00.
    Counting([&] {
        opened = section.select();
        if (opened)
            ForEachDocument('c', section.name, section.takes, section.withSignature, [&](SourceDocument& document) {
                ++totals.entries;
                (this->*section.write)(nullptr, counted, document);
            });
    });
    if (!opened)
        return;
    totals.totalDebit = counted.debitAmount;
    totals.totalCredit = counted.creditAmount;
    if (NothingFound(totals.entries, section.emptyTitle))
        return;
    StartElement(xml, section.name);
    AddElement(xml, "NumberOfEntries", std::to_string(totals.entries));
    AddElement(xml, "TotalDebit", totals.totalDebit.ToString(2));
    AddElement(xml, "TotalCredit", totals.totalCredit.ToString(2));
    // The first pass closed the query, so select has to open it again for the writing.
    if (section.select())
        ForEachDocument('c', section.name, section.takes, section.withSignature,
                        [&](SourceDocument& document) { (this->*section.write)(xml, totals, document); });
    EndElement(xml);
}


void CAuditFileWriter2013::WriteHeldSection(CXmlStreamWriter* xml, const DocumentSection& section)
{
    // One pass over the documents: they are written to the side while the count and totals that
    // come before them add up (reading a year's documents twice was half the file's cost).
    SectionTotals& totals = m_sections[section.type];
    // Opened before the element is started, so a failed query leaves nothing held.
    if (!section.select())
        return;
    xml->StartHeldElement(section.name);
    ForEachDocument('c', section.name, section.takes, section.withSignature, [&](SourceDocument& document) {
        ++totals.entries;
        (this->*section.write)(xml, totals, document);
    });
    totals.totalDebit = totals.debitAmount;
    totals.totalCredit = totals.creditAmount;
    if (NothingFound(totals.entries, section.emptyTitle)) {
        xml->DropHeld();
        return;
    }
    // The order puts the sums first: the held documents are set loose, the count and totals are
    // written, and only then are the documents appended and the section closed.
    xml->ReleaseHeld();
    AddElement(xml, "NumberOfEntries", std::to_string(totals.entries));
    AddElement(xml, "TotalDebit", totals.totalDebit.ToString(2));
    AddElement(xml, "TotalCredit", totals.totalCredit.ToString(2));
    xml->AppendHeld();
    EndElement(xml);
}
