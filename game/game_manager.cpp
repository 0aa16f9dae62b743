/*
 * Runs the turns of the game screen. PrepareNext fixes the player, pack and challenge before the
 * wheel moves, so the spin just reveals them. Spin or SkipWheelSpinning then fills the card's
 * text, scores the sips and starts EndSpin, which names the player, moves the wheel out and shows
 * the card. The card calls Done, which prepares the next turn or ends the game. _beat tells which
 * stage is running, and taps wait in _taps until a stage can answer them. The timed parts are
 * coroutines in _steps and touch this object, so OnDestroy stops them first.
 */
#include "game/game_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "analytics/event_manager.h"
#include "analytics/game_parameters.h"
#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "engine/engine.h"
#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/panel.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "feedback/bottom_banner_manager.h"
#include "game/game_over.h"
#include "game/game_result.h"
#include "game/layout/layout_kit.h"
#include "game/string_replacer.h"
#include "game/wheel_ending_manager.h"
#include "platform/context.h"
#include "platform/text/utf8_text.h"
#include "storage/game_data.h"
#include "storage/game_statistics.h"
#include "storage/sound.h"
#include "storage/text_lookup.h"
#include "storage/vibration.h"
#include "ui/player_avatar.h"
#include "wheel/wheel_builder.h"
#include "wheel/wheel_controller.h"
#include "wheel/wheel_fast_forward_manager.h"

