#include "engine/platform/Utf8.h"

#include <cstdio>

namespace engine {
namespace {

// Length of the well-formed sequence at `i`, or 0 when there is none; `bad` is then the length of
// the maximal ill-formed part to replace (at least 1) and `breaks` the byte that made it ill-formed
// (the lead byte when the text ends inside the sequence).
size_t SequenceAt(std::string_view s, size_t i, size_t& bad, size_t& breaks) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = at(i);
  bad = 1;
  breaks = i;
  if (b < 0x80) return 1;
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    unsigned char c = at(i + k);
    unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) {
      breaks = i + k;
      return 0;
    }
    bad = k + 1;
  }
  return need + 1;
}

}  // namespace

std::string Utf8Fault::Message() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "not UTF-8 text: byte 0x%02x at line %zu, column %zu", byte, line, column);
  return buf;
}

std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == '\n') {
        ++line;
        lineStart = i + 1;
      }
      ++i;
      continue;
    }
    size_t bad = 0, at = 0;
    size_t n = SequenceAt(text, i, bad, at);
    if (n == 0) return Utf8Fault{at, line, at - lineStart + 1, static_cast<unsigned char>(text[at])};
    i += n;
  }
  return std::nullopt;
}

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t bad = 0, at = 0;
    size_t n = SequenceAt(text, i, bad, at);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
