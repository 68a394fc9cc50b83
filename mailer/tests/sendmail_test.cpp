// CSendMail against a real SMTP server on the loopback interface (smtp_test_server.py): what
// arrives over STARTTLS and implicit TLS (envelope, login, headers, body lines, charsets, encoded
// subject, attachment), and the calls that must fail, send nothing and say why.
#include "sendmail.h"

#include "smtp_test_server.h"
#include "test_directory.h"
#include "test_process.h"
#include "transport_test_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// The server is started with this login and Mail offers it by default, so an unchanged Mail is let
// in.
constexpr const char* kUser = "mailuser";
// Holds the word "Secret", as does the wrong password of the refusal test, which searches each
// status for that word to catch a leaked password.
constexpr const char* kPassword = "Mail-Secret-4711";

// The seventeen arguments of one call, in their order; the defaults make a message that goes.
struct Mail {
    // Must be a name that the server's certificate covers, since the client checks the certificate
    // against it.
    std::string host = "localhost";
    std::string port = "starttls";   // the test server's port by name; a number for a fixed one
    bool implicitTls = false;
    std::string user = kUser;
    std::string password = kPassword;
    std::string senderName = "Loja Exemplo";
    std::string senderAddress = "faturas@empresa.test";
    std::string unused1 = "ignored";
    std::string unused2 = "ignored";
    std::string recipientName = "Ana Cliente";
    std::string recipientAddress = "cliente@exemplo.test";
    std::string ccName = "Rui Copia";
    std::string ccAddress = "copia@exemplo.test";
    std::string bccAddress = "oculto@exemplo.test";
    std::string subject = "Fatura FT 2026/1";
    // Ends with a line feed, so it arrives unchanged; without one the mailer would add a line end.
    std::string body = "Segue a fatura.\n";
    std::string attachment;
};

// The server, its certificates and its outbox, made once for the test program.
struct World {
    // Members are destroyed in reverse order, so the server, whose destructor waits for its
    // process, goes before the folder it writes to.
    TempFolder folder{"kelm-mail"};
    std::unique_ptr<SmtpTestServer> server;
    std::string problem;
};
// Null outside the run of the suite. The tests share this one server and outbox, so a test must
// not expect the outbox to be empty when it starts.
World* g_world = nullptr;

// A certificate for localhost from the authority that issued nothing else the client trusts.
bool ForeignCertificate(const std::string& folder, std::string& problem)
{
    // The order matters: the request is written to foreign.csr, then signed by the other
    // authority. It names localhost and uses the key of the main certificate, so that the host
    // fits and the issuer is what the client objects to; -copy_extensions carries the alternative
    // names from the request into the certificate.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"req", "-new", "-key", "server.key", "-subj", "/CN=localhost", "-addext",
                                   "subjectAltName=DNS:localhost,IP:127.0.0.1", "-out", "foreign.csr"},
          std::vector<std::string>{"x509", "-req", "-in", "foreign.csr", "-CA", "other-ca.pem", "-CAkey",
                                   "other-ca.key", "-CAcreateserial", "-copy_extensions", "copy", "-days", "2",
                                   "-out", "foreign.crt"}}) {
        ProcessOutput made = RunProcess({"/usr/bin/openssl", arguments, CurrentEnvironment(), "", folder});
        if (!made.Succeeded()) {
            problem = made.err;
            return false;
        }
    }
    return true;
}

class SendMailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_world = new World;
        const TempFolder& folder = g_world->folder;
        folder.MakeFolders("outbox");
        // The left call must come first, since the foreign certificate is made from key files that
        // it leaves in the folder. When either fails, server stays null and SetUp fails each test
        // with the recorded problem.
        if (!MakeTransportFiles(folder.Path(), "unused", g_world->problem) ||
            !ForeignCertificate(folder.Path(), g_world->problem))
            return;
        // The client trusts the test authority alone (read once per process, as every setting).
        setenv("KELM_SMTP_CA_FILE", (folder / "ca.pem").c_str(), 1);
        // The certificate with the empty name is the main one; "foreign" and "elsewhere" become
        // port names that Mail::port can take, one for a wrong authority and one for a wrong host.
        g_world->server = std::make_unique<SmtpTestServer>(
            SmtpCertificate{"", folder / "server.crt", folder / "server.key"},
            std::vector<SmtpCertificate>{{"foreign", folder / "foreign.crt", folder / "server.key"},
                                         {"elsewhere", folder / "elsewhere.crt", folder / "elsewhere.key"}},
            kUser, kPassword, folder / "outbox");
        g_world->problem = g_world->server->Problem();
    }
    static void TearDownTestSuite()
    {
        delete g_world;
        g_world = nullptr;
    }
    // Testing the pointer first keeps Started from being called on a server that was not made; a
    // failed ASSERT here also skips the body of the test.
    void SetUp() override { ASSERT_TRUE(g_world->server && g_world->server->Started()) << g_world->problem; }

    SmtpTestServer& Server() { return *g_world->server; }
    std::string File(const std::string& name) { return g_world->folder / name; }

    bool Send(CSendMail& mailer, const Mail& mail)
    {
        // Port gives 0 for a name it does not know, and the text is then read as a number: "70000"
        // passes through as 70000 and "0" stays 0. A misspelt port name makes stoul throw.
        unsigned port = Server().Port(mail.port);
        if (port == 0)
            port = static_cast<unsigned>(std::stoul(mail.port));
        return mailer.sendMail(mail.host.c_str(), port, mail.implicitTls, mail.user.c_str(), mail.password.c_str(),
                               mail.senderName.c_str(), mail.senderAddress.c_str(), mail.unused1.c_str(),
                               mail.unused2.c_str(), mail.recipientName.c_str(), mail.recipientAddress.c_str(),
                               mail.ccName.c_str(), mail.ccAddress.c_str(), mail.bccAddress.c_str(),
                               mail.subject.c_str(), mail.body.c_str(), mail.attachment.c_str());
    }
};

TEST_F(SendMailTest, DeliversOverStartTlsAndImplicitTlsWithTheLoginAndEveryRecipient)
{
    struct Case {
        const char* port;
        bool implicitTls;
    };
    // Port and TLS mode must change together: the smtps port speaks TLS from the first byte, the
    // other one waits for STARTTLS.
    for (const Case& c : {Case{"starttls", false}, Case{"smtps", true}}) {
        SCOPED_TRACE(c.port);
        Mail mail;
        mail.port = c.port;
        mail.implicitTls = c.implicitTls;
        CSendMail mailer;
        ASSERT_TRUE(Send(mailer, mail)) << mailer.getStatus();
        EXPECT_STREQ("OK", mailer.getStatus());

        // The sends run one after another, so the newest message in the outbox is the one just
        // sent.
        ReceivedMail got = Server().Last();
        EXPECT_EQ("faturas@empresa.test", got.envelope["from"]);
        // The order is that of Parties::Addresses: recipient, carbon copy, blind copy.
        EXPECT_EQ("cliente@exemplo.test,copia@exemplo.test,oculto@exemplo.test", got.envelope["to"]);
        EXPECT_EQ(kUser, got.envelope["auth"]);
        EXPECT_EQ("True", got.envelope["tls"]);
        // The blind copy was delivered according to the envelope, yet the message that the others
        // receive must not show it.
        EXPECT_FALSE(got.HasHeader("Bcc"));
        EXPECT_EQ("Loja Exemplo", got.Header("From-name"));
        EXPECT_EQ("faturas@empresa.test", got.Header("From-address"));
        EXPECT_EQ("faturas@empresa.test", got.Header("Reply-To-address"));
        EXPECT_EQ("Ana Cliente", got.Header("To-name"));
        EXPECT_EQ("cliente@exemplo.test", got.Header("To-address"));
        EXPECT_EQ("Rui Copia", got.Header("Cc-name"));
        EXPECT_EQ("copia@exemplo.test", got.Header("Cc-address"));
        EXPECT_EQ("Quorin-ERP", got.Header("X-Mailer"));
        EXPECT_EQ("3 (Normal)", got.Header("X-Priority"));
        EXPECT_EQ("Fatura FT 2026/1", got.Header("Subject"));
        EXPECT_TRUE(got.HasHeader("Date"));
    }
}

