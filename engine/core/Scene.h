#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A set of root game objects. The persistent scene holds what survives scene replacement.
class Scene {
 public:
  Scene(std::string name, bool persistent);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  bool IsPersistent() const { return persistent_; }
  int Handle() const { return handle_; }

  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  std::vector<GameObject*> RootObjects() const;  // live roots only
  size_t ObjectCount() const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend class FrameLoop;

  std::unique_ptr<GameObject> Detach(GameObject* root);
  void Attach(std::unique_ptr<GameObject> root, int index = -1);

  std::string name_;
  bool persistent_;
  int handle_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
