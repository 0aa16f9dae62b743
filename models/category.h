#pragma once
// One challenge pack of the catalogue (read tolerantly), with the run-time fields the app sets
// after reading: its icon and its two colours. Its challenges arrive separately, on demand.

#include <string>
#include <tuple>
#include <vector>

#include "models/challenge.h"
#include "models/color_record.h"
#include "models/json_record.h"
#include "platform/picture.h"

namespace quillora::Models {

struct Category {
  int id = 0;
  std::string name;
  std::string description;
  int order = 0;
  std::string image;  // file name of the pack icon
  std::string color;  // six hexadecimal digits, no "#"
  bool free = false;
  bool visible = false;
  int language = 0;
  int application = 0;
  int main_category = 0;  // the pack's content number
  std::string color_main;
  std::string color2;
  bool iOS = false;
  bool android = false;
  bool isNew = false;  // JSON key "new"
  int min_build = 0;
  std::string group;
  std::vector<Challenge> challenges;

  // Run time only, never part of the JSON.
  PictureRef sprite;
  PictureRef spriteInGame;
  Color _color{0, 0, 0, 0};
  Color colorMain{0, 0, 0, 0};
};

template <>
struct RecordFields<Category> {
  using C = Category;
  static constexpr auto fields = std::tuple{
      MakeField("id", &C::id),
      MakeField("name", &C::name),
      MakeField("description", &C::description),
      MakeField("order", &C::order),
      MakeField("image", &C::image),
      MakeField("color", &C::color),
      MakeField("free", &C::free),
      MakeField("visible", &C::visible),
      MakeField("language", &C::language),
      MakeField("application", &C::application),
      MakeField("main_category", &C::main_category),
      MakeField("color_main", &C::color_main),
      MakeField("color2", &C::color2),
      MakeField("iOS", &C::iOS),
      MakeField("android", &C::android),
      MakeField("new", &C::isNew),
      MakeField("min_build", &C::min_build),
      MakeField("group", &C::group),
      MakeField("challenges", &C::challenges),
  };
};

}  // namespace quillora::Models
