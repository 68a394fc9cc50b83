// The secrets of a browser session: its key, the form in which sys_sid keeps it, and the check
// value that makes an action number worth something only to the browser that holds the key.
//
// The key is 128 random bits in lower-case hexadecimal (32 characters). It lives in the browser's
// cookie and, during a request, in memory; sys_sid keeps only its SHA-256 (64 hexadecimal
// characters), so a copy of the table opens no session. An action number travels with the first
// 128 bits of HMAC-SHA-256, under the key, of its decimal text (32 hexadecimal characters): a
// number read from a link or counted on from one's own cannot be shown for another session.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kSessionKeyLength = 32;

std::string NewSessionKey();                               // "" when the random source fails
bool IsWellFormedSessionKey(const std::string& key);       // 32 lower-case hexadecimal digits
std::string SessionKeyDigest(const std::string& key);      // "" when hashing fails
std::string ActionCheckValue(const std::string& key, unsigned long number);   // "" when it fails
// Equal texts; the time taken depends on the lengths only, never on where the texts differ.
bool SameSecret(const std::string& a, const std::string& b);
