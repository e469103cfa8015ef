#pragma once
// Base of every loaded asset (text, data, sprite, clip, mesh, controller, prefab, scene).
// Assets are shared and cached by address for the life of the process.
#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& Address() const { return address_; }
  void SetAddress(std::string address) { address_ = std::move(address); }

 private:
  std::string address_;
};

}  // namespace engine
