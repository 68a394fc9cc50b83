#pragma once
// The tax audit file (SAF-T PT): the XML file a Portuguese company hands to the tax authority for a
// period, with its header (the company and the producing software), its master files (customers,
// suppliers, products, tax table) and its source documents. CAuditFileExtractor is the front the
// audit-file page uses; the writers of the format versions do the work.
//
// Versions, chosen by the user-profile value "xmlv_saft" (read through ExportIfSet, then atol):
//   2009            CAuditFileWriter2009   AuditFileVersion "1.01_01"   (customers and SalesInvoices only)
//   2013            CAuditFileWriter2013   AuditFileVersion "1.02_01"
//   anything else   CAuditFileWriter2014   AuditFileVersion "1.03_01"   (absent, "", "2014", ...)
//   The root element's namespace is "urn:OECD:StandardAuditFile-Tax:PT_" and the version.
// The transport-documents file (CShippingDocsExtractor, CTransportDocsWriter) is a 1.02_01 file of the
// transport documents a user picked; it is sent as the download of the request.
//
// One extractor per request: made (writer chosen), one run (Extract or Test), then the reading
// operations (summaries, series, report), destroyed. A run resets the report, the error count and
// the flags; the totals maps and section summaries hold what the last run left.
//   Extract  writes the file to the name it is given (the caller reserves it with TempFileNameExt);
//            records no report entries (data problems are mended silently: "Desconhecido", "0"
//            padding, cut texts, the company's country). A file that could not be written in full
//            is deleted and the failure tracked (errSystem).
//   Test     writes nothing: the element writers get no XML writer (null) and do nothing, while every
//            query, check and total still runs. Report entries are recorded; the work stops once 50
//            are counted (the record being written may add up to 52). With address checking off it
//            skips the master files; any problem of the header ends it after the header. It also
//            lists every signed document whose hash will not verify from the file ("signed total X
//            <> GrossTotal Y": withholding, advances, another currency) and every negative total.
//
// SourceDocuments: SalesInvoices (the customers' invoices and memos), MovementOfGoods (the goods
// moved, both sides), then WorkingDocuments (1.02_01: the shipping memos) or Payments (1.03_01: the
// receipts and the documents paid when issued). A document's number is the one its signature covers
// (CDocSignature::SignedNumber, "Ic FT/12"), and every reference to another document uses it.
//
// The file (bytes as libxml2 saves an indented tree in UTF-8, see src/xmlstream.h): the root
// "AuditFile" with the attributes xmlns, xmlns:xsi and xmlns:doc in this order, then "Header",
// "MasterFiles" and "SourceDocuments"; elements are written in file order, never kept. An element's
// text ("the stored form") loses its leading blanks and tabs, has control characters as blanks and is
// UTF-8 (a Latin-1 installation's text converted); lengths count characters (CharacterCount), and a
// text is never cut inside a character.
//
// The report (GetReport): one AuditProblem an entry, in recording order, as plain text (translated,
// not escaped), with the record it is about; the page that shows it makes it HTML and the link that
// opens the record.
//
// Settings of the producing software (none has a built-in value; a test run records each one that
// is missing, a problem of the header like the others):
//   KELM_SAFT_PRODUCT         the product name: ProductID is the name cleaned (MakeProductID), "/"
//                             and the producer
//   KELM_SAFT_PRODUCER        the producer's company name
//   KELM_SAFT_PRODUCER_TAXID  ProductCompanyTaxID, written unchanged
//   KELM_SAFT_CERTIFICATE     SoftwareCertificateNumber (its integer value; "0" when unset)

#include "addresses.h"
#include "articles.h"
#include "doccalculator.h"
#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "docpayments.h"
#include "docsignature.h"
#include "options.h"
#include "services.h"
#include "transportdocs.h"

#include "mydb.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CEntityAddr;
class CEntityFile;
class CSysRelations;
class CXmlStreamWriter;

// ---- Totals ----------------------------------------------------------------------------------------

// Cell name to (debit, credit). A cell starts with both amounts zero (AddToTotals makes it). Names the
// sections use: "NetTotal", "TaxPayable", "GrossTotal", "<series>-NUMDOCS" and "<series>".
typedef std::map<std::string, std::pair<CDecimal, CDecimal>> CCellsMap;

// The summary of one source-document section; all zero when the writer is made.
struct SectionTotals {
    CDecimal totalCredit, totalDebit, creditAmount, debitAmount, currencyCredit, currencyDebit;
    CDecimal controlDebit, controlCredit;   // what the sections compare their own sums with
    int32_t entries = 0;                    // documents written
    int32_t linesGen = 0;                   // lines written
    int32_t count = 0;                      // a count of the sections' own
    CDecimal quantity;                      // MovementOfGoods: TotalQuantityIssued
    int32_t lines = 0;                      // MovementOfGoods: NumberOfMovementLines
};

// One entry of a test run's report.
struct AuditProblem {
    std::string title;          // the title of the record being written ("Customers [C1]"), translated
    std::string message;        // translated
    // The record it is about: its table ("ent_c_ent", "doc_c_dhd", ...; "" for none), its record
    // number (0: none) and, for a document, its type code (dhd_typcod).
    std::string table;
    unsigned long record = 0;
    std::string typeCode;
};
using AuditReport = std::vector<AuditProblem>;

// The section of GetAmountSummary; any other value gives nothing.
enum totalsType { ttSalesInvoices = 0, ttPayments = 1, ttWorkingDocuments = 2, ttMovementOfGoods = 3 };

// ---- The writer every version shares ---------------------------------------------------------------
class CAuditFileWriter {
public:
    CAuditFileWriter();
    CAuditFileWriter(const CAuditFileWriter&) = delete;
    CAuditFileWriter& operator=(const CAuditFileWriter&) = delete;

    // ---- Virtual operations, in slot order ---------------------------------------------------------
    // A run without a file: the report, error count and flags reset, then Generate.
    virtual void Test(CMyDateTime from, CMyDateTime to, bool checkAddresses);
    // A run that writes the named file (no report entries).
    virtual void Extract(const char* fileName, CMyDateTime from, CMyDateTime to);
    virtual void Generate() = 0;
    // The customer series of the period: key the series, label "C" (credit) or "D" (debit).
    virtual void CheckSeries(COptions& invoicing, COptions& transport) = 0;
    // Adds the summary of a section to the list (amounts with five decimals, then the counts).
    virtual void GetAmountSummary(totalsType type, COptions& list) = 0;
    virtual void GetReport(AuditReport& list);         // adds every entry, in recording order
    virtual const char* GetXMLVersion() = 0;
    virtual int GetVersionNumber() = 0;                // 101, 102, 103
    virtual ~CAuditFileWriter();

    // Whether the last Extract wrote its file in full (false after a test run, a refused period, a
    // failed write, or a run that found nothing to write).
    bool FileWritten() const { return m_bFileWritten; }

