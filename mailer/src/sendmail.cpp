/*
 * Checks the arguments of one call, builds the texts of the message and hands them as plain
 * pointers to the client library's mail function. sendMail copies the parties into one struct,
 * from which the checks, the header lines and the envelope are all drawn, so the addresses that
 * were checked are the ones sent. A refusal returns before the library is asked for; after that
 * the outcome of the send becomes the status.
 */
#include "sendmail.h"

#include "mail_message.h"
#include "netclients.h"
#include "netclientsloader.h"
#include "sysconfig.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace {

constexpr const char* kMailer = "Quorin-ERP";
constexpr const char* kPriority = "3 (Normal)";

// std::string must not be built from a null pointer, so null becomes "" here and the later code
// need only test for empty.
std::string Text(const char* text) { return text ? text : ""; }

// A host name, an IPv4 address or an IPv6 address: nothing that could add a user, a path or
// another scheme to the server's URL.
bool ServerUrl(const std::string& host, unsigned int port, bool implicitTls, std::string& url)
{
    // The unsigned char parameters matter: isalnum and isxdigit are undefined for a negative char.
    auto nameCharacter = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
    auto ipv6Character = [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; };
    std::string where;
    // Only the second form gets brackets, which keep the colons of an IPv6 address apart from the
    // one before the port: "::1" becomes "[::1]". "localhost/x" fits neither form and is refused.
    if (!host.empty() && std::all_of(host.begin(), host.end(), nameCharacter))
        where = host;
    else if (host.find(':') != std::string::npos && std::all_of(host.begin(), host.end(), ipv6Character))
        where = "[" + host + "]";
    else
        return false;
    url = (implicitTls ? "smtps://" : "smtp://") + where + ":" + std::to_string(port);
    return true;
}

bool RegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file passes; a folder, a device or a
    // path that cannot be looked up does not.
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

std::string FileName(const std::string& path)
{
    // "/tmp/a.pdf" gives "a.pdf"; a path without a slash, the empty one included, comes back as it
    // is.
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The texts of one message that go into its envelope and header lines.
struct Parties {
    // sendMail fills these by position, and all eight are strings, so a changed order would still
    // compile and silently swap texts.
    std::string senderName, sender, recipientName, recipient, copyName, copy, blindCopy, subject;

    // Sender first, then every recipient of the envelope.
    std::vector<std::string> Addresses() const
    {
        // The sender's place at index 0 is a rule: sendMail starts its recipients at index 1. An
        // address given twice is listed twice.
        std::vector<std::string> addresses = {sender, recipient};
        for (const std::string* other : {&copy, &blindCopy})
            if (!other->empty())
                addresses.push_back(*other);
        return addresses;
    }
    std::vector<std::string> HeaderTexts() const
    {
        // The blind copy comes in through Addresses, so it is held to one line too, although no
        // header shows it.
        std::vector<std::string> texts = Addresses();
        texts.insert(texts.end(), {senderName, recipientName, copyName, subject});
        return texts;
    }
    // The blind copy is an envelope recipient only.
    std::vector<std::string> HeaderLines() const
    {
        std::vector<std::string> lines = {"From: " + Mailbox(senderName, sender), "Reply-To: " + sender,
                                          "To: " + Mailbox(recipientName, recipient)};
        if (!copy.empty())
            lines.push_back("Cc: " + Mailbox(copyName, copy));
        lines.push_back("Subject: " + HeaderText(subject));
        lines.push_back("Date: " + MailDate(std::time(nullptr)));
        lines.push_back(std::string("X-Mailer: ") + kMailer);
        lines.push_back(std::string("X-Priority: ") + kPriority);
        return lines;
    }
};

// Why the message cannot go as given; "" when it can (the server's URL then in `url`).
std::string Refusal(const std::string& host, unsigned int port, bool implicitTls, const Parties& parties,
                    const std::string& attachmentPath, std::string& url)
{
    if (host.empty())
        return "Undefined mail server";
    if (port == 0 || port > 65535)
        return "Invalid mail server port";
    if (parties.sender.empty())
        return "Undefined mail sender";
    if (parties.recipient.empty())
        return "Undefined mail recipient";
    // Line breaks are looked for before the form of the addresses: a recipient containing one
    // would fail both checks and is reported as an invalid header value.
    const std::vector<std::string> texts = parties.HeaderTexts(), addresses = parties.Addresses();
    if (!std::all_of(texts.begin(), texts.end(), IsOneLine))
        return "Invalid header value";
    if (!std::all_of(addresses.begin(), addresses.end(), IsBareAddress))
        return "Invalid mail address";
    if (!attachmentPath.empty() && !RegularFile(attachmentPath))
        return "Attachment file does not exist";
    // Comes last, so url is filled only for a message that passed the other checks.
    if (!ServerUrl(host, port, implicitTls, url))
        return "Invalid mail server";
    return "";
}

std::string Status(const KelmMailAnswer& answer)
{
    switch (answer.outcome) {
    case kelmMailSent:
        return "OK";
    case kelmMailLoginDenied:
        return "Invalid user login or password";
    case kelmMailNoStartTls:
        return "The STARTTLS command is not supported by the server";
    default:
        // An empty failure text gives way to a fixed sentence, so that a failed send does not
        // leave the status blank.
        return *answer.failure ? answer.failure : "The message could not be sent";
    }
}

}  // namespace

