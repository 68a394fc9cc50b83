// The session key, its stored digest and the check values of action numbers.
#include "session_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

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

}  // namespace

std::string NewSessionKey() {
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    return Hex(bytes, sizeof bytes);
}

bool IsWellFormedSessionKey(const std::string& key) {
    if (key.size() != kSessionKeyLength) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string SessionKeyDigest(const std::string& key) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    unsigned int length = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    return Hex(digest, length);
}

std::string ActionCheckValue(const std::string& key, unsigned long number) {
    std::string message = std::to_string(number);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length) ||
        length < kCheckBytes)
        return "";
    return Hex(mac, kCheckBytes);
}

bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
