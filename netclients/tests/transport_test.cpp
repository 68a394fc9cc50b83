// The transport-document client through the library's table of entry points, against the stand-in
// service on the loopback interface: the login the service opens, the body its strict reading
// accepts, optional elements left out, and the failures before and during the call.
#include "netclients.h"
#include "netclientsloader.h"

#include "transport_test_service.h"
#include "test_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Longer than 99 characters, with the characters a careless encoding would break.
const std::string kPassword = "Senha de teste com mais de noventa e nove caracteres & <marcas> para ver que nada a corta "
                              "pelo caminho!";
const std::string kUser = "500000000/1";
// The literal is split because a hex escape takes every hex digit that follows: unsplit, the "ca"
// of "car" would become part of \xBA. The & and < need escaping in XML.
const std::string kSugar = "A\xC3\xA7\xC3\xBA" "car & <Co>";   // UTF-8

class TransportClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Guards the constant itself: a shorter password would still pass the tests but no longer
        // cover the long case.
        ASSERT_GT(kPassword.size(), 99u);
        const KelmNetClients* clients = NetClients();
        ASSERT_NE(clients, nullptr) << NetClientsMissingReason();
        m_send = clients->transport.send;
        std::string error;
        ASSERT_TRUE(MakeTransportFiles(m_folder.Path(), kPassword, error)) << error;
        m_keyFile = m_folder / "keyfile.pem";
        m_caFile = m_folder / "cacerts.pem";
        m_serviceCertificate = m_folder / "tapubkey.pem";
    }

    // The session holds bare pointers, so the host is first copied into m_host, which outlives the
    // argument. A second call overwrites m_host, so an earlier session must not be used after it.
    KelmTransportSession Session(const std::string& host)
    {
        m_host = host;
        // kPassword serves twice, as the password of the key file and as that of the login; tests
        // change one without the other through the session's fields.
        return {m_host.c_str(), m_keyFile.c_str(), kPassword.c_str(), m_caFile.c_str(), m_serviceCertificate.c_str(),
                kUser.c_str(), kPassword.c_str(), 10, 10, 10};
    }
    // The server compares the login it decrypts with these two variables, so they must match what
    // Session() sends.
    static Environment Login() { return {{"TRANSPORT_USER", kUser}, {"TRANSPORT_PASSWORD", kPassword}}; }
    // One mode means the server takes one connection, so each test that uses it makes a single
    // call.
    std::unique_ptr<TransportTestServer> Server(const std::string& mode)
    {
        auto server = std::make_unique<TransportTestServer>(KELM_TRANSPORT_SERVER, m_folder.Path(),
                                                            std::vector<std::string>{mode}, Login());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(server->Started()) << server->Problem();
        return server;
    }

    // Null until SetUp has found the library's table.
    void (*m_send)(const KelmTransportSession*, const KelmTransportMovement*, KelmTransportAnswer*) = nullptr;
    TempFolder m_folder;
    // These strings back the pointers in the session and must not change while one is in use.
    std::string m_host, m_keyFile, m_caFile, m_serviceCertificate;
};

// At namespace scope because FullMovement returns a pointer to it; a local array would be gone by
// then. It must stay below kSugar, whose c_str() is taken when the array is initialised.
const KelmTransportLine kLines[] = {
    {kSugar.c_str(), "2.00000", "KG", "1.50000"},
    {"Parafuso", "10.00000", "UN", "0.10000"},
};

// Every element filled.
KelmTransportMovement FullMovement()
{
    // The values go by position, so their order must follow the struct's declaration. The closing
    // 2 is the number of entries in kLines and changes with it.
    return {"500000000",
            "Empresa de Teste, Lda",
            {"Rua da Empresa 1", "Lisboa", "1000-001", "PT"},
            "Tc GT/7",
            "N",
            "2026-05-07",
            "GR",
            "123456789",
            nullptr,
            {"Rua do Cliente 1", "Porto", "4000-001", "PT"},
            "Cliente Um",
            {"Armazem do Cliente", "Braga", "4700-001", "PT"},
            {"Armazem 1", "Lisboa", "1000-001", "PT"},
            "2026-05-07T08:09:10",
            kLines,
            2};
}

