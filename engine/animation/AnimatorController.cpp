/*
 * Builds an AnimatorController from JSON text and registers that parser as the asset kind for
 * controller files. Names in the text become indices on the way: a state holds its clip's index, a
 * transition those of its states and trigger. So triggers and clips are read before layers, and a
 * layer's states before its transitions. The small readers at the top check one value each and
 * throw on a bad one with its path in the document; Parse turns the throw into a null result and a
 * message, which the registered loader splits into field and reason.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/JsonText.h"

namespace engine {

using nlohmann::json;

// Returns the first match, or -1, which the parser uses both to refuse unknown names and to detect
// a repeated one.
int AnimatorLayer::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Repeated trigger names are not refused while parsing; the first index is the one a name resolves
// to.
int AnimatorController::FindTrigger(std::string_view name) const {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// Marks errors whose text already starts with a document path, so that Parse can pass them on
// without a prefix.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The ": " between path and reason is what the loader at the end of the file splits on.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Fault(where + ": " + what); }

// Null means the key is absent. A key written as JSON null still returns a pointer, so the readers
// below reject it instead of using their fallback. The pointer refers into `obj` and must not
// outlive it.
const json* Member(const json& obj, const char* key, const std::string& where) {
  if (!obj.is_object()) Fail(where, "expected an object");
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// An optional key that is absent gives "", the same as one written as "", and callers take both as
// not given. `required` only demands the key, not a non-empty value.
std::string String(const json& obj, const char* key, const std::string& where, bool required) {
  const json* v = Member(obj, key, where);
  if (!v) {
    if (required) Fail(where + "." + key, "missing");
    return {};
  }
  if (!v->is_string()) Fail(where + "." + key, "expected a string");
  return v->get<std::string>();
}

float Number(const json& obj, const char* key, const std::string& where, float fallback) {
  const json* v = Member(obj, key, where);
  if (!v) return fallback;
  if (!v->is_number()) Fail(where + "." + key, "expected a number");
  float f = v->get<float>();
  // Tested after narrowing to float, since 1e39 is a fine double but too large for a float.
  if (!std::isfinite(f)) Fail(where + "." + key, "not a finite number");
  return f;
}

bool Bool(const json& obj, const char* key, const std::string& where, bool fallback) {
  const json* v = Member(obj, key, where);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(where + "." + key, "expected true or false");
  return v->get<bool>();
}

const json& Array(const json& obj, const char* key, const std::string& where) {
  // Static so that the returned reference stays valid; callers then loop zero times or check
  // empty() themselves.
  static const json empty = json::array();
  const json* v = Member(obj, key, where);
  if (!v) return empty;
  if (!v->is_array()) Fail(where + "." + key, "expected an array");
  return *v;
}

std::string At(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

AnimationTrack ParseTrack(const json& j, const std::string& where) {
  AnimationTrack track;
  track.path = String(j, "path", where, false);
  // The order must match TrackProperty, because the index is cast to it and later used to look the
  // key name up again.
  const char* keys[] = {"position", "rotation", "scale"};
  const json* keyList = nullptr;
  for (int p = 0; p < 3; ++p) {
    if (const json* v = Member(j, keys[p], where)) {
      if (keyList) Fail(where, "a track animates one of position, rotation or scale, not several");
      keyList = v;
      track.property = static_cast<TrackProperty>(p);
    }
  }
  if (!keyList) Fail(where, "needs one of position, rotation or scale");
  std::string kw = where + "." + keys[static_cast<int>(track.property)];
  if (!keyList->is_array() || keyList->empty()) Fail(kw, "expected a non-empty array of [time, x, y, z] keys");
  for (size_t k = 0; k < keyList->size(); ++k) {
    const json& key = (*keyList)[k];
    if (!key.is_array() || key.size() != 4 ||
        !std::all_of(key.begin(), key.end(), [](const json& n) { return n.is_number(); }))
      Fail(At(kw, k), "expected [time, x, y, z]");
    float t = key[0].get<float>();
    glm::vec3 v{key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
    if (!std::isfinite(t) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      Fail(At(kw, k), "not a finite number");
    // Equal times are allowed, so 0, 1, 1 passes while 0, 1, 0.5 is refused.
    if (!track.times.empty() && t < track.times.back()) Fail(At(kw, k), "key times must not go backwards");
    track.times.push_back(t);
    // Rotations are written as three angles but stored as quaternions, using all four components;
    // the other properties leave the fourth at 0.
    track.values.push_back(track.property == TrackProperty::Rotation ? EulerKeyToQuat(v) : glm::vec4(v, 0.0f));
  }
  // Neighbouring rotation keys on the same hemisphere, so slerp takes the short way.
  if (track.property == TrackProperty::Rotation)
    for (size_t k = 1; k < track.values.size(); ++k)
      if (glm::dot(track.values[k], track.values[k - 1]) < 0) track.values[k] = -track.values[k];
  // Comes last, when times and values are final, sign flips included.
  track.Prepare();
  return track;
}

// Throws at the first error and may leave `c` half filled; Parse drops it in that case.
void ParseInto(AnimatorController& c, const json& root) {
  if (!root.is_object()) Fail("controller", "expected an object");

  const json& triggers = Array(root, "triggers", "controller");
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (!triggers[i].is_string()) Fail(At("triggers", i), "expected a string");
    c.triggers.push_back(triggers[i].get<std::string>());
  }

  if (const json* clips = Member(root, "clips", "controller")) {
    if (!clips->is_object()) Fail("clips", "expected an object of clips by name");
    // nlohmann::json keeps object keys sorted, so clip indices follow the names, not the order in
    // the file.
    for (auto it = clips->begin(); it != clips->end(); ++it) {
      std::string where = "clips." + it.key();
      AnimationClip clip;
      clip.name = it.key();
      const json& tracks = Array(*it, "tracks", where);
      for (size_t t = 0; t < tracks.size(); ++t) clip.tracks.push_back(ParseTrack(tracks[t], At(where + ".tracks", t)));
      float last = 0;
      // back() needs at least one key, which ParseTrack guarantees by refusing empty arrays.
      for (const auto& tr : clip.tracks) last = std::max(last, tr.times.back());
      // Without a length the clip ends at its latest key: tracks ending at 0.5 and 2 give 2. With
      // no tracks, or only keys at 0, it falls back to 1, as a length must be above 0.
      clip.length = Number(*it, "length", where, last > 0 ? last : 1.0f);
      if (clip.length <= 0) Fail(where + ".length", "must be above 0");
      c.clips.push_back(std::move(clip));
    }
  }

  const json& layers = Array(root, "layers", "controller");
  if (layers.empty()) Fail("layers", "a controller needs at least one layer");
  for (size_t l = 0; l < layers.size(); ++l) {
    std::string lw = At("layers", l);
    AnimatorLayer layer;
    layer.name = String(layers[l], "name", lw, false);
    if (layer.name.empty()) layer.name = l == 0 ? "Base" : "Layer" + std::to_string(l);
    // Only the first layer has full weight by default; a later one without a weight starts at 0.
    // Values outside the range are clamped, so 1.5 becomes 1.
    layer.weight = std::clamp(Number(layers[l], "weight", lw, l == 0 ? 1.0f : 0.0f), 0.0f, 1.0f);

    const json& states = Array(layers[l], "states", lw);
    if (states.empty()) Fail(lw + ".states", "a layer needs at least one state");
    for (size_t s = 0; s < states.size(); ++s) {
      std::string sw = At(lw + ".states", s);
      AnimatorState st;
      st.name = String(states[s], "name", sw, true);
      // Transitions and the default state refer to states by name, and FindState would never reach
      // a second one.
      if (layer.FindState(st.name) >= 0) Fail(sw + ".name", "a second state named \"" + st.name + "\"");
      std::string clip = String(states[s], "clip", sw, false);
      float clipLength = 1.0f;
      if (!clip.empty()) {
        auto found = std::find_if(c.clips.begin(), c.clips.end(), [&](const AnimationClip& k) { return k.name == clip; });
        if (found == c.clips.end()) Fail(sw + ".clip", "no clip named \"" + clip + "\"");
        st.clip = static_cast<int>(found - c.clips.begin());
        clipLength = found->length;
      }
      // A state lasts as long as its clip unless it says otherwise, or 1 second when it has
      // neither clip nor length.
      st.length = Number(states[s], "length", sw, clipLength);
      if (st.length <= 0) Fail(sw + ".length", "must be above 0");
      st.loop = Bool(states[s], "loop", sw, false);
      st.speed = Number(states[s], "speed", sw, 1.0f);
      layer.states.push_back(std::move(st));
    }

    std::string def = String(layers[l], "defaultState", lw, false);
    if (!def.empty()) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) Fail(lw + ".defaultState", "no state named \"" + def + "\"");
    }

    // Read after all states of the layer, so a transition may name a state listed anywhere in it,
    // but none of another layer.
    const json& transitions = Array(layers[l], "transitions", lw);
    for (size_t t = 0; t < transitions.size(); ++t) {
      std::string tw = At(lw + ".transitions", t);
      AnimatorTransition tr;
      std::string from = String(transitions[t], "from", tw, false);
      if (!from.empty() && from != "Any") {
        tr.from = layer.FindState(from);
        if (tr.from < 0) Fail(tw + ".from", "no state named \"" + from + "\"");
      }
      std::string to = String(transitions[t], "to", tw, true);
      tr.to = layer.FindState(to);
      if (tr.to < 0) Fail(tw + ".to", "no state named \"" + to + "\"");
      std::string trigger = String(transitions[t], "trigger", tw, false);
      if (!trigger.empty()) {
        tr.trigger = c.FindTrigger(trigger);
        if (tr.trigger < 0) Fail(tw + ".trigger", "no trigger named \"" + trigger + "\"");
      }
      // Any negative exitTime counts as none, which the checks below rely on.
      tr.exitTime = Number(transitions[t], "exitTime", tw, -1.0f);
      tr.duration = std::max(0.0f, Number(transitions[t], "duration", tw, 0.0f));
      tr.canTransitionToSelf = Bool(transitions[t], "canTransitionToSelf", tw, false);
      if (tr.trigger < 0 && tr.exitTime < 0) Fail(tw, "needs a trigger, an exitTime or both");
      // An exitTime alone is not enough here: from "Any" with exitTime 0.9 and no trigger passes
      // the check above and is refused by this one.
      if (tr.from < 0 && tr.trigger < 0) Fail(tw + ".trigger", "a transition from any state needs a trigger");
      layer.transitions.push_back(tr);
    }
    c.layers.push_back(std::move(layer));
  }
}

}  // namespace

// On failure returns null with the reason in `error`; on success `error` is emptied, whatever it
// held before.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string& error) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // parse_error, and out_of_range for a number no double holds (1e400).
    error = "not valid JSON: " + JsonErrorText(e.what());
    return nullptr;
  } catch (const std::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  try {
    ParseInto(*c, root);
  } catch (const Fault& f) {
    // This handler has to precede the std::exception one, which would also catch a Fault and put
    // "bad value" before its path.
    error = f.what();
    return nullptr;
  } catch (const json::exception& e) {
    error = "bad value: " + JsonErrorText(e.what());
    return nullptr;
  } catch (const std::exception& e) {
    error = std::string("bad value: ") + e.what();
    return nullptr;
  }
  error.clear();
  return c;
}

// Controllers are "*.controller.json": the longer extension wins over plain JSON text.
[[maybe_unused]] static const bool kControllerKind = AssetKinds::Register({
    .name = "AnimatorController",
    .extensions = {".controller.json"},
    .parse =
        [](const ParseInput& in, ParseOutput& out) {
          std::string error;
          out.asset = AnimatorController::Parse(in.bytes, error);
          if (out.asset) return;
          // "layers[0].states[1].clip: reason" names the field; JSON syntax faults do not.
          size_t colon = error.find(": ");
          // rfind with position 0 tests for a prefix. Both prefixes are written by Parse and must
          // stay the same in both places, or such a message would be split as if it began with a
          // path. Otherwise "triggers[2]: expected a string" gives the field "triggers[2]" and the
          // reason after the two separator characters.
          if (error.rfind("not valid JSON", 0) == 0 || error.rfind("bad value", 0) == 0 || colon == std::string::npos)
            out.Fail(in.address, error);
          else
            out.Fail(in.address, error.substr(colon + 2), {}, error.substr(0, colon));
        },
    .prepare = {},
    .finish = {},
});

}  // namespace engine
