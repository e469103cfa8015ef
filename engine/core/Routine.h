#pragma once
// Routines: C++20 coroutines run by the engine, one step per frame at most.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitForSeconds(0.5f);       // scaled time; stops while the time scale is 0
//       ...
//       co_await NextFrame();                // resumes next frame
//       co_await WaitUntil([&] { return ready; });
//       co_await WaitForSecondsRealtime(1);  // unscaled
//       co_await SubStep();                  // another Routine: resumes when it finishes
//     }
//   }
//   StartRoutine("Blink", Blink());
//
// A routine is lazy until started. Behaviour::StartRoutine runs it at once up to its first wait.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until, While, Routine };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;            // target time for the seconds waits
    long long afterFrame = 0;    // resume only in a later frame than this
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> child;  // an awaited sub-routine, owned here
    bool done = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine starts it at once and resumes the awaiter when it has finished.
  struct Awaiter {
    Handle child;
    bool await_ready();
    void await_suspend(Handle parent);
    void await_resume() {}
  };
  Awaiter operator co_await() && { return Awaiter{Release()}; }

  // Runs `h` until it waits on something not yet ready or finishes; true when finished.
  static bool Step(Handle h);
  // Whether the wait `h` is suspended on is satisfied now (not for WaitKind::Routine).
  static bool Ready(Handle h);
  // One frame's turn: advances an awaited sub-routine or resumes `h` if its wait is over.
  // True when `h` has finished.
  static bool Advance(Handle h);

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const {
    // A condition already met does not cost a frame.
    if (kind == WaitKind::Until) return condition();
    if (kind == WaitKind::While) return !condition();
    return false;
  }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::While, 0, std::move(condition)};
}

}  // namespace engine