    // ---- Rules of the header that need no writer --------------------------------------------------
    // Keeps the letters and digits of a tax number; when none is left the text becomes
    // "Desconhecido" and the answer is false.
    static bool CleanTaxID(std::string& text);
    // "<office with blanks and dots as '-'> <number>" when the registration number reads as a non-zero
    // integer and the office is not empty; else the fall-back.
    static std::string BuildCompanyID(const char* registrationNumber, const char* office, const std::string& fallback);
    // The number a Portuguese tax number stands for: a cleaned number "PT" followed by nine digits
    // loses the "PT" (TaxRegistrationNumber is an integer); any other text comes back unchanged.
    static std::string WithoutCountryPrefix(const std::string& cleaned);
    // ProductID: the product name with runs of blanks as one blank, "-" as a blank, "(", ")", ".", "/"
    // and digits dropped, no blank first or last; then "/" and the producer.
    static std::string MakeProductID(const char* product, const char* producer);

protected:
    friend class CAuditFileExtractor;
    friend class CShippingDocsExtractor;

    // ---- Element writers: nothing when the writer is null (a test run); calls come in file order --
    static void StartElement(CXmlStreamWriter* xml, const char* name);
    static void EndElement(CXmlStreamWriter* xml);
    void AddElement(CXmlStreamWriter* xml, const char* name, const char* text);   // null text: empty
    void AddElement(CXmlStreamWriter* xml, const char* name, const std::string& text)
    {
        AddElement(xml, name, text.c_str());
    }
    // Nothing for an empty text or one of blanks, tabs and line ends; else the text cut to its first
    // maxLength characters (0: no limit) when it is longer without its trailing white space.
    void AddOptionalElement(CXmlStreamWriter* xml, const char* name, const char* text, size_t maxLength);
    // Always the element (in an extraction): a short text padded with "0", a long one cut, each with a
    // warning entry when asked (also in a test run); a blank text gives one blank.
    void AddCheckedElement(CXmlStreamWriter* xml, const char* name, const char* text, size_t minLength,
                           size_t maxLength, bool warn);
    void AddCheckedElement(CXmlStreamWriter* xml, const char* name, const std::string& text, size_t minLength,
                           size_t maxLength, bool warn)
    {
        AddCheckedElement(xml, name, text.c_str(), minLength, maxLength, warn);
    }

    // ---- The error report -------------------------------------------------------------------------
    // The record the next entries are about: its table ("" or null: none), record number (0: none),
    // the key of its title (translated here) and the type code of a document.
    void SetCurrentRecord(const char* table, unsigned long record, const char* titleKey, const char* typeCode);
    void ReportError(const char* text);                // a resource key or a text; only while recording
    void ReportError(const std::string& text) { ReportError(text.c_str()); }
    // A section, and each record loop bound by the limit, goes on only while this holds.
    bool WithinErrorLimit() const { return !m_bTestMode || m_nErrors < kErrorLimit; }
    // Reports "_sNo_documents_found_in_this_period" under `titleKey` when `count` is 0; answers whether
    // it did.
    bool NothingFound(int count, const char* titleKey);

    // ---- The run every version makes ----------------------------------------------------------------
    // Its start: false when the period ends before it starts (reported) or the file cannot be opened
    // (tracked). Else the base currency is the display currency, the report's context is "Header"
    // and the root element is open, with the attributes of the version; `xml` is the file in an
    // extraction and null in a test run.
    bool StartRun(CXmlStreamWriter& file, CXmlStreamWriter*& xml);
    // In a test run whose header recorded entries: "_sPlease_check_Admin_Configuration" and the
    // page's "_sInvalid_Company_Identification"; true when the run ends there.
    bool EndsAfterHeader();
    // Ends the root element and closes the file (FileWritten tells whether that worked).
    void FinishRun(CXmlStreamWriter& file, CXmlStreamWriter* xml);

    // ---- Header (auditheader.cpp) -------------------------------------------------------------------
    // Opens "Header" with AuditFileVersion, CompanyID, TaxRegistrationNumber and TaxAccountingBasis
    // (the tax number checked in the context "Header"; "_sCompany_Identification" from CompanyID on).
    void StartHeader(CXmlStreamWriter* xml, const char* version);
    // FiscalYear, StartDate, EndDate, CurrencyCode (checked when `checkCurrency`), DateCreated and
    // TaxEntity under the context "_sReport_Header"; a test run records each software setting that
    // is missing.
    void AddHeaderPeriod(CXmlStreamWriter* xml, bool checkCurrency);
    // After CompanyAddress: "_sInvalid_country_in_Company_address" for a company outside "PT"; in a test
    // run that has recorded entries by then, "_sInvalid_Company_Identification" and true: the header
    // (and the run) ends there.
    bool CompanyIdentificationFails();
    // Telephone, Fax, Email and Website of the company, each when it is set.
    void AddCompanyContacts(CXmlStreamWriter* xml);
    // A setting of the producing software; "" when it is not set.
    static const char* SoftwareSetting(const char* name);

    // ---- Shared operations ------------------------------------------------------------------------
    void CheckCurrencyCode(const char* code);         // reports "_sInvalid_Currency_Code: <code>"
    // "NORM" "NOR", "INT" "INT", "RED" "RED", "EXM" "ISE"; any other "OUT" (reported when asked).
    const char* MapTaxCode(const char* code, bool report);
    void AddLineTax(CXmlStreamWriter* xml, const dit_stru& line);   // the "Tax" of a document line
    const char* PaymentMechanismCode(const char* paymentType);      // "NU", "CH", "CD", "CC", "TB", "TR", "OU"
    // The code of the first rule of the mechanisms whose words the name of a payment type holds (null
    // when none does); "Cash" is a word of the first rule when `cash`.
    static const char* MechanismOfName(const char* name, bool cash);
    // "<series>/<number>" and the date of document `record` of side `letter`; false (both left as they
    // were) when there is no such row.
    bool GetDocumentReference(CMyDB& database, char letter, unsigned long record, std::string& text,
                              CMyDateTime& date);
    // Fills the party and billing-address rows from a document's one-off party text (dhd_ent_data).
    // True when it names a real party: a tax number, or a name that begins neither with "Consum" (any
    // case) nor with "___". An empty text answers false and sets nothing.
    bool ParseOneOffCustomer(CEntityFile& entity, CEntityAddr& address, const char* text);
    void AddToTotals(CCellsMap& map, const char* cell, const CDecimal& amount, bool credit);
    // The eight entries of a section's summary: the six amounts with five decimals, Entries, LinesGen
    // (each "0" without totals).
    void AddSummary(const SectionTotals* totals, COptions& list);
    // Opens the header table (its side as the caller chose it) on the final documents of the period
    // with a series, of the document letters `kinds`, ordered by priority, type, series and number;
    // false after tracking "_eObject_load_failed" and the caller's name when it cannot.
    bool OpenDocuments(const char* kinds, const char* extraCondition, const char* caller);
    // The series of the documents of the header table's open query (which it closes), by kind
    // (`receipts`: L and P are invoicing series too).
    void ListSeries(COptions& invoicing, COptions& transport, bool receipts);

