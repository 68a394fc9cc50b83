// The element writers of the audit file and the operations every section shares.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "xmlstream.h"

#include "doc_lib.h"

#include "addresses.h"
#include "entities.h"
#include "paytypes.h"
#include "taxes.h"

#include "kstring.h"
#include "sysconfig.h"

#include <cstring>
#include <initializer_list>

using docengine::FirstCharacters;
using docengine::IsBlank;
using docengine::RateKey;
using docengine::StoredText;

namespace {

// The warning of a text outside its length limits: "Warning - <name>: <reason> (<Min|Max>. n) '<text>'".
std::string LengthWarning(const char* name, const char* reasonKey, const char* limitName, size_t limit,
                          const std::string& text)
{
    return std::string(Text("_sWarning")) + " - " + name + ": " + Text(reasonKey) + " (" + limitName + ". " +
           std::to_string(limit) + ") '" + text + "'";
}

// The words of a payment type's name and the mechanism the first matching rule gives. Written in
// Latin-1; the names of a UTF-8 installation are searched for the same words in UTF-8.
struct MechanismRule {
    // The words are alternatives: one of them found in the name is enough for the rule to apply.
    std::initializer_list<const char*> words;
    const char* code;
};
// Order decides, since the first rule with a matching word wins: "Credit transfer" contains both
// "Cred" and "TRANS" and gets CC, while "Bank transfer" matches nothing before "TRANS" and gets
// TB. The literals with \xE9 are split in two because a hex escape takes every hex digit after it,
// and the b or d that follows would become part of the character.
const MechanismRule kMechanismRules[] = {
    {{"Money", "Cash", "Dinh"}, "NU"},
    {{"Check", "Cheq"}, "CH"},
    {{"Deb", "D\xE9" "b", "Multi", "M/B", "M-B", "MB"}, "CD"},
    {{"Cred", "Cr\xE9" "d"}, "CC"},
    {{"TRANS", "TRX", "TRF", "WIRE"}, "TB"},
    {{"Meal", "Tic"}, "TR"},
};

}  // namespace

// ---- Element writers ------------------------------------------------------------------------------------

void CAuditFileWriter::StartElement(CXmlStreamWriter* xml, const char* name)
{
    // With a null xml the element writers do nothing, so callers can run their checks without
    // producing output and need no test of their own.
    if (xml)
        xml->StartElement(name);
}

void CAuditFileWriter::EndElement(CXmlStreamWriter* xml)
{
    if (xml)
        xml->EndElement();
}

void CAuditFileWriter::AddElement(CXmlStreamWriter* xml, const char* name, const char* text)
{
    if (xml)
        xml->Leaf(name, StoredText(text));
}

// A blank text writes no element at all, and a maxLength of 0 means no limit. The length is
// measured on a copy that went through TruncateString, so value itself reaches the element
// unchanged unless that measured length is over the limit. A cut is made without a report.
void CAuditFileWriter::AddOptionalElement(CXmlStreamWriter* xml, const char* name, const char* text, size_t maxLength)
{
    if (IsBlank(text))
        return;
    std::string value = text;
    std::string measured = value;
    TruncateString(measured);
    if (maxLength != 0 && CharacterCount(measured) > maxLength)
        value = FirstCharacters(value, maxLength);
    AddElement(xml, name, value);
}

// Forces the text into minLength to maxLength characters, reading null as empty. A short text is
// filled up with zeros at its end: "12" with a minimum of 4 becomes "1200". A long one keeps its
// first maxLength characters. The warnings quote the text as it was given and are made even when
// xml is null.
void CAuditFileWriter::AddCheckedElement(CXmlStreamWriter* xml, const char* name, const char* text, size_t minLength,
                                         size_t maxLength, bool warn)
{
    const std::string given = text ? text : "";
    std::string value = given;
    const size_t length = CharacterCount(value);
    // The warning is made only while the report takes entries: past its limit it would be dropped.
    if (length < minLength) {
        if (warn && m_bRecording)
            ReportError(LengthWarning(name, "_sNot_enough_data", "Min", minLength, given));
        value.append(minLength - length, '0');
    } else if (length > maxLength) {
        if (warn && m_bRecording)
            ReportError(LengthWarning(name, "_sData_too_long", "Max", maxLength, given));
        value = FirstCharacters(value, maxLength);
    }
    // Tested after the padding, so an empty text gets here only when minLength is 0; with a
    // minimum of 1 it has already become "0". A text made of blanks that is long enough arrives
    // here too.
    if (IsBlank(value.c_str())) {
        if (xml)
            xml->Leaf(name, " ");   // the element must not be empty: one blank, as it is
        return;
    }
    AddElement(xml, name, value);
}

// ---- Shared operations ------------------------------------------------------------------------------------

void CAuditFileWriter::CheckCurrencyCode(const char* code)
{
    if (!IsValidCurrencyCode(code))
        ReportError(std::string(Text("_sInvalid_Currency_Code")) + ": " + (code ? code : ""));
}

