#pragma once
// Where the time from the program's start to its first picture goes: each step of the start
// marks its end, and the host logs the list once the first frame is on screen.
#include <string>
#include <string_view>

namespace engine {

class LaunchPhases {
 public:
  // Milliseconds since the program started (its static set-up, before main).
  static double SinceLaunchMs();
  // The phase that ends now, named as the log line shows it; the time is counted from the
  // previous mark. Marks after Report are ignored (a second window in the same process).
  static void Mark(std::string_view phase);
  // "sdl 12.3, window 4.0, ..." in marking order; empty before the first mark.
  static std::string Summary();
  // Logs the summary once, with the time since launch.
  static void Report(std::string_view what);
  // Forgets the marks (tests).
  static void Reset();
};

}  // namespace engine
