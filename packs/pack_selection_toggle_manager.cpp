/*
 * Switches GameData's selection mode and shows it through the knob's position and the label
 * colours. Place sets both at once when the screen opens, while the two Select methods slide the
 * knob; going to single also has the manager reset its tiles.
 */
#include "packs/pack_selection_toggle_manager.h"

#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "packs/level_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {

PackSelectionToggleManager::PackSelectionToggleManager(LevelManager& manager, engine::Node& knob,
                                                       engine::Node& singleLabel,
                                                       engine::Node& multiLabel, float singleX,
                                                       float multiX)
    : _manager(manager),
      _knob(knob.Ref()),
      _single(singleLabel.Ref()),
      _multi(multiLabel.Ref()),
      _singleX(singleX),
      _multiX(multiX) {}

void PackSelectionToggleManager::ColourLabels(bool multi) {
  for (auto [ref, chosen] : {std::pair{_multi, multi}, std::pair{_single, !multi}})
    if (engine::Node* node = ref.Get())
      for (auto* text : node->GetComponentsInChildren<engine::Text>(true))
        text->SetColor(chosen ? selectedTextColor : notSelectedTextColor);
}

void PackSelectionToggleManager::Place() {
  const bool multi = GameData::CanSelectMultiplePack();
  // Only x changes; the knob keeps the height the layout gave it.
  if (engine::Node* knob = _knob.Get())
    knob->SetAnchoredPosition({multi ? _multiX : _singleX, knob->AnchoredPosition().y});
  ColourLabels(multi);
}

// Slides the knob unless a slide is already running, so two tweens never pull it at once.
void PackSelectionToggleManager::MoveKnob(float x) {
  engine::Node* knob = _knob.Get();
  if (!knob || noSpamming) return;
  noSpamming = true;
  // The flag is released when the tween is killed, so a slide that is cut short does not lock the
  // knob.
  engine::node_tweens::MoveAnchoredX(*knob, x, kMoveSeconds).OnKill([this] { noSpamming = false; });
}

void PackSelectionToggleManager::SelectSinglePack() {
  Context::Current().Logger().Write("SelectSinglePack");
  // Set before the manager refreshes the tiles, so whatever reads the mode from there on sees the
  // new one.
  GameData::CanSelectMultiplePack() = false;
  MoveKnob(_singleX);
  ColourLabels(false);
  _manager.RefreshToSinglePackScreen();
}

void PackSelectionToggleManager::SelectMultiPack() {
  Context::Current().Logger().Write("SelectMultiPack");
  GameData::CanSelectMultiplePack() = true;
  MoveKnob(_multiX);
  ColourLabels(true);
}

}  // namespace quillora
