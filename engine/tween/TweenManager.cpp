/*
 * Owns the slots of all tweens and sequences and plays them step by step. Step gives each live
 * entry its new time; RenderTweener turns that time into a loop position, an eased fraction and a
 * written value, while RenderSequence sweeps a timeline's items, rendering children the same way.
 * User closures run in the middle of this and may kill, restart or create tweens, so Alive is
 * checked again after them, and new entries wait in pending_ during a pass. Ended slots go from
 * MarkDead to dead_ until FreeDead resets them for reuse under a new generation.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr int kDefaultTweeners = 256;
constexpr int kDefaultSequences = 16;
constexpr int kArcSamplesPerSegment = 16;
constexpr size_t kPrefetchAhead = 6;

// GLM's constructor takes w first, while the vec4 fields keep x, y, z, w. Rotations go through
// this pair so that the order agrees both ways.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // A sum can overflow only when both operands have the same sign, so the sign of b tells which
  // limit was passed: INT64_MAX + 1 gives INT64_MAX.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

}  // namespace

TweenManager* TweenManager::current_ = nullptr;

TweenManager::TweenManager() {
  Reserve(kDefaultTweeners, kDefaultSequences);
  current_ = this;
}

TweenManager::~TweenManager() {
  // A newer manager may have taken current_ over already, and clearing it then would lose that
  // one.
  if (current_ == this) current_ = nullptr;
}

TweenManager& TweenManager::Get() {
  if (current_) return *current_;
  return Engine::Current().System<TweenManager>();
}

void TweenManager::SetCapacity(int tweeners, int sequences) { Get().Reserve(tweeners, sequences); }

uint32_t TweenManager::NextGeneration() {
  // One counter for the whole process, so a handle kept from an earlier engine never matches.
  static uint32_t next = 0;
  // Generation 0 marks an empty handle and a freed slot, so the counter steps over it when it
  // wraps.
  if (++next == 0) ++next;
  return next;
}

// Adds whole blocks until each pool holds at least the asked number, and never shrinks one. Blocks
// are allocated separately, so a reference to a slot stays good while its pool grows.
void TweenManager::Reserve(int tweeners, int sequences) {
  // Free slots are taken from the back: new blocks go in front, high slots first, so low
  // slots (close together in memory) are used first.
  auto addFree = [](std::vector<uint32_t>& freeList, uint32_t first, uint32_t count) {
    std::vector<uint32_t> fresh;
    fresh.reserve(count - first);
    // If blocks held four slots, the second would give 7, 6, 5, 4, placed before 3, 2, 1, 0, and
    // pop_back would hand out slot 0 first.
    for (uint32_t i = count; i-- > first;) fresh.push_back(i);
    freeList.insert(freeList.begin(), fresh.begin(), fresh.end());
  };
  while (tweenerCount_ < static_cast<uint32_t>(std::max(tweeners, 0))) {
    tweeners_.push_back(std::make_unique<Tweener[]>(kBlockSize));
    tweenerColds_.push_back(std::make_unique<TweenerCold[]>(kBlockSize));
    uint32_t first = tweenerCount_;
    tweenerCount_ += kBlockSize;
    for (uint32_t i = 0; i < kBlockSize; ++i) {
      Tweener& t = tweeners_.back()[i];
      // The slot number and the pointers to the cold part are set once here, so whatever resets a
      // slot must keep them.
      t.slot = first + i;
      t.more = &tweenerColds_.back()[i];
      t.cold = &t.more->callbacks;
    }
    addFree(freeTweeners_, first, tweenerCount_);
  }
  while (sequenceCount_ < static_cast<uint32_t>(std::max(sequences, 0))) {
    sequences_.push_back(std::make_unique<SequenceData[]>(kBlockSize));
    uint32_t first = sequenceCount_;
    sequenceCount_ += kBlockSize;
    for (uint32_t i = 0; i < kBlockSize; ++i) {
      SequenceData& q = sequences_.back()[i];
      q.slot = (first + i) | kSequenceBit;
      q.cold = &q.callbacks;
    }
    addFree(freeSequences_, first, sequenceCount_);
  }
  active_.reserve(tweenerCount_ + sequenceCount_);
}

// Relies on the constructor having reserved a first block: doubling a count of zero would add
// nothing and leave the free list empty.
void TweenManager::Grow(bool sequences) {
  if (sequences) {
    Reserve(0, static_cast<int>(sequenceCount_ * 2));
    Log::Debug("tween", "sequence pool grew past its capacity to ", sequenceCount_, " sequences");
  } else {
    Reserve(static_cast<int>(tweenerCount_ * 2), 0);
    Log::Debug("tween", "tween pool grew past its capacity to ", tweenerCount_, " tweeners");
  }
}

void TweenManager::Register(uint32_t slot, uint32_t generation) {
  (inPass_ ? pending_ : active_).push_back({slot, generation});
}

// Sets only what differs from tween to tween. Every other field must already hold its default,
// which FreeDead restores, so a field added to the slot needs a reset there too.
TweenManager::Tweener& TweenManager::NewTweener(Kind kind, float duration, Object* target, Tween& handle) {
  if (freeTweeners_.empty()) Grow(false);
  uint32_t slot = freeTweeners_.back();
  freeTweeners_.pop_back();
  Tweener& t = Tw(slot);
  t.generation = NextGeneration();
  t.phase = Phase::Alive;
  t.kind = kind;
  t.duration = std::max(0.0f, duration);
  t.target = target ? target->Id() : ObjectId{};
  ++liveTweeners_;
  Register(slot, t.generation);
  handle = Tween(slot, t.generation);
  return t;
}

TweenManager::SequenceData& TweenManager::NewSequence(Object* target, Sequence& handle) {
  if (freeSequences_.empty()) Grow(true);
  uint32_t index = freeSequences_.back();
  freeSequences_.pop_back();
  SequenceData& s = Seq(index);
  s.generation = NextGeneration();
  s.phase = Phase::Alive;
  s.target = target ? target->Id() : ObjectId{};
  ++liveSequences_;
  Register(index | kSequenceBit, s.generation);
  handle = Sequence(index | kSequenceBit, s.generation);
  return s;
}

// A tween marked dead is out of reach at once, although its slot is freed later, because the phase
// is tested beside the generation. The range test comes before Tw, which must not be asked for a
// slot outside the pool.
TweenManager::Tweener* TweenManager::ResolveTweener(const Tween& h) {
  if (h.generation_ == 0 || (h.slot_ & kSequenceBit) || h.slot_ >= tweenerCount_) return nullptr;
  Tweener& t = Tw(h.slot_);
  return t.generation == h.generation_ && t.phase == Phase::Alive ? &t : nullptr;
}

TweenManager::SequenceData* TweenManager::ResolveSequence(const Tween& h) {
  if (h.generation_ == 0 || !(h.slot_ & kSequenceBit)) return nullptr;
  uint32_t index = h.slot_ & ~kSequenceBit;
  if (index >= sequenceCount_) return nullptr;
  SequenceData& s = Seq(index);
  return s.generation == h.generation_ && s.phase == Phase::Alive ? &s : nullptr;
}

TweenManager::Core* TweenManager::Resolve(const Tween& h) {
  if (h.slot_ & kSequenceBit) return ResolveSequence(h);
  return ResolveTweener(h);
}

// The tween keeps its slot but gives its clock to the sequence: from now on it is rendered only
// through the item recorded here. It must not have played at all, since its place on the timeline
// counts from its own time 0.
void TweenManager::AddToSequence(SequenceData& s, const Tween& tween, double at) {
  if (s.started) {
    Log::Warning("tween", "a sequence cannot change once it has started");
    return;
  }
  Tweener* t = ResolveTweener(tween);
  if (!t) {
    if (ResolveSequence(tween)) Log::Warning("tween", "a sequence cannot hold another sequence");
    return;
  }
  if (t->inSequence || t->started || t->elapsed > 0) {
    Log::Warning("tween", "only a tween that has not started can join a sequence");
    return;
  }
  if (t->loops < 0) {
    Log::Warning("tween", "endless loops inside a sequence play once");
    t->loops = 1;
  }
  t->inSequence = true;
  t->sequence = s.slot & ~kSequenceBit;
  // Its entry is still in active_ or pending_. Step skips it through inSequence, and the hole
  // makes Compact drop it after the next pass.
  ++holes_;
  SequenceItem item;
  item.at = at;
  // The span covers delay and loops and is fixed here: a delay of 0.5 and three loops of 2 seconds
  // give 6.5.
  item.span = TotalTime(*t);
  item.slot = t->slot;
  item.generation = t->generation;
  s.items.push_back(std::move(item));
  s.lastStart = at;
  // An inserted tween may end before the others do, so the length only ever grows.
  s.duration = std::max(s.duration, at + TotalTime(*t));
}

void TweenManager::AddCallback(SequenceData& s, double at, std::function<void()> fn) {
  if (s.started) {
    Log::Warning("tween", "a sequence cannot change once it has started");
    return;
  }
  SequenceItem item;
  item.at = at;
  item.isCallback = true;
  item.callback = std::move(fn);
  s.items.push_back(std::move(item));
  s.duration = std::max(s.duration, at);
}

void TweenManager::OnTweens() {
  const TimeState& t = Time::State();
  Step(t.deltaTime, t.unscaledDeltaTime);
}

// Entries are checked by generation and phase, since callbacks earlier in the pass may have killed
// them. The BusyScope covers the whole pass, including the clean-up at its end.
void TweenManager::Step(float scaledDelta, float unscaledDelta) {
  BusyScope busy(*this);
  inPass_ = true;
  const size_t count = active_.size();  // tweens made during the pass wait for the next one
  for (size_t i = 0; i < count; ++i) {
    // Slots are large and scattered; fetch the hot head of one a few steps ahead.
    if (i + kPrefetchAhead < count) {
      uint32_t ahead = active_[i + kPrefetchAhead].slot;
      if (!(ahead & kSequenceBit)) {
        const char* p = reinterpret_cast<const char*>(&Tw(ahead));
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
      }
    }
    const Entry e = active_[i];
    if (e.slot & kSequenceBit) {
      SequenceData& s = Seq(e.slot & ~kSequenceBit);
      if (s.generation != e.generation || s.phase != Phase::Alive) continue;
      // A dead target frees the slot even while paused or frozen by the time scale.
      if (TargetGone(s)) {
        MarkDead(s, true);
        continue;
      }
      if (s.paused) continue;
      float dt = s.unscaled ? unscaledDelta : scaledDelta;
      // A zero delta renders nothing, so a stopped time scale also holds back OnStart and
      // OnUpdate. The sequence's own choice of clock applies to all its children.
      if (dt > 0) RenderSequence(s, s.elapsed + dt, true);
    } else {
      Tweener& t = Tw(e.slot);
      if (t.generation != e.generation || t.phase != Phase::Alive || t.inSequence) continue;
      if (TargetGone(t)) {
        MarkDead(t, false);
        continue;
      }
      if (t.paused) continue;
      float dt = t.unscaled ? unscaledDelta : scaledDelta;
      if (dt > 0) RenderTweener(t, t.elapsed + dt, true);
    }
  }
  inPass_ = false;
  active_.insert(active_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  // Compaction moves entries, so it has to wait until the loop above has stopped indexing the
  // list.
  if (holes_ > 0) Compact();
}

void TweenManager::Compact() {
  std::erase_if(active_, [this](const Entry& e) {
    const Core& c = (e.slot & kSequenceBit) ? static_cast<const Core&>(Seq(e.slot & ~kSequenceBit))
                                            : static_cast<const Core&>(Tw(e.slot));
    return c.generation != e.generation || c.phase != Phase::Alive || c.inSequence;
  });
  holes_ = 0;
}

// The delay is counted once, outside the loops, and an endless tween counts as a single loop.
double TweenManager::TotalTime(const Core& c) { return c.delay + c.duration * std::max(c.loops, 1); }

namespace {

// Where a tween stands in its loops at `local` seconds after its delay.
struct LoopPoint {
  int loop = 0;
  double pos = 0;
  bool finished = false;
};

// With a duration of 2 and three loops, 5 seconds give loop 2 at position 1. At 6 seconds the
// result is loop 2 at position 2 and finished, not loop 3 at 0, so the end value is what gets
// written. A zero length is finished at once in its last loop.
inline LoopPoint Locate(double local, double duration, int loops) {
  LoopPoint lp;
  local = std::max(0.0, local);
  if (duration <= 0) {
    lp.loop = std::max(loops, 1) - 1;
    lp.finished = true;
    return lp;
  }
  if (loops == 1) {
    lp.finished = local >= duration;
    lp.pos = lp.finished ? duration : local;
    return lp;
  }
  double n = std::floor(local / duration);
  if (loops > 0 && n >= loops) {
    lp.loop = loops - 1;
    lp.pos = duration;
    lp.finished = true;
  } else {
    // An endless tween could pass the range of int, and casting such a value would be undefined.
    n = std::min(n, static_cast<double>(INT_MAX - 1));
    lp.loop = static_cast<int>(n);
    lp.pos = local - n * duration;
  }
  return lp;
}

}  // namespace

// Tells the caller whether it may go on. After false the closure, or something before it, has
// ended the tween, and the caller must return without further work on it.
bool TweenManager::Call(Core& c, std::function<void()>& fn) {
  if (!Alive(c)) return false;
  Invoke(fn);
  return Alive(c);
}

// A child only gets a flag, so its sequence keeps playing and passes over it. A tween on its own
// ends here without OnComplete or OnKill.
void TweenManager::LoseTarget(Core& c, bool isSequence) {
  if (c.inSequence)
    c.targetLost = true;
  else
    MarkDead(c, isSequence);
}

// Moves the tween to `time`, which counts from before the delay, and writes the value for it. The
// time may go backwards, which is how rewinding works. False means that the caller must stop: the
// tween has ended or its target is gone. Without callbacks only the start, update, complete and
// kill closures stay silent; getters, setters and custom curves still run.
bool TweenManager::RenderTweener(Tweener& t, double time, bool callbacks) {
  if (t.targetLost) return true;
  Object* target = nullptr;
  if (t.target.generation != 0 && !(target = ObjectTable::Resolve(t.target))) {
    LoseTarget(t, false);
    return false;
  }
  t.elapsed = time;
  if (!t.started) {
    // Only a tween that has not started waits here. Once started, a time inside the delay is
    // rendered as the start value, because Locate raises negative local times to 0.
    if (time < t.delay) return true;
    t.started = true;
    if (!BeginTweener(t, target)) return false;
    if (callbacks && t.cold->onStart) {
      if (!Call(t, t.cold->onStart)) return false;
      // OnStart may have destroyed the target, and the pointer resolved above would then dangle in
      // Apply.
      if (t.target.generation != 0 && !(target = ObjectTable::Resolve(t.target))) {
        LoseTarget(t, false);
        return false;
      }
    }
  }
  const LoopPoint lp = Locate(time - t.delay, t.duration, t.loops);
  // A zero length jumps straight to 1 instead of dividing by it. Yoyo then turns odd loops round,
  // so two yoyo loops end at 1 - 1 = 0, back at the start value.
  double p = t.duration > 0 ? lp.pos / t.duration : 1.0;
  if (t.loopType == LoopType::Yoyo && (lp.loop & 1)) p = 1 - p;
  double eased;
  if (t.ease == Ease::Custom && t.more->curve)
    eased = t.more->curve(static_cast<float>(p));
  else
    eased = EvaluateEase(t.ease, p);
  Apply(t, eased, t.loopType == LoopType::Incremental ? lp.loop : 0, target);
  if (callbacks && t.onUpdate) {
    if (!Call(t, t.onUpdate)) return false;
  } else if (!Alive(t)) {
    // Without an update closure this still notices a setter that killed the tween during Apply.
    return false;
  }
  if (lp.finished && !t.completed) return Finish(t, false, callbacks);
  return true;
}

// A child stays alive after finishing so that a looping sequence can rewind and replay it.
// Anything else is marked dead before its closures run, so a handle used inside OnComplete no
// longer resolves and cannot end the tween a second time.
bool TweenManager::Finish(Core& c, bool isSequence, bool callbacks) {
  c.completed = true;
  if (c.inSequence) {
    if (callbacks) Invoke(c.cold->onComplete);
    return Alive(c);
  }
  MarkDead(c, isSequence);
  if (callbacks) {
    // The closures stay alive until nothing runs, so calling them after MarkDead is safe.
    if (c.cold->onComplete) c.cold->onComplete();
    if (c.cold->onKill) c.cold->onKill();
  }
  return false;
}

// Captures the start value and settles the end value, once in the life of a tween. Restarting
// leaves `started` set, so a restarted tween goes back to the value captured here and does not
// read the getter or transform again.
bool TweenManager::BeginTweener(Tweener& t, Object* target) {
  // Only the transform kinds have a Transform as target.
  auto tr = [target] { return static_cast<Transform*>(target); };
  switch (t.kind) {
    case Kind::Float:
      if (t.more->getFloat) {
        float v = t.more->getFloat();
        // The getter is user code and may have killed this tween, in which case nothing more may
        // be rendered. The Int64 and Vector kinds need the same test.
        if (!Alive(t)) return false;
        t.from.x = v;
      }
      t.end.x = t.relative ? t.from.x + t.more->to.x : t.more->to.x;
      break;
    case Kind::Int64:
      if (t.more->getInt) {
        int64_t v = t.more->getInt();
        if (!Alive(t)) return false;
        t.more->fromI = v;
      }
      t.more->endI = t.relative ? SaturatingAdd(t.more->fromI, t.more->toI) : t.more->toI;
      break;
    case Kind::Vector:
      if (t.more->getVector) {
        glm::vec4 v = t.more->getVector();
        if (!Alive(t)) return false;
        t.from = v;
      }
      t.end = t.relative ? t.from + t.more->to : t.more->to;
      break;
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale:
    case Kind::LocalEuler: {
      glm::vec3 p = t.kind == Kind::Position        ? tr()->Position()
                    : t.kind == Kind::LocalPosition ? tr()->LocalPosition()
                    : t.kind == Kind::Scale         ? tr()->LocalScale()
                                                    : tr()->LocalEulerAngles();
      t.from = glm::vec4(p, 0);
      t.end = t.from;
      // Bits 0, 1 and 2 of axes stand for x, y and z: a mask of 2 moves y alone, and 7 moves all
      // three. Axes left out keep end equal to start.
      for (int i = 0; i < 3; ++i)
        if (t.axes & (1 << i)) t.end[i] = t.relative ? t.from[i] + t.more->to[i] : t.more->to[i];
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      glm::quat q = t.kind == Kind::Rotation ? tr()->Rotation() : tr()->LocalRotation();
      t.from = FromQuat(q);
      // Multiplying on the right turns the object about its own axes, starting from its present
      // rotation.
      t.end = t.relative ? FromQuat(q * ToQuat(t.more->to)) : t.more->to;
      break;
    }
    case Kind::Path:
    case Kind::LocalPath: {
      glm::vec3 start = t.kind == Kind::Path ? tr()->Position() : tr()->LocalPosition();
      // The stored way-points do not include the current position, so it goes in front. Running
      // this twice would add it twice, and relative points would be shifted again.
      t.more->path.insert(t.more->path.begin(), start);
      if (t.relative)
        for (size_t i = 1; i < t.more->path.size(); ++i) t.more->path[i] += start;
      BuildArc(t);
      break;
    }
  }
  return true;
}

// The whole part of `param` picks the segment and the rest is the position within it. With three
// points, param 2 is clamped to segment 1 with u = 1, which is the last point and not a read past
// the end.
glm::vec3 TweenManager::PathPoint(const Tweener& t, float param) const {
  const auto& pts = t.more->path;
  const int n = static_cast<int>(pts.size());
  if (n == 1) return pts[0];
  int seg = std::clamp(static_cast<int>(std::floor(param)), 0, n - 2);
  float u = param - static_cast<float>(seg);
  const glm::vec3& p1 = pts[seg];
  const glm::vec3& p2 = pts[seg + 1];
  if (t.pathType == PathType::Linear) return glm::mix(p1, p2, u);
  // The curve needs a neighbour on each side. At the ends of the path the missing one is made by
  // mirroring: p1 = 2 and p2 = 5 give p0 = -1.
  glm::vec3 p0 = seg > 0 ? pts[seg - 1] : 2.0f * p1 - p2;
  glm::vec3 p3 = seg + 2 < n ? pts[seg + 2] : 2.0f * p2 - p1;
  float u2 = u * u;
  float u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

void TweenManager::BuildArc(Tweener& t) {
  // A table from distance along the path to the curve parameter gives constant speed.
  t.more->arc.clear();
  t.more->arc.emplace_back(0.0f, 0.0f);
  // A straight segment needs a single sample, as its length is exact. A smooth path of four points
  // gets 3 * 16 + 1 = 49 entries, whose distances are sums of short chords.
  const int segments = static_cast<int>(t.more->path.size()) - 1;
  const int sub = t.pathType == PathType::Linear ? 1 : kArcSamplesPerSegment;
  float dist = 0;
  glm::vec3 prev = t.more->path[0];
  for (int seg = 0; seg < segments; ++seg)
    for (int k = 1; k <= sub; ++k) {
      float param = static_cast<float>(seg) + static_cast<float>(k) / static_cast<float>(sub);
      glm::vec3 p = PathPoint(t, param);
      dist += glm::length(p - prev);
      t.more->arc.emplace_back(dist, param);
      prev = p;
    }
}

// Writes the value for eased fraction `e`. `loop` is nonzero only for incremental tweens and
// shifts the result by whole steps: from 0 to 10, halfway through loop 2, gives 5 + 2 * 10 = 25.
// Rotations use neither the loop shift nor snapping.
void TweenManager::Apply(Tweener& t, double e, int loop, Object* target) {
  const float ef = static_cast<float>(e);
  const float lf = static_cast<float>(loop);
  auto snap = [&](auto v) {
    if (t.snapping) v = glm::round(v);
    return v;
  };
  auto tr = [target] { return static_cast<Transform*>(target); };
  switch (t.kind) {
    case Kind::Float: {
      // Weighting both ends gives exactly the end value at e = 1, which start plus difference may
      // miss through rounding. A curve that returns more than 1 overshoots the end.
      double v = static_cast<double>(t.from.x) * (1 - e) + static_cast<double>(t.end.x) * e;
      if (loop) v += static_cast<double>(t.end.x - t.from.x) * loop;
      float f = static_cast<float>(v);
      if (t.snapping) f = std::round(f);
      if (t.setFloat) t.setFloat(f);
      break;
    }
    case Kind::Int64: {
      int64_t v;
      // The two ends bypass floating point, so even values that it cannot represent arrive
      // exactly.
      if (loop == 0 && e == 1.0) {
        v = t.more->endI;
      } else if (loop == 0 && e == 0.0) {
        v = t.more->fromI;
      } else {
        long double s = static_cast<long double>(t.more->fromI);
        long double change = static_cast<long double>(t.more->endI) - s;
        long double x = std::round(s + change * (static_cast<long double>(e) + loop));
        // Overshoot or incremental loops can leave the 64-bit range, and converting such a number
        // to int64_t is undefined, so it is clamped first.
        if (x >= 9223372036854775807.0L)
          v = INT64_MAX;
        else if (x <= -9223372036854775808.0L)
          v = INT64_MIN;
        else
          v = static_cast<int64_t>(x);
      }
      if (t.more->setInt) t.more->setInt(v);
      break;
    }
    case Kind::Vector: {
      glm::vec4 v = glm::mix(t.from, t.end, ef) + (t.end - t.from) * lf;
      for (int i = t.dims; i < 4; ++i) v[i] = 0;
      if (t.more->setVector) t.more->setVector(snap(v));
      break;
    }
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale:
    case Kind::LocalEuler: {
      glm::vec3 a(t.from), b(t.end);
      glm::vec3 v = snap(glm::mix(a, b, ef) + (b - a) * lf);
      if (t.kind == Kind::Scale) {
        tr()->SetLocalScale(v);
      } else if (t.kind == Kind::LocalEuler) {
        tr()->SetLocalEulerAngles(v);
      } else {
        bool world = t.kind == Kind::Position;
        if (t.axes != 7) {
          // The other axes are read afresh on every step, after snapping, so movement made
          // elsewhere is passed through unrounded instead of being reset to the captured start.
          glm::vec3 cur = world ? tr()->Position() : tr()->LocalPosition();
          for (int i = 0; i < 3; ++i)
            if (!(t.axes & (1 << i))) v[i] = cur[i];
        }
        if (world)
          tr()->SetPosition(v);
        else
          tr()->SetLocalPosition(v);
      }
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      glm::quat q = glm::slerp(ToQuat(t.from), ToQuat(t.end), ef);
      if (t.kind == Kind::Rotation)
        tr()->SetRotation(q);
      else
        tr()->SetLocalRotation(q);
      break;
    }
    case Kind::Path:
    case Kind::LocalPath: {
      glm::vec3 v;
      const float total = t.more->arc.back().x;
      // Paths do not overshoot: a fraction outside 0 to 1 stops at an end point. A path without
      // length also ends here, so the search below has at least two table entries.
      if (e >= 1 || total <= 0) {
        v = t.more->path.back();
      } else if (e <= 0) {
        v = t.more->path.front();
      } else {
        const float d = ef * total;
        // Finds the table entries around the wanted distance and interpolates the parameter
        // between them. For straight segments of length 3 and 1 the table is (0, 0), (3, 1), (4,
        // 2); half way is distance 2, which gives parameter 2/3, a point in the first segment.
        auto it = std::lower_bound(t.more->arc.begin(), t.more->arc.end(), d,
                                   [](const glm::vec2& s, float dist) { return s.x < dist; });
        size_t i = std::clamp<size_t>(static_cast<size_t>(it - t.more->arc.begin()), 1, t.more->arc.size() - 1);
        const glm::vec2& lo = t.more->arc[i - 1];
        const glm::vec2& hi = t.more->arc[i];
        float k = hi.x > lo.x ? (d - lo.x) / (hi.x - lo.x) : 1.0f;
        v = PathPoint(t, lo.y + (hi.y - lo.y) * k);
      }
      if (loop) v += (t.more->path.back() - t.more->path.front()) * lf;
      v = snap(v);
      if (t.kind == Kind::Path)
        tr()->SetPosition(v);
      else
        tr()->SetLocalPosition(v);
      break;
    }
  }
}

// Plays the timeline up to `time` by sweeping every loop boundary on the way, so a long frame does
// not skip callbacks. Children get their time only from here. Incremental looping acts like
// Restart, as only Yoyo is treated differently.
bool TweenManager::RenderSequence(SequenceData& s, double time, bool callbacks) {
  if (s.target.generation != 0 && !ObjectTable::Resolve(s.target)) {
    LoseTarget(s, true);
    return false;
  }
  s.elapsed = time;
  if (!s.started) {
    if (time < s.delay) return true;
    s.started = true;
    // Sweep relies on items being in time order, and the stable sort keeps items with equal times
    // in the order they were added. Items cannot be added after this point, so references into the
    // list stay good while callbacks run.
    std::stable_sort(s.items.begin(), s.items.end(),
                     [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
    if (callbacks && s.cold->onStart && !Call(s, s.cold->onStart)) return false;
  }
  const LoopPoint lp = Locate(time - s.delay, s.duration, s.loops);
  const bool yoyo = s.loopType == LoopType::Yoyo;
  // With a duration of 2, going from 1.5 to 4.5 means loop 2 at position 0.5: sweep to 2 and
  // rewind, sweep to 2 and rewind again, then sweep to 0.5 below. Yoyo loops skip the rewind,
  // because each one starts where the last ended.
  while (s.currentLoop < lp.loop) {
    bool forward = !(yoyo && (s.currentLoop & 1));
    if (!Sweep(s, forward ? s.duration : 0, forward, callbacks)) return false;
    ++s.currentLoop;
    if (!yoyo && !Sweep(s, 0, false, false)) return false;
  }
  const bool forward = !(yoyo && (s.currentLoop & 1));
  // On a backward loop the play head runs from the end: with a duration of 2, position 0.5 in loop
  // 1 is time 1.5.
  if (!Sweep(s, forward ? lp.pos : s.duration - lp.pos, forward, callbacks)) return false;
  if (callbacks && s.onUpdate && !Call(s, s.onUpdate)) return false;
  if (lp.finished && !s.completed) return Finish(s, true, callbacks);
  return Alive(s);
}

// Moves the play head to `to` and renders the items on the way. A child that dies does not stop
// the sweep; false means that the sequence itself has ended and its items must not be touched
// further.
bool TweenManager::Sweep(SequenceData& s, double to, bool forward, bool callbacks) {
  if (forward) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      SequenceItem& item = s.items[i];
      if (item.isCallback) {
        if (!item.fired && item.at <= to) {
          // Marked before the call, so that a sweep started from inside the callback does not fire
          // it again.
          item.fired = true;
          if (callbacks && item.callback && !Call(s, item.callback)) return false;
        }
        continue;
      }
      Tweener& c = Tw(item.slot);
      if (c.generation != item.generation || !Alive(c) || c.targetLost || c.completed || to < item.at) continue;
      // The child's time starts at the item and is cut at its span, so a play head that has passed
      // the child leaves it exactly at its end. Finished children were skipped above and do not
      // write again.
      RenderTweener(c, std::min(to - item.at, item.span), callbacks);
      if (!Alive(s)) return false;
    }
    return true;
  }
  // Backwards: children return toward their start values without callbacks, and callbacks
  // behind the play head may fire again on the next forward pass.
  for (size_t i = s.items.size(); i-- > 0;) {
    SequenceItem& item = s.items[i];
    if (item.isCallback) {
      // A callback at time 0 is never ahead of the play head, so reaching 0 has to rearm it
      // separately.
      if (item.at > to || to <= 0) item.fired = false;
      continue;
    }
    Tweener& c = Tw(item.slot);
    if (c.generation != item.generation || !Alive(c) || c.targetLost || !c.started) continue;
    double local = std::clamp(to - item.at, 0.0, item.span);
    // A child rewound from its end must be able to finish again; forward sweeps skip children
    // still marked completed.
    if (local < item.span) c.completed = false;
    RenderTweener(c, local, false);
    if (!Alive(s)) return false;
  }
  return true;
}

// Ends a tween without calling its closures or freeing its slot, so code still working on the slot
// can return first. The phase test keeps a slot from entering dead_ twice. Ending a sequence ends
// the children that are still its own, which the generation test confirms.
void TweenManager::MarkDead(Core& c, bool isSequence) {
  if (c.phase != Phase::Alive) return;
  c.phase = Phase::Dead;
  // A child may already have left active_, so holes_ says that compaction is due and not how many
  // entries will go.
  ++holes_;
  dead_.push_back(c.slot);
  if (!isSequence) {
    --liveTweeners_;
    return;
  }
  --liveSequences_;
  auto& s = static_cast<SequenceData&>(c);
  for (SequenceItem& item : s.items)
    if (!item.isCallback) {
      Tweener& child = Tw(item.slot);
      if (child.generation == item.generation) MarkDead(child, false);
    }
}

// Assigning to a std::function while it runs would destroy the closure under its own feet, for
// example when an update callback sets a new OnUpdate. In that case the new closure is parked in
// the Running record, and Invoke installs it after the call returns.
void TweenManager::Replace(std::function<void()>& slot, std::function<void()> fn) {
  for (Running* r = running_; r; r = r->outer)
    if (r->fn == &slot) {
      r->replacement = std::move(fn);
      r->replaced = true;
      return;
    }
  slot = std::move(fn);
}

void TweenManager::Invoke(std::function<void()>& fn) {
  if (!fn) return;
  // Records form a stack through `outer`, since a callback may kill or complete another tween and
  // so run further closures. The separate replaced flag lets an empty closure count as a
  // replacement, which clears the callback.
  Running r{&fn, running_, nullptr};
  running_ = &r;
  fn();
  running_ = r.outer;
  if (r.replaced) fn = std::move(r.replacement);
}

// Field by field rather than from a fresh value: slots are large and freed often.
void TweenManager::ResetCore(Core& c) {
  c.generation = 0;
  c.phase = Phase::Free;
  c.paused = c.unscaled = c.started = c.completed = c.inSequence = c.targetLost = false;
  c.loopType = LoopType::Restart;
  c.loops = 1;
  c.delay = 0;
  c.duration = 0;
  c.elapsed = 0;
  c.target = {};
  c.onUpdate = nullptr;
  c.cold->onStart = nullptr;
  c.cold->onComplete = nullptr;
  c.cold->onKill = nullptr;
}

void TweenManager::FreeDead() {
  // Closures destroyed here may kill more tweens: this loop frees those too.
  ++busy_;
  // Outside a pass, many kills between frames would leave the list full of dead entries.
  if (!inPass_ && holes_ > 64 && holes_ * 2 > active_.size()) Compact();
  // Swapping the lists lets destructors push onto dead_ while freeing_ is being walked; whatever
  // they add is handled in the next round.
  while (!dead_.empty()) {
    freeing_.swap(dead_);
    for (uint32_t slot : freeing_) {
      if (slot & kSequenceBit) {
        SequenceData& s = Seq(slot & ~kSequenceBit);
        // The items are destroyed while outside the slot, and the emptied vector goes back in to
        // keep its memory. Slot number and cold pointer must be set again, because the assignment
        // overwrites both.
        auto items = std::move(s.items);
        items.clear();
        s = SequenceData();
        s.items = std::move(items);
        s.slot = slot;
        s.cold = &s.callbacks;
        freeSequences_.push_back(slot & ~kSequenceBit);
      } else {
        Tweener& t = Tw(slot);
        ResetCore(t);
        t.kind = Kind::Float;
        t.ease = Ease::OutQuad;
        t.snapping = false;
        t.relative = false;
        t.axes = 7;
        t.dims = 1;
        t.pathType = PathType::Linear;
        t.sequence = 0;
        t.from = glm::vec4(0.0f);
        t.end = glm::vec4(0.0f);
        t.setFloat = nullptr;
        TweenerCold& m = *t.more;
        m.to = glm::vec4(0.0f);
        m.fromI = m.toI = m.endI = 0;
        m.setVector = nullptr;
        m.setInt = nullptr;
        m.getFloat = nullptr;
        m.getVector = nullptr;
        m.getInt = nullptr;
        m.curve = nullptr;
        m.path.clear();  // keeps its memory for the next path in this slot
        m.arc.clear();
        freeTweeners_.push_back(slot);
      }
    }
    freeing_.clear();
  }
  --busy_;
}

// Marks the tween dead before calling OnKill, so the closure cannot kill it again through a
// handle. When the tween has to complete first, the checks after that step keep OnKill from
// running twice.
void TweenManager::KillCore(Core& c, bool isSequence, bool complete) {
  if (!Alive(c)) return;
  BusyScope busy(*this);
  if (c.inSequence) {
    // Only this tween ends: the sequence plays on, keeping its place in the timeline empty.
    auto& t = static_cast<Tweener&>(c);
    if (complete && !t.completed && !t.targetLost && !RenderTweener(t, TotalTime(t), true)) return;
    if (!Alive(t)) return;
    MarkDead(t, false);
    if (t.cold->onKill) t.cold->onKill();
    return;
  }
  if (complete) {
    CompleteCore(c, isSequence);
    // Finish has normally marked it dead and called both OnComplete and OnKill by now.
    if (!Alive(c)) return;
  }
  MarkDead(c, isSequence);
  if (c.cold->onKill) c.cold->onKill();
}

// Renders the tween at its end, so a tween still in its delay is started first and gets OnStart
// and OnUpdate as well. Children are left alone, as their sequence decides their time.
void TweenManager::CompleteCore(Core& c, bool isSequence) {
  if (c.inSequence || !Alive(c)) return;
  BusyScope busy(*this);
  if (c.loops < 0) {
    // Endless loops end with the loop now playing.
    double local = std::max(0.0, c.elapsed - c.delay);
    double n = c.duration > 0 ? std::floor(local / c.duration) : 0;
    // With a duration of 2 and 5 seconds played, two loops are done, so the count becomes 3 and
    // the end lies at 6 seconds.
    c.loops = static_cast<int>(std::min(n, static_cast<double>(INT_MAX - 1))) + 1;
  }
  double end = std::max(TotalTime(c), c.elapsed);
  if (isSequence)
    RenderSequence(static_cast<SequenceData&>(c), end, true);
  else
    RenderTweener(static_cast<Tweener&>(c), end, true);
}

// Puts the old start value back without callbacks, then resets the clock. OnStart does not run a
// second time, because `started` stays set.
void TweenManager::RestartCore(Core& c, bool isSequence, bool includeDelay) {
  if (c.inSequence || !Alive(c)) return;
  BusyScope busy(*this);
  if (isSequence) {
    auto& s = static_cast<SequenceData&>(c);
    if (s.started) {
      Sweep(s, 0, false, false);
      s.currentLoop = 0;
    }
  } else {
    auto& t = static_cast<Tweener&>(c);
    if (t.started) RenderTweener(t, t.delay, false);
  }
  // Rewinding runs setters, and one of them may have killed the tween.
  if (!Alive(c)) return;
  c.completed = false;
  c.paused = false;
  // Without the delay the clock starts right behind it. A tween that has not started goes back to
  // 0 either way and waits out its delay.
  c.elapsed = includeDelay || !c.started ? 0 : c.delay;
}

void TweenManager::KillAll(bool complete) {
  TweenManager* m = Find();
  if (!m) return;
  BusyScope busy(*m);
  // Works on a copy, since closures run by KillCore may add to the lists. Tweens they create are
  // not in the copy and survive; ones that died meanwhile no longer resolve.
  std::vector<Entry> entries = m->active_;
  entries.insert(entries.end(), m->pending_.begin(), m->pending_.end());
  for (const Entry& e : entries) {
    Tween h(e.slot, e.generation);
    if (Core* c = m->Resolve(h)) m->KillCore(*c, (e.slot & kSequenceBit) != 0, complete);
  }
}

// Ends the tweens aimed at `target` and returns their number. For a GameObject this includes
// tweens aimed at one of its components, such as its transform.
int TweenManager::KillTweensOf(const Object* target, bool complete) {
  TweenManager* m = Find();
  if (!m || !target) return 0;
  BusyScope busy(*m);
  const ObjectId id = target->Id();
  const auto* go = dynamic_cast<const GameObject*>(target);
  auto matches = [&](const Core& c) {
    if (c.target.generation == 0) return false;
    if (c.target == id) return true;
    if (!go) return false;
    auto* comp = dynamic_cast<Component*>(ObjectTable::Resolve(c.target));
    return comp && &comp->GetGameObject() == go;
  };
  std::vector<Entry> entries = m->active_;
  entries.insert(entries.end(), m->pending_.begin(), m->pending_.end());
  int killed = 0;
  for (const Entry& e : entries) {
    Tween h(e.slot, e.generation);
    Core* c = m->Resolve(h);
    // Children are passed over even if their own target matches; a sequence ends here only through
    // the target it was given itself, and then takes its children along.
    if (!c || c->inSequence || !matches(*c)) continue;
    m->KillCore(*c, (e.slot & kSequenceBit) != 0, complete);
    ++killed;
  }
  return killed;
}

}  // namespace engine
