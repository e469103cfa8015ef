#pragma once
// The windowed host: an SDL window with a GL 3.3 core context, real touches, mouse and keys,
// focus and background events, and a steady frame rate. It owns the engine and its frame loop,
// as HeadlessHost does for tests.
//   mouse (left button)  -> touch 0; fingers -> touches (lowest free id)
//   Escape, phone back   -> KeyCode::Escape
//   focus lost, app sent to background -> OnApplicationFocus(false); back -> (true)
//   quitting              -> OnApplicationFocus(false) once more, so the game can save
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/sdl/PointerMapping.h"
#include "engine/render/RenderStats.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

namespace gl {
class GlRenderer;
}

struct WindowConfig {
  int width = 540;  // window size in window units; the drawable may be larger on high-DPI
  int height = 960;
  std::string title = "Runner";
  bool vsync = true;
  // No pacing at all: frames run as fast as they can (measurements).
  bool uncapped = false;
  // An OpenGL ES 3.0 context instead of GL 3.3 core, as on a phone (checks the shaders there).
  bool gles = false;
  // Multisampling of the 3-D pass where the context gives it: 0 or 1 none; below 0 the
  // renderer's choice (4 on a GPU, none on a software rasteriser).
  int msaaSamples = -1;
  // Seconds every frame advances the game by, whatever the wall clock did (replays, bots); 0: real time.
  float fixedDelta = 0;
};

struct HostFrameStats {
  int frames = 0;
  double seconds = 0;       // wall time of the run
  double workSeconds = 0;   // time spent in frames and presenting, pacing waits excluded
  int64_t drawCalls = 0;
  int64_t triangles = 0;
  RenderStats::Pass passes[static_cast<int>(RenderPass::Count)];  // summed over the run, per pass
  bool vsync = false;       // whether the swap waits for the display
};

class SdlHost {
 public:
  // Opens the window; nullptr with `error` set when there is no display or no GL 3.3.
  static std::unique_ptr<SdlHost> Create(EngineConfig config, const WindowConfig& window, std::string& error);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Engine& GetEngine() { return *engine_; }

  // Runs until the window closes, the engine's run ends (quit, its step hook done) or `maxFrames`
  // (<= 0: no limit); returns the frames run. On the last frame `afterLast` may read the
  // picture with ReadPixels before it is shown. The same as BeginRun, Tick and Pace until
  // Tick says stop, then EndRun, which a host paced by someone else (a browser) calls itself.
  int Run(int maxFrames, const std::function<void()>& afterLast = {});
  // The same with `beforeFrame(index)` as the engine's step hook for this run (tools' scripts).
  int Run(int maxFrames, const std::function<void(int)>& beforeFrame, const std::function<void()>& afterLast = {});
  void BeginRun(int maxFrames, std::function<void()> afterLast = {});
  // One frame: the window's events into the input, the engine's step, the picture shown.
  // False once the run should end (then no further Tick).
  bool Tick();
  // Waits for the frame's slot when vsync does not pace the swaps.
  void Pace();
  // Figures of the run, and focus loss as before the process quits; returns the frames run.
  int EndRun();
  // Draws the current state again without running a frame (a picture after the loop ended).
  void Redraw();
  // The frame just drawn, RGBA rows top first.
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
  // Focus lost or regained from outside the window's events (a browser page hidden or shown).
  void DeliverFocus(bool focused);
  // Delivers focus loss once, as before the process quits (Run does it when it returns).
  void NotifyQuit();

  const HostFrameStats& Stats() const { return stats_; }

 private:
  SdlHost() = default;
  void HandleEvent(const SDL_Event& e);
  void SetFocus(bool focused);
  void RefreshSize();
  int FingerSlot(int64_t fingerId, bool create);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<gl::GlRenderer> renderer_;
  WindowMetrics metrics_;
  WindowConfig windowConfig_;
  HostFrameStats stats_;
  bool vsyncAsked_ = false;
  bool pace_ = false;
  double frameTarget_ = 1.0 / 60.0;
  bool focused_ = true;
  bool closeRequested_ = false;
  bool quitNotified_ = false;
  bool mouseDown_ = false;
  std::map<int64_t, int> fingers_;
  // The run under way (BeginRun to EndRun).
  int maxFrames_ = 0;
  std::function<void()> afterLast_;
  double runStart_ = 0;
  double lastFrameStart_ = 0;
  double deadline_ = 0;
  double frameStart_ = 0;
  std::vector<double> swapIntervals_;
  // Opens the sound device, and shuts SDL's audio again when none opened (that wait is off the
  // start's path); joined before SDL quits.
  std::thread audioThread_;  // never started on the web
};

}  // namespace engine
