// Payment references against a loopback gateway started by the test: the request body and its order,
// the decrypted code kept out of the diagnostics log, the stored reply, each failure with its messages
// and nothing stored; and the "paymtgw" variable printed, on screen and for suppliers.
#include "print_world.h"

#include "loopback_gateway.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "secrets.h"
#include "session.h"
#include "sysconfig.h"
#include "test_text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using gateway_test::Http;
using gateway_test::LoopbackGateway;
using gateway_test::Reply;
using print_test::PrintTest;

// Expected messages are built through the same lookup as the code under test, so the comparisons
// hold in whatever language the test runs.
std::string T(const char* key) { return qvString2(nullptr, key); }

// A stored invoice, a configured gateway and the shipped payment snippets, made anew for each
// test. A test starts its own LoopbackGateway, points the configuration at it with UseGateway, and
// then lets Request ask for the reference of m_invoice.
class Gateway : public PrintTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up and before the configuration record is saved, so the key is
        // in place when the access code is stored and when it is read back. TearDown removes it
        // from the environment of the test process.
        setenv(kSecretKeySetting, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
        PrintTest::SetUp();
        // One line of two A1 at 10, taxed 23 % as the first line: 20 + 4.60 = 24.60, the amount
        // the tests expect in the request and the one Reply grants.
        m_invoice = Invoice({"2"});
        CEasypayGatewayConfig config;
        // Record 1 is loaded and changed, not added, so it must exist once the base set-up has
        // made the table. The code holds a plus sign and an ampersand on purpose: both have a
        // meaning in a form body and must arrive escaped.
        ASSERT_TRUE(config.RowLoad(1UL) && config.RowModify() && config.Set("epc_authcode", "Segredo+1&2") &&
                    config.Set("epc_cin", "CIN7") && config.Set("epc_user", "USER7") && config.RowSave())
            << ErrorText("|");
        CompanyProfile.Set("enable_epg", "1");
        // Has to follow the base set-up, which empties the www folder of the installation root.
        // The snippets come from the source tree, so the screen and print test runs on the shipped
        // ones.
        for (const char* name : {"auto_payments.html", "print_ref.html", "print_dds.html"})
            Write(std::string("www/includes/") + name,
                  ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        // The tests compare the whole error text, so nothing the set-up reported may remain in it.
        ClearErrors();
    }
    void TearDown() override
    {
        // Diagnostics mode and the environment outlive the fixture. They are reset here rather
        // than at the end of a test, because a failed ASSERT leaves the test early.
        SetDiagnosticsMode('0');
        unsetenv(kSecretKeySetting);
        PrintTest::TearDown();
    }
    void UseGateway(const std::string& address)
    {
        // The port is known once a LoopbackGateway has been constructed, so a test creates the
        // gateway first and calls this before Request.
        Sql("UPDATE easypay_config SET epc_apiurl='" + address + "' WHERE rfi=1");
    }
    bool Request()
    {
        // A new document for each call, so nothing kept in an earlier one can stand in for a fresh
        // request. True does not by itself mean a reference was stored: the answer is also true
        // when the gateway is switched off.
        CPrintableDocument doc(etCustomer, nullptr);
        EXPECT_TRUE(doc.LoadObject(m_invoice));
        return doc.generateEasypaymentRef();
    }
    std::string Stored() { return One("SELECT COUNT(*) FROM easypay_paymtgw"); }

    unsigned long m_invoice = 0;
};

