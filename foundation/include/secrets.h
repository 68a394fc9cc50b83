// Secrets at rest that must be used again (a directory bind password, a mail server password, a
// payment-gateway code ...). They are stored encrypted with AES-256-GCM under one key taken from
// the installation's settings, never in the clear.
//
// The key is the setting KELM_SECRET_KEY: 64 hexadecimal digits (32 bytes).
// Stored form: "enc1:" followed by Base64 of a 12-byte random nonce, the ciphertext and the
// 16-byte authentication tag.
#pragma once

#include <string>

extern const char* const kSecretKeySetting;   // "KELM_SECRET_KEY"

// True when the setting holds a usable key.
bool SecretKeyConfigured();

// Encrypts a secret into its stored form. An empty secret gives "" (nothing to protect). Without
// a usable key, or when encryption fails, the error is recorded and false returned; the stored
// text is then left empty, never the clear text.
bool EncryptSecret(const char* secret, std::string& stored);

// Decrypts a stored form. "" gives "". A text that is not a stored form, a wrong key or a changed
// text records an error and gives false with an empty secret.
bool DecryptSecret(const char* stored, std::string& secret);
