// Analytics events as the screens send them: default parameters, the player-name type, the
// throttled flushes in game time, counters and the onboarding events.

#include <gtest/gtest.h>

#include <limits>

#include "analytics/event_manager.h"
#include "analytics/onboarding_analytics.h"
#include "analytics/ua_manager.h"
#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "platform/memory_remote_config_source.h"
#include "platform/recording_analytics_service.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

// Keeps the order of the parameters, so a test comparing this list checks their sequence as well
// as which ones are present.
std::vector<std::string> Names(const AnalyticsEvent& event) {
  std::vector<std::string> names;
  for (const auto& p : event.parameters) names.push_back(p.name);
  return names;
}

std::string Text(const AnalyticsEvent& event, const std::string& name) {
  const AnalyticsValue* v = event.Find(name);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<none>";
}

class UAManagerTest : public testing::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    InstallRecorder();
  }
  // The raw pointer is taken before the move because UAManager owns the service afterwards.
  // `recorder` only observes it, so the tests call this again after Restart() to have a recorder
  // for the new run.
  void InstallRecorder() {
    auto service = std::make_unique<RecordingAnalyticsService>(&ctx().Clock());
    recorder = service.get();
    UAManager::SetService(std::move(service));
  }
  engine::Engine& eng() { return engine::Current(); }
  // Needs at least one recorded event: back() on an empty container is undefined.
  const AnalyticsEvent& Last() { return recorder->events.back(); }

  RecordingAnalyticsService* recorder = nullptr;
};

