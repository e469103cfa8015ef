#ifdef __EMSCRIPTEN__
#include "engine/host/web/WebLoop.h"

#include <emscripten.h>

#include <cstdio>

namespace engine::web {

namespace {

std::function<bool()> gTick;
std::function<int()> gFinish;

void OnBrowserFrame() {
  if (gTick()) return;
  emscripten_cancel_main_loop();
  const int status = gFinish();
  gTick = {};
  gFinish = {};
  // The page learns the run is over (its tests wait for this), with the status a process would exit with.
  EM_ASM({ if (Module.onRunEnded) Module.onRunEnded($0); }, status);
}

}  // namespace

void RunFrames(std::function<bool()> tick, std::function<int()> finish, bool unpaced) {
  gTick = std::move(tick);
  gFinish = std::move(finish);
  // 0: the browser's own rate (requestAnimationFrame); false: main returns, the runtime stays.
  emscripten_set_main_loop(OnBrowserFrame, 0, false);
  if (unpaced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
}

}  // namespace engine::web
#endif
