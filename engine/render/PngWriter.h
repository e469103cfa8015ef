#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Writes RGBA8 pixels (rows top first) as a PNG file; false with `error` set when it cannot.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr);

}  // namespace engine
