// Stored secrets: encrypted with the installation's key, never kept in the clear. Each test runs
// in a process of its own (ctest), so the setting is read fresh by each.
#include "secrets.h"

#include "errors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
}

TEST(Secrets, RoundTripWithTheConfiguredKey) {
    setenv(kSecretKeySetting, kKey, 1);
    ASSERT_TRUE(SecretKeyConfigured());
    std::string first, second, plain;
    ASSERT_TRUE(EncryptSecret("bind pw 'x'", first));
    ASSERT_TRUE(EncryptSecret("bind pw 'x'", second));
    EXPECT_EQ(first.rfind("enc1:", 0), 0u);
    EXPECT_EQ(first.find("bind"), std::string::npos);
    EXPECT_NE(first, second);   // a fresh nonce each time
    ASSERT_TRUE(DecryptSecret(first.c_str(), plain));
    EXPECT_EQ(plain, "bind pw 'x'");

    std::string changed = first;
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(DecryptSecret(changed.c_str(), plain));
    EXPECT_EQ(plain, "");
    EXPECT_FALSE(DecryptSecret("clear text", plain));

    EXPECT_TRUE(EncryptSecret("", first));
    EXPECT_EQ(first, "");
    EXPECT_TRUE(DecryptSecret("", plain));
    EXPECT_EQ(plain, "");
}

TEST(Secrets, WithoutAKeyNothingIsStored) {
    unsetenv(kSecretKeySetting);
    ClearErrors();
    EXPECT_FALSE(SecretKeyConfigured());
    std::string stored = "old";
    EXPECT_FALSE(EncryptSecret("secret", stored));
    EXPECT_EQ(stored, "");
    StringArray errors;
    unsigned highest = 0;
    EXPECT_TRUE(GetErrors(&highest, errors));
    EXPECT_EQ(highest, 4u);
}
