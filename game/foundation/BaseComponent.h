#pragma once
// The kit's common base of components: screens, sub-views and component singletons derive from
// it, so behaviour shared by all of them has one place to go.
#include "engine/core/Behaviour.h"

namespace game {

class BaseComponent : public engine::Behaviour {
 protected:
  BaseComponent() = default;
};

}  // namespace game
