#pragma once
// The EDI invoice: one stored customer document written as an XML invoice file for electronic data
// interchange. GenerateEDIFile is the entry, for callers outside the engine; the outcome is reported
// as messages (the error list): "%s: %s" ("_sXML_file_stored_as", the path) when the file was written.
//
// The file (a peer's format: names, order and codes are fixed, "Perdentage" included):
//   path      the parameter "usr_docs_folder", else the temporary directory, "/", the document's print
//             file name (GetPrintFileName: its series and number never add a folder) and ".xml"
//   encoding  ISO-8859-1, indented; a character outside Latin-1 is written as a character reference
//   Invoice   InvoiceHeader (message references, type, number, dates, payment terms, references to the
//             order and delivery note, Buyer, Supplier, Delivery, notes), one InvoiceLine per written
//             line (LineNumber from 1; a reference line is written as the lines of the document it
//             names), InvoiceSummary (NumberOfLines, TaxSummary with one Tax per tax kind and rate, the
//             totals)
//   values    required elements left empty hold one blank, and the warnings naming them are reported
//             together as one invalid-input message while the file is still written; optional ones are
//             left out when empty; dates "yyyy-mm-ddThh:mm:ss"; amounts and prices with 5 decimals,
//             discounts in percent with 2
// The file is written under a new name in the same folder and then renamed over the path, so a save
// that fails half-way leaves the previous export as it was.
//
// Texts reach libxml2 as the table holds them less their leading blanks, with "&", "<", ">" and the
// quotes as entities (which libxml2 decodes) and control characters as blanks, in UTF-8 (converted
// from Latin-1 unless the installation works in UTF-8). libxml2 is loaded on first use (xmllibrary.h);
// only the document is freed afterwards, never the parser's global state, which other code of the
// process shares.
//
// The writer reads through connections of its own: committed data only, never the caller's
// transaction. A few statements per export whatever its number of lines: the lines, then per kind one
// statement for every few hundred named documents, their lines, their tax lines and the articles.

#include "doccalculator.h"

#include "addresses.h"
#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "entities.h"
#include "mydb.h"

#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

// ---- The XML builder ---------------------------------------------------------------------------------------
// Adds typed children to a libxml2 tree and keeps the warnings about required values left empty. Every
// operation answers null (or adds nothing) when libxml2 cannot be had or the parent is null.
class CQuorinXML {
public:
    CQuorinXML() = default;

    // The warnings collected so far: " Empty Child: <name>. " or " Empty Child: " and a label, each.
    std::string& GetWarnings() { return m_sWarnings; }
    // "" for the empty date, else SAFTDateTime's text.
    static std::string EDIDateTime(CMyDateTime date);

    // A child holding the value (none for null) as described on top.
    xmlNodePtr NewChild(xmlNodePtr parent, const char* name, const char* value);
    // Nothing for an empty value; otherwise a child holding its first `maxLength` characters when
    // 0 < maxLength < its length (whole characters in the UTF-8 mode), else the whole value.
    xmlNodePtr NewOptionalChild(xmlNodePtr parent, const char* name, const char* value, int maxLength = 0);
    // A child holding the value; an empty value gives one blank and the warning " Empty Child: <name>. ".
    // The flag is not used.
    xmlNodePtr NewRequiredChild(xmlNodePtr parent, const char* name, const char* value, bool unused = false);
    // The same, with the warning " Empty Child: " and the translated `context` label.
    xmlNodePtr NewRequiredChild(const char* context, xmlNodePtr parent, const char* name, const char* value,
                                bool unused = false);

    // "Currency": "CurrencyCoded" "EUR" for EUR in any letter case, else "Other" and "CurrencyCodedOther".
    void UnloadCurrency(xmlNodePtr parent, const char* code);
    // "Price": the required "PriceValue" and the "Currency".
    void UnloadPrice(xmlNodePtr parent, CDecimal price, const char* currency);
    // "Discount": the required "Perdentage", then the amount's "MonetaryAmount".
    void UnloadDiscount(xmlNodePtr parent, CDecimal percentage, CDecimal amount, const char* currency);
    // "MonetaryAmount" (the required "AmountValue" and the "Currency") under the parent, or under a new
    // child named `wrapper` when one is given.
    void UnloadMonetaryAmount(xmlNodePtr parent, const char* wrapper, CDecimal amount, const char* currency);
    // "UnitOfMeasure": "UOMCoded" "EA" for an empty unit or one beginning with C/, PC, PE, UN or EA in any
    // letter case, else "Other" and "UOMCodedOther".
    void UnloadUOMCoded(xmlNodePtr parent, const char* unit);

protected:
    std::string m_sFileName;          // the file written; "" until the writer names it
    std::string m_sWarnings;
};