TEST_F(Gateway, TheReferenceIsRequestedAndStored)
{
    // Switched on before the request, since the log checks below need the fields to be written.
    SetDiagnosticsMode('1');
    LoopbackGateway gateway(Http("200 OK", Reply("10611", "123456789")));
    UseGateway(gateway.Address());
    ASSERT_TRUE(Request()) << ErrorText("|");

    const std::string body = gateway.Body();
    const std::string language = GetLangID();
    // The body must start with exactly this text, which fixes the order of the first seven fields.
    // The code Segredo+1&2 appears as Segredo%2B1%262; unescaped, its ampersand would end the
    // field early.
    const std::string expected = "ep_cin=CIN7&ep_user=USER7&ep_entity=10611&s_code=Segredo%2B1%262&ep_language=" +
                                 language + "&ep_ref_type=auto&t_value=";
    EXPECT_EQ(body.find(expected), 0u) << body;
    // The language is sent a second time here, and the space of the document number FT 1 becomes
    // %20.
    const std::string rest = "&ep_language=" + language + "&ep_country=PT&t_key=FT%201&o_description=";
    EXPECT_NE(body.find(rest), std::string::npos) << body;
    // The match plus its length must reach the end of the body, so nothing may follow the empty
    // description.
    EXPECT_EQ(body.size(), body.find(rest) + rest.size()) << "eleven fields, the last empty";
    EXPECT_NE(body.find("&t_value=24.6"), std::string::npos) << body;

    // Finding ep_cin first shows that the fields did reach the log; without it the two absence
    // checks would also pass on an empty log. The search for Segredo stops before the plus sign,
    // so it catches the code both plain and escaped.
    const std::string log = ReadWholeFile(VarGet("fileLog"));
    EXPECT_NE(log.find("ep_cin"), std::string::npos) << "the fields are logged in diagnostics mode";
    EXPECT_EQ(log.find("s_code"), std::string::npos) << log;
    EXPECT_EQ(log.find("Segredo"), std::string::npos) << log;

    // The total is cast to DOUBLE so that it reads 24.6 whatever number of decimals the column
    // keeps.
    EXPECT_EQ(Rows("SELECT epg_dhd, epg_ent, epg_status, epg_message, epg_cin, epg_user, epg_epentity, epg_epref, "
                   "CAST(epg_total AS DOUBLE), epg_link FROM easypay_paymtgw"),
              Id(m_invoice) + "|" + Id(m_world.customer) +
                  "|ok0|new reference|CIN7|USER7|10611|123456789|24.6|https://gateway.example/r?x=1");
}

TEST_F(Gateway, FailuresStoreNothing)
{
    // The separator also follows the last message, so each expected text ends with one.
    const std::string couldNot = T("_sCould_not_get_the_ATM_code") + "|";
    const std::string notValid = T("_sThis_file_is_not_valid") + "|";
    struct {
        const char* what;
        std::string reply;
        std::string errors;
    } cases[] = {
        {"HTTP 500", Http("500 Internal Server Error", "<html>down</html>"), notValid + couldNot},
        {"no getautoMB", Http("200 OK", "<?xml version=\"1.0\"?><answer><ep_status>x</ep_status></answer>"),
         notValid + couldNot},
        {"malformed XML", Http("200 OK", "<getautoMB><ep_status>ok0</ep_entity>"), notValid + couldNot},
        {"a reply over 20,000 characters", Http("200 OK", "<?xml version=\"1.0\"?><x>" + std::string(25000, ' ') +
                                                              Reply("10611", "1") + "</x>"),
         notValid + couldNot},
        {"a foreign entity", Http("200 OK", Reply("99999", "123")),
         T("_sEntity_received_is_not_valid") + ": 99999|" + couldNot},
        {"no reference", Http("200 OK", Reply("10611", "")), T("_sEntity_received_is_not_valid") + ": 10611|" + couldNot},
    };
    // A gateway of its own for each reply. One request counted shows that the reply was the cause
    // and that nothing was retried; the full error text fixes the order, the specific reason
    // before the general one. In the oversized case a valid answer sits behind 25,000 blanks,
    // beyond the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackGateway gateway(c.reply);
        UseGateway(gateway.Address());
        ClearErrors();
        EXPECT_FALSE(Request());
        EXPECT_EQ(gateway.Requests(), 1);
        EXPECT_EQ(ErrorText("|"), c.errors);
        EXPECT_EQ(Stored(), "0");
    }

    // A refused connection: the client's reason, one log entry.
    int port = 0;
    {
        // Lives just long enough to be given a port; leaving the block closes the listener, so the
        // connection below is refused.
        LoopbackGateway closed("");
        port = std::stoi(closed.Address().substr(17));
    }
    UseGateway("http://127.0.0.1:" + std::to_string(port) + "/gateway");
    ClearErrors();
    EXPECT_FALSE(Request());
    EXPECT_EQ(ErrorText("|").find("EASYPAY ERROR "), 0u) << ErrorText("|");
    // The first message carries the client's own wording, so just its prefix and the general
    // message at the end are compared.
    EXPECT_EQ(ErrorText("|").substr(ErrorText("|").size() - couldNot.size()), couldNot);
    EXPECT_EQ(One("SELECT CONCAT(log_descr, '|', log_objinfo) FROM sys_log WHERE log_mode=120"),
              "EASYPAY failed|payment gateway");
    EXPECT_EQ(Stored(), "0");
}

