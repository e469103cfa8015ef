/*
 * Turns the live game into a one-line checkpoint and, in a replay, tells how the game differs from
 * a recorded one. Measure walks the loaded scenes once and yields named values, a short hash per
 * object and one hash over the whole walk; Take writes these out, and Compare holds a recorded
 * line against a fresh measurement. Objects are known only by their position in the walk. Take and
 * Compare each build on the vector their previous call left, so one instance must go through the
 * checkpoints in sequence from the first.
 */
#include "app/bot/StateCheck.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  }
  void Float(float f) {
    if (f == 0) f = 0;  // -0 and 0 are the same place
    Bytes(&f, sizeof f);
  }
};

// One object's own part of the transform hash: name, active flag, local place.
void HashOwn(engine::Transform& t, Fnv& fnv) {
  // A rectangle is laid out when something reads it (a window's drawing does every frame): lay it
  // out here, so a headless run and a windowed one see the same places.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) rect->EnsureLayout();
  const engine::GameObject& go = t.GetGameObject();
  fnv.Bytes(go.GetName().data(), go.GetName().size());
  unsigned char active = go.ActiveSelf() ? 1 : 0;
  fnv.Bytes(&active, 1);
  const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
  const glm::quat r = t.LocalRotation();
  for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z}) fnv.Float(f);
}

// Nine significant digits tell any two different floats apart, so values can be compared as text:
// 0.1f gives 0.100000001. Negative zero prints as 0.
std::string Exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v == 0 ? 0.0 : v);
  return buf;
}

std::string Hex(uint64_t v, int digits) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buf;
}

// Climbs to the root and puts each parent's name in front, so Hand under Arm under Hero gives
// Hero/Arm/Hand.
std::string PathOf(engine::Transform* t) {
  std::string path;
  for (; t; t = t->Parent()) path = t->GetGameObject().GetName() + (path.empty() ? "" : "/" + path);
  return path;
}

}  // namespace

// A missing manager, level, player or user record gives "none" or 0 instead of dropping the field,
// so the names stay the same on a start screen and in a level. The transform pointers are raw and
// serve only within the frame they were taken in.
StateCheck::Snapshot StateCheck::Measure(engine::Engine& engine) {
  Snapshot s;
  game::GameManager* flow = game::GameManager::TryInstance();
  game::LevelBase* level = flow ? flow->mCurrentLevel.Get() : nullptr;
  game::PlayerCtrl* player = flow ? flow->CurrentPlayer() : nullptr;
  game::UserInfoManager* users = game::UserInfoManager::TryInstance();
  auto add = [&](const char* name, std::string value) { s.fields.emplace_back(name, std::move(value)); };
  add("state", flow ? engine::EnumNames<game::GameState>::Names()[static_cast<int>(flow->CurrentState())] : "none");
  add("pause", flow && flow->IsPaused() ? "1" : "0");
  add("scale", Exact(engine.GetTime().timeScale));
  add("level", std::to_string(level ? level->mLevelId : 0));
  add("money", std::to_string(users ? users->GetMoney() : 0));
  add("coins", Exact(level ? level->mCurrentCoin : 0));
  add("lives", std::to_string(player ? player->mLifeCount : 0));
  add("energy", Exact(player ? player->mCurrentEnergy : 0));

  Fnv all;
  std::vector<engine::Transform*> stack;
  for (engine::Scene* scene : engine.Scenes().LoadedScenes()) {
    all.Bytes(scene->Name().data(), scene->Name().size());
    auto roots = scene->RootObjects();
    // Pushed in reverse so that the first root is popped first; children are pushed the same way
    // below.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->GetTransform());
    // Depth first, parents before children, in child order: the order of the dump's hash.
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      Fnv own;
      HashOwn(*t, own);
      // Hashed twice: `own` starts afresh for each object, while `all` runs on through the scenes
      // and so depends on the order too.
      HashOwn(*t, all);
      s.objects.push_back(static_cast<uint32_t>(own.h ^ (own.h >> 32)));
      s.transforms.push_back(t);
      for (int i = t->ChildCount() - 1; i >= 0; --i)
        if (engine::Transform* c = t->GetChild(i)) stack.push_back(c);
    }
  }
  s.all = all.h;
  add("objects", std::to_string(s.objects.size()));
  add("transforms", Hex(s.all, 16));
  return s;
}

