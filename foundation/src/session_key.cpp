// The session key, its stored digest and the check values of action numbers.
//
// Every signed-in request hashes the key once and keys a MAC with it. The digest functions of the
// library's provider layer look their algorithm up on first use, and that first lookup (loading the
// provider's tables) costs several times the rest of the request's own work; the plain SHA-256
// functions need no lookup, so both values are made with them (HMAC as RFC 2104 builds it).
// For the same reason the key's random bytes come straight from the kernel: the library's generator
// seeds itself on first use, a cost paid again by every request process that signs someone in.
#define OPENSSL_SUPPRESS_DEPRECATED   // the plain SHA-256 functions stay, marked deprecated
#include "session_key.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr size_t kKeyBytes = kSessionKeyLength / 2;
constexpr size_t kCheckBytes = 16;   // HMAC-SHA-256 cut to 128 bits

std::string Hex(const unsigned char* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

void Sha256(const void* data, size_t size, unsigned char (&digest)[SHA256_DIGEST_LENGTH]) {
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, data, size);
    SHA256_Final(digest, &context);
}

// HMAC-SHA-256 of the message under the key.
void HmacSha256(const std::string& key, const std::string& message, unsigned char (&mac)[SHA256_DIGEST_LENGTH]) {
    constexpr size_t kBlock = SHA256_CBLOCK;
    unsigned char block[kBlock] = {};
    if (key.size() > kBlock) {
        unsigned char hashed[SHA256_DIGEST_LENGTH];
        Sha256(key.data(), key.size(), hashed);
        std::memcpy(block, hashed, sizeof hashed);
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[kBlock];
    for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
    unsigned char inner[SHA256_DIGEST_LENGTH];
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, pad, kBlock);
    SHA256_Update(&context, message.data(), message.size());
    SHA256_Final(inner, &context);
    for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&context);
    SHA256_Update(&context, pad, kBlock);
    SHA256_Update(&context, inner, sizeof inner);
    SHA256_Final(mac, &context);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
}

// Blocks only until the kernel's pool is first seeded, never afterwards. A signal may cut a read
// short; the rest is read on.
bool KernelRandom(unsigned char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

std::string NewSessionKey() {
    unsigned char bytes[kKeyBytes];
    if (!KernelRandom(bytes, sizeof bytes)) return "";
    std::string key = Hex(bytes, sizeof bytes);
    OPENSSL_cleanse(bytes, sizeof bytes);
    return key;
}

bool IsWellFormedSessionKey(const std::string& key) {
    if (key.size() != kSessionKeyLength) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string SessionKeyDigest(const std::string& key) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    Sha256(key.data(), key.size(), digest);
    return Hex(digest, sizeof digest);
}

std::string ActionCheckValue(const std::string& key, unsigned long number) {
    unsigned char mac[SHA256_DIGEST_LENGTH];
    HmacSha256(key, std::to_string(number), mac);
    return Hex(mac, kCheckBytes);
}

bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
