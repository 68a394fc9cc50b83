// One run of the audit file in versions 1.02_01 and 1.03_01, the document kinds each exports, the
// series of the period and the section summaries.

#include "auditfile.h"

#include "xmlstream.h"

#include "currencies.h"

#include "errors.h"
#include "mydb.h"

#include <cstring>
#include <string>

namespace {

// The kinds of customer and supplier documents the file holds (dhd_dty); 1.03_01 adds the receipts.
constexpr const char* kDocumentKinds2013 = "ISCDWKYMTNBRAHG";
// SelectAllCustomerDocs takes this list from version number 103 on and the shorter one below that;
// each letter is one value of dhd_dty.
constexpr const char* kDocumentKinds2014 = "ISCDWKYMTNBRAHGPL";

}  // namespace

// ---- CAuditFileWriter2013 -----------------------------------------------------------------------------

CAuditFileWriter2013::CAuditFileWriter2013() = default;

// Writes the export from header to source documents. In a test run the same steps go through with
// a null xml pointer, so errors are counted and no file is created.
void CAuditFileWriter2013::Generate()
{
    if (m_to < m_from) {
        TrackError(errInvalidInput, "_sThe_selected_period_is_not_valid");
        return;
    }
    // State from an earlier run of the same object is dropped here, so that a second run starts
    // anew.
    m_bFinalConsumerWritten = false;
    m_bGenericSupplierWritten = false;
    m_usedArticles.clear();
    MoneyConfig(GetDefaultCurrency());   // amounts are written in the base currency
    SetCurrentRecord(nullptr, 0, "Header", nullptr);

    CXmlStreamWriter file;
    CXmlStreamWriter* xml = nullptr;   // none in a test run
    if (!m_bTestMode) {
        if (!file.Open(m_fileName))
            return;
        xml = &file;
    }
    StartElement(xml, "AuditFile");
    if (xml) {
        xml->Attribute("xmlns", ("urn:OECD:StandardAuditFile-Tax:PT_" + std::string(GetXMLVersion())).c_str());
        xml->Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
        xml->Attribute("xmlns:doc", "urn:schemas-basda-org:schema-extensions:documentation");
    }
    WriteHeader(xml);
    // Only a test run stops on errors in the header. A real run goes on to the closing elements
    // and to Close, because its file is already open.
    if (m_bTestMode && m_nErrors > 0) {
        ReportError("_sPlease_check_Admin_Configuration");
        TrackError(errInvalidInput, "_sInvalid_Company_Identification");
        return;
    }
    // A real run has this section in every case, a test run only when m_bCheckAddresses is set.
    if (!m_bTestMode || m_bCheckAddresses) {
        StartElement(xml, "MasterFiles");
        if (WithinErrorLimit())
            WriteParties(xml, 'c');
        if (WithinErrorLimit())
            WriteParties(xml, 's');
        if (WithinErrorLimit())
            WriteServiceProducts(xml);
        if (WithinErrorLimit())
            WriteArticleProducts(xml);
        if (WithinErrorLimit())
            WriteTaxTable(xml);
        // Closing does not depend on the error limit, so the element opened above is ended even
        // when its parts were skipped.
        EndElement(xml);
    }
    WriteSourceDocuments(xml);
    EndElement(xml);
    if (xml && !file.Close())
        return;   // tracked, and the file deleted
}

