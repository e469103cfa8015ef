/*
 * Owns a scene's root objects and hands them over when they move. Detach gives up ownership of a
 * root and Attach takes it, setting the back pointer to the scene on the way.
 */
#include "engine/core/Scene.h"

namespace engine {
namespace {
int gNextHandle = 1;
}

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent), handle_(gNextHandle++) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& r : roots_)
    if (r->IsAlive()) out.push_back(r.get());
  return out;
}

size_t Scene::ObjectCount() const {
  size_t n = 0;
  for (const auto& r : roots_)
    r->Walk(true, [&](const GameObject&) {
      ++n;
      return true;
    });
  return n;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == root) {
      // Moved out first, since erasing a slot that still owned the root would delete it.
      auto owned = std::move(*it);
      roots_.erase(it);
      owned->scene_ = nullptr;
      return owned;
    }
  return nullptr;
}

void Scene::Attach(std::unique_ptr<GameObject> root, int index) {
  root->scene_ = this;
  root->transform_->parent_ = nullptr;
  // With three roots, index 2 inserts before the last, while 3 or -1 appends.
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(std::move(root));
  } else {
    roots_.insert(roots_.begin() + index, std::move(root));
  }
}

}  // namespace engine
