// Every screen and overlay of the app, in every language of the localisation table, built
// headless as the app builds it: each visible text label lays out inside its rectangle (no
// word cut, no line past its edges, automatic sizing included), every character it shows has a
// glyph in the fonts, and no term the screens look up is missing. New screens are covered as
// soon as the screen registry names them.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/content_language.h"
#include "content/load_level_data.h"
#include "custom/custom_challenge_file.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "engine/text/font_face.h"
#include "game/card_text.h"
#include "game/game_result.h"
#include "game/game_screen.h"
#include "players/player_ui.h"
#include "settings/achievements/achievement_display.h"
#include "settings/achievements/achievements.h"
#include "startup/screen_registry.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "tests/support/node_boxes.h"
#include "tests/support/test_context.h"
#include "ui/fonts.h"

namespace quillora {
namespace {

using engine::Node;

// Room for rounding in the layout's sums.
constexpr float kSlack = 0.5f;

using testing::Box;
using testing::BoxOf;
using testing::PathOf;

struct Finding {
  std::string where;
  std::string what;
};

// Checks every active label below `node`.
int CheckLabels(const Node& node, const std::string& where, std::vector<Finding>& found) {
  if (!node.ActiveSelf()) return 0;
  int checked = 0;
  if (const auto* text = node.GetComponent<engine::Text>(); text && !text->GetText().empty()) {
    ++checked;
    const engine::TextLayout& layout = text->Layout();
    const glm::vec2 box = node.LocalRect().size;
    const std::string label = where + ": " + PathOf(node) + " \"" + text->GetText() + "\"";
    if (!layout.fits || layout.size.x > box.x + kSlack || layout.size.y > box.y + kSlack)
      found.push_back({label, "overflows: text " + std::to_string(layout.size.x) + " x " +
                                  std::to_string(layout.size.y) + " in " + std::to_string(box.x) +
                                  " x " + std::to_string(box.y)});
    for (const engine::LaidGlyph& glyph : layout.glyphs)
      if (glyph.face && glyph.glyph == 0) {
        const char32_t c = layout.characters[static_cast<size_t>(glyph.character)].codepoint;
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
        found.push_back({label, std::string("no glyph for ") + hex});
      }
  }
  for (const auto& child : node.Children()) checked += CheckLabels(*child, where, found);
  return checked;
}

class EveryScreenFits : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { Context::Uninstall(); }

  engine::Engine& eng() { return engine::Current(); }
  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }

  // Checks every label on screen; a place that shows none means the walk missed it.
  void CheckAll(const std::string& where) {
    int checked = 0;
    for (Node* root : screens().Roots()) checked += CheckLabels(*root, where, found);
    EXPECT_GT(checked, 0) << where << " shows no label";
  }
  void RunUntilScreenIsNot(const std::string& name, int maxFrames) {
    for (int i = 0; i < maxFrames && screens().ActiveScreenName() == name; ++i) eng().RunFrames(1);
  }
  void Press(Node& root, const std::string& name) {
    if (auto* button = root.FindComponent<engine::Button>(name)) button->Click();
  }

