// One transfer handle of the network-client library per CCURL; the reply body of every CCURL is
// captured into one process-wide text.
#include "httpclient.h"

#include "cgi_output.h"
#include "errors.h"
#include "netclients.h"
#include "netclientsloader.h"

#include <cstring>

std::string CCURL::m_sOutput;

namespace {

// The capture stops growing once it holds this many characters; later pieces are dropped.
constexpr std::size_t kCaptureLimit = 20000;

// Appends one piece as a C text: the piece ends at its first zero byte.
void AppendPiece(const char* piece, std::size_t size)
{
    if (CCURL::m_sOutput.size() >= kCaptureLimit)
        return;
    CCURL::m_sOutput.append(piece, strnlen(piece, size));
}

// The reply writer: always takes the whole piece so the transfer runs to its end.
std::size_t CaptureWriter(char* piece, std::size_t size, std::size_t count, void* /*userdata*/)
{
    std::size_t bytes = size * count;
    AppendPiece(piece, bytes);
    return bytes;
}

// The HTTP entry points; null when the network-client library cannot be had.
const KelmHttpEntryPoints* Http()
{
    const KelmNetClients* clients = NetClients();
    return clients ? &clients->http : nullptr;
}

}  // namespace

CCURL::CCURL()
{
    if (const KelmHttpEntryPoints* http = Http())
        m_pHandle = http->open();
    m_sOutput.clear();
}

CCURL::~CCURL()
{
    if (m_pHandle)
        Http()->close(m_pHandle);
}

bool CCURL::Perform(const char* url, const char* postFields)
{
    if (!m_pHandle) {
        m_sMessage = NetClientsMissingReason();
        return false;
    }
    m_sMessage.clear();
    const char* failure = Http()->post(m_pHandle, url, postFields, cgiOut);
    if (!failure)
        return true;
    m_sMessage = " curl_easy_perform:(";
    m_sMessage += failure;
    m_sMessage += ") ";
    return false;
}

void CCURL::SetCaptureOutputOn()
{
    if (m_pHandle)
        Http()->capture_reply(m_pHandle, CaptureWriter);
}

const char* CCURL::GetReceivedOutput() { return m_sOutput.c_str(); }
const char* CCURL::GetOutput() { return GetReceivedOutput(); }

void CCURL::ReceiveOutput(const char* text)
{
    if (text)
        AppendPiece(text, std::strlen(text));
}

const char* CCURL::GetMessageA() { return m_sMessage.c_str(); }

long CCURL::GetHTTPCode()
{
    long code = 0;
    if (!m_pHandle || !Http()->response_code(m_pHandle, &code))
        return -1;
    return code;
}

double CCURL::GetDownloadedAmount()
{
    double bytes = 0;
    if (!m_pHandle || !Http()->downloaded_bytes(m_pHandle, &bytes))
        return -1;
    return bytes;
}

double CCURL::GetContentLength()
{
    double length = -1;
    if (!m_pHandle || !Http()->content_length(m_pHandle, &length))
        return -1;
    return length;
}

bool CCURL::GetContentType(std::string& contentType)
{
    const char* type = nullptr;
    if (!m_pHandle || !Http()->content_type(m_pHandle, &type))
        return false;
    contentType = type;
    return true;
}

const char* CCURL::URLEncode(const unsigned char* bytes, int length)
{
    if (!m_pHandle)
        return nullptr;
    m_sResult.clear();
    // libcurl reads a length of 0 as "up to the first zero byte": an empty input stays empty here.
    if (!bytes || length <= 0)
        return m_sResult.c_str();
    if (char* escaped = Http()->escape(m_pHandle, reinterpret_cast<const char*>(bytes), length)) {
        m_sResult = escaped;
        Http()->free_text(escaped);
    }
    return m_sResult.c_str();
}

const char* CCURL::URLEncode(const std::string& text)
{
    return URLEncode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

const char* CCURL::URLDecode(const std::string& text)
{
    if (!m_pHandle)
        return nullptr;
    m_sResult.clear();
    int decodedLength = 0;
    if (char* decoded = Http()->unescape(m_pHandle, text.data(), static_cast<int>(text.size()), &decodedLength)) {
        m_sResult.assign(decoded, static_cast<std::size_t>(decodedLength));
        Http()->free_text(decoded);
    }
    return m_sResult.c_str();
}

void* CCURL::GetCurlHandle() { return m_pHandle; }
