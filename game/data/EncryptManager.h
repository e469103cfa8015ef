#pragma once
// Text <-> Base64 of AES-ECB-PKCS#7 ciphertext. Save files may be kept in this envelope under the
// build's save key; the record reader tries it before reading the text as plain JSON.
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// Not Base64, not whole blocks, bad padding, or a key that is not 16, 24 or 32 bytes.
class EncryptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EncryptManager {
 public:
  // The save key of this build (RUNNER_SAVE_KEY). Never log or show it.
  static const std::string saveKey;

  static std::string Encrypt(std::string_view text, std::string_view key);
  // Whitespace (line breaks of wrapped Base64, a final newline) is ignored. Throws EncryptError.
  static std::string Decrypt(std::string_view base64Text, std::string_view key);
  static std::string DecryptSave(std::string_view base64Text) { return Decrypt(base64Text, saveKey); }
  static std::string EncryptSave(std::string_view text) { return Encrypt(text, saveKey); }
};

}  // namespace game