  // The game screen's card with the longest bodies this language ships, each timed: the
  // longest of all, the longest that keeps a last sentence for its banner, and the longest
  // trivia question with an answer. Every label fits (checked as everywhere), and the card's
  // parts neither overlap each other nor leave the card; the full-screen view fits too.
  // Four players with long names and the first pack.
  static void SetGroup() {
    GameData::Players() = {Models::Player("Alexandra"), Models::Player("Bartholomew"),
                           Models::Player("Chloé"), Models::Player("Dmitri")};
    // Stored too: the players screen lists the stored roster and lets the group on with it.
    PlayerService::SavePlayers(GameData::Players());
    GameData::SelectedCategories() = {GameData::Levels().front()};
  }
  void CheckLongestCards() {
    std::vector<Models::Challenge> shipped = ShippedChallenges();
    ASSERT_FALSE(shipped.empty()) << "no challenges shipped in " << GetParam();
    auto longest = [&](auto keep) -> std::optional<Models::Challenge> {
      std::optional<Models::Challenge> best;
      for (const auto& c : shipped)
        if (keep(c) && (!best || Characters(c.text) > Characters(best->text))) best = c;
      return best;
    };
    struct Case {
      const char* name;
      std::optional<Models::Challenge> challenge;
      bool banner;
    };
    const Case cases[] = {
        {"longest body", longest([](const Models::Challenge&) { return true; }), false},
        {"longest body with a last sentence", longest([](const Models::Challenge& c) {
           return c.type_id != Models::Challenge::kTriviaType &&
                  CardText::GetLastSentenceV2(c.text) != c.text;
         }),
         true},
        {"longest trivia question", longest([](const Models::Challenge& c) {
           return c.type_id == Models::Challenge::kTriviaType && !c.text_over.empty();
         }),
         true},
    };
    // The screens visited before may have changed the group (the players screen keeps its own).
    SetGroup();
    screens().LoadScreen(GameScreen::kName);
    eng().RunFrames(1);
    auto* screen = dynamic_cast<GameScreen*>(screens().CurrentScreen());
    ASSERT_NE(screen, nullptr);
    GameManager& game = screen->Game();
    for (const Case& c : cases) {
      if (!c.challenge) continue;
      const std::string where =
          "Card with the " + std::string(c.name) + " (" + std::to_string(c.challenge->id) + ")";
      // The turn is drawn (its spin button shows): a skip acts on it.
      RunUntil(
          [&] {
            return game.spinAvailable && !game.Card() && screen->Layout().spinButton->ActiveSelf();
          },
          30);
      game.currentChallenge = *c.challenge;
      game.currentChallenge.timer = 60;
      game.SkipWheelSpinning();
      RunUntil([&] { return game.Card() && game.Card()->GetTimer().TimerIsActive(); }, 10);
      eng().RunFor(1);  // the body's grow has settled
      GameResult* card = game.Card();
      ASSERT_NE(card, nullptr) << where;
      if (c.banner) {
        EXPECT_TRUE(card->LastSentenceBannerShown() || card->TriviaBannerShown()) << where;
      }
      CheckAll(where);
      CheckCardParts(*card->Root(), where);
      card->DoFullScreen(DeviceOrientation::LandscapeLeft);
      CheckAll(where + ", full screen");
      card->DoExitFullScreen();
      card->GetTimer().Skip();
      card->Done();
      RunUntil([&] { return !game.Card() || !game.Card()->Shown(); }, 30);
    }
  }

  // Every pack tile, picked (its check shown) and with the badges its pack has: the icon, the
  // check, the title, the description and the badges lie inside the tile and apart.
  void CheckPackTiles(Node& root, const std::string& where) {
    int tiles = 0, badges = 0;
    Node* list = root.Find("List");
    ASSERT_NE(list, nullptr) << where;
    std::vector<Node*> shown;
    std::function<void(Node&)> walk = [&](Node& node) {
      if (node.Name().rfind("Cat_", 0) == 0 && node.ActiveSelf()) shown.push_back(&node);
      for (const auto& child : node.Children()) walk(*child);
    };
    walk(*list);
    for (Node* tile : shown) {
      ++tiles;
      Node* light = tile->Find("ActiveLight");
      ASSERT_NE(light, nullptr);
      light->SetActive(true);
      const Node* card = tile->Find("Card");
      const Box inside = BoxOf(*card);
      std::vector<std::pair<std::string, Box>> parts;
      for (const char* name :
           {"Icon", "ActiveLight", "Title", "Description", "New", "TwoPlayers"}) {
        const Node* node = tile->Find(name);
        if (!node || !node->ActiveInHierarchy()) continue;
        badges += name == std::string_view("New") || name == std::string_view("TwoPlayers");
        parts.push_back({name, BoxOf(*node)});
      }
      const std::string at = where + ": " + tile->Name();
      for (size_t i = 0; i < parts.size(); ++i) {
        const Box& a = parts[i].second;
        if (!a.Inside(inside, kSlack)) found.push_back({at, parts[i].first + " leaves the tile"});
        for (size_t j = i + 1; j < parts.size(); ++j)
          // The check is a sticker on the icon's corner; everything else stands apart.
          if (!(parts[i].first == "Icon" && parts[j].first == "ActiveLight") &&
              a.Overlaps(parts[j].second, kSlack))
            found.push_back({at, parts[i].first + " overlaps " + parts[j].first});
      }
    }
    EXPECT_GT(tiles, 0) << where;
    EXPECT_GE(badges, 2) << where << ": no tile shows a badge (the shipped packs have some)";
  }