uint64_t TransformHash(engine::Engine& engine) { return StateCheck::Measure(engine).all; }

std::string StateCheck::Take(engine::Engine& engine) {
  Snapshot s = Measure(engine);
  std::string out;
  for (const auto& [name, value] : s.fields) out += (out.empty() ? "" : " ") + name + "=" + value;
  // An index past the end of the last list counts as moved, so the first checkpoint writes each
  // object. With hashes a, b before and a, c, d now, the entry is moved=1:c,2:d. Objects that went
  // away show only in the `objects` count.
  std::string moved;
  for (size_t i = 0; i < s.objects.size(); ++i)
    if (i >= last_.size() || last_[i] != s.objects[i])
      moved += (moved.empty() ? "" : ",") + std::to_string(i) + ":" + Hex(s.objects[i], 8);
  if (!moved.empty()) out += " moved=" + moved;
  last_ = std::move(s.objects);
  return out;
}

std::string StateCheck::Compare(engine::Engine& engine, const std::string& recorded) {
  Snapshot s = Measure(engine);
  std::vector<std::pair<std::string, std::string>> want;
  std::istringstream words(recorded);
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::string name = word.substr(0, eq), value = word.substr(eq + 1);
    if (name != "moved") {
      want.emplace_back(std::move(name), std::move(value));
      continue;
    }
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ',')) {
      const size_t colon = item.find(':');
      if (colon == std::string::npos) continue;
      // strtoul stops at the colon by itself: 12:0000001f gives index 12, and the text after the
      // colon is read as hex.
      const unsigned long index = std::strtoul(item.c_str(), nullptr, 10);
      if (index > 50'000'000) continue;  // far past any object cap: a damaged line, not a place
      if (index >= recorded_.size()) recorded_.resize(index + 1, 0);
      recorded_[index] = static_cast<uint32_t>(std::strtoul(item.c_str() + colon + 1, nullptr, 16));
    }
  }
  std::string differs;
  size_t count = s.objects.size();
  for (const auto& [name, value] : want) {
    if (name == "objects") count = std::strtoul(value.c_str(), nullptr, 10);
    // Left out here because the hash alone says little; a mismatch is reported below with the
    // paths of the objects.
    if (name == "transforms") continue;
    for (const auto& [mine, now] : s.fields)
      if (mine == name && now != value) differs += (differs.empty() ? "" : ", ") + name + " recorded " + value + ", now " + now;
  }
  // Must follow the changes above: when the recorded run lost objects, the old entries at the end
  // would otherwise be carried into later checkpoints.
  if (recorded_.size() > count) recorded_.resize(count);
  std::string wantAll;
  for (const auto& [name, value] : want)
    if (name == "transforms") wantAll = value;
  if (!wantAll.empty() && wantAll != Hex(s.all, 16)) {
    std::string where;
    size_t differing = 0;
    constexpr size_t kNamed = 4;  // enough to see whether the hero, the camera or the road moved
    // The count goes on after the fourth difference while the naming stops, so seven moved objects
    // give four paths and then "7 objects in all".
    for (size_t i = 0; i < s.objects.size() && i < recorded_.size(); ++i)
      if (s.objects[i] != recorded_[i] && differing++ < kNamed)
        where += std::string(where.empty() ? "first " : ", then ") + PathOf(s.transforms[i]) + " (object " +
                 std::to_string(i) + ")";
    if (differing > kNamed) where += ", " + std::to_string(differing) + " objects in all";
    if (where.empty()) where = "the objects differ in number or order";
    differs += std::string(differs.empty() ? "" : "; ") + "transforms differ: " + where;
  }
  return differs;
}
