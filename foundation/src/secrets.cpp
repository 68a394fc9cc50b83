/*
 * Encrypts a text for storage with AES-256-GCM and decrypts it again, under a key read anew from a
 * system setting on each call. A stored value is a prefix followed by the base64 of nonce,
 * ciphertext and tag in that order, so sealing and opening have to agree on this layout. An empty
 * text passes through both directions as empty and needs no key. Failures to encrypt or decrypt
 * are reported with TrackError and answered with false, while the check for a configured key
 * reports nothing.
 */
#include "secrets.h"

#include "errors.h"
#include "httpclient.h"
#include "resources.h"
#include "sysconfig.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <vector>

const char* const kSecretKeySetting = "KELM_SECRET_KEY";

namespace {
// DecryptSecret refuses a value that does not start with this, so changing it makes the values
// already stored unreadable.
const char* const kPrefix = "enc1:";
constexpr size_t kKeyBytes = 32;
// OpenSSL's default nonce length for GCM, which is why no call below sets a length.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key of the setting; false when it is missing or not 64 hexadecimal digits.
bool ReadKey(unsigned char (&key)[kKeyBytes]) {
    const char* text = GetSysConfig(kSecretKeySetting);
    // The exact length is what lets the loop below index two digits per key byte without a bounds
    // check.
    if (!text || std::strlen(text) != 2 * kKeyBytes) return false;
    for (size_t i = 0; i < kKeyBytes; ++i) {
        unsigned value = 0;
        for (int half = 0; half < 2; ++half) {
            char c = text[2 * i + half];
            unsigned digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            // The high digit comes first: "3f" gives 3, then 3 * 16 + 15 = 63.
            value = value * 16 + digit;
        }
        key[i] = static_cast<unsigned char>(value);
    }
    return true;
}

// The key of the setting; without a usable one the missing key is reported.
bool ReadKeyOrReport(unsigned char (&key)[kKeyBytes]) {
    if (ReadKey(key)) return true;
    TrackError(errSystem, "%s: %s", qvString2(nullptr, "_eNo_key_for_stored_secrets"), kSecretKeySetting);
    return false;
}

// Draws a new random nonce per call, since GCM must not reuse one under the same key. The
// ciphertext is as long as the text: 5 bytes seal into 12 + 5 + 16 = 33.
bool Seal(const unsigned char* key, const std::string& plain, std::vector<unsigned char>& sealed) {
    sealed.assign(kNonceBytes + plain.size() + kTagBytes, 0);
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + plain.size();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0;
    return ctx && RAND_bytes(nonce, kNonceBytes) == 1 &&
           EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
           EVP_EncryptUpdate(ctx.get(), cipher, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<int>(plain.size())) == 1 &&
           EVP_EncryptFinal_ex(ctx.get(), cipher + n, &n) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
}

bool Open(const unsigned char* key, std::vector<unsigned char>& sealed, std::string& plain) {
    // Below 28 bytes the subtraction that follows would wrap around; exactly 28 is an empty text.
    if (sealed.size() < kNonceBytes + kTagBytes) return false;
    size_t cipherBytes = sealed.size() - kNonceBytes - kTagBytes;
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + cipherBytes;
    // The extra byte keeps the buffer non-empty when there is no ciphertext.
    std::vector<unsigned char> out(cipherBytes + 1);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, last = 0;
    // The tag has to be set before the final call, which verifies it; until that succeeds the
    // decrypted bytes are unproven, so `plain` is assigned only afterwards.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
              EVP_DecryptUpdate(ctx.get(), out.data(), &n, cipher, static_cast<int>(cipherBytes)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &last) == 1;
    if (ok) plain.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n + last));
    OPENSSL_cleanse(out.data(), out.size());
    return ok;
}
}  // namespace

bool SecretKeyConfigured() {
    unsigned char key[kKeyBytes];
    bool ok = ReadKey(key);
    OPENSSL_cleanse(key, sizeof key);
    return ok;
}

bool EncryptSecret(const char* secret, std::string& stored) {
    stored.clear();
    if (!secret || !*secret) return true;
    unsigned char key[kKeyBytes];
    if (!ReadKeyOrReport(key)) return false;
    std::vector<unsigned char> sealed;
    bool ok = Seal(key, secret, sealed);
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        TrackError(errSystem, "_eSecret_encryption_failed");
        return false;
    }
    stored = kPrefix + base64_encode(sealed.data(), sealed.size());
    return true;
}

bool DecryptSecret(const char* stored, std::string& secret) {
    secret.clear();
    if (!stored || !*stored) return true;
    unsigned char key[kKeyBytes];
    if (!ReadKeyOrReport(key)) return false;
    std::vector<unsigned char> sealed;
    size_t prefix = std::strlen(kPrefix);
    // The prefix is compared first, so the decoder starts within the string.
    bool ok = std::strncmp(stored, kPrefix, prefix) == 0 && base64_decode_strict(stored + prefix, sealed) &&
              Open(key, sealed, secret);
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) TrackError(errSystem, "_eStored_secret_unreadable");
    return ok;
}
