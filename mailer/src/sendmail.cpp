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

std::string Text(const char* text) { return text ? text : ""; }

// A host name, an IPv4 address or an IPv6 address: nothing that could add a user, a path or
// another scheme to the server's URL.
bool ServerUrl(const std::string& host, unsigned int port, bool implicitTls, std::string& url)
{
    auto nameCharacter = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
    auto ipv6Character = [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; };
    std::string where;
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
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

std::string FileName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why the message cannot go as given; "" when it can.
std::string Refusal(const std::string& host, unsigned int port, const std::string& senderAddress,
                    const std::string& recipientAddress, const std::vector<std::string>& headerTexts,
                    const std::vector<std::string>& addresses, const std::string& attachmentPath)
{
    if (host.empty())
        return "Undefined mail server";
    if (port == 0 || port > 65535)
        return "Invalid mail server port";
    if (senderAddress.empty())
        return "Undefined mail sender";
    if (recipientAddress.empty())
        return "Undefined mail recipient";
    if (!std::all_of(headerTexts.begin(), headerTexts.end(), IsOneLine))
        return "Invalid header value";
    if (!std::all_of(addresses.begin(), addresses.end(), IsBareAddress))
        return "Invalid mail address";
    if (!attachmentPath.empty() && !RegularFile(attachmentPath))
        return "Attachment file does not exist";
    return "";
}

}  // namespace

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
    const std::string server = Text(host), from = Text(senderAddress), to = Text(recipientAddress),
                      cc = Text(ccAddress), bcc = Text(bccAddress), attachment = Text(attachmentPath);
    const std::string fromName = Text(senderName), toName = Text(recipientName), copyName = Text(ccName),
                      title = Text(subject);
    std::vector<std::string> addresses = {from, to};
    if (!cc.empty())
        addresses.push_back(cc);
    if (!bcc.empty())
        addresses.push_back(bcc);
    std::vector<std::string> headerTexts = addresses;
    headerTexts.insert(headerTexts.end(), {fromName, toName, copyName, title});

    m_sStatus = Refusal(server, port, from, to, headerTexts, addresses, attachment);
    std::string url;
    if (m_sStatus.empty() && !ServerUrl(server, port, implicitTls, url))
        m_sStatus = "Invalid mail server";
    if (!m_sStatus.empty())
        return false;

    std::vector<std::string> headers = {
        "From: " + Mailbox(fromName, from),
        "Reply-To: " + from,
        "To: " + Mailbox(toName, to),
    };
    if (!cc.empty())
        headers.push_back("Cc: " + Mailbox(copyName, cc));
    headers.push_back("Subject: " + HeaderText(title));
    headers.push_back("Date: " + MailDate(std::time(nullptr)));
    headers.push_back(std::string("X-Mailer: ") + kMailer);
    headers.push_back(std::string("X-Priority: ") + kPriority);

    const std::string text = MessageText(BodyLines(Text(body)));
    const std::string textType = std::string("text/plain; charset=") + TextCharset(text);
    const std::string attachmentName = FileName(attachment);
    const char* caFile = GetSysConfig("KELM_SMTP_CA_FILE");

    std::vector<const char*> recipients, headerLines;
    for (std::size_t i = 1; i < addresses.size(); ++i)
        recipients.push_back(addresses[i].c_str());
    for (const std::string& line : headers)
        headerLines.push_back(line.c_str());

    const KelmNetClients* clients = NetClients();
    if (!clients) {
        m_sStatus = NetClientsMissingReason();
        return false;
    }
    const std::string login = Text(user), secret = Text(password);
    KelmMailMessage message{.url = url.c_str(),
                            .caFile = caFile,
                            .user = login.c_str(),
                            .password = secret.c_str(),
                            .mailFrom = from.c_str(),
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
    switch (answer.outcome) {
    case kelmMailSent:
        m_sStatus = "OK";
        return true;
    case kelmMailLoginDenied:
        m_sStatus = "Invalid user login or password";
        return false;
    case kelmMailNoStartTls:
        m_sStatus = "The STARTTLS command is not supported by the server";
        return false;
    default:
        m_sStatus = answer.failure;
        return false;
    }
}
