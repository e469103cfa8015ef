#pragma once
// Wall-clock time, injectable so tests can pin the calendar day.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  bool SameDay(const LocalDateTime& o) const { return year == o.year && month == o.month && day == o.day; }
  // "2026-12-29T22:16:18"
  std::string ToIso() const;
  static bool ParseIso(const std::string& text, LocalDateTime& out);
  auto operator<=>(const LocalDateTime&) const = default;
};

class Clock {
 public:
  // Seconds since the epoch (UTC).
  static std::time_t Now();
  // Milliseconds since the epoch (UTC), from the same source.
  static int64_t NowMilliseconds();
  static LocalDateTime NowLocal();
  static LocalDateTime ToLocal(std::time_t t);
  static std::time_t FromLocal(const LocalDateTime& t);

  // Replaces the time source (empty restores the system clock).
  static void SetSource(std::function<std::time_t()> source);
  // A source that keeps milliseconds too (an automated run's clock moves with its frames).
  static void SetSourceMilliseconds(std::function<int64_t()> source);
  static void SetFixed(std::time_t t);
  static void Advance(std::time_t seconds);  // moves a fixed source on
};

}  // namespace engine
