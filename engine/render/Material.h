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
  // Darkens (or lights) the faces that turn away from the eye, so the figure's outline reads
  // against a ground of its own colour; alpha is the strength, 0 none.
  Color rim{0, 0, 0, 0};
  // Fades out as it comes close to the camera (thrown debris), so it never hides what the
  // camera looks at.
  bool fadeNearCamera = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Shading, "Flat", "Smooth", "Unlit");
