/*
 * Computes easing curves and converts between curves and their names. EvaluateEase picks a formula
 * by enum value; cubic to quint go through the shared power helpers, and the bounce curves are all
 * derived from OutBounce. EaseName and ParseEase use the enum value as an index into the name
 * table, so the table must keep the enum's order.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: OutBack peaks at about 1.10 near t = 0.58.
constexpr double kBack = 1.70158;
// Each half of the in-out curve is drawn at half height, so a larger factor is needed to keep the
// overshoot near 10%.
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas of the same steepness, each shifted to its own lowest point. They meet at 1: at t
// = 2 / 2.75 the second gives 0.25 + 0.75, and at t = 1 the last gives 0.015625 + 0.984375.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Needs n of at least 1; a smaller n returns t unchanged.
double Pow(double t, int n) {
  double r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

double In(double t, int n) { return Pow(t, n); }
double Out(double t, int n) { return 1 - Pow(1 - t, n); }
double InOut(double t, int n) {
  return t < 0.5 ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

}  // namespace

// t is not clamped here; keeping it in [0, 1] is up to the caller.
double EvaluateEase(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOut(t, 2);
    case Ease::InCubic:
      return In(t, 3);
    case Ease::OutCubic:
      return Out(t, 3);
    case Ease::InOutCubic:
      return InOut(t, 3);
    case Ease::InQuart:
      return In(t, 4);
    case Ease::OutQuart:
      return Out(t, 4);
    case Ease::InOutQuart:
      return InOut(t, 4);
    case Ease::InQuint:
      return In(t, 5);
    case Ease::OutQuint:
      return Out(t, 5);
    case Ease::InOutQuint:
      return InOut(t, 5);
    case Ease::InExpo:
      // The bare formula gives 2^-10, about 0.001, at t = 0; the test makes the start exactly 0,
      // and OutExpo does the same for its end.
      return t <= 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      // The max keeps a t slightly above 1 from putting a negative number under the root, which
      // would give NaN.
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(std::max(0.0, 1 - 4 * t * t))) / 2
                     : (std::sqrt(std::max(0.0, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      double u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr double c = kBackInOut;
      if (t < 0.5) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
      double u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      // At t near 1 the sine reaches -1 and the power 1, so the curve runs into the exact end
      // returned above. One swing lasts 0.3 of the tween.
      return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
    case Ease::OutElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return std::exp2(-10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      // The phase makes the sine -1 at t = 0.5, so both branches give 0.5 there.
      double s = std::sin((20 * t - 11.125) * (2 * kPi / 4.5));
      return t < 0.5 ? -(std::exp2(20 * t - 10) * s) / 2 : (std::exp2(-20 * t + 10) * s) / 2 + 1;
    }
    case Ease::InBounce:
      // The out curve turned about its centre: time and value are both reversed.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached for a value outside the enum, such as one cast from a number; it acts as linear.
  return t;
}

const char* EaseName(Ease ease) {
  auto names = EnumNames<Ease>::Names();
  auto i = static_cast<size_t>(ease);
  return i < names.size() ? names[i] : "Linear";
}

bool ParseEase(std::string_view name, Ease& out) {
  auto names = EnumNames<Ease>::Names();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string_view candidate = names[i];
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) == std::tolower(static_cast<unsigned char>(candidate[k]));
    if (same) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
