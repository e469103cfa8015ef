/*
 * Turns each call on a handle into a lookup in the current TweenManager and a change to the slot
 * found there, so a handle holds nothing beyond its slot and generation. Setters write options
 * straight into the slot, while restarting, killing, completing and filling a timeline go on to
 * the manager. The builder functions at the end take a slot through TweenBuilder and store
 * closures and end values in it; values are read and written only once the manager renders the
 * tween. Options that shape the start must therefore be set before that first render.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Every handle call looks its tween up afresh; a dead or foreign handle finds nothing.
#define TWEEN_RESOLVE(var, ...)                      \
  TweenManager* manager_ = TweenManager::Find();     \
  if (!manager_) return __VA_ARGS__;                 \
  TweenManager::Core* var = manager_->Resolve(*this); \
  if (!var) return __VA_ARGS__

// For options that only a single tween has. ResolveTweener finds nothing for a sequence handle, so
// SetEase or SetDuration on a sequence changes nothing and still chains.
#define TWEENER_RESOLVE(var, ...)                           \
  TweenManager* manager_ = TweenManager::Find();            \
  if (!manager_) return __VA_ARGS__;                        \
  TweenManager::Tweener* var = manager_->ResolveTweener(*this); \
  if (!var) return __VA_ARGS__

// A negative length counts as 0, which finishes at the first render after the delay. Set it before
// the tween is added to a sequence, because the sequence records the tween's total time when it is
// added.
Tween& Tween::SetDuration(float seconds) {
  TWEENER_RESOLVE(t, *this);
  t->duration = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  TWEENER_RESOLVE(t, *this);
  t->ease = ease;
  if (ease != Ease::Custom) t->more->curve = nullptr;
  return *this;
}

// An empty curve falls back to OutQuad, the ease a fresh slot starts with, so Custom is not left
// without a function to call.
Tween& Tween::SetEase(EaseCurve curve) {
  TWEENER_RESOLVE(t, *this);
  t->more->curve = std::move(curve);
  t->ease = t->more->curve ? Ease::Custom : Ease::OutQuad;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TWEEN_RESOLVE(c, *this);
  // Elapsed time includes the delay, so changing the delay of a running tween would move its
  // position: at 3 seconds with a delay of 1 it has played 2, and a delay of 2 would throw it back
  // to 1.
  if (!c->started) c->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  TWEEN_RESOLVE(c, *this);
  c->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  TWEENER_RESOLVE(t, *this);
  t->snapping = snapping;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  TWEEN_RESOLVE(c, *this);
  // Any negative count becomes -1 and 0 becomes 1, so the stored count is either -1 or at least 1.
  c->loops = loops < 0 ? -1 : std::max(loops, 1);
  c->loopType = type;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  TWEENER_RESOLVE(t, *this);
  // BeginTweener works out the end value once, when the tween starts, so a later change would have
  // no effect on it.
  if (!t->started) t->relative = relative;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  TWEEN_RESOLVE(c, *this);
  if (!(slot_ & TweenManager::kSequenceBit)) {
    auto* t = static_cast<TweenManager::Tweener*>(c);
    // The other kinds cast their target to Transform on every render, so only the kinds that write
    // through closures may take an arbitrary object.
    if (t->kind != TweenManager::Kind::Float && t->kind != TweenManager::Kind::Int64 &&
        t->kind != TweenManager::Kind::Vector) {
      Log::Warning("tween", "a transform tween keeps its transform as target");
      return *this;
    }
  }
  c->target = target ? target->Id() : ObjectId{};
  return *this;
}

// Each event holds one closure and a later call replaces the earlier one. The swap goes through
// Replace because the closure being replaced may be the one now running.
Tween& Tween::OnStart(std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  manager_->Replace(c->cold->onStart, std::move(fn));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  manager_->Replace(c->onUpdate, std::move(fn));
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  manager_->Replace(c->cold->onComplete, std::move(fn));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  manager_->Replace(c->cold->onKill, std::move(fn));
  return *this;
}

void Tween::Pause() {
  TWEEN_RESOLVE(c);
  if (!c->inSequence) c->paused = true;
}

void Tween::Play() {
  TWEEN_RESOLVE(c);
  if (!c->inSequence) c->paused = false;
}

void Tween::TogglePause() {
  TWEEN_RESOLVE(c);
  if (!c->inSequence) c->paused = !c->paused;
}

// Works on tweens that are still alive. One that finished on its own has been marked dead, so its
// handle finds nothing here and the tween must be built again.
void Tween::Restart(bool includeDelay) {
  TWEEN_RESOLVE(c);
  manager_->RestartCore(*c, (slot_ & TweenManager::kSequenceBit) != 0, includeDelay);
}

void Tween::Kill(bool complete) {
  TWEEN_RESOLVE(c);
  manager_->KillCore(*c, (slot_ & TweenManager::kSequenceBit) != 0, complete);
}

void Tween::Complete() {
  TWEEN_RESOLVE(c);
  manager_->CompleteCore(*c, (slot_ & TweenManager::kSequenceBit) != 0);
}

bool Tween::IsActive() const {
  TweenManager* m = TweenManager::Find();
  if (!m) return false;
  const TweenManager::Core* c = m->Resolve(*this);
  // A finished child stays alive inside its sequence so that it can be rewound, which is why
  // completed is tested as well. TargetGone catches a target destroyed since the last step.
  return c && !c->completed && !c->targetLost && !TweenManager::TargetGone(*c);
}

bool Tween::IsPlaying() const {
  TweenManager* m = TweenManager::Find();
  if (!m) return false;
  const TweenManager::Core* c = m->Resolve(*this);
  if (!c || c->completed || c->targetLost || TweenManager::TargetGone(*c)) return false;
  // Only AddToSequence sets inSequence, and only on single tweens, so the cast holds. The sequence
  // ignores the paused flag of its children, so its own flag decides.
  if (c->inSequence) return !m->Seq(static_cast<const TweenManager::Tweener*>(c)->sequence).paused;
  return !c->paused;
}

float Tween::Elapsed() const {
  TweenManager* m = TweenManager::Find();
  if (!m) return 0;
  const TweenManager::Core* c = m->Resolve(*this);
  return c ? static_cast<float>(std::max(0.0, c->elapsed - c->delay)) : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
  TweenManager* m = TweenManager::Find();
  if (!m) return 0;
  const TweenManager::Core* c = m->Resolve(*this);
  if (!c) return 0;
  if (!includeLoops) return static_cast<float>(c->duration);
  if (c->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(c->duration * c->loops);
}

int Tween::CompletedLoops() const {
  TweenManager* m = TweenManager::Find();
  if (!m) return 0;
  const TweenManager::Core* c = m->Resolve(*this);
  if (!c || c->duration <= 0) return 0;
  // With a duration of 2 and a delay of 1, an elapsed time of 6 gives floor(5 / 2) = 2 finished
  // loops. The test above keeps a zero length out of the division.
  int n = static_cast<int>(std::floor(std::max(0.0, c->elapsed - c->delay) / c->duration));
  return c->loops > 0 ? std::min(n, c->loops) : n;
}

Sequence& Sequence::Append(Tween tween) {
  TWEEN_RESOLVE(c, *this);
  auto* s = static_cast<TweenManager::SequenceData*>(c);
  // The current length is the start time of the new tween. Append 1 s, Join 2 s, Append again: the
  // first two start at 0, the length becomes 2, and the third starts at 2.
  manager_->AddToSequence(*s, tween, s->duration);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  TWEEN_RESOLVE(c, *this);
  auto* s = static_cast<TweenManager::SequenceData*>(c);
  manager_->AddToSequence(*s, tween, s->lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  TWEEN_RESOLVE(c, *this);
  manager_->AddToSequence(*static_cast<TweenManager::SequenceData*>(c), tween, std::max(0.0f, atSeconds));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TWEEN_RESOLVE(c, *this);
  if (c->started) return *this;
  // Only the length grows and lastStart stays, so a Join after an interval still lines up with the
  // last tween and not with the end of the gap.
  c->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  auto* s = static_cast<TweenManager::SequenceData*>(c);
  manager_->AddCallback(*s, s->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  TWEEN_RESOLVE(c, *this);
  manager_->AddCallback(*static_cast<TweenManager::SequenceData*>(c), std::max(0.0f, atSeconds), std::move(fn));
  return *this;
}

#undef TWEEN_RESOLVE
#undef TWEENER_RESOLVE

// The start value is left unset here; BeginTweener fills it from the getter when the delay is
// over.
Tween TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                 Object* target) {
  Tween h;
  auto& t = TweenBuilder::New(TweenBuilder::Kind::Float, duration, target, h);
  t.more->getFloat = std::move(getter);
  t.setFloat = std::move(setter);
  t.more->to.x = to;
  return h;
}

Tween TweenFloat(float from, float to, float duration, std::function<void(float)> setter, Object* target) {
  Tween h;
  auto& t = TweenBuilder::New(TweenBuilder::Kind::Float, duration, target, h);
  t.setFloat = std::move(setter);
  t.from.x = from;
  t.more->to.x = to;
  return h;
}

Tween TweenInt64(std::function<int64_t()> getter, std::function<void(int64_t)> setter, int64_t to,
                 float duration, Object* target) {
  Tween h;
  auto& t = TweenBuilder::New(TweenBuilder::Kind::Int64, duration, target, h);
  t.more->getInt = std::move(getter);
  t.more->setInt = std::move(setter);
  // Integers have their own fields because the float vectors used by the other kinds cannot hold
  // every 64-bit value exactly.
  t.more->toI = to;
  return h;
}

Tween TweenInt64(int64_t from, int64_t to, float duration, std::function<void(int64_t)> setter,
                 Object* target) {
  Tween h;
  auto& t = TweenBuilder::New(TweenBuilder::Kind::Int64, duration, target, h);
  t.more->setInt = std::move(setter);
  t.more->fromI = from;
  t.more->toI = to;
  return h;
}

// Apply tests the setter before calling it, so a null one is allowed.
Tween TweenTimer(float duration, Object* target) { return TweenFloat(0.0f, 1.0f, duration, nullptr, target); }

Sequence CreateSequence(Object* target) {
  Sequence h;
  TweenBuilder::NewSequence(target, h);
  return h;
}

namespace tween_detail {

// With a null getter the tween keeps `from`; otherwise the getter's result overwrites it at the
// start.
Tween MakeVector(int dims, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 const glm::vec4& from, const glm::vec4& to, float duration, Object* target) {
  Tween h;
  auto& t = TweenBuilder::New(TweenBuilder::Kind::Vector, duration, target, h);
  t.dims = static_cast<unsigned char>(dims);
  t.more->getVector = std::move(getter);
  t.more->setVector = std::move(setter);
  t.from = from;
  t.more->to = to;
  return h;
}

}  // namespace tween_detail

}  // namespace engine