  // The visible parts of a card, pairwise apart and inside the card's panel.
  void CheckCardParts(const Node& card, const std::string& where) {
    const Node* panel = card.Find("Panel");
    ASSERT_NE(panel, nullptr);
    const Box inside = BoxOf(*panel);
    std::vector<std::pair<std::string, Box>> parts;
    for (const char* name : {"Title", "IconBack", "Challenge", "BannerBottom", "TriviaBanner",
                             "Timer", "LikeDislike", "FullScreenButton"}) {
      const Node* node = card.Find(name);
      if (!node || !node->ActiveInHierarchy()) continue;
      if (name == std::string_view("Title") &&
          node->GetComponent<engine::Text>()->GetText().empty())
        continue;
      parts.push_back({name, BoxOf(*node)});
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      const Box& a = parts[i].second;
      if (a.min.x < inside.min.x - kSlack || a.min.y < inside.min.y - kSlack ||
          a.max.x > inside.max.x + kSlack || a.max.y > inside.max.y + kSlack)
        found.push_back({where, parts[i].first + " leaves the card"});
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const Box& b = parts[j].second;
        if (a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack &&
            a.min.y < b.max.y - kSlack && b.min.y < a.max.y - kSlack)
          found.push_back({where, parts[i].first + " overlaps " + parts[j].first});
      }
    }
  }
  void RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += GameClock::kHeadlessStep) eng().RunFrames(1);
  }
  static size_t Characters(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
  }
  // Every challenge of the shipped content tree in this run's content language.
  static std::vector<Models::Challenge> ShippedChallenges() {
    std::vector<Models::Challenge> all;
    const std::filesystem::path folder = std::filesystem::path(QUILLORA_CONTENT_ROOT_DIR) /
                                         "v2/challenges/kv" / ContentLanguage::Code();
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
      std::ifstream in(file.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      auto reply = Models::ReadJson<ChallengeResponse>(text, Models::ReadMode::Exact);
      if (reply.value && reply.value->challenges)
        for (auto& c : *reply.value->challenges) all.push_back(std::move(c));
    }
    return all;
  }

  std::vector<Finding> found;
};

