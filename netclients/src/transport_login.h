#pragma once
// The login header of the transport-document service: the password and the moment of the call
// travel encrypted under a key made for this one call, and the key itself travels encrypted for
// the service, with the public key of its certificate.
//
//   Password  Base64( AES-128-ECB with PKCS#7 padding, key Ks, the password )
//   Nonce     Base64( RSA PKCS#1 v1.5 encryption of Ks with the service's public key )
//   Created   Base64( AES-128-ECB, key Ks, the UTC time "yyyy-mm-ddThh:mm:ss.mmmZ" )
// Ks is 16 fresh random bytes per call. ECB is weak, but it is what the service speaks.

#include <string>

struct SealedLogin {
    std::string password;
    std::string nonce;
    std::string created;
};

// Seals the password and the current time for the service whose certificate (PEM) is in
// `certificateFile`. False with the reason in `reason` (which never holds the password) when the
// certificate cannot be read or a step of the encryption fails.
bool SealLogin(const char* certificateFile, const std::string& password, SealedLogin& login, std::string& reason);
