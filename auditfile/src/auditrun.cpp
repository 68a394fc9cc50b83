// The run every version makes (its start, the end of a test run after the header, its end), the
// series of the period and the section summaries; the run of versions 1.02_01 and 1.03_01 and the
// document kinds each exports.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "xmlstream.h"

#include "currencies.h"

#include "errors.h"
#include "mydb.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// The kinds of customer and supplier documents the file holds (dhd_dty); 1.03_01 adds the receipts.
constexpr const char* kDocumentKinds2013 = "ISCDWKYMTNBRAHG";
constexpr const char* kDocumentKinds2014 = "ISCDWKYMTNBRAHGPL";

}  // namespace

// ---- The run every version makes ---------------------------------------------------------------------

bool CAuditFileWriter::StartRun(CXmlStreamWriter& file, CXmlStreamWriter*& xml)
{
    xml = nullptr;   // none in a test run
    if (m_to < m_from) {
        TrackError(errInvalidInput, "_sThe_selected_period_is_not_valid");
        return false;
    }
    MoneyConfig(GetDefaultCurrency());   // amounts are written in the base currency
    SetCurrentRecord(nullptr, 0, "Header", nullptr);
    // In a test run no file is opened and xml stays null. The same writing code still runs, so the
    // element helpers must accept a null writer, and direct calls on it, like the attributes
    // below, need a guard.
    if (!m_bTestMode) {
        if (!file.Open(m_fileName))
            return false;
        xml = &file;
    }
    StartElement(xml, "AuditFile");
    if (xml) {
        xml->Attribute("xmlns", ("urn:OECD:StandardAuditFile-Tax:PT_" + std::string(GetXMLVersion())).c_str());
        xml->Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
        xml->Attribute("xmlns:doc", "urn:schemas-basda-org:schema-extensions:documentation");
    }
    return true;
}

bool CAuditFileWriter::EndsAfterHeader()
{
    if (!m_bTestMode || m_nErrors == 0)
        return false;
    ReportError("_sPlease_check_Admin_Configuration");
    // The installation's own settings are not the company's fault: the message names them, and blames
    // the company only when the report holds more than them and the closing entry.
    const std::vector<std::string> missing = docengine::MissingSoftwareSettings();
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    if (!missing.empty())
        TrackError(errInvalidInput, "%s: %s", Text("_sSetting_not_defined"), names.c_str());
    // With two settings missing the limit is 3: a count of 3 is explained by the settings and the
    // closing entry, while a count of 4 also blames the company. With none missing the company is
    // blamed at once.
    if (missing.empty() || m_nErrors > static_cast<int>(missing.size()) + 1)
        TrackError(errInvalidInput, "_sInvalid_Company_Identification");
    return true;
}

// Closes the root element StartRun opened, then the file. In a test run xml is null, so Close is
// not reached and m_bFileWritten becomes false.
void CAuditFileWriter::FinishRun(CXmlStreamWriter& file, CXmlStreamWriter* xml)
{
    EndElement(xml);
    // A failure is tracked, and the file deleted, by the stream.
    m_bFileWritten = xml && file.Close();
}

// The names, the amounts and the indexes 6 and 7 go by position, so a new column must take the
// same place in each. The currency pair has credit before debit, unlike the two pairs before it.
// Null totals give a row of zeros.
void CAuditFileWriter::AddSummary(const SectionTotals* totals, COptions& list)
{
    const char* const names[] = {"TotalDebit",     "TotalCredit",  "DebitAmount", "CreditAmount",
                                 "CurrencyCredit", "CurrencyDebit", "Entries",     "LinesGen"};
    std::string values[std::size(names)];
    for (std::string& value : values)
        value = "0";
    if (totals) {
        const CDecimal* amounts[] = {&totals->totalDebit,   &totals->totalCredit,    &totals->debitAmount,
                                     &totals->creditAmount, &totals->currencyCredit, &totals->currencyDebit};
        for (size_t i = 0; i < std::size(amounts); ++i)
            values[i] = amounts[i]->ToString(-1);
        values[6] = std::to_string(totals->entries);
        values[7] = std::to_string(totals->linesGen);
    }
    m_summary.clear();
    for (size_t i = 0; i < std::size(names); ++i)
        m_summary.Add(std::string(names[i]), values[i]);
    list.Add(m_summary);
}

// Opens the selection on m_headTable, which the caller must have set. Both ends of the period are
// included; documents with an empty series are left out.
bool CAuditFileWriter::OpenDocuments(const char* kinds, const char* extraCondition, const char* caller)
{
    CDocHead& head = *m_headTable;
    std::string where = std::string("dhd_dt BETWEEN ") + m_from.GetSQLDate();
    where += std::string(" AND ") + m_to.GetSQLDate() + " AND dhd_s_tmp='0' AND dhd_ser<>'' AND dhd_dty IN (";
    // The kinds are read one letter at a time: "PLMS" becomes 'P','L','M','S'. An empty string
    // would leave IN () behind, so at least one letter is needed.
    for (const char* kind = kinds; *kind; ++kind)
        where += std::string(kind == kinds ? "'" : ",'") + *kind + "'";
    where += ")";
    // The condition goes in as raw SQL after AND: one that holds an OR must bring its own
    // parentheses, or it would widen the selection past the period.
    if (extraCondition)
        where += std::string(" AND ") + extraCondition;
    if (head.RSDeclare(__FILE__, __LINE__)) {
        head.SetWhereClause(where.c_str());
        head.SetOrderBy("dhd_pri, dhd_typcod, dhd_ser, dhd_sqno");
        if (head.RSOpen())
            return true;
    }
    TrackError(errProgram, "_eObject_load_failed");
    TrackError(errProgram, "%s", caller);
    return false;
}

