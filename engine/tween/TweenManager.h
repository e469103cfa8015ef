#pragma once
// Runs every tween and sequence, once per frame in the tween phase (after Update and routines).
//
//   // at start-up, before any tween exists
//   TweenManager::SetCapacity(1500, 50);
//
//   // a timer whose completion ends an effect; kill the old one first
//   mShieldTween.Kill();
//   mShieldTween = TweenTimer(mShieldTime, this).SetEase(Ease::Linear).OnComplete([this] { EndShield(); });
//
//   // move one axis on real time, reacting to every step
//   TweenPositionX(transform, landing.x, 0.6f).SetEase(Ease::OutQuint).SetUnscaled().OnUpdate([this] { Check(); });
//
//   // a money counter that lands exactly on the new balance
//   TweenInt64(shown, balance, 1.0f, [this](int64_t v) { SetMoneyText(v); }, this);
//
//   // a timeline
//   Sequence s = CreateSequence();
//   s.Append(TweenScale(t, 0.9f, 0.2f)).Append(TweenScale(t, 1.0f, 0.5f).SetEase(Ease::OutElastic));
//   s.AppendCallback([] { Log::Info("ui", "done"); });
//
// Handles stay safe forever: after Kill, after completion and after the target is destroyed
// every call on them does nothing. Tweens created or killed inside any tween callback are
// safe; new ones take their first step in the next frame. Tweens are stored in a pool of
// stable slots sized by SetCapacity; it grows (with a debug log line) rather than fail.
// Options are read as the tween plays; set them (and a child's options) before a tween joins
// a sequence, which then decides its timing and clock. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager : public EngineSystem {
 public:
  TweenManager();
  ~TweenManager() override;

  // The current engine's manager (created on first use).
  static TweenManager& Get();
  // Null when no engine runs or no tween was ever made.
  static TweenManager* Find() { return current_; }

  // Pre-allocates room for this many tweeners and sequences. Only ever grows.
  static void SetCapacity(int tweeners, int sequences);
  // Ends every tween (completing them first when `complete`).
  static void KillAll(bool complete = false);
  // Ends the tweens whose target is `target`, or a component of it when it is a game object.
  static int KillTweensOf(const Object* target, bool complete = false);

  int TweenerCapacity() const { return static_cast<int>(tweenerCount_); }
  int SequenceCapacity() const { return static_cast<int>(sequenceCount_); }
  // Tweens and sequences that are alive (a tween inside a sequence counts once, as a tweener).
  int ActiveTweeners() const { return liveTweeners_; }
  int ActiveSequences() const { return liveSequences_; }

  void Reserve(int tweeners, int sequences);
  // Advances everything by the given scaled and real deltas (OnTweens passes the frame's).
  void Step(float scaledDelta, float unscaledDelta);

  void OnTweens() override;

 private:
  friend class Tween;
  friend class Sequence;
  friend struct TweenBuilder;

  static constexpr uint32_t kSequenceBit = 0x80000000u;
  static constexpr uint32_t kBlockShift = 8;
  static constexpr uint32_t kBlockSize = 1u << kBlockShift;

  enum class Phase : unsigned char { Free, Alive, Dead };
  enum class Kind : unsigned char {
    Float, Int64, Vector, Position, LocalPosition, Scale, Rotation, LocalRotation, LocalEuler, Path, LocalPath,
  };

  // Callbacks that run once per tween, kept away from the fields every step reads.
  struct Callbacks {
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onKill;
  };

  // What tweeners and sequences share: timing, state and the user's callbacks. FreeDead resets
  // these slot structs field by field: a new field needs its reset there.
  struct Core {
    uint32_t generation = 0;
    Phase phase = Phase::Free;
    bool paused = false;
    bool unscaled = false;
    bool started = false;
    bool completed = false;
    bool inSequence = false;
    bool targetLost = false;
    uint32_t slot = 0;  // its own slot, sequence bit included
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0;
    double duration = 0;
    double elapsed = 0;  // timeline time, delay included
    ObjectId target;
    Callbacks* cold = nullptr;  // points into the same slot, past the hot fields
    std::function<void()> onUpdate;
  };

  // What a tweener needs only at its start, for the rarer kinds, or once at its end.
  struct TweenerCold {
    Callbacks callbacks;
    glm::vec4 to{0.0f};  // end value as given (relative: an offset)
    int64_t fromI = 0;
    int64_t toI = 0;
    int64_t endI = 0;
    std::function<void(const glm::vec4&)> setVector;
    std::function<void(int64_t)> setInt;
    std::function<float()> getFloat;
    std::function<glm::vec4()> getVector;
    std::function<int64_t()> getInt;
    EaseCurve curve;
    std::vector<glm::vec3> path;  // start point, then way-points
    std::vector<glm::vec2> arc;   // (distance along the path, curve parameter) samples
  };

  // The fields every step reads, packed into the first cache lines of a slot.
  struct Tweener : Core {
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    bool snapping = false;
    bool relative = false;
    unsigned char axes = 7;  // position axes written (bit 0 = x)
    unsigned char dims = 1;
    PathType pathType = PathType::Linear;
    uint32_t sequence = 0;  // owning sequence slot while inSequence
    glm::vec4 from{0.0f};
    glm::vec4 end{0.0f};  // resolved end value (relative applied)
    std::function<void(float)> setFloat;
    TweenerCold* more = nullptr;  // the slot's entry in the cold pool
  };

  struct SequenceItem {
    double at = 0;
    double span = 0;
    uint32_t slot = 0;  // tweener slot, unused for callbacks
    uint32_t generation = 0;
    bool isCallback = false;
    bool fired = false;
    std::function<void()> callback;
  };

  struct SequenceData : Core {
    double lastStart = 0;
    int currentLoop = 0;
    std::vector<SequenceItem> items;
    Callbacks callbacks;
  };

  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };

  // Counts nesting of passes and callbacks: slots are freed only when it falls to 0, so a
  // callback never loses the closure it is running.
  struct BusyScope {
    explicit BusyScope(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~BusyScope() {
      if (--m_.busy_ == 0) m_.FreeDead();
    }
    TweenManager& m_;
  };

  Tweener& Tw(uint32_t slot) { return tweeners_[slot >> kBlockShift][slot & (kBlockSize - 1)]; }
  SequenceData& Seq(uint32_t slot) { return sequences_[slot >> kBlockShift][slot & (kBlockSize - 1)]; }
  static uint32_t NextGeneration();

  Tweener& NewTweener(Kind kind, float duration, Object* target, Tween& handle);
  SequenceData& NewSequence(Object* target, Sequence& handle);
  Core* Resolve(const Tween& h);
  Tweener* ResolveTweener(const Tween& h);
  SequenceData* ResolveSequence(const Tween& h);
  void Register(uint32_t slot, uint32_t generation);
  void AddToSequence(SequenceData& s, const Tween& tween, double at);
  void AddCallback(SequenceData& s, double at, std::function<void()> fn);

  // Moves a tweener (or sequence) to timeline time `time`. False when it ended on the way.
  bool RenderTweener(Tweener& t, double time, bool callbacks);
  bool RenderSequence(SequenceData& s, double time, bool callbacks);
  // Plays the sequence's items from where they stand up to position `to` of one loop.
  bool Sweep(SequenceData& s, double to, bool forward, bool callbacks);
  bool BeginTweener(Tweener& t, Object* target);
  void Apply(Tweener& t, double eased, int loop, Object* target);
  void BuildArc(Tweener& t);
  glm::vec3 PathPoint(const Tweener& t, float param) const;
  bool Finish(Core& c, bool isSequence, bool callbacks);
  void LoseTarget(Core& c, bool isSequence);
  static double TotalTime(const Core& c);
  static bool Alive(const Core& c) { return c.phase == Phase::Alive; }
  // A destroyed target ends the tween at its next step; queries say so at once.
  static bool TargetGone(const Core& c) { return c.target.generation != 0 && !ObjectTable::Resolve(c.target); }

  void KillCore(Core& c, bool isSequence, bool complete);
  void CompleteCore(Core& c, bool isSequence);
  void RestartCore(Core& c, bool isSequence, bool includeDelay);
  void MarkDead(Core& c, bool isSequence);
  void FreeDead();
  static void ResetCore(Core& c);
  void Compact();
  // Sets a callback. When that very callback is running, the new one takes its place once it
  // returns, so a closure never overwrites itself.
  void Replace(std::function<void()>& slot, std::function<void()> fn);
  void Invoke(std::function<void()>& fn);
  void Grow(bool sequences);
  // Calls a user callback; false when `c` died during it.
  bool Call(Core& c, std::function<void()>& fn);

  // The manager of the running engine (one engine runs at a time); handles reach it without
  // a system lookup.
  static TweenManager* current_;

  std::vector<std::unique_ptr<Tweener[]>> tweeners_;
  std::vector<std::unique_ptr<TweenerCold[]>> tweenerColds_;
  std::vector<std::unique_ptr<SequenceData[]>> sequences_;
  uint32_t tweenerCount_ = 0;
  uint32_t sequenceCount_ = 0;
  std::vector<uint32_t> freeTweeners_;
  std::vector<uint32_t> freeSequences_;
  std::vector<Entry> active_;
  std::vector<Entry> pending_;  // made during a pass: they join the next one
  std::vector<uint32_t> dead_;  // killed while busy, freed when nothing runs
  std::vector<uint32_t> freeing_;
  struct Running {
    const std::function<void()>* fn;
    Running* outer;
    std::function<void()> replacement;
    bool replaced = false;
  };
  Running* running_ = nullptr;  // callbacks now on the stack, innermost first
  size_t holes_ = 0;
  int busy_ = 0;
  bool inPass_ = false;
  int liveTweeners_ = 0;
  int liveSequences_ = 0;
  float scaledDelta_ = 0;
  float unscaledDelta_ = 0;
};

// How the builders reach the pool.
struct TweenBuilder {
  using Kind = TweenManager::Kind;
  using Tweener = TweenManager::Tweener;
  static Tweener& New(Kind kind, float duration, Object* target, Tween& handle) {
    return TweenManager::Get().NewTweener(kind, duration, target, handle);
  }
  static void NewSequence(Object* target, Sequence& handle) { TweenManager::Get().NewSequence(target, handle); }
};

}  // namespace engine
