// The `runner` executable: the game in a window, headless, or the asset checker.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <thread>

#include "app/InputScript.h"
#include "app/RunHook.h"
#include "app/RunnerOptions.h"
#include "app/StopSignals.h"
#include "app/bot/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildInfo.h"

// The whole text is a printf format whose one %s takes the build version, so a percent sign added
// to the help must be doubled.
void PrintRunnerHelp() {
  std::printf(
      "runner %s — a casual 3-D runner\n\n"
      "usage: runner [options]\n"
      "  --headless           run without a window (no display needed)\n"
      "  --frames N           quit after N frames (headless without it: until Ctrl+C or SIGTERM; a bot's limit)\n"
      "  --data-dir DIR       private data folder (save file, settings); also RUNNER_DATA_DIR\n"
      "  --seed S             seed of the random generator; in a bot's or recorded run also where its clock\n"
      "                       starts (S seconds past a fixed moment), so S fixes the whole game: every draw,\n"
      "                       the calendar day and so the gift. Each seed gives a game of its own\n"
      "  --width W --height H window size in pixels (default 540 x 960)\n"
      "  --screenshot PATH    write the last frame as PNG (windowed)\n"
      "  --safe-area T,R,B,L  keep buttons and counters this many pixels in from each edge (a notch)\n"
      "  --check-assets [DIR] check every asset file under DIR (default: the shipped assets)\n"
      "  --scene ADDRESS      open this scene instead of the game (e.g. Sample/Sample.scene)\n"
      "  --autoplay           a bot plays the levels (touches only, as a player would); one line per result\n"
      "  --levels N           with --autoplay: quit after N results\n"
      "  --watch              when an asset file changes, check it and restart the level with it (the window\n"
      "                       stays; what is wrong is logged and shown, and the level goes on as it was)\n"
      "  --start-level N      open level N's start screen on a fresh record at that level (the save is not\n"
      "                       touched: a scratch data folder, or an empty --data-dir)\n"
      "  --record FILE        write the seed, the version and every frame's input to FILE at the end\n"
      "  --replay FILE        play a recording back on the same build (same frames, same state); it stops\n"
      "                       at the first checkpoint that differs from the recording, naming what\n"
      "  --allow-other-build  with --replay: play a recording of another build, assets, data folder or\n"
      "                       window anyway; its checkpoints say where the run parts (did my change alter it?)\n"
      "  --allow-failures     with --autoplay: a level the bot failed does not make the exit status non-zero\n"
      "  --dump-state FILE    write the game state as JSON to FILE at the end\n"
      "  --list-components    print every component with its designer fields and their types\n"
      "  --list-components --json  the same as JSON, with each field's default, a note and the JSON Schema of\n"
      "                       its value, and the data assets' and tables' fields (scripts/make-schema.py)\n"
      "  --verbose            log debug lines too\n"
      "  --help               this text\n",
      engine::build::kVersion);
}

