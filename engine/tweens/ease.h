#pragma once
// Ease curves: the standard Penner set. Evaluate(ease, t) maps progress t in [0, 1] to eased
// progress, exactly 0 at t <= 0 and exactly 1 at t >= 1; the back curves overshoot by
// `overshoot` (default 1.70158, about 10 %; 0 gives a plain cubic).

#include <optional>
#include <string_view>

namespace quillora::engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

constexpr float kDefaultOvershoot = 1.70158f;

float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The ease named in words or camel case: "out-back", "in-out-quad", "OutBack", "linear".
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace quillora::engine
