// The remote configuration: fetch, retries of empty replies, backup reads, typed reads and
// the settings applied once a fetch completes.

#include <gtest/gtest.h>

#include <regex>

#include "config/remote_config_container.h"
#include "config/remote_config_keys.h"
#include "config/soft_config_data.h"
#include "config/wheel_color_data.h"
#include "models/game_settings.h"
#include "models/personalize_combo.h"
#include "storage/game_data.h"
#include "tests/config/remote_config_fixture.h"

namespace quillora {
namespace {

using nlohmann::json;
using RSM = RemoteServicesManager;

// SetUp installs a context without a backup. Install and InstallBackup replace that context and
// forget the scripted source, so a test calls them before Source() or Reply(); a reply queued
// earlier would be lost with the old source.
class RemoteServicesManagerTest : public testing::RemoteConfigTest {};

// One first fetch and four retries make five, and each empty reply is logged. Only after the last
// one is the configuration ready, marked as failed and answered from the backup.
TEST_F(RemoteServicesManagerTest, EmptyConfigIsFetchedFourMoreTimesThenTheBackupAnswers) {
  InstallBackup({{"GameOverType", "party"}});
  // Called for its side effect: the first call creates the source and hands it to
  // RemoteServicesManager.
  Source();  // every reply: Success with an empty configuration
  RSM::GetRemoteConfig();
  // Two frames are too few for all the retries, so the checks below see the state in the middle of
  // them.
  engine::Current().RunFrames(2);
  // Between the retries reads stay on the backup.
  EXPECT_FALSE(RSM::IsRemoteConfigReady());
  EXPECT_EQ(RSM::GetRemoteString("GameOverType", "classic"), "party");

  engine::Current().RunFrames(60);
  EXPECT_TRUE(RSM::IsRemoteConfigReady());
  EXPECT_EQ(Source().fetchCount, 5);
  EXPECT_EQ(RSM::RetryCount(), RSM::kMaxRetries);
  EXPECT_EQ(Count("Remote Config is Empty"), 5);
  EXPECT_TRUE(RSM::IsRcLoadFailed());
  EXPECT_EQ(RSM::GetRemoteString("GameOverType", "classic"), "party");
  // Each fetch, retries included, sends an empty object as user attributes, not null.
  for (const json& attributes : Source().userAttributes) EXPECT_EQ(attributes, json::object());
}

TEST_F(RemoteServicesManagerTest, AReplyWithValuesDuringTheRetriesSwitchesReadsToIt) {
  InstallBackup({{"GameOverType", "party"}});
  // Queued replies are used up in order: two empty ones cost two fetches, and the third has a
  // value and ends the retries, hence a fetchCount of 3.
  Reply(json::object());
  Reply(json::object());
  Reply({{"GameOverType", "remote"}});
  Fetch();
  EXPECT_EQ(Source().fetchCount, 3);
  EXPECT_FALSE(RSM::IsRcLoadFailed());
  EXPECT_EQ(RSM::GetRemoteString("GameOverType", "classic"), "remote");
  // A key the service lacks answers the call-site default, not the backup.
  EXPECT_EQ(RSM::GetRemoteBool("ShowChallengeTitle", true), true);
  // A JSON read has no default argument; a missing key answers an empty object as text, so the
  // caller can still parse it.
  EXPECT_EQ(RSM::GetRemoteJson("GameplayConfig"), "{}");
  EXPECT_TRUE(log().Has("Key 'GameplayConfig' not found in Remote Config."));
}

TEST_F(RemoteServicesManagerTest, FailedFetchesLeaveReadsOnTheBackup) {
  InstallBackup({{"Soft", true}});
  // Set as lastReply, not queued, so the same failure answers the first fetch and all the retries.
  Source().lastReply = {ConfigRequestStatus::Failed, json::object()};
  Fetch();
  EXPECT_TRUE(RSM::IsRemoteConfigReady());
  EXPECT_TRUE(RSM::IsRcLoadFailed());
  // A failed status is retried like an empty reply, which gives five of each line.
  EXPECT_EQ(Count("Config response status : Failed"), 5);
  EXPECT_EQ(Count("Remote config failed to load. Will fix later."), 5);
  // The settings are applied after a failed load too, here with the backup's value.
  EXPECT_TRUE(GameData::Soft());
  EXPECT_TRUE(log().Has("Soft : True"));
}

// A reply marked Failed is not used even when it carries values, and neither is one nested past
// the JSON bound (whatever source sent it): reads stay on the backup.
TEST_F(RemoteServicesManagerTest, AFailedReplyWithValuesOrATooDeepOneLeavesReadsOnTheBackup) {
  // InstallBackup starts each pass with a new context and source, so nothing scripted in the first
  // pass reaches the second.
  for (bool tooDeep : {false, true}) {
    SCOPED_TRACE(tooDeep ? "nested too deep" : "failed with values");
    InstallBackup({{"GameOverType", "party"}, {"Soft", true}});
    // Both values contradict the backup, so a read that used this reply would show it.
    json values = {{"GameOverType", "remote"}, {"Soft", false}};
    if (tooDeep) {
      json deep = json::array();
      // Starts from one empty array and wraps it 70 times, which makes 71 nested arrays inside the
      // configuration object.
      for (int i = 0; i < 70; ++i) deep = json::array({deep});
      values["Nested"] = deep;
      Reply(values);
    } else {
      Source().lastReply = {ConfigRequestStatus::Failed, values};
    }
    Fetch();
    EXPECT_TRUE(RSM::IsRemoteConfigReady());
    EXPECT_EQ(RSM::GetRemoteString("GameOverType", "classic"), "party");
    EXPECT_TRUE(GameData::Soft());
  }
}

// The backup holds only "Soft" and the reply lacks it, so the last check shows that reads do not
// mix the two sources once a fetch has succeeded.
TEST_F(RemoteServicesManagerTest, TypedReadsOfFetchedValues) {
  InstallBackup({{"Soft", true}});
  Reply({{"Bool", true},
         {"Int", 42},
         {"Float", 2.5},
         {"Long", 9000000000LL},
         {"Text", "hello"},
         {"Object", {{"a", 1}}},
         {"JsonText", "[1,2]"},
         {"WrongKind", "not a number"}});
  Fetch();
  EXPECT_TRUE(RSM::GetRemoteBool("Bool", false));
  EXPECT_EQ(RSM::GetRemoteInt("Int", 0), 42);
  EXPECT_FLOAT_EQ(RSM::GetRemoteFloat("Float", 0), 2.5f);
  EXPECT_EQ(RSM::GetRemoteLong("Long", 0), 9000000000LL);
  EXPECT_EQ(RSM::GetRemoteString("Text", ""), "hello");
  // An object is written back as compact text, while a value that is already a string, as in the
  // next check, comes back unchanged.
  EXPECT_EQ(RSM::GetRemoteJson("Object"), R"({"a":1})");
  EXPECT_EQ(RSM::GetRemoteJson("JsonText"), "[1,2]");
  // A value of the wrong kind answers the call-site default, just as a missing key does.
  EXPECT_EQ(RSM::GetRemoteInt("WrongKind", 7), 7);
  // 9000000000 is above 2147483647, the largest 32-bit value; the default is returned instead of a
  // truncated number.
  EXPECT_EQ(RSM::GetRemoteInt("Long", 7), 7);       // out of the 32-bit range
  EXPECT_FALSE(RSM::GetRemoteBool("Soft", false));  // only the backup has it
}

TEST_F(RemoteServicesManagerTest, BackupReadsLogWhatTheyFound) {
  InstallBackup({{"Soft", true}, {"GameDuration", "many"}, {"Nested", {{"k", 1}}}});
  // Loads the backup without any fetch, so the reads below are answered by it and each leaves its
  // own log line.
  RSM::LoadRemoteConfigJsonInProject();
  EXPECT_TRUE(log().Has("Remote config loaded successfully from project."));
  EXPECT_TRUE(log().Has("Backup Remote Config loaded from project."));

  EXPECT_TRUE(RSM::GetRemoteBool("Soft", false));
  EXPECT_TRUE(log().Has("Key 'Soft' found in _jsonData with value: True"));
  // The default is returned even though the backup is loaded; a missing key is logged but is no
  // error.
  EXPECT_EQ(RSM::GetRemoteInt("Missing", 7), 7);
  EXPECT_TRUE(log().Has("Key 'Missing' not found in _jsonData."));
  EXPECT_EQ(RSM::GetRemoteInt("GameDuration", 25), 25);  // a value of the wrong kind
  EXPECT_EQ(RSM::GetRemoteJson("Nested"), R"({"k":1})");
  EXPECT_EQ(RSM::GetRemoteJson("Missing"), "{}");
}

TEST_F(RemoteServicesManagerTest, WithNoBackupAndNoServiceEveryReadAnswersTheCallSiteDefault) {
  Install(std::nullopt);
  // No source is set in this test. The operation still has to finish, with false, and not before
  // frames have run.
  engine::AsyncOperation<bool> init = RSM::Initialize(false);
  EXPECT_FALSE(init.IsDone());
  // Must reach the ready state with nothing to fetch from, or whoever waits for the configuration
  // would wait for good.
  Fetch();
  ASSERT_TRUE(init.IsDone());
  EXPECT_FALSE(init.Result());
  EXPECT_FALSE(RSM::IsInitialized());
  EXPECT_TRUE(RSM::IsRemoteConfigReady());
  EXPECT_TRUE(log().Has("Remote config file not found in project."));
  EXPECT_TRUE(log().Has("Backup Remote Config not loaded from project."));

  EXPECT_TRUE(RSM::GetRemoteBool("ShowChallengeTitle", true));
  EXPECT_FALSE(RSM::GetRemoteBool("Soft", false));
  EXPECT_EQ(RSM::GetRemoteInt("Anything", -3), -3);
  EXPECT_FLOAT_EQ(RSM::GetRemoteFloat("Anything", 1.5f), 1.5f);
  EXPECT_EQ(RSM::GetRemoteLong("Anything", 5), 5);
  EXPECT_EQ(RSM::GetRemoteString("PlayerScreen", "Manual"), "Manual");
  EXPECT_EQ(RSM::GetRemoteJson("GameplayConfig"), "{}");
  Models::GameSettings settings =
      RemoteConfigContainer::GetConfig("GameplayConfig", Models::GameSettings{});
  // 25 comes from the default GameSettings passed in above.
  EXPECT_EQ(settings.GameDuration, 25);
  EXPECT_EQ(GameData::PackSelectionType(), Models::PackSelectionType::MultiSelection);
  // The onboarding configuration is set even though nothing was loaded, with onboarding switched
  // off; before a fetch completes it has no value.
  ASSERT_TRUE(RemoteConfigContainer::OnboardingConfig().has_value());
  EXPECT_FALSE(RemoteConfigContainer::OnboardingConfig()->OnboardingEnable);
}

TEST_F(RemoteServicesManagerTest, ABackupThatIsNotAJsonObjectStopsBeforeTheFetch) {
  // The first and last texts are valid JSON of another kind, and the middle one is cut off. All
  // three must stop at the same point.
  for (const char* text : {"[1, 2]", "{\"Soft\": tru", "\"text\""}) {
    SCOPED_TRACE(text);
    Install(std::string(text));
    // This reply would turn Soft on, so a fetch made by mistake would show in the read as well as
    // in fetchCount.
    Reply({{"Soft", true}});
    RSM::GetRemoteConfig();
    // A fixed number of frames, because readiness never comes here and Fetch() would run to its
    // limit of 120.
    engine::Current().RunFrames(10);
    EXPECT_EQ(Source().fetchCount, 0);
    EXPECT_FALSE(RSM::IsRemoteConfigReady());
    EXPECT_FALSE(RSM::GetRemoteBool("Soft", false));
    EXPECT_TRUE(log().Contains("Backup Remote Config is not a JSON object"));
  }
}

TEST_F(RemoteServicesManagerTest, InitialisationAndSignIn) {
  Source().initError = RemoteServiceError{5, "down"};
  engine::AsyncOperation<bool> failed = RSM::Initialize(true);
  engine::Current().RunFrames(1);
  EXPECT_TRUE(failed.IsDone() && !failed.Result());
  // The environment follows the testing flag, true for "staging" and false for "production", and
  // is passed on even when the initialisation fails.
  EXPECT_EQ(Source().environment, "staging");
  EXPECT_TRUE(log().Has("Is testing : True"));
  EXPECT_FALSE(RSM::IsInitialized());
  // Consent is given only after a successful initialisation; here it must still be unset.
  EXPECT_FALSE(Source().analyticsConsent.has_value());

  // A failed attempt must not block a later one: the same source is used again, now without the
  // error.
  Source().initError.reset();
  engine::AsyncOperation<bool> ok = RSM::Initialize(false);
  engine::Current().RunFrames(1);
  EXPECT_TRUE(ok.IsDone() && ok.Result());
  EXPECT_EQ(Source().environment, "production");
  EXPECT_TRUE(RSM::IsInitialized());
  EXPECT_EQ(Source().analyticsConsent, true);

  // A failed sign-in is logged and the fetch is still made.
  Source().signInError = RemoteServiceError{7, "nope"};
  Reply({{"GameOverType", "remote"}});
  Fetch();
  EXPECT_TRUE(log().Has("Sign In Fail! : Error Code : 7. Message : nope"));
  EXPECT_TRUE(log().Has("nope"));
  EXPECT_EQ(Source().fetchCount, 1);
  EXPECT_EQ(RSM::GetRemoteString("GameOverType", "classic"), "remote");
}

TEST_F(RemoteServicesManagerTest, AppliedFetchSetsSoftModeAndOnboardingConfig) {
  // The backup is empty, so the values checked below can only come from the reply.
  InstallBackup(json::object());
  EXPECT_FALSE(RemoteConfigContainer::OnboardingConfig().has_value());
  // "onboardingEnable" begins with a small letter and still fills OnboardingEnable, and the null
  // "Configs" does not make the record fail. EnableSegment is not sent and stays false.
  Reply({{"Soft", true}, {"OnboardingConfig", {{"onboardingEnable", true}, {"Configs", nullptr}}}});
  Fetch();
  EXPECT_TRUE(GameData::Soft());
  EXPECT_TRUE(log().Has("Soft : True"));
  ASSERT_TRUE(RemoteConfigContainer::OnboardingConfig().has_value());
  EXPECT_TRUE(RemoteConfigContainer::OnboardingConfig()->OnboardingEnable);
  EXPECT_FALSE(RemoteConfigContainer::OnboardingConfig()->EnableSegment);
}

TEST_F(RemoteServicesManagerTest, PackSelectionTypeMatchesMemberNamesExactly) {
  struct Case {
    std::optional<std::string> text;
    Models::PackSelectionType type;
    bool multiple;
  };
  using T = Models::PackSelectionType;
  // A different case, a leading space, an empty text and an absent key all end at MultiSelection;
  // no near match is accepted.
  const Case cases[] = {
      {"MultiSelection", T::MultiSelection, true},
      {"UniqueSelection", T::UniqueSelection, false},
      {"UniqueSelection_v2", T::UniqueSelection_v2, false},
      {"uniqueselection", T::MultiSelection, true},
      {"UNIQUESELECTION", T::MultiSelection, true},
      {"UniqueSelection_V2", T::MultiSelection, true},
      {" UniqueSelection", T::MultiSelection, true},
      {"", T::MultiSelection, true},
      {std::nullopt, T::MultiSelection, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    InstallBackup(json::object());
    // "Other" keeps the configuration from being empty. Without it the absent row would count as
    // an empty reply and be retried until the load failed.
    json config = {{"Other", 1}};
    if (c.text) config["PackSelectionType"] = *c.text;
    Reply(config);
    GameData::CanSelectMultiplePack() = !c.multiple;  // so the test sees it being set
    Fetch();
    EXPECT_EQ(GameData::PackSelectionType(), c.type);
    EXPECT_EQ(GameData::CanSelectMultiplePack(), c.multiple);
  }
}

TEST_F(RemoteServicesManagerTest, GetConfigReadsRecordsTolerantlyAndLogsWhyItFallsBack) {
  struct Case {
    std::optional<json> value;
    std::string logPrefix;  // empty: the value reads
  };
  const std::string notFound =
      "Config key 'GameplayConfig' not found in Remote Config. Using default value.";
  // An absent key, an empty object, the text "{}" and an empty text all count as not found. The
  // text "null" has a message of its own, and broken JSON, a wrong field type or an array is a
  // parse failure. The last row must read in spite of its odd fields.
  const Case cases[] = {
      {std::nullopt, notFound},
      {json::object(), notFound},
      {json("{}"), notFound},
      {json(""), notFound},
      {json("null"), "Config key 'GameplayConfig' parsed to null. Using default value."},
      {json("[1,2"), "Cannot parse config key 'GameplayConfig' : "},
      {json{{"GameDuration", "abc"}}, "Cannot parse config key 'GameplayConfig' : "},
      {json::array({1}), "Cannot parse config key 'GameplayConfig' : "},
      {json{{"gameduration", 10}, {"BigGroupPlayer", nullptr}, {"CustomChallengeAt", {3}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value->dump() : "(absent)");
    InstallBackup(json::object());
    json config = {{"Other", 1}};
    if (c.value) config["GameplayConfig"] = *c.value;
    Reply(config);
    Fetch();
    Models::GameSettings fallback;
    // 99 is neither the built-in 25 nor the 10 in the last row, so the result shows which of the
    // three was used.
    fallback.GameDuration = 99;
    Models::GameSettings read = RemoteConfigContainer::GetConfig("GameplayConfig", fallback);
    if (c.logPrefix.empty()) {
      // Field names match regardless of case: "gameduration" sets GameDuration.
      EXPECT_EQ(read.GameDuration, 10);
      // The null in the row leaves the built-in 6 in place.
      EXPECT_EQ(read.BigGroupPlayer, 6);
      // A list is added to the built-in entries, not put in their place: {9, 20} and the sent {3}
      // give {9, 20, 3}.
      EXPECT_EQ(read.CustomChallengeAt, (std::vector<int>{9, 20, 3}));
      continue;
    }
    EXPECT_EQ(read.GameDuration, 99);
    // GetConfig must have written the last line. Only its start is compared, because a parse
    // failure puts its own details between the prefix and the common ending.
    const auto& last = log().Lines().back();
    EXPECT_EQ(last.substr(0, c.logPrefix.size()), c.logPrefix);
    EXPECT_TRUE(last.ends_with(". Using default value."));
  }
}

TEST_F(RemoteServicesManagerTest, TheShippedBackupAndTheServedConfigsHaveAUsableValueForEveryKey) {
  // The backup answers after a failed fetch; the served configurations are fetched replies.
  const std::pair<const char*, bool> files[] = {{"resources/RemoteConfig.json", true},
                                                {"config/production.json", false},
                                                {"config/staging.json", false}};
  for (const auto& [file, asBackup] : files) {
    SCOPED_TRACE(file);
    auto text = FileSystem("/tmp").ReadText(std::string(QUILLORA_CONTENT_DIR) + "/" + file);
    ASSERT_TRUE(text.has_value());
    const json config = json::parse(*text);
    for (std::string_view key : RemoteConfigKeys::All)
      EXPECT_TRUE(config.contains(std::string(key))) << key;
    // The backup file is tested with every fetch failing, and the served ones over an empty
    // backup, so in each pass the values can come from the tested file alone.
    if (asBackup) {
      Install(*text);
      Source().lastReply = {ConfigRequestStatus::Failed, json::object()};
    } else {
      InstallBackup(json::object());
      Reply(config);
    }
    Fetch();
    ASSERT_TRUE(RSM::IsRemoteConfigReady());
    // Shows that the pass really read from the intended source: failed for the backup, not failed
    // for the served files.
    EXPECT_EQ(RSM::IsRcLoadFailed(), asBackup);
    EXPECT_FALSE(log().Contains("Error parsing"));
    // The file must give as many wheel colours as the local list has, and the next check asks for
    // exactly the local extreme packs.
    EXPECT_EQ(WheelColorData::CurrentWheelColorData().size(),
              WheelColorData::LocalWheelColors().size());
    EXPECT_EQ(SoftConfigData::CurrentSoftModeConfig().ExtremePacks,
              SoftConfigData::BackupExtremePackList());
    ASSERT_TRUE(RemoteConfigContainer::OnboardingConfig().has_value());
    EXPECT_TRUE(RemoteConfigContainer::OnboardingConfig()->OnboardingEnable);

    // Drops what the fetch logged, so the "Cannot parse" check below covers just the reads from
    // here on.
    log().Clear();
    Models::GameSettings settings =
        RemoteConfigContainer::GetConfig("GameplayConfig", Models::GameSettings{});
    // As sent entries are added to the built-in {9, 20}, exactly these two mean that the file adds
    // none. A file that repeated them would give {9, 20, 9, 20} and fail.
    EXPECT_EQ(settings.CustomChallengeAt, (std::vector<int>{9, 20}));
    EXPECT_GT(settings.GameDuration, 0);
    // The fallback is an empty list, so a non-empty result must have come from the file.
    for (const char* key : {"PersonalizePackOrder", "PersonalizePackOrderFriendSegment"})
      EXPECT_FALSE(
          RemoteConfigContainer::GetConfig(key, std::vector<Models::PersonalizeCombo>{}).empty());
    EXPECT_FALSE(log().Contains("Cannot parse"));
    // The default is an empty text, which is no member name, so a missing or misspelt value fails
    // here instead of passing as MultiSelection.
    EXPECT_TRUE(Models::ParsePackSelectionType(RSM::GetRemoteString("PackSelectionType", "")));
    const std::regex version(R"(\d+(\.\d+){1,3})");
    for (const char* key :
         {"MinimumVersionForForceUpdateAndroid", "MinimumVersionForForceUpdateIOS"})
      EXPECT_TRUE(std::regex_match(RSM::GetRemoteString(key, ""), version)) << key;
  }
}

}  // namespace
}  // namespace quillora
