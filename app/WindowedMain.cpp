// The runner in a window. Environment switches for automation and measurement:
//   RUNNER_INPUT_SCRIPT=FILE  timed touches and keys (see InputScript.h)
//   RUNNER_UNCAPPED=1         no vsync or pacing: frames as fast as they go
//   RUNNER_GLES=1             an OpenGL ES 3.0 context, as on a phone
//   RUNNER_MSAA=N             samples of the 3-D pass (default 4 on a GPU, none on software GL)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/InputScript.h"
#include "app/RunnerOptions.h"
#include "app/bot/Automation.h"
#include "engine/core/Log.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSystem.h"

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

}  // namespace

int RunWindowed(const RunnerOptions& o) {
  engine::EngineConfig config;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.maxAspect = kGameMaxAspect;
  config.safeArea = {o.safeTop, o.safeRight, o.safeBottom, o.safeLeft};
  Automation automation;
  if (!automation.Prepare(o, config)) return 2;
  engine::WindowConfig window;
  window.width = o.width;
  window.height = o.height;
  const char* uncapped = std::getenv("RUNNER_UNCAPPED");
  window.uncapped = uncapped && *uncapped && *uncapped != '0';
  const char* gles = std::getenv("RUNNER_GLES");
  window.gles = gles && *gles && *gles != '0';
  if (const char* msaa = std::getenv("RUNNER_MSAA"); msaa && *msaa) window.msaaSamples = std::atoi(msaa);
  // Automated runs step the game by a fixed time, so a window plays a recording as headless does.
  if (automation.Active()) window.fixedDelta = 1.0f / 60.0f;

  std::string error;
  auto host = engine::SdlHost::Create(config, window, error);
  if (!host) {
    std::fprintf(stderr,
                 "runner: %s.\n"
                 "  To run without a window, pass --headless.\n"
                 "  To see the game on a machine without a screen, use a virtual display:\n"
                 "    xvfb-run -s \"-screen 0 540x960x24\" runner --frames 120 --screenshot shot.png\n",
                 error.c_str());
    return 1;
  }

  InputScript script;
  if (const char* path = std::getenv("RUNNER_INPUT_SCRIPT"); path && *path) {
    if (!script.Load(path, error)) {
      std::fprintf(stderr, "runner: input script: %s\n", error.c_str());
      return 2;
    }
  }

  automation.Attach(host->GetEngine());
  BootStartScene(host->GetEngine());
  bool shotOk = true;
  auto& input = host->GetEngine().GetInput();
  const int frameLimit = automation.FrameLimit();
  int frames = host->Run(
      frameLimit,
      [&](int frame) {
        script.Apply(frame, input);
        // The frame before this one is done: its time is the host's to report, the start screen ours.
        if (frame > 0) automation.AfterFrame(frame - 1, -1);
        automation.BeforeFrame(frame, host->GetEngine());
        // This frame is the bot's last, as headless.
        if (automation.Done()) host->GetEngine().App().RequestQuit();
      },
      [&] {
        if (!o.screenshot.empty()) shotOk = WriteScreenshot(*host, o.screenshot);
      });
  if (!o.screenshot.empty() && (o.frames <= 0 || frames < o.frames)) {
    // Closed before the frame count: draw the final state once more for the picture.
    host->Redraw();
    shotOk = WriteScreenshot(*host, o.screenshot);
  }

  bool written = automation.AfterLastFrame(frames, host->GetEngine());
  engine::HostFrameStats s = host->Stats();
  // Torn down before the summary, and counted from the start, so every error line printed is in it.
  host.reset();
  int status = automation.Finish(frames);
  double fps = s.seconds > 0 ? s.frames / s.seconds : 0;
  double workMs = s.frames > 0 ? 1000.0 * s.workSeconds / s.frames : 0;
  double calls = s.frames > 0 ? static_cast<double>(s.drawCalls) / s.frames : 0;
  int errors = engine::Log::ErrorCount();
  std::printf("runner: %d frames windowed, %.1f fps (%.2f ms of work per frame%s), %.1f draw calls per frame, "
              "%d error line(s)\n",
              frames, fps, workMs, s.vsync ? ", vsync" : "", calls, errors);
  return errors == 0 && shotOk && written ? status : 1;
}
