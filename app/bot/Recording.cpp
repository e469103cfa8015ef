/*
 * Turns a recorded run of input into line-based text and back, and plays it into the input state
 * frame by frame. Writer and parser share one grammar: a header in fixed order, then input and
 * check lines in rising frame order, then an "end" line. The parser is strict and hands over a
 * result only when the whole text has passed. Loading and saving wrap the two with file access.
 * Playback keeps a cursor into the events that only moves forward, so frames must be asked for in
 * rising order.
 */
#include "app/bot/Recording.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/platform/FileUtil.h"

namespace {

using Event = engine::InputState::Event;
using engine::KeyCode;

struct KeyName {
  const char* name;
  KeyCode key;
};
// Serves both directions, so a name that is written can be read back. A key without a row here is
// left out of the saved text.
constexpr KeyName kKeys[] = {{"escape", KeyCode::Escape}, {"space", KeyCode::Space},   {"return", KeyCode::Return},
                             {"backspace", KeyCode::Backspace}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
                             {"up", KeyCode::Up},          {"down", KeyCode::Down},     {"f1", KeyCode::F1}};

const char* NameOf(KeyCode key) {
  for (const auto& k : kKeys)
    if (k.key == key) return k.name;
  return nullptr;
}

// KeyCode::None stands for an unknown name; Parse tests for it, so it must not get a row in the
// table.
KeyCode KeyOf(const std::string& name) {
  for (const auto& k : kKeys)
    if (name == k.name) return k.key;
  return KeyCode::None;
}

// These words are compared literally in Parse; changing one here makes new recordings unreadable
// there.
const char* KindName(Event::Kind kind) {
  switch (kind) {
    case Event::Down: return "down";
    case Event::Move: return "move";
    case Event::Up: return "up";
    case Event::Cancel: return "cancel";
    case Event::KeyDown: return "keydown";
    case Event::KeyUp: return "keyup";
    case Event::Text: return "text";
  }
  return "?";
}

// Whole decimal numbers only: no sign, space, or trailing text.
bool ParseWhole(const std::string& text, unsigned long long max, unsigned long long& out) {
  // Twenty digits is the length of the largest 64-bit number. The digit test is needed because
  // strtoull itself accepts leading spaces and a sign, and would wrap "-1" round to a huge value.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // strtoull sets errno only on overflow and does not clear it, so an old ERANGE would otherwise
  // refuse a good number.
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > max) return false;
  out = v;
  return true;
}

// A finite pixel coordinate, in a range no screen reaches.
bool ParseCoordinate(const std::string& text, float& out) {
  // The permitted characters keep out what strtof would also take: "nan", "inf", hexadecimal and
  // leading spaces. Misplaced ones, as in "1-2", stop the conversion early and are caught by *end.
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(text.c_str(), &end);
  if (errno == ERANGE || *end || !std::isfinite(v) || std::fabs(v) > 1e6f) return false;
  out = v;
  return true;
}

// Splits at spaces only; a run of them counts as one, and a tab stays part of its word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

// Names only the first difference, with this object as the recorded side and other as the present
// run. An empty string means that the two agree.
std::string RecordingOrigin::DifferenceFrom(const RecordingOrigin& other) const {
  auto said = [](const std::string& what, const std::string& recorded, const std::string& now) {
    return what + ": recorded " + (recorded.empty() ? "(none)" : recorded) + ", this run " + (now.empty() ? "(none)" : now);
  };
  if (version != other.version) return said("build version", version, other.version);
  // The mark joins the comparison, so the same commit with and without local changes counts as
  // different: "recorded abc (dirty), this run abc".
  const std::string a = commit + (dirty ? " (dirty)" : ""), b = other.commit + (other.dirty ? " (dirty)" : "");
  if (a != b) return said("build commit", a, b);
  if (assets != other.assets) return said("assets folder", assets, other.assets);
  if (save != other.save) return said("starting data folder", save, other.save);
  if (width != other.width || height != other.height)
    return said("window size", std::to_string(width) + "x" + std::to_string(height),
                std::to_string(other.width) + "x" + std::to_string(other.height));
  return {};
}

