/*
 * Checks that text sealed by EncryptManager opens again under the same key, and that malformed
 * input throws EncryptError instead of returning garbage. An envelope made by a separate tool pins
 * the format itself, which round trips alone could not do.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileUtil.h"
#include "game/data/EncryptManager.h"

namespace {

using game::EncryptError;
using game::EncryptManager;

TEST(EncryptManager, RoundTripsAnyTextUnderEveryKeySize) {
  const std::string keys[] = {"0123456789abcdef", "0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"};
  // "exactly sixteen!" fills one 16-byte block, so its padding takes up a whole second block; "Zoë
  // ✓" has characters of several bytes.
  const std::string texts[] = {"", "a", "exactly sixteen!", "{\"money\":12,\"name\":\"Zoë ✓\"}", std::string(1000, 'x')};
  for (const auto& key : keys)
    for (const auto& text : texts) {
      std::string sealed = EncryptManager::Encrypt(text, key);
      EXPECT_EQ(sealed.find_first_of("\n\r"), std::string::npos);
      EXPECT_EQ(EncryptManager::Decrypt(sealed, key), text) << key.size() << " " << text.size();
    }
}

TEST(EncryptManager, EmptyTextIsOneBlock) {
  // Padding is added even to empty text. 16 bytes make six Base64 groups, or 24 characters, and
  // the last group carries one byte, hence "==".
  std::string sealed = EncryptManager::Encrypt("", "0123456789abcdef");
  EXPECT_EQ(sealed.size(), 24u);  // 16 bytes in Base64
  EXPECT_EQ(sealed.substr(22), "==");
}

TEST(EncryptManager, DecryptRejectsWhatIsNotTheEnvelope) {
  const std::string key = "0123456789abcdef";
  std::string sealed = EncryptManager::Encrypt("hello", key);
  // The cut text loses one group: 20 characters decode to 15 bytes, which is not a whole block.
  const std::string bad[] = {
      "{\"money\":1}",                          // a brace is not Base64
      "QUJD",                                   // 3 bytes: not whole blocks
      "",                                       // nothing at all
      sealed.substr(0, sealed.size() - 4),      // cut short
      "AAAA=AAA" + sealed,                      // padding in the middle
  };
  for (const auto& text : bad) EXPECT_THROW(EncryptManager::Decrypt(text, key), EncryptError) << text;
  EXPECT_THROW(EncryptManager::Decrypt(sealed, "short key"), EncryptError);
  EXPECT_THROW(EncryptManager::Encrypt("x", "short key"), EncryptError);
  // Under another key the padding check fails for this text.
  EXPECT_THROW(EncryptManager::Decrypt(sealed, "fedcba9876543210"), EncryptError);
}

TEST(EncryptManager, ReadsAnEnvelopeMadeByTheOpensslTool) {
  // Made with: openssl enc -aes-128-ecb -K <hex of the key> -base64 (wrapped at 64 columns).
  auto plain = engine::ReadTextFile(RUNNER_TEST_FIXTURES "/game/record-plain.json");
  // The key is 16 bytes long, as AES-128 needs. Encrypt writes no line breaks, yet Decrypt has to
  // accept this wrapped text.
  auto envelope = engine::ReadTextFile(RUNNER_TEST_FIXTURES "/game/record-envelope-TestKey-16-Bytes.txt");
  ASSERT_TRUE(plain && envelope);
  EXPECT_EQ(EncryptManager::Decrypt(*envelope, "TestKey-16-Bytes"), *plain);
}

TEST(EncryptManager, SaveKeyIsAValidKey) {
  size_t n = EncryptManager::saveKey.size();
  // Another length would make every save throw, as "short key" does above.
  EXPECT_TRUE(n == 16 || n == 24 || n == 32);
  EXPECT_EQ(EncryptManager::DecryptSave(EncryptManager::EncryptSave("{}")), "{}");
}

}  // namespace
