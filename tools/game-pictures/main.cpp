// quillora-game-pictures [FOLDER [LANGUAGE]]: draws the game screen's states offscreen and
// writes one PNG per state into FOLDER (default: a "quillora-game-pictures" folder in the temp
// folder), in LANGUAGE (default English), ending with the longest timed card the build's
// content tree ships in that language.
// The game runs in virtual time between pictures; only the pictures are drawn.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "analytics/ua_manager.h"
#include "app/game_window.h"
#include "app/window_device.h"
#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "content/content_language.h"
#include "content/load_level_data.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "game/game_over.h"
#include "game/game_result.h"
#include "game/game_screen.h"
#include "platform/context.h"
#include "platform/http/image_decoder.h"
#include "platform/recording_analytics_service.h"
#include "storage/game_data.h"
#include "ui/fonts.h"

using namespace quillora;

namespace {

Models::Challenge Card(int id, std::string text, int timer = 0, int type = 1, std::string over = {},
                       std::string title = {}) {
  Models::Challenge c;
  c.id = id;
  c.text = std::move(text);
  c.timer = timer;
  c.type_id = type;
  c.text_over = std::move(over);
  c.title = std::move(title);
  c.liked = 640;
  c.disliked = 90;
  return c;
}

PictureRef Icon(const char* name) {
  auto bytes = Context::Current().Resources().Icon(name);
  std::string error;
  return bytes ? DecodeImage(*bytes, &error) : nullptr;
}

void Packs() {
  Models::Category party;
  party.main_category = 50;
  party.name = "Classic";
  party.free = true;
  party.sprite = Icon("pack_classic");
  party._color = {0x5C / 255.0f, 0x8D / 255.0f, 0x28 / 255.0f, 1};
  party.challenges = {Card(50001,
                           "{Player1}, tell the group your most embarrassing moment. "
                           "Refuse and take {sips} strike(s).")};
  Models::Category brain = party;
  brain.main_category = 61;
  brain.name = "Brain Freeze";
  brain.sprite = Icon("pack_brain_freeze");
  brain._color = {0x1E / 255.0f, 0x88 / 255.0f, 0xE5 / 255.0f, 1};
  GameData::Levels() = {party, brain};
  GameData::SelectedCategories() = GameData::Levels();
}

void Roster(int n) {
  static const char* kNames[] = {"Alex",  "Billie", "Camille", "Dario", "Elif",
                                 "Farah", "Gus",    "Hana",    "Ivo",   "Jade"};
  GameData::Players().clear();
  for (int i = 0; i < n; ++i) GameData::Players().emplace_back(kNames[i]);
}

// The timed challenge with the longest text in the content tree's current language.
std::optional<Models::Challenge> LongestTimedCard() {
  std::optional<Models::Challenge> best;
  const std::filesystem::path folder = std::filesystem::path(QUILLORA_CONTENT_ROOT_DIR) /
                                       "v2/challenges/kv" / ContentLanguage::Code();
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
    std::ifstream in(file.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto reply = Models::ReadJson<ChallengeResponse>(text, Models::ReadMode::Exact);
    if (!reply.value || !reply.value->challenges) continue;
    for (const auto& c : *reply.value->challenges)
      if (c.timer > 0 && (!best || c.text.size() > best->text.size())) best = c;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      argc > 1 ? argv[1]
               : (std::filesystem::temp_directory_path() / "quillora-game-pictures").string();
  std::filesystem::create_directories(folder);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // A data folder of this run's own.
  std::string data =
      (std::filesystem::temp_directory_path() / "quillora-game-pictures-XXXXXX").string();
  if (!mkdtemp(data.data())) {
    std::fprintf(stderr, "quillora-game-pictures: no temporary data folder\n");
    return 1;
  }
  Context::Parts parts;
  parts.settings.dataDir = data;
  // The tool lives deeper in the build tree than the app, so the app's way of finding its
  // assets from the executable's folder misses them: without fonts and the localisation
  // table every label would be drawn empty. The build's assets, unless told otherwise.
  const char* assets = std::getenv("QUILLORA_ASSETS_DIR");
  parts.settings.assetsDir = assets && *assets ? assets : QUILLORA_ASSETS_DIR;
  if (!std::filesystem::exists(parts.settings.assetsDir + "/fonts/Inter-Regular.otf")) {
    std::fprintf(stderr, "quillora-game-pictures: no fonts in %s/fonts\n",
                 parts.settings.assetsDir.c_str());
    return 1;
  }
  parts.settings.seed = 7;
  if (argc > 2) parts.settings.language = argv[2];
  parts.device = std::make_unique<app::WindowDevice>(QUILLORA_APP_VERSION);
  Context::Install(std::make_unique<Context>(std::move(parts)));
  Context& ctx = Context::Current();
  UAManager::SetService(std::make_unique<RecordingAnalyticsService>());
  RemoteServicesManager::LoadRemoteConfigJsonInProject();
  WheelColorData::Init();
  ui::fonts::Register();
  Packs();

  app::GameWindow window(ctx);
  app::WindowOptions options;
  options.samples = 0;
  std::string error;
  if (!window.Open(options, false, &error)) {
    std::fprintf(stderr, "quillora-game-pictures: %s\n", error.c_str());
    return 1;
  }
  engine::Engine& engine = engine::Current();
  auto& screens = engine::ScreenManager::Current();
  RegisterGameScreen(screens);
  int written = 0;
  auto shot = [&](const std::string& name) {
    // Twice: a glyph atlas that filled up during the first drawing starts afresh for the second.
    window.Draw();
    window.Draw();
    const std::string path = folder + "/" + name + ".png";
    if (window.SavePng(path)) {
      std::printf("%s\n", path.c_str());
      ++written;
    }
  };
  auto run = [&](double seconds) { engine.RunFor(seconds); };
  auto until = [&](const std::function<bool()>& done, double limit = 30) {
    for (double t = 0; t < limit && !done(); t += GameClock::kHeadlessStep) engine.RunFrames(1);
  };
  auto open = [&](int players) -> GameScreen& {
    Roster(players);
    screens.LoadScreen(GameScreen::kName);
    engine.RunFrames(1);
    GameScreen& s = *dynamic_cast<GameScreen*>(screens.CurrentScreen());
    until([&] { return s.Game().spinAvailable && s.Layout().spinButton->ActiveSelf(); });
    run(2.0);  // the pack colours settle
    return s;
  };

  for (int players : {2, 10}) {
    open(players);
    shot("wheel-rest-" + std::to_string(players) + "-players");
  }
  GameScreen& s = open(5);
  if (std::getenv("QUILLORA_PICTURES_DEBUG"))
    for (const auto& child : s.Layout().wheelLabels->Children()) {
      auto* t = child->GetComponent<engine::Text>();
      std::printf("label %s active %d pos %.0f,%.0f scale %.2f size %.1f\n", t->GetText().c_str(),
                  child->ActiveSelf(), child->AnchoredPosition().x, child->AnchoredPosition().y,
                  child->LocalScale().x, t->FontSize());
    }
  shot("wheel-rest-5-players");
  GameManager& game = s.Game();
  s.Layout().spinButton->GetComponent<engine::Button>()->Click();
  run(1.6);
  shot("wheel-mid-spin");
  until([&] { return s.Wheel().ActivePiece() != nullptr && s.Wheel().ParticleCount() > 0; });
  run(0.7);
  shot("wheel-close-up");
  run(1.4);  // the name is in, the ending effect half-way
  shot("name-and-ending-effect");
  until([&] { return game.Card() && game.Card()->DoneShown(); });
  run(0.4);
  shot("card-last-sentence");

  // As players would: Done on the card, then, once the game took the card as done (a bottom
  // banner may hold it a while) and the next turn is ready, the next card.
  auto showCard = [&](Models::Challenge challenge, const std::string& name, double settle) {
    const int completed = GameData::QuestionDone();
    game.Card()->Done();
    until([&] { return GameData::QuestionDone() > completed && game.spinAvailable; });
    run(1.0);
    game.currentChallenge = std::move(challenge);
    game.SkipWheelSpinning();
    run(0.3 + settle);
    shot(name);
  };
  showCard(
      Card(61001, "{Player1}, how many hearts does an octopus have?", 0, 19, "Three", "Quick quiz"),
      "card-trivia", 2.2);
  game.Card()->Trivia().ClickShowAnswer();
  run(0.3);
  shot("card-trivia-answer");
  showCard(Card(50031,
                "{Player1}, name ten animals that live in the sea before the time is "
                "up. Miss and take {sips} strike(s).",
                30),
           "card-timer", 2.0);
  game.Card()->GetTimer().Click();
  run(3.4);
  shot("card-timer-running");
  game.Card()->DoFullScreen(DeviceOrientation::LandscapeLeft);
  run(1.2);  // a bottom banner leaves the full-screen card
  shot("card-full-screen");
  game.Card()->DoExitFullScreen();
  if (auto longest = LongestTimedCard()) showCard(*longest, "card-timer-longest", 2.0);

  // The group's own challenge: its own look, no pack and no votes.
  {
    Models::Challenge own;
    own.text = "<b>{Player1}</b> sings a song of their choice. Take {sips} strike(s).";
    own.own = true;
    const int completed = GameData::QuestionDone();
    game.Card()->Done();
    until([&] { return GameData::QuestionDone() > completed && game.spinAvailable; });
    run(1.0);
    game.currentChallenge = own;
    game.currentCategory = nullptr;  // as the turn that draws it leaves it
    game.SkipWheelSpinning();
    run(2.3);
    shot("card-own-challenge");
  }

  // Both game-over panels for the totals in `screen`'s score lines.
  auto gameOvers = [&](GameScreen& screen, const std::string& suffix) {
    screen.Game().GameOver();  // the classic panel, by default
    run(1.5);
    shot("game-over-classic" + suffix);
    if (engine::Node* panel = screens.CurrentScreen()->Overlays().back()) panel->Destroy();
    run(0.1);
    engine::Node* list = screens.AddOverlay(*screen.Layout().gameOverListTemplate.Get());
    list->SetActive(true);
    GameOverManager manager(*list);
    manager.Show(screen.Game().results);
    run(2.5);
    shot("game-over-list" + suffix);
  };
  // A finished evening's totals.
  int strike = 17;
  for (auto& r : game.results) r.strike = (strike = (strike * 7 + 3) % 23);
  gameOvers(s, "");
  // Ten players, totals level in pairs: both panels open on the winner, level ones share a place.
  GameScreen& big = open(10);
  int k = 0;
  for (auto& r : big.Game().results) r.strike = 20 - (k++ / 2) * 3;
  gameOvers(big, "-10-players");

  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  std::printf("%d pictures in %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
