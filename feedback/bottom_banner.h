#pragma once
// The small banners that slide up at the bottom of the game screen: the thank-you banner after
// a rating (BottomBannerLikeEvent, 5 s) and the tip banner after cards without a rating
// (BottomBannerLikeTip, 10 s). Each counts down on a ring, leaves early when closed or when
// the card goes full screen, slides away and removes itself. A banner anchored at the top of
// the screen comes in from above and leaves upwards; one anchored lower, from below.
//
// Children a banner template carries: "Wheel" (a radially filled image), "WheelText" (the
// countdown), "Close" (a button); the tip banner also "Panel" (what slides away), "First" and
// "More" (the short and the long text), "SeeMore", "Like" and "Dislike" (buttons).
//
// A banner is a behaviour on its node: its countdown stops and it is freed with the node.

#include <functional>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"

namespace quillora {

class BottomBanner : public engine::Behaviour {
 public:
  // Where a leaving banner goes: 400 units past the screen's edge.
  static constexpr float kLeaveDepth = 400;

  void Close() { Leave(); }
  bool Gone() const { return !_node; }
  bool Leaving() const { return kill; }
  double MaxTime() const { return _maxTime; }
  engine::Node* GetNode() const { return _node.Get(); }

 protected:
  // `moving` is what slides away (the banner itself when null). The banner is added to `node`.
  BottomBanner(engine::Node& node, double destroyAfter, double leaveSeconds,
               std::function<bool()> isFullScreen, engine::Node* moving);
  void Leave();
  // The banner stays until it is closed or its card goes: the countdown stops and hides.
  void StopCountdown();

  double _destroyAfter;
  double _maxTime = 0;
  bool kill = false;
  bool _counting = true;

 private:
  void Tick();

  engine::NodeRef _node;
  engine::NodeRef _moving;
  double _leaveSeconds;
  std::function<bool()> _isFullScreen;
  engine::NodeRef _imgWheel;
  engine::NodeRef _tmpWheel;
};

// Thanks the players for a rating.
class BottomBannerLikeEvent final : public BottomBanner {
 public:
  static constexpr double kDestroyAfter = 5;
  BottomBannerLikeEvent(engine::Node& node, std::function<bool()> isFullScreen);
};

// Reminds the players that they can rate cards.
class BottomBannerLikeTip final : public BottomBanner {
 public:
  static constexpr double kDestroyAfter = 10;
  BottomBannerLikeTip(engine::Node& node, std::function<bool()> isFullScreen);
  // Shows the long text and keeps the banner until it is closed, its card goes or the card goes
  // full screen.
  void SeeMore();
  // A like or dislike on the banner: it leaves (the rating itself is the card's button).
  void OnClickLikeDislike(bool isLike);
};

}  // namespace quillora
