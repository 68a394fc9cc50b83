// The tax authority's transport-document service as the tests meet it: a TLS server generated from
// the same WSDL as the client, bound to the loopback interface, that requires a client certificate,
// opens the login as the service does (the key from the Nonce with the service's private key, then
// Password and Created with that key), reads the body in strict XML mode and checks what strict
// mode cannot (dates, decimals, postal codes), then answers as told.
//
//   transport_server FOLDER MODE[@CERTIFICATE]...
//     FOLDER       holds the server certificates (server.pem unless a mode names another: key and
//                  certificate), clients.pem (the authority that issued the client certificates)
//                  and authority.key (the service's RSA private key)
//     MODE         one per connection, in order:
//                  accept:CODE          ReturnCode 0 and ATDocCodeID CODE
//                  refuse:CODE:MESSAGE  ReturnCode CODE and ReturnMessage MESSAGE
//                  malformed            an answer that is not XML to the end
//                  silent               no answer; waits until the client gives up
//   It stops after the last connection, or when none comes for 20 s. The login it accepts:
//   TRANSPORT_USER and TRANSPORT_PASSWORD of its environment.
//
// It writes "port N" first, then for each connection what it found: "login ok" or "login refused:
// ...", one "element PATH=VALUE" per element received (never the login's texts), "answered MODE",
// or "refused: ..." when the request was not read. Last comes "served N".
#include "soapdocumentosTransporteBindingService.h"
#include "documentosTransporteBinding.nsmap"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <poll.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string g_folder;
std::string g_mode;   // of the connection being served
constexpr int kCreatedWindowSeconds = 300;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool Base64(const std::string& text, Bytes& bytes)
{
    bytes.assign(text.size(), 0);
    int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
    if (length < 0 || text.size() % 4 != 0)
        return false;
    std::size_t padding = text.size() >= 2 ? (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=') : 0;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return true;
}

bool RsaDecrypt(const Bytes& sealed, Bytes& clear)
{
    std::string path = g_folder + "/authority.key";
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "r"), std::fclose);
    if (!file)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        key ? EVP_PKEY_CTX_new(key.get(), nullptr) : nullptr, EVP_PKEY_CTX_free);
    std::size_t length = 0;
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_decrypt(context.get(), nullptr, &length, sealed.data(), sealed.size()) != 1)
        return false;
    clear.assign(length, 0);
    if (EVP_PKEY_decrypt(context.get(), clear.data(), &length, sealed.data(), sealed.size()) != 1)
        return false;
    clear.resize(length);
    return true;
}

bool AesDecrypt(const Bytes& key, const std::string& text, std::string& clear)
{
    Bytes sealed;
    if (key.size() != 16 || !Base64(text, sealed))
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes out(sealed.size() + 16);
    int written = 0, last = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_DecryptUpdate(context.get(), out.data(), &written, sealed.data(), static_cast<int>(sealed.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return false;
    clear.assign(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written + last));
    return true;
}

// "" when the login is the one expected, else why not.
std::string CheckLogin(struct soap* soap)
{
    if (!soap->header || !soap->header->wss__Security)
        return "no security header";
    const auto& token = soap->header->wss__Security->UsernameToken;
    const char* user = std::getenv("TRANSPORT_USER");
    const char* password = std::getenv("TRANSPORT_PASSWORD");
    if (!user || token.Username != user)
        return "unknown user";
    Bytes sealedKey, key;
    if (!Base64(token.Nonce, sealedKey) || !RsaDecrypt(sealedKey, key) || key.size() != 16)
        return "the nonce does not open with the service's key";
    std::string clearPassword, created;
    if (!AesDecrypt(key, token.Password, clearPassword) || !password || clearPassword != password)
        return "wrong password";
    if (!AesDecrypt(key, token.Created, created))
        return "the creation time does not open";
    tm when{};
    int milliseconds = -1;
    char zone = 0;
    if (std::sscanf(created.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &when.tm_year, &when.tm_mon, &when.tm_mday,
                    &when.tm_hour, &when.tm_min, &when.tm_sec, &milliseconds, &zone) != 8 ||
        zone != 'Z' || created.size() != 24)
        return "the creation time is not yyyy-mm-ddThh:mm:ss.mmmZ: " + created;
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    long apart = static_cast<long>(std::time(nullptr) - timegm(&when));
    if (apart > kCreatedWindowSeconds || apart < -kCreatedWindowSeconds)
        return "the creation time is " + std::to_string(apart) + " s away";
    return "";
}

// What strict mode leaves to the application: the texts that must parse.
std::string CheckValues(const ns1__StockMovement& m)
{
    static const std::regex date("[0-9]{4}-[0-9]{2}-[0-9]{2}");
    static const std::regex dateTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}");
    static const std::regex decimal("-?[0-9]+(\\.[0-9]+)?");
    static const std::regex postalCode("[0-9]{4}-[0-9]{3}");
    if (m.TaxRegistrationNumber < 100000000 || m.TaxRegistrationNumber > 999999999)
        return "TaxRegistrationNumber";
    if (!std::regex_match(m.MovementDate, date))
        return "MovementDate";
    if (!std::regex_match(m.MovementStartTime, dateTime))
        return "MovementStartTime";
    for (const ns1__Line* line : m.Line)
        if (!std::regex_match(line->Quantity, decimal) || !std::regex_match(line->UnitPrice, decimal))
            return "Line decimals";
    for (const ns1__Address* address : {m.CompanyAddress, m.CustomerAddress, m.AddressTo, m.AddressFrom})
        if (address && address->PostalCode && !std::regex_match(*address->PostalCode, postalCode))
            return "PostalCode";
    return "";
}