    // ---- Addresses (the header, the parties and the sections) -------------------------------------
    // One address element: AddressDetail, City, PostalCode, Country. Nothing when `always` is false
    // and the address is empty; "_sInvalid_Address" (with address checking) when a detail or postal
    // code had to be replaced and `quiet` is false.
    void AddAddress(CXmlStreamWriter* xml, const char* name, const char* line1, const char* line2,
                    const char* line3, const char* country, bool always, bool quiet);
    // Street, city and postal code of three address lines; for "PT" the postal code "dddd-ddd" and
    // the city are read from the third line and the second line joins the street.
    void SplitPostalCode(const char* line1, const char* line2, const char* line3, const char* country,
                         std::string& detail, std::string& city, std::string& postalCode);
    // The code of the first country whose name holds the text (any case); "" and false when none.
    bool FindCountryByName(std::string& text);
    // A country text as a code: two letters that are a known code (in capitals), else the code of a
    // country whose name holds the text; `unknown` for a blank text, and when neither with the report
    // "_sInvalid_Country".
    std::string CountryCode(const char* country, const std::string& unknown);
    // Detail, city and postal code within the file's limits: a long detail gives its end to a short
    // city, then an empty or still too long detail or postal code is replaced ("Desconhecido") or cut
    // (true: the address counts as invalid), an empty or long city likewise (without counting).
    static bool FitAddress(std::string& detail, std::string& city, std::string& postalCode);
    // The element of an address: AddressDetail, City, PostalCode and Country, each checked (1, its
    // maximum) without warnings; then "_sInvalid_Address" (with address checking) when `invalid`.
    void WriteAddress(CXmlStreamWriter* xml, const char* name, const std::array<std::string, 4>& texts,
                      const std::array<size_t, 4>& maximums, bool invalid);

    // ---- Master files (auditmasters.cpp) ------------------------------------------------------------
    // The rows of a party for its element.
    struct PartyRows {
        CEntityFile& entity;
        CEntityAddr& billing;
        CEntityAddr& shipping;
        const char* contact;
    };
    // Every party of side `letter` with a final document of the period, in the order of the records
    // while the error limit allows, read with its first contact and its billing and shipping address
    // (cleared first, so that no party shows the address of the one before) and handed to `write`;
    // a batch of parties at a time (ForEachPartyIn).
    void ForEachPartyOfPeriod(char letter, const std::function<void(PartyRows&)>& write);
    // ForEachPartyOfPeriod for the parties `parties` (auditbatch.cpp): their contacts and addresses in a
    // statement per kind, then their rows; false when a statement failed (tracked).
    bool ForEachPartyIn(char letter, const std::vector<unsigned long>& parties,
                        const std::function<void(PartyRows&)>& write);
    // The final consumer in the party rows: "_sConsumer", "_sFinal_Consumer", tax number 999999990.
    static void SetFinalConsumer(PartyRows& rows);
    // A "Customer" or "Supplier" element up to its Contact (the name checked and cut to 60, the tax
    // number cleaned and reported for a Portuguese party with address checking) ...
    void StartParty(CXmlStreamWriter* xml, PartyRows& rows);
    // ... and from its Telephone on, ending it.
    void EndParty(CXmlStreamWriter* xml, CEntityFile& entity);
    // The three products that lines without an article or service name: shipping charges, others,
    // the eco tax; their ProductGroup when `withGroup`.
    void WriteFixedProducts(CXmlStreamWriter* xml, bool withGroup);
    // Whether the current article of m_articles is on a line of type `lineType` of the period, or
    // on a line of a document that a line of the period refers to. Read once per side and run.
    bool IsArticleUsed(char letter, CMyDB& database, char lineType);
    void WriteTaxTable(CXmlStreamWriter* xml);

    // ---- Source documents: what the sections share (auditdocuments.cpp) ------------------------------
    // Numbers in the file are CDocSignature::SignedNumber's form ("Ic FT/12"), from the signature row
    // of a signed document: the third field of the signed message, so that every Hash verifies from
    // the file; references to other documents use the same form.
    struct SourceDocument {
        SourceDocument();
        char letter = 'c';                             // its side
        std::unique_ptr<dhd_stru> header;
        bool voided = false;                           // 1st status character 'n'
        bool credit = true;                            // 2nd status character other than '1'
        bool financial = false;                        // 6th status character '8'
        bool isSigned = false;                         // `signature` holds its signature row
        dsg_stru signature;
        std::string number;                            // its number in the file
        std::string series;                            // dhd_ser, the name of its cells in the maps
    };
    // The header table's current row (side `letter`), with its signature row when `withSignature`
    // (never while counting).
    void ReadDocument(char letter, SourceDocument& document, bool withSignature = true);
    // The signature row of document `record` of side `letter`; false (the record zeroed) without one.
    bool ReadSignature(char letter, unsigned long record, dsg_stru& signature);
    // A document's number in the file: of its signature row when it has one, else of its header.
    static std::string DocumentNumber(const dhd_stru& header, const dsg_stru* signature);
    // The number in the file and the date of another stored document (and its header record when
    // `header` is given); false (all left as they were) when it cannot be read.
    bool OtherDocument(char letter, unsigned long record, std::string& number, CMyDateTime& date,
                       dhd_stru* header = nullptr);
    // SystemEntryDate: SAFTDateTime of dt_created, else (no stamp) of the document date.
    static std::string EntryDate(const dhd_stru& header);
    // The status date: SAFTDateTime of dt_modified, else the entry date.
    static std::string StatusDate(const dhd_stru& header);
    // Hash (the signature, "0" without one) and HashControl (the key version, with a signature only).
    void AddHash(CXmlStreamWriter* xml, const SourceDocument& document);
    // `amount` of `currency` (empty: the base currency) at `date` in the base currency. Starts from
    // zero: when no rate converts it, 0, with one report entry per document in a test run.
    CDecimal Converted(const char* currency, const CDecimal& amount, CMyDateTime date);
    // GrossTotal of a source document: the total its signature carries (CDocSignature::SignedTotal),
    // so that its Hash verifies from the file; 0 with the report of Converted when no rate converts it.
    CDecimal DocumentGross(const dhd_stru& header);
    // The report entry of an amount of `currency` no rate converts at `date`, once per document.
    void ReportUnconverted(const char* currency, CMyDateTime date);
    // ProductCode and ProductDescription of a line of that kind (an article or service that no
    // longer exists is reported and written as "_sOthers" with the line's own description).
    void AddProduct(CXmlStreamWriter* xml, const dit_stru& line, char kind);
    // The code and description of the article ('P') or service ('S') `item` (read once per run); null
    // when there is no such row.
    const std::pair<std::string, std::string>* ProductTexts(char kind, long item);
    // In a test run: a signed document whose signed total is not the GrossTotal written (one signed
    // before the signature carried the file's total, with withholding, an advance or another
    // currency), so that its Hash will not verify from the file.
    void CheckSignedTotal(const SourceDocument& document, const std::string& gross);
    // Reports a document whose line amounts (the controls) are not its net total.
    void CheckLineAmounts(const SectionTotals& totals, const SourceDocument& document, const CDecimal& net);
    // The lines of a document of side `letter` ordered by dit_pos and rfi (read on m_itemsDb).
    std::vector<dit_stru> DocumentLines(char letter, unsigned long document);
    // The reason of that kind of a document of side `letter` and of its line (kAnyLine: any), trimmed;
    // "" when none. A document's reasons are read once.
    std::string Reason(char letter, unsigned long document, unsigned long line, CDocLineReason::ReasonType kind);
    // A free line (kind 'T') of the translated code and description.
    static dit_stru FreeLine(const char* codeKey, const char* descriptionKey, const CDecimal& quantity,
                             const CDecimal& price, const CDecimal& rate);
    // The shipping charges in NetTotal (1.01_01, 1.02_01): dhd_sh, or its net part when it was entered
    // with its tax (dhd_sh_inc '1', a rate), rounded to the money decimals of the document's currency.
    static CDecimal NetShippingCharges(const dhd_stru& header);
    // The document of the line `originLine` of side `letter`; 0 when none.
    unsigned long OriginLineDocument(char letter, long originLine);
    // One line of an invoice as the calculator gives it: the line, its kind in upper case, its values,
    // its exemption reason and the document it comes from (0: the invoice itself, else the document a
    // reference line stands for).
    using SalesLineWriter = std::function<void(const dit_stru& line, char kind, const doclinevalues_stru& values,
                                               const std::string& reason, unsigned long from)>;
    // The lines of a customer invoice, each handed to `write`: those with an amount (every line of a
    // voided document), the lines of the documents its reference lines stand for (one line of the
    // amount for a financial document), the shipping charges, and a substitute line when there is no
    // other (of the net amount; of nothing when `working`).
    void ForEachSalesLine(const SourceDocument& document, bool working, const SalesLineWriter& write);
    // Runs `work` as a section's counting pass (m_bCounting: no element, no report entry, no text
    // looked up).
    template <typename Work>
    void Counting(Work work)
    {
        const bool recording = m_bRecording;
        m_bRecording = false;
        m_bCounting = true;
        work();
        m_bCounting = false;
        m_bRecording = recording;
    }
    // Forgets what a run read once (products, reasons, the last failed conversion).
    void ForgetDocumentTexts();

