// Writing records: compact, field by field in declaration order, and readable again.

#include <gtest/gtest.h>

#include "models/models.h"

namespace quillora::Models {
namespace {

TEST(RecordWriting, CustomChallengesAndPlayersUseTheStoredForm) {
  std::vector<CustomChallenge> custom{{"{Player1} sings", 3, 1}, {"Everyone \"cheers\"", 4, 0}};
  // The expected text is one string: adjacent raw literals are joined, so a single space or line
  // break from the writer would fail the match. Quotes inside the content come out as \", while
  // the braces of {Player1} pass through unchanged.
  EXPECT_EQ(WriteJson(custom), R"([{"content":"{Player1} sings","id":3,"onn":1},)"
                               R"({"content":"Everyone \"cheers\"","id":4,"onn":0}])");

  // This player is given just a name, so the roster shows what untouched fields write: nameKey is
  // null, while color and avatar are empty strings. No key is left out.
  Player typed("Anna");
  Player nick("Captain");
  nick.isRandomName = true;
  nick.nameKey = "nickname7";
  nick.color = "teal";
  nick.avatar = "moon";
  const std::string roster = WriteJson(std::vector<Player>{typed, nick});
  EXPECT_EQ(roster,
            R"([{"name":"Anna","isRandomName":false,"nameKey":null,"color":"","avatar":""},)"
            R"({"name":"Captain","isRandomName":true,"nameKey":"nickname7","color":"teal",)"
            R"("avatar":"moon"}])");
  ReadResult<std::vector<Player>> back = ReadJson<std::vector<Player>>(roster, ReadMode::Tolerant);
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_EQ(*back.value, (std::vector<Player>{typed, nick}));
}

TEST(RecordWriting, BrokenUtf8InATypedNameIsReplacedNotFatal) {
  // The explicit length 3 counts the lone 0xC3, a lead byte that needs a continuation byte, so the
  // name ends in invalid UTF-8.
  Player player(std::string("Zo\xC3", 3));  // a name cut inside a two-byte letter
  const std::string json = WriteJson(player);
  ReadResult<Player> back = ReadJson<Player>(json, ReadMode::Exact);
  ASSERT_TRUE(back.Ok()) << back.error;
  // Just the intact letters are compared, which leaves open what the writer puts in place of the
  // broken byte.
  EXPECT_EQ(back.value->name.substr(0, 2), "Zo");
}

TEST(RecordWriting, FloatsAreWrittenShort) {
  // 0.1f is not exactly 0.1, and printing it as a double would give 0.10000000149 and so on. The
  // expected text is the shortest form for a float, and whole values keep their ".0".
  EXPECT_EQ(WriteJson(Color{0.1f, 1, 0, 0.5f}), R"({"r":0.1,"g":1.0,"b":0.0,"a":0.5})");
}

TEST(GameSettingsJson, DefaultsAndTolerantListAppend) {
  std::optional<GameSettings> only = GameSettings::FromJson(R"({"GameDuration": 10})");
  ASSERT_TRUE(only);
  EXPECT_EQ(only->GameDuration, 10);
  EXPECT_EQ(only->GameDurationCrowded, 35);
  EXPECT_EQ(only->BigGroupPlayer, 6);
  EXPECT_EQ(only->CustomChallengeAt, (std::vector<int>{9, 20}));
  EXPECT_FALSE(only->FastForwardEnable);
  EXPECT_FALSE(only->SkipWheelEnable);

  std::optional<GameSettings> extra =
      GameSettings::FromJson(R"({"customChallengeAt": [3], "skipwheelenable": true})");
  ASSERT_TRUE(extra);
  // A list in the text is added to the default instead of replacing it: {9, 20} plus [3] gives {9,
  // 20, 3}. Both keys here differ in case from the field names and still match.
  EXPECT_EQ(extra->CustomChallengeAt, (std::vector<int>{9, 20, 3}));
  EXPECT_TRUE(extra->SkipWheelEnable);
}

TEST(GameSettingsJson, ToJsonWritesEveryKeyInOrderAndBadTextGivesNoSettings) {
  GameSettings settings;
  settings.GameDuration = 12;
  EXPECT_EQ(settings.ToJson(),
            R"({"GameDuration":12,"GameDurationCrowded":35,"BigGroupPlayer":6,)"
            R"("CustomChallengeAt":[9,20],"FastForwardEnable":false,"SkipWheelEnable":false})");

  std::string error;
  EXPECT_FALSE(GameSettings::FromJson(R"({"GameDuration": )", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(GameSettings::FromJson(R"({"GameDuration": [1]})", &error));
  // A value of the wrong type fails the whole read, and the message has to name the field at
  // fault.
  EXPECT_NE(error.find("GameDuration"), std::string::npos) << error;
}

struct EnumNameCase {
  PackSelectionType value;
  const char* name;
};

TEST(EnumNames, PackSelectionTypeNamesRoundTripExactly) {
  for (const EnumNameCase& c :
       {EnumNameCase{PackSelectionType::MultiSelection, "MultiSelection"},
        EnumNameCase{PackSelectionType::UniqueSelection, "UniqueSelection"},
        EnumNameCase{PackSelectionType::UniqueSelection_v2, "UniqueSelection_v2"}}) {
    EXPECT_EQ(ToString(c.value), c.name);
    EXPECT_EQ(ParsePackSelectionType(c.name), c.value);
  }
  // Parsing is case sensitive, so a lower-case first letter gives no value.
  EXPECT_FALSE(ParsePackSelectionType("uniqueSelection"));
  // A value outside the enum has no name and is written as its number.
  EXPECT_EQ(ToString(static_cast<PackSelectionType>(7)), "7");
  EXPECT_EQ(ToString(SegmentType::Couple), "Couple");
  EXPECT_EQ(ParseSegmentType("None"), SegmentType::None);
  EXPECT_FALSE(ParseSegmentType("friend"));
}

}  // namespace
}  // namespace quillora::Models
