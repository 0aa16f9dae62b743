/*
 * Builds one turn's challenge card, plays its entrance and takes it away again when the players
 * are done. Create copies the template and the constructor wires its buttons, countdown, trivia
 * banner and full-screen view; ShowResult then fills in the texts, splits off the last sentence
 * and starts AnimatePanel. That coroutine waits through Pause, which Hurry cuts short by setting
 * _hurried, and at its end brings out the buttons and sets _settled. Done sets _over, tells the
 * host and shrinks the panel, after which the root is destroyed and Release runs. Nodes are held
 * as refs and looked up again at each use, because the root can go while the component still gets
 * calls.
 */
#include "game/game_result.h"

#include <fmt/format.h>

#include <optional>

#include "analytics/game_parameters.h"
#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "engine/tasks/awaiters.h"
#include "feedback/bottom_banner_manager.h"
#include "feedback/card_rating.h"
#include "feedback/vote_counts.h"
#include "game/card_text.h"
#include "game/layout/layout_kit.h"
#include "game/string_replacer.h"
#include "platform/context.h"
#include "storage/text_lookup.h"
#include "ui/fonts.h"
#include "ui/overlay_panel.h"
#include "ui/player_avatar.h"

namespace quillora {
namespace {
namespace nt = engine::node_tweens;
using engine::Node;
// Set by each constructor, so a newer card replaces an older one. It goes back to null when that
// newest card is released; an older card still on screen does not return to it.
GameResult* g_instance = nullptr;

// Counts UTF-8 characters, not bytes: continuation bytes have the form 10xxxxxx and are skipped.
// "é" is the bytes C3 A9, of which only C3 counts, giving 1.
size_t Characters(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::string RemoveAll(std::string text, const std::string& what) {
  // An empty `what` would be found at every position and erase nothing, so the loop below would
  // never end.
  if (what.empty()) return text;
  // The search goes on from the cut, so a match formed across it is not taken: removing "ab" from
  // "aabb" cuts at 1 and leaves "ab".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
  return text;
}

// The last sentence under the body of the full-screen view: half a line lower, green, smaller,
// in the text font (the body is in the title font).
const std::string kFullScreenMarkupOpen = "<line-height=50%>\n</line-height>\n<font=\"" +
                                          std::string(ui::fonts::kText) +
                                          "\"><color=#7CB342><size=77%>";
// Closes the size, colour and font tags that the opening markup leaves open, innermost first; the
// line-height tag is already closed there.
const char* kFullScreenMarkupClose = "</size></color></font>";
}  // namespace

// `host` is moved into the component, which belongs to the new node: the returned reference is
// good only as long as that node lives.
GameResult& GameResult::Create(const Node& cardTemplate, Node& parent, CardHost host) {
  Node& root = engine::Instantiate(cardTemplate, parent);
  root.SetActive(true);
  return root.AddComponent<GameResult>(root, std::move(host));
}

GameResult::GameResult(Node& root, CardHost host) : _host(std::move(host)) {
  g_instance = this;
  _root = root.Ref();
  if (Node* panel = root.Find("Panel")) _panel = panel->Ref();
  // The card and its Done button shrink together where the screen is too low (turned wide).
  if (Node* fit = root.Find("CardFit")) fit->AddComponent<ui::FitInParent>(kCardMargin);
  // Timer, FullScreen and TriviaBanner are dereferenced directly, so the template must contain all
  // three; the other parts may be absent.
  Node& timerNode = *root.Find("Timer");
  _timer = timerNode.Ref();
  timerNode.AddComponent<Timer>(timerNode);
  Node& full = *root.Find("FullScreen");
  // Once moved to the host's layer the view is no longer under the card's root. Its Exit button is
  // therefore wired through `full`, Find does not reach it, and Release has to destroy it
  // separately.
  if (Node* layer = _host.fullScreenLayer.Get()) full.SetParent(*layer);
  _fullScreen = std::make_unique<FullScreenResult>(full);
  _poses = _host.poses;
  Node& triviaNode = *root.Find("TriviaBanner");
  _trivia = triviaNode.Ref();
  auto& trivia = triviaNode.AddComponent<BottomBannerTriviaManager>();
  for (auto [ref, name] :
       {std::pair{&trivia.panelT, "PanelT"}, std::pair{&trivia.answerCG, "Answer"},
        std::pair{&trivia.answerTmp, "AnswerText"}, std::pair{&trivia.ShowAnswerObj, "ShowAnswer"}})
    if (Node* node = triviaNode.Find(name)) *ref = node->Ref();
  // The trivia banner knows the countdown only through these two hooks. This one is true while the
  // timer is active but nobody has started it yet; startTimer then acts like a tap on it.
  trivia.timerShownNotStarted = [this] {
    Timer* timer = TimerPart();
    return timer && timer->TimerIsActive() && !timer->isStarted;
  };
  trivia.startTimer = [this] {
    if (Timer* timer = TimerPart()) timer->Click();
  };
  layout::OnClick(root, "ShowAnswer", [&trivia] { trivia.ClickShowAnswer(); });
  layout::OnClick(root, "HideAnswer", [&trivia] { trivia.ClickHideAnswer(); });
  layout::OnClick(root, "Done", [this] { Done(); });
  layout::OnClick(root, "LikeButton", [this] { Like(true); });
  layout::OnClick(root, "DislikeButton", [this] { Like(false); });
  layout::OnClick(root, "FullScreenButton", [this] { OnClickFullScreen(); });
  layout::OnClick(full, "Exit", [this] { OnClickExitFullScreen(); });
  full.AddComponent<engine::BackAction>([this] { OnClickExitFullScreen(); });
  // These stay hidden until they have something to show: ShowResult brings out the full-screen
  // button where the host allows it, AnimatePanel the rest.
  for (const char* hidden : {"Done", "BannerBottom", "TriviaBanner", "Like", "FullScreenButton"})
    if (Node* node = root.Find(hidden)) node->SetActive(false);
  if (_host.enableFullScreen && _host.orientation)
    _orientationListener = _host.orientation->Subscribe(
        [this](DeviceOrientation o) { OnScreenOrientationChanged(o); });
}

GameResult::~GameResult() {
  Release();
}

void GameResult::OnNodeDestroyed() {
  engine::Behaviour::OnNodeDestroyed();
  Release();
}

// Runs from OnNodeDestroyed and again from the destructor, so it must bear being called twice: the
// listener id is swapped for 0, which means no subscription. The instance is cleared only if no
// newer card has taken its place.
void GameResult::Release() {
  if (_orientationListener && _host.orientation)
    _host.orientation->Unsubscribe(std::exchange(_orientationListener, 0));
  if (Node* full = _fullScreen ? _fullScreen->GetNode() : nullptr) full->Destroy();
  if (g_instance == this) g_instance = nullptr;
}

// Null once the timer's node is gone, unlike GetTimer, which needs the card to be shown. Callbacks
// that may come late use this one.
Timer* GameResult::TimerPart() const {
  Node* node = _timer.Get();
  return node ? node->GetComponent<Timer>() : nullptr;
}

GameResult* GameResult::Instance() {
  return g_instance;
}

Node* GameResult::Find(std::string_view name) const {
  Node* root = _root.Get();
  return root ? root->Find(name) : nullptr;
}

void GameResult::SendCard(const char* action, bool withFullScreen) {
  auto params = GameParameters::With({{"actionName", action}},
                                     GameParameters::CardParameters(_challenge, _category));
  if (withFullScreen) params.push_back({"FullScreenOn", _host.enableFullScreen});
  UAManager::SendCustomEvent("Challenge", params);
}

void GameResult::ShowResult(const Models::Category* category, const Models::Challenge& challenge,
                            const std::string& p1, const StringReplacer::CardDraws* draws) {
  Context::Current().Logger().Write(fmt::format("challenge : {0}, type id : {1}, ending : {2}",
                                                challenge.id, challenge.type_id,
                                                challenge.text_over));
  // The category is kept as a pointer and used again by later events and the timer, so it must
  // outlive the card; the challenge is copied.
  _category = category;
  _challenge = challenge;
  Node* root = _root.Get();
  if (!root) return;
  if (Node* full = Find("FullScreenButton")) full->SetActive(_host.enableFullScreen);

  // The header wears the pack's colour, as the wheel did; white titles need a colour darker
  // than pale tints (a pack colour that does not read is white).
  // The group's own challenge has a colour of its own.
  std::optional<engine::Color> header;
  if (challenge.own)
    header = layout::palette::kOwnChallenge;
  else if (category && category->_color.a > 0) {
    const engine::Color c = category->_color;
    // Weighted brightness from 0 to 1. Yellow (1, 1, 0) gives 0.93 and is refused, so the header
    // keeps its colour; blue (0.2, 0.4, 0.8) gives 0.39 and is used.
    if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.75f) header = c;
  }
  if (header)
    for (const char* part : {"Header", "HeaderBand"})
      if (Node* node = Find(part))
        if (auto* panel = node->GetComponent<engine::Panel>()) panel->color = *header;
  if (Node* icon = Find("Icon"))
    if (auto* image = icon->GetComponent<engine::Image>()) {
      image->picture = category ? category->sprite : nullptr;
      icon->SetActive(image->picture != nullptr);
    }
  if (Node* ownEmblem = Find("OwnEmblem")) {
    ownEmblem->SetActive(challenge.own);
    if (challenge.own) ui::ShowLook(*ownEmblem, ui::OwnChallengeLook());
  }
  if (Node* avatar = Find("PlayerAvatar")) ui::ShowLook(*avatar, ui::LookOfName(p1));
  if (Node* title = Find("Title")) {
    // An own challenge's title is its tag, whatever the pack titles do.
    layout::SetText(*title, {},
                    challenge.own ? TextLookup::GetText(kOwnChallengeTag) : challenge.title);
    title->SetActive(challenge.own ||
                     RemoteServicesManager::GetRemoteBool("ShowChallengeTitle", true));
  }
  if (!challenge.own) {
    const VoteCounts votes = SetLikeText(challenge.liked, challenge.disliked);
    layout::SetText(*root, "LikeCount", CardText::GetAmountFormat(votes.likes));
    layout::SetText(*root, "DislikeCount", CardText::GetAmountFormat(votes.dislikes));
  }

