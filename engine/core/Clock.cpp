/*
 * Answers what time it is from one source shared by the whole process, and converts between epoch
 * seconds and local calendar fields. A fixed value comes first, then the millisecond function,
 * then the seconds function, then the system clock. Each setter clears the other kinds, so the one
 * set last is in force.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Source {
  std::function<std::time_t()> fn;
  std::function<int64_t()> fnMs;
  bool fixed = false;
  std::time_t fixedValue = 0;
};

// Built on first use, so the clock also works during static initialization of other files.
Source& CurrentSource() {
  static Source s;
  return s;
}

}  // namespace

std::string LocalDateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

// Accepts a date alone (3 fields read, time 00:00:00) or a full date and time (7 fields, the
// separator included). A time without seconds reads 6 and fails. On failure `out` is left
// untouched.
bool LocalDateTime::ParseIso(const std::string& text, LocalDateTime& out) {
  LocalDateTime t;
  char sep = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute,
                      &t.second);
  if (n == 3) {
    t.hour = t.minute = t.second = 0;
  } else if (n != 7 || (sep != 'T' && sep != ' ')) {
    return false;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 60)
    return false;
  out = t;
  return true;
}

std::time_t Clock::Now() {
  Source& s = CurrentSource();
  if (s.fixed) return s.fixedValue;
  if (s.fnMs) {
    const int64_t ms = s.fnMs();
    // Rounds down for times before 1970 too: -1 ms gives -1 and -1001 ms gives -2, where plain
    // division would give 0 and -1.
    return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
  }
  if (s.fn) return s.fn();
  return std::time(nullptr);
}

int64_t Clock::NowMilliseconds() {
  Source& s = CurrentSource();
  if (s.fixed) return static_cast<int64_t>(s.fixedValue) * 1000;
  if (s.fnMs) return s.fnMs();
  if (s.fn) return static_cast<int64_t>(s.fn()) * 1000;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LocalDateTime Clock::ToLocal(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0: 126 and 11 mean December 2026.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::time_t Clock::FromLocal(const LocalDateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // -1 lets mktime work out whether daylight saving applies on that date; 0 would shift summer
  // times by the saving.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

LocalDateTime Clock::NowLocal() { return ToLocal(Now()); }

void Clock::SetSource(std::function<std::time_t()> source) {
  Source& s = CurrentSource();
  s.fixed = false;
  s.fnMs = nullptr;
  s.fn = std::move(source);
}

void Clock::SetSourceMilliseconds(std::function<int64_t()> source) {
  Source& s = CurrentSource();
  s.fixed = false;
  s.fn = nullptr;
  s.fnMs = std::move(source);
}

void Clock::SetFixed(std::time_t t) {
  Source& s = CurrentSource();
  s.fn = nullptr;
  s.fnMs = nullptr;
  s.fixed = true;
  s.fixedValue = t;
}

void Clock::Advance(std::time_t seconds) {
  Source& s = CurrentSource();
  // Has no effect on a function source or the system clock, which move by themselves.
  if (s.fixed) s.fixedValue += seconds;
}

}  // namespace engine