void Element(const std::string& path, const std::string& value) { Say("element " + path + "=" + value); }
void Element(const std::string& path, const std::string* value)
{
    if (value)
        Element(path, *value);
}

void Address(struct soap* soap, const std::string& name, const ns1__Address* address)
{
    if (!address)
        return;
    Element(name, std::string());
    Element(name + "/Addressdetail", address->Addressdetail);
    Element(name + "/City", address->City);
    Element(name + "/PostalCode", address->PostalCode);
    if (address->Country)
        Element(name + "/Country", soap_ns1__Country2s(soap, *address->Country));
}

void Report(struct soap* soap, const ns1__StockMovement& m)
{
    Element("TaxRegistrationNumber", std::to_string(m.TaxRegistrationNumber));
    Element("CompanyName", m.CompanyName);
    Address(soap, "CompanyAddress", m.CompanyAddress);
    Element("DocumentNumber", m.DocumentNumber);
    Element("ATDocCodeID", m.ATDocCodeID);
    Element("MovementStatus", soap_ns1__MovementStatus2s(soap, m.MovementStatus));
    Element("MovementDate", m.MovementDate);
    Element("MovementType", soap_ns1__MovementType2s(soap, m.MovementType));
    if (m.__union_StockMovement == SOAP_UNION__ns1__union_StockMovement_CustomerTaxID)
        Element("CustomerTaxID", m.union_StockMovement.CustomerTaxID);
    if (m.__union_StockMovement == SOAP_UNION__ns1__union_StockMovement_SupplierTaxID)
        Element("SupplierTaxID", m.union_StockMovement.SupplierTaxID);
    Address(soap, "CustomerAddress", m.CustomerAddress);
    Element("CustomerName", m.CustomerName);
    Address(soap, "AddressTo", m.AddressTo);
    Address(soap, "AddressFrom", m.AddressFrom);
    Element("MovementEndTime", m.MovementEndTime);
    Element("MovementStartTime", m.MovementStartTime);
    Element("VehicleID", m.VehicleID);
    for (const ns1__Line* line : m.Line) {
        Element("Line", std::string());
        Element("Line/ProductDescription", line->ProductDescription);
        Element("Line/Quantity", line->Quantity);
        Element("Line/UnitOfMeasure", line->UnitOfMeasure);
        Element("Line/UnitPrice", line->UnitPrice);
    }
}

// Writes an answer whose tags do not match: an accepted code that no reader may take.
int AnswerMalformed(struct soap* soap)
{
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"" SOAP_NAMESPACE_OF_ns1 "\">"
        "<SOAP-ENV:Body><ns1:envioDocumentoTransporteResponseElem><ResponseStatus><ReturnCode>0</ReturnCode>"
        "</ResponseStatus><ATDocCodeID>MALFORMED</ResponseStatus></ns1:envioDocumentoTransporteResponseElem>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    soap->fsend(soap, reply.data(), reply.size());
    return SOAP_STOP;
}

// Says nothing until the client closes the connection (bounded, should the client never do so).
int StaySilent(struct soap* soap)
{
    pollfd waiting{soap->socket, POLLIN, 0};
    poll(&waiting, 1, 20000);
    return SOAP_STOP;
}

}  // namespace

