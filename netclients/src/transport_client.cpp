// The transport-document client: one call of the tax authority's service per movement, over TLS
// with the client certificate the authority issued, the server's certificate checked against the
// trusted authorities and the host name, and deadlines on connect, send and receive (gSOAP waits
// without end by default, and the caller's request would hang with it).
//
// The stubs are generated at build time from wsdl/transport_documents.wsdl, whose target namespace
// and SOAP action are the service's fixed text; the host setting only picks where to connect.
// gSOAP's debug log stays off (it would write the envelope, login included, to files).
#include "entry_points.h"
#include "transport_login.h"

#include "soapdocumentosTransporteBindingProxy.h"
#include "documentosTransporteBinding.nsmap"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#if defined(SOAP_DEBUG) || defined(DEBUG)
#error "gSOAP's debug log writes every envelope, the login included: build without it"
#endif

namespace {

constexpr const char* kServicePath = "/sgdtws/documentosTransporte";
constexpr const char* kDefaultPort = "401";

bool Given(const char* text) { return text && *text; }

// Copies a text into an answer field, cut at a character boundary when it does not fit.
template <std::size_t N>
void CopyOut(char (&field)[N], const std::string& text)
{
    std::size_t length = std::min(text.size(), N - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// "https://name:port/path" from "name" or "name:port"; false for anything else (a scheme, a path,
// a user, blanks), so that the setting can only choose the host.
bool Endpoint(const char* host, std::string& endpoint)
{
    std::string text = host ? host : "";
    std::size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    std::string port = colon == std::string::npos ? kDefaultPort : text.substr(colon + 1);
    auto nameCharacter = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
    auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (name.empty() || !std::all_of(name.begin(), name.end(), nameCharacter) || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), digit))
        return false;
    endpoint = "https://" + name + ":" + port + kServicePath;
    return true;
}

// The fault of the last call in one line: its text, then its detail.
std::string FaultText(documentosTransporteBindingProxy& proxy)
{
    soap_set_fault(proxy.soap);   // a transport failure has a code only until it is given its text
    const char* text = proxy.soap_fault_string();
    const char* detail = proxy.soap_fault_detail();
    std::string fault = Given(text) ? text : "SOAP error " + std::to_string(proxy.soap->error);
    if (Given(detail))
        fault += std::string(": ") + detail;
    std::replace_if(fault.begin(), fault.end(), [](unsigned char c) { return c < ' '; }, ' ');
    return fault;
}

std::string* Text(struct soap* soap, const char* value)
{
    if (!Given(value))
        return nullptr;
    std::string* text = soap_new_std__string(soap);
    *text = value;
    return text;
}

bool AnyOf(const KelmTransportAddress& address)
{
    return Given(address.detail) || Given(address.city) || Given(address.postalCode) || Given(address.country);
}

// The address element; null for an optional address without any value. False when the country is
// not one the service knows.
bool Address(struct soap* soap, const KelmTransportAddress& address, bool always, ns1__Address*& element)
{
    element = nullptr;
    if (!always && !AnyOf(address))
        return true;
    element = soap_new_ns1__Address(soap);
    element->Addressdetail = Text(soap, address.detail);
    element->City = Text(soap, address.city);
    element->PostalCode = Text(soap, address.postalCode);
    if (!Given(address.country))
        return true;
    element->Country = static_cast<ns1__Country*>(soap_malloc(soap, sizeof(ns1__Country)));
    return element->Country && soap_s2ns1__Country(soap, address.country, element->Country) == SOAP_OK;
}

// The request of the movement, in the call's memory; null with the reason when a value cannot be
// one of the service's.
ns1__StockMovement* Request(struct soap* soap, const KelmTransportMovement& movement, std::string& reason)
{
    ns1__StockMovement* request = soap_new_ns1__StockMovement(soap);
    const char* number = Given(movement.taxRegistrationNumber) ? movement.taxRegistrationNumber : "";
    char* end = nullptr;
    long taxNumber = std::strtol(number, &end, 10);
    if (!*number || *end || taxNumber < 100000000 || taxNumber > 999999999) {
        reason = std::string("the company's tax number \"") + number + "\" is not a number of nine digits";
        return nullptr;
    }
    request->TaxRegistrationNumber = static_cast<int>(taxNumber);
    request->CompanyName = Given(movement.companyName) ? movement.companyName : "";
    request->DocumentNumber = Given(movement.documentNumber) ? movement.documentNumber : "";
    request->MovementDate = Given(movement.movementDate) ? movement.movementDate : "";
    if (soap_s2ns1__MovementStatus(soap, movement.movementStatus, &request->MovementStatus) != SOAP_OK ||
        soap_s2ns1__MovementType(soap, movement.movementType, &request->MovementType) != SOAP_OK) {
        reason = "the movement's status or type is not one the service knows";
        return nullptr;
    }
    if (Given(movement.customerTaxID)) {
        request->__union_StockMovement = SOAP_UNION__ns1__union_StockMovement_CustomerTaxID;
        request->union_StockMovement.CustomerTaxID = Text(soap, movement.customerTaxID);
    } else if (Given(movement.supplierTaxID)) {
        request->__union_StockMovement = SOAP_UNION__ns1__union_StockMovement_SupplierTaxID;
        request->union_StockMovement.SupplierTaxID = Text(soap, movement.supplierTaxID);
    }
    if (!Address(soap, movement.companyAddress, true, request->CompanyAddress) ||
        !Address(soap, movement.customerAddress, false, request->CustomerAddress) ||
        !Address(soap, movement.addressTo, false, request->AddressTo) ||
        !Address(soap, movement.addressFrom, true, request->AddressFrom)) {
        reason = "an address names a country the service does not know";
        return nullptr;
    }
    request->CustomerName = Text(soap, movement.customerName);
    request->MovementStartTime = Given(movement.movementStartTime) ? movement.movementStartTime : "";
    for (std::size_t i = 0; i < movement.lineCount; ++i) {
        const KelmTransportLine& line = movement.lines[i];
        ns1__Line* element = soap_new_ns1__Line(soap);
        element->ProductDescription = Given(line.description) ? line.description : "";
        element->Quantity = Given(line.quantity) ? line.quantity : "";
        element->UnitOfMeasure = Given(line.unit) ? line.unit : "";
        element->UnitPrice = Given(line.unitPrice) ? line.unitPrice : "";
        request->Line.push_back(element);
    }
    return request;
}

void TakeAnswer(const ns1__StockMovementResponse& response, KelmTransportAnswer& answer)
{
    answer.outcome = kelmTransportAnswered;
    // A refusal may come with several statuses; the first that is not 0 tells why.
    const ns1__ResponseStatus* told = nullptr;
    for (const ns1__ResponseStatus* status : response.ResponseStatus)
        if (status && (!told || (told->ReturnCode == 0 && status->ReturnCode != 0)))
            told = status;
    answer.returnCode = told ? told->ReturnCode : 0;
    if (told && told->ReturnMessage)
        CopyOut(answer.returnMessage, *told->ReturnMessage);
    if (response.ATDocCodeID)
        CopyOut(answer.docCode, *response.ATDocCodeID);
}

void Send(const KelmTransportSession* session, const KelmTransportMovement* movement, KelmTransportAnswer* answer)
{
    *answer = KelmTransportAnswer{};
    static std::once_flag tlsReady;
    std::call_once(tlsReady, [] { soap_ssl_init(); });

    // The proxy's destructor ends the call: objects, temporary data, the connection and the TLS
    // context go whatever happened. The answer is read strictly: a lenient reader takes a code out
    // of an answer whose tags do not even match.
    documentosTransporteBindingProxy proxy(SOAP_C_UTFSTRING | SOAP_XML_STRICT, SOAP_C_UTFSTRING);
    proxy.soap->connect_timeout = session->connectSeconds;
    proxy.soap->send_timeout = session->sendSeconds;
    proxy.soap->recv_timeout = session->receiveSeconds;
    proxy.soap->socket_flags = MSG_NOSIGNAL;

    answer->outcome = kelmTransportNoContext;
    if (soap_ssl_client_context(proxy.soap, SOAP_SSL_DEFAULT, session->keyFile, session->keyPassword,
                                session->caFile, nullptr, nullptr) != SOAP_OK) {
        CopyOut(answer->failure, FaultText(proxy));
        return;
    }
    SealedLogin login;
    std::string reason;
    if (!SealLogin(session->authorityCertificate, session->password ? session->password : "", login, reason)) {
        CopyOut(answer->failure, reason);
        return;
    }

    answer->outcome = kelmTransportCallFailed;
    std::string endpoint;
    if (!Endpoint(session->host, endpoint)) {
        CopyOut(answer->failure, std::string("the service host \"") + (session->host ? session->host : "") +
                                     "\" is not a host name with an optional port");
        return;
    }
    ns1__StockMovement* request = Request(proxy.soap, *movement, reason);
    if (!request) {
        CopyOut(answer->failure, reason);
        return;
    }
    _wss__Security* security = soap_new__wss__Security(proxy.soap);
    security->UsernameToken.Username = session->user ? session->user : "";
    security->UsernameToken.Password = login.password;
    security->UsernameToken.Nonce = login.nonce;
    security->UsernameToken.Created = login.created;
    proxy.soap_header(security);

    ns1__StockMovementResponse response;
    if (proxy.envioDocumentoTransporte(endpoint.c_str(), nullptr, request, response) != SOAP_OK) {
        CopyOut(answer->failure, FaultText(proxy));
        return;
    }
    TakeAnswer(response, *answer);
}

}  // namespace

const KelmTransportEntryPoints kTransportEntryPoints = {Send};
