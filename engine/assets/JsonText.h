#pragma once
// Parsing JSON text for asset files: a syntax error becomes a fault with line and column.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFault.h"

namespace engine {

// The parsed document, or nothing with `fault` set ("malformed JSON at line L, column C: ...").
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file, AssetFault& fault);

// A short description of a JSON value's type for messages: "a number", "a text", "null", ...
const char* JsonTypeName(const nlohmann::json& value);

}  // namespace engine
