#pragma once
// Parsing JSON text for asset files. Asset files are read with simdjson (scene files are large
// and loading them is on the critical path); a syntax error becomes a fault with line and column.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "engine/assets/AssetFault.h"

namespace engine {

using JsonValue = simdjson::dom::element;

// A parsed document; values taken from Root() live as long as it does.
class JsonDocument {
 public:
  // nullptr, with `fault` set ("malformed JSON at line L, column C: ..."), when the text is broken.
  static std::unique_ptr<JsonDocument> Parse(const std::string& text, const std::string& file, AssetFault& fault);
  JsonValue Root() const { return root_; }

 private:
  simdjson::dom::document document_;
  JsonValue root_;
};

// The same with nlohmann/json, for small files edited by tools (the catalog).
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file, AssetFault& fault);

// Line and column (1-based) of a parse error that nlohmann places at `byte`, one past the
// offending character.
struct JsonErrorPlace {
  size_t line = 1;
  size_t column = 1;
};
JsonErrorPlace PlaceOfJsonError(std::string_view text, size_t byte);

// An nlohmann exception's message without its "[json.exception.<kind>.<id>] " tag.
std::string JsonErrorText(std::string_view what);

// A short description of a value's type for messages: "a number", "a text", "null", ...
const char* JsonTypeName(const nlohmann::json& value);
const char* JsonTypeName(const JsonValue& value);
// The value as compact JSON, cut to `limit` characters.
std::string JsonShort(const JsonValue& value, size_t limit = 40);
// The value as an object or array (by value: a view into the document). Check the type first.
inline simdjson::dom::object AsObject(const JsonValue& v) {
  simdjson::dom::object o;
  [[maybe_unused]] auto error = v.get_object().get(o);
  return o;
}
inline simdjson::dom::array AsArray(const JsonValue& v) {
  simdjson::dom::array a;
  [[maybe_unused]] auto error = v.get_array().get(a);
  return a;
}
// The number of elements or members. simdjson's size() saturates at 0xFFFFFF; past that the
// elements are counted one by one.
size_t JsonCount(const simdjson::dom::array& a);
size_t JsonCount(const simdjson::dom::object& o);
// Numbers of any kind as double; false when not a number.
bool JsonNumber(const JsonValue& value, double& out);
// A member of an object value; false when `value` is no object or lacks it.
bool JsonMember(const JsonValue& object, std::string_view key, JsonValue& out);

}  // namespace engine
