#pragma once
// WheelBuilder turns the list of slice labels into the wheel's slices: it picks the template
// and the material list for the wheel size, lays the slices out around the slice holder,
// colours them from the first colour set, gives every label the same font size, and then
// enables the spin component, which starts the wheel's intro. It also holds the rule that
// composes the labels from the roster (names repeated for small groups, group slices between
// equal blocks of names). One builder per game screen; the live one is Instance().

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/text_label.h"
#include "engine/tasks/step_owner.h"
#include "wheel/color_set.h"
#include "wheel/wheel_assets.h"

namespace quillora {

class WheelController;

class WheelBuilder {
 public:
  using Materials = WheelAssets::Materials;

  WheelBuilder();
  ~WheelBuilder();
  WheelBuilder(const WheelBuilder&) = delete;
  WheelBuilder& operator=(const WheelBuilder&) = delete;

  static WheelBuilder* Instance();
  // The colour of a slice's name on a slice of `sliceColor`: white, or dark ink on pale slices.
  static engine::Color LabelColorFor(const engine::Color& sliceColor);
  // Gives the name on `slice` the colour that reads on `sliceColor`.
  static void SetLabelColor(engine::Node& slice, const engine::Color& sliceColor);

  // The slice labels for a roster of 2 to 10 names, in slice order, with `allPlayerText` as
  // the group slice.
  static std::vector<std::string> ComposeLabels(const std::vector<std::string>& roster,
                                                const std::string& allPlayerText);

  // Layout fields.
  engine::NodeRef parent;
  engine::NodeRef child7;
  engine::NodeRef child8;
  engine::NodeRef child10;
  engine::NodeRef child11;
  engine::NodeRef child12;
  Materials SevenPiecesMaterials, EightPiecesMaterials, TenPiecesMaterials, ElevenPiecesMaterials,
      TwelvePiecesMaterials;
  WheelController* controller = nullptr;
  // The game flow's first colour set and the group label.
  ColorSet colorSet0;
  std::string allPlayerText;

  // Builds the slices for `playerNameList`; slices of an earlier build stay.
  void InstantWheel(std::vector<std::string> playerNameList);
  // One slice from template `child` under `parent`, turned to `rot` degrees about z.
  engine::Node& InstantPlayer(const std::string& playerName, float rot,
                              const std::shared_ptr<engine::Material>& material,
                              const engine::Node& child);
  // Once the labels have sized themselves this frame, gives them all the smallest size.
  void AdjustFontSize();

  // Read after construction.
  std::vector<std::string> playerNames;
  Materials materials;
  std::vector<engine::NodeRef> transforms;
  std::vector<engine::Text*> labels;

 private:
  engine::StepOwner _steps;
};

}  // namespace quillora
