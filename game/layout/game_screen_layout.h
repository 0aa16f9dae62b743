#pragma once
// The game screen's layout: every object of the screen and of its templates (the card, the
// three bottom banners, the ending effects' layer), with their places, sizes and colours. The
// behaviour classes find their objects here or by the names written below.

#include <glm/vec2.hpp>

#include "engine/scene/node.h"
#include "wheel/color_set.h"
#include "wheel/wheel_assets.h"

namespace quillora {

// A position and a scale of a card element (the card's start and end places).
struct CardPose {
  glm::vec2 position{0, 0};
  float scale = 1;
};

// The places the card animates between. The challenge's places are those of a card with its
// body alone; ArrangeCard gives each card its own.
struct CardPoses {
  glm::vec2 panelStart{0, -1750}, panelEnd{0, 70};
  CardPose playerNameStart{{0, 355}, 1.35f}, playerNameEnd{{0, 525}, 1};
  CardPose challengeStart{{0, -130}, 0.82f}, challengeEnd{{0, -80}, 1},
      challengeEndWithCard{{0, 17}, 1};
};

// What a card shows below its body.
struct CardParts {
  bool banner = false;  // the last sentence (or, on a trivia card, the answer) on its banner
  bool trivia = false;
  bool timer = false;
};

struct GameScreenLayout {
  engine::NodeRef root;
  engine::NodeRef world;  // the 3D world: the wheel
  WheelAssets wheel;
  engine::NodeRef effects;      // where ending effects play, over the wheel
  engine::NodeRef wheelLabels;  // the slices' names, drawn over the world

  engine::NodeRef backButton;
  engine::NodeRef settingsButton;
  engine::NodeRef packLabel;  // "Label" inside
  engine::NodeRef namePanel;
  engine::NodeRef nameLabel;
  engine::NodeRef introLabel;
  engine::NodeRef ruleNote;    // "Text" inside: the unit's rule, shown at a first game
  engine::NodeRef nameAvatar;  // the chosen player's avatar over the name
  engine::NodeRef spinButton;
  engine::NodeRef speedButton;  // "Background", "Icon", "Text", "DisplayText" inside
  engine::NodeRef skipButton;
  engine::NodeRef cards;  // where the card is created
  // Over the wheel, the name and the card, under the top bar: takes a tap anywhere while a
  // turn can be hurried (active only then).
  engine::NodeRef hurryCatcher;
  engine::NodeRef banners;     // where bottom banners are created
  engine::NodeRef fullScreen;  // where the card's full-screen view goes, over everything

  // Templates, under an inactive node.
  engine::NodeRef cardTemplate;
  engine::NodeRef tipBannerTemplate;
  engine::NodeRef likeBannerTemplate;
  engine::NodeRef dislikeBannerTemplate;
  engine::NodeRef gameOverClassicTemplate;
  engine::NodeRef gameOverListTemplate;

  CardPoses cardPoses;
  // Colour set 0 of the game flow (the wheel before any pack colours it).
  ColorSet firstColorSet;
  std::vector<std::shared_ptr<engine::Material>> confetti;
};

// The least room between the card (with its Done button) and the screen's edges.
inline constexpr float kCardMargin = 20;

// Name display: the name slides in from kNameHiddenX to kNameShownX.
inline constexpr float kNameHiddenX = -600;
inline constexpr float kNameShownX = 450;

// Lays out one card (`card` is its root) for the parts it shows: from the card's bottom up the
// like row, the timer, the banner, each at its own height; the body takes the room between
// them and the header, so its text shrinks to fit instead of running into them. Returns
// `poses` with the body's places for this card.
CardPoses ArrangeCard(engine::Node& card, const CardParts& parts, const CardPoses& poses);

// Builds the game screen's objects under `root` (the screen's root node).
GameScreenLayout BuildGameScreenLayout(engine::Node& root);

}  // namespace quillora
