#pragma once
// A list of listeners. Connect hands back a Connection; a scoped connection disconnects
// when it goes away, and a listener bound to an Object stops once that object is destroyed.
// Emitting while listeners connect or disconnect is safe: new listeners hear the next emit.
// A class that announces something to others holds an OwnedSignal: only it fires, the rest
// of the program may only connect.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
  void Disconnect() {
    if (auto a = alive_.lock()) *a = false;
    alive_.reset();
  }
  bool Connected() const {
    auto a = alive_.lock();
    return a && *a;
  }

 private:
  std::weak_ptr<bool> alive_;
};

class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = {}; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.Disconnect();
      c_ = std::move(o.c_);
      o.c_ = {};
    }
    return *this;
  }
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }
  bool Connected() const { return c_.Connected(); }

 private:
  Connection c_;
};

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;
  // Ended listeners are swept out on connect once the list reaches this many, or twice the
  // listeners left by the last sweep: never firing, a signal holds no more than that.
  static constexpr size_t kSweepAt = 8;

  Connection Connect(Fn fn) { return Add(std::move(fn), {}, false); }
  // The listener is dropped once `owner` is destroyed.
  Connection Connect(Object* owner, Fn fn) { return Add(std::move(fn), Ref<Object>(owner), true); }

  void Emit(Args... args) {
    ++depth_;
    size_t count = slots_.size();
    for (size_t i = 0; i < count && i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (!*s.alive || (s.bound && !s.owner)) continue;
      Fn fn = s.fn;  // the listener may disconnect itself or clear the signal
      fn(args...);
    }
    if (--depth_ == 0) Compact();
  }
  void operator()(Args... args) { Emit(args...); }

  void Clear() {
    for (auto& s : slots_) *s.alive = false;
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (const auto& s : slots_) n += *s.alive && (!s.bound || s.owner);
    return n;
  }
  // Listeners held, the ended ones not yet swept out among them.
  size_t SlotCount() const { return slots_.size(); }

 private:
  struct Slot {
    Fn fn;
    std::shared_ptr<bool> alive;
    Ref<Object> owner;
    bool bound;
  };

  Connection Add(Fn fn, Ref<Object> owner, bool bound) {
    // A signal nobody fires would keep every listener that ever connected (a process-wide event
    // outlives each engine's objects).
    if (depth_ == 0 && slots_.size() >= sweepAt_) {
      Compact();
      sweepAt_ = std::max<size_t>(kSweepAt, slots_.size() * 2);
    }
    auto alive = std::make_shared<bool>(true);
    slots_.push_back({std::move(fn), alive, owner, bound});
    return Connection(alive);
  }
  void Compact() {
    std::erase_if(slots_, [](const Slot& s) { return !*s.alive || (s.bound && !s.owner); });
  }

  std::vector<Slot> slots_;
  size_t sweepAt_ = kSweepAt;
  int depth_ = 0;
};

// A signal only `Owner` fires or clears; to everyone else it is connect-only.
template <class Owner, class... Args>
class OwnedSignal {
 public:
  using Fn = typename Signal<Args...>::Fn;

  Connection Connect(Fn fn) { return signal_.Connect(std::move(fn)); }
  // The listener is dropped once `owner` is destroyed.
  Connection Connect(Object* owner, Fn fn) { return signal_.Connect(owner, std::move(fn)); }
  size_t ListenerCount() const { return signal_.ListenerCount(); }
  size_t SlotCount() const { return signal_.SlotCount(); }

 private:
  friend Owner;
  void Emit(Args... args) { signal_.Emit(args...); }
  void Clear() { signal_.Clear(); }

  Signal<Args...> signal_;
};

}  // namespace engine
