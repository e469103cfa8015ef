#pragma once
// One logger for the whole program: levels, a category per subsystem, a replaceable sink.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogRecord {
  LogLevel level;
  std::string category;
  std::string message;
};

class Log {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  static void Write(LogLevel level, std::string_view category, std::string_view message);

  template <class... Args>
  static void Debug(std::string_view category, const Args&... args) { Emit(LogLevel::Debug, category, args...); }
  template <class... Args>
  static void Info(std::string_view category, const Args&... args) { Emit(LogLevel::Info, category, args...); }
  template <class... Args>
  static void Warning(std::string_view category, const Args&... args) { Emit(LogLevel::Warning, category, args...); }
  template <class... Args>
  static void Error(std::string_view category, const Args&... args) { Emit(LogLevel::Error, category, args...); }

  // Records below this level are dropped before formatting.
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();
  static bool Enabled(LogLevel level) { return level >= MinLevel(); }

  // Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);

  // Errors and warnings written since start-up; a headless run fails on errors.
  static int ErrorCount();
  static int WarningCount();

  static const char* LevelName(LogLevel level);

 private:
  template <class... Args>
  static void Emit(LogLevel level, std::string_view category, const Args&... args) {
    if (!Enabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    Write(level, category, out.str());
  }
};

// Collects records while alive, for tests; optionally passes them on to the old sink.
class LogCapture {
 public:
  explicit LogCapture(bool passThrough = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  int Count(LogLevel level) const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
  Log::Sink previous_;
  LogLevel previousLevel_;
  bool passThrough_;
};

}  // namespace engine
