/*
 * Each call draws a random key, encrypts it with the RSA key of the certificate, encrypts the
 * password and the current time under that same key, and turns the three results into Base64 text.
 * The helpers exchange raw bytes and signal failure by returning false. The caller's login is
 * filled in only after all encryption has succeeded, so a failed call leaves it as it was. The
 * calls share no state.
 */
#include "transport_login.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// This is both the AES-128 key size and the AES block size, so EncryptWithKey also uses it as the
// room for padding.
constexpr int kKeyLength = 16;

using Bytes = std::vector<unsigned char>;

// Wipes the bytes it holds when it goes: the call's key and the clear texts never outlive the call.
struct Secret {
    // The size is set before the key is written: growing the vector later would free an old copy
    // without wiping it.
    Bytes bytes;
    // A plain memset on memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

std::string Base64(const Bytes& bytes)
{
    // Every started group of 3 bytes takes 4 characters: 32 bytes give 4 * (34 / 3) = 44.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return text;
}

// The key must hold 16 bytes, because the cipher reads that many without being told the length.
bool EncryptWithKey(const Bytes& key, const std::string& clear, Bytes& sealed)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, a full block when the text already fits: the 24-character time
    // gets 40 bytes here and is cut to 32 below.
    sealed.assign(clear.size() + kKeyLength, 0);
    int written = 0, last = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed.data(), &written,
                          reinterpret_cast<const unsigned char*>(clear.data()), static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + written, &last) != 1)
        return false;
    sealed.resize(static_cast<std::size_t>(written + last));
    return true;
}

bool EncryptForService(const char* certificateFile, const Bytes& key, Bytes& sealed, std::string& reason)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(certificateFile, "r"), std::fclose);
    if (!file) {
        reason = std::string("cannot open the service's certificate ") + certificateFile;
        return false;
    }
    std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr),
                                                            X509_free);
    // X509_get_pubkey hands out its own reference, to be freed apart from the certificate. An
    // unreadable certificate gives null and ends in the same failure.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        certificate ? X509_get_pubkey(certificate.get()) : nullptr, EVP_PKEY_free);
    if (!publicKey) {
        reason = std::string("no public key in the service's certificate ") + certificateFile;
        return false;
    }
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(publicKey.get(), nullptr),
                                                                        EVP_PKEY_CTX_free);
    std::size_t length = 0;
    // With a null output, EVP_PKEY_encrypt only reports the largest size the result can take.
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), nullptr, &length, key.data(), key.size()) != 1) {
        reason = std::string("the service's certificate ") + certificateFile + " holds no RSA key";
        return false;
    }
    sealed.assign(length, 0);
    if (EVP_PKEY_encrypt(context.get(), sealed.data(), &length, key.data(), key.size()) != 1) {
        reason = "the login key could not be encrypted for the service";
        return false;
    }
    sealed.resize(length);
    return true;
}

// The current UTC time with milliseconds, as the service expects it.
std::string CreatedNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    char text[64];
    // tm counts years from 1900 and months from 0. Nanoseconds are cut, not rounded, so 999999999
    // gives 999 and never a fourth digit.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

}  // namespace

bool SealLogin(const char* certificateFile, const std::string& password, SealedLogin& login, std::string& reason)
{
    Secret key;
    key.bytes.assign(kKeyLength, 0);
    if (RAND_bytes(key.bytes.data(), kKeyLength) != 1) {
        reason = "no random bytes for the login key";
        return false;
    }
    Bytes nonce, sealedPassword, sealedCreated;
    if (!EncryptForService(certificateFile, key.bytes, nonce, reason))
        return false;
    if (!EncryptWithKey(key.bytes, password, sealedPassword) ||
        !EncryptWithKey(key.bytes, CreatedNow(), sealedCreated)) {
        reason = "the login could not be encrypted";
        return false;
    }
    login.nonce = Base64(nonce);
    login.password = Base64(sealedPassword);
    login.created = Base64(sealedCreated);
    return true;
}