    static constexpr int kErrorLimit = 50;            // a test run stops its work here
    static constexpr int kReportLimit = 52;           // and records no more entries than this

    CCellsMap m_seriesTotals;                          // filled by no writer: always empty
    CCellsMap m_salesInvoicesTotals;
    CCellsMap m_movementOfGoodsTotals;
    CCellsMap m_workingDocumentsTotals;
    CCellsMap m_paymentsTotals;
    CCellsMap m_memoTotals;
    int m_nDecCalc = 0;                                // calculation decimals of the display currency
    CMyDB m_db;                                        // carries the header table
    CMyDB m_lookupDb;                                  // carries the lookup tables
    std::unique_ptr<CDocHead> m_headTable;             // of the side HeadTable last chose
    CDocHead m_originTable;
    CStockItem m_articles;
    CServiceFile m_services;
    CDocLineReason m_reasons;
    COptions m_registered;                             // the transport-documents writer's
    CDocLineReason m_reasons2;
    CDocSignature m_signatures;
    COptions m_seriesTitles;                           // customer series of the document language
    CMyDateTime m_from{0u}, m_to{0u};                  // the period (only the day counts)
    std::string m_fileName;                            // empty in a test run
    std::string m_region;                              // "PT", "PT-AC" or "PT-MA"
    COptions m_taxCodes;                               // rate text (RateKey) to tax code
    // The tax code of each line rate met, by the rate's value and decimals: a rate's text costs more
    // to make than the rest of its Tax element, and a period's lines have a few rates.
    std::map<std::pair<double, int>, std::string> m_lineTaxCodes;
    COptions m_paymentTypes;
    COptions m_countries;
    // Whether a two-letter code is one of m_countries, by code: looking it up in the list costs
    // more than the rest of an address, and a period's addresses name a few countries.
    std::map<std::string, bool> m_countryCodes;
    std::string m_productID;
    AuditReport m_report;
    std::string m_ctxTitle;
    bool m_bRecording = false;
    int m_nErrors = 0;
    bool m_bTestMode = false;
    std::string m_ctxTable;
    std::string m_ctxTypeCode;
    unsigned long m_ctxRecord = 0;
    COptions m_summary;
    bool m_bCheckAddresses = false;
    bool m_bFileWritten = false;                       // the last run's file is complete

    // What the sections' documents share within a run.
    bool m_bCounting = false;                          // a section's counting pass
    CMyDB m_itemsDb;                                   // carries the line reads of the sections
    std::map<std::pair<char, char>, std::set<unsigned long>> m_usedArticles;   // by side and line type, this run
    // The products' codes and descriptions (as many as the master data holds), read once per run.
    std::map<std::pair<char, long>, std::pair<std::string, std::string>> m_productTexts;
    unsigned long m_unconvertedRecord = 0;             // the document whose failed conversion was reported
    struct StoredReason {
        char kind;
        unsigned long line;
        std::string text;
    };
    std::vector<StoredReason> m_documentReasons;       // of the document Reason read last
    // The header ForEachSalesLine's calculator rewrites, made once a run: a copy of the document's
    // header without its observations (CopyForCalculation).
    std::unique_ptr<dhd_stru> m_calculated;
    // ForEachDocument's batch, kept from section to section: each document holds a 33 KB header.
    std::vector<SourceDocument> m_sourceDocuments;
    unsigned long m_reasonsDocument = 0;
    char m_reasonsLetter = 0;

