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

#include <nlohmann/json.hpp>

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

[[noreturn]] void Fail(const Path& path, std::string_view expected, const nlohmann::json& got);
nlohmann::json Parse(std::string_view text);

void Read(const nlohmann::json& j, bool& out, const Path& p);
void Read(const nlohmann::json& j, int32_t& out, const Path& p);
void Read(const nlohmann::json& j, int64_t& out, const Path& p);
void Read(const nlohmann::json& j, float& out, const Path& p);
void Read(const nlohmann::json& j, double& out, const Path& p);
void Read(const nlohmann::json& j, std::string& out, const Path& p);
void Read(const nlohmann::json& j, engine::LocalDateTime& out, const Path& p);
template <class T>
void Read(const nlohmann::json& j, std::vector<T>& out, const Path& p);
template <Record T>
void Read(const nlohmann::json& j, T& out, const Path& p);

class Reader {
 public:
  Reader(const nlohmann::json& object, const Path& path) : object_(object), path_(path) {}
  template <class T>
  void operator()(std::string_view name, T& field) {
    auto it = object_.find(name);
    if (it == object_.end()) return;
    Path p{&path_, name};
    Read(*it, field, p);
  }

 private:
  const nlohmann::json& object_;
  const Path& path_;
};

template <class T>
void Read(const nlohmann::json& j, std::vector<T>& out, const Path& p) {
  if (!j.is_array()) Fail(p, "an array", j);
  out.clear();
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    Path element{&p, {}, i, true};
    Read(j[i], out[i], element);
  }
}

template <Record T>
void Read(const nlohmann::json& j, T& out, const Path& p) {
  if (!j.is_object()) Fail(p, "an object", j);
  Reader reader(j, p);
  out.Fields(reader);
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
    nlohmann::json j = jsonfields::Parse(text);
    jsonfields::Read(j, into, jsonfields::Path{});
  }
  // Any supported value, a top-level array of records included.
  template <class T>
  static T ObjectFromJson(std::string_view text) {
    nlohmann::json j = jsonfields::Parse(text);
    T value{};
    jsonfields::Read(j, value, jsonfields::Path{});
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