// The added newline makes the value match to its end: "element Line/Quantity=10.0" is not found in
// a report that says 10.00000. The start of the line is not checked.
bool Has(const std::string& report, const std::string& line) { return report.find(line + "\n") != std::string::npos; }

}  // namespace

TEST_F(TransportClient, TheServiceOpensTheLoginAndReadsEveryElement)
{
    // The server comes first, since the session needs the host it reports.
    auto server = Server("accept:ATDOC-0001");
    KelmTransportSession session = Session(server->Host());
    KelmTransportMovement movement = FullMovement();
    KelmTransportAnswer answer;
    m_send(&session, &movement, &answer);
    const std::string& report = server->Report();

    EXPECT_EQ(answer.outcome, kelmTransportAnswered) << answer.failure << "\n" << report;
    EXPECT_EQ(answer.returnCode, 0);
    EXPECT_STREQ(answer.docCode, "ATDOC-0001");
    EXPECT_TRUE(Has(report, "login ok")) << report;
    // The quantity 10.00000 belongs to the second line and the unit KG to the first, so together
    // they show that both lines arrived.
    for (const char* line : {"element TaxRegistrationNumber=500000000", "element CompanyName=Empresa de Teste, Lda",
                             "element CompanyAddress/PostalCode=1000-001", "element DocumentNumber=Tc GT/7",
                             "element MovementStatus=N", "element MovementDate=2026-05-07", "element MovementType=GR",
                             "element CustomerTaxID=123456789", "element CustomerAddress/City=Porto",
                             "element CustomerName=Cliente Um", "element AddressTo/Addressdetail=Armazem do Cliente",
                             "element AddressFrom/Country=PT", "element MovementStartTime=2026-05-07T08:09:10",
                             "element Line/Quantity=10.00000", "element Line/UnitOfMeasure=KG", "answered accept"})
        EXPECT_TRUE(Has(report, line)) << line << "\n" << report;
    // The server prints the text after parsing it, so a match proves that the accents and the
    // escaped & and < survived the whole way.
    EXPECT_TRUE(Has(report, "element Line/ProductDescription=" + kSugar)) << report;
    EXPECT_EQ(report.find(kPassword), std::string::npos);
}

// Every text type of the service needs a character: an optional value that is empty is not sent,
// and an address without any value is not sent at all.
TEST_F(TransportClient, OptionalElementsWithoutAValueAreLeftOut)
{
    auto server = Server("accept:ATDOC-0002");
    KelmTransportSession session = Session(server->Host());
    KelmTransportMovement movement = FullMovement();
    // Empty and null values are mixed from here on, because both count as having no value.
    movement.customerTaxID = "";
    movement.customerName = nullptr;
    movement.customerAddress = {nullptr, "", nullptr, ""};
    // One filled field keeps the address; its empty fields must still go.
    movement.addressTo = {"", "Braga", nullptr, nullptr};
    movement.addressFrom = {"Armazem 1", "", "", ""};
    KelmTransportAnswer answer;
    m_send(&session, &movement, &answer);
    const std::string& report = server->Report();

    EXPECT_EQ(answer.outcome, kelmTransportAnswered) << answer.failure << "\n" << report;
    // Only the start of each line is searched for, without = or a value, so "element
    // CustomerAddress" also catches its children such as CustomerAddress/City. ATDocCodeID here is
    // the request's element: the code in the answer is not reported as an element.
    for (const char* absent : {"element CustomerTaxID", "element SupplierTaxID", "element CustomerName",
                               "element CustomerAddress", "element AddressTo/Addressdetail",
                               "element AddressFrom/City", "element AddressFrom/Country", "element ATDocCodeID",
                               "element MovementEndTime", "element VehicleID"})
        EXPECT_EQ(report.find(absent), std::string::npos) << absent << "\n" << report;
    // These two show that a partly filled address is still sent; the absences alone would also
    // hold if every address were dropped.
    EXPECT_TRUE(Has(report, "element AddressTo/City=Braga")) << report;
    EXPECT_TRUE(Has(report, "element AddressFrom/Addressdetail=Armazem 1")) << report;
}

