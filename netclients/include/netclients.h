#pragma once
// The network clients of the system, in a library that no program links.
//
// Only a few requests talk to outside services, yet every library a program links is loaded and
// relocated at the start of every request (each request is one process). So the clients and the
// libraries they need (libcurl, gSOAP and their trees) live here, and the foundation loads this
// library with dlopen the first time a request needs it, from the folder its own library was
// loaded from (netclientsloader.h).
//
// What crosses between the two is this one table of C functions, resolved once through the
// exported symbol kelm_netclients. It holds plain C types only: no curl or gSOAP header reaches
// the callers.
// A new field goes at the end and raises kNetClientsAbi; a caller refuses a table of another
// version, so a mixed installation fails with a message instead of calling the wrong function.

#include <cstddef>
#include <cstdio>

inline constexpr unsigned kNetClientsAbi = 3;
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

// The transport-document web service of the tax authority: one movement of goods per call, over
// TLS with the client certificate the authority issued, under its login header. Texts are UTF-8.
// A null or empty optional text is left out of the request (the service refuses an empty element);
// an address with no member set is left out whole.
struct KelmTransportAddress {
    const char* detail;       // at most 100 characters
    const char* city;         // at most 50
    const char* postalCode;   // "dddd-ddd"
    const char* country;      // "PT"
};

struct KelmTransportLine {
    const char* description;  // 1..200 characters
    const char* quantity;     // decimal text
    const char* unit;         // 1..20 characters
    const char* unitPrice;    // decimal text
};

struct KelmTransportMovement {
    const char* taxRegistrationNumber;   // the company's, nine digits
    const char* companyName;             // 1..100 characters
    KelmTransportAddress companyAddress;
    const char* documentNumber;          // 1..60 characters
    const char* movementStatus;          // "N", "T" or "A"
    const char* movementDate;            // yyyy-mm-dd
    const char* movementType;            // "GR", "GT", "GA", "GC" or "GD"
    const char* customerTaxID;           // optional, at most one of the two
    const char* supplierTaxID;
    KelmTransportAddress customerAddress;   // optional
    const char* customerName;            // optional
    KelmTransportAddress addressTo;      // optional
    KelmTransportAddress addressFrom;
    const char* movementStartTime;       // yyyy-mm-ddThh:mm:ss
    const KelmTransportLine* lines;      // at least one
    std::size_t lineCount;
};

// Where the call goes and as whom. The files are read from the paths given.
struct KelmTransportSession {
    const char* host;                    // "name" or "name:port" (port 401 when none is given)
    const char* keyFile;                 // the client's encrypted key, then its certificate
    const char* keyPassword;
    const char* caFile;                  // the authorities the server's certificate must come from
    const char* authorityCertificate;    // the service's public key, which seals the login key
    const char* user;
    const char* password;
    int connectSeconds;                  // deadlines; the call fails when one passes
    int sendSeconds;
    int receiveSeconds;
};

enum KelmTransportOutcome {
    kelmTransportAnswered = 0,     // the service answered: returnCode, returnMessage, docCode
    kelmTransportNoContext = 1,    // the key, the authorities or the login could not be prepared
    kelmTransportCallFailed = 2,   // no answer: a transport or TLS failure, a SOAP fault, a bad answer
};

struct KelmTransportAnswer {
    int outcome;                   // KelmTransportOutcome
    int returnCode;                // 0 accepted; anything else refused
    char returnMessage[1025];      // up to 256 characters of UTF-8
    char docCode[801];             // the code the document must carry, up to 200 characters
    char failure[1024];            // why there is no answer; never the request or the login
};

struct KelmTransportEntryPoints {
    // Sends the movement and fills the answer; every resource of the call is released before it
    // returns, whatever happened.
    void (*send)(const KelmTransportSession* session, const KelmTransportMovement* movement,
                 KelmTransportAnswer* answer);
};

// One e-mail message over SMTP per call. The caller composes the message (header lines, text,
// attachment) and checks every text it holds; this side only carries it, over TLS that verifies the
// server's certificate and host name, after authenticating whenever the server offers it.
struct KelmMailMessage {
    const char* url;                     // "smtp://host:port" (STARTTLS required) or "smtps://host:port"
    const char* caFile;                  // the authorities the server must come from; null or "": the system's
    const char* user;                    // sent to a server that offers AUTH, even when empty
    const char* password;
    const char* mailFrom;                // the envelope sender, a bare address
    const char* const* recipients;       // the envelope recipients, bare addresses
    std::size_t recipientCount;
    const char* const* headers;          // whole header lines without line ends (folded lines allowed)
    std::size_t headerCount;
    const char* text;                    // the text part, lines ending in CR LF
    const char* textType;                // its content type, charset included
    const char* attachmentPath;          // null or "": no attachment
    const char* attachmentName;          // the file name the attachment carries
};

enum KelmMailOutcome {
    kelmMailSent = 0,
    kelmMailLoginDenied = 1,       // the server refused the user name or password
    kelmMailNoStartTls = 2,        // a plain connection whose server does not offer STARTTLS
    kelmMailFailed = 3,            // anything else: failure holds the reason
};

struct KelmMailAnswer {
    int outcome;                   // KelmMailOutcome
    char failure[1024];            // libcurl's reason; never the password
};

struct KelmMailEntryPoints {
    // Every resource of the call is released before it returns, whatever happened.
    void (*send)(const KelmMailMessage* message, KelmMailAnswer* answer);
};

struct KelmNetClients {
    unsigned abi;                                  // kNetClientsAbi of the library's build
    KelmHttpEntryPoints http;
    KelmTransportEntryPoints transport;
    KelmMailEntryPoints mail;
};

// The table, or null when `abi` is not the library's own version.
const KelmNetClients* kelm_netclients(unsigned abi);
}
