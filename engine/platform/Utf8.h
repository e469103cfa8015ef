#pragma once
// UTF-8 checks shared by every reader of outside text (save files, tables, asset files, tools), so
// they all refuse the same bytes with the same words, and by writers, which replace what they must
// not write.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Utf8Fault {
  size_t offset = 0;  // of the first byte that does not belong to a valid sequence
  size_t line = 1;    // 1-based, counted in '\n'
  size_t column = 1;  // 1-based, in bytes
  unsigned char byte = 0;
  // "not UTF-8 text: byte 0xff at line 3, column 7"
  std::string Message() const;
};

// The first place where `text` is not UTF-8 (overlong forms, surrogates and code points above
// U+10FFFF included); nothing when it is UTF-8 throughout.
std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed part).
std::string ToValidUtf8(std::string_view text);

}  // namespace engine
