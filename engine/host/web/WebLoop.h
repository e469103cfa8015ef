#pragma once
// The browser's frame loop: the page calls `tick` once per display refresh (no blocking loop,
// no ASYNCIFY); once it says stop, `finish` runs and its status is the page's exit status.
// `unpaced`: a run on a fixed step (a bot, a replay) goes frame after frame as fast as the page
// can, still one step per callback, as headless does.
#include <functional>

namespace engine::web {

void RunFrames(std::function<bool()> tick, std::function<int()> finish, bool unpaced = false);

}  // namespace engine::web
