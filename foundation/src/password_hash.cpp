// Salted one-way password hashes: PBKDF2 with HMAC-SHA-256.
//
// Stored form: "$pbkdf2-sha256$<iterations>$<salt>$<hash>", salt (16 random bytes) and hash
// (32 bytes) in Base64. The scheme and the work factor travel in the text, so a later scheme or a
// higher count can be introduced without invalidating stored passwords.
#include "users.h"

#include "password_hash.h"

#include "errors.h"
#include "httpclient.h"
#include "sysconfig.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
const char* const kScheme = "pbkdf2-sha256";
constexpr unsigned kDefaultIterations = 600000;
constexpr unsigned kMinIterations = 1000;
constexpr unsigned kMaxIterations = 10000000;
unsigned g_iterations = 0;   // 0: not yet taken from the setting

unsigned Clamped(unsigned long iterations) {
    return iterations < kMinIterations ? kMinIterations
                                       : iterations > kMaxIterations ? kMaxIterations : static_cast<unsigned>(iterations);
}

// The count new hashes are made with: KELM_PASSWORD_ITERATIONS when it holds a number (the test runs
// lower it, since every sign-in of a sanitizer-built program would otherwise spend seconds hashing),
// else the default.
unsigned WorkFactor() {
    if (g_iterations == 0) {
        g_iterations = kDefaultIterations;
        if (const char* setting = GetSysConfig("KELM_PASSWORD_ITERATIONS")) {
            char* end = nullptr;
            unsigned long iterations = std::strtoul(setting, &end, 10);
            if (*setting && !*end) g_iterations = Clamped(iterations);
        }
    }
    return g_iterations;
}
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

bool Derive(const char* password, const unsigned char* salt, size_t saltBytes, unsigned iterations,
            unsigned char* out, size_t outBytes) {
    return PKCS5_PBKDF2_HMAC(password, static_cast<int>(std::strlen(password)), salt, static_cast<int>(saltBytes),
                             static_cast<int>(iterations), EVP_sha256(), static_cast<int>(outBytes), out) == 1;
}

struct StoredHash {
    unsigned iterations = 0;
    std::vector<unsigned char> salt, hash;
};

// "$scheme$iterations$salt$hash"; false when the text is not of that form.
bool ParseStored(const std::string& stored, StoredHash& parsed) {
    std::vector<std::string> parts;
    size_t start = 0;
    if (stored.empty() || stored[0] != '$') return false;
    for (size_t pos = 1; pos <= stored.size(); ++pos) {
        if (pos == stored.size() || stored[pos] == '$') {
            parts.push_back(stored.substr(start + 1, pos - start - 1));
            start = pos;
        }
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    char* end = nullptr;
    unsigned long iterations = std::strtoul(parts[1].c_str(), &end, 10);
    if (parts[1].empty() || *end || iterations < kMinIterations || iterations > kMaxIterations) return false;
    parsed.iterations = static_cast<unsigned>(iterations);
    return base64_decode_strict(parts[2], parsed.salt) && parsed.salt.size() >= kSaltBytes &&
           base64_decode_strict(parts[3], parsed.hash) && !parsed.hash.empty() && parsed.hash.size() <= 64;
}
}  // namespace

void SetPasswordWorkFactor(unsigned iterations) { g_iterations = Clamped(iterations); }

std::string FWEncrypt(const char* password) {
    if (!password || !*password) return "";
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    const unsigned iterations = WorkFactor();
    if (RAND_bytes(salt, sizeof salt) != 1 || !Derive(password, salt, sizeof salt, iterations, hash, sizeof hash)) {
        TrackError(errSystem, "_ePassword_hashing_failed");
        return "";
    }
    std::string stored = std::string("$") + kScheme + "$" + std::to_string(iterations) + "$" +
                         base64_encode(salt, sizeof salt) + "$" + base64_encode(hash, sizeof hash);
    OPENSSL_cleanse(hash, sizeof hash);
    return stored;
}

void SpendPasswordCheck(const char* typed) {
    // A fixed salt: nothing is stored or compared, only the work of a check is done.
    static const unsigned char salt[kSaltBytes] = {};
    unsigned char hash[kHashBytes];
    Derive(typed ? typed : "", salt, sizeof salt, WorkFactor(), hash, sizeof hash);
    OPENSSL_cleanse(hash, sizeof hash);
}

bool VerifyPassword(const char* typed, const char* stored) {
    StoredHash parsed;
    if (!typed || !stored || !*stored || !ParseStored(stored, parsed)) return false;
    std::vector<unsigned char> computed(parsed.hash.size());
    if (!Derive(typed, parsed.salt.data(), parsed.salt.size(), parsed.iterations, computed.data(), computed.size()))
        return false;
    bool same = CRYPTO_memcmp(computed.data(), parsed.hash.data(), computed.size()) == 0;
    OPENSSL_cleanse(computed.data(), computed.size());
    return same;
}
