#include "app/StopSignals.h"

#include <csignal>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};

// Only the flag is touched in the handler; the frame that sees it asks the engine to quit.
class StopSignalWatch : public engine::EngineSystem {
 public:
  void OnEndOfFrame() override {
    if (!gStopSignal || asked_) return;
    asked_ = true;
    engine::Log::Info("runner", StopSignalName(gStopSignal), ": stopping after this frame, saving first");
    engine::Engine::Current().App().RequestQuit();
  }

 private:
  bool asked_ = false;
};

}  // namespace

void InstallStopSignals() {
  // SDL would turn interrupt and terminate into a window close of its own; ours cover all four.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second one kills: a stuck save can still be ended
  for (int s : kStopSignals) sigaction(s, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void WatchStopSignals(engine::Engine& engine) { engine.System<StopSignalWatch>(); }

int StopSignal() { return gStopSignal; }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
  }
}