// What the call cannot start without: the key (and its password), the trusted authorities, the
// service's certificate. Nothing is sent; the reason never holds the password.
TEST_F(TransportClient, WithoutItsFilesTheCallDoesNotStart)
{
    const std::string missing = m_folder / "missing.pem";
    // This file exists and is PEM, but holds a private key, so opening it succeeds and the failure
    // must come from its content.
    const std::string notACertificate = m_folder / "authority.key";
    // Each case spoils one value and keeps the others good, so the failure can be put down to that
    // value.
    struct Case {
        const char* what;
        std::string keyFile, keyPassword, caFile, serviceCertificate;
    } cases[] = {
        {"wrong key password", m_keyFile, "not the password", m_caFile, m_serviceCertificate},
        {"no key file", missing, kPassword, m_caFile, m_serviceCertificate},
        {"no authorities file", m_keyFile, kPassword, missing, m_serviceCertificate},
        {"no service certificate", m_keyFile, kPassword, m_caFile, missing},
        {"service certificate not one", m_keyFile, kPassword, m_caFile, notACertificate},
    };
    KelmTransportMovement movement = FullMovement();
    for (const Case& c : cases) {
        // The host has a valid form but no test server behind it. A call that wrongly went out
        // would end as kelmTransportCallFailed, which the outcome check below tells apart.
        KelmTransportSession session = Session("localhost:1");
        // The pointers go into the case's own strings, which live in the array beyond the call.
        session.keyFile = c.keyFile.c_str();
        session.keyPassword = c.keyPassword.c_str();
        session.caFile = c.caFile.c_str();
        session.authorityCertificate = c.serviceCertificate.c_str();
        KelmTransportAnswer answer;
        m_send(&session, &movement, &answer);
        EXPECT_EQ(answer.outcome, kelmTransportNoContext) << c.what << ": " << answer.failure;
        EXPECT_STRNE(answer.failure, "") << c.what;
        EXPECT_EQ(std::string(answer.failure).find(kPassword), std::string::npos) << c.what;
    }
}

// The setting chooses a host and a port, nothing else; the call does not start with anything else.
TEST_F(TransportClient, TheHostIsANameWithAnOptionalPort)
{
    KelmTransportMovement movement = FullMovement();
    // In order: nothing at all, a scheme, a path, a user, a colon without a port, a port with a
    // letter, a space, and a second colon.
    for (const char* host : {"", "https://localhost", "localhost/other/path", "user@localhost", "localhost:",
                             "localhost:40a", "local host", "localhost:401:1"}) {
        KelmTransportSession session = Session(host);
        KelmTransportAnswer answer;
        m_send(&session, &movement, &answer);
        EXPECT_EQ(answer.outcome, kelmTransportCallFailed) << host;
        // A failed connection gives the same outcome, so only this text shows that the host itself
        // was turned down.
        EXPECT_NE(std::string(answer.failure).find("is not a host name"), std::string::npos)
            << host << ": " << answer.failure;
    }
    // A name alone is a host (on the service's port): the call goes out, and fails to connect.
    KelmTransportSession session = Session("localhost");
    KelmTransportAnswer answer;
    m_send(&session, &movement, &answer);
    EXPECT_EQ(answer.outcome, kelmTransportCallFailed);
    // This needs a machine where nothing answers on the service's port. The different message
    // shows that the name passed the host check.
    EXPECT_NE(std::string(answer.failure).find("connect failed"), std::string::npos) << answer.failure;
}

// A login the service does not take comes back as its SOAP fault.
TEST_F(TransportClient, ARefusedLoginIsTheServicesFault)
{
    auto server = Server("accept:ATDOC-0003");
    KelmTransportSession session = Session(server->Host());
    // Only the login's password changes; keyPassword stays right, so the key file still opens and
    // the call reaches the server.
    session.password = "another password";
    KelmTransportMovement movement = FullMovement();
    KelmTransportAnswer answer;
    m_send(&session, &movement, &answer);
    const std::string& report = server->Report();

    EXPECT_EQ(answer.outcome, kelmTransportCallFailed);
    // The client is told only that the login was refused; that the password was the cause appears
    // in the server's report alone.
    EXPECT_NE(std::string(answer.failure).find("Login refused"), std::string::npos) << answer.failure;
    EXPECT_TRUE(Has(report, "login refused: wrong password")) << report;
    // The server checks the login before it looks at its mode, so the code ATDOC-0003 is never
    // sent.
    EXPECT_STREQ(answer.docCode, "");
}
