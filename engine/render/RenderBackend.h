#pragma once
// The device side of rendering. The windowed host installs one (GL); headless runs install the
// null one, which gathers each frame and draws nothing. With none installed nothing is gathered.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(const RenderFrame& frame, RenderStats& stats) = 0;
  // The last drawn frame as RGBA8 rows, top row first; false when it cannot be read.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace engine
