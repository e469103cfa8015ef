#pragma once
// Easing curves: map a tween's progress in [0, 1] to the eased progress. Out-quad is the
// default of every new tween. Back and elastic curves leave [0, 1] on the way.
#include <string_view>

#include "engine/core/Fields.h"

namespace engine {

enum class Ease : unsigned char {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Custom,  // set by Tween::SetEase with a curve callback
};

// Eased progress for t in [0, 1]. Custom evaluates as Linear here.
double EvaluateEase(Ease ease, double t);

const char* EaseName(Ease ease);
// Reads a name such as "OutQuint" (case-insensitive); false leaves `out` untouched.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
                  "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint",
                  "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc",
                  "InOutCirc", "InBack", "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic",
                  "InBounce", "OutBounce", "InOutBounce", "Custom");