    // ---- The documents of a section, a batch at a time (auditbatch.cpp) ---------------------------
    // A section reads its query kBatchDocuments documents at a time, then what their writing asks
    // of each (its lines and signature; on the first question, its reasons, the payments made
    // against it, its delivery and billing addresses and, for a movement of goods, its party's
    // business address) for the whole batch with one statement each: the
    // statements of a period grow with its batches, not its documents, and memory holds one batch.
    // A document outside the batch (one a line refers to, say) is read on its own, as before.
    static constexpr size_t kBatchDocuments = 200;
    // A signature row of zeroes (empty dates): what a batch's entries start from. A row made afresh
    // reads the clock for each of its five dates, more than the rest of a document's entry costs.
    static const dsg_stru& NoSignature();
    struct BatchDocument {
        const dhd_stru* header = nullptr;
        std::vector<dit_stru> lines;
        bool isSigned = false;
        dsg_stru signature = NoSignature();             // meaningful when isSigned
        std::vector<StoredReason> reasons;
        std::vector<DOCDEDSTRU> payments;              // against it, when it can have any
    };
    // A document the batch's documents name (their origin, a document a line stands for or was made
    // from), with its signature.
    struct NamedDocument {
        std::unique_ptr<dhd_stru> header;
        bool isSigned = false;
        dsg_stru signature = NoSignature();             // meaningful when isSigned
    };
    struct DocumentBatch {
        char letter = 0;
        bool linesRead = false, signaturesRead = false, reasonsRead = false, paymentsRead = false,
             addressesRead = false, partiesRead = false, namedRead = false, businessRead = false;
        std::map<unsigned long, BatchDocument> documents;   // by record
        std::map<long, std::array<std::string, 4>> addresses;   // adr_1 to adr_4 by address record
        std::map<long, adr_stru> businessAddresses;         // the first 'B1' of a party without dhd_bil_a
        std::map<unsigned long, NamedDocument> named;       // by record
        std::map<unsigned long, unsigned long> originLines;   // a line the lines were made from: its document
        std::map<unsigned long, CDecimal> taxTotals;        // the stored tax of the batch's and the named documents
    };
    DocumentBatch m_batch;
    // The lines of one statement of ReadBatch before they go to their documents, kept from batch to
    // batch for its room: a line is 3.6 KB, and a vector grown afresh copied each one again.
    std::vector<dit_stru> m_readLines;
    // Starts a batch of the documents (side `letter`): their lines, and their signatures when
    // `withSignatures` (never while counting).
    void ReadBatch(char letter, const std::vector<const dhd_stru*>& headers, bool withSignatures);
    // The batch's entry of document `record` of side `letter`; null when it is not in the batch.
    BatchDocument* InBatch(char letter, unsigned long record);
    void ReadBatchReasons();
    void ReadBatchPayments();
    void ReadBatchAddresses();
    // The address rows (adr_1 to adr_4) of `record` when the batch read it; null otherwise.
    const std::array<std::string, 4>* BatchAddress(long record);
    // The first address of type `type` of each of `parties` (side `letter`, a list of them a statement)
    // into `found` by party; false when a statement failed (tracked).
    bool ReadFirstAddresses(char letter, const std::vector<unsigned long>& parties, const char* type,
                            std::map<long, adr_stru>& found);
    // Where the goods of the batch's movement `header` go (MovementRows::addressTo), from the
    // addresses the batch reads once.
    MovementAddress MovementDestination(const dhd_stru& header);
    // The address lines of warehouse `warehouse`, read once per run; null for 0 or a row that is gone.
    const MovementAddress* WarehouseAddress(long warehouse);
    std::map<long, std::optional<MovementAddress>> m_warehouses;
    // Reads the identifiers of the batch's parties not yet known into m_partyIDs.
    void ReadBatchParties();
    // Reads the documents the batch's documents name, their signatures and the stored tax of those and
    // the batch's own (once per batch; nothing outside a batch).
    void ReadBatchNamed(char letter);
    // The named document `record` of side `letter` the batch read; null otherwise.
    const NamedDocument* BatchNamed(char letter, unsigned long record);
    // The stored tax total of document `record` of side `letter` (GetDocTaxValues), from the batch
    // when it read it.
    CDecimal StoredTaxTotal(char letter, unsigned long record);
    std::map<std::pair<char, long>, std::string> m_partyIDs;   // the parties' identifiers of a run

    // The header table of a side ('c' or 's'), on m_db.
    CDocHead& HeadTable(char letter);
};

// ---- Versions 1.02_01 and 1.03_01 -----------------------------------------------------------------
class CAuditFileWriter2013 : public CAuditFileWriter {
public:
    CAuditFileWriter2013();

    // One run: the header, the master files, the source documents, each part while the error limit
    // allows (a test run without address checking skips the master files).
    void Generate() override;
    void CheckSeries(COptions& invoicing, COptions& transport) override;
    void GetAmountSummary(totalsType type, COptions& list) override;
    const char* GetXMLVersion() override { return "1.02_01"; }
    int GetVersionNumber() override { return 102; }
    // Opens the header table (its side as the caller chose it with HeadTable) on the final documents
    // of the period with a series, of the kinds the version exports (1.03_01 adds the receipts P and
    // L), ordered by priority, type, series and number; with an extra condition added. False after
    // tracking when it cannot.
    virtual bool SelectAllCustomerDocs(char letter, const char* extraCondition);
    virtual bool AcceptDocument() { return true; }    // the current row of the header table is exported

protected:
    // Clears what a run keeps of the one before: the parties written once, the texts read once.
    void ForgetRun();

    // ---- Header and master files ------------------------------------------------------------------
    void WriteHeader(CXmlStreamWriter* xml);
    void WriteParties(CXmlStreamWriter* xml, char letter);   // 'c' Customer, 's' Supplier
    void WriteParty(CXmlStreamWriter* xml, CEntityFile& entity, CEntityAddr& billing, CEntityAddr& shipping,
                    const char* contact);
    // The products of the master files, each step while the error limit allows.
    virtual void WriteProducts(CXmlStreamWriter* xml);
    void WriteServiceProducts(CXmlStreamWriter* xml);        // the services, then three fixed products
    void WriteServiceProduct(CXmlStreamWriter* xml, CServiceFile& service);
    void WriteArticleProducts(CXmlStreamWriter* xml);        // the articles used in the period
    void WriteArticleProduct(CXmlStreamWriter* xml, CStockItem& article);
    void AddProductNumberCode(CXmlStreamWriter* xml, const char* text, const char* fallback);
    // The source-document sections, in the order of the version; each only while the error limit
    // allows.
    virtual void WriteSourceDocuments(CXmlStreamWriter* xml);

    // ---- Source documents of these versions (auditdocuments.cpp) -------------------------------------
    // Every section runs its documents twice: a counting pass (Counting) that gives the section's head
    // its counts and sums, then the writing pass. The head's TotalDebit and TotalCredit are the sums of
    // the line amounts (in the base currency) of the documents not voided, each on the side it is
    // written on.
    //
    // Amounts are written as their absolute value: a negative line amount goes to the other side
    // (DebitAmount for CreditAmount), and so do the totals of a document with a negative total; the
    // sums take each where it is written.

