// The audit file's header, its tax-number and company-identifier rules, and the address writer that
// the header, the parties and the sections share.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "xmlstream.h"

#include "currencies.h"

#include "kstring.h"
#include "sysconfig.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

using docengine::CharactersAfter;
using docengine::CompanyText;
using docengine::FirstCharacters;
using docengine::IsAsciiLetterOrDigit;
using docengine::IsBlank;

namespace {

// Compares with ASCII digits only, so accented bytes, which may be negative as char, are handled
// without a cast and the locale has no say.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer of the digits at `text` (0 when there is none); `text` moves past them.
long ReadNumber(const char*& text)
{
    // A value that has reached nine digits is left as it is, so the result is at most 999999999
    // and fits a 32-bit long. The pointer still passes the remaining digits: "1234567890" gives
    // 123456789 and leaves text after the 0.
    long value = 0;
    for (; IsDigit(*text); ++text)
        value = value < 100000000 ? value * 10 + (*text - '0') : value;   // longer numbers stop growing
    return value;
}

// Shared by AddHeaderPeriod and MissingSoftwareSettings, so both name the same settings in the
// same order.
constexpr const char* kSoftwareSettings[] = {"KELM_SAFT_PRODUCT", "KELM_SAFT_PRODUCER", "KELM_SAFT_PRODUCER_TAXID",
                                             "KELM_SAFT_CERTIFICATE"};

}  // namespace

// ---- Rules of the header --------------------------------------------------------------------------------

bool CAuditFileWriter::CleanTaxID(std::string& text)
{
    // Keeps ASCII letters and digits only: "PT 123.456.789" becomes "PT123456789". If nothing is
    // left, text receives the placeholder and the result is false, so the caller always has
    // something to write and can still report the problem.
    std::string kept;
    for (char c : text) {
        if (IsAsciiLetterOrDigit(c))
            kept += c;
    }
    text = kept.empty() ? "Desconhecido" : kept;
    return !kept.empty();
}

// Joins the office and the number, with blanks and dots of the office turned into hyphens: "C.R.C.
// Lisboa" and "12345/2001" give "C-R-C--Lisboa 12345", because atol stops at the slash. A number
// that reads as 0, or a missing office, gives the fallback.
std::string CAuditFileWriter::BuildCompanyID(const char* registrationNumber, const char* office,
                                             const std::string& fallback)
{
    AutoString number = registrationNumber;
    number.TrimWhiteSpace();
    const long value = std::atol(number.c_str());
    if (value == 0 || !office || !*office)
        return fallback;
    std::string id = office;
    for (char& c : id) {
        if (c == ' ' || c == '.')
            c = '-';
    }
    return id + " " + std::to_string(value);
}

std::string CAuditFileWriter::WithoutCountryPrefix(const std::string& cleaned)
{
    // Expects the output of CleanTaxID, as separators would change the length. Only "PT" followed
    // by exactly nine digits loses its prefix: "PT123456789" becomes "123456789", while a number
    // of another length or country, or the placeholder, is returned as it is.
    const bool nineDigits = cleaned.size() == 11 && cleaned.compare(0, 2, "PT") == 0 &&
                            std::all_of(cleaned.begin() + 2, cleaned.end(), IsDigit);
    return nineDigits ? cleaned.substr(2) : cleaned;
}

std::string CAuditFileWriter::MakeProductID(const char* product, const char* producer)
{
    // Digits, parentheses, dots and slashes are dropped, and each run of blanks and hyphens
    // shrinks to one blank, with none at the start: "My-App 2.0 (x)" becomes "My App x". Because
    // the name keeps no slash, the first slash in the result is the one that separates product and
    // producer.
    std::string name;
    for (const char* p = product ? product : ""; *p; ++p) {
        if (*p == ' ' || *p == '-') {
            if (!name.empty() && name.back() != ' ')
                name += ' ';
        } else if (!std::strchr("()./", *p) && !IsDigit(*p)) {
            name += *p;
        }
    }
    TruncateString(name);
    return name + "/" + (producer ? producer : "");
}

// ---- Addresses -------------------------------------------------------------------------------------------

