#pragma once
// One challenge card as the content server delivers it. Inside a pack's challenge reply it is
// read exactly; inside the catalogue's top challenges tolerantly.

#include <string>
#include <tuple>

#include "models/json_record.h"

namespace quillora::Models {

struct Challenge {
  // The type of a trivia card, whose answer is `text_over`.
  static constexpr int kTriviaType = 19;

  int id = 0;
  int main_category = 0;
  int colortemp = 0;
  int timer = 0;  // seconds; 0 or less: no timer
  int mode = 0;
  int players_min = 0;
  int liked = 0;
  int disliked = 0;
  int point = 0;
  int round = 0;
  int type_id = 0;
  std::string title;
  // The text with "{Player1}", "{Player2}", "{sips}", "{AtoZ}" and "<sprite=N>" tags.
  std::string text;
  std::string text_over;
  std::string tags;
  bool is_soft = false;
  // The group's own challenge (CustomChallenges.json), never one of a pack: it has no pack,
  // no votes and no review. Not part of the JSON.
  bool own = false;
  // The language its text is written in, by its name in the language list ("English",
  // "French" ...): the content language it was served in, which is English when the pack or
  // the whole content fell back to English. Empty for the group's own cards, which are in the
  // player's language. Not part of the JSON.
  std::string language;
};

template <>
struct RecordFields<Challenge> {
  using C = Challenge;
  static constexpr auto fields = std::tuple{
      MakeField("id", &C::id),
      MakeField("main_category", &C::main_category),
      MakeField("colortemp", &C::colortemp),
      MakeField("timer", &C::timer),
      MakeField("mode", &C::mode),
      MakeField("players_min", &C::players_min),
      MakeField("liked", &C::liked),
      MakeField("disliked", &C::disliked),
      MakeField("point", &C::point),
      MakeField("round", &C::round),
      MakeField("type_id", &C::type_id),
      MakeField("title", &C::title),
      MakeField("text", &C::text),
      MakeField("text_over", &C::text_over),
      MakeField("tags", &C::tags),
      MakeField("is_soft", &C::is_soft),
  };
};

}  // namespace quillora::Models
