/*
 * Builds a small, known game and drives it frame by frame. SetUp fills the shared GameData with
 * packs and players and registers the game screen; OpenGame then loads that screen, and the
 * waiting helpers advance frames until a condition holds. All time limits are read from the
 * context's clock, so they count game time. A test that needs another roster sets it before
 * opening the screen.
 */
#include "tests/game/game_screen_fixture.h"

#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "engine/scene/button.h"

namespace quillora::testing {
namespace {

Models::Challenge Card(int id, std::string text, int timer = 0, int type = 1,
                       std::string over = {}) {
  Models::Challenge c;
  c.id = id;
  c.text = std::move(text);
  c.timer = timer;
  c.type_id = type;
  c.text_over = std::move(over);
  c.liked = 300;
  c.disliked = 100;
  return c;
}

// Ids run from firstId to firstId + 39, so packs starting at 12000 and 14000 never share one.
// Indexes 0, 3, up to 39 give 14 group cards; the other 26 name two players.
Models::Category Pack(int number, std::string name, int firstId) {
  Models::Category pack;
  pack.main_category = number;
  pack.name = std::move(name);
  pack.free = true;
  for (int i = 0; i < 40; ++i) {
    const int id = firstId + i;
    if (i % 3 == 0)
      pack.challenges.push_back(Card(id, "Everybody takes {sips} strike(s). Cheers!"));
    else
      pack.challenges.push_back(
          Card(id, "{Player1}, tell {Player2} a secret. Or take {sips} strike(s)."));
  }
  return pack;
}

}  // namespace

void GameScreenTest::SetUp() {
  ContextTest::SetUp();
  PrepareGame();
}

void GameScreenTest::PrepareGame() {
  auto service = std::make_unique<RecordingAnalyticsService>(&ctx().Clock());
  // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The fixture
  // only borrows the service afterwards.
  _analytics = service.get();
  UAManager::SetService(std::move(service));
  RemoteServicesManager::LoadRemoteConfigJsonInProject();
  WheelColorData::Init();
  GameData::Levels() = {Pack(12, "Party", 12000), Pack(14, "Wild", 14000)};
  GameData::SelectedCategories() = GameData::Levels();
  GameData::BackupChallenges() = {Card(999, "{Player1} sings. Or takes {sips} strike(s).")};
  SetRoster(5);
  RegisterGameScreen(engine::ScreenManager::Current());
}

void GameScreenTest::TearDown() {
  ContextTest::TearDown();
}

void GameScreenTest::SetRoster(int players) {
  static const char* kNames[] = {"Anna", "Ben", "Cleo", "Dan",  "Eva",
                                 "Finn", "Gia", "Hugo", "Ines", "Jon"};
  // Clearing first lets a test replace the default five players. The count must not exceed the ten
  // names above.
  GameData::Players().clear();
  for (int i = 0; i < players; ++i) GameData::Players().emplace_back(kNames[i]);
}

GameScreen& GameScreenTest::OpenGame() {
  engine::ScreenManager::Current().LoadScreen(GameScreen::kName);
  Frames(1);
  return *Screen();
}

GameScreen* GameScreenTest::Screen() const {
  return dynamic_cast<GameScreen*>(engine::ScreenManager::Current().CurrentScreen());
}

bool GameScreenTest::RunUntil(const std::function<bool()>& done, double limit) {
  const double end = ctx().Clock().Time() + limit;
  // The condition is tested before the clock, so one that already holds returns true without
  // running a frame.
  while (!done()) {
    if (ctx().Clock().Time() > end) return false;
    Frames(1);
  }
  return true;
}

bool GameScreenTest::UntilSpinReady(double limit) {
  return RunUntil(
      [this] {
        GameScreen* s = Screen();
        if (!s || !s->Game().spinAvailable) return false;
        auto* button = s->Layout().spinButton->GetComponent<engine::Button>();
        return s->Layout().spinButton->ActiveInHierarchy() && button->IsPressable();
      },
      limit);
}

int GameScreenTest::PlayUntilGameOver(AutoplayOptions options, double limit) {
  GameAutoplay autoplay(options);
  int completed = 0;
  GameScreen& screen = *Screen();
  const double end = ctx().Clock().Time() + limit;
  while (!screen.Game().ClassicGameOver() && !screen.Game().ListGameOver()) {
    if (ctx().Clock().Time() > end) break;
    const int before = GameData::QuestionDone();
    autoplay.Step(screen);
    Frames(1);
    // A change in either direction counts, so the counter's return to 0 adds one as well. On a
    // time-out the cards completed so far are returned and no failure is raised.
    if (GameData::QuestionDone() != before) ++completed;
  }
  return completed;
}

std::vector<std::string> GameScreenTest::Events() const {
  std::vector<std::string> list;
  for (const auto& e : _analytics->events) {
    // Stays empty when the event has no actionName or it isn't a string, giving "Name/".
    std::string action;
    if (const AnalyticsValue* value = e.Find("actionName"))
      if (auto* text = std::get_if<std::string>(value)) action = *text;
    list.push_back(e.name + "/" + action);
  }
  return list;
}

}  // namespace quillora::testing
