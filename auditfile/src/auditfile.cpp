// The audit file's front and the frame every writer shares: construction, the runs, the error report.

#include "auditfile.h"

#include "audittext.h"

#include "numfmt.h"
#include "countries.h"
#include "paytypes.h"
#include "taxes.h"

#include "errors.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

using docengine::CompanyText;
using docengine::RateKey;

// ---- CAuditFileWriter -------------------------------------------------------------------------------

CAuditFileWriter::CAuditFileWriter()
    : m_originTable(nullptr, etCustomer), m_reasons(nullptr, etCustomer), m_reasons2(nullptr, etCustomer),
      m_signatures(nullptr, etCustomer)
{
    // The headers stream over the whole period while the batches of lines, parties and signatures are
    // read beside them: on the request's connection the headers still to come would first be read
    // into memory, and the file's memory would grow with the period.
    m_db.UseOwnConnection();
    // Without a currency the number of decimals falls back to 0.
    CCurrency* currency = GetCurrency();
    m_nDecCalc = currency ? currency->GetDecCalc() : 0;
    HeadTable('c');
    // These tables read through m_lookupDb because the head table streams its rows over m_db; a
    // lookup made between two headers must not disturb that result.
    m_originTable.SetDatabase(m_lookupDb);
    m_articles.SetDatabase(m_lookupDb);
    m_services.SetDatabase(m_lookupDb);
    m_reasons2.SetDatabase(m_lookupDb);
    m_signatures.SetDatabase(m_lookupDb);

    // The region ends up as "PT", "PT-AC" for IVARAA or "PT-MA" for IVARAM. AddLineTax writes it
    // with the tax of each line.
    m_region = "PT";
    const std::string taxRegion = CompanyText("cmp_tax_region");
    if (taxRegion == "IVARAA")
        m_region += "-AC";
    else if (taxRegion == "IVARAM")
        m_region += "-MA";

    // Maps each rate of the tax table to its code in the file, under the same RateKey that
    // AddLineTax uses for its lookup; the two must stay alike. Unknown tax codes are stored as
    // "OUT" without a report, as no record is being checked yet. If the table can't be opened, no
    // rate is added here and AddLineTax falls back to "NOR".
    CTaxes taxes;
    taxes.SetDatabase(m_lookupDb);
    if (taxes.RSDeclare(__FILE__, __LINE__)) {
        taxes.SetOrderBy("tax");
        if (taxes.RSOpen()) {
            while (taxes.RSFetch())
                m_taxCodes.Add(RateKey(taxes.GetPercent("tax")), std::string(MapTaxCode(taxes.GetStr("tax_code"), false)));
            taxes.RSClose();
        }
    }
    CountryHelper(m_countries);
    CPaymentTypeHelper paymentTypes(m_paymentTypes);
    m_productID = MakeProductID(GetSysConfig("KELM_SAFT_PRODUCT"), GetSysConfig("KELM_SAFT_PRODUCER"));
    // The language comes from the session's choices: quoted, it must be escaped.
    const char* language = GetDocLangID();
    FillOptions(m_seriesTitles, "SELECT ser_id,ser_title FROM doc_series WHERE ser_lang='%s' AND ser_ent='%c'",
                EscapeSQLWithoutConnection(language, std::strlen(language)).c_str(), 'c');
}

CAuditFileWriter::~CAuditFileWriter() = default;

// Keeps a single head table and replaces it when the other side is asked for: 's' means supplier,
// any other letter customer. A reference from an earlier call dangles once the side changes, so
// callers should ask again instead of holding on to it.
CDocHead& CAuditFileWriter::HeadTable(char letter)
{
    const EntTypeEnum side = letter == 's' ? etSupplier : etCustomer;
    if (!m_headTable || m_headTable->GetLetter() != side) {
        m_headTable = std::make_unique<CDocHead>(nullptr, side);
        m_headTable->SetDatabase(m_db);
    }
    return *m_headTable;
}

// Runs Generate with recording on and no file name. The counters, the report and the flags are
// reset first because one writer can serve several runs, and Generate must not meet the errors of
// the run before.
void CAuditFileWriter::Test(CMyDateTime from, CMyDateTime to, bool checkAddresses)
{
    m_from = from;
    m_to = to;
    m_bCheckAddresses = checkAddresses;
    m_fileName.clear();
    m_bTestMode = true;
    m_bRecording = true;
    m_nErrors = 0;
    m_report.clear();
    m_bFileWritten = false;
    Generate();
}

// Recording stays off for the whole run, so ReportError returns at once, m_report stays empty and
// the error count stays 0. Checks that stop a test run therefore don't stop this one.
void CAuditFileWriter::Extract(const char* fileName, CMyDateTime from, CMyDateTime to)
{
    m_from = from;
    m_to = to;
    m_fileName = fileName ? fileName : "";
    m_bTestMode = false;
    m_bRecording = false;
    m_nErrors = 0;
    m_report.clear();
    m_bFileWritten = false;
    Generate();
}

