// Input, settings store, clock, random generator, transforms and signals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Signal.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Settings.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
EngineConfig WithDataDir(const std::string& dir) {
  EngineConfig c;
  c.dataDir = dir;
  return c;
}
EngineConfig WithSeed(uint32_t seed) {
  EngineConfig c;
  c.seed = seed;
  return c;
}
}  // namespace

TEST(InputTest, TouchPhasesAcrossFrames) {
  HeadlessHost host;
  InputState& in = host.GetInput();
  // Injected events only queue up here; the frame run by Step turns them into the touch state the
  // static Input calls return.
  in.InjectTouchDown(0, {10, 20});
  host.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // A touch also drives mouse button 0, so its down and up edges appear in the same frames as
  // Began and Ended.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  host.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in.InjectTouchMove(0, {15, 20});
  // Two moves before one step merge into a single Moved frame whose delta spans both: from (10,20)
  // to (18,22) gives (8,2), not the last hop of (3,2).
  in.InjectTouchMove(0, {18, 22});
  host.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(8, 2));
  in.InjectTouchUp(0, {18, 22});
  host.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // An ended touch stays listed for the one frame that reports Ended and drops out in the next.
  host.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputTest, TapWithinOneFrameIsStillSeenAsBeganThenEnded) {
  HeadlessHost host;
  host.GetInput().InjectTouchDown(3, {5, 5});
  // Down and up arrive before the same step, so the up must be held back a frame or game code
  // would never see Began. The touch has id 3 but is read as GetTouch(0), because the argument
  // there is an index into the current touches.
  host.GetInput().InjectTouchUp(3, {5, 5});
  host.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  host.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputTest, KeyDownOnlyInItsFrame) {
  HeadlessHost host;
  host.GetInput().InjectKeyDown(KeyCode::Escape);
  host.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  host.Step();
  // GetKeyDown reports the edge and lasts one frame, while GetKey reports the held state. No key
  // up was injected, so the key still counts as held.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST(SettingsTest, PersistsAtomicallyAndSurvivesABrokenFile) {
  testsupport::TempDir dirTemp("settings");
  const std::string& dir = dirTemp.Path();
  {
    // Each host lives in its own block, so one engine is gone before the next opens the same
    // directory and has to load its values from disk.
    HeadlessHost host(WithDataDir(dir));
    EXPECT_EQ(Application::PersistentDataPath(), dir);
    EXPECT_EQ(Settings::GetInt("Key_Music", 1), 1);
    Settings::SetInt("Key_Music", 0);
    Settings::SetString("name", "hero");
    host.RunUntilQuit(1);  // focus loss on quit writes the store
  }
  EXPECT_FALSE(fs::exists(dir + "/settings.json.tmp"));
  {
    HeadlessHost host(WithDataDir(dir));
    EXPECT_EQ(Settings::GetInt("Key_Music", 1), 0);
    EXPECT_EQ(Settings::GetString("name"), "hero");
  }
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the next host starts.
  std::ofstream(dir + "/settings.json") << "{ \"Key_Music\": ";
  {
    // Declared before the host so that a warning raised during the host's construction is captured
    // as well.
    LogCapture log;
    HeadlessHost host(WithDataDir(dir));
    EXPECT_EQ(Settings::GetInt("Key_Music", 1), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings.json"));
  }
  int moved = 0;
  // Each comparison adds 0 or 1, so moved counts the files whose name contains the marker. Exactly
  // one is expected, since the store was broken once.
  for (auto& e : fs::directory_iterator(dir)) moved += e.path().filename().string().find(".bad-") != std::string::npos;
  EXPECT_EQ(moved, 1) << "the broken file is kept beside, not lost";
}

// The environment variable belongs to the whole process, so the test unsets it at the end to keep
// later tests from picking up this directory.
TEST(SettingsTest, DataDirFromEnvironment) {
  testsupport::TempDir dirTemp("envdir");
  const std::string& dir = dirTemp.Path();
  ::setenv("RUNNER_DATA_DIR", dir.c_str(), 1);
  {
    HeadlessHost host;
    EXPECT_EQ(Application::PersistentDataPath(), dir);
  }
  {
    // Declared before the host so that the directory outlives the engine using it.
    testsupport::TempDir flagTemp("flagdir");
    const std::string& flag = flagTemp.Path();
    HeadlessHost host(WithDataDir(flag));
    EXPECT_EQ(Application::PersistentDataPath(), flag) << "the flag wins over the environment";
  }
  ::unsetenv("RUNNER_DATA_DIR");
}

TEST(ClockTest, InjectableAndIsoRoundTrip) {
  LocalDateTime t{2026, 12, 29, 22, 16, 18};
  // FromLocal converts the local calendar time to the clock's own value, and the round trip
  // through NowLocal must give back the same fields.
  Clock::SetFixed(Clock::FromLocal(t));
  EXPECT_EQ(Clock::NowLocal(), t);
  EXPECT_EQ(Clock::NowLocal().ToIso(), "2026-12-29T22:16:18");
  // Advance takes seconds: 7200 of them move 22:16:18 on the 29th to 00:16:18 on the 30th, so the
  // day differs although only two hours passed.
  Clock::Advance(2 * 3600);
  EXPECT_FALSE(Clock::NowLocal().SameDay(t)) << "past midnight is another calendar day";
  LocalDateTime parsed;
  ASSERT_TRUE(LocalDateTime::ParseIso("2026-12-29T22:16:18", parsed));
  EXPECT_EQ(parsed, t);
  // The text has the right shape but month 13, so parsing has to check field ranges as well as the
  // pattern.
  EXPECT_FALSE(LocalDateTime::ParseIso("2026-13-01T00:00:00", parsed));
  EXPECT_FALSE(LocalDateTime::ParseIso("yesterday", parsed));
  // The clock is reached through static calls, so a fixed source left in place would carry over
  // into later tests.
  Clock::SetSource(nullptr);
}

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
  HeadlessHost host(WithSeed(42));
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 10));
  // Setting the seed the host was built with rewinds the generator to its start. The match also
  // requires that starting the host draws no numbers from this sequence.
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 10);
  // The integer range excludes its upper end, so 5 to 5 is empty, and the result is then the lower
  // bound. The float range below may return both ends.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
  }
}