    // The display text of a value of a header column (the operator dhd_pos, the warehouse dhd_loc),
    // read once per run.
    const std::string& DisplayText(const char* column, long value);
    // EACCode: the company's, when it is five digits.
    void AddEACCode(CXmlStreamWriter* xml);
    // The party's identifier: its ent_id; for a one-off party "<letter>999999<record>", or the final
    // consumer ("_sConsumer") or, for a supplier, "_sGeneric_Entity". A party that no longer exists
    // is reported (in a test run) and identified as a one-off party.
    std::string PartyID(const SourceDocument& document);
    // The description of a line: dit_descr and dit_descr2; "Desconhecido" (or "_sUnknown" outside
    // Portuguese law) when empty, reported when `reportEmpty`.
    std::string LineDescription(const dit_stru& line, bool reportEmpty);
    // Quantity, UnitOfMeasure and UnitPrice of a line's values.
    void AddQuantityAndPrice(CXmlStreamWriter* xml, const dit_stru& line, const doclinevalues_stru& values,
                             const CDecimal& unitPrice);
    // DebitAmount or CreditAmount of a line amount on the document's side (the other one when
    // negative), added with `add` to the section's sums (converted) and controls (unconverted).
    void AddLineAmount(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                       const CDecimal& converted, const CDecimal& unconverted, bool add);
    // The end of a Line of an invoice, working document or movement: Description, the line's
    // `amount` (AddLineAmount), with `taxed` its Tax and TaxExemptionReason, SettlementAmount.
    void AddLineEnd(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                    const dit_stru& line, const doclinevalues_stru& values, const CDecimal& amount,
                    const std::string& reason, bool taxed, bool add);
    // The unconverted amounts of a document's DocumentTotals.
    struct DocumentAmounts {
        CDecimal tax, net, gross;
    };
    // Starts DocumentTotals with TaxPayable and NetTotal converted, GrossTotal (`gross`, in the base
    // currency already: DocumentGross of a source document, the converted paid total of a payment),
    // all as absolute values, and Currency when `withCurrency`; in a test run lists a signed total
    // that is not GrossTotal and a negative total. Answers the converted amounts (gross the one given;
    // the gross of `amounts` is not read); the caller ends the element.
    DocumentAmounts StartDocumentTotals(CXmlStreamWriter* xml, const SourceDocument& document,
                                        const DocumentAmounts& amounts, const CDecimal& gross, bool withCurrency,
                                        const CDecimal& currencyAmount);
    // After a written document: its "-NUMDOCS" cell, and unless voided its CurrencyDebit or
    // CurrencyCredit and the cells "TaxPayable", "NetTotal", "GrossTotal" and its series, on the
    // document's side `credit` (the other one for a negative total).
    void AddDocumentToTotals(CCellsMap& map, SectionTotals& totals, const SourceDocument& document,
                             const DocumentAmounts& amounts, const DocumentAmounts& converted, bool credit);
    // MovementEndTime (an arrival not before the departure) and MovementStartTime (the departure,
    // else the document date).
    void AddMovementTimes(CXmlStreamWriter* xml, const dhd_stru& header, const std::string& departure,
                          const std::string& arrival);
    // Runs `work` for each document of the open header query of side `letter` that AcceptDocument and
    // `takes` accept, while the error limit allows: read (with its signature when `withSignature`),
    // made the current record under "<title> [<series> <number>]". Closes the query.
    void ForEachDocument(char letter, const std::string& title, const std::function<bool(CDocHead&)>& takes,
                         bool withSignature, const std::function<void(SourceDocument&)>& work);
    // A section of customer documents with NumberOfEntries, TotalDebit and TotalCredit at its head:
    // its name, summary, the report title when it finds nothing, its query, the documents it takes of
    // those, and the writer of one (which writes nothing while counting).
    struct DocumentSection {
        const char* name;
        totalsType type;
        const char* emptyTitle;
        std::function<bool()> select;
        std::function<bool(CDocHead&)> takes;
        bool withSignature;
        void (CAuditFileWriter2013::*write)(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document);
    };
    // An extraction reads the section's documents once (WriteHeldSection); a test run counts them in
    // a pass of its own first, so that its limit of report entries stops the writing only.
    void WriteDocumentSection(CXmlStreamWriter* xml, const DocumentSection& section);
    // The section in one pass: the documents held aside (CXmlStreamWriter::StartHeldElement) while
    // their count and totals add up, then the head and the documents after it.
    void WriteHeldSection(CXmlStreamWriter* xml, const DocumentSection& section);

    // ---- SalesInvoices (auditsales.cpp) --------------------------------------------------------------
    void WriteSalesInvoices(CXmlStreamWriter* xml);
    // One Invoice, with the checks of its lines and what it adds to the totals map.
    void WriteInvoice(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document);
    // The lines of an Invoice or (`working`) a WorkDocument (ForEachSalesLine), each written by
    // WriteInvoiceLine.
    void WriteSalesLines(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document, bool working);
    // ShipTo and the movement times, unless a postponed delivery is pending (then nothing).
    void WriteShipTo(CXmlStreamWriter* xml, const SourceDocument& document);
    // Payment: a cash sale's own payment, else the payments made against the document.
    void WriteInvoicePayments(CXmlStreamWriter* xml, const SourceDocument& document);
    // One Line of an Invoice or a WorkDocument of the line's values as the calculator gave them;
    // `kind` the line kind in upper case; `lineCounter` counts the document's lines (from 1).
    void WriteInvoiceLine(SectionTotals& totals, CXmlStreamWriter* xml, const SourceDocument& document,
                          const dit_stru& line, char kind, int& lineCounter, const doclinevalues_stru& values,
                          const std::string& reason, bool addToTotals);
    // OrderReferences: the document of the line's origin line (dit_org), when there is one.
    void AddOrderReferences(CXmlStreamWriter* xml, char letter, const dit_stru& line);

    // ---- MovementOfGoods (auditmovements.cpp) --------------------------------------------------------
    // Opens the header table of side `letter` on the documents of the period of the kinds W T N B R A
    // H G (with an extra condition added); false after tracking when it cannot.
    bool SelectMovmentOfGoods(const char* extraCondition, char letter);
    void WriteMovementOfGoods(CXmlStreamWriter* xml);
    // Adds the side's lines with a quantity (not of kind 'D', of documents not voided) to the line
    // count and the quantity total (as absolute values); answers how many it counted. With `empty`,
    // the accepted documents not voided that have no such line go into it (side and record).
    int CountMovementLines(char letter, std::set<std::pair<char, unsigned long>>* empty = nullptr);
    // The section as counted: MovementOfGoods with NumberOfMovementLines, TotalQuantityIssued and the
    // stock movements of both sides.
    void WriteCountedMovements(CXmlStreamWriter* xml);
    // The StockMovement elements of one side, each while the error limit allows; with `count`, each
    // document's lines are also counted as CountMovementLines counts them.
    void WriteStockMovements(char letter, CXmlStreamWriter* xml, bool count = false);
    // The section of an extraction in one pass: the movements held (StartHeldElement) while their
    // lines are counted, then placed after the count. Nothing is left of it when no line counts.
    void WriteHeldMovements(CXmlStreamWriter* xml);
    // Counts one document's lines as CountMovementLines does.
    void CountDocumentLines(const SourceDocument& document);
    // One StockMovement; a document without a line to write is left out and reported.
    void WriteStockMovement(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document);
    void WriteMovementLine(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                           const std::string& reason, const dit_stru& line, char kind,
                           const doclinevalues_stru& values, const CDecimal& unitPrice);

    // ---- WorkingDocuments, 1.02_01 (auditworking.cpp) ------------------------------------------------
    bool SelectWorkingDocs(const char* extraCondition);   // the shipping memos ('G') of the period
    void WriteWorkingDocuments(CXmlStreamWriter* xml);
    void WriteWorkDocument(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document);

