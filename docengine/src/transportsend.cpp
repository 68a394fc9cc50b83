// The communication of a transport document to the tax authority's web service. The call itself
// (gSOAP, TLS, the login's encryption) runs in the network-client library, loaded on first use;
// here the stored document becomes the request and the answer becomes the document's code.
#include "transportdocs.h"

#include "doc_lib.h"
#include "docmessages.h"

#include "company.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "netclients.h"
#include "netclientsloader.h"
#include "sysconfig.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kHostSetting = "KELM_TA_HOST";
constexpr const char* kKeyFile = "keyfile.pem";
constexpr const char* kAuthoritiesFile = "cacerts.pem";
constexpr const char* kServiceCertificate = "tapubkey.pem";

// The longest texts the service takes, in characters.
constexpr size_t kNameWidth = 100, kNumberWidth = 60, kTaxIDWidth = 20, kDetailWidth = 100, kCityWidth = 50,
                 kDescriptionWidth = 200, kUnitWidth = 20;

// A text as the service reads it: UTF-8, at most `width` characters, never a character cut in two.
std::string ServiceText(const std::string& text, size_t width)
{
    std::string utf8 = IsQuorinUTF8() ? text : Latin1ToUtf8(text);
    size_t characters = 0;
    for (size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
            continue;
        if (characters++ == width)
            return utf8.substr(0, at);
    }
    return utf8;
}

// A text of the service in the program's character set.
std::string ProgramText(const char* utf8) { return IsQuorinUTF8() ? utf8 : Utf8ToLatin1(utf8); }

bool Digits(const std::string& text, size_t at, size_t count)
{
    for (size_t i = at; i < at + count; ++i)
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// An address as the service takes it: the postal code only in its "dddd-ddd" form (the start of
// the third line), the country only when it is Portugal, the one country the service knows.
struct ServiceAddress {
    std::string detail, city, postalCode, country;

    explicit ServiceAddress(const MovementAddress& address)
        : detail(ServiceText(address.line1, kDetailWidth)), city(ServiceText(address.line2, kCityWidth))
    {
        const std::string& code = address.line3;
        if (Digits(code, 0, 4) && code.size() >= 8 && code[4] == '-' && Digits(code, 5, 3))
            postalCode = code.substr(0, 8);
        if (strcmp_no_case(address.country.c_str(), "PT") == 0 ||
            strcmp_no_case(address.country.c_str(), "Portugal") == 0)
            country = "PT";
    }
    KelmTransportAddress View() const { return {detail.c_str(), city.c_str(), postalCode.c_str(), country.c_str()}; }
};

struct ServiceLine {
    std::string description, quantity, unit, unitPrice;
};

// The request's texts, alive for the call; the movement the library reads points into them.
struct Request {
    std::string taxNumber, companyName, documentNumber, movementDate, partyTaxID, partyName, startTime;
    std::vector<ServiceAddress> addresses;   // company, party, to, from
    std::vector<ServiceLine> lines;
    std::vector<KelmTransportLine> lineViews;

    Request(CSysCompany& company, const StockMovement& movement)
        : companyName(ServiceText(company.GetStr("cmp_name"), kNameWidth)),
          documentNumber(ServiceText(movement.documentNumber, kNumberWidth)),
          movementDate(movement.movementDate.GetY4MD()),
          partyTaxID(ServiceText(movement.partyTaxID, kTaxIDWidth)),
          partyName(ServiceText(movement.partyName, kNameWidth)),
          startTime(movement.movementStartTime)
    {
        for (const char* c = company.GetStr("cmp_taxid"); *c; ++c)
            if (std::isdigit(static_cast<unsigned char>(*c)))
                taxNumber += *c;
        const MovementAddress companyAddress = {company.GetStr("cmp_adr_1"), company.GetStr("cmp_adr_2"),
                                          company.GetStr("cmp_adr_3"), company.GetStr("cmp_country")};
        for (const MovementAddress* address : {&companyAddress, &movement.partyAddress, &movement.addressTo,
                                               &movement.addressFrom})
            addresses.emplace_back(*address);
        for (const MovementLine& line : movement.lines)
            lines.push_back({ServiceText(line.description, kDescriptionWidth), line.quantity.ToString(-1),
                             ServiceText(line.unit, kUnitWidth), line.unitPrice.ToString(-1)});
        for (const ServiceLine& line : lines)
            lineViews.push_back(
                {line.description.c_str(), line.quantity.c_str(), line.unit.c_str(), line.unitPrice.c_str()});
    }

    KelmTransportMovement View(const StockMovement& movement) const
    {
        const bool customer = movement.side != 's';
        return {taxNumber.c_str(),
                companyName.c_str(),
                addresses[0].View(),
                documentNumber.c_str(),
                movement.movementStatus.c_str(),
                movementDate.c_str(),
                movement.movementType.c_str(),
                customer ? partyTaxID.c_str() : nullptr,
                customer ? nullptr : partyTaxID.c_str(),
                addresses[1].View(),
                partyName.c_str(),
                addresses[2].View(),
                addresses[3].View(),
                startTime.c_str(),
                lineViews.data(),
                lineViews.size()};
    }
};

// One failure, reported once: into the caller's text when there is one, else in the error list.
bool Fail(std::string* error, const char* form, const std::string& reason)
{
    std::string text = std::string(form) + ": " + reason;
    if (error)
        AppendSentence(*error, text.c_str());
    else
        TrackError(errInvalidInput, "%s", text.c_str());
    return false;
}

constexpr const char* kContextForm = "SSL-Context";
constexpr const char* kCallForm = "SOAP ERROR";

}  // namespace