// Appends to the caller's list and keeps m_report, so calling it twice with the same list doubles
// the entries.
void CAuditFileWriter::GetReport(AuditReport& list) { list.insert(list.end(), m_report.begin(), m_report.end()); }

// ---- The error report -----------------------------------------------------------------------------------

void CAuditFileWriter::SetCurrentRecord(const char* table, unsigned long record, const char* titleKey,
                                        const char* typeCode)
{
    // This context is copied into each problem that ReportError records until the next call
    // replaces it. It has to be set before the checks of a record or section, or their problems
    // appear under the previous title.
    m_ctxTable = table ? table : "";
    m_ctxRecord = record;
    m_ctxTitle = qvString2(nullptr, titleKey ? titleKey : "");
    m_ctxTypeCode = typeCode ? typeCode : "";
}

void CAuditFileWriter::ReportError(const char* text)
{
    // Outside a recording test run nothing is stored or counted, so m_nErrors counts only the
    // problems that entered the report.
    if (!m_bRecording)
        return;
    AuditProblem problem;
    problem.title = m_ctxTitle;
    problem.message = qvString2(nullptr, text ? text : "");
    problem.table = m_ctxTable;
    problem.record = m_ctxRecord;
    problem.typeCode = m_ctxTypeCode;
    m_report.push_back(std::move(problem));
    // The problem that reaches the limit is still stored, and then recording ends. The run itself
    // goes on, but m_report and m_nErrors no longer grow.
    if (++m_nErrors >= kReportLimit)
        m_bRecording = false;
}

// ---- CAuditFileExtractor ----------------------------------------------------------------------------------

CAuditFileExtractor::CAuditFileExtractor()
{
    // A form value of that name, sent with the request, becomes the user's choice first.
    const long version = std::atol(ExportIfSet(UserProfile, "xmlv_saft"));
    // A choice that is empty or not a number reads as 0 and gets the 2014 writer, as does any
    // other year. With nothrow a failed allocation leaves m_pWriter null, and Writer() reports it
    // when the writer is first needed.
    if (version == 2009)
        m_pWriter.reset(new (std::nothrow) CAuditFileWriter2009);
    else if (version == 2013)
        m_pWriter.reset(new (std::nothrow) CAuditFileWriter2013);
    else
        m_pWriter.reset(new (std::nothrow) CAuditFileWriter2014);
}

CAuditFileExtractor::~CAuditFileExtractor() = default;

// Callers must test the result: it is null when the writer could not be allocated, and each such
// call reports the error again.
CAuditFileWriter* CAuditFileExtractor::Writer()
{
    if (!m_pWriter)
        TrackError(errSystem, "_sMemory");
    return m_pWriter.get();
}

void CAuditFileExtractor::Extract(const char* fileName, CMyDateTime from, CMyDateTime to)
{
    if (CAuditFileWriter* writer = Writer())
        writer->Extract(fileName, from, to);
}

bool CAuditFileExtractor::FileWritten()
{
    // Asks m_pWriter directly, so without a writer the answer is simply false and no further error
    // is reported.
    return m_pWriter && m_pWriter->FileWritten();
}

void CAuditFileExtractor::Test(CMyDateTime from, CMyDateTime to, bool checkAddresses)
{
    if (CAuditFileWriter* writer = Writer())
        writer->Test(from, to, checkAddresses);
}

void CAuditFileExtractor::CheckSeries(COptions& invoicing, COptions& transport)
{
    if (CAuditFileWriter* writer = Writer())
        writer->CheckSeries(invoicing, transport);
}

void CAuditFileExtractor::GetAmountSummary(totalsType type, COptions& list)
{
    if (CAuditFileWriter* writer = Writer())
        writer->GetAmountSummary(type, list);
}

void CAuditFileExtractor::GetReport(AuditReport& list)
{
    if (CAuditFileWriter* writer = Writer())
        writer->GetReport(list);
}

// Takes a pointer to a member so that the four accessors below share one null check. The reference
// leads into the writer itself: it shows the totals of the latest run and is valid only as long as
// the extractor lives.
CCellsMap& CAuditFileExtractor::Totals(CCellsMap CAuditFileWriter::*map)
{
    if (CAuditFileWriter* writer = Writer())
        return writer->*map;
    static CCellsMap none;   // only after "_sMemory": what the page shows stays empty
    // Emptied on every call, since an earlier caller may have added cells through the reference it
    // got.
    none.clear();
    return none;
}

CCellsMap& CAuditFileExtractor::SeriesTotals() { return Totals(&CAuditFileWriter::m_seriesTotals); }

CCellsMap& CAuditFileExtractor::SalesInvoicesTotals() { return Totals(&CAuditFileWriter::m_salesInvoicesTotals); }

CCellsMap& CAuditFileExtractor::PaymentsTotals() { return Totals(&CAuditFileWriter::m_paymentsTotals); }

CCellsMap& CAuditFileExtractor::MemoTotals() { return Totals(&CAuditFileWriter::m_memoTotals); }

const char* CAuditFileExtractor::GetXMLVersion()
{
    CAuditFileWriter* writer = Writer();
    return writer ? writer->GetXMLVersion() : "";
}
