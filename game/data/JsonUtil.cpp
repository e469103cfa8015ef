#include "game/data/JsonUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game::jsonfields {
namespace {

constexpr int kMaxDepth = 256;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

template <class Int>
void ReadInt(Cursor& c, Int& out, const Path& p) {
  Cursor::Kind k = c.Peek();
  if (k != Cursor::Kind::Integer && k != Cursor::Kind::Float) Fail(p, "an integer", k);
  Cursor::Number n = c.ReadNumber();
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  if (n.isInteger) {
    if (n.isUnsigned || n.i < lo || n.i > hi) throw JsonError("member '" + p.ToString() + "': expected an integer in range");
    out = static_cast<Int>(n.i);
    return;
  }
  // 3.0 is still a whole number; 3.5 is not.
  if (n.d != std::floor(n.d)) Fail(p, "an integer", Cursor::Kind::Float);
  if (n.d < static_cast<double>(lo) || n.d > static_cast<double>(hi))
    throw JsonError("member '" + p.ToString() + "': expected an integer in range");
  out = static_cast<Int>(n.d);
}

double AsDouble(const Cursor::Number& n) {
  if (!n.isInteger) return n.d;
  return n.isUnsigned ? static_cast<double>(n.u) : static_cast<double>(n.i);
}

}  // namespace

std::string Path::ToString() const {
  std::string parentText = parent ? parent->ToString() : std::string();
  if (isIndex) return parentText + "[" + std::to_string(index) + "]";
  if (name.empty()) return parentText;
  return parentText.empty() ? std::string(name) : parentText + "." + std::string(name);
}

void Fail(const Path& path, std::string_view expected, Cursor::Kind got) {
  std::string where = path.ToString();
  throw JsonError((where.empty() ? std::string("top level") : "member '" + where + "'") + ": expected " +
                  std::string(expected) + ", got " + Cursor::KindName(got));
}

const char* Cursor::KindName(Kind kind) {
  switch (kind) {
    case Kind::Object: return "object";
    case Kind::Array: return "array";
    case Kind::String: return "string";
    case Kind::Integer: return "an integer";
    case Kind::Float: return "a number";
    case Kind::Bool: return "boolean";
    case Kind::Null: return "null";
  }
  return "?";
}

Cursor::Cursor(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
  // A byte-order mark from an editor is not part of the text.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ += 3;
}