// Fills `o` in one pass over the arguments, then refuses options that contradict each other. False
// means a message has gone to stderr and `o` may be half filled, so the caller must not run with
// it. When an option with a value is repeated, the last one counts.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& o) {
  // Moves the loop's own index onto the value, so the next round starts after it. The value is
  // taken as it stands, even when it begins with dashes.
  auto needValue = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "runner: %s needs a value (see --help)\n", flag);
      return nullptr;
    }
    return argv[++i];
  };
  // Takes a number only if the whole text is used up and the result lies within min and max: "12x"
  // fails because `end` stops at the x, "+5" fails the first test. `out` is written only on
  // success.
  auto toInt = [](const char* text, long long min, long long max, long long& out) {
    // Digits only (an empty text is no number); strtoll alone takes "" as 0 and skips spaces.
    if (!(std::isdigit(static_cast<unsigned char>(text[0])) ||
          (text[0] == '-' && std::isdigit(static_cast<unsigned char>(text[1])))))
      return false;
    char* end = nullptr;
    // strtoll does not clear errno when it succeeds, so an ERANGE left from an earlier call would
    // reject a good number.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno == ERANGE || !end || *end || v < min || v > max) return false;
    out = v;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long long v = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--list-components") {
      o.listComponents = true;
      // `--json` has this meaning only directly after --list-components; as an option of its own
      // it is refused as unknown.
      if (i + 1 < argc && std::strcmp(argv[i + 1], "--json") == 0) o.listComponentsJson = true, ++i;
    } else if (a == "--allow-other-build") {
      o.allowOtherBuild = true;
    } else if (a == "--allow-failures") {
      o.allowFailures = true;
    } else if (a == "--check-assets") {
      o.checkAssets = true;
      // The folder is optional: a next argument that starts with two dashes is left for the loop
      // to read as an option.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.checkAssetsDir = argv[++i];
    } else if (a == "--frames" || a == "--seed" || a == "--width" || a == "--height" || a == "--levels" ||
               a == "--start-level") {
      const char* value = needValue(i, a.c_str());
      // 4294967295 is the largest uint32_t and 1000000000 fits an int, so the casts below lose
      // nothing.
      long long max = a == "--seed" ? 4294967295LL : 1000000000LL;
      // Frames and seed accept 0, which the clash tests below read as not given. Levels start at
      // 1, and a window side needs at least 16 pixels.
      long long min = a == "--frames" || a == "--seed" ? 0 : a == "--levels" || a == "--start-level" ? 1 : 16;
      if (!value || !toInt(value, min, max, v)) {
        // When the value is missing, needValue has already printed its message, so only a bad
        // number is reported here.
        if (value) std::fprintf(stderr, "runner: %s needs a whole number from %lld to %lld\n", a.c_str(), min, max);
        return false;
      }
      if (a == "--frames") o.frames = static_cast<int>(v);
      if (a == "--seed") o.seed = static_cast<uint32_t>(v);
      if (a == "--width") o.width = static_cast<int>(v);
      if (a == "--height") o.height = static_cast<int>(v);
      if (a == "--levels") o.levels = static_cast<int>(v);
      if (a == "--start-level") o.startLevel = static_cast<int>(v);
    } else if (a == "--safe-area") {
      const char* value = needValue(i, a.c_str());
      if (!value) return false;
      // The order must match the text of the option: top, right, bottom, left.
      int* sides[4] = {&o.safeTop, &o.safeRight, &o.safeBottom, &o.safeLeft};
      std::string text = value;
      size_t at = 0;
      for (int k = 0; k < 4; ++k) {
        // The fourth side runs to the end of the text instead of to a comma. In 10,0,20,0,5 it is
        // "0,5", which toInt refuses, so a fifth number is an error and not ignored.
        size_t comma = k < 3 ? text.find(',', at) : text.size();
        long long side = 0;
        if (comma == std::string::npos || !toInt(text.substr(at, comma - at).c_str(), 0, 4096, side)) {
          std::fprintf(stderr, "runner: --safe-area needs four whole numbers from 0 to 4096: TOP,RIGHT,BOTTOM,LEFT\n");
          return false;
        }
        *sides[k] = static_cast<int>(side);
        at = comma + 1;
      }
    } else if (a == "--data-dir" || a == "--screenshot" || a == "--scene" || a == "--record" || a == "--replay" ||
               a == "--dump-state") {
      const char* value = needValue(i, a.c_str());
      if (!value) return false;
      // An empty replay, record or screenshot path later reads as the option not being given, so
      // it is refused here instead of being silently dropped.
      if (!*value) {
        std::fprintf(stderr, "runner: %s needs a non-empty value\n", a.c_str());
        return false;
      }
      (a == "--data-dir"     ? o.dataDir
       : a == "--scene"      ? o.scene
       : a == "--record"     ? o.record
       : a == "--replay"     ? o.replay
       : a == "--dump-state" ? o.dumpState
                             : o.screenshot) = value;
    } else {
      std::fprintf(stderr, "runner: unknown option '%s' (see --help)\n", a.c_str());
      return false;
    }
  }
  // A replay's input, seed and length come from its file.
  const char* clash = nullptr;
  // Tested after the loop so that the order of the arguments does not matter. Each test may
  // overwrite the one before: with several clashes, the last in this list is the one printed.
  if (o.levels > 0 && !o.autoplay) clash = "--levels needs --autoplay";
  if (o.allowFailures && !o.autoplay) clash = "--allow-failures needs --autoplay";
  if (o.allowOtherBuild && o.replay.empty()) clash = "--allow-other-build needs --replay";
  if (!o.replay.empty() && o.autoplay) clash = "--replay plays a recording's input: it cannot be given with --autoplay";
  if (!o.replay.empty() && !o.record.empty()) clash = "--replay cannot be given with --record";
  if (!o.replay.empty() && o.seed != 0) clash = "--replay takes its seed from the recording: drop --seed";
  if (!o.replay.empty() && o.frames != 0) clash = "--replay runs the recording's frames: drop --frames";
  if (o.watch && (!o.replay.empty() || !o.record.empty()))
    clash = "--watch changes the game as files change: it cannot be given with --record or --replay";
  if (!o.replay.empty() && o.startLevel != 0) clash = "--replay starts where its recording did: drop --start-level";
  if (clash) {
    std::fprintf(stderr, "runner: %s\n", clash);
    return false;
  }
  return true;
}