TEST(TransformTest, WorldPoseThroughParents) {
  HeadlessHost host;
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", &p->GetTransform());
  p->GetTransform().SetPosition({10, 0, 0});
  p->GetTransform().SetEulerAngles({0, 90, 0});
  c->GetTransform().SetLocalPosition({0, 0, 1});  // one unit forward of a parent turned right
  // The parent's 90 degree yaw turns the child's local (0,0,1) into world (1,0,0). Adding the
  // parent's position (10,0,0) gives (11,0,0).
  glm::vec3 w = c->GetTransform().Position();
  EXPECT_NEAR(w.x, 11, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  EXPECT_NEAR(c->GetTransform().EulerAngles().y, 90, 1e-3);

  // Keeps the child's version before its parent moves. The child's own local values stay
  // untouched, so a change can only come through the parent.
  uint64_t v = c->GetTransform().WorldVersion();
  p->GetTransform().Translate({0, 1, 0}, Space::World);
  EXPECT_NE(c->GetTransform().WorldVersion(), v) << "moving a parent moves the child";

  // Passing true keeps the world pose, so the child stays at (11,1,0) once detached instead of
  // falling back to its local (0,0,1).
  c->GetTransform().SetParent(nullptr, true);
  EXPECT_NEAR(c->GetTransform().Position().x, 11, 1e-5);
  EXPECT_NEAR(c->GetTransform().Position().y, 1, 1e-5);
  EXPECT_EQ(p->GetTransform().ChildCount(), 0);

  GameObject* a = GameObject::Create("a", &p->GetTransform());
  GameObject* b = GameObject::Create("b", &p->GetTransform());
  // b was created second and so sits after a; this call moves it to index 0.
  b->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(p->GetTransform().GetChild(0), &b->GetTransform());
  EXPECT_EQ(p->GetTransform().Find("a"), &a->GetTransform());
  GameObject::Create("hand", &a->GetTransform());
  // A slash in the name descends one level: "a" is looked up under p, then "hand" under a.
  EXPECT_NE(p->GetTransform().Find("a/hand"), nullptr);

  LogCapture log;
  // a is already a child of p, so p must remain a root, with exactly one error logged for the
  // refused call.
  p->GetTransform().SetParent(&a->GetTransform());  // a cycle is refused
  EXPECT_EQ(p->GetTransform().Parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(TransformTest, EulerRoundTrip) {
  HeadlessHost host;
  Transform& t = GameObject::Create("t")->GetTransform();
  // Angles are expected back between 0 and 360, so 270 and 300 must not return as -90 and -60.
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 300)}) {
    t.SetLocalEulerAngles(e);
    glm::vec3 back = t.LocalEulerAngles();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], e[i], 1e-3) << i;
  }
}