int documentosTransporteBindingService::envioDocumentoTransporte(ns1__StockMovement* request,
                                                                  ns1__StockMovementResponse& response)
{
    std::string refused = CheckLogin(soap);
    if (!refused.empty()) {
        Say("login refused: " + refused);
        return soap_senderfault("Login refused", nullptr);
    }
    Say("login ok");
    if (!request)
        return soap_senderfault("No request", nullptr);
    Report(soap, *request);
    std::string wrong = CheckValues(*request);
    if (!wrong.empty()) {
        Say("refused: invalid " + wrong);
        return soap_senderfault(("Invalid value of " + wrong).c_str(), nullptr);
    }
    Say("answered " + g_mode.substr(0, g_mode.find(':')));
    if (g_mode == "malformed")
        return AnswerMalformed(soap);
    if (g_mode == "silent")
        return StaySilent(soap);

    ns1__ResponseStatus* status = soap_new_ns1__ResponseStatus(soap);
    response.ResponseStatus.push_back(status);
    std::size_t colon = g_mode.find(':');
    std::string rest = colon == std::string::npos ? "" : g_mode.substr(colon + 1);
    if (g_mode.rfind("accept:", 0) == 0) {
        status->ReturnCode = 0;
        status->ReturnMessage = soap_new_std__string(soap);
        *status->ReturnMessage = "Documento comunicado com sucesso";
        response.DocumentNumber = soap_new_std__string(soap);
        *response.DocumentNumber = request->DocumentNumber;
        response.ATDocCodeID = soap_new_std__string(soap);
        *response.ATDocCodeID = rest;
        return SOAP_OK;
    }
    std::size_t second = rest.find(':');
    status->ReturnCode = std::atoi(rest.substr(0, second).c_str());
    status->ReturnMessage = soap_new_std__string(soap);
    *status->ReturnMessage = second == std::string::npos ? "" : rest.substr(second + 1);
    return SOAP_OK;
}

namespace {

// A service on the TLS context of one server certificate.
std::unique_ptr<documentosTransporteBindingService> Service(const std::string& certificate)
{
    auto service = std::make_unique<documentosTransporteBindingService>(SOAP_C_UTFSTRING | SOAP_XML_STRICT);
    service->soap->accept_timeout = 20;
    service->soap->recv_timeout = 10;
    service->soap->send_timeout = 10;
    const std::string clients = g_folder + "/clients.pem";
    if (soap_ssl_server_context(service->soap, SOAP_SSL_REQUIRE_CLIENT_AUTHENTICATION,
                                (g_folder + "/" + certificate).c_str(), nullptr, clients.c_str(), nullptr, nullptr,
                                nullptr, nullptr) != SOAP_OK) {
        service->soap_print_fault(stderr);
        return nullptr;
    }
    return service;
}

// Serves one connection accepted on another service's socket.
void Serve(documentosTransporteBindingService& service, SOAP_SOCKET connection)
{
    service.soap->socket = connection;
    char fault[512];
    if (service.ssl_accept() != SOAP_OK) {
        Say(std::string("refused: ") + service.soap_sprint_fault(fault, sizeof fault));
    } else if (int result = service.serve(); result != SOAP_OK && result != SOAP_STOP) {
        std::string text = service.soap_sprint_fault(fault, sizeof fault);
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        Say("refused: " + text);
    }
    service.destroy();
    soap_closesock(service.soap);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: transport_server FOLDER MODE[@CERTIFICATE]...\n");
        return 2;
    }
    g_folder = argv[1];
    soap_ssl_init();
    std::map<std::string, std::unique_ptr<documentosTransporteBindingService>> services;
    auto& listener = services["server.pem"] = Service("server.pem");
    if (!listener || !soap_valid_socket(listener->bind("127.0.0.1", 0, 4))) {
        if (listener)
            listener->soap_print_fault(stderr);
        return 1;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(listener->soap->master, reinterpret_cast<sockaddr*>(&address), &length);
    Say("port " + std::to_string(ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)));

    int served = 0;
    for (int i = 2; i < argc; ++i) {
        std::string mode = argv[i];
        std::size_t at = mode.find('@');
        const std::string certificate = at == std::string::npos ? "server.pem" : mode.substr(at + 1);
        g_mode = mode.substr(0, at);
        auto& service = services[certificate];
        if (!service && !(service = Service(certificate)))
            return 1;
        SOAP_SOCKET connection = listener->accept();
        if (!soap_valid_socket(connection))
            break;
        listener->soap->socket = SOAP_INVALID_SOCKET;   // the connection belongs to its service now
        ++served;
        Serve(*service, connection);
    }
    Say("served " + std::to_string(served));
    return 0;
}