// Gives the file's code for a code of the tax table, compared exactly and with case. Null and any
// code outside the four known ones give "OUT", so the result is never null; report only decides
// whether that case is also recorded as a problem.
const char* CAuditFileWriter::MapTaxCode(const char* code, bool report)
{
    const std::string text = code ? code : "";
    if (text == "NORM")
        return "NOR";
    if (text == "INT")
        return "INT";
    if (text == "RED")
        return "RED";
    if (text == "EXM")
        return "ISE";
    if (report)
        ReportError("_sInvalid_Tax_Code");
    return "OUT";
}

void CAuditFileWriter::AddLineTax(CXmlStreamWriter* xml, const dit_stru& line)
{
    // The code of a rate is looked up once and then reused for later lines. The key pairs the
    // value with its precision, so equal rates written with different precision have separate
    // entries.
    auto [known, added] =
        m_lineTaxCodes.try_emplace(std::make_pair(line.dit_tax.ToDouble(), line.dit_tax.GetPrecision()));
    if (added) {
        const char* code = m_taxCodes.LookupKeyUnsafe(RateKey(line.dit_tax).c_str());
        known->second = code ? code : "NOR";   // a rate without a row of the tax table
    }
    StartElement(xml, "Tax");
    AddElement(xml, "TaxType", VATNameText(0));
    AddElement(xml, "TaxCountryRegion", m_region);
    AddElement(xml, "TaxCode", known->second);
    AddElement(xml, "TaxPercentage", line.dit_tax.ToString(2));
    EndElement(xml);
}

// Returns null when no rule matches and leaves the default to the caller. With cash false only the
// word "Cash" is passed over; "Money" and "Dinh" still lead to NU.
const char* CAuditFileWriter::MechanismOfName(const char* name, bool cash)
{
    const bool utf8 = IsQuorinUTF8();
    for (const MechanismRule& rule : kMechanismRules) {
        for (const char* word : rule.words) {
            if ((cash || std::strcmp(word, "Cash") != 0) && strstr_no_case(name, utf8 ? Latin1ToUtf8(word).c_str() : word))
                return rule.code;
        }
    }
    return nullptr;
}

const char* CAuditFileWriter::PaymentMechanismCode(const char* paymentType)
{
    // No payment type at all counts as NU, whereas a type that is missing from m_paymentTypes, or
    // whose name fits no rule, becomes OU.
    if (IsBlank(paymentType))
        return "NU";
    const char* name = m_paymentTypes.LookupKeyUnsafe(paymentType);
    const char* code = name ? MechanismOfName(name, true) : nullptr;
    return code ? code : "OU";
}

// The letter selects the table, so 'c' reads doc_c_dhd. A row with "A" and "12" gives the text
// "A/12". When the query fails or finds no row, the result is false and text and date keep what
// the caller put in them.
bool CAuditFileWriter::GetDocumentReference(CMyDB& database, char letter, unsigned long record, std::string& text,
                                            CMyDateTime& date)
{
    if (!database.Open("SELECT dhd_ser, dhd_sqno, dhd_dt FROM doc_%c_dhd WHERE rfi=%lu", letter, record))
        return false;
    const bool found = database.Fetch();
    if (found) {
        // The values are copied out before Close ends the result they are read from.
        text = std::string(TrimLeft(database.GetColValue(1))) + "/" + TrimLeft(database.GetColValue(2));
        date = CMyDateTime(database.GetColValue(3));
    }
    database.Close();
    return found;
}

// Returns whether the text identifies a customer. A tax number is enough; without one the name
// must be filled and must start neither with "Consum", in upper or lower case, nor with "___", so
// "Consumidor final" alone gives false. Apart from a blank text, entity and address are expanded
// even when the result is false.
bool CAuditFileWriter::ParseOneOffCustomer(CEntityFile& entity, CEntityAddr& address, const char* text)
{
    if (IsBlank(TrimLeft(text ? text : "")))
        return false;
    // The fields stay where the engine packed them: a party without a name keeps its other fields.
    CKelmDoc::ExpandTemporaryEntity(text, entity, address);
    if (!IsBlank(entity.GetStr("ent_taxid")))
        return true;
    const char* name = entity.GetStr("ent_name");
    return !IsBlank(name) && strncmp_no_case(name, "Consum", 6) != 0 && std::strncmp(name, "___", 3) != 0;
}

void CAuditFileWriter::AddToTotals(CCellsMap& map, const char* cell, const CDecimal& amount, bool credit)
{
    // The first amount for a cell creates its pair, and a null cell is collected under the empty
    // key. In each pair, first takes the amounts with credit false and second those with credit
    // true.
    std::pair<CDecimal, CDecimal>& amounts = map[cell ? cell : ""];
    (credit ? amounts.second : amounts.first) += amount;
}
