/*
 * Maps progress from 0 to 1 onto an eased value, and looks up an easing by its name. Evaluate
 * settles both ends before choosing a curve, so the formulas only see values strictly between 0
 * and 1. The bounce variants all derive from OutBounce by mirroring and scaling. Nothing here
 * keeps changing state.
 */
#include "engine/tweens/ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace quillora::engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
  // Four parabolas of equal steepness. Since n is d squared, the first reaches 1 at t = 1/d; each
  // later one is shifted to its own low point, such as 0.75 at t = 1.5/d, and the last ends at 1.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

// The parameter s shapes only the Back curves. Back and Elastic results can leave the range 0 to
// 1, so callers must not assume a bounded value.
float Evaluate(Ease ease, float t, float s) {
  // The negated test also sends NaN to 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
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
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The in-out curves join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t = 0.75
      // gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::InExpo:
      // The formula alone would start at 2^-10, about 0.001; the early return for t = 0 supplies
      // the exact start.
      return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // Needs t within 0 to 1, or the root would be of a negative number.
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::InBack:
      // Dips below 0 first: with s = 2 and t = 0.5 it gives 0.375 - 0.5 = -0.125.
      return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      // The pull-back is enlarged because each half is drawn at half height. Both halves give 0.5
      // in the middle whatever s is.
      float c = s * 1.525f;
      if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
      float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: {
      constexpr float c = 2 * kPi / 3;
      // The sine repeats every 0.3 of t while the power of two makes it grow. The 10.75 sets the
      // phase so that the curve arrives at 1.
      return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
    }
    case Ease::OutElastic: {
      constexpr float c = 2 * kPi / 3;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
      // At t = 0.5 the angle is -1.125 * c, a quarter turn back, so both halves meet at 0.5.
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case Ease::InBounce:
      // OutBounce run backwards and upside down, so the small bounces come first.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // A value without a case above behaves as linear.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  // The array size must equal the number of entries: a spare slot would hold a null name, which
  // the comparison below must not receive.
  static constexpr std::array<std::pair<const char*, Ease>, 31> kNames{{
      {"linear", Ease::Linear},           {"insine", Ease::InSine},
      {"outsine", Ease::OutSine},         {"inoutsine", Ease::InOutSine},
      {"inquad", Ease::InQuad},           {"outquad", Ease::OutQuad},
      {"inoutquad", Ease::InOutQuad},     {"incubic", Ease::InCubic},
      {"outcubic", Ease::OutCubic},       {"inoutcubic", Ease::InOutCubic},
      {"inquart", Ease::InQuart},         {"outquart", Ease::OutQuart},
      {"inoutquart", Ease::InOutQuart},   {"inquint", Ease::InQuint},
      {"outquint", Ease::OutQuint},       {"inoutquint", Ease::InOutQuint},
      {"inexpo", Ease::InExpo},           {"outexpo", Ease::OutExpo},
      {"inoutexpo", Ease::InOutExpo},     {"incirc", Ease::InCirc},
      {"outcirc", Ease::OutCirc},         {"inoutcirc", Ease::InOutCirc},
      {"inback", Ease::InBack},           {"outback", Ease::OutBack},
      {"inoutback", Ease::InOutBack},     {"inelastic", Ease::InElastic},
      {"outelastic", Ease::OutElastic},   {"inoutelastic", Ease::InOutElastic},
      {"inbounce", Ease::InBounce},       {"outbounce", Ease::OutBounce},
      {"inoutbounce", Ease::InOutBounce},
  }};
  // Case, hyphens, underscores and spaces are ignored, so "In-Out_Sine" becomes "inoutsine". The
  // cast to unsigned char matters because tolower is undefined for negative values.
  std::string key;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ')
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [text, ease] : kNames)
    if (key == text) return ease;
  // Unknown and empty names end here, leaving the choice of a default to the caller.
  return std::nullopt;
}

}  // namespace quillora::engine
