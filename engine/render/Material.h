#pragma once
// The look of a mesh: a colour and how light falls on it.
#include "engine/core/Fields.h"

namespace engine {

// Flat: lit, one normal per face (the low-poly look); Smooth: lit with the mesh's normals;
// Unlit: the plain colour, still fogged.
enum class Shading { Flat, Smooth, Unlit };

struct Material {
  Color color;
  Shading shading = Shading::Flat;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Shading, "Flat", "Smooth", "Unlit");
