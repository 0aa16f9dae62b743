#pragma once
// A colour as the app keeps it: red, green, blue and alpha, each from 0 to 1.

#include <tuple>

#include "models/json_record.h"

namespace quillora::Models {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  bool operator==(const Color&) const = default;
};

template <>
struct RecordFields<Color> {
  static constexpr auto fields = std::tuple{MakeField("r", &Color::r), MakeField("g", &Color::g),
                                            MakeField("b", &Color::b), MakeField("a", &Color::a)};
};

}  // namespace quillora::Models