bool CAuditFileWriter::FindCountryByName(std::string& text)
{
    // The parameter carries the name in and the code out, and is empty when nothing matches. The
    // first country whose name contains the text wins, so a partial name depends on the order of
    // m_countries. An empty text is refused beforehand because it would be found in any name.
    const std::string wanted = text;
    text.clear();
    if (wanted.empty())
        return false;
    for (const OptionEntry* entry : m_countries.GetValues()) {
        if (strstr_no_case(entry->second.c_str(), wanted.c_str())) {
            text = entry->first;
            return true;
        }
    }
    return false;
}

void CAuditFileWriter::SplitPostalCode(const char* line1, const char* line2, const char* line3, const char* country,
                                       std::string& detail, std::string& city, std::string& postalCode)
{
    detail = line1 ? line1 : "";
    city = line2 ? line2 : "";
    postalCode = line3 ? line3 : "";
    // Outside PT the three lines are passed on as they are. An address with nothing in it also
    // stays empty, which AddAddress relies on to leave it out.
    if ((detail.empty() && city.empty() && postalCode.empty()) || std::strcmp(country ? country : "", "PT") != 0)
        return;
    if (postalCode.empty())
        postalCode = "0000-000";
    // The second line is the address's City field: the city, unless the postal code's line names its
    // own locality, which then is the city and the second line stays part of the address.
    const std::string cityLine = city;
    city.clear();
    // "1000-001 Lisboa": the first number, anything up to the next digit, the second number, blanks,
    // then the city.
    const std::string line = postalCode;
    const char* p = line.c_str();
    // With "Rua A 1", "Alvalade" and "1000-001 Lisboa" the numbers are 1000 and 1, the city
    // becomes "Lisboa", the detail "Rua A 1 Alvalade" and the code "1000-001".
    const long first = ReadNumber(p);
    const char* afterFirst = p;
    while (*p && !IsDigit(*p))
        ++p;
    long second = 0;
    bool bothNumbers = false;
    // There is no second number, so what follows the first is taken as the city and second stays
    // 0: "1000 Lisboa" gives the code "1000-000". A line without digits is all city and gets
    // "0000-000".
    if (!*p) {
        city = afterFirst;
    } else {
        second = ReadNumber(p);
        while (*p == ' ')
            ++p;
        city = p;
        bothNumbers = true;
    }
    if (city.empty())
        city = cityLine;
    else if (!cityLine.empty())
        detail += " " + cityLine;
    if (city.empty() && bothNumbers && m_bCheckAddresses)
        ReportError("_sBad_Postal_Code");
    // The zeros lost in reading are restored here: 1 is written as "001". ReadNumber's limit of
    // nine digits keeps the text to 19 characters, well inside the buffer.
    char code[32];
    std::snprintf(code, sizeof code, "%04ld-%03ld", first, second);
    postalCode = code;
}

std::string CAuditFileWriter::CountryCode(const char* country, const std::string& unknown)
{
    // A blank country silently takes the unknown value. Two characters are treated as a code in
    // either case, so "pt" gives "PT", and are never searched as a name; anything else is. A
    // country that can't be resolved also returns the unknown value, but is reported.
    if (IsBlank(country))
        return unknown;
    AutoString given = country;
    given.TrimWhiteSpace();
    std::string code;
    if (CharacterCount(given) == 2) {
        const std::string upper = ToUpper(given);
        // Remembers failed lookups as well, so each code is searched in m_countries only once per
        // writer.
        auto [known, added] = m_countryCodes.try_emplace(upper, false);
        if (added)
            known->second = m_countries.LookupKeyUnsafe(upper.c_str()) != nullptr;
        if (known->second)
            code = upper;
    } else {
        code = given;
        FindCountryByName(code);
    }
    if (!code.empty())
        return code;
    ReportError("_sInvalid_Country");
    return unknown;
}