TEST_F(SendMailTest, BodyLinesCharsetsAndEncodedTextsArriveAsWritten)
{
    // Each round adds 16 bytes, so the subject has 483 and needs several encoded words. The first
    // cut, at byte 45, falls inside the third euro sign (bytes 44 to 46), so that word must end
    // after 44 bytes for the character to stay whole.
    const std::string longSubject = [] {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += "Conceição € ";
        return text + "fim";
    }();
    struct Case {
        const char* what;
        std::string body, subject, senderName;
        std::string text, charset;   // what the reader decodes from the text part, and its charset
    };
    // E7 followed by E3 is no UTF-8 sequence, so the Latin-1 case is labelled ISO-8859-1, while an
    // empty body counts as valid UTF-8. Where a body lacks its last line end the expected text has
    // one, because each line is sent with its own.
    const Case cases[] = {
        {"CR LF and a last LF", "a\r\nb\n", "s", "n", "a\nb\n", "utf-8"},
        {"an empty line kept", "a\n\nb", "s", "n", "a\n\nb\n", "utf-8"},
        {"form feed ends a line", "a\fb", "s", "n", "a\nb\n", "utf-8"},
        {"empty subject and body still go", "", "", "", "", "utf-8"},
        {"UTF-8 text, subject and name", "Conceição €", "Fatura n.º 7 – Conceição", "José Conceição",
         "Conceição €\n", "utf-8"},
        {"Latin-1 bytes", "Concei\xE7\xE3o", "Concei\xE7\xE3o", "Jos\xE9", "Conceição\n", "iso-8859-1"},
        {"a subject longer than one encoded word", "x", longSubject, "n", "x\n", "utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mail mail;
        mail.body = c.body;
        mail.subject = c.subject;
        mail.senderName = c.senderName;
        CSendMail mailer;
        ASSERT_TRUE(Send(mailer, mail)) << mailer.getStatus();
        ReceivedMail got = Server().Last();
        EXPECT_EQ(c.text, got.body);
        EXPECT_EQ(c.charset, got.envelope["charset"]);
        // Header gives "" for a missing header too, so for the empty subject only this check
        // proves that the line was sent.
        EXPECT_TRUE(got.HasHeader("Subject"));
        // The reader hands texts back in UTF-8, so the Latin-1 case is compared with UTF-8
        // spellings and not with its own raw bytes.
        const bool latin1 = c.charset == "iso-8859-1";
        EXPECT_EQ(latin1 ? "Conceição" : c.subject, got.Header("Subject"));
        EXPECT_EQ(latin1 ? "José" : c.senderName, got.Header("From-name"));
    }
}

TEST_F(SendMailTest, AnAttachmentArrivesByteIdenticalUnderItsFileName)
{
    // As 7 is odd, i * 7 % 256 runs through all 256 byte values, 16 times in 4096 steps. NUL, CR
    // and LF are among them, which a transfer as text lines would not keep.
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 4096; ++i)
        pdf += static_cast<char>(i * 7 % 256);
    pdf += "\n%%EOF\n";
    g_world->folder.WriteFile("fatura FT 1.pdf", pdf);
    Mail mail;
    // The full path goes in, while the attachment is looked up below by its bare name, spaces
    // included.
    mail.attachment = File("fatura FT 1.pdf");
    CSendMail mailer;
    ASSERT_TRUE(Send(mailer, mail)) << mailer.getStatus();
    EXPECT_EQ(pdf, Server().LastAttachment("fatura FT 1.pdf"));
    // The text part must arrive unchanged beside the attachment, not merged with it.
    EXPECT_EQ("Segue a fatura.\n", Server().Last().body);
}

