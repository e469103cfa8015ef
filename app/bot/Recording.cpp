#include "app/bot/Recording.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/FileUtil.h"

namespace {

using Event = engine::InputState::Event;
using engine::KeyCode;

struct KeyName {
  const char* name;
  KeyCode key;
};
constexpr KeyName kKeys[] = {{"escape", KeyCode::Escape}, {"space", KeyCode::Space},   {"return", KeyCode::Return},
                             {"backspace", KeyCode::Backspace}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
                             {"up", KeyCode::Up},          {"down", KeyCode::Down},     {"f1", KeyCode::F1}};

const char* NameOf(KeyCode key) {
  for (const auto& k : kKeys)
    if (k.key == key) return k.name;
  return nullptr;
}

KeyCode KeyOf(const std::string& name) {
  for (const auto& k : kKeys)
    if (name == k.name) return k.key;
  return KeyCode::None;
}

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
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > max) return false;
  out = v;
  return true;
}

// A finite pixel coordinate, in a range no screen reaches.
bool ParseCoordinate(const std::string& text, float& out) {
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

std::string Recording::ToText() const {
  std::string out;
  out += kMagic;
  out += "\nversion " + version + "\nseed " + std::to_string(seed) + "\nclock " +
         std::to_string(static_cast<long long>(clock)) + "\n";
  char buf[160];
  for (const auto& r : events) {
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
        if (e.text.empty()) break;
        out += std::to_string(r.frame) + " text ";
        for (unsigned char c : e.text) {
          std::snprintf(buf, sizeof buf, "%02x", c);
          out += buf;
        }
        out += "\n";
        break;
      }
    }
  }
  out += "end " + std::to_string(frames) + "\n";
  return out;
}

bool Recording::Parse(const std::string& text, Recording& out, std::string& error) {
  Recording r;
  int lineNo = 0;
  bool ended = false;
  size_t pos = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ended) {
      if (line.empty()) continue;
      return fail("text after the 'end' line");
    }
    if (lineNo == 1) {
      if (line != kMagic) return fail(std::string("not a recording (the first line must read '") + kMagic + "')");
      continue;
    }
    std::vector<std::string> w = Words(line);
    if (w.empty()) return fail("empty line");
    unsigned long long v = 0;
    if (lineNo == 2) {
      if (w.size() != 2 || w[0] != "version") return fail("expected 'version <build version>'");
      r.version = w[1];
      continue;
    }
    if (lineNo == 3) {
      if (w.size() != 2 || w[0] != "seed" || !ParseWhole(w[1], 4294967295ULL, v))
        return fail("expected 'seed <whole number up to 4294967295>'");
      r.seed = static_cast<uint32_t>(v);
      continue;
    }
    if (lineNo == 4) {
      if (w.size() != 2 || w[0] != "clock" || !ParseWhole(w[1], 253402300799ULL, v))
        return fail("expected 'clock <seconds since 1970>'");
      r.clock = static_cast<std::time_t>(v);
      continue;
    }
    if (w[0] == "end") {
      if (w.size() != 2 || !ParseWhole(w[1], 1000000000ULL, v)) return fail("expected 'end <frames>'");
      r.frames = static_cast<int>(v);
      if (!r.events.empty() && r.events.back().frame >= r.frames)
        return fail("the run ends before its last input (frame " + std::to_string(r.events.back().frame) + ")");
      ended = true;
      continue;
    }
    if (!ParseWhole(w[0], 1000000000ULL, v)) return fail("expected a frame number or 'end'");
    RecordedEvent re;
    re.frame = static_cast<int>(v);
    if (!r.events.empty() && re.frame < r.events.back().frame) return fail("frames go back");
    if (w.size() < 2) return fail("a frame without an event");
    const std::string& kind = w[1];
    Event& e = re.event;
    e = Event{Event::Down, 0, {0, 0}, KeyCode::None, {}};
    auto finger = [&](const std::string& t) {
      unsigned long long id = 0;
      if (!ParseWhole(t, kMaxFinger, id)) return false;
      e.id = static_cast<int>(id);
      return true;
    };
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? Event::Down : kind == "move" ? Event::Move : Event::Up;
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
    r.events.push_back(std::move(re));
  }
  if (lineNo < 4) return fail("the file ends inside its header");
  if (!ended) return fail("no 'end' line: the recording was cut short");
  out = std::move(r);
  return true;
}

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

void RecordingPlayer::Apply(int frame, engine::InputState& input) {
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