bool CAuditFileWriter::FitAddress(std::string& detail, std::string& city, std::string& postalCode)
{
    const size_t detailLength = CharacterCount(detail);
    // The end of a long detail moves to the city if there is room. With a detail of 70 characters
    // and a city of 10, the sum is 20, so the last 10 go to the city and the address stays valid.
    // With 130 and 10 it is 80: the detail is cut below and the address counts as invalid. Adding
    // before subtracting 60 keeps the unsigned sum from wrapping.
    if (detailLength > 60 && CharacterCount(city) + detailLength - 60 < 60) {
        city += " " + CharactersAfter(detail, 60);
        detail = FirstCharacters(detail, 60);
    }
    bool invalid = false;
    if (detail.empty() || CharacterCount(detail) > 60) {
        detail = detail.empty() ? "Desconhecido" : FirstCharacters(detail, 60);
        invalid = true;
    }
    // The city is replaced or cut without touching the result, which depends on the detail and the
    // postal code.
    if (city.empty() || CharacterCount(city) > 50)
        city = city.empty() ? "Desconhecido" : FirstCharacters(city, 50);
    if (postalCode.empty() || CharacterCount(postalCode) > 20) {
        postalCode = postalCode.empty() ? "Desconhecido" : FirstCharacters(postalCode, 20);
        invalid = true;
    }
    return invalid;
}

void CAuditFileWriter::AddAddress(CXmlStreamWriter* xml, const char* name, const char* line1, const char* line2,
                                  const char* line3, const char* country, bool always, bool quiet)
{
    // A blank or unknown country becomes the company's own, and this code then decides whether
    // SplitPostalCode applies the PT rules.
    const std::string code = CountryCode(country, CompanyText("cmp_country"));
    std::string detail, city, postalCode;
    SplitPostalCode(line1, line2, line3, code.c_str(), detail, city, postalCode);
    if (!always && detail.empty() && city.empty() && postalCode.empty())
        return;
    // FitAddress stands first because it also changes the texts: with quiet in front, the short
    // circuit would leave a quiet address unfitted.
    const bool invalid = FitAddress(detail, city, postalCode) && !quiet;
    WriteAddress(xml, name, {detail, city, postalCode, code}, {100, 50, 20, 20}, invalid);
}

void CAuditFileWriter::WriteAddress(CXmlStreamWriter* xml, const char* name, const std::array<std::string, 4>& texts,
                                    const std::array<size_t, 4>& maximums, bool invalid)
{
    // The names follow the order of texts and maximums. Single lengths are not warned about here;
    // a bad address is reported once as a whole, after its element, and only if the run checks
    // addresses.
    const char* const elements[] = {"AddressDetail", "City", "PostalCode", "Country"};
    StartElement(xml, name);
    for (size_t i = 0; i < texts.size(); ++i)
        AddCheckedElement(xml, elements[i], texts[i], 1, maximums[i], false);
    EndElement(xml);
    if (invalid && m_bCheckAddresses)
        ReportError("_sInvalid_Address");
}

// ---- The header ------------------------------------------------------------------------------------------

const char* CAuditFileWriter::SoftwareSetting(const char* name)
{
    // Turns an undefined setting into an empty text, which lets callers look at its first
    // character without a null test.
    const char* value = GetSysConfig(name);
    return value ? value : "";
}

void CAuditFileWriter::StartHeader(CXmlStreamWriter* xml, const char* version)
{
    // The context "Header" (set by the run) covers the tax-number check.
    std::string taxNumber = CompanyText("cmp_taxid");
    // The number is cleaned before its prefix is removed, since WithoutCountryPrefix depends on
    // the exact length.
    if (!CleanTaxID(taxNumber))
        ReportError("_sInvalid_VAT_ID");
    taxNumber = WithoutCountryPrefix(taxNumber);
    // The element stays open when this method returns, as the caller adds the rest of the header
    // and closes it.
    StartElement(xml, "Header");
    AddElement(xml, "AuditFileVersion", version);

    SetCurrentRecord(nullptr, 0, "_sCompany_Identification", nullptr);
    AddElement(xml, "CompanyID", BuildCompanyID(CompanyText("cmp_regno"), CompanyText("cmp_regid"), taxNumber));
    AddElement(xml, "TaxRegistrationNumber", taxNumber);
    AddElement(xml, "TaxAccountingBasis", "F");
}

