// The cryptography of document signatures: the signing key from its PEM file, the SHA-1 with RSA
// (PKCS #1 v1.5) signature of a message, and the base64 text of the signature.

#include "docsignature.h"

#include "errors.h"
#include "httpclient.h"
#include "sysconfig.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

const char* const kSignKeyFileSetting = "KELM_SIGN_KEY_FILE";

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Nobody is there to type a pass phrase: an encrypted key simply cannot be read.
int NoPassword(char*, int, int, void*) { return 0; }

// A new key object from the PEM file of the setting (traditional RSA or PKCS #8 form); null when the
// setting is missing or the file holds no readable RSA private key. Nothing of the key is logged.
KeyPtr ReadSigningKey()
{
    const char* path = GetSysConfig(kSignKeyFileSetting);
    if (!path || !*path)
        return nullptr;
    BioPtr file(BIO_new_file(path, "r"));
    if (!file)
        return nullptr;
    KeyPtr key(PEM_read_bio_PrivateKey(file.get(), nullptr, NoPassword, nullptr));
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        key.reset();
    return key;
}

}  // namespace

bool CDocSignature::SignIt(const std::string& message, std::vector<unsigned char>& signature)
{
    signature.clear();
    const EVP_MD* sha1 = EVP_sha1();
    if (!sha1) {
        TrackError(errProgram, "SignIt_Memory_1");
        return false;
    }
    // The message is read from a memory stream through a SHA-1 digest filter.
    BioPtr digest(BIO_new(BIO_f_md()));
    BioPtr source(BIO_new(BIO_s_mem()));
    if (!digest || !source || BIO_set_md(digest.get(), sha1) != 1) {
        TrackError(errProgram, "SignIt_Memory_2");
        return false;
    }
    KeyPtr key = ReadSigningKey();
    if (!key) {
        ERR_clear_error();
        TrackError(errProgram, "GetRSAPrivKey");
        return false;
    }

    const int size = static_cast<int>(message.size());
    bool read = BIO_write(source.get(), message.data(), size) == size;
    BIO* chain = BIO_push(digest.get(), source.get());
    int total = 0;
    unsigned char block[1024];
    while (read) {
        int n = BIO_read(chain, block, sizeof block);
        if (n <= 0)
            break;
        total += n;
    }
    EVP_MD_CTX* context = nullptr;
    if (!read || total != size || BIO_get_md_ctx(digest.get(), &context) != 1 || !context) {
        BIO_pop(digest.get());
        TrackError(errProgram, "SignIt_Memory_4");
        return false;
    }

    signature.resize(static_cast<size_t>(EVP_PKEY_get_size(key.get())));
    unsigned length = 0;
    bool signedOk = EVP_SignFinal(context, signature.data(), &length, key.get()) == 1;
    BIO_pop(digest.get());   // both streams are freed on their own
    if (!signedOk) {
        ERR_clear_error();
        signature.clear();
        TrackError(errProgram, "SignIt");
        return false;
    }
    signature.resize(length);
    return true;
}

size_t CDocSignature::B64Encode(const unsigned char* bytes, size_t length, std::string& text)
{
    text = length == 0 ? std::string() : base64_encode(bytes, length);
    return text.size();
}
