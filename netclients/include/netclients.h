#pragma once
// The network clients of the system, in a library that no program links.
//
// Only a few requests talk to outside services, yet every library a program links is loaded and
// relocated at the start of every request (each request is one process). So the clients and the
// libraries they need (libcurl and its tree) live here, and the foundation loads this library with
// dlopen the first time a request needs it, from the folder its own library was loaded from.
//
// What crosses between the two is this one table of C functions, resolved once through the
// exported symbol kelm_netclients. It holds plain C types only: no curl header reaches the callers.
// A new field goes at the end and raises kNetClientsAbi; a caller refuses a table of another
// version, so a mixed installation fails with a message instead of calling the wrong function.

#include <cstddef>
#include <cstdio>

inline constexpr unsigned kNetClientsAbi = 1;
inline constexpr const char* kNetClientsLibrary = "libnetclients.so";
inline constexpr const char* kNetClientsEntry = "kelm_netclients";

extern "C" {

// Receives one piece of a reply body; answers the bytes taken (all of them, or the transfer stops).
typedef std::size_t (*KelmReplyWriter)(char* piece, std::size_t size, std::size_t count, void* userdata);

// HTTP transfers: one handle per client object.
struct KelmHttpEntryPoints {
    void* (*open)(void);                           // a new handle; null when libcurl has none
    void (*close)(void* handle);
    // A POST of `fields` ("" still makes it a POST) to `url`; protocol traces go to `trace`.
    // Answers null when the transfer succeeded, else the transfer's message (a static text).
    const char* (*post)(void* handle, const char* url, const char* fields, FILE* trace);
    void (*capture_reply)(void* handle, KelmReplyWriter writer);
    // Facts of the last transfer; false when the handle cannot tell.
    bool (*response_code)(void* handle, long* code);
    bool (*downloaded_bytes)(void* handle, double* bytes);
    bool (*content_length)(void* handle, double* length);   // -1 when the reply gave none
    bool (*content_type)(void* handle, const char** type);  // valid until the next transfer
    // Percent-encoding and decoding; the result is freed with free_text. Null on failure.
    char* (*escape)(void* handle, const char* bytes, int length);
    char* (*unescape)(void* handle, const char* text, int length, int* decodedLength);
    void (*free_text)(char* text);
};

struct KelmNetClients {
    unsigned abi;                                  // kNetClientsAbi of the library's build
    KelmHttpEntryPoints http;
};

// The table, or null when `abi` is not the library's own version.
const KelmNetClients* kelm_netclients(unsigned abi);
}