std::string Recording::ToText() const {
  std::string out;
  out += kMagic;
  // The order must match kHeader in Parse. Version, commit, assets and save must each be one word
  // without spaces, since Parse counts the words on a line.
  out += "\nversion " + origin.version + "\ncommit " + origin.commit + (origin.dirty ? " dirty" : "") + "\nassets " +
         origin.assets + "\nsave " + origin.save + "\nwindow " + std::to_string(origin.width) + " " +
         std::to_string(origin.height) + "\nseed " + std::to_string(seed) + "\nclock " +
         std::to_string(static_cast<long long>(clockMs)) + "\n";
  char buf[160];
  size_t nextCheck = 0;
  // Merges the checks into the events; both lists must already be in frame order. With events at 3
  // and 8 and checks at 3 and 5, the lines run check 3, event 3, check 5, event 8: on the same
  // frame the check comes first.
  auto checksUpTo = [&](int frame) {
    for (; nextCheck < checks.size() && checks[nextCheck].frame <= frame; ++nextCheck)
      out += std::to_string(checks[nextCheck].frame) + " check " + checks[nextCheck].text + "\n";
  };
  for (const auto& r : events) {
    checksUpTo(r.frame);
    const Event& e = r.event;
    switch (e.kind) {
      case Event::Down:
      case Event::Move:
      case Event::Up:
        // Nine digits bring a float back exactly.
        std::snprintf(buf, sizeof buf, "%d %s %d %.9g %.9g\n", r.frame, KindName(e.kind), e.id, e.position.x,
                      e.position.y);
        out += buf;
        break;
      case Event::Cancel: out += std::to_string(r.frame) + " cancel " + std::to_string(e.id) + "\n"; break;
      case Event::KeyDown:
      case Event::KeyUp:
        if (const char* name = NameOf(e.key))
          out += std::to_string(r.frame) + " " + KindName(e.kind) + " " + name + "\n";
        break;
      case Event::Text: {
        // An empty text would leave the line one word short, and Parse would refuse the whole
        // file.
        if (e.text.empty()) break;
        out += std::to_string(r.frame) + " text ";
        // Hex keeps spaces and line breaks in the text from splitting the line: "a b" becomes
        // 612062. The bytes are unsigned so that those from 0x80 up print as two digits, not
        // sign-extended to eight.
        for (unsigned char c : e.text) {
          std::snprintf(buf, sizeof buf, "%02x", c);
          out += buf;
        }
        out += "\n";
        break;
      }
    }
  }
  // Writes the checks that follow the last event, up to and including the frame count; later ones
  // are left out.
  checksUpTo(frames);
  out += "end " + std::to_string(frames) + "\n";
  return out;
}

// Fills a local recording and moves it to out at the very end, so a failure leaves out as it was,
// with the line number and reason in error.
bool Recording::Parse(const std::string& text, Recording& out, std::string& error) {
  Recording r;
  int lineNo = 0;
  bool ended = false;
  size_t pos = 0;
  // Starts below zero so that frame 0 is accepted as the first.
  int lastFrame = -1;
  // Moves with input lines only, not with checks. Without any input, the limit on idle frames
  // counts from frame 0.
  int lastInput = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  // The header's lines, in order: each a name and its words.
  static constexpr const char* kHeader[] = {"version", "commit", "assets", "save", "window", "seed", "clock"};
  constexpr int kHeaderLines = 1 + static_cast<int>(std::size(kHeader));
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    // Accepts files whose lines end in CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ended) {
      if (line.empty()) continue;
      return fail("text after the 'end' line");
    }
    if (lineNo == 1) {
      if (line == "runner-recording 1")
        return fail("a recording of an older runner (format 1, without checkpoints): record it again");
      if (line != kMagic) return fail(std::string("not a recording (the first line must read '") + kMagic + "')");
      continue;
    }
    std::vector<std::string> w = Words(line);
    if (w.empty()) return fail("empty line");
    unsigned long long v = 0, v2 = 0;
    if (lineNo <= kHeaderLines) {
      const std::string name = kHeader[lineNo - 2];
      if (w[0] != name) return fail("expected the header line '" + name + " ...'");
      bool ok = true;
      if (name == "version") {
        ok = w.size() == 2;
        if (ok) r.origin.version = w[1];
      } else if (name == "commit") {
        ok = w.size() == 2 || (w.size() == 3 && w[2] == "dirty");
        if (ok) r.origin.commit = w[1], r.origin.dirty = w.size() == 3;
      } else if (name == "assets" || name == "save") {
        ok = w.size() == 2;
        if (ok) (name == "assets" ? r.origin.assets : r.origin.save) = w[1];
      } else if (name == "window") {
        ok = w.size() == 3 && ParseWhole(w[1], 100000, v) && ParseWhole(w[2], 100000, v2);
        if (ok) r.origin.width = static_cast<int>(v), r.origin.height = static_cast<int>(v2);
      } else if (name == "seed") {
        ok = w.size() == 2 && ParseWhole(w[1], 4294967295ULL, v);
        if (ok) r.seed = static_cast<uint32_t>(v);
      } else {
        ok = w.size() == 2 && ParseWhole(w[1], 253402300799999ULL, v);
        if (ok) r.clockMs = static_cast<int64_t>(v);
      }
      if (!ok) {
        // Indexed like kHeader, so both lists must keep the same order and length.
        static constexpr const char* kShapes[] = {"version <build version>", "commit <commit> [dirty]",
                                                  "assets <hash>", "save <hash>", "window <width> <height>",
                                                  "seed <whole number up to 4294967295>",
                                                  "clock <milliseconds since 1970>"};
        return fail(std::string("expected '") + kShapes[lineNo - 2] + "'");
      }
      continue;
    }
    if (w[0] == "end") {
      if (w.size() != 2 || !ParseWhole(w[1], 1000000000ULL, v)) return fail("expected 'end <frames>'");
      r.frames = static_cast<int>(v);
      // frames is a count, so the last input must lie below it: an event on frame 9 needs at least
      // "end 10".
      if (!r.events.empty() && r.events.back().frame >= r.frames)
        return fail("the run ends before its last input (frame " + std::to_string(r.events.back().frame) + ")");
      if (r.frames - lastInput > kMaxFramesAfterInput)
        return fail("the run goes on " + std::to_string(r.frames - lastInput) +
                    " frames after its last input, more than ten minutes of play (" +
                    std::to_string(kMaxFramesAfterInput) + " frames)");
      ended = true;
      continue;
    }
    if (!ParseWhole(w[0], 1000000000ULL, v)) return fail("expected a frame number or 'end'");
    const int frame = static_cast<int>(v);
    // Equal frames are fine, since several events can share one.
    if (frame < lastFrame) return fail("frames go back");
    lastFrame = frame;
    if (w.size() < 2) return fail("a frame without an event");
    const std::string& kind = w[1];
    if (kind == "check") {
      if (w.size() < 3) return fail("a check without values");
      // The words are joined again with single spaces, so longer runs of spaces inside a check's
      // text do not survive.
      std::string values = w[2];
      for (size_t i = 3; i < w.size(); ++i) values += " " + w[i];
      r.checks.push_back({frame, std::move(values)});
      continue;
    }
    RecordedEvent re;
    re.frame = frame;
    Event& e = re.event;
    // Sets each member, so those a kind does not use hold known values.
    e = Event{Event::Down, 0, {0, 0}, KeyCode::None, {}};
    auto finger = [&](const std::string& t) {
      unsigned long long id = 0;
      if (!ParseWhole(t, kMaxFinger, id)) return false;
      e.id = static_cast<int>(id);
      return true;
    };
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? Event::Down : kind == "move" ? Event::Move : Event::Up;
      // The word count is tested first; the later tests index w and would run past its end on a
      // short line.
      if (w.size() != 5 || !finger(w[2]) || !ParseCoordinate(w[3], e.position.x) ||
          !ParseCoordinate(w[4], e.position.y))
        return fail("expected '" + kind + " <finger 0-9> <x> <y>'");
    } else if (kind == "cancel") {
      e.kind = Event::Cancel;
      if (w.size() != 3 || !finger(w[2])) return fail("expected 'cancel <finger 0-9>'");
    } else if (kind == "keydown" || kind == "keyup") {
      e.kind = kind == "keydown" ? Event::KeyDown : Event::KeyUp;
      if (w.size() != 3 || (e.key = KeyOf(w[2])) == KeyCode::None) return fail("unknown key in '" + line + "'");
    } else if (kind == "text") {
      e.kind = Event::Text;
      if (w.size() != 3 || w[2].size() % 2 != 0) return fail("expected 'text <hex bytes>'");
      // Two digits make one byte. Both are tested beforehand because strtoul would also take a
      // space or a sign in the first place.
      for (size_t i = 0; i < w[2].size(); i += 2) {
        char* end = nullptr;
        std::string byte = w[2].substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(byte[0])) || !std::isxdigit(static_cast<unsigned char>(byte[1])))
          return fail("expected 'text <hex bytes>'");
        e.text.push_back(static_cast<char>(std::strtoul(byte.c_str(), &end, 16)));
      }
    } else {
      return fail("unknown event '" + kind + "'");
    }
    lastInput = frame;
    r.events.push_back(std::move(re));
  }
  // Tested before the missing "end", so a file cut off in its header gets the more exact message.
  if (lineNo < kHeaderLines) return fail("the file ends inside its header");
  if (!ended) return fail("no 'end' line: the recording was cut short");
  out = std::move(r);
  return true;
}

