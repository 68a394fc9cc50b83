// Whether a stored document signature verifies: the check of the tests that store signed documents.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// Whether the base64 `signature` is the SHA-1 RSA signature of `message` with the key of the PEM file.
inline bool SignedWith(const std::string& keyFile, const std::string& message, const std::string& signature)
{
    std::vector<unsigned char> bytes(signature.size());
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(signature.data()),
                                       static_cast<int>(signature.size()));
    if (length <= 0)
        return false;
    const size_t padding = signature.size() - signature.find_last_not_of('=') - 1;
    FILE* file = std::fopen(keyFile.c_str(), "r");
    if (!file)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr),
                                                             EVP_PKEY_free);
    std::fclose(file);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), bytes.data(), static_cast<size_t>(length) - padding,
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace engine_test
