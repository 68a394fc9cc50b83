// HTTP client for outside web services (one libcurl easy handle per object) and the Base64
// encoders. libcurl's certificate and host-name checks stay as libcurl sets them (on).
//
// The transfers themselves run in the network-client library, loaded on the first CCURL of the
// process (see ondemand.h). When it cannot be loaded the object holds no handle: Perform answers
// false with the loader's reason in GetMessageA, which is also recorded as an error of kind
// errProgram, and the other calls answer as they do without a handle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CCURL {
public:
    CCURL();  // makes the handle and empties m_sOutput
    virtual ~CCURL();
    CCURL(const CCURL&) = delete;
    CCURL& operator=(const CCURL&) = delete;

    // Always a POST of postFields (even when empty). True when the transfer succeeded; a 404 or
    // 500 reply is a successful transfer, read its status with GetHTTPCode.
    virtual bool Perform(const char* url, const char* postFields);

    // Captures the reply body into m_sOutput; without it libcurl writes the body to standard output.
    void SetCaptureOutputOn();
    const char* GetReceivedOutput();
    const char* GetOutput();
    // Appends to m_sOutput while it holds fewer than 20,000 characters.
    static void ReceiveOutput(const char* text);

    const char* GetMessageA();  // error text of the last Perform

    // -1 (false) without a handle.
    long GetHTTPCode();
    double GetDownloadedAmount();
    double GetContentLength();
    bool GetContentType(std::string& contentType);

    // Percent-encoding and decoding; the text lives in this object until the next call.
    // Null without a handle; URLEncode gives "" when escaping fails.
    const char* URLEncode(const unsigned char* bytes, int length);
    const char* URLEncode(const std::string& text);
    const char* URLDecode(const std::string& text);

    // The libcurl easy handle (a CURL*), for code of the network-client library; null without one.
    void* GetCurlHandle();

    // The captured reply body, shared by every CCURL of the process.
    static std::string m_sOutput;

private:
    void* m_pHandle = nullptr;
    std::string m_sMessage;
    std::string m_sResult;
};

// Standard Base64 with "=" padding and no line breaks.
std::string base64_encode(const unsigned char* bytes, std::size_t length);
// Stops at the first "=" or at the first character outside the alphabet.
std::string base64_decode(const std::string& encoded);
// The strict reading for stored values (password hashes, sealed secrets): false for a text that is
// empty, not whole groups of four characters, or not Base64.
bool base64_decode_strict(const std::string& encoded, std::vector<unsigned char>& bytes);
void encode64(const char* bytes, std::size_t length, std::string& out);
