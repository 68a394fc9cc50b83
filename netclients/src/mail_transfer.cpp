// One e-mail message per call over libcurl's SMTP. The handle, the MIME tree and the lists are made
// for the call and freed before it returns, so a failed call leaves nothing behind for the next.
//
// Certificate and host-name checks keep libcurl's defaults (on). A plain connection must be
// upgraded with STARTTLS (CURLUSESSL_ALL): a server that does not offer it fails the call before
// the login or the message could travel in the clear. The login options restrict the mechanisms
// to LOGIN, PLAIN, CRAM-MD5 and DIGEST-MD5; libcurl picks among those the server offers. libcurl
// authenticates whenever the server offers AUTH, also with an empty user name or password, which
// the server then refuses: a call without credentials never sends through a server that asks.
#include "entry_points.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr long kConnectSeconds = 30;
// A server that stops answering ends the call after this long, however big the message.
constexpr long kStalledSeconds = 60;

struct EasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using Mime = std::unique_ptr<curl_mime, MimeFree>;
using List = std::unique_ptr<curl_slist, ListFree>;

bool Given(const char* text) { return text && *text; }

void Answer(KelmMailAnswer* answer, KelmMailOutcome outcome, const std::string& failure)
{
    answer->outcome = outcome;
    std::size_t length = std::min(failure.size(), sizeof answer->failure - 1);
    std::memcpy(answer->failure, failure.data(), length);
    answer->failure[length] = '\0';
}

// Appends every text to the list; false when memory ran out.
bool Append(List& list, const char* const* texts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        curl_slist* longer = curl_slist_append(list.get(), texts[i]);
        if (!longer)
            return false;
        list.release();
        list.reset(longer);
    }
    return true;
}

// The text part, then the attachment when there is one; null when libcurl refused a piece.
Mime Parts(CURL* curl, const KelmMailMessage& message)
{
    Mime mime(curl_mime_init(curl));
    curl_mimepart* text = mime ? curl_mime_addpart(mime.get()) : nullptr;
    if (!text || curl_mime_data(text, message.text, CURL_ZERO_TERMINATED) != CURLE_OK ||
        curl_mime_type(text, message.textType) != CURLE_OK ||
        curl_mime_encoder(text, "quoted-printable") != CURLE_OK)
        return nullptr;
    if (!Given(message.attachmentPath))
        return mime;
    curl_mimepart* file = curl_mime_addpart(mime.get());
    if (!file || curl_mime_filedata(file, message.attachmentPath) != CURLE_OK ||
        curl_mime_filename(file, message.attachmentName) != CURLE_OK ||
        curl_mime_encoder(file, "base64") != CURLE_OK)
        return nullptr;
    return mime;
}

void Send(const KelmMailMessage* message, KelmMailAnswer* answer)
{
    // curl_easy_init would set libcurl up on first use too, but not in a way it promises to be
    // safe; one explicit set-up per process is.
    static const CURLcode setUp = curl_global_init(CURL_GLOBAL_DEFAULT);
    Easy curl(setUp == CURLE_OK ? curl_easy_init() : nullptr);
    if (!curl)
        return Answer(answer, kelmMailFailed, "libcurl could not be set up");
    List recipients, headers;
    Mime parts = Parts(curl.get(), *message);
    if (!parts || !Append(recipients, message->recipients, message->recipientCount) ||
        !Append(headers, message->headers, message->headerCount))
        return Answer(answer, kelmMailFailed, "the message could not be prepared");

    std::string from = std::string("<") + message->mailFrom + ">";
    char reason[CURL_ERROR_SIZE] = "";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_URL, message->url);
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (Given(message->caFile))
        curl_easy_setopt(handle, CURLOPT_CAINFO, message->caFile);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(handle, CURLOPT_USERNAME, message->user ? message->user : "");
    curl_easy_setopt(handle, CURLOPT_PASSWORD, message->password ? message->password : "");
    curl_easy_setopt(handle, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN;AUTH=PLAIN;AUTH=CRAM-MD5;AUTH=DIGEST-MD5");
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, parts.get());

    CURLcode code = curl_easy_perform(handle);
    switch (code) {
    case CURLE_OK:
        return Answer(answer, kelmMailSent, "");
    case CURLE_LOGIN_DENIED:
        return Answer(answer, kelmMailLoginDenied, reason);
    case CURLE_USE_SSL_FAILED:
        return Answer(answer, kelmMailNoStartTls, reason);
    default:
        // libcurl's own detail where it gave one ("SSL certificate problem: ..."), else its
        // general text; neither ever holds the password.
        return Answer(answer, kelmMailFailed, *reason ? reason : curl_easy_strerror(code));
    }
}

}  // namespace

const KelmMailEntryPoints kMailEntryPoints = {Send};
