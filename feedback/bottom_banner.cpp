/*
 * Slides a banner in, counts it down and slides it out before destroying its node. The constructor
 * sets the deadline, wires the buttons and registers Tick; the countdown, full screen and the
 * closing buttons all end in Leave. Leave latches `kill`, so the first trigger wins and later ones
 * do nothing. Child nodes are found by name, and a missing one is skipped or replaced by the
 * banner itself.
 */
#include "feedback/bottom_banner.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"

namespace quillora {
namespace {
namespace nt = engine::node_tweens;
double Now() {
  return engine::Current().Clock().Time();
}

void OnClick(engine::Node& root, const char* name, std::function<void()> action) {
  if (engine::Node* node = root.Find(name))
    if (auto* button = node->GetComponent<engine::Button>()) button->AddListener(std::move(action));
}
// +1 for a banner at the top of the screen (it moves up to leave), -1 for one lower down.
float Away(const engine::Node& banner) {
  return banner.AnchorMin().y > 0.5f ? 1.f : -1.f;
}
}  // namespace

BottomBanner::BottomBanner(engine::Node& node, double destroyAfter, double leaveSeconds,
                           std::function<bool()> isFullScreen, engine::Node* moving)
    : _destroyAfter(destroyAfter),
      _node(node.Ref()),
      _moving(moving ? moving->Ref() : node.Ref()),
      _leaveSeconds(leaveSeconds),
      _isFullScreen(std::move(isFullScreen)) {
  _maxTime = Now() + _destroyAfter;
  if (engine::Node* wheel = node.Find("Wheel")) _imgWheel = wheel->Ref();
  if (engine::Node* text = node.Find("WheelText")) _tmpWheel = text->Ref();
  OnClick(node, "Close", [this] { Close(); });
  if (engine::Node* close = node.Find("Close")) engine::BackAction::Press(node, *close);
  // Slides in from past its edge of the screen.
  const glm::vec2 rest = node.AnchoredPosition();
  // The start is 400 above the anchor for a top banner and 400 below it otherwise. The whole node
  // slides in, even when a separate `moving` part is what slides out later.
  node.SetAnchoredPosition({rest.x, Away(node) * kLeaveDepth});
  nt::MoveAnchored(node, rest, 0.45).SetEase(engine::Ease::OutBack, 1.2f);
  EveryFrame([this] { Tick(); });
}

void BottomBanner::Tick() {
  if (kill || !_node) return;
  // Checked before `_counting`, so a banner whose countdown was stopped still leaves when the card
  // goes full screen.
  if (_isFullScreen && _isFullScreen()) {
    Leave();
    return;
  }
  if (!_counting) return;
  engine::Current().RequestFrame();  // the ring runs down between frames
  const double t = _maxTime - Now();
  // Rounded to the nearest second: 4.6 s left shows 5, and the last half second shows 0.
  if (_tmpWheel)
    if (auto* text = _tmpWheel->GetComponent<engine::Text>())
      text->SetText(std::to_string(static_cast<long>(std::lround(std::max(0.0, t)))));
  // The share of time left: 2.5 s of 10 fills a quarter of the ring.
  if (_imgWheel)
    if (auto* image = _imgWheel->GetComponent<engine::Image>())
      image->SetFillAmount(static_cast<float>(t / _destroyAfter));
  if (t <= 0) Leave();
}

void BottomBanner::Leave() {
  if (kill) return;
  kill = true;
  engine::Node* node = _node.Get();
  engine::Node* moving = _moving.Get();
  if (!node || !moving) return;
  StopUpdates();
  // Ends earlier tweens keyed on the node, and has to come before the leaving tween is made, which
  // this key could otherwise catch too.
  engine::Current().Tweens().Kill(node);
  const float away = Away(*node);
  // A separate moving part goes two banner heights further: with a height of 150, 400 + 300 = 700.
  const float depth = moving == node ? kLeaveDepth : kLeaveDepth + node->Size().y * 2;
  nt::MoveAnchored(*moving, {moving == node ? 0.f : moving->AnchoredPosition().x, away * depth},
                   _leaveSeconds)
      .SetEase(engine::Ease::InBack)
      .OnComplete([node] { node->Destroy(); });
}

// `_maxTime` keeps its value, but Tick no longer compares against it.
void BottomBanner::StopCountdown() {
  _counting = false;
  if (engine::Node* node = _node.Get())
    for (const char* part : {"WheelTrack", "Wheel", "WheelText"})
      if (engine::Node* n = node->Find(part)) n->SetActive(false);
}

BottomBannerLikeEvent::BottomBannerLikeEvent(engine::Node& node, std::function<bool()> isFullScreen)
    : BottomBanner(node, kDestroyAfter, 1.0, std::move(isFullScreen), nullptr) {}

// Without a "Panel" child the pointer is null and the whole banner slides out instead.
BottomBannerLikeTip::BottomBannerLikeTip(engine::Node& node, std::function<bool()> isFullScreen)
    : BottomBanner(node, kDestroyAfter, 0.6, std::move(isFullScreen), node.Find("Panel")) {
  if (engine::Node* more = node.Find("More")) more->SetActive(false);
  OnClick(node, "SeeMore", [this] { SeeMore(); });
  OnClick(node, "Like", [this] { OnClickLikeDislike(true); });
  OnClick(node, "Dislike", [this] { OnClickLikeDislike(false); });
}

void BottomBannerLikeTip::SeeMore() {
  engine::Node* node = GetNode();
  if (!node) return;
  if (engine::Node* first = node->Find("First")) first->SetActive(false);
  if (engine::Node* more = node->Find("More")) more->SetActive(true);
  StopCountdown();
}

// Both buttons act alike, and pressing again while the banner slides out changes nothing.
void BottomBannerLikeTip::OnClickLikeDislike(bool) {
  Close();
}

}  // namespace quillora
