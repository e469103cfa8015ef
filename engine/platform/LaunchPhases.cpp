/*
 * Times the steps of a launch as a chain of marks on one steady clock, each phase running from the
 * mark before it. The marks sit in one mutex-guarded record; Report turns it into a log line once
 * and closes it to later marks until Reset.
 */
#include "engine/platform/LaunchPhases.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();

struct Marks {
  std::mutex lock;
  std::vector<std::pair<std::string, double>> phases;
  double last = 0;
  bool reported = false;
};
Marks& TheMarks() {
  static Marks marks;
  return marks;
}

}  // namespace

double LaunchPhases::SinceLaunchMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStart).count();
}

void LaunchPhases::Mark(std::string_view phase) {
  Marks& m = TheMarks();
  const double now = SinceLaunchMs();
  std::lock_guard guard(m.lock);
  if (m.reported) return;
  // Marks at 12.3 and 16.3 ms give phases of 12.3 and 4.0 ms.
  m.phases.emplace_back(std::string(phase), now - m.last);
  m.last = now;
}

std::string LaunchPhases::Summary() {
  Marks& m = TheMarks();
  std::lock_guard guard(m.lock);
  std::string out;
  for (const auto& [name, ms] : m.phases) {
    char part[32];
    std::snprintf(part, sizeof part, "%.1f", ms);
    out += (out.empty() ? "" : ", ") + name + " " + part;
  }
  return out;
}

void LaunchPhases::Report(std::string_view what) {
  // Taken before the guard below: Summary locks the same mutex, and a std::mutex must not be
  // locked twice by one thread.
  const std::string summary = Summary();
  {
    Marks& m = TheMarks();
    std::lock_guard guard(m.lock);
    if (m.reported) return;
    m.reported = true;
  }
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", SinceLaunchMs());
  if (summary.empty())
    Log::Info("launch", what, " ", at, " ms after launch");
  else
    Log::Info("launch", what, " ", at, " ms after launch (ms per phase: ", summary, ")");
}

void LaunchPhases::Reset() {
  Marks& m = TheMarks();
  std::lock_guard guard(m.lock);
  m.phases.clear();
  // The next phase counts from here; the launch time itself is not rewound.
  m.last = SinceLaunchMs();
  m.reported = false;
}

}  // namespace engine
