/*
 * Recorder overrides the protected engine hooks and sends each through its private Add to a
 * HookLog owned by the test. The test then drains the log with Take and compares the order.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared log, for order assertions.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

struct HookLog {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  // Clearing matters because a moved-from vector has unspecified content; each call returns just
  // the lines added since the last one.
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    lines.clear();
    return out;
  }
};

class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(HookLog* log = nullptr, std::string tag = {}) : log_(log), tag_(std::move(tag)) {}
  std::function<void()> onUpdate;

 protected:
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    Add("Update");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Add(f ? "Focus" : "Unfocus"); }

 private:
  void Add(const char* hook) {
    // A tag replaces the object's name, giving lines such as "f.Update"; without a log nothing is
    // recorded.
    if (log_) log_->Add((tag_.empty() ? GetName() : tag_) + "." + hook);
  }
  HookLog* log_;
  std::string tag_;
};