TEST_P(EveryScreenFits, InItsLanguage) {
  testing::TempFolder data;
  testing::TestContextOptions options;
  options.language = GetParam();
  testing::InstallTestContext(data.Path(), options);
  ASSERT_EQ(Context::Current().Localization().CurrentLanguage(), GetParam());
  ui::fonts::Register();
  RegisterScreens(screens());

  // The startup on the shipped content tree, as a first start would run it.
  screens().LoadScreen("Loader");
  eng().RunFrames(30);
  CheckAll("Loader");
  // A first start shows the onboarding: each of its pages is checked on the way through.
  for (int i = 0; i < 1200 && screens().ActiveScreenName() == "Loader"; ++i) {
    eng().RunFrames(1);
    Node* onboarding = screens().CurrentScreen()->Root().Find("OnboardingSegment");
    if (!onboarding || !onboarding->ActiveInHierarchy()) continue;
    eng().RunFor(1);
    CheckAll("Onboarding segment page");
    Press(*onboarding, "Friends");
    eng().RunFor(1);
    CheckAll("Onboarding survey page");
    Press(*onboarding->Find("GroupQuestion"), "Survey1Choice0");
    Press(*onboarding->Find("MoodQuestion"), "Survey2Choice3");
    Press(*onboarding, "Continue");
    eng().RunFor(3);
    eng().RunFor(PlayerUI::kConfigWaitSeconds);  // no configuration service in this test
    CheckAll("Onboarding player page");
    for (const char* name : {"Alexandra", "Bartholomew"}) {
      auto* input = engine::TextInput::Focused();
      ASSERT_NE(input, nullptr);
      input->Focus();
      input->Type(name);
      input->EndEdit();
      Press(*onboarding->Find("PlayerPage"), "AddPlayer");
      eng().RunFor(1);
    }
    CheckAll("Onboarding player page with players");
    Press(*onboarding->Find("PlayerPage"), "Play");
    break;
  }
  RunUntilScreenIsNot("Loader", 1200);
  ASSERT_NE(screens().ActiveScreenName(), "Loader") << "the startup did not finish";
  ASSERT_FALSE(GameData::Levels().empty());
  SetGroup();

  for (const std::string& name : screens().ScreenNames()) {
    if (name == "Loader") continue;
    screens().LoadScreen(name);
    eng().RunFor(3);
    CheckAll(name);
    if (name == "Level") CheckPackTiles(screens().CurrentScreen()->Root(), name);
  }

  // The overlays over the pack screen, and the states they change into. The players screen
  // lets the group on once its roster is listed (it gives the configuration 10 s first).
  eng().RunFor(PlayerUI::kConfigWaitSeconds);
  ASSERT_TRUE(screens().LoadScreen("Level"));
  eng().RunFrames(2);
  for (const std::string& name : screens().OverlayNames()) {
    Node* overlay = screens().OpenOverlay(name);
    ASSERT_NE(overlay, nullptr) << name;
    eng().RunFor(1);
    CheckAll(name);
    if (name == "Settings") {
      Press(*overlay, "LanguageButton");
      CheckAll("Settings language list");
      for (const std::string& language : Context::Current().Localization().Languages()) {
        if (language == GetParam()) continue;
        Press(*overlay, "Lang_" + language);
        CheckAll("Settings confirmation for " + language);
        Press(*overlay, "BtnCancelChangeLanguage");
      }
    }
    if (name == "OwnChallenge") {
      // With the group's challenges listed, and one of them in the editor.
      screens().CloseOverlay(name);
      eng().RunFrames(2);
      ASSERT_TRUE(CustomChallengeFile::Save(
          {{"<b>{Player1}</b> and <b>{Player2}</b> swap glasses, then both take {sips}.", 111111,
            1},
           {"Everybody who laughed at the last card drinks.", 222222, 0}}));
      overlay = screens().OpenOverlay(name);
      ASSERT_NE(overlay, nullptr);
      eng().RunFor(1);
      CheckAll("OwnChallenge list");
      Node* row = overlay->Find("111111");
      ASSERT_NE(row, nullptr);
      Press(*row, "Text");
      ASSERT_TRUE(overlay->Find("Edition")->ActiveSelf());
      CheckAll("OwnChallenge editor");
    }
    if (name == "Achievements") {
      auto* display = overlay->GetComponent<AchievementDisplay>();
      ASSERT_NE(display, nullptr);
      const auto& list = Achievements::achievements();
      for (const auto* achievement : {&list.front(), &list.back()})
        if (Node* tile = display->Container()->Find(achievement->id)) {
          display->ShowTooltip(*tile, *achievement);
          CheckAll("Achievements tooltip " + achievement->id);
        }
    }
    screens().CloseOverlay(name);
    eng().RunFrames(2);
  }

  CheckLongestCards();

  for (const Finding& f : found) ADD_FAILURE() << f.where << ": " << f.what;
  for (const std::string& line : Context::Current().Logger().Lines())
    EXPECT_EQ(line.find("Key not found"), std::string::npos) << line;
}

// Every language of the shipped localisation table.
std::vector<std::string> TableLanguages() {
  testing::TempFolder data;
  testing::InstallTestContext(data.Path());
  std::vector<std::string> languages = Context::Current().Localization().Languages();
  Context::Uninstall();
  return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreenFits, ::testing::ValuesIn(TableLanguages()),
                         [](const auto& language) { return language.param; });

}  // namespace
}  // namespace quillora
