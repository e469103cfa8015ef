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
    // nlohmann's message starts with "[json.exception.parse_error.101] parse error at ...: "; keep
    // the part that says what was wrong.
    std::string_view what = e.what();
    auto pos = what.rfind(": ");
    std::string detail(pos == std::string_view::npos ? what : what.substr(pos + 2));
    fault = {file, {}, {}, "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + detail};
    return std::nullopt;
  }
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

}  // namespace engine