// Runs the game without a window and returns the exit status: 2 when the run cannot start, 1 when
// AfterLastFrame fails or an error line was logged, else what Automation's Finish gives. The host
// lives in an inner block, so the engine is gone before Finish runs and the errors are counted.
static int RunHeadless(const RunnerOptions& o) {
  if (!o.screenshot.empty()) {
    // Headless runs draw nothing, so a picture cannot be taken; say so rather than skip it.
    std::fprintf(stderr,
                 "runner: --screenshot needs a window (a headless run draws nothing); on a machine without a\n"
                 "  screen use a virtual display: xvfb-run -s \"-screen 0 540x960x24\" runner --screenshot %s\n",
                 o.screenshot.c_str());
    return 2;
  }
  engine::EngineConfig config;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.screenWidth = o.width;
  config.screenHeight = o.height;
  config.maxAspect = kGameMaxAspect;
  config.safeArea = {o.safeTop, o.safeRight, o.safeBottom, o.safeLeft};
  Automation automation;
  // Comes after the config is filled in and before the host is built from it. FrameLimit and
  // Active are asked only once this has succeeded.
  if (!automation.Prepare(o, config)) return 2;
  // The same timed input as the windowed runner, for automation without a display.
  InputScript script;
  if (const char* path = std::getenv("RUNNER_INPUT_SCRIPT"); path && *path) {
    std::string error;
    if (!script.Load(path, error)) {
      std::fprintf(stderr, "runner: input script: %s\n", error.c_str());
      return 2;
    }
  }
  int status = 0;
  const int frameLimit = automation.FrameLimit();
  // A bot plays as fast as it can until its levels are done; others without a count keep real time.
  bool untilInterrupted = frameLimit <= 0 && !automation.Active();
  int frames = 0;
  {
    engine::HeadlessHost host(config);
    engine::Engine& engine = host.GetEngine();
    automation.Attach(engine);
    BootStartScene(engine);
    if (o.watch) StartWatch(engine);
    RunHook hook(script, automation, o.watch);
    engine.SetStepHook(&hook);
    engine.SetStepLimit(frameLimit);
    if (untilInterrupted) {
      std::printf("runner: running headless until interrupted (Ctrl+C or SIGTERM quits, saving first)\n");
      // Output to a pipe or file is normally buffered, so without the flush this line could stay
      // unseen for as long as the run lasts.
      std::fflush(stdout);
    }
    // Unbounded runs keep real time instead of spinning a core; counted runs go as fast as they can.
    auto next = std::chrono::steady_clock::now();
    // Converts seconds to the clock's own ticks, so that deadlines add up in whole numbers: 1/60 s
    // is 16666666 ticks on a nanosecond clock.
    auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(host.FrameDelta()));
    while (engine.KeepStepping()) {
      host.Step();
      if (untilInterrupted) {
        // The deadline moves on from the last deadline, not from now, so small oversleeps do not
        // add up. With 16 ms frames, a step that ends 10 ms late keeps the schedule and the next
        // sleep is shorter; one that ends 20 ms late starts a new schedule from now.
        next += frameTime;
        auto now = std::chrono::steady_clock::now();
        if (now > next + frameTime) next = now;  // a slow frame is not caught up with a burst
        std::this_thread::sleep_until(next);
      }
    }
    // Read while the engine still exists; Finish and the summary need the count after it is gone.
    frames = engine.StepsRun();
    // The hook is made after the host and so destroyed before it; clearing it keeps the engine
    // from holding a pointer to a dead object during tear-down.
    engine.SetStepHook(nullptr);
    // Comes before NotifyQuit, so that it sees the game as the last frame left it and not after
    // the quit has been handled.
    bool written = automation.AfterLastFrame(frames, host.GetEngine());
    // The same focus loss as a window's close: progress is written before the summary.
    host.NotifyQuit();
    if (!written) status = 1;
  }
  // The higher status wins, so a failure noted above is not hidden when Finish returns 0.
  status = std::max(status, automation.Finish(frames));
  // Counted from the start of the process and after tear-down, so every error line printed is in it.
  int errors = engine::Log::ErrorCount();
  std::printf("runner: %d frames headless, %d error line(s)\n", frames, errors);
  // One logged error is enough to make the status 1, whatever the run itself came to.
  return errors == 0 ? status : 1;
}

// The help, the asset check and the component lists return before a start scene or scratch folder
// is set up. Status 2 means that the options or the start level were refused; otherwise the status
// is that of the chosen mode.
int main(int argc, char** argv) {
  InstallStopSignals();
  RunnerOptions options;
  if (!ParseRunnerOptions(argc, argv, options)) return 2;
  if (options.help) {
    PrintRunnerHelp();
    return 0;
  }
  // Set before the modes branch off, so --verbose also holds for the asset check and the component
  // lists.
  engine::Log::SetMinLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
  if (options.checkAssets) return RunCheckAssets(options.checkAssetsDir);
  if (options.listComponents) return options.listComponentsJson ? RunListComponentsJson() : RunListComponents();
  // BootStartScene is handed only the engine, so the scene's address has to be stored before
  // either kind of run begins.
  SetStartScene(options.scene);
  std::string scratch;
  if (!PrepareStartLevel(options, scratch)) return 2;
  int status = options.headless ? RunHeadless(options) : RunWindowed(options);
  // Waits until the run has returned, because the headless host, which was given the data folder,
  // is torn down inside RunHeadless.
  RemoveStartLevelScratch(scratch);
  return status;
}
