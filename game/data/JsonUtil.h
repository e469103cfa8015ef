#pragma once
// JSON reading and writing of plain records. A record lists its members once, in file order:
//
//   struct UserSkinAdInfo {
//     int id = 0;
//     float value = 0;
//     template <class V> void Fields(V& v) { v("id", id); v("value", value); }
//   };
//
// Members may be bool, int32/int64, float, double, std::string, engine::LocalDateTime (an
// ISO-8601 local date-time text; seconds since the epoch are read too), nested records and
// std::vector of any of these. Reading fills only the members present (absent ones keep their
// value, unknown ones are ignored) and throws JsonError, naming the member, for malformed text
// or a member of the wrong type. Writing is compact, members in declaration order.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Clock.h"

namespace game {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace jsonfields {

struct Probe {
  template <class T>
  void operator()(std::string_view, T&) {}
};
template <class T>
concept Record = requires(T& t, Probe& p) { t.Fields(p); };

// Where a value sits in the document, turned into text only for an error message.
struct Path {
  const Path* parent = nullptr;
  std::string_view name;
  size_t index = 0;
  bool isIndex = false;
  std::string ToString() const;
};

// A pull parser over JSON text: reads values straight into fields, with no document in between.
// Syntax errors throw JsonError with the line and column.
class Cursor {
 public:
  enum class Kind { Object, Array, String, Integer, Float, Bool, Null };
  struct Number {
    bool isInteger = false;
    bool isUnsigned = false;  // an integer above the int64 range
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
  };

  explicit Cursor(std::string_view text);

  // The kind of the next value (whitespace skipped); a syntax error when there is none.
  Kind Peek();
  void BeginObject();
  // The next member's key, with its colon consumed; false (the brace consumed) at the end.
  bool NextMember(std::string& key);
  void BeginArray();
  // True before each element; false (the bracket consumed) at the end.
  bool NextElement();
  void ReadString(std::string& out);
  bool ReadBool();
  void ReadNull();
  Number ReadNumber();
  void Skip();
  // Only whitespace may follow the top-level value.
  void Finish();

  [[noreturn]] void Syntax(std::string_view what) const;
  static const char* KindName(Kind kind);

 private:
  void SkipSpace();
  void Expect(char c);
  void SkipValue(int depth);
  void ReadHex4(uint32_t& out);

  const char* begin_;
  const char* p_;
  const char* end_;
  bool firstInContainer_ = false;
};

[[noreturn]] void Fail(const Path& path, std::string_view expected, Cursor::Kind got);

void Read(Cursor& c, bool& out, const Path& p);
void Read(Cursor& c, int32_t& out, const Path& p);
void Read(Cursor& c, int64_t& out, const Path& p);
void Read(Cursor& c, float& out, const Path& p);
void Read(Cursor& c, double& out, const Path& p);
void Read(Cursor& c, std::string& out, const Path& p);
void Read(Cursor& c, engine::LocalDateTime& out, const Path& p);
template <class T>
void Read(Cursor& c, std::vector<T>& out, const Path& p);
template <Record T>
void Read(Cursor& c, T& out, const Path& p);

// Hands the value of one member to the field of that name.
class MemberReader {
 public:
  MemberReader(Cursor& c, const std::string& key, const Path& parent) : c_(c), key_(key), parent_(parent) {}
  template <class T>
  void operator()(std::string_view name, T& field) {
    if (matched_ || name != key_) return;
    matched_ = true;
    Path p{&parent_, name};
    Read(c_, field, p);
  }
  bool Matched() const { return matched_; }

 private:
  Cursor& c_;
  const std::string& key_;
  const Path& parent_;
  bool matched_ = false;
};

template <class T>
void Read(Cursor& c, std::vector<T>& out, const Path& p) {
  if (Cursor::Kind k = c.Peek(); k != Cursor::Kind::Array) Fail(p, "an array", k);
  out.clear();
  c.BeginArray();
  while (c.NextElement()) {
    Path element{&p, {}, out.size(), true};
    out.emplace_back();
    Read(c, out.back(), element);
  }
}

template <Record T>
void Read(Cursor& c, T& out, const Path& p) {
  if (Cursor::Kind k = c.Peek(); k != Cursor::Kind::Object) Fail(p, "an object", k);
  c.BeginObject();
  std::string key;
  while (c.NextMember(key)) {
    MemberReader reader(c, key, p);
    out.Fields(reader);
    if (!reader.Matched()) c.Skip();
  }
}

template <class T>
void ReadDocument(std::string_view text, T& out) {
  Cursor c(text);
  Read(c, out, Path{});
  c.Finish();
}

void WriteString(std::string& out, std::string_view s);
void WriteNumber(std::string& out, int64_t v);
void WriteNumber(std::string& out, float v);
void WriteNumber(std::string& out, double v);

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    if (!first_) out_ += ',';
    first_ = false;
    WriteString(out_, name);
    out_ += ':';
    Write(field);
  }

  void Write(bool v) { out_ += v ? "true" : "false"; }
  void Write(int32_t v) { WriteNumber(out_, static_cast<int64_t>(v)); }
  void Write(int64_t v) { WriteNumber(out_, v); }
  void Write(float v) { WriteNumber(out_, v); }
  void Write(double v) { WriteNumber(out_, v); }
  void Write(const std::string& v) { WriteString(out_, v); }
  void Write(const engine::LocalDateTime& v) { WriteString(out_, v.ToIso()); }
  template <class T>
  void Write(const std::vector<T>& list) {
    out_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out_ += ',';
      if constexpr (std::is_same_v<T, bool>)
        Write(static_cast<bool>(list[i]));
      else
        Write(list[i]);
    }
    out_ += ']';
  }
  template <Record T>
  void Write(const T& record) {
    out_ += '{';
    bool saved = first_;
    first_ = true;
    // Fields is shared with the reader, hence not const; writing changes nothing.
    const_cast<T&>(record).Fields(*this);
    first_ = saved;
    out_ += '}';
  }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace jsonfields

class JsonUtil {
 public:
  // A record from a JSON object; members absent from the text keep the values `T{}` gives.
  template <jsonfields::Record T>
  static T RecordFromJson(std::string_view text) {
    T value{};
    RecordFromJson(text, value);
    return value;
  }
  // Fills `into` from a JSON object, over the values it already holds.
  template <jsonfields::Record T>
  static void RecordFromJson(std::string_view text, T& into) {
    jsonfields::ReadDocument(text, into);
  }
  // Any supported value, a top-level array of records included.
  template <class T>
  static T ObjectFromJson(std::string_view text) {
    T value{};
    jsonfields::ReadDocument(text, value);
    return value;
  }
  template <jsonfields::Record T>
  static std::string RecordToJson(const T& value) {
    return ObjectToJson(value);
  }
  template <class T>
  static std::string ObjectToJson(const T& value) {
    std::string out;
    jsonfields::Writer writer(out);
    writer.Write(value);
    return out;
  }
};

}  // namespace game