TEST(SignalTest, OwnedListenersEndWithTheirOwner) {
  HeadlessHost host;
  Signal<int> changed;
  int total = 0;
  GameObject* owner = GameObject::Create("owner");
  changed.Connect(owner, [&](int v) { total += v; });
  ScopedConnection scoped = changed.Connect([&](int v) { total += 10 * v; });
  changed.Emit(1);
  EXPECT_EQ(total, 11);
  // No frame runs between this call and the next Emit, so the owned listener has to fall silent as
  // soon as its owner is destroyed.
  Object::Destroy(owner);
  scoped.Disconnect();
  changed.Emit(1);
  EXPECT_EQ(total, 11);
  // Connecting and disconnecting from inside a listener is safe.
  Connection self;
  // self is declared first so the lambda can capture it by reference. The listener added during
  // the first Emit is not called by that same Emit, so the total stays 11; the second Emit adds
  // 100 and gives 111.
  self = changed.Connect([&](int) {
    self.Disconnect();
    changed.Connect([&](int v) { total += 100 * v; });
  });
  changed.Emit(1);
  EXPECT_EQ(total, 11);
  changed.Emit(1);
  EXPECT_EQ(total, 111);
}

// A process-wide signal outlives the objects of every engine started under it; one that is never
// fired must still let go of the listeners whose owners ended.
TEST(SignalTest, ListenersOfEndedEnginesAreSweptWithoutAnEmit) {
  Signal<int> everlasting;
  for (int start = 0; start < 50; ++start) {
    HeadlessHost host;
    for (int i = 0; i < 3; ++i) everlasting.Connect(GameObject::Create("listener"), [](int) {});
  }
  EXPECT_EQ(everlasting.ListenerCount(), 0u);
  // 150 listeners were connected without one Emit, so connecting itself has to reclaim the slots
  // of ended owners for the count to stay this low.
  EXPECT_LE(everlasting.SlotCount(), 16u);
  // Live listeners are kept through the sweeps.
  HeadlessHost host;
  int heard = 0;
  for (int i = 0; i < 40; ++i) everlasting.Connect(GameObject::Create("kept"), [&](int) { ++heard; });
  everlasting.Emit(1);
  EXPECT_EQ(heard, 40);
}

// Announces a count; only it may fire the signal.
class Counter {
 public:
  OwnedSignal<Counter, int> counted;
  void Count(int n) { counted.Emit(n); }
};

// The check depends on a template parameter, so an inaccessible Emit makes the concept false
// instead of stopping the build.
template <class S>
concept Fireable = requires(S& s) { s.Emit(1); };
template <class S>
concept Clearable = requires(S& s) { s.Clear(); };
static_assert(Fireable<Signal<int>>);
static_assert(!Fireable<OwnedSignal<Counter, int>> && !Clearable<OwnedSignal<Counter, int>>,
              "others only connect to an owned signal");

TEST(SignalTest, AnOwnedSignalIsFiredByItsOwnerAndHeardByAnyone) {
  HeadlessHost host;
  Counter counter;
  int heard = 0;
  GameObject* listener = GameObject::Create("listener");
  counter.counted.Connect(listener, [&](int n) { heard += n; });
  counter.Count(2);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(counter.counted.ListenerCount(), 1u);
  Object::Destroy(listener);
  counter.Count(2);
  EXPECT_EQ(heard, 2);
}

TEST(FileUtilTest, AtomicWriteReplacesWhole) {
  testsupport::TempDir dirTemp("atomic");
  const std::string& dir = dirTemp.Path();
  std::string path = dir + "/f.json";
  ASSERT_TRUE(WriteFileAtomic(path, "one"));
  ASSERT_TRUE(WriteFileAtomic(path, "two"));
  EXPECT_EQ(ReadTextFile(path).value(), "two");
  // The target directory does not exist, so the write reports failure and does not create it.
  EXPECT_FALSE(WriteFileAtomic(dir + "/missing/f.json", "x"));
  // MoveAside returns the file's new path, where the content is still readable.
  std::string aside = MoveAside(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadTextFile(aside).value(), "two");
}
