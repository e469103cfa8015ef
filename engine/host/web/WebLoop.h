#pragma once
// The browser's frame loop: the page calls `tick` once per display refresh (no blocking loop,
// no ASYNCIFY); once it says stop, `finish` runs and its status is the page's exit status.
#include <functional>

namespace engine::web {

void RunFrames(std::function<bool()> tick, std::function<int()> finish);

}  // namespace engine::web