void CAuditFileWriter::AddHeaderPeriod(CXmlStreamWriter* xml, bool checkCurrency)
{
    // Changes the title for what follows, so a bad currency or a missing setting is listed under
    // the report header and not under the company address.
    SetCurrentRecord(nullptr, 0, "_sReport_Header", nullptr);
    AddElement(xml, "FiscalYear", std::to_string(m_from.GetYear()));
    AddElement(xml, "StartDate", m_from.GetY4MD());
    AddElement(xml, "EndDate", m_to.GetY4MD());
    const std::string currency = GetDefaultCurrency();
    AddElement(xml, "CurrencyCode", currency);
    if (checkCurrency)
        CheckCurrencyCode(currency.c_str());
    AddElement(xml, "DateCreated", dtToday().GetY4MD());
    AddElement(xml, "TaxEntity", "Global");
    // Without them the file names no producer: a test run says which are missing.
    for (const char* setting : kSoftwareSettings) {
        if (IsBlank(SoftwareSetting(setting)))
            ReportError(std::string(Text("_sSetting_not_defined")) + ": " + setting);
    }
}

std::vector<std::string> docengine::MissingSoftwareSettings()
{
    // Needs no writer and no run, so the settings can be checked before a file is asked for.
    std::vector<std::string> missing;
    for (const char* setting : kSoftwareSettings) {
        if (IsBlank(GetSysConfig(setting)))
            missing.emplace_back(setting);
    }
    return missing;
}

bool CAuditFileWriter::CompanyIdentificationFails()
{
    // Belongs after the company checks and before AddHeaderPeriod: m_nErrors counts every problem
    // since the run began, so any earlier one makes a test run stop here, with a closing problem
    // added. An extraction always gets false.
    if (std::strcmp(CompanyText("cmp_country"), "PT") != 0)
        ReportError("_sInvalid_country_in_Company_address");
    if (!m_bTestMode || m_nErrors == 0)
        return false;
    ReportError("_sInvalid_Company_Identification");
    return true;
}

void CAuditFileWriter::AddCompanyContacts(CXmlStreamWriter* xml)
{
    // Blank contacts are left out and long ones are cut to their limit without a report.
    AddOptionalElement(xml, "Telephone", CompanyText("cmp_phone"), 20);
    AddOptionalElement(xml, "Fax", CompanyText("cmp_fax"), 20);
    AddOptionalElement(xml, "Email", CompanyText("cmp_email"), 60);
    AddOptionalElement(xml, "Website", CompanyText("cmp_www"), 60);
}

void CAuditFileWriter2013::WriteHeader(CXmlStreamWriter* xml)
{
    StartHeader(xml, GetXMLVersion());
    const std::string name = CompanyText("cmp_name");
    AddCheckedElement(xml, "CompanyName", name, 1, 100, true);
    // Recorded in addition to the length warning that AddCheckedElement makes for the same name,
    // so such a name adds two problems.
    if (name.empty() || CharacterCount(name) > 100)
        ReportError("_sInvalid_CompanyName_Size");
    AddOptionalElement(xml, "BusinessName", "", 60);

    SetCurrentRecord(nullptr, 0, "_sCompany_Address", nullptr);
    AddAddress(xml, "CompanyAddress", CompanyText("cmp_adr_1"), CompanyText("cmp_adr_2"), CompanyText("cmp_adr_3"),
               CompanyText("cmp_country"), true, false);
    // Only a test run can end here, which spares the reader the follow-up problems of a company
    // that is not set up.
    if (CompanyIdentificationFails())
        return;

    AddHeaderPeriod(xml, true);
    AddElement(xml, "ProductCompanyTaxID", SoftwareSetting("KELM_SAFT_PRODUCER_TAXID"));
    const char* certificate = SoftwareSetting("KELM_SAFT_CERTIFICATE");
    // The setting passes through an integer, so "0042" is written as "42", and a missing
    // certificate or one without leading digits as "0".
    AddElement(xml, "SoftwareCertificateNumber", std::to_string(*certificate ? std::atoi(certificate) : 0));
    AddElement(xml, "ProductID", m_productID);
    AddElement(xml, "ProductVersion", GetVersionID());
    AddOptionalElement(xml, "HeaderComment", "", 255);
    AddCompanyContacts(xml);
    EndElement(xml);
}
