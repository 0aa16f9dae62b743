/*
 * Checks single challenge and catalogue records with GoogleTest expectations. Each check first
 * walks a table of required fields and their JSON types with a fatal assertion, and only then
 * reads values for range and consistency checks. That order matters, because the later typed reads
 * rely on the fields being present and of the right type. Failures are reported to the running
 * test, not returned.
 */
#include "tests/content_tree/records.h"

#include <gtest/gtest.h>

#include <utility>

namespace quillora::testing::content {
namespace {

enum class Kind { Integer, Text, Boolean };
// Fields listed here may be read below without another presence or type check, so a new value
// check needs its field in this table first.
const std::pair<const char*, Kind> kChallengeFields[] = {
    {"id", Kind::Integer},      {"main_category", Kind::Integer}, {"colortemp", Kind::Integer},
    {"timer", Kind::Integer},   {"mode", Kind::Integer},          {"players_min", Kind::Integer},
    {"liked", Kind::Integer},   {"disliked", Kind::Integer},      {"point", Kind::Integer},
    {"round", Kind::Integer},   {"type_id", Kind::Integer},       {"title", Kind::Text},
    {"text", Kind::Text},       {"text_over", Kind::Text},        {"tags", Kind::Text},
    {"is_soft", Kind::Boolean},
};

const std::pair<const char*, Kind> kCategoryFields[] = {
    {"id", Kind::Integer},
    {"name", Kind::Text},
    {"description", Kind::Text},
    {"order", Kind::Integer},
    {"image", Kind::Text},
    {"color", Kind::Text},
    {"free", Kind::Boolean},
    {"visible", Kind::Boolean},
    {"language", Kind::Integer},
    {"application", Kind::Integer},
    {"main_category", Kind::Integer},
    {"color_main", Kind::Text},
    {"color2", Kind::Text},
    {"iOS", Kind::Boolean},
    {"android", Kind::Boolean},
    {"new", Kind::Boolean},
    {"min_build", Kind::Integer},
    {"group", Kind::Text},
};

// Integer accepts signed and unsigned JSON integers but not 3.0, which is parsed as floating
// point.
bool HasKind(const Json& value, Kind kind) {
  switch (kind) {
    case Kind::Integer:
      return value.is_number_integer();
    case Kind::Text:
      return value.is_string();
    case Kind::Boolean:
      return value.is_boolean();
  }
  return false;
}

}  // namespace

// A fatal failure returns from this function only; the caller carries on, so a loop over many
// records still reaches the next one.
void ExpectPlayableChallenge(const Json& c, int mainCategory, const std::string& where) {
  for (const auto& [key, kind] : kChallengeFields) {
    // contains() must come first: the record is const, and operator[] on a const object requires
    // the key to exist.
    ASSERT_TRUE(c.contains(key) && HasKind(c[key], kind)) << where << ": field " << key;
  }
  EXPECT_GT(c["id"].get<int>(), 0) << where;
  EXPECT_EQ(c["main_category"].get<int>(), mainCategory) << where;
  const int playersMin = c["players_min"].get<int>();
  EXPECT_TRUE(playersMin >= 2 && playersMin <= 10) << where << ": players_min " << playersMin;
  const int timer = c["timer"].get<int>();
  EXPECT_TRUE(timer >= 0 && timer <= 120) << where << ": timer " << timer;
  EXPECT_GE(c["liked"].get<int>(), 0) << where;
  EXPECT_GE(c["disliked"].get<int>(), 0) << where;
  const std::string text = c["text"].get<std::string>();
  const std::string answer = c["text_over"].get<std::string>();
  if (c["type_id"].get<int>() == kTrivia) {
    // The card cuts the answer out of the question and shows it on the trivia banner only when
    // the question is the longer of the two.
    EXPECT_FALSE(answer.empty()) << where << ": trivia card without an answer";
    // The emptiness guard is needed because an empty string is found in every text, which would
    // add a second, misleading failure.
    EXPECT_FALSE(!answer.empty() && Contains(text, answer))
        << where << ": the question gives the answer";
    // Sizes are in UTF-8 bytes, not characters: a 10-byte answer needs a question of at least 21
    // bytes.
    EXPECT_GT(text.size(), 2 * answer.size()) << where;
  } else {
    EXPECT_TRUE(answer.empty()) << where << ": only trivia cards carry an answer";
  }
}

void ExpectCatalogueCategory(const Json& category, const std::string& where) {
  for (const auto& [key, kind] : kCategoryFields) {
    ASSERT_TRUE(category.contains(key) && HasKind(category[key], kind))
        << where << ": field " << key;
  }
  // Extra fields are otherwise tolerated; this one is rejected by name.
  EXPECT_FALSE(category.contains("challenges")) << where << ": challenges come per pack";
  EXPECT_FALSE(category["name"].get<std::string>().empty()) << where;
  EXPECT_FALSE(category["description"].get<std::string>().empty()) << where;
  EXPECT_FALSE(category["image"].get<std::string>().empty()) << where;
  EXPECT_FALSE(category["group"].get<std::string>().empty()) << where;
  // Exactly six digits without a leading '#': the icon test reads "color" as byte pairs at offsets
  // 0, 2 and 4, so a prefix would shift every channel.
  for (const char* colour : {"color", "color_main", "color2"}) {
    const std::string text = category[colour].get<std::string>();
    EXPECT_TRUE(text.size() == 6 &&
                text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
        << where << ": " << colour << " \"" << text << "\" is not six hex digits";
  }
}

}  // namespace quillora::testing::content
