/*
 * Reads and writes the basic JSON values behind the game's tables and saves. ParseDocument turns
 * text into a simdjson value, and the Read overloads move such a value into a typed field, with a
 * Path to name the place in messages. A value that does not fit throws JsonError, except for a
 * date-time, which keeps what the field held and leaves a note through FallbackNotes. WriteString
 * and WriteNumber append JSON text to a string. Each thread has one parser that owns the parsed
 * values, so a document must be read out before that thread parses the next.
 */
#include "game/data/JsonUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/Utf8.h"

namespace game::jsonfields {
namespace {

using simdjson::dom::element_type;

const char* TypeName(const Value& v) {
  switch (v.type()) {
    case element_type::OBJECT: return "object";
    case element_type::ARRAY: return "array";
    case element_type::STRING: return "string";
    case element_type::INT64:
    case element_type::UINT64: return "an integer";
    case element_type::DOUBLE: return "a number";
    case element_type::BOOL: return "boolean";
    case element_type::NULL_VALUE: return "null";
  }
  return "?";
}

bool IsNumber(const Value& v) {
  auto t = v.type();
  return t == element_type::INT64 || t == element_type::UINT64 || t == element_type::DOUBLE;
}

// Integers beyond 2^53 may lose their last digits: 9007199254740993 becomes 9007199254740992.
double AsDouble(const Value& v) {
  switch (v.type()) {
    case element_type::INT64: return static_cast<double>(int64_t(v));
    case element_type::UINT64: return static_cast<double>(uint64_t(v));
    default: return double(v);
  }
}

std::string Where(const Path& p) {
  std::string where = p.ToString();
  return where.empty() ? std::string("top level") : "member '" + where + "'";
}

// `out` is set only after the checks, so a field keeps its old value when this throws.
template <class Int>
void ReadInt(const Value& v, Int& out, const Path& p) {
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  switch (v.type()) {
    case element_type::INT64: {
      int64_t i = int64_t(v);
      if (i < lo || i > hi) OutOfRange(p, "an integer in range");
      out = static_cast<Int>(i);
      return;
    }
    // simdjson uses this type only for integers above the int64_t maximum, so neither int32_t nor
    // int64_t could hold one. OutOfRange throws, so control does not run on into the next case.
    case element_type::UINT64: OutOfRange(p, "an integer in range");
    case element_type::DOUBLE: {
      // 3.0 is still a whole number; 3.5 is not.
      double d = double(v);
      if (d != std::floor(d)) Fail(p, "an integer", v);
      // The top of the range is 2^(bits-1), which a double holds exactly; max itself may not be.
      if (d < static_cast<double>(lo) || d >= -static_cast<double>(lo)) OutOfRange(p, "an integer in range");
      // For int32_t, 2147483647.0 gets here and 2147483648.0 does not. Outside the range this cast
      // would be undefined.
      out = static_cast<Int>(d);
      return;
    }
    default: Fail(p, "an integer", v);
  }
}

// Where the slower parser stops on broken text, as "line L, column C: what".
std::string Locate(std::string_view text) {
  // The handler accepts each event and stores nothing, so the text is walked without building a
  // document. Only parse_error leaves a result; an empty one means this parser found no fault.
  struct Sax : nlohmann::json::json_sax_t {
    std::string fault;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::json::exception& e) override {
      const engine::JsonErrorPlace place = engine::PlaceOfJsonError(text, byte);
      // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ... - what"
      std::string_view what = e.what();
      if (auto dash = what.rfind(" - "); dash != std::string_view::npos) what.remove_prefix(dash + 3);
      else if (auto colon = what.rfind(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
      fault = "line " + std::to_string(place.line) + ", column " + std::to_string(place.column) + ": " + std::string(what);
      return false;
    }
    std::string_view text;
  } sax;
  sax.text = text;
  // The text has already been refused by the time this runs, so an exception here must not replace
  // that error.
  try {
    nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception&) {
  }
  return sax.fault;
}

simdjson::dom::parser& Parser() {
  thread_local simdjson::dom::parser parser;
  // The initialiser runs once per thread, on its first call, and sets the depth limit. 4096 is
  // only a starting capacity, which simdjson raises for longer texts.
  thread_local bool ready = parser.allocate(4096, kMaxDepth) == simdjson::SUCCESS;
  (void)ready;
  return parser;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` indexes the table, so it must be 1 to 12; ParseDateTime tests the month before it calls
// this. February has 28 days in 1900 and 29 in 2000.
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Seconds around the written range (years 0000 to 9999 UTC, a day of slack for time zones); the
// local year is checked once the cast is safe.
constexpr double kEarliestSeconds = -62167219200.0 - 86400.0;
constexpr double kLatestSeconds = 253402300799.0 + 86400.0;

template <class F>
void WriteFloating(std::string& out, F v) {
  // JSON has no NaN or infinity: the nearest number it has is written.
  if (std::isnan(v)) v = 0;
  if (std::isinf(v)) v = v > 0 ? std::numeric_limits<F>::max() : std::numeric_limits<F>::lowest();
#if defined(__cpp_lib_to_chars)
  // The shortest text of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the result's error code needs no test.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
#else
  // A C++ library without the floating to_chars (the web's): the same text, made by hand.
  const std::string shortest = engine::ShortestText(v);
  std::string_view text(shortest);
#endif
  // Text with an exponent must stay as it is, since 1e+20 followed by ".0" would not be JSON; 100
  // becomes 100.0.
  out += text;
  // Shortest round-trip text; "1" is written "1.0" so the file shows it is a number field.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

// Builds the text from the outermost parent inwards. A nameless root adds nothing, so a member
// "nmae" under index 3 of a top-level array gives "[3].nmae".
std::string Path::ToString() const {
  std::string parentText = parent ? parent->ToString() : std::string();
  if (isIndex) return parentText + "[" + std::to_string(index) + "]";
  if (name.empty()) return parentText;
  return parentText.empty() ? std::string(name) : parentText + "." + std::string(name);
}

// Does not return. The Read overloads rely on this and use the value straight after their check.
void Fail(const Path& path, std::string_view expected, const Value& got) {
  throw JsonError(Where(path) + ": expected " + std::string(expected) + ", got " + TypeName(got));
}

void OutOfRange(const Path& path, std::string_view what) {
  throw JsonError(Where(path) + ": expected " + std::string(what) + ", got a value out of range");
}

Value ParseDocument(std::string_view text) {
  // A byte-order mark from an editor is not part of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Checked before parsing, so bad bytes get their own message and both parsers below see valid
  // UTF-8.
  if (auto bad = engine::FindInvalidUtf8(text)) throw JsonError(bad->Message());
  auto result = Parser().parse(text.data(), text.size());
  if (result.error() == simdjson::SUCCESS) return result.value_unsafe();
  // Answered before Locate is asked, because nlohmann has no such depth limit and may find nothing
  // wrong.
  if (result.error() == simdjson::DEPTH_ERROR)
    throw JsonError("not valid JSON: nested more than " + std::to_string(kMaxDepth - 1) + " levels deep");
  std::string where = Locate(text);
  // An empty `where` means the slower parser accepted the syntax, so what remains of a number
  // error is the number's size.
  if (result.error() == simdjson::NUMBER_ERROR && where.empty())
    throw JsonError("not valid JSON: a number out of range");
  throw JsonError("not valid JSON: " + (where.empty() ? std::string(simdjson::error_message(result.error())) : where));
}

// Takes a date alone or a date and time to the second, with nothing after it. `out` is assigned
// only at the end, so a failed parse leaves it unchanged, which Read for date-times depends on.
bool ParseDateTime(std::string_view text, engine::LocalDateTime& out) {
  auto digits = [&](size_t at, size_t n, int& v) {
    if (at + n > text.size()) return false;
    v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    return true;
  };
  engine::LocalDateTime t;
  // The year: an optional minus, then digits up to the first '-' (the writer pads to four
  // characters and writes every digit of a larger year).
  size_t at = text.empty() || text[0] != '-' ? 0 : 1;
  size_t yearEnd = at;
  int64_t year = 0;
  // Ten digits cover every int and cannot overflow `year`. An eleventh stays in the rest and fails
  // the test for '-'.
  while (yearEnd < text.size() && text[yearEnd] >= '0' && text[yearEnd] <= '9' && yearEnd - at < 10) {
    year = year * 10 + (text[yearEnd] - '0');
    ++yearEnd;
  }
  // A negative year may go one further than a positive one: 2147483648 against 2147483647.
  const int64_t most = at ? -static_cast<int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
  // The minus counts towards the four characters, so "-001" passes and "999" does not.
  if (yearEnd == at || yearEnd < 4 || year > most) return false;
  t.year = static_cast<int>(at ? -year : year);
  // From here positions count from the '-' after the year, however long the year was.
  // "2026-12-29T22:16:18" leaves "-12-29T22:16:18", 15 characters, with the hour at 7; a date
  // alone leaves 6.
  std::string_view rest = text.substr(yearEnd);
  text = rest;
  if (text.size() < 6 || text[0] != '-' || !digits(1, 2, t.month) || text[3] != '-' || !digits(4, 2, t.day))
    return false;
  if (text.size() == 6) {
    t.hour = t.minute = t.second = 0;
  } else if (text.size() != 15 || (text[6] != 'T' && text[6] != ' ') || !digits(7, 2, t.hour) || text[9] != ':' ||
             !digits(10, 2, t.minute) || text[12] != ':' || !digits(13, 2, t.second)) {
    return false;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
      t.second > 59)
    return false;
  out = t;
  return true;
}

namespace {
// The innermost live FallbackNotes on this thread, or null when there is none.
thread_local FallbackNotes* tNotes = nullptr;
}

// Collectors nest: each remembers the one before it and puts it back when destroyed. They must
// therefore end in reverse order on the thread that made them, as local variables do.
FallbackNotes::FallbackNotes() : outer_(tNotes) { tNotes = this; }
FallbackNotes::~FallbackNotes() { tNotes = outer_; }

// A note goes to the innermost collector alone, and to the log only when no collector is live.
void FallbackNotes::Add(std::string note) {
  if (tNotes)
    tNotes->notes_.push_back(std::move(note));
  else
    engine::Log::Warning("json", note);
}

void Read(const Value& v, bool& out, const Path& p) {
  if (v.type() != element_type::BOOL) Fail(p, "true or false", v);
  out = bool(v);
}
void Read(const Value& v, int32_t& out, const Path& p) { ReadInt(v, out, p); }
void Read(const Value& v, int64_t& out, const Path& p) { ReadInt(v, out, p); }
void Read(const Value& v, float& out, const Path& p) {
  if (!IsNumber(v)) Fail(p, "a number", v);
  double d = AsDouble(v);
  // From here on a double rounds to infinity as a float.
  if (std::fabs(d) >= 0x1.ffffffp127) OutOfRange(p, "a number a float can hold");
  // Values just above the largest float, 0x1.fffffep127, but below that limit round back to it, so
  // they are accepted.
  out = static_cast<float>(d);
}
void Read(const Value& v, double& out, const Path& p) {
  if (!IsNumber(v)) Fail(p, "a number", v);
  out = AsDouble(v);
}
void Read(const Value& v, std::string& out, const Path& p) {
  // null is how an unset text is written by some table tools.
  if (v.type() == element_type::NULL_VALUE) {
    out.clear();
    return;
  }
  if (v.type() != element_type::STRING) Fail(p, "a string", v);
  // Copied out of the parser's memory, so the field outlives the next parse.
  out = std::string_view(v);
}
void Read(const Value& v, engine::LocalDateTime& out, const Path& p) {
  const std::string kept = "; kept " + out.ToIso();
  if (v.type() == element_type::STRING) {
    std::string_view text(v);
    // The quoted text is cut to 40 bytes before ToValidUtf8 runs, because the cut can split a
    // character.
    if (!ParseDateTime(text, out))
      FallbackNotes::Add(Where(p) + ": expected a date-time like 2026-12-29T22:16:18, got '" +
                         engine::ToValidUtf8(text.substr(0, 40)) + "'" + kept);
    return;
  }
  if (!IsNumber(v)) {
    FallbackNotes::Add(Where(p) + ": expected a date-time text or seconds since 1970" + kept);
    return;
  }
  double seconds = AsDouble(v);
  // Tested while still a double, so the cast to time_t below gets only a whole number of bounded
  // size; 1.5 is refused here.
  if (seconds != std::floor(seconds) || seconds < kEarliestSeconds || seconds > kLatestSeconds) {
    FallbackNotes::Add(Where(p) + ": expected whole seconds since 1970 within the years 0 to 9999" + kept);
    return;
  }
  engine::LocalDateTime t = engine::Clock::ToLocal(static_cast<std::time_t>(seconds));
  if (t.year < 0 || t.year > 9999) {
    FallbackNotes::Add(Where(p) + ": expected seconds since 1970 within the years 0 to 9999" + kept);
    return;
  }
  out = t;
}

void WriteString(std::string& out, std::string_view s) {
  static const char* const kHex = "0123456789abcdef";
  // A save is always UTF-8, whatever bytes a text picked up on the way.
  std::string valid;
  if (engine::FindInvalidUtf8(s)) {
    // `valid` is declared outside the branch because `s` points into it for the rest of the
    // method.
    valid = engine::ToValidUtf8(s);
    s = valid;
  }
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteNumber(std::string& out, int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so it fits.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Float has its own overload so that the shortest text is found for a float: 0.1f is written 0.1,
// where widening it to double would give 0.10000000149011612.
void WriteNumber(std::string& out, float v) { WriteFloating(out, v); }
void WriteNumber(std::string& out, double v) { WriteFloating(out, v); }

}  // namespace game::jsonfields