// A read failure is explained from errno, which must be looked at before another call can change
// it. Errors from Parse carry a line number; these do not.
bool Recording::Load(const std::string& path, Recording& out, std::string& error) {
  auto text = engine::ReadTextFile(path, kMaxBytes);
  if (!text) {
    error = errno == EFBIG ? "larger than 64 MB" : engine::FileErrorText(errno);
    return false;
  }
  return Parse(*text, out, error);
}

bool Recording::Save(const std::string& path, std::string& error) const {
  if (engine::WriteFileAtomic(path, ToText())) return true;
  error = engine::FileErrorText(errno);
  return false;
}

// Injects the events of exactly this frame, in recorded order. Asking for the same frame again
// injects nothing, since the cursor has moved past it.
void RecordingPlayer::Apply(int frame, engine::InputState& input) {
  // Events of frames that were skipped are dropped, not injected late: if the first call is for
  // frame 5, an event on frame 3 is never played.
  const auto& events = recording_.events;
  while (next_ < events.size() && events[next_].frame < frame) ++next_;
  for (; next_ < events.size() && events[next_].frame == frame; ++next_) {
    const Event& e = events[next_].event;
    switch (e.kind) {
      case Event::Down: input.InjectTouchDown(e.id, e.position); break;
      case Event::Move: input.InjectTouchMove(e.id, e.position); break;
      case Event::Up: input.InjectTouchUp(e.id, e.position); break;
      case Event::Cancel: input.InjectTouchCancel(e.id); break;
      case Event::KeyDown: input.InjectKeyDown(e.key); break;
      case Event::KeyUp: input.InjectKeyUp(e.key); break;
      case Event::Text: input.InjectText(e.text); break;
    }
  }
}
