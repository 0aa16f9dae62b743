#pragma once
// The JSON form of the app's colour type: {"r":..,"g":..,"b":..,"a":..}.

#include <tuple>

#include "models/json_record.h"
#include "platform/color.h"

namespace quillora::Models {

template <>
struct RecordFields<Color> {
  static constexpr auto fields = std::tuple{MakeField("r", &Color::r), MakeField("g", &Color::g),
                                            MakeField("b", &Color::b), MakeField("a", &Color::a)};
};

}  // namespace quillora::Models