TransportDeadlines& TransportCallDeadlines()
{
    static TransportDeadlines deadlines;
    return deadlines;
}

bool sendDocumentByWebservice(CKelmDoc& doc, std::string* error)
{
    const EntTypeEnum letter = doc.GetEntType();
    const unsigned long id = doc.GetRFI();
    CMyDB own;
    CDocHead head(nullptr, letter);
    head.SetDatabase(own);
    if (id == 0 || !head.RowLoad(id))
        return Fail(error, kCallForm, "the document #" + std::to_string(id) + " is not stored");
    auto header = std::make_unique<dhd_stru>();   // large (its notes): not on the stack
    head.GetData(*header);
    StockMovement movement;
    if (!GetStockMovement(letter, *header, movement))
        return Fail(error, kCallForm, "the movement of goods of the document cannot be read");
    if (movement.lines.empty())
        return Fail(error, kCallForm, "the document has no line of goods to communicate");

    CSysCompany* company = GetCompany();
    if (!company)
        return Fail(error, kCallForm, "no company record");
    const char* host = GetSysConfig(kHostSetting);
    if (!host || !*host)
        return Fail(error, kCallForm, std::string("the setting ") + kHostSetting + " names no host");
    std::string password;
    if (!company->GetWebServiceSecret("cmp_ta_pw", password))
        return Fail(error, kContextForm, "the service password cannot be read");
    const KelmNetClients* clients = NetClients();
    if (!clients)
        return Fail(error, kCallForm, NetClientsMissingReason());

    const std::string user = company->GetStr("cmp_ta_user");
    const TransportDeadlines& deadlines = TransportCallDeadlines();
    const KelmTransportSession session = {host, kKeyFile, password.c_str(), kAuthoritiesFile, kServiceCertificate,
                                          user.c_str(), password.c_str(), deadlines.connect, deadlines.send,
                                          deadlines.receive};
    const Request request(*company, movement);
    const KelmTransportMovement sent = request.View(movement);
    KelmTransportAnswer answer;
    clients->transport.send(&session, &sent, &answer);

    if (answer.outcome == kelmTransportNoContext)
        return Fail(error, kContextForm, ProgramText(answer.failure));
    if (answer.outcome != kelmTransportAnswered)
        return Fail(error, kCallForm, ProgramText(answer.failure));
    if (answer.returnCode != 0)
        return Fail(error, kCallForm,
                    "ReturnCode " + std::to_string(answer.returnCode) + ": " + ProgramText(answer.returnMessage));

    // The code goes into the signature row; a kind without one has no place for it.
    const std::string code = ProgramText(answer.docCode);
    if (code.empty())
        return true;
    CMyDB* db = GetDatabase();
    if (!db || !db->Execute("UPDATE doc_%c_dsg SET dsg_idcode='%s' WHERE dsg_dhd=%lu", static_cast<char>(letter),
                            db->EscapeSQLString(code).c_str(), id)) {
        if (error)
            AppendSentence(*error, ("the service's code " + code + " could not be stored").c_str());
        return false;
    }
    return true;
}
