#pragma once
// A device that draws nothing: headless runs install it so every frame is still gathered into its
// draw lists (the bot, the tests and the sanitizer builds walk the same render code a window
// does), then thrown away. It counts what a device would have been asked to draw.
#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend : public RenderBackend {
 public:
  void Draw(const RenderFrame& frame, RenderStats& stats) override;
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
};

}  // namespace engine