void Cursor::Syntax(std::string_view what) const {
  int line = 1, column = 1;
  for (const char* q = begin_; q < p_ && q < end_; ++q) {
    if (*q == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw JsonError("not valid JSON: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                  std::string(what));
}

void Cursor::SkipSpace() {
  while (p_ < end_ && IsSpace(*p_)) ++p_;
}

void Cursor::Expect(char c) {
  SkipSpace();
  if (p_ >= end_ || *p_ != c) Syntax(p_ >= end_ ? "unexpected end of text" : std::string("expected '") + c + "'");
  ++p_;
}

Cursor::Kind Cursor::Peek() {
  SkipSpace();
  if (p_ >= end_) Syntax("unexpected end of text");
  switch (*p_) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Bool;
    case 'n': return Kind::Null;
    default: break;
  }
  if (*p_ == '-' || IsDigit(*p_)) {
    const char* q = p_ + (*p_ == '-');
    while (q < end_ && IsDigit(*q)) ++q;
    return q < end_ && (*q == '.' || *q == 'e' || *q == 'E') ? Kind::Float : Kind::Integer;
  }
  Syntax(std::string("unexpected character '") + *p_ + "'");
}

void Cursor::BeginObject() {
  Expect('{');
  firstInContainer_ = true;
}

bool Cursor::NextMember(std::string& key) {
  SkipSpace();
  if (p_ < end_ && *p_ == '}') {
    ++p_;
    return false;
  }
  if (!firstInContainer_) Expect(',');
  firstInContainer_ = false;
  SkipSpace();
  if (p_ >= end_ || *p_ != '"') Syntax(p_ >= end_ ? "unexpected end of text" : "expected a member name");
  ReadString(key);
  Expect(':');
  return true;
}

void Cursor::BeginArray() {
  Expect('[');
  firstInContainer_ = true;
}

bool Cursor::NextElement() {
  SkipSpace();
  if (p_ < end_ && *p_ == ']') {
    ++p_;
    return false;
  }
  if (!firstInContainer_) Expect(',');
  firstInContainer_ = false;
  return true;
}

void Cursor::ReadHex4(uint32_t& out) {
  if (end_ - p_ < 4) Syntax("unexpected end of text");
  out = 0;
  for (int i = 0; i < 4; ++i, ++p_) {
    char c = *p_;
    out <<= 4;
    if (IsDigit(c)) out |= static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
    else Syntax("bad \\u escape");
  }
}

void Cursor::ReadString(std::string& out) {
  Expect('"');
  out.clear();
  for (;;) {
    const char* run = p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    out.append(run, p_);
    if (p_ >= end_) Syntax("unterminated string");
    char c = *p_++;
    if (c == '"') return;
    if (c != '\\') {
      --p_;
      Syntax("control character in string");
    }
    if (p_ >= end_) Syntax("unterminated string");
    switch (char e = *p_++) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        uint32_t cp = 0;
        ReadHex4(cp);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low = 0;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Syntax("lone surrogate in \\u escape");
          p_ += 2;
          ReadHex4(low);
          if (low < 0xDC00 || low > 0xDFFF) Syntax("lone surrogate in \\u escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          Syntax("lone surrogate in \\u escape");
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        --p_;
        Syntax(std::string("bad escape '\\") + e + "'");
    }
  }
}

bool Cursor::ReadBool() {
  SkipSpace();
  if (end_ - p_ >= 4 && std::string_view(p_, 4) == "true") {
    p_ += 4;
    return true;
  }
  if (end_ - p_ >= 5 && std::string_view(p_, 5) == "false") {
    p_ += 5;
    return false;
  }
  Syntax("expected true or false");
}

void Cursor::ReadNull() {
  SkipSpace();
  if (end_ - p_ >= 4 && std::string_view(p_, 4) == "null") {
    p_ += 4;
    return;
  }
  Syntax("expected null");
}

Cursor::Number Cursor::ReadNumber() {
  SkipSpace();
  const char* start = p_;
  const char* q = p_;
  if (q < end_ && *q == '-') ++q;
  if (q >= end_ || !IsDigit(*q)) Syntax("bad number");
  if (*q == '0') {
    ++q;
  } else {
    while (q < end_ && IsDigit(*q)) ++q;
  }
  bool integer = true;
  if (q < end_ && *q == '.') {
    integer = false;
    ++q;
    if (q >= end_ || !IsDigit(*q)) Syntax("bad number");
    while (q < end_ && IsDigit(*q)) ++q;
  }
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    integer = false;
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    if (q >= end_ || !IsDigit(*q)) Syntax("bad number");
    while (q < end_ && IsDigit(*q)) ++q;
  }
  Number n;
  if (integer) {
    if (std::from_chars(start, q, n.i).ec == std::errc()) {
      n.isInteger = true;
    } else if (*start != '-' && std::from_chars(start, q, n.u).ec == std::errc()) {
      n.isInteger = true;
      n.isUnsigned = true;
    }
  }
  if (!n.isInteger) {
    auto r = std::from_chars(start, q, n.d);
    if (r.ec == std::errc::result_out_of_range) Syntax("number out of range");
  }
  p_ = q;
  return n;
}

void Cursor::Skip() { SkipValue(0); }

void Cursor::SkipValue(int depth) {
  if (depth > kMaxDepth) Syntax("nested too deeply");
  switch (Peek()) {
    case Kind::Object: {
      BeginObject();
      std::string key;
      while (NextMember(key)) SkipValue(depth + 1);
      break;
    }
    case Kind::Array:
      BeginArray();
      while (NextElement()) SkipValue(depth + 1);
      break;
    case Kind::String: {
      std::string ignored;
      ReadString(ignored);
      break;
    }
    case Kind::Integer:
    case Kind::Float: ReadNumber(); break;
    case Kind::Bool: ReadBool(); break;
    case Kind::Null: ReadNull(); break;
  }
}

void Cursor::Finish() {
  SkipSpace();
  if (p_ != end_) Syntax("unexpected text after the value");
}

void Read(Cursor& c, bool& out, const Path& p) {
  if (Cursor::Kind k = c.Peek(); k != Cursor::Kind::Bool) Fail(p, "true or false", k);
  out = c.ReadBool();
}
void Read(Cursor& c, int32_t& out, const Path& p) { ReadInt(c, out, p); }
void Read(Cursor& c, int64_t& out, const Path& p) { ReadInt(c, out, p); }
void Read(Cursor& c, float& out, const Path& p) {
  Cursor::Kind k = c.Peek();
  if (k != Cursor::Kind::Integer && k != Cursor::Kind::Float) Fail(p, "a number", k);
  out = static_cast<float>(AsDouble(c.ReadNumber()));
}
void Read(Cursor& c, double& out, const Path& p) {
  Cursor::Kind k = c.Peek();
  if (k != Cursor::Kind::Integer && k != Cursor::Kind::Float) Fail(p, "a number", k);
  out = AsDouble(c.ReadNumber());
}
void Read(Cursor& c, std::string& out, const Path& p) {
  Cursor::Kind k = c.Peek();
  // null is how an unset text is written by some table tools.
  if (k == Cursor::Kind::Null) {
    c.ReadNull();
    out.clear();
    return;
  }
  if (k != Cursor::Kind::String) Fail(p, "a string", k);
  c.ReadString(out);
}
void Read(Cursor& c, engine::LocalDateTime& out, const Path& p) {
  Cursor::Kind k = c.Peek();
  if (k == Cursor::Kind::String) {
    std::string text;
    c.ReadString(text);
    if (!engine::LocalDateTime::ParseIso(text, out))
      throw JsonError("member '" + p.ToString() + "': expected a date-time like 2026-12-29T22:16:18, got '" + text + "'");
  } else if (k == Cursor::Kind::Integer || k == Cursor::Kind::Float) {
    out = engine::Clock::ToLocal(static_cast<std::time_t>(AsDouble(c.ReadNumber())));
  } else {
    Fail(p, "a date-time text or seconds since 1970", k);
  }
}

void WriteString(std::string& out, std::string_view s) {
  static const char* const kHex = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteNumber(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

namespace {
template <class F>
void WriteFloating(std::string& out, F v) {
  // JSON has no NaN or infinity; 0 keeps the record readable.
  if (!std::isfinite(v)) v = 0;
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  out += text;
  // Shortest round-trip text; "1" is written "1.0" so the file shows it is a number field.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}
}  // namespace

void WriteNumber(std::string& out, float v) { WriteFloating(out, v); }
void WriteNumber(std::string& out, double v) { WriteFloating(out, v); }

}  // namespace game::jsonfields
