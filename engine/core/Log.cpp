/*
 * Sends each enabled record to one process-wide sink, or to stderr while no sink is set. The level
 * and the counters are atomics, while a mutex guards the sink. LogCapture borrows both level and
 * sink for its lifetime and puts them back, so captures must end in the reverse order of their
 * making.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

std::atomic<int> gMinLevel{static_cast<int>(LogLevel::Info)};
std::atomic<int> gErrors{0};
std::atomic<int> gWarnings{0};

void WriteStderr(const LogRecord& r) {
  std::fprintf(stderr, "[%s] [%s] %s\n", Log::LevelName(r.level), r.category.c_str(), r.message.c_str());
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
  // Counted ahead of the level test, so errors and warnings that the minimum level hides still
  // show in the totals.
  if (level == LogLevel::Error) ++gErrors;
  if (level == LogLevel::Warning) ++gWarnings;
  if (!Enabled(level)) return;
  LogRecord record{level, std::string(category), std::string(message)};
  // Asset workers may log, so the sink is serialised.
  std::lock_guard lock(SinkMutex());
  // The sink runs with the mutex held, and the mutex is not recursive: a sink must neither write
  // an enabled record nor call SetSink.
  if (CurrentSink()) {
    CurrentSink()(record);
  } else {
    WriteStderr(record);
  }
}

void Log::SetMinLevel(LogLevel level) { gMinLevel = static_cast<int>(level); }
LogLevel Log::MinLevel() { return static_cast<LogLevel>(gMinLevel.load(std::memory_order_relaxed)); }

// An empty sink brings back stderr output; the old one is returned so the caller can restore it.
Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

int Log::ErrorCount() { return gErrors; }
int Log::WarningCount() { return gWarnings; }

LogCapture::LogCapture(bool passThrough) : previousLevel_(Log::MinLevel()), passThrough_(passThrough) {
  Log::SetMinLevel(LogLevel::Debug);
  previous_ = Log::SetSink([this](const LogRecord& r) {
    records_.push_back(r);
    // The capture lowered the minimum to Debug, so the former level is applied here: if that was
    // Info, a Debug record is stored but not passed on.
    if (passThrough_ && r.level >= previousLevel_) {
      if (previous_) previous_(r); else WriteStderr(r);
    }
  });
}

LogCapture::~LogCapture() {
  // The installed sink points at this object, so it has to be replaced before the members go.
  Log::SetSink(std::move(previous_));
  Log::SetMinLevel(previousLevel_);
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& r : records_) n += r.level == level;
  return n;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& r : records_)
    if (r.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& r : records_)
    if (r.level == level && r.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
