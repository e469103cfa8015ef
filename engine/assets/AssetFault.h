#pragma once
// One fault found in an asset file, worded for the designer who edits it by hand.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AssetFault {
  std::string file;    // the address (the file's path under the assets folder)
  std::string path;    // object path in a scene or prefab file, e.g. "Road/Chunk1"; may be empty
  std::string field;   // e.g. "PlayerCtrl.mSpeed" or "layer"; may be empty
  std::string reason;

  // "FILE: OBJECT/PATH: field: reason", empty parts left out; control bytes and broken
  // UTF-8 taken from a file are shown escaped (EscapeForTerminal).
  std::string ToString() const;
};

// `text` safe to print: control bytes and bytes that are not well-formed UTF-8 become \xNN.
std::string EscapeForTerminal(std::string_view text);

// The first fault, with a count of the others, for a single log line.
std::string Summarize(const std::vector<AssetFault>& faults);

// The candidate `name` was most likely meant: one that differs only in case, or else the one a
// single edit away (a letter added, dropped, changed, or two neighbours swapped); empty when none
// is, or when two are equally near.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);
// " (did you mean 'X'?)" for NearestName's answer; empty when there is none.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);
// The files directly in `folder` (a path on disk), names only, sorted; empty when it cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);

}  // namespace engine
