#pragma once
// Handles to running tweens and sequences, and the builders that start them. A handle is a
// value (a slot and a generation): it may be copied, stored and used after its tween is gone,
// in which case every call does nothing and every query reads "not active".
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

enum class LoopType : unsigned char {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop carries on from where the last one ended
};

enum class PathType : unsigned char {
  Linear,      // straight segments between way-points
  CatmullRom,  // a smooth curve through every way-point
};

using EaseCurve = std::function<float(float)>;

class Tween {
 public:
  Tween() = default;

  // Options. They chain: TweenFloat(...).SetEase(Ease::Linear).SetDelay(1).OnComplete(...).
  // Delay, relative and target are read when the tween starts, so set them at once.
  Tween& SetDuration(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetEase(EaseCurve curve);
  Tween& SetDelay(float seconds);
  // Runs on real time: goes on while the time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  // Rounds every value written to whole numbers.
  Tween& SetSnapping(bool snapping = true);
  // loops > 0 plays that many times, -1 forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The tween ends silently (no more callbacks) once `target` is destroyed.
  Tween& SetTarget(Object* target);

  // Callbacks. OnStart when the delay is over, OnUpdate after every step, OnComplete once at
  // the end, OnKill when the tween ends by completion or Kill (never when its target died).
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Control. A tween inside a sequence is controlled by its sequence, except Kill, which ends
  // that tween alone (the sequence plays on without it).
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start value and playing again (with its delay when includeDelay).
  void Restart(bool includeDelay = true);
  // Ends the tween; it never completes unless `complete`, which jumps to the end and calls
  // OnComplete first.
  void Kill(bool complete = false);
  // Jumps to the end value, calls OnComplete and ends the tween.
  void Complete();

  bool IsActive() const;
  bool IsPlaying() const;
  // Seconds played since the delay ended (all loops), and the length of one loop.
  float Elapsed() const;
  float Duration(bool includeLoops = false) const;
  int CompletedLoops() const;

  // True for a handle that was ever given a tween (it may have ended since).
  bool IsValid() const { return generation_ != 0; }
  void Reset() { *this = Tween(); }
  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks. Tweens added to it leave the manager's own list and are
// played by the sequence; a sequence is built before it starts (next frame) and then fixed.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // After everything added so far.
  Sequence& Append(Tween tween);
  // At the same time as the last appended (or joined, or inserted) tween.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  friend class TweenManager;
  Sequence(uint32_t slot, uint32_t generation) : Tween(slot, generation) {}
};

// Generic builders. The getter form reads the start value when the delay ends; the from/to
// form starts at `from`. A non-null `target` ends the tween silently when it is destroyed.
Tween TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                 Object* target = nullptr);
Tween TweenFloat(float from, float to, float duration, std::function<void(float)> setter,
                 Object* target = nullptr);
// 64-bit values are interpolated in extended precision and land exactly on `to`.
Tween TweenInt64(std::function<int64_t()> getter, std::function<void(int64_t)> setter, int64_t to,
                 float duration, Object* target = nullptr);
Tween TweenInt64(int64_t from, int64_t to, float duration, std::function<void(int64_t)> setter,
                 Object* target = nullptr);

// Times a throw-away value from 0 to 1: only its duration and callbacks matter.
Tween TweenTimer(float duration, Object* target = nullptr);

// A sequence to fill with Append and friends.
Sequence CreateSequence(Object* target = nullptr);

namespace tween_detail {
Tween MakeVector(int dims, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 const glm::vec4& from, const glm::vec4& to, float duration, Object* target);
template <class V>
glm::vec4 Widen(const V& v) {
  glm::vec4 out(0.0f);
  for (int i = 0; i < V::length(); ++i) out[i] = v[i];
  return out;
}
template <class V>
V Narrow(const glm::vec4& v) {
  V out;
  for (int i = 0; i < V::length(); ++i) out[i] = v[i];
  return out;
}
}  // namespace tween_detail

// Vector tweens over glm::vec2, vec3 or vec4 through a getter and a setter: anchored
// positions, sizes, colours.
template <class V>
Tween TweenVector(std::function<V()> getter, std::function<void(const V&)> setter, const V& to, float duration,
                  Object* target = nullptr) {
  static_assert(V::length() >= 2 && V::length() <= 4);
  return tween_detail::MakeVector(
      V::length(), [g = std::move(getter)] { return tween_detail::Widen(g()); },
      [s = std::move(setter)](const glm::vec4& v) { s(tween_detail::Narrow<V>(v)); }, glm::vec4(0.0f),
      tween_detail::Widen(to), duration, target);
}
template <class V>
Tween TweenVector(const V& from, const V& to, float duration, std::function<void(const V&)> setter,
                  Object* target = nullptr) {
  static_assert(V::length() >= 2 && V::length() <= 4);
  return tween_detail::MakeVector(
      V::length(), nullptr, [s = std::move(setter)](const glm::vec4& v) { s(tween_detail::Narrow<V>(v)); },
      tween_detail::Widen(from), tween_detail::Widen(to), duration, target);
}

// Transform shortcuts; each tween targets the transform, so it ends with its object.
// The one-axis forms move that axis only and leave the others to whoever else moves them.
Tween TweenPosition(Transform& transform, const glm::vec3& to, float duration);
Tween TweenPositionX(Transform& transform, float to, float duration);
Tween TweenPositionY(Transform& transform, float to, float duration);
Tween TweenPositionZ(Transform& transform, float to, float duration);
Tween TweenLocalPosition(Transform& transform, const glm::vec3& to, float duration);
Tween TweenLocalPositionX(Transform& transform, float to, float duration);
Tween TweenLocalPositionY(Transform& transform, float to, float duration);
Tween TweenLocalPositionZ(Transform& transform, float to, float duration);
Tween TweenScale(Transform& transform, const glm::vec3& to, float duration);
Tween TweenScale(Transform& transform, float uniform, float duration);
Tween TweenRotation(Transform& transform, const glm::quat& to, float duration);
Tween TweenLocalRotation(Transform& transform, const glm::quat& to, float duration);
// Turns through the Euler angles (degrees), so a full turn of 360 really spins.
Tween TweenLocalEulerAngles(Transform& transform, const glm::vec3& to, float duration);
// From the current world position through every way-point, at constant speed along the path.
Tween TweenPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration,
                PathType type = PathType::Linear);
Tween TweenLocalPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration,
                     PathType type = PathType::Linear);

}  // namespace engine