  const bool trivia = challenge.type_id == Models::Challenge::kTriviaType;
  // Body and last sentence are filled from the same draws; with separate draws the last sentence
  // could differ from its copy in the body, and RemoveAll would not find it.
  const StringReplacer::CardDraws drawn = draws ? *draws : StringReplacer::Draw(challenge.text, p1);
  const std::string body = StringReplacer::Fill(challenge.text, p1, drawn, challenge.language);
  const std::string last = trivia
                               ? challenge.text_over
                               : StringReplacer::Fill(CardText::GetLastSentenceV2(challenge.text),
                                                      p1, drawn, challenge.language);
  // A trivia card's answer is a text of its own and counts whenever there is one. On other cards a
  // last sentence equal to the whole body leaves nothing to split.
  const bool separate = trivia ? !last.empty() : last != body;

  bool hasLastSentence = false;
  std::string shown = body;
  if (separate) {
    const std::string remaining = RemoveAll(body, last);
    // Splits only if what remains is at least as long as the last sentence. "Sing a song. Or drink
    // 3 sips." leaves 13 characters against 16, so the text stays whole in TextNoCard.
    if (Characters(remaining) >= Characters(last)) {
      hasLastSentence = true;
      shown = remaining;
    }
  }
  Node* noCard = Find("TextNoCard");
  Node* withCard = Find("TextWithCard");
  Node* label = hasLastSentence ? withCard : noCard;
  _tmpChallenge = label ? label->Ref() : engine::NodeRef();
  if (noCard) noCard->SetActive(!hasLastSentence);
  if (withCard) withCard->SetActive(hasLastSentence);
  if (label) layout::SetText(*label, {}, shown);
  // Written even when the text was not split; whether players see it depends on the banner.
  layout::SetText(*root, "LastSentence", last);