TEST_F(Gateway, SwitchedOffOrNotConfigured)
{
    // The gateway is running and reachable in both halves, so a count of 0 means that nothing was
    // sent.
    LoopbackGateway gateway(Http("200 OK", Reply("10611", "1")));
    UseGateway(gateway.Address());
    CompanyProfile.Set("enable_epg", "0");
    // Switched off counts as success without a message, while a missing configuration, below, is a
    // failure with one.
    EXPECT_TRUE(Request());
    EXPECT_EQ(gateway.Requests(), 0);
    EXPECT_EQ(ErrorText("|"), "");

    CompanyProfile.Set("enable_epg", "1");
    Sql("DELETE FROM easypay_config");
    EXPECT_FALSE(Request());
    EXPECT_EQ(ErrorText("|"), T("_sError_reading_Easypay_configuration") + "|");
    EXPECT_EQ(gateway.Requests(), 0);
}

TEST_F(Gateway, TheReferenceOnScreenAndPrinted)
{
    // Collects what the variable writes. The output is turned back before the return, because the
    // string it points to belongs to this call.
    const auto rendered = [](CPrintableDocument& doc) {
        std::string out;
        cgiOutputToString(&out);
        EXPECT_TRUE(doc.RenderVar("paymtgw", false, false));
        cgiOutputToString(nullptr);
        return out;
    };
    {
        CPrintableDocument plain(etCustomer, nullptr);
        ASSERT_TRUE(plain.LoadObject(m_invoice) && plain.InitSeries(0, m_world.invoiceSeries, nullptr));
        EXPECT_EQ(rendered(plain), "") << "no reference, not a gateway series";
    }
    // This value makes the series a gateway series. The document after it is a new one, so that
    // InitSeries reads the changed row.
    Sql("UPDATE doc_series SET ser_c_mnu_u='2' WHERE rfi=" + Id(m_world.invoiceSeries));
    CPrintableDocument doc(etCustomer, nullptr);
    ASSERT_TRUE(doc.LoadObject(m_invoice) && doc.InitSeries(0, m_world.invoiceSeries, nullptr));
    std::string out = rendered(doc);
    EXPECT_NE(out.find("<div class=\"\" style=\"display:inline-block;height:32px;padding-bottom:5px\">"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("multibanco.jpg"), std::string::npos);
    EXPECT_EQ(out.find(T("_sReference")), std::string::npos) << "the picture alone";

    // Inserted behind the back of the loaded document, which must show the reference at its next
    // rendering without being loaded again.
    Sql("INSERT INTO easypay_paymtgw (epg_dhd, epg_ent, epg_epentity, epg_epref, epg_total) VALUES (" +
        Id(m_invoice) + ", " + Id(m_world.customer) + ", '10611', '987654321', 24.6)");
    out = rendered(doc);
    EXPECT_NE(out.find("multibanco.jpg"), std::string::npos);
    EXPECT_NE(out.find("&nbsp;" + T("_sReference") + ": &nbsp;987654321"), std::string::npos) << out;

    // The printing state is shared by the whole process, so it is reset right after the rendering,
    // before the checks.
    CAppStatus::SetPrinting(true);
    out = rendered(doc);
    CAppStatus::SetPrinting(false);
    EXPECT_NE(out.find("id=\"auto_payments\""), std::string::npos) << out;
    EXPECT_NE(out.find("id=\"print_ref\""), std::string::npos) << out;
    EXPECT_NE(out.find("anv eiciz yft kaaid0"), std::string::npos) << out;
    EXPECT_LT(out.find("id=\"auto_payments\""), out.find("id=\"print_ref\""));
    EXPECT_LT(out.find("id=\"print_ref\""), out.find("id=\"print_dds\""));
    EXPECT_NE(out.find("987654321"), std::string::npos);

    CPrintableDocument supplier(etSupplier, nullptr);
    EXPECT_EQ(rendered(supplier), "") << "never for a supplier document";
}

}  // namespace