// ---- The invoice writer --------------------------------------------------------------------------------------

// One tax total of the summary: a tax kind at one rate.
struct EDITaxTotal {
    CDecimal taxable;
    CDecimal tax;
    CDecimal rate;
    int kind = 0;                     // 0 value-added tax, 1 eco-tax
};

// The parties WriteParty writes.
enum EDIPartyKind { ediCompany = 0, ediBuyer = 1, ediDelivery = 2 };

class CEDIInvoice : public CQuorinXML {
public:
    explicit CEDIInvoice(unsigned long document);
    CEDIInvoice(const CEDIInvoice&) = delete;
    CEDIInvoice& operator=(const CEDIInvoice&) = delete;

    // Writes the whole file. False, with the reason reported, when libxml2 cannot be had, the document
    // ("_sNo_document") or its customer ("_sEntity_record_missing") is missing and nothing was written,
    // a read fails, or the file could not be stored ("_sFailed_to_store_XML_file").
    bool WriteEDIInvoice();
    const std::string& GetFileName() const { return m_sFileName; }

    // ---- The steps (each writes under the node it is given) -------------------------------------------------
    // "Party" with the identifiers and names of the kind, then its "Address"; another kind reports
    // "Unknown Party" (errProgram) and leaves "Party" empty.
    void WriteParty(xmlNodePtr parent, int kind, CEntityAddr& address);
    // "Address": Street, City and PostalCode of SplitAddress (each when not empty), then "CountryCode":
    // "PT" for PT or Portugal in any letter case, else adr_4 when not empty.
    void WriteAddress(xmlNodePtr parent, CEntityAddr& address);
    // Street, city and "%04d-%03d" postal code of three address lines: line 2 goes into the street; line 3
    // is read as digits, a separator, digits and the city ("1000-123 Lisboa"). Three empty lines give
    // three empty texts.
    static void SplitAddress(const char* line1, const char* line2, const char* line3, std::string& street,
                             std::string& city, std::string& postalCode);
    // One "InvoiceLine" from the line and the calculator's values of it (added last).
    void WriteInvoiceLine(int counter, xmlNodePtr root, const dit_stru& line, CDocCalculator& calculator);
    void WriteProduct(xmlNodePtr invoiceLine, const dit_stru& line);
    void WriteInvoicedQuantity(xmlNodePtr invoiceLine, const dit_stru& line);
    // Adds to the total of the same kind and rate, or appends one.
    void AddTaxTotal(int kind, CDecimal rate, CDecimal taxable, CDecimal tax);
    void WriteTaxSummary(xmlNodePtr summary);
    void WriteTax(xmlNodePtr parent, const EDITaxTotal& total);
    void WriteInvoiceSummary(xmlNodePtr root, int counter);

    const std::vector<EDITaxTotal>& GetTaxTotals() const { return m_TaxTotals; }

private:
    struct Prepared;                  // what the preparation read

    bool Prepare(Prepared& prepared);
    bool ReadLines(Prepared& prepared);
    void WriteHeader(xmlNodePtr root, Prepared& prepared);
    void WriteLines(xmlNodePtr root, Prepared& prepared, int& counter);

    unsigned long m_nDocument;
    dhd_stru m_Header;                // all zero until loaded
    CMyDB m_db;                       // the writer's own connection
    CEntityFile m_Customer;           // on m_db
    bool m_bBillingAddress = false;   // found
    bool m_bShippingAddress = false;
    std::vector<EDITaxTotal> m_TaxTotals;   // in order of first appearance
    std::map<unsigned long, std::string> m_ArticleCodes;   // kit_bc1 of the written lines' articles
};

// Writes the EDI invoice of customer document `document`; the outcome is reported as messages.
void GenerateEDIFile(unsigned long document);
