#pragma once
// A prop that lasts a while: whether it is on, its value, its length and the timer whose end
// turns it off. A new prop of the same kind replaces the value and restarts the timer.
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace game {

class TimedEffect {
 public:
  // On with `value` for `seconds` of scaled time; `ended` runs after it turns off by itself.
  // The timer belongs to `owner`: it ends silently when the owner is destroyed.
  void Start(float value, float seconds, engine::Object* owner, std::function<void()> ended = {}) {
    timer_.Kill();
    on_ = true;
    value_ = value;
    time_ = seconds;
    timer_ = engine::TweenTimer(seconds, owner).SetEase(engine::Ease::Linear).OnComplete([this, ended] {
      on_ = false;
      if (ended) ended();
    });
  }
  // Off at once, without the end call (a reset, or the effect broken by a hit).
  void Stop() {
    timer_.Kill();
    on_ = false;
  }

  bool On() const { return on_; }
  float Value() const { return value_; }
  float Time() const { return time_; }

 private:
  bool on_ = false;
  float value_ = 0;
  float time_ = 0;
  engine::Tween timer_;
};

}  // namespace game