    // ---- Payments, 1.03_01 (auditpayments.cpp) -------------------------------------------------------
    bool SelectPayments(const char* extraCondition);      // P L M S of the period
    void WritePayments(CXmlStreamWriter* xml);
    // What the lines of one payment document add up to, by the side of each line.
    struct PaymentSums {
        DocumentAmounts credit, debit;                 // unconverted
        bool lastCredit = true;                        // the side of the last line
    };
    // The lines of the current payment document (written when `xml` is given), and their sums.
    void WritePaymentLines(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                           PaymentSums& sums);
    // The payment line step: the source document and the amounts of one line, its Line written when
    // `write`; false when the document's lines end with it.
    bool PaymentLineStep(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                         dit_stru& line, bool write, PaymentSums& sums);
    void WritePayment(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document);

    SectionTotals m_sections[4];                       // by totalsType
    bool m_bFinalConsumerWritten = false;              // once per run, among the customers
    bool m_bGenericSupplierWritten = false;            // once per run, among the suppliers
    // What the documents of a run name again and again: the display texts of header columns and the
    // parties' identifiers.
    std::map<std::pair<std::string, long>, std::string> m_displayTexts;
};

// The same run, with the receipts among the documents and the Payments section in place of
// WorkingDocuments.
class CAuditFileWriter2014 : public CAuditFileWriter2013 {
public:
    const char* GetXMLVersion() override { return "1.03_01"; }
    int GetVersionNumber() override { return 103; }
};

// ---- The transport-documents file (audittransport.cpp) ---------------------------------------------
// A 1.02_01 file of the transport documents registered for it (m_registered holds their keys
// "doc_<letter>_dhd#SAF_TD#<record>"): the header; every party of the period, registered or not (the
// one-off parties and the final consumer only of the documents it takes); the products of the lines
// the file moves, each once; the tax table; and MovementOfGoods of the registered documents that
// move goods. Only type codes beginning with A, B, G, H, N, R or T are taken; a registered document
// not voided whose lines move nothing (no line of a quantity) is left out (m_excluded).
//
// The movement lines are counted before anything is written: when none is counted there is nothing
// to send, and the run writes no file and tracks "_sNo_documents_found_in_this_period" (invalid
// input; a test run also records it).
class CTransportDocsWriter : public CAuditFileWriter2013 {
public:
    // Counts, then (when something moves) the run of version 1.02_01 with the products and the
    // MovementOfGoods of this file.
    void Generate() override;
    // The documents of the period of side `letter` (the header table's side is set here).
    bool SelectAllCustomerDocs(char letter, const char* extraCondition) override;
    // A registered document of a transport kind that was not left out; every document asked about is
    // written to the diagnostics log as "DocRef:::(<type code>) <key>".
    bool AcceptDocument() override;

protected:
    void WriteProducts(CXmlStreamWriter* xml) override;          // of both sides
    void WriteSourceDocuments(CXmlStreamWriter* xml) override;   // the transport MovementOfGoods
    // The products of the accepted documents of side `letter`: each article ('P') or service ('S')
    // once in the file, of the lines the file writes (with a quantity; every line of a voided
    // document); after the customers' side the three fixed products. Not bound by the error limit.
    void WriteTransportProducts(CXmlStreamWriter* xml, char letter);
    // The movement lines of the accepted documents of side `letter`, counted; the documents that move
    // nothing go into m_excluded.
    int CountTransportLines(char letter);
    // MovementOfGoods of the counted documents.
    void WriteTransportMovements(CXmlStreamWriter* xml);

    COptions m_writtenProducts;                        // "<line type><item>" of the products written
    std::set<std::pair<char, unsigned long>> m_excluded;   // (side, record) of the documents left out
};

// ---- Version 1.01_01 (audit2009*.cpp) ---------------------------------------------------------------
// The oldest format, for the value "2009" of "xmlv_saft": the header, the customers (no suppliers),
// the services with the fixed products (without ProductGroup), the articles on the customers' lines
// of the period (and on the documents such lines stand for, whose lines the invoices write), the tax
// table and SalesInvoices only. Its SalesInvoices holds, by the first letter of the
// type code:
//   C W Y  "NC"     D K  "ND"     I M  "FT"     S  "FS"      status "N"; they add amounts
//   N      "TV"/"F" always        A R  "NC"/"F" and B T "TV"/"F" only when closed (1st status '1')
// a voided document with the status "A"; the kinds without amounts add nothing to the sums and go
// to MemoTotals. A one-off customer is "999999.<record in eight digits>".
//
// Where it differs from the later versions on purpose: amounts keep their sign (the schema allows
// negative amounts); a document with a zero total is written (it is signed, and the next document's
// signature chains to it); InvoiceNo is the signed number, and a credit memo's Reference the number
// in the file of the document it corrects; a customer that no longer exists is a one-off customer
// in the list and in the invoices alike; and the schema's limits hold: no empty
// HeaderComment, a city of at most 50 characters, ProductNumberCode of at most 50, a master
// ProductDescription of at most 60 ("Desconhecido" when empty), a ProductID of word characters and
// single blanks on both sides of its "/", a TaxRegistrationNumber without "PT". Unclosed A, R, B and T
// documents stay out, which leaves their series' chain with gaps in this version.
class CAuditFileWriter2009 : public CAuditFileWriter {
public:
    CAuditFileWriter2009();

    void Generate() override;
    // The series of the documents of this version's query, by the kinds of 1.02_01.
    void CheckSeries(COptions& invoicing, COptions& transport) override;
    // Type 0: the SalesInvoices summary; any other type: the same eight names, each "0".
    void GetAmountSummary(totalsType type, COptions& list) override;
    const char* GetXMLVersion() override { return "1.01_01"; }
    int GetVersionNumber() override { return 101; }

    // The ProductID of this version: each side of the "/" of words (letters and digits) separated by
    // single blanks; every other character is a separator.
    static std::string ProductID0101(const std::string& productID);

protected:
    // The kinds of customer documents this version reads (dhd_dty).
    static constexpr const char* kInvoicingKinds = "ISCDWKYTNRABM";
    // Opens the header table (side 'c', set by the caller) on the final documents of the period with a
    // series of those kinds, in the order of the other versions; false after tracking when it cannot.
    bool SelectInvoicingDocs();

    // ---- Header and master files (audit2009.cpp) ------------------------------------------------------
    void WriteHeader2009(CXmlStreamWriter* xml);
    void WriteCustomers2009(CXmlStreamWriter* xml);
    void WriteParty2009(CXmlStreamWriter* xml, PartyRows& rows);
    // The address of this version: the postal code read with the country as given; written (not
    // `always`) when any line or the country is set; an unknown or empty country is "Desconhecido"
    // (reported when it was not empty); every element checked (1, 200) without warnings.
    void AddAddress2009(CXmlStreamWriter* xml, const char* name, const char* line1, const char* line2,
                        const char* line3, const char* country, bool always, bool quiet);
    void WriteServiceProducts2009(CXmlStreamWriter* xml);   // the services, then the fixed products
    void WriteArticleProducts2009(CXmlStreamWriter* xml);   // the articles of the customers' lines
    // One Product: the description cut to 60 ("Desconhecido" when empty), the number code of
    // AddProductNumberCode2009.
    void WriteProduct2009(CXmlStreamWriter* xml, const char* type, const std::string& code, const char* group,
                          const char* description, const char* numberCode, const char* fallback);
    // ProductNumberCode: the text when it is not blank, else the fall-back; cut to 50.
    void AddProductNumberCode2009(CXmlStreamWriter* xml, const char* text, const char* fallback);
    // The mechanisms of PaymentMechanismCode, but "NU" for an empty or unnamed type and for a name no
    // rule takes, and "Cash" is no word of the first rule.
    const char* PaymentMechanismCode2009(const char* paymentType);

