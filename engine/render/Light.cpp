#include "engine/render/Light.h"

using engine::Light;
ENGINE_REGISTER_COMPONENT(Light);
