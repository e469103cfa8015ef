// The runner in a window. Environment switches for automation and measurement:
//   RUNNER_INPUT_SCRIPT=FILE  timed touches and keys (see InputScript.h)
//   RUNNER_UNCAPPED=1         no vsync or pacing: frames as fast as they go
//   RUNNER_GLES=1             an OpenGL ES 3.0 context, as on a phone
//   RUNNER_MSAA=N             samples of the 3-D pass (default 4 on a GPU, none on software GL)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/RunHook.h"
#include "app/RunnerOptions.h"
#include "app/bot/Automation.h"
#include "engine/core/Log.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchPhases.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/host/web/WebLoop.h"
#endif

namespace {

bool WriteScreenshot(engine::SdlHost& host, const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  if (!host.ReadPixels(w, h, pixels)) {
    engine::Log::Error("runner", "cannot read the frame for the screenshot ", path);
    return false;
  }
  if (!engine::WritePng(path, w, h, pixels.data(), &error)) {
    engine::Log::Error("runner", "cannot write screenshot ", path, ": ", error);
    return false;
  }
  engine::Log::Info("runner", "screenshot ", w, "x", h, " written to ", path);
  return true;
}

// A windowed run from the window's opening to the summary. The desktop drives its frames to the
// end at once; a browser calls Tick from its frame callback.
class WindowedRun {
 public:
  // Opens the window and boots the game; false with `status` set when it cannot start.
  bool Start(const RunnerOptions& o, int& status) {
    options_ = o;
    engine::EngineConfig config;
    config.dataDir = o.dataDir;
    config.seed = o.seed;
    config.maxAspect = kGameMaxAspect;
    config.safeArea = {o.safeTop, o.safeRight, o.safeBottom, o.safeLeft};
    if (!automation_.Prepare(o, config)) {
      status = 2;
      return false;
    }
    engine::WindowConfig window;
    window.width = o.width;
    window.height = o.height;
    const char* uncapped = std::getenv("RUNNER_UNCAPPED");
    window.uncapped = uncapped && *uncapped && *uncapped != '0';
    const char* gles = std::getenv("RUNNER_GLES");
    window.gles = gles && *gles && *gles != '0';
#ifdef __EMSCRIPTEN__
    window.gles = true;  // WebGL 2 is OpenGL ES 3.0
#endif
    if (const char* msaa = std::getenv("RUNNER_MSAA"); msaa && *msaa) window.msaaSamples = std::atoi(msaa);
    // Automated runs step the game by a fixed time, so a window plays a recording as headless does.
    if (automation_.Active()) window.fixedDelta = 1.0f / 60.0f;

    std::string error;
    host_ = engine::SdlHost::Create(config, window, error);
    if (!host_) {
      std::fprintf(stderr,
                   "runner: %s.\n"
                   "  To run without a window, pass --headless.\n"
                   "  To see the game on a machine without a screen, use a virtual display:\n"
                   "    xvfb-run -s \"-screen 0 540x960x24\" runner --frames 120 --screenshot shot.png\n",
                   error.c_str());
      status = 1;
      return false;
    }
    if (const char* path = std::getenv("RUNNER_INPUT_SCRIPT"); path && *path) {
      if (!script_.Load(path, error)) {
        std::fprintf(stderr, "runner: input script: %s\n", error.c_str());
        status = 2;
        return false;
      }
    }
    engine::Engine& engine = host_->GetEngine();
    automation_.Attach(engine);
    BootStartScene(engine);
    engine::LaunchPhases::Mark("boot");
    if (o.watch) StartWatch(engine);
    hook_.SetWatch(o.watch);
    engine.SetStepHook(&hook_);
    host_->BeginRun(automation_.FrameLimit(), [this] {
      if (!options_.screenshot.empty()) shotOk_ = WriteScreenshot(*host_, options_.screenshot);
    });
    return true;
  }

  bool Tick() { return host_->Tick(); }
  // Whether frames may go as fast as they can: a fixed step (bot, replay), no one watching the clock.
  bool Unpaced() const { return automation_.Active(); }
  void Pace() { host_->Pace(); }

  // After the last frame: the screenshot if not taken, the automation's files, the summary line.
  int Finish() {
    const int frames = host_->EndRun();
    host_->GetEngine().SetStepHook(nullptr);
    if (!options_.screenshot.empty() && (options_.frames <= 0 || frames < options_.frames)) {
      // Closed before the frame count: draw the final state once more for the picture.
      host_->Redraw();
      shotOk_ = WriteScreenshot(*host_, options_.screenshot);
    }
    bool written = automation_.AfterLastFrame(frames, host_->GetEngine());
    engine::HostFrameStats s = host_->Stats();
    // Torn down before the summary, and counted from the start, so every error line printed is in it.
    host_.reset();
    int status = automation_.Finish(frames);
    double fps = s.seconds > 0 ? s.frames / s.seconds : 0;
    double workMs = s.frames > 0 ? 1000.0 * s.workSeconds / s.frames : 0;
    double calls = s.frames > 0 ? static_cast<double>(s.drawCalls) / s.frames : 0;
    double triangles = s.frames > 0 ? static_cast<double>(s.triangles) / s.frames : 0;
    int errors = engine::Log::ErrorCount();
    std::printf("runner: %d frames windowed, %.1f fps (%.2f ms of work per frame%s), %.1f draw calls and %.1fk "
                "triangles per frame, %d error line(s)\n",
                frames, fps, workMs, s.vsync ? ", vsync" : "", calls, triangles / 1000.0, errors);
    std::string passes;
    for (int p = 0; p < static_cast<int>(engine::RenderPass::Count) && s.frames > 0; ++p) {
      char part[96];
      std::snprintf(part, sizeof part, "%s%s %.1f calls %.1fk triangles", passes.empty() ? "" : ", ",
                    engine::RenderPassName(static_cast<engine::RenderPass>(p)),
                    static_cast<double>(s.passes[p].drawCalls) / s.frames,
                    static_cast<double>(s.passes[p].triangles) / s.frames / 1000.0);
      passes += part;
    }
    if (!passes.empty()) std::printf("runner: per frame by pass: %s\n", passes.c_str());
    std::fflush(stdout);
    return errors == 0 && shotOk_ && written ? status : 1;
  }

 private:
  RunnerOptions options_;
  Automation automation_;
  InputScript script_;
  RunHook hook_{script_, automation_};
  std::unique_ptr<engine::SdlHost> host_;
  bool shotOk_ = true;
};

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser calls one frame per display refresh; main returns and the run lives on.
int RunWindowed(const RunnerOptions& o) {
  static std::unique_ptr<WindowedRun> run;
  run = std::make_unique<WindowedRun>();
  int status = 0;
  if (!run->Start(o, status)) return status;
  engine::web::RunFrames([] { return run->Tick(); },
                         [] {
                           const int status = run->Finish();
                           run.reset();
                           return status;
                         },
                         run->Unpaced());
  return 0;
}
#else
int RunWindowed(const RunnerOptions& o) {
  WindowedRun run;
  int status = 0;
  if (!run.Start(o, status)) return status;
  while (run.Tick()) run.Pace();
  return run.Finish();
}
#endif