void CAuditFileWriter2013::WriteSourceDocuments(CXmlStreamWriter* xml)
{
    // The sections come in this order, each while the error limit allows: 1.02_01 SalesInvoices,
    // MovementOfGoods, WorkingDocuments; 1.03_01 SalesInvoices, MovementOfGoods, Payments.
    m_displayTexts.clear();
    m_partyIDs.clear();
    m_productTexts.clear();
    m_unconvertedRecord = 0;
    m_reasonsDocument = 0;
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

bool CAuditFileWriter2013::SelectAllCustomerDocs(char, const char* extraCondition)
{
    return OpenDocuments(GetVersionNumber() >= 103 ? kDocumentKinds2014 : kDocumentKinds2013, extraCondition,
                         "SelectAllCustomerDocs");
}

// On success the head table stays open and the caller has to close it, as CheckSeries does.
// m_headTable must be set before the call, which is why CheckSeries calls HeadTable first.
bool CAuditFileWriter2013::OpenDocuments(const char* kinds, const char* extraCondition, const char* caller)
{
    CDocHead& head = *m_headTable;
    // BETWEEN takes in both end days, so a period of one day with m_from equal to m_to still finds
    // its documents.
    std::string where = std::string("dhd_dt BETWEEN ") + m_from.GetSQLDate();
    where += std::string(" AND ") + m_to.GetSQLDate() + " AND dhd_s_tmp='0' AND dhd_ser<>'' AND dhd_dty IN (";
    // The kinds "IS" become IN ('I','S'). An empty list would leave IN (), which is not valid SQL,
    // so at least one letter is needed.
    for (const char* kind = kinds; *kind; ++kind)
        where += std::string(kind == kinds ? "'" : ",'") + *kind + "'";
    where += ")";
    // The condition is joined as raw SQL, so one that contains OR needs its own parentheses.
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

// Sorts the series used in the period into transport and invoicing lists, each entry marked C or D
// by its document kind. Opening the recordset serves to build the where clause, which is then
// reused for a DISTINCT query.
void CAuditFileWriter2013::CheckSeries(COptions& invoicing, COptions& transport)
{
    const bool withPayments = GetVersionNumber() >= 103;
    HeadTable('c');
    if (!SelectAllCustomerDocs('c', nullptr))
        return;
    CDocHead& head = *m_headTable;
    const std::string table = head.TableName(), where = head.GetWhereClause();
    head.RSClose();
    CMyDB& database = *head.GetDatabase();
    if (!database.Open("SELECT DISTINCT dhd_ser, dhd_dty FROM %s WHERE %s", table.c_str(), where.c_str()))
        return;
    while (database.Fetch()) {
        const std::string series = database.GetColValue(1);
        const char kind = *database.GetColValue(2);
        // The test of kind comes first because strchr also finds the terminating zero, so an empty
        // kind would otherwise count as a match.
        if (kind && std::strchr("AR", kind))
            transport.Add(series, std::string("C"));
        else if (kind && std::strchr("BNT", kind))
            transport.Add(series, std::string("D"));
        else if (kind && (std::strchr("CWY", kind) || (withPayments && std::strchr("LP", kind))))
            invoicing.Add(series, std::string("C"));
        else if (kind && std::strchr("DIKMS", kind))
            invoicing.Add(series, std::string("D"));
    }
    // Kinds H and G are selected by the query but match no branch, so they add no series.
    database.Close();
}

void CAuditFileWriter2013::GetAmountSummary(totalsType type, COptions& list)
{
    // The type is an index into m_sections; a value outside the range returns with the list
    // untouched.
    if (type < ttSalesInvoices || type > ttMovementOfGoods)
        return;
    const SectionTotals& totals = m_sections[type];
    // m_summary is a member shared by successive calls, so it is emptied before the new totals go
    // in.
    m_summary.clear();
    m_summary.Add(std::string("TotalDebit"), std::string(totals.totalDebit.ToString(-1)));
    m_summary.Add(std::string("TotalCredit"), std::string(totals.totalCredit.ToString(-1)));
    m_summary.Add(std::string("DebitAmount"), std::string(totals.debitAmount.ToString(-1)));
    m_summary.Add(std::string("CreditAmount"), std::string(totals.creditAmount.ToString(-1)));
    m_summary.Add(std::string("CurrencyCredit"), std::string(totals.currencyCredit.ToString(-1)));
    m_summary.Add(std::string("CurrencyDebit"), std::string(totals.currencyDebit.ToString(-1)));
    m_summary.Add(std::string("Entries"), std::to_string(totals.entries));
    m_summary.Add(std::string("LinesGen"), std::to_string(totals.linesGen));
    list.Add(m_summary);
}
