#pragma once
// The wheel's objects as the game screen lays them out: the floating parent, the wheel with
// its slice holder, two pin sets (pin, hit pin, ring), the back disk, the confetti template,
// one slice template per wheel size (7, 8, 10, 11, 12) and one material list per size. Every
// template slice carries a body mesh with its collider, a "Canvas" with a "Text" label along
// the radius and an "Outline" highlight. The look of the wheel is decided here and only here.

#include <memory>
#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"

namespace quillora {

struct WheelAssets {
  engine::NodeRef wheelParent;
  engine::NodeRef wheel;
  engine::NodeRef wheelPieces;
  engine::NodeRef wheelPin;
  engine::NodeRef wheelHitPin;
  engine::NodeRef wheelRing;
  engine::NodeRef wheelPinIOS;
  engine::NodeRef wheelHitPinIOS;
  engine::NodeRef wheelRingIOS;
  engine::NodeRef wheelBackDisk;
  engine::NodeRef particle;

  // Slice templates, kept under an inactive node.
  engine::NodeRef child7;
  engine::NodeRef child8;
  engine::NodeRef child10;
  engine::NodeRef child11;
  engine::NodeRef child12;

  using Materials = std::vector<std::shared_ptr<engine::Material>>;
  Materials SevenPiecesMaterials, EightPiecesMaterials, TenPiecesMaterials, ElevenPiecesMaterials,
      TwelvePiecesMaterials;
};

// Local scale of every slice template (the wheel's scale is on `wheel`).
inline constexpr float kSliceTemplateScale = 1.0f;
// Label area of a slice, in layout units, and its scale into wheel units.
inline constexpr float kLabelWidth = 330, kLabelHeight = 92, kLabelScale = 0.02f;

// Builds the wheel's objects under `world` (a 3D node of the game screen).
WheelAssets BuildWheelAssets(engine::Node& world);

}  // namespace quillora
