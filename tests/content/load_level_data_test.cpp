// Challenge downloads against the reference server: the list and its cache file, the soft
// English pack, and every fallback to the cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/load_level_data.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"
#include "tests/support/test_files.h"

namespace quillora::testing {
namespace {
namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
std::vector<int> Ids(const Models::Category& pack) {
  std::vector<int> ids;
  for (const auto& c : pack.challenges) ids.push_back(c.id);
  return ids;
}
Models::Category Pack(int number, std::string name = "Classic") {
  Models::Category pack;
  pack.main_category = number;
  pack.name = std::move(name);
  return pack;
}

class ChallengeDownloadTest : public ContentServerTest {};

TEST_F(ChallengeDownloadTest, DownloadFillsTheListAndCachesTheReplyByteForByte) {
  const std::string reply = ChallengesJson({11, 12, 13});
  Serve("v2/challenges/kv/en/5", reply);
  Models::Category pack = Pack(5);

  Await(LoadLevelData::LoadChallenges(pack));

  EXPECT_EQ(Ids(pack), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(pack.challenges[0].text, "Challenge 11 for {Player1}");
  EXPECT_EQ(ReadFile(DataFile("challenges_5.json")), reply);
  EXPECT_EQ(CountRequests("/v2/challenges/kv/en/5"), 1);
}

// An empty list counts as not loaded; a list with challenges is never downloaded again.
TEST_F(ChallengeDownloadTest, OnlyAPackWithoutChallengesIsDownloaded) {
  Serve("v2/challenges/kv/en/5", ChallengesJson({11}));
  Models::Category pack = Pack(5);
  pack.challenges.resize(2);

  Await(LoadLevelData::LoadChallenges(pack));
  EXPECT_EQ(pack.challenges.size(), 2u);
  EXPECT_EQ(CountRequests("/v2/challenges/kv/en/5"), 0);
  EXPECT_TRUE(log().Has("Challenges already loaded for category: Classic"));

  pack.challenges.clear();
  Await(LoadLevelData::LoadChallenges(pack));
  EXPECT_EQ(Ids(pack), (std::vector<int>{11}));
  EXPECT_EQ(CountRequests("/v2/challenges/kv/en/5"), 1);
}

struct SoftCase {
  std::string language;
  bool soft;
  bool softPackWritten;  // the soft pack exists in the language
  std::vector<std::string> requested;
  std::string cardLanguage;
};
// "EnglishSoft", "FrenchPlain", "FrenchSoftInEnglish" ...: the case's name in test lists.
std::string CaseName(const SoftCase& c) {
  return c.language + (c.soft ? "Soft" : "Plain") + (c.softPackWritten ? "" : "InEnglish");
}
void PrintTo(const SoftCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class SoftModeTest : public ContentServerTest, public ::testing::WithParamInterface<SoftCase> {
  void Configure(AppSettings& s) override { s.language = GetParam().language; }
};

// Soft play requests the soft pack for every pack in the content language, or in English
// where the soft pack is not written in it, and caches it under the pack's own number (in the
// English cache file when it came in English); soft mode off requests the pack itself. The
// cards know the language they came in.
TEST_P(SoftModeTest, RequestsThePackForTheModeAndLanguage) {
  const SoftCase& c = GetParam();
  ASSERT_EQ(ctx().Localization().CurrentLanguage(), c.language);
  GameData::Soft() = c.soft;
  const std::string code = c.language == "English" ? "en" : "fr";
  const std::string softReply = ChallengesJson({2301, 2302});
  if (c.softPackWritten) Serve("v2/challenges/kv/" + code + "/230", softReply);
  Serve("v2/challenges/kv/en/230", softReply);
  Serve("v2/challenges/kv/" + code + "/5", ChallengesJson({51}));
  Models::Category pack = Pack(5);

  Await(LoadLevelData::LoadChallenges(pack));

  EXPECT_EQ(Requests(), c.requested);
  const bool servedSoft = c.requested.back().ends_with("/230");
  EXPECT_EQ(Ids(pack), servedSoft ? (std::vector<int>{2301, 2302}) : (std::vector<int>{51}));
  for (const auto& card : pack.challenges) EXPECT_EQ(card.language, c.cardLanguage);
  const bool englishFile = c.cardLanguage != c.language;
  EXPECT_EQ(fs::exists(DataFile("challenges_5.json")), !englishFile);
  EXPECT_EQ(fs::exists(DataFile("challenges_en_5.json")), englishFile);
  EXPECT_FALSE(fs::exists(DataFile("challenges_230.json")));
  if (servedSoft) {
    EXPECT_EQ(ReadFile(DataFile(englishFile ? "challenges_en_5.json" : "challenges_5.json")),
              softReply);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SoftModeTest,
    ::testing::Values(SoftCase{"English", true, true, {"/v2/challenges/kv/en/230"}, "English"},
                      SoftCase{"English", false, true, {"/v2/challenges/kv/en/5"}, "English"},
                      SoftCase{"French", true, true, {"/v2/challenges/kv/fr/230"}, "French"},
                      SoftCase{"French",
                               true,
                               false,
                               {"/v2/challenges/kv/fr/230", "/v2/challenges/kv/en/230"},
                               "English"},
                      SoftCase{"French", false, true, {"/v2/challenges/kv/fr/5"}, "French"}),
    [](const auto& c) { return CaseName(c.param); });

// Whatever goes wrong with the download, the pack's cache file gives the list.
TEST_F(ChallengeDownloadTest, FailedDownloadUsesTheCacheFile) {
  const std::string cached = ChallengesJson({71, 72});
  Serve("v2/challenges/kv/en/7", ChallengesJson({99}));
  for (std::string fault :
       {"status:500", "drop", "garbage:40", "{\"other\": 1}", "{\"challenges\": null}", "down"}) {
    SCOPED_TRACE(fault);
    WriteFile(DataFile("challenges_7.json"), cached);
    Server().ClearFaults();
    if (fault == "down") {
      StopServer();
    } else if (fault.front() == '{') {
      Serve("v2/challenges/kv/en/7", fault);
    } else {
      ASSERT_TRUE(Server().AddFault("v2/challenges/kv/en/7=" + fault));
    }
    log().Clear();
    Models::Category pack = Pack(7);

    Await(LoadLevelData::LoadChallenges(pack));

    EXPECT_EQ(Ids(pack), (std::vector<int>{71, 72}));
    EXPECT_TRUE(log().Has("FAIOLEDDDDDD"));
    EXPECT_EQ(ReadFile(DataFile("challenges_7.json")), cached);
  }
}

// Replies and cache files are read exactly: a list under a key in another letter case is no
// list (the reply falls back to the cache; such a cache gives nothing).
TEST_F(ChallengeDownloadTest, RepliesAndCacheFilesAreReadExactly) {
  auto recased = [](std::string text, const std::string& key) {
    return text.replace(text.find("\"challenges\""), 12, "\"" + key + "\"");
  };
  WriteFile(DataFile("challenges_8.json"), ChallengesJson({81, 82}));
  Serve("v2/challenges/kv/en/8", recased(ChallengesJson({99}), "Challenges"));
  Models::Category pack = Pack(8);
  Await(LoadLevelData::LoadChallenges(pack));
  EXPECT_EQ(Ids(pack), (std::vector<int>{81, 82})) << "the reply was read tolerantly";

  StopServer();
  WriteFile(DataFile("challenges_9.json"), recased(ChallengesJson({91}), "CHALLENGES"));
  Models::Category cachedOnly = Pack(9);
  Await(LoadLevelData::LoadChallenges(cachedOnly));
  EXPECT_TRUE(cachedOnly.challenges.empty()) << "the cache file was read tolerantly";
}

// A card with a number the record cannot hold, or one the content rules forbid (a 27-hour
// countdown, a minimum of players no group has), is dropped with a line naming it; the rest of
// the pack plays, from the reply and from its cache file.
TEST_F(ChallengeDownloadTest, ABadCardIsDroppedAndTheRestOfThePackPlays) {
  auto card = [](int id, const std::string& extra) {
    return "{\"id\": " + std::to_string(id) + ", \"text\": \"Card " + std::to_string(id) +
           " for {Player1}\", \"type_id\": 1" + extra + "}";
  };
  const std::string reply = "{\"challenges\": [" + card(11, ", \"timer\": 100000") + ", " +
                            card(12, ", \"players_min\": 10000000000") + ", " + card(13, "") +
                            ", " + card(14, ", \"players_min\": 11") + ", " +
                            card(15, ", \"timer\": -5") + ", " +
                            card(16, ", \"timer\": 120, \"players_min\": 2") + ", 17]}";
  for (bool fromCache : {false, true}) {
    SCOPED_TRACE(fromCache ? "cache file" : "reply");
    if (fromCache) {
      StopServer();
      WriteFile(DataFile("challenges_5.json"), reply);
    } else {
      Serve("v2/challenges/kv/en/5", reply);
    }
    log().Clear();
    Models::Category pack = Pack(5);

    Await(LoadLevelData::LoadChallenges(pack));

    EXPECT_EQ(Ids(pack), (std::vector<int>{13, 16}));
    for (const char* dropped :
         {"card 11 of pack 5 \"Classic\" is left out: timer 100000 is outside 0 to 120 seconds",
          "card 14 of pack 5 \"Classic\" is left out: players_min 11 is outside 2 to 10",
          "card 15 of pack 5 \"Classic\" is left out: timer -5 is outside 0 to 120 seconds",
          "card #2 of pack 5 \"Classic\" is left out:",
          "card #7 of pack 5 \"Classic\" is left out:"})
      EXPECT_TRUE(log().Contains(dropped)) << dropped;
  }
}

TEST_F(ChallengeDownloadTest, OfflineWithoutCacheLeavesTheListAsItWas) {
  StopServer();
  Models::Category pack = Pack(8, "Night");

  Await(LoadLevelData::LoadChallenges(pack));

  EXPECT_TRUE(pack.challenges.empty());
  EXPECT_TRUE(log().Has("FAIOLEDDDDDD"));
  EXPECT_TRUE(log().Has("Error loading challenges for category: Night"));
  EXPECT_FALSE(fs::exists(DataFile("challenges_8.json")));
}

// A pack found again after the wait: one that is gone by then is left alone, and the reply is
// still cached for the next start.
TEST_F(ChallengeDownloadTest, APackGoneDuringTheDownloadIsNotWritten) {
  const std::string reply = ChallengesJson({31});
  Serve("v2/challenges/kv/en/3", reply);
  GameData::Levels() = {Pack(3)};
  Models::Category* where = &GameData::Levels()[0];
  bool asked = false;
  auto locate = [&]() -> Models::Category* {
    if (!asked) return asked = true, where;
    return nullptr;
  };

  Await(LoadLevelData::LoadChallenges(3, locate));

  EXPECT_TRUE(GameData::Levels()[0].challenges.empty());
  EXPECT_EQ(ReadFile(DataFile("challenges_3.json")), reply);
}

}  // namespace
}  // namespace quillora::testing