    // ---- SalesInvoices (audit2009sales.cpp) ---------------------------------------------------------
    void WriteSalesInvoices2009(CXmlStreamWriter* xml);
    // What the file makes of the current document of the query: its InvoiceType and status (null:
    // left out), and whether it adds amounts.
    struct InvoiceKind {
        const char* type = nullptr;
        const char* status = nullptr;
        bool amounts = false;
    };
    InvoiceKind KindOf(const dhd_stru& header) const;
    // The CustomerID of a document: the party's ent_id; a one-off customer "999999.<record>", else
    // the final consumer ("_sConsumer").
    std::string CustomerID2009(const SourceDocument& document);
    // The other document an invoice names: its origin, else the first document a reference line
    // stands for ("<series>/<number>" and its date; "" when none).
    struct OrderReference {
        std::string text;
        CMyDateTime date{0u};
    };
    OrderReference DocumentReference(const dhd_stru& header);
    void WriteInvoice2009(CXmlStreamWriter* xml, SourceDocument& document, const InvoiceKind& kind);
    // ShipTo of kinds I, M and S: the reference date and the shipping address (else the billing one).
    void WriteShipTo2009(CXmlStreamWriter* xml, const dhd_stru& header, const OrderReference& reference);
    void WriteInvoiceLine2009(CXmlStreamWriter* xml, const SourceDocument& document, const dit_stru& line,
                              char kind, int& lineCounter, const doclinevalues_stru& values,
                              const std::string& reason, bool addToTotals, const OrderReference& reference);
    // References/CreditNote of a line of a credit memo: the document corrected, its reason.
    void WriteCreditNote2009(CXmlStreamWriter* xml, const SourceDocument& document, const dit_stru& line,
                             const OrderReference& reference);
    // DocumentTotals with Currency and Settlement; answers the converted tax, net and gross totals.
    struct Totals2009 {
        CDecimal tax, net, gross;
    };
    Totals2009 WriteDocumentTotals2009(CXmlStreamWriter* xml, const SourceDocument& document,
                                       const CDecimal& net);

    int m_nDecDisplay = 2;                             // display decimals of the display currency
    SectionTotals m_salesTotals;                       // SalesInvoices
    bool m_bVersion0101 = true;                        // "1.01_01" (else "1.01_00") and its signature elements
    bool m_bFinalConsumerWritten = false;              // once per run, among the customers
};

// ---- The front of the audit-file page ---------------------------------------------------------------
class CAuditFileExtractor {
public:
    CAuditFileExtractor();                             // chooses the writer from "xmlv_saft"
    ~CAuditFileExtractor();
    CAuditFileExtractor(const CAuditFileExtractor&) = delete;
    CAuditFileExtractor& operator=(const CAuditFileExtractor&) = delete;

    void Extract(const char* fileName, CMyDateTime from, CMyDateTime to);
    void Test(CMyDateTime from, CMyDateTime to, bool checkAddresses);
    void CheckSeries(COptions& invoicing, COptions& transport);
    void GetAmountSummary(totalsType type, COptions& list);
    // The maps the last run left (SeriesTotals is always empty).
    CCellsMap& SeriesTotals();
    CCellsMap& SalesInvoicesTotals();
    CCellsMap& PaymentsTotals();
    CCellsMap& MemoTotals();
    void GetReport(AuditReport& list);
    const char* GetXMLVersion();                       // "1.01_01", "1.02_01" or "1.03_01"
    // Whether the last Extract wrote its file in full (false without a writer).
    bool FileWritten();

private:
    // The writer, or null (with "_sMemory" tracked) when it could not be made.
    CAuditFileWriter* Writer();
    CCellsMap& Totals(CCellsMap CAuditFileWriter::*map);

    std::unique_ptr<CAuditFileWriter> m_pWriter;
};

// ---- The transport-documents job of the transport-document screen (auditshipping.cpp) -----------
// One job per request, in this order (the states m_nJobState takes; nothing checks them):
//   1 made      constructor: the writer made, the answer marked a download named
//               "SAF-T-PT-TRDOCS-<cmp_taxid>-<from yyyy-mm-dd>-<to yyyy-mm-dd>-<KELM_SAFT_PRODUCT
//               without blanks and dots>.xml" (CAppStatus::SetDownloading)
//   2 begun     BeginSAFTJob: the session's job rows deleted
//               RegisterDocPointer, once per document the user picked
//   3 ended     EndSAFTJob: the file of the registered documents written to a temporary file
//               (TempFileNameExt), copied into the answer and deleted; the session's job rows deleted
//
// A registration is a row of sys_rels: rel_usr the signed-in user, rel_tab "doc_<letter>_dhd#SAF_TD",
// rel_obj the document's record, rel_sid and rel_value the session number. Job rows are those whose
// rel_value equals their rel_sid; the other rows of the table (the recently used objects) are never
// touched. Rows registered by an earlier request of the same session stay job rows until the next
// BeginSAFTJob or EndSAFTJob deletes them.
//
// When EndSAFTJob has nothing to send (no writer, no document that moves goods, a file that could not
// be written in full) the answer is the page again, with the error: the download is switched off,
// nothing is copied and no temporary file stays.
class CShippingDocsExtractor {
public:
    CShippingDocsExtractor(CMyDateTime from, CMyDateTime to);
    ~CShippingDocsExtractor();
    CShippingDocsExtractor(const CShippingDocsExtractor&) = delete;
    CShippingDocsExtractor& operator=(const CShippingDocsExtractor&) = delete;

    void BeginSAFTJob();
    // Stores one registration; false (the document is not in the file) when it cannot be stored.
    bool RegisterDocPointer(EntTypeEnum letter, unsigned long record);
    void EndSAFTJob();
    // Does nothing: the job writes its file in EndSAFTJob.
    void Extract(const char* fileName, CMyDateTime from, CMyDateTime to);
    void GetReport(AuditReport& list);                 // the writer's report
    int JobState() const { return m_nJobState; }       // 1, 2, 3 (above)

private:
    // The session's job rows (rel_sid and rel_value the session number).
    std::string JobRows() const;

    std::unique_ptr<CTransportDocsWriter> m_pWriter;   // null when it could not be made
    std::unique_ptr<CSysRelations> m_relations;
    int m_nJobState = 1;
    CMyDateTime m_from{0u}, m_to{0u};
};
