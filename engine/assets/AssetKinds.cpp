/*
 * Keeps the process-wide table of asset kinds, and turns asset faults into text fit for a log
 * line. Kinds are added by registration and then looked up by name or by the end of a file path;
 * the lookups lock the table but hand out plain pointers into it. The text helpers escape bytes
 * taken from files, join the parts of a fault and suggest a likely intended name. The decode
 * budget check also lives here: it turns a refused request into a fault on the parse result.
 */
#include "engine/assets/AssetKinds.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <mutex>

#include "engine/assets/LoadBudget.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The mutex guards `kinds` only while it is searched or added to. Callers go on using the returned
// pointers without it, so a kind must never be removed or changed once it is in.
struct KindTable {
  std::mutex mutex;
  std::deque<AssetKind> kinds;  // a deque keeps pointers stable while kinds are added
};

// Built on first use, so a kind registered from a static initialiser in another source file finds
// the table ready whatever the initialisation order.
KindTable& Table() {
  static KindTable table;
  return table;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  auto tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
  // Bytes from a file may hold escape sequences or broken UTF-8: show them as \xNN instead.
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) escape(b);
      else out += static_cast<char>(b);
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence (no overlongs, surrogates or values past U+10FFFF) stays.
    size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text is not well formed either, and checking the length
    // first keeps the reads below in range.
    bool ok = n != 0 && i + n <= text.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    // Only the second byte can give these away: after E0 below A0 and after F0 below 90 are
    // overlong, after ED from A0 up are surrogates, after F4 from 90 up lies past U+10FFFF.
    if (ok && n >= 3) {
      auto b1 = static_cast<unsigned char>(text[i + 1]);
      if (b == 0xE0 && b1 < 0xA0) ok = false;
      if (b == 0xED && b1 >= 0xA0) ok = false;
      if (b == 0xF0 && b1 < 0x90) ok = false;
      if (b == 0xF4 && b1 >= 0x90) ok = false;
    }
    if (!ok) {
      // Only the lead byte is escaped and the scan resumes right behind it, so E2 followed by 'A'
      // prints as \xE2A and the letter is not lost.
      escape(b);
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string AssetFault::ToString() const {
  // Empty parts are left out: "FILE: reason", "FILE: OBJECT: field: reason".
  std::string s = file.empty() ? std::string("-") : EscapeForTerminal(file);
  for (const std::string* part : {&path, &field})
    if (!part->empty()) s += ": " + EscapeForTerminal(*part);
  return s + ": " + EscapeForTerminal(reason);
}

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// True when one insertion, deletion, substitution or swap of neighbours turns a into b.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a == b) return false;
  // With the shorter text first, a dropped letter and an added one become the same case.
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  // The texts differ, so with equal sizes `i` stops inside both. For "laeyr" and "layer" it stops
  // at 2, where 'e','y' faces 'y','e' and the rest "r" matches: a swap.
  if (a.size() == b.size()) {
    if (a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
  }
  // Skips the extra letter of the longer text: "laer" and "layer" part at 2, and "er" equals "er".
  return a.substr(i) == b.substr(i + 1);
}
}  // namespace

// A match in all but case wins at once, even when other candidates are one edit away; the name
// itself is never suggested.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  const std::string* found = nullptr;
  for (const auto& c : candidates)
    if (c != name && SameIgnoringCase(c, name)) return c;
  for (const auto& c : candidates) {
    if (!OneEditApart(name, c)) continue;
    // A second candidate just as near makes the guess worthless, so none is offered.
    if (found) return {};
    found = &c;
  }
  return found ? *found : std::string();
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  std::string near = NearestName(name, candidates);
  return near.empty() ? near : " (did you mean '" + near + "'?)";
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends
  // with the names gathered so far.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Summarize(const std::vector<AssetFault>& faults) {
  if (faults.empty()) return "failed";
  std::string s = faults.front().ToString();
  if (faults.size() > 1) s += " (and " + std::to_string(faults.size() - 1) + " more)";
  return s;
}

// Without a budget nothing is limited or counted. `budgetBytes` grows only by what was granted, so
// the loader can later give back exactly that sum.
bool ParseOutput::TakeDecodeBytes(const ParseInput& in, uint64_t bytes) {
  if (!in.budget) return true;
  std::string why;
  if (!in.budget->TakeBytes(bytes, why)) {
    Fail(in.address, why);
    overBudget = true;
    return false;
  }
  budgetBytes += bytes;
  return true;
}

// Everything is checked under one lock before the kind is added, so a refused kind leaves the
// table as it was. Extensions are compared exactly here, which is why they must be given in lower
// case.
bool AssetKinds::Register(AssetKind kind) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  for (const auto& k : t.kinds) {
    if (k.name == kind.name) {
      Log::Error("assets", "asset kind '", kind.name, "' registered twice");
      return false;
    }
    for (const auto& e : kind.extensions)
      if (std::find(k.extensions.begin(), k.extensions.end(), e) != k.extensions.end()) {
        Log::Error("assets", "extension '", e, "' of asset kind '", kind.name, "' already belongs to '", k.name, "'");
        return false;
      }
  }
  t.kinds.push_back(std::move(kind));
  return true;
}

const AssetKind* AssetKinds::Find(std::string_view name) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  for (const auto& k : t.kinds)
    if (k.name == name) return &k;
  return nullptr;
}

// The longest extension wins whatever the order of registration: for "A.prefab.json",
// ".prefab.json" (12) beats ".json" (5).
const AssetKind* AssetKinds::ForPath(std::string_view path) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  const AssetKind* best = nullptr;
  size_t bestLength = 0;
  for (const auto& k : t.kinds)
    for (const auto& e : k.extensions)
      if (e.size() > bestLength && EndsWithNoCase(path, e)) {
        best = &k;
        bestLength = e.size();
      }
  return best;
}

std::vector<const AssetKind*> AssetKinds::All() {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  std::vector<const AssetKind*> out;
  for (const auto& k : t.kinds) out.push_back(&k);
  return out;
}

}  // namespace engine
