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
// ISO-8601 local date-time text, years 0000 to 9999; seconds since the epoch are read too),
// nested records and std::vector of any of these. Reading fills only the members present (absent
// ones keep their value, unknown ones are ignored) and throws JsonError, naming the member, for
// text that is not UTF-8 or not JSON, a member of the wrong type, or a value its field cannot hold
// (nothing wraps or is rounded to fit). Writing is compact, members in declaration order, and
// always reads back to an equal record: texts are written as UTF-8 (ill-formed bytes become
// U+FFFD) and numbers in their shortest exact form.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <simdjson.h>

#include "engine/core/Clock.h"

namespace game {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace jsonfields {

// Faults the reader got past by keeping the field's value, so that one bad field never costs the
// rest of a document (a date that cannot be read keeps the date the record had). While a
// FallbackNotes lives on this thread the notes go to it, for the caller to say with its file's
// name; with none, each is logged as a warning.
class FallbackNotes {
 public:
  FallbackNotes();
  ~FallbackNotes();
  FallbackNotes(const FallbackNotes&) = delete;
  FallbackNotes& operator=(const FallbackNotes&) = delete;
  const std::vector<std::string>& Notes() const { return notes_; }
  static void Add(std::string note);

 private:
  std::vector<std::string> notes_;
  FallbackNotes* outer_ = nullptr;
};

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

using Value = simdjson::dom::element;

// Deeper documents are refused before they are walked; a record needs three levels.
inline constexpr size_t kMaxDepth = 64;

// The document's top-level value; throws JsonError for text that is not UTF-8 or not JSON. The
// value lives until the next call on this thread.
Value ParseDocument(std::string_view text);

[[noreturn]] void Fail(const Path& path, std::string_view expected, const Value& got);
[[noreturn]] void OutOfRange(const Path& path, std::string_view what);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T), a real calendar day, and
// nothing after it. The year is as the writer prints it: at least four characters, more digits past
// 9999, a minus sign before the year 0.
bool ParseDateTime(std::string_view text, engine::LocalDateTime& out);

void Read(const Value& v, bool& out, const Path& p);
void Read(const Value& v, int32_t& out, const Path& p);
void Read(const Value& v, int64_t& out, const Path& p);
void Read(const Value& v, float& out, const Path& p);
void Read(const Value& v, double& out, const Path& p);
void Read(const Value& v, std::string& out, const Path& p);
// A date that cannot be read keeps `out` as it was and says so (see FallbackNotes).
void Read(const Value& v, engine::LocalDateTime& out, const Path& p);
template <class T>
void Read(const Value& v, std::vector<T>& out, const Path& p);
template <Record T>
void Read(const Value& v, T& out, const Path& p);

// Hands the value of one member to the field of that name.
class MemberReader {
 public:
  MemberReader(std::string_view key, const Value& value, const Path& parent)
      : key_(key), value_(value), parent_(parent) {}
  template <class T>
  void operator()(std::string_view name, T& field) {
    if (matched_ || name != key_) return;
    matched_ = true;
    Path p{&parent_, name};
    Read(value_, field, p);
  }

 private:
  std::string_view key_;
  const Value& value_;
  const Path& parent_;
  bool matched_ = false;
};

template <class T>
void Read(const Value& v, std::vector<T>& out, const Path& p) {
  simdjson::dom::array array;
  if (v.get_array().get(array) != simdjson::SUCCESS) Fail(p, "an array", v);
  out.clear();
  for (Value element : array) {
    Path at{&p, {}, out.size(), true};
    if constexpr (std::is_same_v<T, bool>) {
      bool b = false;
      Read(element, b, at);
      out.push_back(b);
    } else {
      out.emplace_back();
      Read(element, out.back(), at);
    }
  }
}

template <Record T>
void Read(const Value& v, T& out, const Path& p) {
  simdjson::dom::object object;
  if (v.get_object().get(object) != simdjson::SUCCESS) Fail(p, "an object", v);
  // In file order, so of two members with one name the later wins; unknown members are skipped.
  for (simdjson::dom::key_value_pair member : object) {
    MemberReader reader(member.key, member.value, p);
    out.Fields(reader);
  }
}

template <class T>
void ReadDocument(std::string_view text, T& out) {
  Value root = ParseDocument(text);
  Read(root, out, Path{});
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
