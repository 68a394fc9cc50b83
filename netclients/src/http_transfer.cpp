// HTTP transfers over libcurl easy handles. libcurl's options other than those set here keep their
// defaults, which keeps certificate and host-name checks on.
#include "entry_points.h"

#include <curl/curl.h>

namespace {

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

void* Open()
{
    // curl_easy_init would set libcurl up on first use too, but not in a way it promises to be
    // safe; one explicit set-up per process is.
    static const CURLcode setUp = curl_global_init(CURL_GLOBAL_DEFAULT);
    return setUp == CURLE_OK ? curl_easy_init() : nullptr;
}

void Close(void* handle) { curl_easy_cleanup(Handle(handle)); }

const char* Post(void* handle, const char* url, const char* fields, FILE* trace)
{
    CURL* curl = Handle(handle);
    if (trace)
        curl_easy_setopt(curl, CURLOPT_STDERR, trace);
    curl_easy_setopt(curl, CURLOPT_URL, url);
    // The handle keeps its own copy, so a later transfer never reads a caller's freed text.
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, fields ? fields : "");
    CURLcode code = curl_easy_perform(curl);
    return code == CURLE_OK ? nullptr : curl_easy_strerror(code);
}

void CaptureReply(void* handle, KelmReplyWriter writer)
{
    curl_easy_setopt(Handle(handle), CURLOPT_WRITEFUNCTION, writer);
}

bool ResponseCode(void* handle, long* code)
{
    return curl_easy_getinfo(Handle(handle), CURLINFO_RESPONSE_CODE, code) == CURLE_OK;
}

bool DownloadedBytes(void* handle, double* bytes)
{
    curl_off_t count = 0;
    if (curl_easy_getinfo(Handle(handle), CURLINFO_SIZE_DOWNLOAD_T, &count) != CURLE_OK)
        return false;
    *bytes = static_cast<double>(count);
    return true;
}

bool ContentLength(void* handle, double* length)
{
    curl_off_t announced = -1;
    if (curl_easy_getinfo(Handle(handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
        return false;
    *length = static_cast<double>(announced);
    return true;
}

bool ContentType(void* handle, const char** type)
{
    char* announced = nullptr;
    if (curl_easy_getinfo(Handle(handle), CURLINFO_CONTENT_TYPE, &announced) != CURLE_OK || !announced)
        return false;
    *type = announced;
    return true;
}

char* Escape(void* handle, const char* bytes, int length) { return curl_easy_escape(Handle(handle), bytes, length); }

char* Unescape(void* handle, const char* text, int length, int* decodedLength)
{
    return curl_easy_unescape(Handle(handle), text, length, decodedLength);
}

void FreeText(char* text) { curl_free(text); }

}  // namespace

const KelmHttpEntryPoints kHttpEntryPoints = {
    Open, Close, Post, CaptureReply, ResponseCode, DownloadedBytes, ContentLength, ContentType, Escape, Unescape,
    FreeText,
};