TEST_F(UAManagerTest, DefaultParametersComeFirstAndPlayerNameTypeDependsOnTheEvent) {
  ASSERT_TRUE(
      ctx().Localization().Load(R"({"languages": ["French", "English"], "terms": {}})", "English"));
  // Two session starts make SessionCount 2 in the checks below; a test that starts none sees 0.
  GameData::NewSessionStarting();
  GameData::NewSessionStarting();
  struct Case {
    const char* event;
    bool custom;  // SendCustomEvent (else SendActionEvent with "Tap")
    std::vector<std::string> names;
  };
  const std::vector<std::string> base{"SessionCount", "PlayingLanguage"};
  // Copies `base` on each call, so one case's extra names do not leak into the next.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = base;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The expected lists fix three groups in order: the defaults, then PlayerNameType for the events
  // that carry it, then the caller's own parameters. "Missing" is passed as nullptr below and
  // stands in no list, so a null parameter must be left out altogether.
  const Case cases[] = {
      {"Challenge", true, with({"PlayerNameType", "actionName", "PlayerCount"})},
      {"OnlyGirls", true, with({"PlayerNameType", "actionName", "PlayerCount"})},
      {"OnlyBoys", true, with({"PlayerNameType", "actionName", "PlayerCount"})},
      {"Loading", true, with({"actionName", "PlayerCount"})},
      {"MixedGroup", true, with({"actionName", "PlayerCount"})},
      {"OnlyCouples", true, with({"actionName", "PlayerCount"})},
      {"NoneChosen", true, with({"actionName", "PlayerCount"})},
      {"Wheel", false, with({"actionName"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    if (c.custom)
      UAManager::SendCustomEvent(c.event,
                                 {{"actionName", "Tap"}, {"PlayerCount", 3}, {"Missing", nullptr}});
    else
      UAManager::SendActionEvent(c.event, "Tap");
    EXPECT_EQ(Last().name, c.event);
    EXPECT_EQ(Names(Last()), c.names);
    // The comparison covers the held type as well as the number: a 2 stored as text would not be
    // equal.
    EXPECT_EQ(*Last().Find("SessionCount"), AnalyticsValue(int32_t{2}));
    EXPECT_EQ(Text(Last(), "PlayingLanguage"), "English");
    EXPECT_EQ(Text(Last(), "actionName"), "Tap");
  }
  EXPECT_EQ(Text(recorder->events[0], "PlayerNameType"), "Manual");
  EXPECT_EQ(*recorder->events[0].Find("PlayerCount"), AnalyticsValue(int32_t{3}));
}

TEST_F(UAManagerTest, PlayerNameTypeIsAutoWhenThePlayerScreenSettingSaysAuto) {
  // "AutoNames" counts as Auto while "auto" does not, so the match is looser than equality but
  // still sensitive to case.
  const std::pair<const char*, const char*> cases[] = {
      {"Auto", "Auto"}, {"AutoNames", "Auto"}, {"Manual", "Manual"}, {"auto", "Manual"}};
  for (const auto& [screen, expected] : cases) {
    SCOPED_TRACE(screen);
    // The source answers through PostToNextFrame, so the reply needs frames to run before the
    // configuration is ready; sending the event earlier would test the state without a setting.
    auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
    source->lastReply = MemoryRemoteConfigSource::Reply({{"PlayerScreen", screen}});
    RemoteServicesManager::SetSource(std::move(source));
    RemoteServicesManager::GetRemoteConfig();
    eng().RunFrames(3);
    ASSERT_TRUE(RemoteServicesManager::IsRemoteConfigReady());
    UAManager::SendCustomEvent("Player", {{"actionName", "Open"}});
    EXPECT_EQ(Text(Last(), "PlayerNameType"), expected);
    // Restarting between cases keeps one case's fetched setting from deciding the next one's
    // result.
    Restart();
    InstallRecorder();
  }
}

TEST_F(UAManagerTest, ActionEventWithoutActionNameCarriesOnlyTheDefaults) {
  UAManager::SendActionEvent("Loading", "");
  // An empty action name leaves the parameter out rather than sending an empty text, although the
  // log still prints its label.
  EXPECT_EQ(Names(Last()), (std::vector<std::string>{"SessionCount", "PlayingLanguage"}));
  EXPECT_TRUE(log().Has("UA Event : Loading\nAction Name : "));
}

TEST_F(UAManagerTest, CustomEventIsLoggedWithEveryParameter) {
  UAManager::SendCustomEvent("Setting", {{"actionName", "SoundON"}, {"FullScreenOn", true}});
  EXPECT_TRUE(
      log().Has("UA event : Setting\n"
                "Parameters: SessionCount : 0\n"
                "Parameters: PlayingLanguage : " +
                ctx().Localization().CurrentLanguage() +
                "\n"
                "Parameters: PlayerNameType : Manual\n"
                "Parameters: actionName : SoundON\n"
                "Parameters: FullScreenOn : True\n"));
}

TEST_F(UAManagerTest, TwentyEventsInOneFrameGiveTwentyFlushesAtLeastHalfASecondApart) {
  for (int i = 0; i < 20; ++i) UAManager::SendActionEvent("Wheel", "Spin");
  EXPECT_TRUE(recorder->flushTimes.empty());  // the last flush (time 0) is not 0.5 s old yet
  // Twenty flushes 0.5 s apart take at least 10 s; the other 2 s make room for waits that end up
  // to one 100 ms look late.
  eng().RunFor(12.0);
  ASSERT_EQ(recorder->flushTimes.size(), 20u);
  // The 1e-9 absorbs rounding from adding up frame times.
  EXPECT_GE(recorder->flushTimes[0], 0.5 - 1e-9);
  EXPECT_LT(recorder->flushTimes[0], 0.5 + 0.1 + 1e-9);
  for (size_t i = 1; i < 20; ++i) {
    const double gap = recorder->flushTimes[i] - recorder->flushTimes[i - 1];
    EXPECT_GE(gap, 0.5 - 1e-9) << i;
    EXPECT_LT(gap, 0.5 + 0.1 + 0.02) << i;  // it looks again every 100 ms
  }
  EXPECT_DOUBLE_EQ(UAManager::LastFlush(), recorder->flushTimes.back());
  EXPECT_EQ(recorder->delivered.size(), 20u);

  // Long after the last flush, a new event is flushed at once.
  eng().RunFor(5.0);
  // No frame runs between this call and the checks, so the flush must happen inside the call
  // itself, at the current clock time.
  UAManager::SendActionEvent("Wheel", "Open");
  ASSERT_EQ(recorder->flushTimes.size(), 21u);
  EXPECT_DOUBLE_EQ(recorder->flushTimes.back(), ctx().Clock().Time());
}

TEST_F(UAManagerTest, FlushesFollowGameTimeNotFrames) {
  ctx().Clock().SetTimeScale(0.5);
  UAManager::SendActionEvent("Wheel", "Spin");
  eng().RunFor(0.9);  // 0.45 s of game time
  EXPECT_TRUE(recorder->flushTimes.empty());
  // Adds 0.2 s of game time, 0.65 s in total, which is past the 0.6 s by which a first flush is
  // due.
  eng().RunFor(0.4);
  EXPECT_EQ(recorder->flushTimes.size(), 1u);
}

TEST_F(UAManagerTest, CountersPersistAndTheirEventsCarryOnlyTheCount) {
  {
    EventManager manager;
    ASSERT_EQ(EventManager::Instance(), &manager);
    // A second manager marks itself a duplicate and leaves Instance() alone. It is destroyed
    // before `manager`, and Instance() is null only once both are gone.
    EventManager second;
    EXPECT_TRUE(second.IsDuplicate());
    EXPECT_EQ(EventManager::Instance(), &manager);

    manager.IncreaseTrigger("GameFinished");
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(Last().name, "GameFinished");
    // Compares the whole list, so a default parameter such as SessionCount would fail it. The
    // count travels as text, not as a number.
    EXPECT_EQ(Last().parameters, (std::vector<AnalyticsParameter>{{"count", std::string("1")}}));
    manager.IncreaseTrigger("GameFinished");
    EXPECT_EQ(Text(Last(), "count"), "2");
    manager.IncreaseTrigger("RateClicked");
    EXPECT_EQ(Text(Last(), "count"), "1");
  }
  EXPECT_EQ(EventManager::Instance(), nullptr);
  // A counter at the largest number stays there; one stored below zero starts again.
  {
    EventManager manager;
    // The preference key is the event name itself. One more than the largest int would overflow,
    // so the counter has to stay where it is.
    ctx().Prefs().SetInt("RateClicked", std::numeric_limits<int>::max());
    manager.IncreaseTrigger("RateClicked");
    EXPECT_EQ(Text(Last(), "count"), std::to_string(std::numeric_limits<int>::max()));
    EXPECT_EQ(ctx().Prefs().GetInt("RateClicked"), std::numeric_limits<int>::max());
    // From -5 the next count is 1, not -4: a negative stored value is treated as zero before the
    // increase.
    ctx().Prefs().SetInt("RateClicked", -5);
    manager.IncreaseTrigger("RateClicked");
    EXPECT_EQ(Text(Last(), "count"), "1");
  }
  // Two seconds is well beyond the longest wait for a throttled flush, so an empty list means none
  // was started, not that one is late.
  eng().RunFor(2.0);
  EXPECT_TRUE(recorder->flushTimes.empty());  // counter events start no flush
  EXPECT_EQ(ctx().Prefs().GetInt("GameFinished", 0), 2);
  EXPECT_EQ(GameData::TotalGamePlayed(), 2);
}

// Counters live in the app's real preference file, so they go on counting after a restart.
class CounterRestartTest : public UAManagerTest {
 protected:
  // Switches the context to SQLite-backed preferences, which the restart below has to read back.
  testing::TestContextOptions Options() const override {
    testing::TestContextOptions options;
    options.sqlitePrefs = true;
    return options;
  }
};

TEST_F(CounterRestartTest, ACounterGoesOnAfterARestart) {
  {
    EventManager manager;
    manager.IncreaseTrigger("GameFinished");
    manager.IncreaseTrigger("GameFinished");
  }
  // The first manager's scope ends before this, since a manager created while another is alive
  // would be a duplicate.
  Restart();
  InstallRecorder();
  EventManager manager;
  manager.IncreaseTrigger("GameFinished");
  ASSERT_EQ(recorder->events.size(), 1u);
  // Two increases before the restart plus one after it; a counter kept only in memory would give
  // "1".
  EXPECT_EQ(Text(Last(), "count"), "3");
}

TEST_F(UAManagerTest, OnboardingEvents) {
  GameData::Players() = {Models::Player("Ann"), Models::Player("Bo")};
  // An empty step name sends nothing, even with a valid action.
  OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionOpen, "");
  EXPECT_TRUE(recorder->events.empty());
  OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionOpen, "Question");
  EXPECT_EQ(Last().name, "Onboarding");
  EXPECT_EQ(Text(Last(), "actionName"), "Open");
  EXPECT_EQ(Text(Last(), "Steps"), "Question");
  EXPECT_EQ(*Last().Find("PlayerCount"), AnalyticsValue(int32_t{2}));

  // The first argument becomes the question ("Survey2"), the second the action name ("3");
  // swapping them would give "Survey3" and "2".
  OnboardingAnalytics::SendSurveyAnswer(2, 3);
  EXPECT_EQ(Last().name, "OnboardingSurvey");
  EXPECT_EQ(Text(Last(), "actionName"), "3");
  EXPECT_EQ(Text(Last(), "Question"), "Survey2");

  using S = Models::SegmentType;
  struct Case {
    S segment;
    int choice;
    const char* event;
    bool nameType;
  };
  // Couple decides the event whatever the choice. For the other segments 1, 2 and 3 select girls,
  // boys and mixed, and values outside that range, here 0, 4 and -1, fall to "NoneChosen".
  const Case cases[] = {
      {S::Couple, 1, "OnlyCouples", false}, {S::Couple, 0, "OnlyCouples", false},
      {S::Friend, 1, "OnlyGirls", true},    {S::None, 2, "OnlyBoys", true},
      {S::Friend, 3, "MixedGroup", false},  {S::Friend, 0, "NoneChosen", false},
      {S::None, 4, "NoneChosen", false},    {S::None, -1, "NoneChosen", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    OnboardingAnalytics::SendAudience(c.segment, c.choice);
    EXPECT_EQ(Last().name, c.event);
    EXPECT_EQ(Text(Last(), "actionName"), "Tap");
    // Checks both directions: the parameter must be present where expected and absent elsewhere.
    EXPECT_EQ(Last().Find("PlayerNameType") != nullptr, c.nameType);
  }
}

}  // namespace
}  // namespace quillora
