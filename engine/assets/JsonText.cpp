#include "engine/assets/JsonText.h"

#include <string_view>

namespace engine {

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file, AssetFault& fault) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is one past the offending character (1-based); count lines up to it.
    size_t offset = e.byte == 0 ? 0 : std::min<size_t>(e.byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // The message starts with "[json.exception.parse_error.101] parse error at ...: "; keep the
    // part that says what was wrong.
    std::string_view what = e.what();
    auto pos = what.rfind(": ");
    std::string detail(pos == std::string_view::npos ? what : what.substr(pos + 2));
    fault = {file, {}, {}, "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + detail};
    return std::nullopt;
  }
}

std::unique_ptr<JsonDocument> JsonDocument::Parse(const std::string& text, const std::string& file, AssetFault& fault) {
  thread_local simdjson::dom::parser parser;
  auto doc = std::make_unique<JsonDocument>();
  auto result = parser.parse_into_document(doc->document_, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (result.error() == simdjson::SUCCESS) {
    doc->root_ = result.value_unsafe();
    return doc;
  }
  // simdjson does not say where; the slower parser does.
  if (!ParseJsonText(text, file, fault))
    return nullptr;
  fault = {file, {}, {}, std::string("malformed JSON: ") + simdjson::error_message(result.error())};
  return nullptr;
}

const char* JsonTypeName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "true/false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a whole number";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

const char* JsonTypeName(const JsonValue& v) {
  using T = simdjson::dom::element_type;
  switch (v.type()) {
    case T::NULL_VALUE: return "null";
    case T::BOOL: return "true/false";
    case T::INT64:
    case T::UINT64: return "a whole number";
    case T::DOUBLE: return "a number";
    case T::STRING: return "a text";
    case T::ARRAY: return "a list";
    case T::OBJECT: return "an object";
  }
  return "an unknown value";
}

std::string JsonShort(const JsonValue& v, size_t limit) {
  std::string s = simdjson::minify(v);
  if (s.size() > limit) s = s.substr(0, limit - 3) + "...";
  return s;
}

bool JsonNumber(const JsonValue& v, double& out) {
  using T = simdjson::dom::element_type;
  switch (v.type()) {
    case T::INT64: out = static_cast<double>(int64_t(v)); return true;
    case T::UINT64: out = static_cast<double>(uint64_t(v)); return true;
    case T::DOUBLE: out = double(v); return true;
    default: return false;
  }
}

bool JsonMember(const JsonValue& object, std::string_view key, JsonValue& out) {
  if (!object.is_object()) return false;
  auto r = AsObject(object).at_key(key);
  if (r.error()) return false;
  out = r.value_unsafe();
  return true;
}

}  // namespace engine
