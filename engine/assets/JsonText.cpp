/*
 * Parses JSON text and gives the checked lookups the field reader is built on. Documents go
 * through simdjson first; when it refuses a text, the text is parsed again with nlohmann/json just
 * to learn where the error is. The helpers below report a wrong type or missing member by their
 * result and leave the output argument untouched.
 */
#include "engine/assets/JsonText.h"

#include <string_view>

namespace engine {

JsonErrorPlace PlaceOfJsonError(std::string_view text, size_t byte) {
  size_t offset = byte == 0 ? 0 : std::min<size_t>(byte - 1, text.size());
  JsonErrorPlace place;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file, AssetFault& fault) {
  // The handlers go from the most derived exception to the most general, as the first match wins;
  // only parse_error carries a byte position.
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    const JsonErrorPlace place = PlaceOfJsonError(text, e.byte);
    // The message is "[json.exception.parse_error.101] parse error at line L, column C: what was
    // wrong; last read: '...'": keep all of what was wrong (the place is given as ours).
    std::string detail = JsonErrorText(e.what());
    if (detail.rfind("parse error", 0) == 0)
      if (size_t pos = detail.find(": "); pos != std::string::npos) detail = detail.substr(pos + 2);
    fault = {file, {}, {}, "malformed JSON at line " + std::to_string(place.line) + ", column " + std::to_string(place.column) + ": " + detail};
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // out_of_range for a number no double holds (1e400), among others.
    fault = {file, {}, {}, "unreadable JSON: " + JsonErrorText(e.what())};
    return std::nullopt;
  } catch (const std::exception& e) {
    fault = {file, {}, {}, std::string("unreadable JSON: ") + e.what()};
    return std::nullopt;
  }
}

std::string JsonErrorText(std::string_view what) {
  // "[json.exception.out_of_range.406] number overflow parsing '1e400'": drop the tag.
  if (what.rfind("[json.exception.", 0) == 0)
    if (size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  return std::string(what);
}

std::unique_ptr<JsonDocument> JsonDocument::Parse(const std::string& text, const std::string& file, AssetFault& fault) {
  // One parser per thread lets its working buffers be reused without locking. The result is parsed
  // into the caller's own document, so the next parse on this thread does not overwrite it.
  thread_local simdjson::dom::parser parser;
  auto doc = std::make_unique<JsonDocument>();
  // simdjson copies the input when it lacks the padding it needs, and the document keeps its own
  // strings, so `text` need not outlive the call.
  auto result = parser.parse_into_document(doc->document_, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (result.error() == simdjson::SUCCESS) {
    // The root refers to document_ by address. The object is on the heap, so handing the
    // unique_ptr on does not move it.
    doc->root_ = result.value_unsafe();
    return doc;
  }
  // simdjson does not say where; the slower parser does.
  if (!ParseJsonText(text, file, fault))
    return nullptr;
  // Reached when nlohmann accepts a text that simdjson refused. The load still fails, with
  // simdjson's message and no position.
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
  // With the limit of 40, a longer text becomes 37 characters and three dots. The limit must be at
  // least 3, as the subtraction is unsigned.
  if (s.size() > limit) s = s.substr(0, limit - 3) + "...";
  return s;
}

namespace {
constexpr size_t kSaturatedCount = 0xFFFFFF;
}

size_t JsonCount(const simdjson::dom::array& a) {
  size_t n = a.size();
  // A result at the saturation value may stand for any larger count, so only smaller ones are
  // taken as exact.
  if (n < kSaturatedCount) return n;
  n = 0;
  for ([[maybe_unused]] auto e : a) ++n;
  return n;
}

size_t JsonCount(const simdjson::dom::object& o) {
  size_t n = o.size();
  if (n < kSaturatedCount) return n;
  n = 0;
  for ([[maybe_unused]] auto m : o) ++n;
  return n;
}

// Integers beyond 2^53 may be rounded. Leaving `out` alone on false matters to the reader, which
// passes a double field in directly.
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
  // at_key scans the members in order, so each lookup costs time in proportion to the object's
  // size, and a repeated key gives its first value.
  auto r = AsObject(object).at_key(key);
  if (r.error()) return false;
  out = r.value_unsafe();
  return true;
}

}  // namespace engine
