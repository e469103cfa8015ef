#pragma once
// The signals that end a runner. Hang-up (a closed terminal or dropped login), interrupt,
// terminate and quit ask the run to stop: it ends the frame, saves as closing the window does,
// and exits (an automated run exits non-zero and says it was stopped; a second such signal kills
// at once). A write to a closed pipe is an error its writer sees, never the end of the game
// (SIGPIPE ignored). Crash signals (SEGV, BUS, FPE, ABRT) keep the system's action: a game in an
// unknown state never writes over a good save.
namespace engine {
class Engine;
}

// First thing in main, before any host exists (SDL then leaves these signals to us).
void InstallStopSignals();
// Watches for a stop signal at the end of each of the engine's frames and asks it to quit.
void WatchStopSignals(engine::Engine& engine);
// The signal that asked the run to stop, or 0; its name ("SIGTERM").
int StopSignal();
const char* StopSignalName(int signal);