// Defaulted here and not in the class, so these four are compiled into this library; a copy gets
// its own status string.
CSendMail::CSendMail() = default;
CSendMail::CSendMail(const CSendMail& other) = default;
CSendMail& CSendMail::operator=(const CSendMail& other) = default;
CSendMail::~CSendMail() = default;

const char* CSendMail::getStatus() const { return m_sStatus.c_str(); }

bool CSendMail::sendMail(const char* host, unsigned int port, bool implicitTls, const char* user,
                         const char* password, const char* senderName, const char* senderAddress,
                         const char* /*unused1*/, const char* /*unused2*/, const char* recipientName,
                         const char* recipientAddress, const char* ccName, const char* ccAddress,
                         const char* bccAddress, const char* subject, const char* body,
                         const char* attachmentPath)
{
    const Parties parties{Text(senderName), Text(senderAddress), Text(recipientName), Text(recipientAddress),
                          Text(ccName),     Text(ccAddress),     Text(bccAddress),    Text(subject)};
    const std::string attachment = Text(attachmentPath);
    std::string url;
    // An empty reason means go on. As the checks come first, a refused call does not reach
    // NetClients or open a connection.
    m_sStatus = Refusal(Text(host), port, implicitTls, parties, attachment, url);
    if (!m_sStatus.empty())
        return false;

    // The pointer lists below refer into these two vectors, so both must stay alive and unchanged
    // until send has returned.
    const std::vector<std::string> addresses = parties.Addresses(), headers = parties.HeaderLines();
    std::vector<const char*> recipients, headerLines;
    for (std::size_t i = 1; i < addresses.size(); ++i)
        recipients.push_back(addresses[i].c_str());
    for (const std::string& line : headers)
        headerLines.push_back(line.c_str());
    const std::string text = MessageText(BodyLines(Text(body)));
    // The charset is judged on the text as sent, with carriage returns gone and line ends added,
    // not on the raw body.
    const std::string textType = std::string("text/plain; charset=") + TextCharset(text);
    const std::string attachmentName = FileName(attachment);
    const std::string login = Text(user), secret = Text(password);

    const KelmNetClients* clients = NetClients();
    if (!clients) {
        m_sStatus = NetClientsMissingReason();
        return false;
    }
    // Apart from caFile, the pointers lead into locals of this call, so the message is of no use
    // once sendMail returns. With a carbon copy and no blind copy, recipientCount is 2 and
    // headerCount 8.
    KelmMailMessage message{.url = url.c_str(),
                            .caFile = GetSysConfig("KELM_SMTP_CA_FILE"),
                            .user = login.c_str(),
                            .password = secret.c_str(),
                            .mailFrom = parties.sender.c_str(),
                            .recipients = recipients.data(),
                            .recipientCount = recipients.size(),
                            .headers = headerLines.data(),
                            .headerCount = headerLines.size(),
                            .text = text.c_str(),
                            .textType = textType.c_str(),
                            .attachmentPath = attachment.c_str(),
                            .attachmentName = attachmentName.c_str()};
    KelmMailAnswer answer{};
    clients->mail.send(&message, &answer);
    // Status returns a string of its own, so the reason outlives answer, which goes when the call
    // ends.
    m_sStatus = Status(answer);
    return answer.outcome == kelmMailSent;
}
