/*
 * Turns text into Base64 of AES-ECB ciphertext and back, using OpenSSL. Encrypt runs Crypt and
 * then encodes; Decrypt checks the key length, undoes the Base64, checks for whole blocks and runs
 * the same Crypt the other way. The faults tested for here are thrown as EncryptError, so a caller
 * can try Decrypt on text that may be plain JSON. Apart from the constant key, no state is kept
 * between calls.
 */
#include "game/data/EncryptManager.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "game/data/SaveKey.h"

namespace game {

// The length is given because the key is raw bytes: a zero byte among them would otherwise end the
// string early.
const std::string EncryptManager::saveKey(reinterpret_cast<const char*>(build::kSaveKeyBytes),
                                          sizeof build::kSaveKeyBytes);

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key length alone picks the cipher. Other lengths throw, so OpenSSL does not read past the
// end of a short key.
const EVP_CIPHER* CipherFor(std::string_view key) {
  switch (key.size()) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw EncryptError("key must be 16, 24 or 32 bytes");
  }
}

std::vector<unsigned char> Crypt(const unsigned char* in, size_t size, std::string_view key, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) throw EncryptError("cipher unavailable");
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), CipherFor(key), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
    throw EncryptError("cipher set-up failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 16 bytes, so 16 spare is enough: 30 bytes of text become 32, and 32 become
  // 48.
  std::vector<unsigned char> out(size + 16);
  int n = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in, static_cast<int>(size)) != 1)
    throw EncryptError("cipher failed");
  // When decrypting, the padding is checked here. A wrong key usually fails at this point, but
  // chance can produce valid padding, so success does not prove the key.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) throw EncryptError("bad padding");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::vector<unsigned char> DecodeBase64(std::string_view text) {
  // Checked as it is copied, so a plain JSON file fails at its first character.
  std::string clean;
  size_t padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
    } else if (!IsBase64Char(c) || padding > 0) {
      throw EncryptError("not Base64");
    }
    if (clean.empty()) clean.reserve(text.size());
    clean.push_back(c);
  }
  if (padding > 2 || clean.size() % 4 != 0) throw EncryptError("not Base64 (length)");
  std::vector<unsigned char> out(clean.size() / 4 * 3 + 1);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) throw EncryptError("not Base64");
  // EVP_DecodeBlock counts padding as data: "TQ==" gives 3 bytes, and taking off 2 leaves the real
  // 1.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

}  // namespace

std::string EncryptManager::Encrypt(std::string_view text, std::string_view key) {
  auto cipher = Crypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key, true);
  // Four characters for each started group of 3 bytes, plus the zero EVP_EncodeBlock appends: 16
  // bytes need 24 + 1. The resize drops that zero.
  std::string out(4 * ((cipher.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), cipher.data(), static_cast<int>(cipher.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string EncryptManager::Decrypt(std::string_view base64Text, std::string_view key) {
  // Called only for its throw, so a bad key length is reported before any fault in the text.
  CipherFor(key);
  auto bytes = DecodeBase64(base64Text);
  // Empty ciphertext is refused too, since padding gives even an empty text one whole block.
  if (bytes.empty() || bytes.size() % 16 != 0) throw EncryptError("ciphertext is not whole 16-byte blocks");
  auto plain = Crypt(bytes.data(), bytes.size(), key, false);
  return std::string(plain.begin(), plain.end());
}

}  // namespace game
