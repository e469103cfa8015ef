#include "engine/render/RenderSettings.h"

using engine::RenderSettings;
ENGINE_REGISTER_COMPONENT(RenderSettings);