TEST_F(SendMailTest, RefusedCallsSendNothingAndSayWhyWithoutThePassword)
{
    struct Case {
        const char* what;
        // Applied to a Mail of defaults, which would be sent as it stands, so the change is what
        // causes the refusal.
        std::function<void(Mail&)> change;
        std::string status;   // the whole status, or a part of it when `part`
        // Set for failures whose wording comes from the client library, where the test relies on
        // one word only.
        bool part = false;
    };
    // The login, STARTTLS and certificate cases get as far as the server; the others are refused
    // by the mailer's own checks before any connection. In both groups no message may reach the
    // outbox.
    const Case cases[] = {
        {"empty sender", [](Mail& m) { m.senderAddress = ""; }, "Undefined mail sender"},
        {"missing attachment", [this](Mail& m) { m.attachment = File("no-such.pdf"); },
         "Attachment file does not exist"},
        {"wrong password", [](Mail& m) { m.password = "Wrong-Secret-0815"; }, "Invalid user login or password"},
        {"empty password where AUTH is required", [](Mail& m) { m.password = ""; },
         "Invalid user login or password"},
        {"empty user where AUTH is required", [](Mail& m) { m.user = ""; }, "Invalid user login or password"},
        {"no STARTTLS offered", [](Mail& m) { m.port = "plain"; },
         "The STARTTLS command is not supported by the server"},
        {"certificate from another authority", [](Mail& m) { m.port = "foreign"; m.implicitTls = true; },
         "certificate", true},
        {"certificate of another host", [](Mail& m) { m.port = "elsewhere"; m.implicitTls = true; },
         "certificate", true},
        {"subject adding a header", [](Mail& m) { m.subject = "Fatura\r\nBcc: x@y.test"; }, "Invalid header value"},
        {"display name adding a header", [](Mail& m) { m.recipientName = "Ana\nBcc: x@y.test"; },
         "Invalid header value"},
        {"two recipients in one", [](Mail& m) { m.recipientAddress = "a@b.test, c@d.test"; }, "Invalid mail address"},
        {"an address with brackets", [](Mail& m) { m.ccAddress = "<c@d.test>"; }, "Invalid mail address"},
        {"empty recipient", [](Mail& m) { m.recipientAddress = ""; }, "Undefined mail recipient"},
        {"empty host", [](Mail& m) { m.host = ""; }, "Undefined mail server"},
        {"host with a path", [](Mail& m) { m.host = "localhost/x"; }, "Invalid mail server"},
        {"port 0", [](Mail& m) { m.port = "0"; }, "Invalid mail server port"},
        {"port 70000", [](Mail& m) { m.port = "70000"; }, "Invalid mail server port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mail mail;
        c.change(mail);
        // Earlier tests may have left messages in the shared outbox, so the count is compared with
        // itself and not with 0.
        const int before = Server().Accepted();
        CSendMail mailer;
        EXPECT_FALSE(Send(mailer, mail));
        const std::string status = mailer.getStatus();
        if (c.part)
            EXPECT_NE(std::string::npos, status.find(c.status)) << status;
        else
            EXPECT_EQ(c.status, status);
        EXPECT_EQ(before, Server().Accepted());
        EXPECT_EQ(std::string::npos, status.find("Secret")) << status;
    }
}

TEST_F(SendMailTest, StatusIsEmptyFirstCopiesKeepItAndAFailureLeavesNothingBehind)
{
    CSendMail mailer;
    EXPECT_STREQ("", mailer.getStatus());
    Mail refused;
    // The plain port offers no STARTTLS, so this call passes the mailer's checks and fails during
    // the send.
    refused.port = "plain";
    EXPECT_FALSE(Send(mailer, refused));

    // One object comes from the copy constructor and one from assignment, both taken while the
    // status holds a failure.
    CSendMail copy(mailer);
    CSendMail assigned;
    assigned = mailer;
    EXPECT_STREQ(mailer.getStatus(), copy.getStatus());
    EXPECT_STREQ(mailer.getStatus(), assigned.getStatus());
    // On two const char* values EXPECT_NE compares addresses, whereas EXPECT_STREQ above compares
    // characters.
    EXPECT_NE(mailer.getStatus(), copy.getStatus());   // each object holds its own text

    // The same object sends again after its failure: nothing of the failed call may carry over,
    // and "OK" must replace the old text.
    ASSERT_TRUE(Send(mailer, Mail{})) << mailer.getStatus();
    EXPECT_STREQ("OK", mailer.getStatus());
    // The copy must keep the earlier reason and not follow the later send of the object it came
    // from.
    EXPECT_STREQ("The STARTTLS command is not supported by the server", copy.getStatus());
}

}  // namespace
