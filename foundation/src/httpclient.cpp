// One libcurl easy handle per CCURL; the reply body of every CCURL is captured into one
// process-wide text. libcurl's options other than those set here keep their defaults, which keeps
// certificate and host-name checks on.
#include "httpclient.h"

#include "cgi_output.h"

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

// libcurl's write function: always takes the whole piece so the transfer runs to its end.
size_t CaptureWriter(char* piece, size_t size, size_t count, void* /*userdata*/)
{
    std::size_t bytes = size * count;
    AppendPiece(piece, bytes);
    return bytes;
}

}  // namespace

CCURL::CCURL() : m_pHandle(curl_easy_init())
{
    m_sOutput.clear();
}

CCURL::~CCURL()
{
    if (m_pHandle)
        curl_easy_cleanup(m_pHandle);
}

bool CCURL::Perform(const char* url, const char* postFields)
{
    if (!m_pHandle)
        return false;
    m_sMessage.clear();
    curl_easy_setopt(m_pHandle, CURLOPT_STDERR, cgiOut);
    curl_easy_setopt(m_pHandle, CURLOPT_URL, url);
    // The handle keeps its own copy, so a later transfer never reads a caller's freed text.
    // An empty text still makes the request a POST.
    curl_easy_setopt(m_pHandle, CURLOPT_COPYPOSTFIELDS, postFields ? postFields : "");
    CURLcode code = curl_easy_perform(m_pHandle);
    if (code == CURLE_OK)
        return true;
    m_sMessage = " curl_easy_perform:(";
    m_sMessage += curl_easy_strerror(code);
    m_sMessage += ") ";
    return false;
}

void CCURL::SetCaptureOutputOn()
{
    if (m_pHandle)
        curl_easy_setopt(m_pHandle, CURLOPT_WRITEFUNCTION, CaptureWriter);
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
    if (!m_pHandle || curl_easy_getinfo(m_pHandle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK)
        return -1;
    return code;
}

double CCURL::GetDownloadedAmount()
{
    curl_off_t bytes = 0;
    if (!m_pHandle || curl_easy_getinfo(m_pHandle, CURLINFO_SIZE_DOWNLOAD_T, &bytes) != CURLE_OK)
        return -1;
    return static_cast<double>(bytes);
}

double CCURL::GetContentLength()
{
    curl_off_t length = -1;
    if (!m_pHandle ||
        curl_easy_getinfo(m_pHandle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return static_cast<double>(length);
}

bool CCURL::GetContentType(std::string& contentType)
{
    char* type = nullptr;
    if (!m_pHandle || curl_easy_getinfo(m_pHandle, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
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
    char* escaped = curl_easy_escape(m_pHandle, reinterpret_cast<const char*>(bytes), length);
    if (escaped) {
        m_sResult = escaped;
        curl_free(escaped);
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
    char* decoded =
        curl_easy_unescape(m_pHandle, text.data(), static_cast<int>(text.size()), &decodedLength);
    if (decoded) {
        m_sResult.assign(decoded, static_cast<std::size_t>(decodedLength));
        curl_free(decoded);
    }
    return m_sResult.c_str();
}

CURL* CCURL::GetCurlHandle() { return m_pHandle; }