  std::string full = shown;
  if (hasLastSentence) full += kFullScreenMarkupOpen + last + kFullScreenMarkupClose;
  _fullScreen->SetupText(full, category        ? category->name
                               : challenge.own ? TextLookup::GetText(kOwnChallengeTag)
                                               : std::string());

  CardParts parts;
  parts.banner = hasLastSentence;
  parts.trivia = trivia;
  parts.timer = challenge.timer > 0;
  // Has to come before AnimatePanel starts, since the coroutine works from its own copy of _poses.
  _poses = ArrangeCard(*root, parts, _host.poses);
  // Unhurried, nothing moves before the first 0.6 second pause is over, so the start places set
  // below are taken up first.
  Start(AnimatePanel(hasLastSentence, last));

  if (label) label->SetGroupOpacity(0);
  const CardPoses& p = _poses;
  if (Node* name = Find("PlayerName")) {
    name->SetAnchoredPosition(p.playerNameStart.position);
    name->SetLocalScale(p.playerNameStart.scale);
  }
  if (Node* area = Find("Challenge")) {
    area->SetAnchoredPosition(p.challengeStart.position);
    area->SetLocalScale(p.challengeStart.scale);
  }
  if (Node* panel = _panel.Get()) panel->SetAnchoredPosition(p.panelStart);
}

// Once _hurried is set the condition holds for good, so the remaining pauses of the entrance end
// without their full wait.
engine::UntilWait GameResult::Pause(double seconds) {
  return engine::WaitOrUntil(seconds, [this] { return _hurried; });
}

bool GameResult::Hurry() {
  if (_settled || _hurried || !_root) return false;
  _hurried = true;
  // AnimatePanel waits for this moment before it settles the card, so the buttons do not come out
  // while parts are still moving.
  _hurriedUntil = Context::Current().Clock().Time() + kHurrySeconds;
  // Every part of the entrance goes to its place from where it is now.
  const CardPoses& p = _poses;
  const CardPose& target = _hasLastSentence ? p.challengeEndWithCard : p.challengeEnd;
  auto& tweens = engine::Current().Tweens();
  if (Node* panel = _panel.Get()) {
    // The entrance's own tween has to go first, or two tweens would write the same position; the
    // same holds for the name, the text area and the label.
    tweens.Kill(panel);
    nt::MoveAnchored(*panel, p.panelEnd, kHurrySeconds).SetEase(engine::Ease::OutCubic);
  }
  if (Node* name = Find("PlayerName")) {
    tweens.Kill(name);
    nt::MoveAnchored(*name, p.playerNameEnd.position, kHurrySeconds)
        .SetEase(engine::Ease::OutCubic);
    nt::Scale(*name, p.playerNameEnd.scale, kHurrySeconds).SetEase(engine::Ease::OutCubic);
  }
  if (Node* area = Find("Challenge")) {
    tweens.Kill(area);
    nt::MoveAnchored(*area, target.position, kHurrySeconds).SetEase(engine::Ease::OutCubic);
    nt::Scale(*area, target.scale, kHurrySeconds).SetEase(engine::Ease::OutCubic);
  }
  if (Node* label = _tmpChallenge.Get()) {
    tweens.Kill(label);
    nt::Fade(*label, 1, kHurrySeconds);
  }
  return true;
}

engine::Task GameResult::AnimatePanel(bool hasLastSentence, std::string lastSentenceText) {
  const CardPoses p = _poses;
  _hasLastSentence = hasLastSentence;
  // A brief card is hurried from the start, so it settles after about kHurrySeconds.
  if (_host.brief) Hurry();
  co_await Pause(0.6);
  // After Hurry the panel is already on its way, and a second tween here would fight that one; the
  // later moves are skipped for the same reason.
  if (Node* panel = _panel.Get(); panel && !_hurried)
    nt::MoveAnchored(*panel, p.panelEnd, 0.4).SetEase(engine::Ease::OutBack);
  co_await Pause(0.4);
  const CardPose& target = hasLastSentence ? p.challengeEndWithCard : p.challengeEnd;
  if (!_hurried) {
    if (Node* name = Find("PlayerName")) {
      nt::MoveAnchored(*name, p.playerNameEnd.position, 0.25).SetEase(engine::Ease::Linear);
      nt::Scale(*name, p.playerNameEnd.scale, 0.25).SetEase(engine::Ease::OutBack);
    }
    if (Node* area = Find("Challenge")) {
      nt::MoveAnchored(*area, target.position, 0.5).SetEase(engine::Ease::Linear).SetDelay(0.125);
      nt::Scale(*area, target.scale, 0.5).SetEase(engine::Ease::OutBack).SetDelay(0.125);
    }
    if (Node* label = _tmpChallenge.Get()) nt::FadeFromTo(*label, 0, 1, 0.5).SetDelay(0.125);
  }
  co_await Pause(0.75);
  if (_hurried) {
    // The hurried parts are still moving to their places.
    const double until = _hurriedUntil - engine::kTimeEpsilon;
    auto placed = [until] { return Context::Current().Clock().Time() >= until; };
    co_await engine::WaitUntil(placed);
  }

  Node* done = Find("Done");
  // An untimed card offers Done at once. On a timed card it appears only when the timer calls
  // back, whatever flag the callback carries.
  if (_challenge.timer <= 0) {
    if (Node* timer = Find("Timer")) timer->SetActive(false);
    if (done) done->SetActive(true);
  } else {
    SendCard("TimerGameOpen");
    if (Timer* timer = TimerPart())
      timer->TimerSetup(_category, _challenge, [this](bool) {
        if (Node* d = Find("Done")) d->SetActive(true);
      });
  }
  const bool trivia = _challenge.type_id == Models::Challenge::kTriviaType;
  if (trivia) {
    // Trivia cards use this banner and other cards BannerBottom, never both; either shows only
    // when a last sentence was split off.
    if (Node* banner = Find("TriviaBanner")) banner->SetActive(hasLastSentence);
    Trivia().SetupAnswerText(lastSentenceText);
    if (hasLastSentence) Trivia().Start();
  } else if (Node* banner = Find("BannerBottom")) {
    banner->SetActive(hasLastSentence);
  }
  // The card has settled: a tip that is due comes over it, where it can be rated.
  if (_host.banners && !_challenge.own) _host.banners->CardSettled();
  // The group's own challenge has no votes to show and nobody to send a review to.
  if (Node* like = Find("Like"); like && !_challenge.own) {
    like->SetActive(true);
    Node* group = Find("LikeDislike");
    // The votes take the upper anchor when there is a banner and the lower one otherwise. The
    // position is zeroed after the change of parent so that the group sits on its anchor.
    Node* anchor = Find(hasLastSentence ? "LikeUp" : "LikeDown");
    if (group && anchor) {
      group->SetParent(*anchor);
      group->SetAnchoredPosition({0, 0});
    }
  }
  // Set before the callback, so a host that asks from inside it finds Settled() true and Hurry()
  // refusing.
  _settled = true;
  if (_host.settled) _host.settled();
}

void GameResult::Done() {
  // The button, a rating or other code may each call Done; only the first call gets through, so
  // gameDone runs once per card.
  if (_over) return;
  _over = true;
  // The players are done with this card: its countdown has nothing more to say.
  if (Timer* timer = TimerPart()) timer->Halt();
  if (Node* full = Find("FullScreenButton"))
    if (auto* button = full->GetComponent<engine::Button>()) button->interactable = false;
  // The game moves on at once; a banner shown leaves with the card.
  if (_host.banners) {
    _host.banners->NewTurnEvent();
    _host.banners->CardGone();
  }
  if (_host.gameDone) _host.gameDone();
  // Read after gameDone, so nodes that are gone by then are left alone.
  Node* root = _root.Get();
  Node* panel = _panel.Get();
  if (!root || !panel) return;
  Trivia().StopBannerAnimation();
  // Destroying the root leads to OnNodeDestroyed and Release; until the 0.6 seconds are over,
  // Shown() stays true although Over() already is.
  nt::Scale(*panel, 0.0f, 0.6).OnComplete([root] { root->Destroy(); });
}

// Leaves the rating to RateCard and lends it hooks into this card: to hide both buttons, to ask
// whether the card or its countdown is still there, and to finish through Done. The task is
// started on this behaviour, so it stops with the card.
void GameResult::Like(bool like) {
  RatedCard card;
  card.challenge = _challenge;
  card.category = _category;
  card.hideRatingButtons = [this] {
    for (const char* name : {"LikeButton", "DislikeButton"})
      if (Node* node = Find(name)) node->SetActive(false);
  };
  card.stillShown = [this] { return Shown(); };
  card.timerActive = [this] {
    Timer* timer = TimerPart();
    return timer && timer->TimerIsActive();
  };
  card.complete = [this] { Done(); };
  Start(RateCard(std::move(card), like, _host.banners));
}

void GameResult::OnScreenOrientationChanged(DeviceOrientation orientation) {
  Context::Current().Logger().Write(ToString(orientation));
  // Both upright positions close the view; every other orientation opens it.
  if (orientation != DeviceOrientation::Portrait &&
      orientation != DeviceOrientation::PortraitUpsideDown) {
    DoFullScreen(orientation);
    SendCard("FullScreenAuto", true);
  } else {
    DoExitFullScreen();
    SendCard("GoBackPortraitAuto", true);
  }
}

void GameResult::OnClickFullScreen() {
  SendCard("FullScreenManual", true);
  // The button has no orientation of its own and reuses the last landscape one, LandscapeLeft
  // until the device has been turned.
  DoFullScreen(_lastOrientation);
}

void GameResult::OnClickExitFullScreen() {
  SendCard("GoBackPortraitManual", true);
  DoExitFullScreen();
}

void GameResult::DoFullScreen(DeviceOrientation orientation) {
  // A finished card no longer opens the view, but DoExitFullScreen has no such check, so an open
  // one can still be closed.
  if (_over) return;
  _isFullScreen = true;
  _lastOrientation = orientation;
  if (Node* full = _fullScreen->GetNode()) {
    full->SetActive(true);
    // LandscapeLeft is drawn at 0 degrees and anything else at 180, so the text is turned over for
    // the opposite side.
    full->SetLocalEulerAngles(
        {0, 0, orientation == DeviceOrientation::LandscapeLeft ? 0.0f : 180.0f});
  }
}

void GameResult::DoExitFullScreen() {
  _isFullScreen = false;
  if (Node* full = _fullScreen->GetNode()) full->SetActive(false);
}

bool GameResult::DoneShown() const {
  Node* done = Find("Done");
  return done && done->ActiveSelf();
}

// Reads the label ShowResult chose, so a split-off last sentence is not included; empty before the
// first ShowResult or once the label is gone.
std::string GameResult::BodyText() const {
  auto* text = _tmpChallenge ? _tmpChallenge->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

// Can return text while no banner is visible, because ShowResult fills the label in either case.
std::string GameResult::LastSentenceText() const {
  Node* node = Find("LastSentence");
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

// Stays false on trivia cards, whose banner is reported by TriviaBannerShown.
bool GameResult::LastSentenceBannerShown() const {
  Node* node = Find("BannerBottom");
  return node && node->ActiveSelf();
}

bool GameResult::TriviaBannerShown() const {
  Node* node = Find("TriviaBanner");
  return node && node->ActiveSelf();
}

// On the group's own challenge ShowResult writes no counts, so this and DislikeText give whatever
// the template holds.
std::string GameResult::LikeText() const {
  Node* node = Find("LikeCount");
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

std::string GameResult::DislikeText() const {
  Node* node = Find("DislikeCount");
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

}  // namespace quillora