namespace quillora {
namespace {

// Set once the unit's rule has been shown at a first game.
constexpr const char* kRuleNoteShownKey = "UnitRuleShown";
namespace nt = engine::node_tweens;
using engine::Node;
// The manager constructed last; this pointer does not own it.
GameManager* g_instance = nullptr;

Log& Logger() {
  return Context::Current().Logger();
}

std::string Trim(std::string text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  // A text of blanks alone ends here, so the length below is computed from two real positions: "
  // Ann " has first 2 and last 4, which gives 3 characters.
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  // The search goes on behind the inserted text, so a replacement that contains `what` is not
  // replaced again. `what` must not be empty, since an empty one is found at every position and
  // the loop would not end.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

engine::Color ToColor(const engine::Color& c) {
  return c;
}

// A null node is let through, so callers can pass the result of a lookup or a reference whose node
// is gone.
void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

void SetActive(const engine::NodeRef& node, bool active) {
  SetActive(node.Get(), active);
}

void SetPressable(const engine::NodeRef& ref, bool pressable) {
  Node* node = ref.Get();
  if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr)
    button->interactable = pressable;
}

// Presses of `ref`'s button call `action`, while the node lives.
void OnClick(const engine::NodeRef& ref, std::function<void()> action) {
  if (Node* node = ref.Get()) layout::OnClick(*node, {}, std::move(action));
}

}  // namespace

GameManager::GameManager(Parts parts) : _parts(std::move(parts)) {
  g_instance = this;
  EnableFullScreen = RemoteServicesManager::GetRemoteBool("EnableFullScreen", false);
}

GameManager::~GameManager() {
  OnDestroy();
  // Another manager may have taken the place already; its pointer must not be cleared by the older
  // one's end.
  if (g_instance == this) g_instance = nullptr;
}

GameManager* GameManager::Instance() {
  return g_instance;
}

GameResult* GameManager::Card() const {
  Node* root = _card.Get();
  return root ? root->GetComponent<GameResult>() : nullptr;
}

void GameManager::OnDestroy() {
  // The destructor calls this as well, so the flag lets an earlier explicit call do the work once.
  if (_destroyed) return;
  _destroyed = true;
  // A waiting EndSpin or SetCategoryColor would otherwise resume and use the layout and wheel
  // while they are being taken down.
  _steps.StopSteps();
  // The card goes first, while the screen parts it uses are still there.
  if (Node* card = _card.Get()) card->Destroy();
  if (!Context::HasCurrent()) return;  // the whole context is going
  Logger().Write("On Destroy");
  // KillAll is asked of the engine's whole tween set, not of this screen's tweens alone.
  if (Context::Current().HasState<engine::Engine>()) engine::Current().Tweens().KillAll();
}

void GameManager::Open() {
  GameScreenLayout& l = *_parts.layout;
  UAManager::SendCustomEvent(
      "Gameplay", GameParameters::With({{"actionName", "Open"}}, GameParameters::GameParameters()));
  const std::string json = RemoteServicesManager::GetRemoteJson("GameplayConfig");
  // A blank config and one that cannot be read both end in default settings, so the code below can
  // use GameplaySettings without a check.
  if (json == "{}") {
    Logger().Write("GameplayConfig : Json is blank");
    GameplaySettings = {};
  } else if (auto read = Models::GameSettings::FromJson(json)) {
    GameplaySettings = *read;
  } else {
    GameplaySettings = {};
  }
  std::string at = "custom challenge at: ";
  for (int n : GameplaySettings.CustomChallengeAt) at += std::to_string(n) + ",";
  Logger().Write(at);
  if (_parts.selector) {
    // The card numbers go in before the first draw, which compares its own number with them.
    _parts.selector->SetCustomChallengeAt(GameplaySettings.CustomChallengeAt);
    _parts.selector->Open();
  }
  if (_parts.endings) _parts.endings->Open();

  const std::string group = GameData::AllPlayerText();
  players.clear();
  results.clear();
  std::vector<std::string> roster;
  for (const auto& p : GameData::Players()) roster.push_back(p.name);
  // `players` is the roster with the group as its last entry, and `results` has one row per entry
  // in the same order. GetSelectedPlayer uses one index for both, so they have to be filled
  // together.
  players = roster;
  players.push_back(group);
  for (const auto& name : players) results.push_back({name, 0, 0});

  colorSets = {l.firstColorSet};
  if (_parts.builder) {
    _parts.builder->colorSet0 = colorSets.front();
    _parts.builder->allPlayerText = group;
    _parts.builder->InstantWheel(WheelBuilder::ComposeLabels(roster, group));
  }

  const int size = static_cast<int>(roster.size());
  // The size leaves out the group's entry. If BigGroupPlayer were 8, a roster of 8 would get the
  // crowded length and one of 7 the normal length.
  maxQuestion = size >= GameplaySettings.BigGroupPlayer ? GameplaySettings.GameDurationCrowded
                                                        : GameplaySettings.GameDuration;
  Logger().Write(fmt::format("Max question : {0}", maxQuestion));

  // Open draws no turn, so the spin button stays hidden until PrepareNext has something to spin
  // for.
  SetActive(l.spinButton, false);
  SetActive(l.packLabel, false);
  for (auto [ref, enabled] : {std::pair{l.speedButton, GameplaySettings.FastForwardEnable},
                              std::pair{l.skipButton, GameplaySettings.SkipWheelEnable}}) {
    Node* button = ref.Get();
    if (!button) continue;
    // The scale starts at 0 even for a button that is switched off; an enabled one grows to full
    // size after a second.
    button->SetLocalScale(0.0f);
    button->SetActive(enabled);
    if (enabled) nt::Scale(*button, 1.0f, 0.4).SetEase(engine::Ease::InBounce).SetDelay(1);
  }
  ShowRuleNoteOnce();
  OnClick(l.spinButton, [this] { Spin(); });
  OnClick(l.backButton, [this] { Back(); });
  OnClick(l.settingsButton, [this] { Settings(); });
  if (_parts.speed) {
    WheelFastForwardManager* speed = _parts.speed;
    OnClick(l.speedButton, [speed] { speed->ClickChangeFastForward(); });
    speed->spinAvailable = [this] { return spinAvailable; };
    speed->RefreshDisplay();
  }
  OnClick(l.hurryCatcher, [this] { Hurry(); });
  // Taps that the wheel could not answer yet are offered again when it reports that it can be
  // hurried.
  if (_parts.wheel) _parts.wheel->onHurryable = [this] { ApplyTaps(); };
  if (_parts.skip) {
    WheelSkipManager* skip = _parts.skip;
    skip->skipWheelSpinning = [this] { SkipWheelSpinning(); };
    OnClick(l.skipButton, [skip] { skip->SkipWheelSpin(); });
  }
}

void GameManager::PrepareNext() {
  // The player comes first because the choice between group and single player decides which
  // challenges suit the turn.
  currentPlayer = GetSelectedPlayer();
  const bool group = IsGroupTurn();
  currentCategory = _parts.selector ? _parts.selector->NextCategory() : nullptr;
  // Emptied before the draw, so a draw that finds nothing leaves a blank challenge and not last
  // turn's.
  currentChallenge = {};
  if (currentCategory && _parts.selector)
    if (auto drawn = _parts.selector->NextChallenge(*currentCategory, group))
      currentChallenge = std::move(*drawn);
  // The group's own challenge belongs to no pack: it wears no pack's look and names none.
  if (currentChallenge.own) currentCategory = nullptr;
  // Opens the way for SkipWheelSpinning, which refuses to run without a drawn turn.
  _turnDrawn = true;
  _steps.Start(SetCategoryColor(currentCategory));
  SendWheel("Open");
  GameScreenLayout& l = *_parts.layout;
  SetActive(l.spinButton, true);
  if (Node* spin = l.spinButton.Get()) {
    // Spin shrinks the button to 0 and blocks its presses, so scale and press state are both
    // restored for the new turn.
    spin->SetLocalScale(1.0f);
    SetPressable(l.spinButton, true);
  }
}

bool GameManager::IsGroupTurn() const {
  return currentPlayer == GameData::AllPlayerText();
}

std::string GameManager::GetSelectedPlayer() {
  if (players.empty()) return {};
  // `results` has a row whenever `players` has an entry, as Open fills both, so front() is valid
  // after the check above.
  int hi = 0, lo = results.front().nbr;
  for (const auto& r : results) {
    hi = std::max(hi, r.nbr);
    lo = std::min(lo, r.nbr);
  }
  Random& rng = Context::Current().Rng();
  const int n = static_cast<int>(players.size());
  int i = rng.Range(0, n);
  // Evens out the turns: with counts 3, 1 and 2 the gap is 2, so the draw repeats until it hits
  // the entry with 1. The loop can end because `lo` was taken from these same rows. With a gap of
  // 0 or 1 the first draw stands, and the group takes part like a single player.
  if (hi - lo >= 2)
    while (results[static_cast<size_t>(i)].nbr != lo) i = rng.Range(0, n);
  const std::string& name = players[static_cast<size_t>(i)];
  for (auto& r : results)
    if (r.name == name) ++r.nbr;
  Logger().Write("selected Player : " + name);
  return name;
}

void GameManager::SendWheel(const char* action) {
  UAManager::SendCustomEvent("Wheel",
                             {{"actionName", action},
                              {"WheelAction", GetWheelActionString()},
                              {"PackSelectionType", GameParameters::PackSelectionTypeName()}});
}

void GameManager::ShowRuleNoteOnce() {
  PreferenceStore& prefs = Context::Current().Prefs();
  if (prefs.GetInt(kRuleNoteShownKey, 0) != 0) return;
  Node* note = _parts.layout->ruleNote.Get();
  // Without a note node the key is not written, so a later game can still show the rule.
  if (!note) return;
  // The soft rule is the group's forfeit; a sip is only a sip, and water counts too.
  std::string text = TextLookup::GetText("Game/Strike rule");
  if (!GameData::Soft()) text += "\n" + TextLookup::GetText("Game/Own pace");
  layout::SetText(*note, "Text", text);
  note->SetActive(true);
  prefs.SetInt(kRuleNoteShownKey, 1);
}

void GameManager::Spin() {
  // Stays false from the start of a spin until Done, so a second press cannot start another spin
  // in the same turn.
  if (!spinAvailable) return;
  GameScreenLayout& l = *_parts.layout;
  // The callback holds a reference that can be checked, not a bare pointer, because the note may
  // be gone when the fade ends.
  if (Node* note = l.ruleNote.Get(); note && note->ActiveSelf())
    nt::Fade(*note, 0, 0.3).OnComplete([ref = l.ruleNote] { SetActive(ref, false); });
  SetPressable(l.spinButton, false);
  UAManager::SendCustomEvent(
      "Challenge",
      GameParameters::With({{"actionName", "Spin"}},
                           GameParameters::CardParameters(currentChallenge, currentCategory)));
  SendWheel("Spin");
  if (GameplaySettings.FastForwardEnable) {
    const char* speed = "";
    if (_parts.speed) speed = _parts.speed->isNormalSpeed ? "Speed1x" : "Speedup2x";
    SendWheel(speed);
  }
  ShowHideWheelSkip(false);
  ShowHideFastForward(false);
  spinAvailable = false;
  // The turn is used up by the spin; a skip pressed afterwards would score it and show its card a
  // second time.
  _turnDrawn = false;
  // Starting the Spin beat also clears _toCard, so a jump made in the last turn does not shorten
  // this one.
  SetBeat(Beat::Spin);
  if (Node* spin = l.spinButton.Get())
    nt::Scale(*spin, 0.0f, 0.4).SetEase(engine::Ease::InBounce).OnComplete([ref = l.spinButton] {
      SetActive(ref, false);
    });
  Vibration::Vibrate(100);
  // The text is filled and the sips are drawn before the wheel starts, so EndSpin finds both
  // ready.
  const int sips = FillTextAndScore();
  _lastSkipped = false;
  engine::NodeRef back = l.backButton;
  // The first callback leads on to the naming and the card; the second hides the back button,
  // which Done brings back.
  if (_parts.wheel)
    _parts.wheel->SpinWheel(
        currentPlayer, [this](bool) { _steps.Start(EndSpin(false)); },
        [back](bool) { SetActive(back, false); });
  AddSips(sips);
}

void GameManager::SkipWheelSpinning() {
  // Stops a skip before the first PrepareNext and a second skip in the same turn.
  if (!_turnDrawn) {
    Logger().Write("Skip wheel spinning: no turn drawn yet");
    return;
  }
  _turnDrawn = false;
  Logger().Write("Skip wheel spinning, show result");
  GameScreenLayout& l = *_parts.layout;
  ShowHideWheelSkip(false);
  ShowHideFastForward(false);
  SetActive(l.spinButton, false);
  const int sips = FillTextAndScore();
  _lastSkipped = true;
  SendWheel("Skip");
  // The skip has no Spin or Name beat. Taps made while the wheel leaves are kept for the card.
  SetBeat(Beat::MoveOut);
  _steps.Start(EndSpin(true));
  AddSips(sips);
}

int GameManager::FillTextAndScore() {
  // The group's own challenge adds what its text says: the drawn number where it names
  // {sips}, nothing where it names none (a pack's card adds the drawn number either way).
  const bool namesSips = text::Contains(currentChallenge.text, "{sips}");
  // The unfilled text is kept because the next lines overwrite it, and EndSpin hands it to the
  // card together with the draws. Both fill from the same draws, so the number on the card is the
  // one that was scored.
  _cardTemplate = currentChallenge.text;
  _cardDraws = StringReplacer::Draw(_cardTemplate, currentPlayer);
  currentChallenge.text =
      StringReplacer::Fill(_cardTemplate, currentPlayer, _cardDraws, currentChallenge.language);
  _lastSips = currentChallenge.own && !namesSips ? 0 : _cardDraws.sips;
  return _lastSips;
}

// On the group's turn 3 sips add 3 to every row, the group's own included; on a player's turn they
// go to the rows with that name. The points count from the start of the turn, not from Done.
void GameManager::AddSips(int sips) {
  if (sips <= 0) return;
  const bool group = IsGroupTurn();
  for (auto& r : results)
    if (group || r.name == currentPlayer) r.strike += sips;
}

const char* GameManager::BeatName(Beat beat) {
  switch (beat) {
    case Beat::Spin:
      return "spin";
    case Beat::Name:
      return "name";
    case Beat::MoveOut:
      return "move-out";
    case Beat::Card:
      return "card";
    case Beat::None:
      break;
  }
  return "none";
}

void GameManager::SetBeat(Beat beat) {
  _beat = beat;
  if (beat == Beat::Spin) _toCard = false;
  if (beat == Beat::None) _taps = 0;  // the turn has no beat left to jump to
  // The catcher lies ready in every beat but None, even in the move-out, which answers no tap
  // itself.
  SetActive(_parts.layout->hurryCatcher, beat != Beat::None);
}

void GameManager::Hurry() {
  if (_beat == Beat::None) return;
  // One tap a beat at most is kept: a turn has four.
  _taps = std::min(_taps + 1, 4);
  ApplyTaps();
}

void GameManager::ApplyTaps() {
  // Answers as many kept taps as the current beat can take. With two taps at Name, the first sets
  // _toCard and is used up; the second finds it set, goes unanswered and waits for the card.
  while (_taps > 0) {
    bool answered = false;
    switch (_beat) {
      case Beat::Spin:
        answered = _parts.wheel && _parts.wheel->Hurry();
        break;
      case Beat::Name:
        // The old value has to be read before it is set, or a second tap would seem to be answered
        // too.
        answered = !_toCard;
        _toCard = true;
        break;
      case Beat::Card:
        if (GameResult* card = Card()) answered = card->Hurry();
        break;
      case Beat::MoveOut:
      case Beat::None:
        break;
    }
    // An unanswered tap stays in _taps for a later call; without this return the loop would spin
    // forever on it.
    if (!answered) return;
    --_taps;
  }
}

engine::UntilWait GameManager::WaitOrHurried(double seconds) {
  // Checks a flag that stays set until the next spin, so a tap made before the wait starts ends it
  // as well.
  return engine::WaitOrUntil(seconds, [this] { return _toCard; });
}

// Skipping goes from the wheel's exit straight to the card; otherwise the name comes first. Nodes
// are looked up through their references after a wait, since they may be gone by then.
engine::Task GameManager::EndSpin(bool skipNaming) {
  GameScreenLayout& l = *_parts.layout;
  constexpr double kBrief = WheelController::kHurrySeconds;
  bool briefCard = false;
  if (skipNaming) {
    if (_parts.wheel) _parts.wheel->WheelMoveOut();
    co_await engine::Wait(0.25);
  } else {
    SetBeat(Beat::Name);
    // A tap during the pose jumped to the name: it comes in briefly.
    const bool briefName = _parts.wheel && _parts.wheel->PoseHurried();
    // Normally the first part comes in at once and the second follows after a second; after a
    // hurried pose both start together and take the brief time.
    const double slide = briefName ? kBrief : 0.6, fade = briefName ? kBrief : 1,
                 delay = briefName ? 0 : 1;
    const std::string templ = GetIntroText(IsGroupTurn());
    // The template is split into two labels: "{name}, your turn" leaves ", your turn" as the
    // intro.
    std::string intro = Trim(ReplaceAll(templ, "{name}", ""));
    std::string name = StringReplacer::NameMarkup(Trim(currentPlayer));
    Node* nameLabel = l.nameLabel.Get();
    Node* introLabel = l.introLabel.Get();
    if (!nameLabel || !introLabel) {
      // The screen is going: nothing to name.
    } else if (!templ.empty() && templ.front() == '{') {
      // The comma belongs to the name, so the example becomes "Ann," above "your turn" for a
      // player called Ann.
      if (!intro.empty() && intro.front() == ',') {
        intro = Trim(intro.substr(1));
        name += ",";
      }
      // A template that opens with the placeholder puts the name on the upper line at 65 and the
      // intro below at -75.
      nameLabel->SetAnchoredPosition({nameLabel->AnchoredPosition().x, 65});
      introLabel->SetAnchoredPosition({introLabel->AnchoredPosition().x, -75});
      nt::MoveAnchoredX(*nameLabel, kNameShownX, slide);
      nt::Fade(*introLabel, 1, fade).SetDelay(delay);
    } else {
      // Here the words come before the name, as in "Next is {name}", so the intro takes the upper
      // line and appears first.
      introLabel->SetAnchoredPosition({introLabel->AnchoredPosition().x, 65});
      nameLabel->SetAnchoredPosition({nameLabel->AnchoredPosition().x, -75});
      nt::Fade(*introLabel, 1, fade);
      nt::MoveAnchoredX(*nameLabel, kNameShownX, slide).SetDelay(delay);
    }
    if (introLabel) layout::SetText(*introLabel, {}, intro);
    if (nameLabel) layout::SetText(*nameLabel, {}, name);
    SetActive(l.namePanel, true);
    // The player's avatar pops up with the name, and the accent wears the player's colour.
    const ui::PlayerLook look = ui::LookOfName(currentPlayer);
    if (Node* avatar = l.nameAvatar.Get()) {
      ui::ShowLook(*avatar, look);
      nt::ScaleFromTo(*avatar, glm::vec3(0.2f), glm::vec3(1), briefName ? kBrief : 0.45)
          .SetEase(engine::Ease::OutBack);
    }
    if (Node* panel = l.namePanel.Get())
      if (Node* accent = panel->Find("Accent"))
        if (auto* bar = accent->GetComponent<engine::Panel>()) bar->color = look.color;
    ApplyTaps();  // a tap kept from the pose takes the name on to the card
    co_await WaitOrHurried(1.6);
    // A tap during the naming skips the ending effect altogether; a tap during the effect cuts its
    // 2.5 seconds short.
    if (!_toCard) {
      ShowingEndingAnimation();
      co_await WaitOrHurried(2.5);
    }
    SetBeat(Beat::MoveOut);
    // Asked again because the tap may have come in either wait.
    if (_toCard) {
      // Tapped on: the effect goes, the wheel swings out in a blink and the card comes at once.
      if (_parts.endings) _parts.endings->DestroyCurrentEffect();
      if (_parts.wheel) _parts.wheel->WheelMoveOutBriefly();
      briefCard = true;
    } else {
      if (_parts.wheel) _parts.wheel->WheelMoveOut();
      co_await engine::Wait(0.25);
    }
  }

  CardHost host;
  host.enableFullScreen = EnableFullScreen;
  host.gameDone = [this] { Done(); };
  host.banners = _parts.banners;
  host.orientation = _parts.orientation;
  host.poses = l.cardPoses;
  host.fullScreenLayer = l.fullScreen;
  host.brief = briefCard;
  // Taps hurry the turn until its card has settled; then they belong to the card's buttons.
  host.settled = [this] { SetBeat(Beat::None); };
  if (Node* previous = _card.Get()) previous->Destroy();
  Node* cardTemplate = l.cardTemplate.Get();
  Node* cards = l.cards.Get();
  // With nowhere to put the card, the beat goes back to None so that the catcher does not stay
  // over the screen.
  if (!cardTemplate || !cards) {
    SetBeat(Beat::None);
    co_return;
  }
  GameResult& card = GameResult::Create(*cardTemplate, *cards, std::move(host));
  Sound::Play(SoundEffect::CardFlip);
  _card = card.GetNode().Ref();
  Models::Challenge shown = currentChallenge;
  // `shown` is a copy that gets the unfilled text back; currentChallenge keeps the filled one for
  // the onCardShown callback below.
  shown.text = _cardTemplate;
  card.ShowResult(currentCategory, shown, currentPlayer, &_cardDraws);
  Logger().Write(fmt::format("Show result 2 : {0}, type : {1}", currentChallenge.id,
                             currentChallenge.type_id));
  UAManager::SendCustomEvent(
      "Challenge",
      GameParameters::With({{"actionName", "Open"}},
                           GameParameters::CardParameters(currentChallenge, currentCategory)));
  if (onCardShown)
    onCardShown({currentPlayer, currentCategory, currentChallenge, _lastSips, _lastSkipped});
  // Set after _card points to the new card, because ApplyTaps reaches the card through it.
  SetBeat(Beat::Card);
  ApplyTaps();  // a tap kept from the move-out completes the card's entrance
  co_await engine::Wait(0.5);

  // The pack's name under the top bar; the group's own card has no pack and names itself.
  Node* pack = l.packLabel.Get();
  if (pack && !currentChallenge.own) {
    layout::SetText(*pack, "Label", currentCategory ? currentCategory->name : "");
    // A pack without a picture, or no pack at all, gives a null icon, and then both the icon and
    // its backing are hidden.
    const PictureRef icon = currentCategory ? currentCategory->sprite : nullptr;
    if (engine::Node* node = pack->Find("PackIcon")) {
      if (auto* image = node->GetComponent<engine::Image>()) image->picture = icon;
      node->SetActive(icon != nullptr);
    }
    SetActive(pack->Find("PackIconBack"), icon != nullptr);
    pack->SetActive(true);
    nt::ScaleFromTo(*pack, glm::vec3(0.7f), glm::vec3(1), 0.35).SetEase(engine::Ease::OutBack);
  }
  // The naming is put back for the next turn: the name returns to its hidden place and the intro
  // to zero opacity, so that the slide and the fade have a start to run from.
  SetActive(l.namePanel, false);
  if (Node* nameLabel = l.nameLabel.Get())
    nameLabel->SetAnchoredPosition({kNameHiddenX, nameLabel->AnchoredPosition().y});
  if (Node* introLabel = l.introLabel.Get()) introLabel->SetGroupOpacity(0);
}

std::string GameManager::GetIntroText(bool isAllPlayers) {
  static const char* kPlayer[] = {"Game/Selected_A", "Game/Selected_B", "Game/Selected_C",
                                  "Game/Selected_D"};
  static const char* kGroup[] = {"Game/Selected_all_A", "Game/Selected_all_B",
                                 "Game/Selected_all_C", "Game/Selected_all_D"};
  // The range matches the four entries of both tables; a new text needs a place in both and a
  // larger bound here.
  const int k = Context::Current().Rng().Range(0, 4);
  return TextLookup::GetText(isAllPlayers ? kGroup[k] : kPlayer[k]);
}

void GameManager::ShowingEndingAnimation() {
  if (_parts.endings) _parts.endings->Play(ui::LookOfName(currentPlayer).color);
}

void GameManager::Done() {
  ++GameData::QuestionDone();
  GameData::ChallengeCompleted();  // the lifetime total behind the achievements
  // Built once while currentChallenge is still the finished card, since PrepareNext replaces it
  // further down.
  const auto card = GameParameters::CardParameters(currentChallenge, currentCategory);
  UAManager::SendCustomEvent("Challenge", GameParameters::With({{"actionName", "Done"}}, card));
  UAManager::SendCustomEvent("Challenge", GameParameters::With({{"actionName", "End"}}, card));
  UAManager::SendCustomEvent("GameProgress",
                             {{"actionName", "Open"},
                              {"PlayedChallenge", static_cast<int32_t>(GameData::QuestionDone())},
                              {"PlayerCount", GameParameters::PlayerCount()}});
  GameScreenLayout& l = *_parts.layout;
  SetActive(l.backButton, true);
  SetActive(l.packLabel, false);
  // From here Spin accepts presses again.
  spinAvailable = true;
  if (GameData::QuestionDone() > maxQuestion) {
    GameOver();
    return;
  }
  // These calls ask for both buttons, but the settings still decide whether they appear.
  ShowHideFastForward(true);
  ShowHideWheelSkip(true);
  if (_parts.wheel) _parts.wheel->ResetWheelElements(0.3);
  PrepareNext();
}

void GameManager::GameOver() {
  // The count also tells the selector where a game starts: at 0 the next draw is card 1, which
  // clears its record of dealt cards.
  GameData::QuestionDone() = 0;
  if (EventManager* events = EventManager::Instance()) {
    events->IncreaseTrigger(GameData::kGameFinishedKey);
  } else {
    // Without a live event manager a temporary one does the counting, so the finished game is
    // still recorded.
    EventManager counter;
    counter.IncreaseTrigger(GameData::kGameFinishedKey);
  }
  GameScreenLayout& l = *_parts.layout;
  auto& screens = engine::ScreenManager::Current();
  const std::string type = RemoteServicesManager::GetRemoteString("GameOverType", "classic");
  // Any value other than "classic" leads to the list panel.
  if (type == "classic") {
    Node* templ = l.gameOverClassicTemplate.Get();
    Node* panel = templ ? screens.AddOverlay(*templ) : nullptr;
    if (panel) {
      panel->SetActive(true);
      // The word `class` is needed because inside this class the name GameOver means the method.
      _gameOver = std::make_unique<class GameOver>(*panel);
      _gameOver->Show(results);
    }
  } else {
    Node* templ = l.gameOverListTemplate.Get();
    Node* panel = templ ? screens.AddOverlay(*templ) : nullptr;
    if (panel) {
      panel->SetActive(true);
      _gameOverList = std::make_unique<GameOverManager>(*panel);
      _gameOverList->Show(results);
    }
  }
  // Called even when the template is missing and no panel could be shown.
  if (onGameOver) onGameOver();
}

void GameManager::Back() {
  const auto params = GameParameters::GameParameters();
  UAManager::SendCustomEvent("Gameplay", GameParameters::With({{"actionName", "Back"}}, params));
  UAManager::SendCustomEvent("Gameplay", GameParameters::With({{"actionName", "End"}}, params));
  // Leaving midway drops the progress, so the next game counts from its first card again.
  GameData::QuestionDone() = 0;
  engine::ScreenManager::Current().LoadScreen("Level");
}

void GameManager::Settings() {
  UAManager::SendCustomEvent("Gameplay", GameParameters::With({{"actionName", "Settings"}},
                                                              GameParameters::GameParameters()));
  // The first test keeps an unset openOverlay from being called; a false result from a set one is
  // logged the same way.
  if (!_parts.openOverlay || !_parts.openOverlay("Settings"))
    Logger().Write("Settings panel is not available on this screen");
}

void GameManager::ShowButton(const engine::NodeRef& button, bool show, bool enabled,
                             const char* disabledLog) {
  // The setting wins over `show`: a switched-off button is hidden even when the caller asks for
  // it.
  if (!enabled) {
    Logger().Write(disabledLog);
    SetActive(button, false);
    return;
  }
  SetActive(button, show);
  // Open may have left the button at scale 0 or partway through its growth, so a shown button is
  // put at full size.
  if (Node* node = button.Get(); node && show) node->SetLocalScale(1.0f);
}

void GameManager::ShowHideWheelSkip(bool show) {
  ShowButton(_parts.layout->skipButton, show, GameplaySettings.SkipWheelEnable,
             "Wheel skip is disable");
}

void GameManager::ShowHideFastForward(bool show) {
  ShowButton(_parts.layout->speedButton, show, GameplaySettings.FastForwardEnable,
             "Fast forward is disable");
}

std::string GameManager::GetWheelActionString() const {
  const bool fast = GameplaySettings.FastForwardEnable, skip = GameplaySettings.SkipWheelEnable;
  if (fast && !skip) return "SpeedUpCTA";
  if (skip && !fast) return "SkipCTA";
  if (!fast && !skip) return "NoCTA";
  return "";
}

engine::Task GameManager::SetCategoryColor(Models::Category* category) {
  co_await engine::Wait(0.5);
  // The group's own challenge comes with a null category, and the wheel then keeps the colours it
  // has.
  if (!category || !_parts.builder || !_parts.wheel) co_return;
  const WheelColorLocal& local = WheelColorData::ColorSetFor(*category);
  ColorSet set;
  set.colors = {ToColor(local.color1), ToColor(local.color2), ToColor(local.color3)};
  set.colorDark = ToColor(local.colorDark);
  set.colorRing = ToColor(local.colorRing);
  set.categoryIds = {category->main_category};
  _parts.wheel->SetRingColor(set.colorRing);
  WheelBuilder& b = *_parts.builder;
  const std::string group = GameData::AllPlayerText();
  size_t k = 0;
  // Slices and names are matched by index, and the walk ends with the shorter list.
  for (size_t i = 0; i < b.transforms.size() && i < b.playerNames.size(); ++i) {
    Node* slice = b.transforms[i].Get();
    if (!slice) continue;
    const bool isGroup = b.playerNames[i] == group;
    // `k` moves on for player slices alone, so the group's slice does not break the cycle of
    // three: Ann, group, Ben, Cy get colours 0, dark, 1, 2.
    const engine::Color color = isGroup ? set.colorDark : set.colors[k++ % 3];
    if (!b.materials.empty())
      if (auto* renderer = slice->GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(b.materials[i % b.materials.size()]);
    // The fade comes after the shared material is set, because it works on the slice's material
    // colour.
    nt::MaterialColor(*slice, color, 0.3).SetDelay(0.15);
    WheelBuilder::SetLabelColor(*slice, color);
    const glm::vec3 e = slice->LocalEulerAngles();
    auto tilt = engine::Current().Tweens().MakeSequence();
    tilt.SetTarget(slice);
    // The slice tips from 0 to 8 degrees about x and back in 0.6 seconds; y and z are passed
    // through unchanged so that it keeps its place on the wheel.
    tilt.Append(nt::RotateEulerFromTo(*slice, {0, e.y, e.z}, {8, e.y, e.z}, 0.3));
    tilt.Append(nt::RotateEulerFromTo(*slice, {8, e.y, e.z}, {0, e.y, e.z}, 0.3));
    // The short wait makes the change run round the wheel: with 8 slices the last starts about
    // 0.42 seconds after the first.
    co_await engine::Wait(0.06);
  }
}

}  // namespace quillora
