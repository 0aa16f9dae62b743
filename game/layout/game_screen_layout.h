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

// The places the card animates between.
struct CardPoses {
  glm::vec2 panelStart{0, -1750}, panelEnd{0, 70};
  CardPose playerNameStart{{0, 330}, 1.35f}, playerNameEnd{{0, 500}, 1};
  CardPose challengeStart{{0, -40}, 0.82f}, challengeEnd{{0, 10}, 1},
      challengeEndWithCard{{0, 90}, 1};
};

struct GameScreenLayout {
  engine::Node* root = nullptr;
  engine::Node* world = nullptr;  // the 3D world: the wheel
  WheelAssets wheel;
  engine::Node* effects = nullptr;      // where ending effects play, over the wheel
  engine::Node* wheelLabels = nullptr;  // the slices' names, drawn over the world

  engine::Node* backButton = nullptr;
  engine::Node* settingsButton = nullptr;
  engine::Node* packLabel = nullptr;  // "Label" inside
  engine::Node* namePanel = nullptr;
  engine::Node* nameLabel = nullptr;
  engine::Node* introLabel = nullptr;
  engine::Node* spinButton = nullptr;
  engine::Node* speedButton = nullptr;  // "Background", "Icon", "Text", "DisplayText" inside
  engine::Node* skipButton = nullptr;
  engine::Node* cards = nullptr;    // where the card is created
  engine::Node* banners = nullptr;  // where bottom banners are created

  // Templates, under an inactive node.
  engine::Node* cardTemplate = nullptr;
  engine::Node* tipBannerTemplate = nullptr;
  engine::Node* likeBannerTemplate = nullptr;
  engine::Node* dislikeBannerTemplate = nullptr;
  engine::Node* gameOverClassicTemplate = nullptr;
  engine::Node* gameOverListTemplate = nullptr;

  CardPoses cardPoses;
  // Colour set 0 of the game flow (the wheel before any pack colours it).
  ColorSet firstColorSet;
  std::vector<std::shared_ptr<engine::Material>> confetti;
};

// Name display: the name slides in from kNameHiddenX to kNameShownX.
inline constexpr float kNameHiddenX = -600;
inline constexpr float kNameShownX = 450;

// Builds the game screen's objects under `root` (the screen's root node).
GameScreenLayout BuildGameScreenLayout(engine::Node& root);

}  // namespace quillora