// Needs the selection OpenDocuments made: its WHERE clause is asked again, now for the distinct
// pairs of series and kind. Table name and clause are copied before RSClose, so they do not depend
// on the open recordset.
void CAuditFileWriter::ListSeries(COptions& invoicing, COptions& transport, bool receipts)
{
    CDocHead& head = *m_headTable;
    const std::string table = head.TableName(), where = head.GetWhereClause();
    head.RSClose();
    CMyDB& database = *head.GetDatabase();
    if (!database.Open("SELECT DISTINCT dhd_ser, dhd_dty FROM %s WHERE %s", table.c_str(), where.c_str()))
        return;
    // strchr also finds the terminating zero of its list, so without the check on kind an empty
    // one would pass the first test. H and G are selected but go to neither list.
    while (database.Fetch()) {
        const std::string series = database.GetColValue(1);
        const char kind = *database.GetColValue(2);
        if (kind && std::strchr("AR", kind))
            transport.Add(series, std::string("C"));
        else if (kind && std::strchr("BNT", kind))
            transport.Add(series, std::string("D"));
        else if (kind && (std::strchr("CWY", kind) || (receipts && std::strchr("LP", kind))))
            invoicing.Add(series, std::string("C"));
        else if (kind && std::strchr("DIKMS", kind))
            invoicing.Add(series, std::string("D"));
    }
    database.Close();
}

// ---- CAuditFileWriter2013 -----------------------------------------------------------------------------

CAuditFileWriter2013::CAuditFileWriter2013() = default;

// These flags and caches belong to one run. Left as they were, a second Generate on the same
// object would start with the first run's texts, party IDs and used articles.
void CAuditFileWriter2013::ForgetRun()
{
    m_bFinalConsumerWritten = false;
    m_bGenericSupplierWritten = false;
    m_usedArticles.clear();
    m_displayTexts.clear();
    m_partyIDs.clear();
    m_warehouses.clear();
    ForgetDocumentTexts();
}

// The header comes first because EndsAfterHeader judges the errors found up to there. Its early
// return can skip FinishRun, as it happens only in a test run, where no file is open.
void CAuditFileWriter2013::Generate()
{
    ForgetRun();
    CXmlStreamWriter file;
    CXmlStreamWriter* xml = nullptr;
    if (!StartRun(file, xml))
        return;
    WriteHeader(xml);
    if (EndsAfterHeader())
        return;
    if (!m_bTestMode || m_bCheckAddresses) {
        StartElement(xml, "MasterFiles");
        if (WithinErrorLimit())
            WriteParties(xml, 'c');
        if (WithinErrorLimit())
            WriteParties(xml, 's');
        WriteProducts(xml);
        if (WithinErrorLimit())
            WriteTaxTable(xml);
        EndElement(xml);
    }
    WriteSourceDocuments(xml);
    FinishRun(file, xml);
}

void CAuditFileWriter2013::WriteProducts(CXmlStreamWriter* xml)
{
    if (WithinErrorLimit())
        WriteServiceProducts(xml);
    if (WithinErrorLimit())
        WriteArticleProducts(xml);
}

void CAuditFileWriter2013::WriteSourceDocuments(CXmlStreamWriter* xml)
{
    // The sections come in this order, each while the error limit allows: 1.02_01 SalesInvoices,
    // MovementOfGoods, WorkingDocuments; 1.03_01 SalesInvoices, MovementOfGoods, Payments.
    StartElement(xml, "SourceDocuments");
    if (WithinErrorLimit())
        WriteSalesInvoices(xml);
    if (WithinErrorLimit())
        WriteMovementOfGoods(xml);
    if (WithinErrorLimit()) {
        if (GetVersionNumber() >= 103)
            WritePayments(xml);
        else
            WriteWorkingDocuments(xml);
    }
    EndElement(xml);
}

// The letter is ignored, and the table is whatever m_headTable holds, which is why CheckSeries
// calls HeadTable first.
bool CAuditFileWriter2013::SelectAllCustomerDocs(char, const char* extraCondition)
{
    return OpenDocuments(GetVersionNumber() >= 103 ? kDocumentKinds2014 : kDocumentKinds2013, extraCondition,
                         "SelectAllCustomerDocs");
}

void CAuditFileWriter2013::CheckSeries(COptions& invoicing, COptions& transport)
{
    HeadTable('c');
    if (SelectAllCustomerDocs('c', nullptr))
        ListSeries(invoicing, transport, GetVersionNumber() >= 103);
}

void CAuditFileWriter2013::GetAmountSummary(totalsType type, COptions& list)
{
    if (type >= ttSalesInvoices && type <= ttMovementOfGoods)
        AddSummary(&m_sections[type], list);
}
